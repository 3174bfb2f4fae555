/*
 * Shows a Message in a modal QMessageBox and maps the standard button that was pressed back to a
 * MsgAnswer. MsgBox and Beep go through messages(), which returns a service installed by
 * setMessages, or else one WidgetMessages built on first use. Each MsgButtons value becomes an
 * ordered list of button and answer pairs. That order decides both which button is the default and
 * which answer comes back when the box is closed without a button.
 */
#include "platform/MessageBox.h"

#include "platform/EmptyTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace {

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    MsgAnswer answer;
};

std::vector<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case MsgButtons::Ok:
        return {{B::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel:
        return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAnswer::Abort},
                {B::Retry, MsgAnswer::Retry},
                {B::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel:
        return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
    }
    // Reached only for a value outside the enum, and falls back to a single Ok.
    return {{B::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

class WidgetMessages : public MessageService
{
public:
    MsgAnswer show(const Message &message) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(message.text);
        box.setWindowTitle(message.title);
        keepEmptyTitle(&box); // a box without a title shows none
        box.setIcon(iconOf(message.icon));
        const auto specs = buttonsOf(message.buttons);
        for (const auto &spec : specs)
            box.addButton(spec.button);
        // Clamps defaultButton to the buttons shown: 3 with OkCancel gives qBound(1, 3, 2) = 2,
        // which is index 1, so Cancel; 0 or less gives the first button.
        const int def = qBound(1, message.defaultButton, int(specs.size())) - 1;
        box.setDefaultButton(specs[def].button);
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const auto &spec : specs)
            if (spec.button == clicked)
                return spec.answer;
        // Closed by its close box or Esc: the last button's answer (Cancel or No).
        return specs.back().answer;
    }

    void beep() override { QApplication::beep(); }
};

MessageService *g_service = nullptr;

} // namespace

MessageService &messages()
{
    static WidgetMessages real;
    // The function-local static is built on the first call; a service set by setMessages is not
    // owned here and must outlive its use.
    return g_service ? *g_service : real;
}

void setMessages(MessageService *service)
{
    g_service = service;
}

MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                 int defaultButton)
{
    return messages().show(Message{text, buttons, icon, title, defaultButton});
}

void Beep()
{
    messages().beep();
}
