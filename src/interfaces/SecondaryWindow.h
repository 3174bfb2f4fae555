#pragma once

#include <QString>
#include <functional>

// What the subsystems use of the secondary window Form2: the report viewer and the
// address-write and factory-reset dialogs. The window is made anew after each unload,
// so its users ask the main window for the one in use each time.
class SecondaryWindow
{
public:
    // The window as a whole: shown or not (not modal: the main window stays usable),
    // unloaded as its close box does, its caption and its outer size in twips.
    virtual bool isShown() const = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void unload() = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setOuterSize(int widthTwips, int heightTwips) = 0;

    // The report box RichTextBox1: its text, its size in twips, shown, and raised over
    // the splash labels and the dialog rows; and the splash's loading note Label1.
    virtual void setReportText(const QString &text) = 0;
    virtual void setReportSize(int widthTwips, int heightTwips) = 0;
    virtual void showReportBox() = 0;
    virtual void raiseReportBox() = 0;
    virtual void hideLoadingNote() = 0;

    // What runs when the operator uses a dialog: "写入地址" (Command1, or Enter in the
    // address box Text1); a change of Text1's text, also from code; a factory-reset
    // option Check1(index) ticked or cleared; a rate picked in Combo1; the buttons
    // Command2(index), "退出" and "确定". Bound again each time a dialog opens.
    struct DialogHandlers
    {
        std::function<void()> writeAddress;
        std::function<void()> addressChanged;
        std::function<void(int)> optionToggled;
        std::function<void()> ratePicked;
        std::function<void(int)> resetButton;
    };
    virtual void bindDialogs(DialogHandlers handlers) = 0;

    // The address-write dialog: the empty note Label4 and the address row (prompt Label3,
    // box Text1, button Command1), in place of the report and the splash.
    virtual void showAddressDialog() = 0;
    // The factory-reset dialog: the rate list Combo1 at entry `rateIndex` (its pick
    // handler runs), the options Frame1, and the address row.
    virtual void showFactoryResetDialog(int rateIndex) = 0;
    virtual QString addressText() const = 0;
    virtual void setAddressText(const QString &text) = 0;
    virtual void hideAddressRow() = 0;
    // Factory reset: option Check1(index) ticked; the rate list enabled; the rate picked
    // (entry and text); the chosen rate shown in Label5.
    virtual bool optionChecked(int index) const = 0;
    virtual void enableRateChoice(bool enabled) = 0;
    virtual int chosenRate() const = 0;
    virtual QString chosenRateText() const = 0;
    virtual void showChosenRate(const QString &text) = 0;

protected:
    ~SecondaryWindow() = default;
};
