#pragma once

#include <QString>

// Message boxes and the beep. The windows call MsgBox; tests put a recorder with
// scripted answers in place of the real boxes, so no test waits on a dialog.

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The answers carry the old control's numbers (vbOK = 1 ... vbNo = 7).
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message
{
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
    int defaultButton = 1; // 1 = first button, 2 = second, 3 = third
};

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const Message &message) = 0;
    virtual void beep() = 0;
};

// The service in use; real message boxes unless a test has set another.
MessageService &messages();
// Installs a service (nullptr restores the real boxes). The caller keeps ownership.
void setMessages(MessageService *service);

// A modal box; the text is shown as plain text, never as rich text.
MsgAnswer MsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString &title = QString(),
                 int defaultButton = 1);
void Beep();
