#pragma once

#include <QObject>
#include <cstdint>

class Form1Link;
class MainServices;
class SecondaryWindow;

// The secondary window's two network dialogs: the address row (Text1, Command1) that
// writes a new address into the one connected device, and the factory-reset options
// (Check1, Combo1, Command2 on Frame1) that delete the start-up captions and change the
// rate of every device. The window is made anew after each unload, so the handlers are
// bound to the window in use when the operations menu opens a dialog.
class Form2Link : public QObject
{
public:
    Form2Link(Form1Link &link, MainServices &main);

    // The menu items "⒈ 修改设备地址" and "⒌ 恢复出厂".
    void openAddressDialog();
    void openFactoryResetDialog();

private:
    // Handlers of the window in use.
    void Command1_Click();
    void Text1_Change();
    void Check1_Click(int index);
    void Combo1_Click();
    void Command2_Click(int index);
    // Asks, then writes address n to all devices; true when the frame went out.
    bool Write_DzM(std::uint8_t n);

    SecondaryWindow &form(); // the window in use, its controls bound to the handlers

    Form1Link &m_link;
    MainServices &m_main;
};
