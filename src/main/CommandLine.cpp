#include "main/CommandLine.h"

#include "main/ProgramName.h"
#include "platform/ComPortPath.h"
#include "platform/LineLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

// The window system's own options, as Qt takes them from the command line on Linux
// (QGuiApplication and QApplication, the xcb platform's too), with a value or without.
// Known to the program's parsers, so that they pass them to Qt instead of refusing
// them; hidden from --help (--help-all lists the first of them).
struct WindowSystemOption
{
    const char *name;
    bool value;
};
constexpr WindowSystemOption kWindowSystemOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"style", true},
    {"stylesheet", true},    {"display", true},
    {"geometry", true},      {"title", true},
    {"icon", true},          {"name", true},
    {"visual", true},        {"reverse", false},
    {"testability", false},  {"widgetcount", false},
    {"qdevel", false},       {"qdebug", false},
    {"nograb", false},       {"dograb", false},
};

void declareOptions(QCommandLineParser &parser, const QCommandLineOption &fontTool,
                    const QCommandLineOption &port, const QCommandLineOption &log)
{
    parser.setApplicationDescription(QString::fromUtf8(kProgramName));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(fontTool);
    parser.addOption(port);
    parser.addOption(log);
    for (const WindowSystemOption &qt : kWindowSystemOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.value)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Qt's options are words after one dash ("-platform", "-reverse"), so no run of
    // one-letter options can be read out of them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

// A text as one line: a control character shows as "?".
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return text;
}

// What is wrong with the command line, as one line naming it; empty when nothing is:
// an unknown option, an option without its value, an argument that is no option.
QString commandLineFault(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments))
        return parser.errorText();
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        return QStringLiteral("Unexpected argument '%1'.").arg(positional.first());
    return {};
}

// The options that answer at once (--help, --version) as the command line gives them:
// whether --help is given without a value, and the first of them given a value they do
// not take ("--version=x") as one line naming it, as the parser names any such option
// (empty when none is). The arguments are walked as the parser reads them: an option's
// value is the next argument unless it comes after "=", and nothing after "--" is an
// option.
struct AnsweringOptions
{
    bool help = false;
    QString valueGiven;
};
AnsweringOptions answeringOptions(const QStringList &arguments, const QStringList &valued)
{
    static const QStringList kHelp = {QStringLiteral("h"), QStringLiteral("help")};
    static const QStringList kVersion = {QStringLiteral("v"), QStringLiteral("version")};
    AnsweringOptions found;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        const QString name = option.mid(option.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool assigned = option.size() < argument.size();
        const bool answering = kHelp.contains(name) || kVersion.contains(name);
        if (assigned && answering && found.valueGiven.isEmpty())
            found.valueGiven = QStringLiteral("Unexpected value after '%1'.").arg(option);
        if (!assigned && kHelp.contains(name))
            found.help = true;
        if (!assigned && valued.contains(name))
            ++i; // its value
    }
    return found;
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
             QStringLiteral("Opens DEVICE as port COMn (n from 1 to 18) for this run, over "
                            "ports.txt and TEMVANE_COMn: a path, a name in /dev or a network "
                            "address (tcp://HOST:PORT or rfc2217://HOST:PORT). May be given "
                            "more than once."),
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
    QString fault = commandLineFault(first, arguments);
    // --help answers whatever else the command line holds. --version does too, unless
    // it or --help is given a value: then the command line is refused as any such. Both
    // given without one, the version answers.
    QStringList valued = m_port.names() + m_log.names();
    for (const WindowSystemOption &qt : kWindowSystemOptions)
        if (qt.value)
            valued.append(QString::fromLatin1(qt.name));
    const AnsweringOptions answering = answeringOptions(arguments, valued);
    if (!answering.valueGiven.isEmpty())
        fault = answering.valueGiven;
    const bool version = answering.valueGiven.isEmpty() && first.isSet(QStringLiteral("version"));
    if (version || answering.help) {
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
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(program), qUtf8Printable(oneLine(fault)));
        return 2;
    }
    for (const QString &value : first.values(m_port)) {
        const auto port = parsePortLine(value);
        if (!port || port->first > kListedPorts) {
            // One line, whatever the value holds.
            std::fprintf(stderr,
                         "%s: --port \"%s\": not COMn=DEVICE with n from 1 to %d and a "
                         "device name without control characters\n",
                         qUtf8Printable(program), qUtf8Printable(oneLine(value)), kListedPorts);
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
    // What Qt left of the command line is held to the same rule.
    const QString fault = commandLineFault(m_parser, app.arguments());
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n",
                     qUtf8Printable(QFileInfo(app.arguments().value(0)).fileName()),
                     qUtf8Printable(oneLine(fault)));
        std::exit(2);
    }
    // --help-all lists Qt's options with the program's, which only the application knows.
    if (m_parser.isSet(QStringLiteral("help-all")))
        m_parser.process(app);
}
