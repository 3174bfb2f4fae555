/*
 * Turns serial control error numbers and open or line failures into the operator's message lines.
 * comErrorText answers 0 with nothing, and 8005 and 8020 with texts built outside the table. It
 * looks up other numbers in kTexts and shows unknown ones as their decimal form. The remaining
 * functions build the extra lines shown under those messages.
 */
#include "core/link/ComErrors.h"

#include <array>

namespace {

// One row of the number-to-text table; the numbers are distinct, so the first match is the only
// one.
struct ErrorText
{
    int number;
    const char *text;
};

// The texts are the operator's, the English ones included.
constexpr std::array<ErrorText, 22> kTexts{{
    {1, "发送字符"},
    {7, "EOF"},
    {1006, "端口溢出"},
    {1008, "接收缓冲区溢出"},
    {8000, "Operation not valid while the port is opened"},
    {8001, "Timeout value must be greater than zero"},
    {8002, "该串口不存在！"},
    {8003, "Property available only at run time"},
    {8004, "Property is read only at runtime"},
    {8006, "The device identifier is invalid or unsupported"},
    {8007, "The Device 's baud rate is unsupported"},
    {8008, "The specified byte size is invalid"},
    {8009, "The default parameters are in error"},
    {8010, "The hardware is not available (locked by another device)"},
    {8011, "The function cannot allocate the queues"},
    {8012, "串口还没打开，先选好波特率！"},
    {8013, "The device is already open"},
    {8014, "Could not enable comm notification"},
    {8015, "Could not set comm state"},
    {8016, "Could not set comm event mask"},
    {8018, "串口尚未打开!"},
    {8019, "Device busy"},
}};

// What a server said as it parted, after what happened, in full-width parentheses.
QString parting(const QString &text)
{
    // An empty parting text adds nothing, so a server that said nothing leaves no empty
    // parentheses.
    return text.isEmpty() ? QString() : QStringLiteral("（") + text + QStringLiteral("）");
}

} // namespace

QString comErrorText(int error, const QString &portName)
{
    if (error == 0)
        return {};
    // 8005 needs the port name, so its text is built here rather than kept in the table; "COM3"
    // gives "串口COM3已被其它程序占用".
    if (error == 8005)
        return QStringLiteral("串口") + portName + QStringLiteral("已被其它程序占用");
    if (error == 8020)
        return QStringLiteral("Error reading comm device");
    for (const auto &row : kTexts)
        if (row.number == error)
            return QString::fromUtf8(row.text);
    // Numbers found neither in the table nor among the two special cases, such as 8017 or
    // kFileWriteError 76, show as plain digits.
    return QString::number(error);
}

QString noAccessLine(const QString &device, const QString &group)
{
    QString line = QStringLiteral("当前用户无权读写 ") + device;
    // The group clause is left out when the owning group is unknown (empty).
    if (!group.isEmpty())
        line += QStringLiteral("，该设备属于用户组 ") + group;
    return line;
}

QString unreachableLine(const OpenUnreachable &unreachable)
{
    QString what;
    switch (unreachable.why) {
    case OpenUnreachable::Why::Refused:
        what = QStringLiteral("服务器拒绝连接");
        break;
    case OpenUnreachable::Why::NoAnswer:
        what = QStringLiteral("服务器无应答");
        break;
    case OpenUnreachable::Why::NameNotFound:
        what = QStringLiteral("找不到该主机名");
        break;
    case OpenUnreachable::Why::Closed:
        what = QStringLiteral("服务器关闭了连接");
        break;
    case OpenUnreachable::Why::NoThread:
        what = QStringLiteral("系统无法创建查找主机名的线程");
        break;
    }
    return QStringLiteral("无法连接 ") + unreachable.address + QStringLiteral("：") + what +
           parting(unreachable.partingText);
}

QString droppedLine(const LineDropped &dropped)
{
    // closedByServer chooses between a server close and a network error; the parting text follows,
    // as in unreachableLine.
    return QStringLiteral("连接中断 ") + dropped.address + QStringLiteral("：") +
           (dropped.closedByServer ? QStringLiteral("服务器关闭了连接")
                                   : QStringLiteral("网络连接出错")) +
           parting(dropped.partingText);
}

QString missingLibraryLine(const MissingLibrary &missing)
{
    return QStringLiteral("无法加载网络端口所需的库：") + missing.reason;
}
