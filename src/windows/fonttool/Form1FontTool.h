#pragma once

#include "platform/ControlTable.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <array>

#include "windows/form3/Form3.h"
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

    // Opens the font library tool as its hidden button does (the program's option
    // --font-tool runs it once the main window is up).
    void showFontTool();
    // What the last download read of its file.
    QByteArray zkFileBuf() const { return ZkFileBuf; }

private:
    static const ControlSpec kFontToolButtons[];

    QPushButton *Command3 = nullptr;  // "生成字库": opens the font library tool
    QPushButton *Command18 = nullptr; // "下载字库", beyond the right edge

    void Command3_Click();
    void Command18_Click();

    // What the last download read.
    QByteArray ZkFileBuf;

    void setupFontTool(QWidget *window, ControlMap &controls);

    LinkServices &m_link;
    MainServices &m_main;
    // The tool window while it is open; nullptr once it has been closed.
    QPointer<Form3> m_form3;
};
