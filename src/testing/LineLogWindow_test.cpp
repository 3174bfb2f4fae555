// The line log of the main window's requests, through the real serial control to the
// simulated device, into a FIFO whose reader stops reading: the window's requests go on
// as without a log.
#include "platform/LineLog.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using LineLogWindow = DeviceFixture;

TEST_F(LineLogWindow, AReaderThatStopsReadingDoesNotHoldTheRequests)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("line.fifo")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The FIFO holds one page: a few requests fill it.
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    ASSERT_TRUE(openLineLog(QString::fromLocal8Bit(fifo), nullptr));
    startUp();

    // Should the window wait for the reader, the reader reads once no read-back has
    // ended for a minute, so that the test ends and says so. A busy machine makes the
    // read-backs slow, it does not stop them.
    std::atomic<bool> requestsDone{false};
    std::atomic<int> roundsDone{0};
    std::atomic<bool> readerHadToRead{false};
    std::thread watchdog([&] {
        int seen = -1;
        int still = 0;
        for (; !requestsDone && still < 60000; still += 10) {
            if (const int now = roundsDone; now != seen) {
                seen = now;
                still = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (requestsDone)
            return;
        readerHadToRead = true;
        ::fcntl(reader, F_SETFL, 0);
        char buffer[4096];
        while (!requestsDone && ::read(reader, buffer, sizeof buffer) > 0) {
        }
    });

    // Each rate read-back: its request and its reply, some 120 bytes of the log.
    constexpr int kRounds = 50;
    for (int i = 0; i < kRounds; ++i) {
        ctl<QPushButton>("Command24")->click();
        ++roundsDone;
    }
    requestsDone = true;
    closeLineLog();
    ::close(reader);
    watchdog.join();

    EXPECT_FALSE(readerHadToRead) << "the requests waited for the log's reader";
    ASSERT_EQ(messages.texts().size(), kRounds) << messages.texts().join(u'|').toStdString();
    for (const QString &text : messages.texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("波特率：9600\r\n"))) << text.toStdString();
    EXPECT_EQ(framesSeen(kRounds).size(), kRounds);
}

} // namespace
