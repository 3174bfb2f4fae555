#pragma once

#include <QCommandLineParser>
#include <map>
#include <optional>

class QCoreApplication;

// The program's command line: --help, --version, --font-tool, --port COMn=DEVICE (any
// number of times) and --log FILE, among the window system's own options (-platform,
// -display, -reverse ...), which Qt takes.
//
// One rule holds for what the program cannot use: an unknown option, an option without
// its value (or with one it does not take), an argument that is no option, a --port
// that is not COMn=DEVICE with n from 1 to 18: one line on standard error naming it and
// exit code 2, before any window, with or without a display. --help is answered first,
// whatever else is given, and so is --version unless it or --help is given a value; both
// work anywhere, a terminal without a display included; a start with no display and no
// platform chosen is told in one line instead of the window system aborting.
//
// It is read twice: before the window system is opened, and once the application has
// taken the window system's options, which answers --help-all and notes --font-tool.
class CommandLine
{
public:
    CommandLine();

    // Before QApplication. Prints the help or the version on standard output (exit
    // code 0), a bad command line or a bad --port on standard error (exit code 2), or
    // the missing display on standard error (exit code 1); opens the line log of --log,
    // or names it on standard error when it cannot (exit code 2); nothing more when the
    // program goes on.
    std::optional<int> answerBeforeWindows(int &argc, char **argv);
    // After QApplication has taken its own options: what it left is held to the same
    // rule (exit code 2), and --help-all is answered (exit code 0).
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
