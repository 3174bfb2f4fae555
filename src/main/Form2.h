#pragma once

#include "platform/ControlTable.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The secondary window: the splash during start-up, later the report viewer and the
// address-write and factory-reset dialogs.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    // `main` is the main window, enabled again at each unload; `unloaded` is told once
    // the window has been unloaded.
    explicit Form2(QWidget *main, std::function<void(Form2 *)> unloaded = {});

    // The window is unloaded or closed: the main window is enabled again and the rich
    // text box made visible. The main window then puts a fresh secondary window in its
    // design state in the place of this one.
    void Form_Unload();
    // Unloads the window from code, as its close box does.
    void unload() { close(); }

    // The window's outer size in twips, as the design gives it; the client area is that
    // less the border and the title bar.
    void setOuterSize(int widthTwips, int heightTwips);

    QTextEdit *RichTextBox1 = nullptr;
    QLabel *Label1 = nullptr; // "正在加载设置，请稍候。。。"
    QLabel *Label2 = nullptr; // "欢迎使用多功能字幕机"
    QLabel *Label3 = nullptr; // "输入十进制0-254地址码："
    QLabel *Label4 = nullptr;

    // The address row of the address-write dialog, and the factory-reset options. The
    // link's dialog object handles them; the operations menu shows them.
    QLineEdit *Text1 = nullptr;              // the new address, "0", centred
    QPushButton *Command1 = nullptr;         // "写入地址"; Enter in Text1 presses it
    QGroupBox *Frame1 = nullptr;             // "请选择恢复出厂选项", designed hidden
    std::array<QCheckBox *, 2> Check1{};     // delete the start-up captions; change the rate
    QComboBox *Combo1 = nullptr;             // the rate to change to, disabled at first
    QLabel *Label5 = nullptr;                // the chosen rate: " 4800BPS"
    std::array<QPushButton *, 2> Command2{}; // "退出", "确定"

    const ControlMap &controls() const { return m_controls; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupDialogs();

    QWidget *m_main;
    std::function<void(Form2 *)> m_unloaded;
    ControlMap m_controls;
};
