#include "main/WindowSystem.h"

#include "platform/SessionEnd.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <mutex>

namespace {

// A message of the start, kept with what its context points to.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct Start
{
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
    QString program;  // as the line names it
    QString platform; // as it was asked for; empty when Qt chooses
};
Start g_start;

// What Qt said of the platform: its plugins' warnings, else the fatal message's first
// line; and the platforms it has, when it lists them.
QString whatQtSaid(const QString &fatal)
{
    QStringList said;
    for (const HeldMessage &m : std::as_const(g_start.held)) {
        if ((m.type == QtWarningMsg || m.type == QtCriticalMsg) && m.category.startsWith("qt.qpa"))
            said.append(m.text.simplified());
    }
    if (said.isEmpty())
        said.append(fatal.section(QLatin1Char('\n'), 0, 0).simplified());
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*[^.\\n])"));
    if (const QRegularExpressionMatch m = available.match(fatal); m.hasMatch())
        said.append(QStringLiteral("available platforms: ") + m.captured(1));
    return said.join(QStringLiteral("; "));
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard<std::mutex> lock(g_start.mutex);
    if (type != QtFatalMsg) {
        g_start.held.append(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    const QString named =
        g_start.platform.isEmpty()
            ? QStringLiteral("the window system cannot start")
            : QStringLiteral("the window system \"%1\" cannot start").arg(g_start.platform);
    QString line =
        g_start.program + QStringLiteral(": ") + named + QStringLiteral(": ") + whatQtSaid(text);
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    exitAtOnce(1);
}

// The platform as Qt takes it: the last -platform (or --platform) of the command line,
// else QT_QPA_PLATFORM.
QString platformAskedFor(int argc, char **argv)
{
    QString platform;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "-platform" || option == "--platform")
            platform = QString::fromLocal8Bit(argv[++i]);
    }
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    return platform;
}

} // namespace

std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv)
{
    g_start.program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).fileName();
    g_start.platform = platformAskedFor(argc, argv);
    g_start.previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_start.previous);
    QList<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(g_start.mutex);
        held.swap(g_start.held);
    }
    for (const HeldMessage &m : std::as_const(held)) {
        const auto text = [](const QByteArray &bytes) {
            return bytes.isNull() ? nullptr : bytes.constData();
        };
        const QMessageLogContext context(text(m.file), m.line, text(m.function), text(m.category));
        g_start.previous(m.type, context, m.text);
    }
    return app;
}
