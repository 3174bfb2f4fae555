#include "main/CommandLine.h"

#include "main/ProgramName.h"
#include "platform/ComPortPath.h"
#include "platform/LineLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

void declareOptions(QCommandLineParser &parser, const QCommandLineOption &fontTool,
                    const QCommandLineOption &port, const QCommandLineOption &log)
{
    parser.setApplicationDescription(QString::fromUtf8(kProgramName));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(fontTool);
    parser.addOption(port);
    parser.addOption(log);
}

// A --port with no value after it: the last argument.
bool portWithoutValue(const QStringList &arguments)
{
    const QString last = arguments.size() > 1 ? arguments.last() : QString();
    return last == QLatin1String("--port") || last == QLatin1String("-port");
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
                                "(its button \"生成字库\" is hidden in the main window).")),
      m_port(QStringLiteral("port"),
             QStringLiteral("Opens DEVICE as port COMn (n from 1 to 255) for this run, over "
                            "ports.txt and TEMVANE_COMn: a path, a name in /dev or a network "
                            "address (tcp://HOST:PORT). May be given more than once."),
             QStringLiteral("COMn=DEVICE")),
      m_log(QStringLiteral("log"),
            QStringLiteral("Appends a line to FILE for every write to the port and every read "
                           "from it: the time, the port and its device, the direction and the "
                           "bytes in hexadecimal."),
            QStringLiteral("FILE"))
{
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));
    declareOptions(m_parser, m_fontTool, m_port, m_log);
}

std::optional<int> CommandLine::answerBeforeWindows(int &argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser first;
    declareOptions(first, m_fontTool, m_port, m_log);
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
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QStringList values = first.values(m_port);
    if (portWithoutValue(arguments))
        values.append(QString());
    for (const QString &value : std::as_const(values)) {
        const auto port = parsePortLine(value);
        if (!port) {
            // One line, whatever the value holds.
            QString shown = value;
            for (QChar &c : shown)
                if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                    c = QLatin1Char('?');
            std::fprintf(stderr,
                         "%s: --port \"%s\": not COMn=DEVICE with n from 1 to 255 and a "
                         "device name without control characters\n",
                         qUtf8Printable(program), qUtf8Printable(shown));
            return 2;
        }
        m_ports[port->first] = port->second;
    }
    // The line log is opened before any window, so a start without a display keeps it too.
    if (first.isSet(m_log)) {
        const QString path = first.value(m_log);
        QString reason;
        if (!openLineLog(path, &reason)) {
            std::fprintf(stderr, "%s: cannot open the line log %s: %s\n",
                         qUtf8Printable(program), qUtf8Printable(path), qUtf8Printable(reason));
            return 2;
        }
    }
    if (!displayOrPlatform(arguments)) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "not set, and no platform is chosen with QT_QPA_PLATFORM or -platform)\n",
                     qUtf8Printable(program));
        return 1;
    }
    return std::nullopt;
}

void CommandLine::process(const QCoreApplication &app)
{
    m_parser.process(app);
}
