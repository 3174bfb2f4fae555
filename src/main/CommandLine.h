#pragma once

#include <QCommandLineParser>
#include <map>
#include <optional>

class QCoreApplication;

// The program's command line: --help, --version, --font-tool, --port COMn=DEVICE (any
// number of times) and --log FILE, among the window system's own options (-platform,
// -display, -reverse ...), which Qt takes.
//
// It is read twice. Before the window system is opened, --help and --version are
// answered, so they work anywhere, a terminal without a display included; a --port
// that is not COMn=DEVICE (n from 1 to 255) is refused in one line; and a start with no
// display and no platform chosen is told in one line instead of the window system
// aborting. Once the application is made, it is read again as before:
// an unknown option is refused with its message, and --font-tool is noted.
class CommandLine
{
public:
    CommandLine();

    // Before QApplication. Prints the help or the version on standard output (exit
    // code 0), a bad --port on standard error (exit code 2), or the missing display on
    // standard error (exit code 1); opens the line log of --log, or names it on standard
    // error when it cannot (exit code 2); nothing more when the program goes on.
    std::optional<int> answerBeforeWindows(int &argc, char **argv);
    // After QApplication has taken its own options; an unknown option ends the
    // program with its message (exit code 1).
    void process(const QCoreApplication &app);

    bool fontTool() const { return m_parser.isSet(m_fontTool); }
    // The devices given with --port, by port number (a later one for a port wins).
    const std::map<int, QString> &ports() const { return m_ports; }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_fontTool;
    QCommandLineOption m_port;
    QCommandLineOption m_log;
    std::map<int, QString> m_ports;
};
