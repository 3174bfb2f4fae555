// The 24 x 24 build without its files: every GB2312 character rendered and read back,
// then the text of ZK24.C assembled and written (to a temporary folder).
#include "operations/fonttool/Zk24Library.h"
#include "platform/TextFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString font = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("黑体");
    QTemporaryDir dir;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray library = Make_Zk24(font, {});
        const qint64 rendered = timer.elapsed();
        const QByteArray text = Write_Zk24C(library);
        writeWholeFile(dir.filePath("ZK24.C"), text);
        const qint64 total = timer.elapsed();
        std::printf("run %d: 8178 glyphs rendered and read back %lld ms, ZK24.C (%lld bytes) "
                    "written, total %lld ms\n",
                    run, static_cast<long long>(rendered), static_cast<long long>(text.size()),
                    static_cast<long long>(total));
    }
    return 0;
}
