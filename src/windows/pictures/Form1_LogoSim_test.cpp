#include "core/link/Commands.h"
#include "platform/ProgramFolder.h"
#include "testing/FileDialogRecorder.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <gtest/gtest.h>

// The logo download and the overlay read-back end to end: the real serial backend on
// a pseudo-terminal, and the simulated device cutting the frames from the line.

namespace {

// Holds the start of the countdown until the monotonic clock stands 300 to 400 ms into a
// half second, and times it from there. A coarse Qt timer started there has its due time
// rounded up to 50 ms late, and a repeating one that a handler held up past such a due
// time gave its next tick at the next pass of the event loop: the start is put where
// that fault showed nearly every time.
class CountdownStart : public QObject
{
public:
    explicit CountdownStart(QLineEdit *box) : m_box(box) { box->installEventFilter(this); }
    // Milliseconds since the countdown started.
    qint64 elapsed() const { return m_since.isValid() ? m_since.elapsed() : -1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The box takes the counting colour just before the countdown's timer starts.
        if (watched == m_box && event->type() == QEvent::PaletteChange && !m_since.isValid() &&
            m_box->palette().color(QPalette::Base) == kCounting) {
            using namespace std::chrono;
            const auto phase = [] {
                return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() %
                       500;
            };
            while (phase() < 300 || phase() >= 400) {
            }
            m_since.start();
        }
        return false;
    }

private:
    static constexpr QColor kCounting{0xFF, 0x80, 0x80};
    QLineEdit *m_box;
    QElapsedTimer m_since;
};

class LogoSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The restart request: its queue count, then the queue; the device is silent.
        sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_DevCtl,
                         [](const QByteArray &frame, int head) {
                             if (frame.size() <= head + 1)
                                 return SimDevice::NeedMore;
                             return 2 + std::uint8_t(frame.at(head + 1));
                         },
                         SimDevice::silent()});
    }
};

// A 32 × 16 logo to a queue of three with a countdown of 4 seconds: the request with
// its queue and bitmap as one frame, the check of each queued address (only the device
// at 7 is there, so 3 and 12 are listed), then the restart to the queue; the countdown
// runs on after the handler and ends on the number it started from.
TEST_F(LogoSim, LogoSendWithCountdownAndRestart)
{
    startUp();
    sim->setAddress(7);
    queueOf({"3", "7", "12"});
    QImage logo(32, 16, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter(&logo).fillRect(0, 0, 8, 16, Qt::black);
    const QString path = QDir(programFolder()).filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(logo.save(path));
    FileDialogRecorder dialogs;
    dialogs.answers = {path};
    ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("16"));
    ctl<QLineEdit>("Text15")->setText(QStringLiteral("4"));
    messages.clear();

    ctl<QPushButton>("Command1(0)")->click();
    EXPECT_TRUE(timerControl("Timer4")->isActive());

    const QList<QByteArray> frames = requestsSeen(5);
    ASSERT_EQ(frames.size(), 5);
    const QByteArray head = frames[0].left(25);
    const QByteArray fields = QByteArray::fromHex("04001002d001d687020301000400000014");
    std::uint8_t x = 0;
    for (const char b : fields)
        x ^= std::uint8_t(b);
    EXPECT_EQ(head.toHex(), (QByteArray::fromHex("5a5bff89") + fields + QByteArray(1, char(x)) +
                             QByteArray::fromHex("03070c"))
                                .toHex());
    QByteArray bitmap(4 * 16, '\0');
    for (int row = 0; row < 16; ++row)
        bitmap[row * 4] = char(0xFF);
    EXPECT_EQ(frames[0].mid(25).toHex(), (bitmap + QByteArray(1, '\0')).toHex());
    EXPECT_EQ(frames[1].toHex(), QByteArray("5a5b03d2"));
    EXPECT_EQ(frames[2].toHex(), QByteArray("5a5b07d2"));
    EXPECT_EQ(frames[3].toHex(), QByteArray("5a5b0cd2"));
    EXPECT_EQ(frames[4].toHex(), QByteArray("5a5bff15050303070c"));
    EXPECT_EQ(sim->droppedBytes(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("3, 12, "));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("以下为没有发送成功的设备地址码"));
    messages.clear();

    QElapsedTimer waited;
    waited.start();
    while (timerControl("Timer4")->isActive() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(timerControl("Timer4")->isActive());
    EXPECT_EQ(ctl<QLineEdit>("Text15")->text(), QStringLiteral("4"));
    EXPECT_FALSE(sim->portOpenByProgram());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The countdown in real time after a logo download with 5 set: the handler holds the
// window for the tip's 2000 ms and the port's close after it, so the first tick comes
// late; it comes once, and every value after it stays a second: 4, 3, 2, 1, then 0 and
// at once 5 again. The bound is loose: a loaded machine delays ticks, it does not make
// them come sooner.
TEST_F(LogoSim, CountdownValuesStayASecondAfterTheTip)
{
    startUp();
    ctl<QRadioButton>("Option2(0)")->setChecked(true);
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const QString path = QDir(programFolder()).filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(logo.save(path));
    FileDialogRecorder dialogs;
    dialogs.answers = {path};
    ctl<QLineEdit>("Text24(0)")->setText(QStringLiteral("16"));
    QLineEdit *text15 = ctl<QLineEdit>("Text15");
    text15->setText(QStringLiteral("5"));
    messages.clear();

    const CountdownStart start(text15);
    QStringList values;
    QList<qint64> times;
    QObject::connect(text15, &QLineEdit::textChanged, [&](const QString &text) {
        values.append(text);
        times.append(start.elapsed());
    });
    QElapsedTimer waited;
    waited.start();
    ctl<QPushButton>("Command1(0)")->click();
    while (timerControl("Timer4")->isActive() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    QString timeline;
    for (qsizetype i = 0; i < values.size(); ++i)
        timeline += QStringLiteral(" %1@%2").arg(values[i]).arg(times[i]);
    ASSERT_EQ(values, (QStringList{"4", "3", "2", "1", "0", "5"})) << timeline.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(times[i + 1] - times[i], 800)
            << values[i].toStdString() << " stays a second:" << timeline.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The read-back at 115200 baud: the reticle parameters first (the device's type 17
// and angle 45 name the pictures, whatever the boxes held), then both parts come
// whole and make the two pictures.
TEST_F(LogoSim, OverlayReadBackAtTheHighRate)
{
    connectDevice(115200);
    ASSERT_EQ(comm->setSettings(QStringLiteral("115200,N,8,1")), ComError::None);
    const QDir folder(programFolder());
    QImage background(1280, 800, QImage::Format_RGB32);
    background.fill(Qt::black);
    ASSERT_TRUE(background.save(folder.filePath(QStringLiteral("1280X800.jpg")), "JPG"));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("Mypic")));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("MypicX")));
    setListIndex(ctl<QComboBox>("Combo4"), 1);
    ctl<QLineEdit>("Text2")->setText(QStringLiteral("0"));
    messages.clear();
    ctl<QPushButton>("Command39")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(framesSeen(), (QList<QByteArray>{"5a5b77ff89", "5a5b94ff006a", "5a5b94ff016b"}));
    const QStringList large = QDir(folder.filePath(QStringLiteral("Mypic"))).entryList(QDir::Files);
    ASSERT_EQ(large.size(), 1);
    EXPECT_EQ(large[0], QStringLiteral("LJ17N1.jpg"));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("Mypic/") + large[0])).size(), QSize(576, 450));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("MypicX"))).entryList(QDir::Files),
              QStringList{QStringLiteral("SJ17N1.jpg")});
}

} // namespace
