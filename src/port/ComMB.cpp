/*
 * Maps a one-byte status reply, as hex text, to its message and shows it with MsgBox; only "88"
 * shows nothing.
 */
#include "port/ComMB.h"

#include "platform/MessageBox.h"

#include <array>

namespace {

struct ReplyText
{
    const char *reply;
    const char *text;
};

constexpr std::array<ReplyText, 3> kReplies{{
    {"77", "已是极限数据，或数据非法，但通信正常！"},
    {"99", "数据通信错误！"},
    {"55", "对象无效！"},
}};

} // namespace

bool ComMB(const QString &str)
{
    const QString text = comReplyMessage(str);
    if (text.isEmpty())
        return true;
    MsgBox(text);
    return false;
}

QString comReplyMessage(const QString &str)
{
    for (const auto &row : kReplies) {
        if (str == QLatin1String(row.reply))
            return QString::fromUtf8(row.text);
    }
    if (str == QLatin1String("88"))
        return QString();
    // Any other text, including the empty reply of a silent device, gets the no-response message.
    return QStringLiteral("设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！");
}
