#pragma once

#include "platform/ControlTable.h"

#include <QObject>

class LinkServices;
class MainServices;
class QPushButton;

// The font library tool's part of the main window: the button that opens the tool
// window. It owns its controls and handlers; it sends through the link it is given.
class Form1FontTool : public QObject
{
public:
    Form1FontTool(QWidget *window, LinkServices &link, MainServices &main, ControlMap &controls);

    QPushButton *Command3 = nullptr; // "生成字库": opens the font library tool

private:
    void setupFontTool(QWidget *window, ControlMap &controls);

    LinkServices &m_link;
    MainServices &m_main;
};
