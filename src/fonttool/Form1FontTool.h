#pragma once

#include "platform/ControlTable.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

#include "fonttool/Form3.h"
class LinkServices;
class MainServices;
class QPushButton;

// The font library tool's part of the main window: the hidden button that opens the
// tool window Form3, and "下载字库", which passes a font library file to the devices.
// It owns these controls and handlers; it sends through the link it is given.
class Form1FontTool : public QObject
{
public:
    Form1FontTool(QWidget *window, LinkServices &link, MainServices &main, ControlMap &controls);
    ~Form1FontTool() override;

    QPushButton *Command3 = nullptr;  // "生成字库": opens the font library tool
    QPushButton *Command18 = nullptr; // "下载字库", beyond the right edge

    void Command3_Click();
    void Command18_Click();

    // The tool window while it is open; nullptr once it has been closed.
    Form3 *form3() const { return m_form3; }
    // The file library's open dialog (CommonDialog1): a file name, or "" when cancelled.
    std::function<QString(const QString &folder, const QString &filter)> openFileDialog;
    // What the last download read.
    QByteArray ZkFileBuf;

private:
    void setupFontTool(QWidget *window, ControlMap &controls);

    LinkServices &m_link;
    MainServices &m_main;
    QPointer<Form3> m_form3;
};
