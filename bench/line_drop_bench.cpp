// A line that drops in the middle of a loop over addresses, against the simulated device
// on a pseudo-terminal, through the real serial control and the main window's handlers:
// 254 ticked devices, all answering, and the line dropped once the 100th request has
// been answered. Reports, for the verify after send and for the device scan, the time
// from the line dropping to the first message the operator sees, and the whole run.
//
//   line_drop_bench [--addresses N] [--drop-after N] [--only verify|scan]

#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/SimDevice.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "windows/link/Form1Link.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// The recorder, noting when the first message box or beep (the scan's report window
// beeps) came.
class TimedMessages : public MessageRecorder
{
public:
    MsgAnswer show(const Message &message) override
    {
        note();
        return MessageRecorder::show(message);
    }
    void beep() override
    {
        note();
        MessageRecorder::beep();
    }
    std::int64_t firstNs = 0;

private:
    void note()
    {
        if (firstNs == 0)
            firstNs = SimDevice::monotonicNs();
    }
};

struct Run
{
    double dropToMessageMs = -1;
    double wholeMs = 0;
    int requests = 0;
    QStringList texts;
};

Run run(bool scan, int addresses, int dropAfter)
{
    Run result;
    SimDevice device(9600);
    if (!device.isRunning()) {
        std::fprintf(stderr, "line_drop_bench: %s\n", qPrintable(device.error()));
        return result;
    }
    // Every device on the line answers: the send check with 00, the presence check with
    // the address asked.
    using Family = SimDevice::Family;
    device.addCommand({Family::Address, SimCode::FsCheck, SimDevice::fixedParams(0),
                       SimDevice::answers(SimCode::Arrived)});
    device.addCommand({Family::Address, SimCode::Ping, SimDevice::fixedParams(2),
                       [](SimDevice &, const SimDevice::Request &request) {
                           return SimDevice::answer(request.target);
                       }});
    std::atomic<std::int64_t> droppedNs{0};
    device.setLogger([&droppedNs](const QString &line) {
        if (line == QStringLiteral("line dropped"))
            droppedNs = SimDevice::monotonicNs();
    });
    qputenv("TEMVANE_COM1", device.slavePath().toLocal8Bit());

    TimedMessages messages;
    QtSerialControl comm;
    comm.setCommPort(1);
    Form1 form(comm);
    form.Form_Load();
    // The start-up timer runs out at once: the run does not wait its two seconds.
    timerTick(form.findChild<QTimer *>(QStringLiteral("Timer6")));
    device.waitForCloses(1, 2000);
    device.clearRecords();
    messages.clear();

    Form1Link &link = form.link();
    auto *list = control<QTreeWidget>(form.controls(), QStringLiteral("ListView1"));
    {
        const QSignalBlocker block(list);
        list->clear();
        for (int a = 0; a < addresses; ++a) {
            auto *item = new QTreeWidgetItem(list, {QString::number(a), QString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
    control<QRadioButton>(form.controls(), QStringLiteral("Option2(2)"))->setChecked(true);
    control<QCheckBox>(form.controls(), QStringLiteral("Check1"))->setChecked(true);
    device.setFaults({.dropLineAfter = dropAfter});

    const std::int64_t start = SimDevice::monotonicNs();
    if (scan)
        control<QPushButton>(form.controls(), QStringLiteral("Command28"))->click();
    else
        link.TestOK();
    result.wholeMs = double(SimDevice::monotonicNs() - start) / 1e6;
    if (droppedNs != 0 && messages.firstNs != 0)
        result.dropToMessageMs = double(messages.firstNs - droppedNs) / 1e6;
    result.requests = int(device.requests().size());
    result.texts = messages.texts();
    device.setLogger({});
    return result;
}

void report(const char *name, const Run &r)
{
    QString first = r.texts.isEmpty() ? QStringLiteral("(report window)") : r.texts.first();
    if (first.size() > 40)
        first = first.left(40) + QStringLiteral("...");
    std::printf("%-7s line dropped to first message: %9.0f ms; whole run %9.0f ms; "
                "%d requests read by the device; first message: %s\n",
                name, r.dropToMessageMs, r.wholeMs, r.requests, qPrintable(first));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int addresses = 254;
    int dropAfter = 100;
    QByteArray only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--addresses") == 0)
            addresses = qBound(1, QByteArray(argv[i + 1]).toInt(), 254);
        else if (std::strcmp(argv[i], "--drop-after") == 0)
            dropAfter = qMax(1, QByteArray(argv[i + 1]).toInt());
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr,
                     "usage: line_drop_bench [--addresses N] [--drop-after N] "
                     "[--only verify|scan]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toUtf8());

    if (only.isEmpty() || only == "verify")
        report("verify", run(false, addresses, dropAfter));
    if (only.isEmpty() || only == "scan")
        report("scan", run(true, addresses, dropAfter));
    return 0;
}
