/*
 * Checks that devices took what was just sent by asking them for a sum of one content type. Each
 * JiaoYan_ method works out the expected sum from what was sent and calls runVerify. runVerify
 * returns nothing when checking is switched off (it closes the link) or when no target can be
 * found; otherwise it returns runJiaoYan's report, where an empty report means success. endVerify
 * and JiaoYan_Cs show a non-empty report or hide the secondary window. The probes and the fail
 * list share the same address checks.
 */
#include "windows/link/Form1Link.h"

#include "interfaces/CaptionServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "port/DeviceListView.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Content type codes passed to runJiaoYan, one for each kind of send.
constexpr std::uint8_t kTypeScroll = 0;
constexpr std::uint8_t kTypeStatic = 1;
constexpr std::uint8_t kTypePicture = 2;
constexpr std::uint8_t kTypeLogoPicture = 3;
constexpr std::uint8_t kTypeParams = 4;
constexpr std::uint8_t kTypeFixed = 5;
// The send mode "二维码或台标" of Combo8.
constexpr int kLogoMode = 6;

// A text with CR LF line ends as the rich text box shows it.
QString shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

std::optional<QString> Form1Link::runVerify(std::uint8_t type,
                                            const std::optional<SumCount> &expected, quint32 waitMs,
                                            int pauseMs)
{
    // Check8 switched off: the link is closed here and the callers do nothing more.
    if (!Check8->isChecked()) {
        Link.Close_Com();
        return std::nullopt;
    }
    // Gives the device time before it is asked: 100 ms for most sends, 3100 ms for a logo picture.
    Sleep(waitMs);
    QByteArray targets;
    QString name; // empty: the line names the address asked, 0 in broadcast
    const bool queue = FsMode() == FsMode_Dl;
    if (queue) {
        const auto target = Get_FsDzM();
        if (!target)
            return std::nullopt; // its message has been shown
        targets = target->queue;
    } else {
        // Unlike Get_FsDzM, which uses 255 for broadcast, the check asks address 0.
        std::uint8_t address = 0; // broadcast asks address 0
        if (FsMode() == FsMode_Dz) {
            const auto text1 = Text1_Byte();
            if (!text1)
                return std::nullopt;
            address = *text1;
            name = Text1->text(); // the fail line names the device as the box holds it
        }
        targets = QByteArray(1, char(address));
    }
    // pauseMs is 10 for static captions and pictures and 0 for the other types.
    return runJiaoYan(port(), type, expected, targets, queue, pauseMs, name);
}

void Form1Link::endVerify(const QString &report)
{
    Sleep(51);
    m_main.captionServices().Fs_ZmOnOff10();
    // A non-empty report goes to the message window; an empty one hides the secondary window, and
    // pending events are processed so that it goes away at once.
    if (!report.isEmpty()) {
        m_main.Show_Form2Msg(report);
        return;
    }
    m_main.secondaryWindow().hideWindow();
    processPendingEvents();
}

void Form1Link::JiaoYan_Gd()
{
    const QString text = m_main.captionServices().RichTextBox1_Text();
    if (const auto report = runVerify(kTypeScroll, scrollCaptionSum(text), 100, 0))
        endVerify(*report);
}

void Form1Link::JiaoYan_Jz()
{
    const QString text = m_main.captionServices().RichTextBox1_Text();
    if (const auto report = runVerify(kTypeStatic, staticCaptionSum(text), 100, 10))
        endVerify(*report);
}

void Form1Link::JiaoYan_Pic(const QByteArray &PicBuf)
{
    // A logo or QR code picture needs three seconds more before the device can tell.
    const bool logo = m_main.captionServices().Combo8_Index() == kLogoMode;
    // A logo mode picture asks with type 3 and waits 3100 ms, while any other picture asks with
    // type 2 and waits 100 ms.
    if (const auto report = runVerify(logo ? kTypeLogoPicture : kTypePicture, pictureSum(PicBuf),
                                      logo ? 3100 : 100, 10))
        endVerify(*report);
}

void Form1Link::JiaoYan_Cs(const QByteArray &block)
{
    const auto expected = parameterBlockSum(block);
    if (!expected) {
        Link.Close_Com(); // not a parameter block: nothing to compare
        return;
    }
    const auto report = runVerify(kTypeParams, expected, 100, 0);
    // Nothing is returned when checking is off or there is no target; in both cases the message or
    // the close has already happened.
    if (!report)
        return;
    SecondaryWindow &f = m_main.secondaryWindow();
    if (report->isEmpty()) {
        f.hideWindow();
        processPendingEvents();
        return;
    }
    // A failed parameter check shows its report in the secondary window at parameter size, then
    // beeps twice, 20 ms apart.
    f.setCaption(QStringLiteral("滚动参数"));
    f.setReportSize(3000, 4600);
    f.setOuterSize(3000, 5500);
    f.showWindow();
    f.showReportBox();
    f.raiseReportBox();
    f.setReportText(shown(*report));
    Beep();
    Sleep(20);
    Beep();
}

void Form1Link::JiaoYan_Type5()
{
    // Type 5 has no expected sum to compare; success shows a one-second tip.
    const auto report = runVerify(kTypeFixed, std::nullopt, 100, 0);
    if (!report)
        return;
    if (report->isEmpty())
        m_main.Show_TipMs(QStringLiteral("操作完成！"), 1000);
    else
        m_main.Show_Form2Msg(*report);
}

bool Form1Link::Probe_DzM(const QString &address)
{
    const auto value = wholeNumberValue(address);
    // Only 0 to 254 is probed: 255, negative and non-numeric texts return false without reaching
    // the line, because && stops at the first false test.
    return value && *value >= 0 && *value <= 254 && ::Probe_DzM(Link, std::uint8_t(*value));
}

bool Form1Link::Probe_DzMFF(const QString &address)
{
    const auto value = wholeNumberValue(address);
    return value && *value >= 0 && *value <= 254 && ::Probe_DzMFF(Link, std::uint8_t(*value));
}

void Form1Link::Make_FailList()
{
    // The fail list is built from the addresses of ListView1's entries and written into FailList.
    QStringList addresses;
    for (const DzMEntry &entry : entriesOf(ListView1))
        addresses.append(entry.address);
    ::Make_FailList(port(), addresses, FailList);
}

void Form1Link::Check_InFailList(const QString &text, bool &found) const
{
    ::Check_InFailList(FailList, text, found);
}
