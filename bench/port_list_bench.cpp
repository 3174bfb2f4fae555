// How long the port list takes to drop down under "选择串口": the click on the button
// until its entries are up (the mapping file read, the entries' tips, the system's list
// of the serial devices present and the button's 50 ms pause included), 20 times in a
// row on the offscreen platform; the median and the slowest. The system's list is also
// timed on its own.
//
//   port_list_bench [--rounds N]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/ControlTable.h"
#include "platform/QtSerialControl.h"
#include "testing/MessageRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutes();
    MessageRecorder boxes; // the start-up's port test may fail: its box answered at once
    QtSerialControl comm;
    Form1 form(comm);
    form.Form_Load();
    form.show();
    auto *button = control<QPushButton>(form.controls(), QStringLiteral("Command11(0)"));
    auto *list = control<QComboBox>(form.controls(), QStringLiteral("Combo1"));

    std::vector<double> dropDowns;
    std::vector<double> systemLists;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        button->click();
        dropDowns.push_back(double(clock.nsecsElapsed()) / 1e6);
        list->hidePopup();
        QApplication::processEvents();
        clock.start();
        const auto ports = QSerialPortInfo::availablePorts();
        systemLists.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("port list drop-down, %d rounds: median %.1f ms, slowest %.1f ms (the 50 ms "
                "pause included), %d entries; the system's list of serial devices alone: "
                "median %.1f ms\n",
                rounds, median(dropDowns), *std::max_element(dropDowns.begin(), dropDowns.end()),
                list->count(), median(systemLists));
    return 0;
}
