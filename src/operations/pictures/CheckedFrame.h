#pragma once

#include "platform/MessageBox.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a sender builds from its boxes: the frame to write, or the message box that
// refuses them. A refused frame is never sent: the handler shows the message and ends
// before it opens the port.
struct CheckedFrame
{
    QByteArray frame;               // empty when refused
    std::optional<Message> refusal; // set when refused

    explicit operator bool() const { return !refusal; }

    static CheckedFrame built(const QByteArray &frame) { return {frame, std::nullopt}; }
    static CheckedFrame refused(const Message &message) { return {QByteArray(), message}; }
};

// The refusal of a box whose text has no form in its field (empty, not a number,
// negative, or above `limit`): "<field>必须为0-<limit>的十进制数", error icon, title "错误".
Message boxRefusal(const QString &field, int limit);

// The refusal of "确认" and of the drawing request while the type list names no
// graphic type: "请先从“内置图形”中选择图形类型", error icon, title "错误".
Message noTypeRefusal();
