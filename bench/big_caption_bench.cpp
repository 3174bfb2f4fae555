// The scroll caption file and the picture-text file, each just under its bound (lines of
// Chinese text in code page 936), in the program folder: how long start-up takes and how
// much memory the process takes at most (goal: the window within 2 s, under 150 MB), and
// how long the event loop is held up in the seconds after it (the longest gap between
// ticks of a 10 ms timer), so the window answers clicks and the close request (goal: no
// gap above 200 ms). --bytes sets the size of each file, --line the characters a line;
// a size above the bound shows the refusal instead.
//
//   big_caption_bench [--bytes N] [--line CHARS]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/MessageBox.h"
#include "platform/QtSerialControl.h"
#include "platform/TextFile.h"
#include "testing/MessageRecorder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

// Lines of `lineChars` Chinese characters, CR LF after each, `bytes` long at most.
QByteArray captionText(qint64 bytes, int lineChars)
{
    QByteArray line;
    for (int i = 0; i < lineChars; ++i)
        line.append(encodeCp936(QString(QChar(0x4E00 + (i * 37) % 20000))));
    line.append("\r\n");
    QByteArray text;
    text.reserve(qsizetype(bytes));
    while (text.size() + line.size() <= bytes)
        text.append(line);
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    qint64 bytes = kCaptionFileBytes;
    int lineChars = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--bytes") == 0)
            bytes = std::max<qint64>(1, std::atoll(argv[i + 1]));
        else if (std::strcmp(argv[i], "--line") == 0)
            lineChars = std::max(1, std::atoi(argv[i + 1]));
    }
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toLocal8Bit());
    qputenv("TEMVANE_COM1", home.filePath(QStringLiteral("no-such-port")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    const QByteArray text = captionText(bytes, lineChars);
    if (!writeFile(home.filePath(QStringLiteral("savefiles/Fszk_Gdd.TXT")), text) ||
        !writeFile(home.filePath(QStringLiteral("savefiles/pic_char.TXT")), text))
        return 1;
    const qint64 written = clock.elapsed();

    QApplication app(argc, argv);
    installFontSubstitutes();
    MessageRecorder boxes; // boxes answered at once, the refusals counted
    QtSerialControl comm;
    Form1 form(comm);
    form.Form_Load();
    // From the start of main(), less the time spent writing the two files.
    const qint64 loaded = clock.elapsed() - written;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long startMb = usage.ru_maxrss / 1024;

    qint64 last = clock.elapsed();
    qint64 worst = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
        if (++ticks == 300)
            app.quit();
    });
    tick.start();
    app.exec();
    getrusage(RUSAGE_SELF, &usage);
    const int refusals = boxes.countContaining(QStringLiteral("文件太大"));
    std::printf("two files of %lld bytes (%d characters a line, bound %lld): %d refused; "
                "window after %lld ms (goal: within 2000 ms), %ld MB at most by then, %ld MB "
                "in all (goal: under 150 MB); then the longest hold-up of the event loop %lld "
                "ms (goal: under 200 ms)\n",
                static_cast<long long>(text.size()), lineChars,
                static_cast<long long>(kCaptionFileBytes), refusals, loaded, startMb,
                usage.ru_maxrss / 1024, worst);
    return 0;
}
