#include "main/CommandLine.h"

#include "main/ProgramName.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

void declareOptions(QCommandLineParser &parser, const QCommandLineOption &fontTool)
{
    parser.setApplicationDescription(QString::fromUtf8(kProgramName));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(fontTool);
}

// Whether the window system has something to open the windows on: a display named in
// the environment (X11 or Wayland), or a platform chosen with QT_QPA_PLATFORM or
// -platform, or an X display with -display. Qt takes its options with one dash or
// two, the value as the next argument.
bool displayOrPlatform(const QStringList &arguments)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString option = arguments[i];
        if (option.startsWith(QLatin1String("--")))
            option.remove(0, 1);
        if (option == QLatin1String("-platform") || option == QLatin1String("-display"))
            return true;
    }
    return false;
}

} // namespace

CommandLine::CommandLine()
    : m_fontTool(QStringLiteral("font-tool"),
                 QStringLiteral("Also opens the font library tool once the main window is up "
                                "(its button \"生成字库\" is hidden in the main window)."))
{
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));
    declareOptions(m_parser, m_fontTool);
}

std::optional<int> CommandLine::answerBeforeWindows(int &argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser first;
    declareOptions(first, m_fontTool);
    // The window system's options are unknown here and refused only later, by
    // process(). Read as words, -reverse or -platformpluginpath cannot pass for a run
    // of one-letter options holding -v or -h.
    first.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    first.parse(arguments);
    const bool version = first.isSet(QStringLiteral("version"));
    if (version || first.isSet(QStringLiteral("help"))) {
        // The application names the program, as it was started, in the usage line.
        QCoreApplication app(argc, argv);
        const QString text = version
                                 ? QCoreApplication::applicationName() + QLatin1Char(' ') +
                                       QCoreApplication::applicationVersion() + QLatin1Char('\n')
                                 : first.helpText();
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }
    if (!displayOrPlatform(arguments)) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "not set, and no platform is chosen with QT_QPA_PLATFORM or -platform)\n",
                     qUtf8Printable(QFileInfo(arguments.value(0)).fileName()));
        return 1;
    }
    return std::nullopt;
}

void CommandLine::process(const QCoreApplication &app)
{
    m_parser.process(app);
}
