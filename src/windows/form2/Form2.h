#pragma once

#include "interfaces/SecondaryWindow.h"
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
class Form2 : public QWidget, public SecondaryWindow
{
    Q_OBJECT

public:
    // `main` is the main window, enabled again at each unload; `unloaded` is told once
    // the window has been unloaded.
    explicit Form2(QWidget *main, std::function<void(Form2 *)> unloaded = {});

    // SecondaryWindow. Unloaded or closed, the main window is enabled again and the
    // rich text box made visible; the main window then puts a fresh secondary window in
    // its design state in the place of this one. The outer size is the design's; the
    // client area is that less the border and the title bar.
    bool isShown() const override;
    void showWindow() override;
    void hideWindow() override;
    void unload() override { close(); }
    void setCaption(const QString &caption) override;
    void setOuterSize(int widthTwips, int heightTwips) override;
    void setReportText(const QString &text) override;
    void setReportSize(int widthTwips, int heightTwips) override;
    void showReportBox() override;
    void raiseReportBox() override;
    void hideLoadingNote() override;
    void bindDialogs(DialogHandlers handlers) override;
    void showAddressDialog() override;
    void showFactoryResetDialog(int rateIndex) override;
    QString addressText() const override;
    void setAddressText(const QString &text) override;
    void hideAddressRow() override;
    bool optionChecked(int index) const override;
    void enableRateChoice(bool enabled) override;
    int chosenRate() const override;
    QString chosenRateText() const override;
    void showChosenRate(const QString &text) override;

    // The report of the main window hides the splash labels and the address prompt:
    // Label2, Label3, then Label1.
    void hideLabels();

    const ControlMap &controls() const { return m_controls; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The control tables; their rows bind these members.
    static const ControlSpec kForm2Controls[];
    static const ControlSpec kForm2DialogControls[];
    void setupDialogs();
    void Form_Unload();
    void showAddressRow();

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

    QWidget *m_main;
    std::function<void(Form2 *)> m_unloaded;
    DialogHandlers m_handlers; // the link's dialog object, once a dialog has opened
    ControlMap m_controls;
};
