#pragma once

#include "platform/MessageBox.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>

// The texts of `messages`, in their order.
inline QStringList texts(const QList<Message> &messages)
{
    QStringList list;
    for (const Message &m : messages)
        list.append(m.text);
    return list;
}

// Records every message box and beep instead of showing it; answers from a script
// (Ok, or the first button, when the script is empty). Installs itself while it lives.
class MessageRecorder : public MessageService
{
public:
    MessageRecorder() { setMessages(this); }
    ~MessageRecorder() override { setMessages(nullptr); }

    MsgAnswer show(const Message &message) override
    {
        shown.append(message);
        if (onShow)
            onShow(message);
        if (!answers.isEmpty())
            return answers.takeFirst();
        switch (message.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        default:
            return MsgAnswer::Ok;
        }
    }
    void beep() override { ++beeps; }

    QStringList texts() const { return ::texts(shown); }
    // How many of the boxes shown have `part` in their text.
    int countContaining(const QString &part) const
    {
        return int(std::count_if(shown.cbegin(), shown.cend(),
                                 [&part](const Message &m) { return m.text.contains(part); }));
    }
    void clear()
    {
        shown.clear();
        beeps = 0;
    }

    QList<Message> shown;
    QList<MsgAnswer> answers;
    int beeps = 0;
    // Runs as each box is shown, before it is answered (what the port is doing then).
    std::function<void(const Message &)> onShow;
};
