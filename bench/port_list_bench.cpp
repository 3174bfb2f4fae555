// How long the port list takes to drop down under "选择串口": the click on the button
// until its entries are up (the mapping file read, the entries' tips, the system's list
// of the serial devices present and the button's 50 ms pause included), 20 times in a
// row on the offscreen platform; the median and the slowest. The system's list is also
// timed on its own.
//
// With --outside, the built program (any version of it) runs in its own process on a
// private X server, and the time is taken from outside as its user sees it: from the
// click sent to the server until the list's pixels are on the screen, 60 times by
// default, the list closed with Esc between clicks.
//
//   port_list_bench [--rounds N] [--outside PROGRAM]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/ControlTable.h"
#include "platform/QtSerialControl.h"
#include "main/ProgramName.h"
#include "testing/MessageRecorder.h"
#include "testing/PrivateXServer.h"
#include "testing/X11Watcher.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <vector>
#include <xcb/xtest.h>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's window on the private X server, clicked and watched through the test's
// own connection.
class OutsideView : public X11Watcher
{
public:
    using X11Watcher::X11Watcher;

    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
    {
        xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? root() : xcb_window_t(XCB_WINDOW_NONE), x,
                            y, 0);
        xcb_flush(connection());
    }

    QPoint onScreen(xcb_window_t window, QPoint at)
    {
        auto *reply = xcb_translate_coordinates_reply(
            connection(),
            xcb_translate_coordinates(connection(), window, root(), std::int16_t(at.x()),
                                      std::int16_t(at.y())),
            nullptr);
        const QPoint result = reply ? QPoint(reply->dst_x, reply->dst_y) : at;
        std::free(reply);
        return result;
    }

    QRect geometry(xcb_window_t window)
    {
        auto *reply =
            xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), window), nullptr);
        const QRect result = reply ? QRect(onScreen(window, {0, 0}), QSize(reply->width,
                                                                             reply->height))
                                   : QRect();
        std::free(reply);
        return result;
    }

    // The screen's pixels in `area`.
    QByteArray pixels(const QRect &area)
    {
        auto *reply = xcb_get_image_reply(
            connection(),
            xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, root(), std::int16_t(area.x()),
                          std::int16_t(area.y()), std::uint16_t(area.width()),
                          std::uint16_t(area.height()), ~0u),
            nullptr);
        QByteArray result;
        if (reply)
            result = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(reply)),
                                xcb_get_image_data_length(reply));
        std::free(reply);
        return result;
    }

    // Waits for the next map (`map` true) or unmap of an override-redirect window (a
    // drop-down list) or of `window`; returns the window, or XCB_WINDOW_NONE.
    xcb_window_t waitForPopup(bool map, xcb_window_t window, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection());
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(connection()), POLLIN, 0};
                poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
                continue;
            }
            xcb_window_t found = XCB_WINDOW_NONE;
            const int type = event->response_type & 0x7f;
            if (map && type == XCB_MAP_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (notify->override_redirect)
                    found = notify->window;
            } else if (!map && type == XCB_UNMAP_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
                if (notify->window == window)
                    found = notify->window;
            }
            std::free(event);
            if (found != XCB_WINDOW_NONE)
                return found;
        }
        return XCB_WINDOW_NONE;
    }

    xcb_keycode_t escapeKey()
    {
        const xcb_setup_t *setup = xcb_get_setup(connection());
        auto *mapping = xcb_get_keyboard_mapping_reply(
            connection(),
            xcb_get_keyboard_mapping(connection(), setup->min_keycode,
                                     std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        xcb_keycode_t key = 0;
        if (mapping) {
            const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
            const int perKey = mapping->keysyms_per_keycode;
            const int count = xcb_get_keyboard_mapping_keysyms_length(mapping);
            for (int i = 0; i + perKey <= count && !key; i += perKey)
                if (symbols[i] == 0xff1b) // XK_Escape
                    key = xcb_keycode_t(setup->min_keycode + i / perKey);
        }
        std::free(mapping);
        return key;
    }
};

// The click on "选择串口" until the list is painted, `rounds` times, for the program at
// `program` started on a private X server; the button's place is taken from this
// build's window, which has the same design.
int measureOutside(const QString &program, int rounds, QPoint buttonCentre)
{
    PrivateXServer server;
    if (const auto code = server.exitCodeWithout("nothing measured"))
        return *code;
    OutsideView view(server.display());
    if (!view.ok())
        return 1;
    // COM1, which start-up opens and closes once, is a pseudo-terminal: no box at start.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        return 1;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
    env.insert(QStringLiteral("TEMVANE_COM1"), QString::fromLocal8Bit(ptsname(terminal)));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, {});
    const xcb_window_t window = view.waitForMap(programTitle().toUtf8(), 20000);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "the program's window did not map\n");
        return 1;
    }
    QThread::msleep(1500); // the start-up over
    const QPoint click = view.onScreen(window, buttonCentre);
    const xcb_keycode_t escape = view.escapeKey();
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        view.fake(XCB_MOTION_NOTIFY, 0, std::int16_t(click.x()), std::int16_t(click.y()));
        QThread::msleep(150);
        view.sync();
        // The list is painted when the lower part of its place on the screen changes
        // (its upper part may hold the button, which repaints as it is pressed).
        const QByteArray before = view.pixels(QRect(0, 0, 1280, 1024));
        view.forgetEvents();
        clock.start();
        view.fake(XCB_BUTTON_PRESS, 1);
        view.fake(XCB_BUTTON_RELEASE, 1);
        const xcb_window_t popup = view.waitForPopup(true, XCB_WINDOW_NONE, 5000);
        if (popup == XCB_WINDOW_NONE) {
            std::fprintf(stderr, "round %d: the list did not drop down\n", i + 1);
            return 1;
        }
        const QRect place = view.geometry(popup);
        const QRect lower(place.x(), place.y() + place.height() / 2, place.width(),
                          place.height() - place.height() / 2);
        QByteArray unchanged;
        for (int row = lower.top(); row <= lower.bottom(); ++row)
            unchanged += before.mid((qsizetype(row) * 1280 + lower.x()) * 4, lower.width() * 4);
        while (view.pixels(lower) == unchanged && clock.elapsed() < 5000) {
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        view.fake(XCB_KEY_PRESS, escape);
        view.fake(XCB_KEY_RELEASE, escape);
        view.waitForPopup(false, popup, 5000);
        QThread::msleep(100);
    }
    child.kill();
    child.waitForFinished(3000);
    std::sort(times.begin(), times.end());
    std::printf("%s: click to the list painted, from outside, %d rounds: median %.1f ms, "
                "fastest %.1f ms, slowest %.1f ms\n",
                qPrintable(program), rounds, median(times), times.front(), times.back());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 0;
    QString outside;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--outside") == 0)
            outside = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (rounds == 0)
        rounds = outside.isEmpty() ? 20 : 60;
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
    if (!outside.isEmpty())
        return measureOutside(outside, rounds, button->mapTo(&form, button->rect().center()));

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
