// A scroll caption file of 700,000 lines ("a" CR LF, 2.1 MB) in the program folder: how
// long start-up takes, and how long the event loop is held up in the seconds after it
// (the longest gap between ticks of a 10 ms timer), so the window answers clicks and
// the close request. Goal: no gap above 200 ms.
//
//   big_caption_bench [--lines N]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/MessageBox.h"
#include "platform/QtSerialControl.h"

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

namespace {

// The missing port's message at start-up is answered at once.
class NoBoxes : public MessageService
{
public:
    MsgAnswer show(const Message &) override { return MsgAnswer::Ok; }
    void beep() override {}
};

} // namespace

int main(int argc, char **argv)
{
    int lines = 700000;
    if (argc > 2 && std::strcmp(argv[1], "--lines") == 0)
        lines = std::max(1, std::atoi(argv[2]));
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toLocal8Bit());
    qputenv("TEMVANE_COM1", home.filePath(QStringLiteral("no-such-port")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/Fszk_Gdd.TXT")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QByteArray text;
    text.reserve(qsizetype(lines) * 3);
    for (int i = 0; i < lines; ++i)
        text.append("a\r\n");
    file.write(text);
    file.close();

    QApplication app(argc, argv);
    installFontSubstitutes();
    NoBoxes boxes;
    setMessages(&boxes);
    QtSerialControl comm;
    Form1 form(comm);
    QElapsedTimer clock;
    clock.start();
    form.Form_Load();
    const qint64 loaded = clock.elapsed();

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
    std::printf("%d lines: start-up %lld ms, then the longest hold-up of the event loop "
                "%lld ms (goal: under 200 ms)\n",
                lines, loaded, worst);
    return 0;
}
