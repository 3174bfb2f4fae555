// The window titles as a window manager reads them on the real X11 platform, under a
// private Xvfb server: the names of each X window (WM_NAME and _NET_WM_NAME), read
// over a connection of the test's own. A window without a title must show none; Qt
// would otherwise hand the server the program's name in its place.
#include "main/Form1.h"
#include "main/ProgramName.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/XcbAtoms.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The names of one X window as the server holds them; empty when a name is missing.
struct WindowNames
{
    std::string wmName;    // WM_NAME
    std::string netWmName; // _NET_WM_NAME, UTF-8
    bool viewable = false; // mapped, as the window manager sees it
};

// The test's own connection to the X server, a window manager's view of the windows.
class WindowManagerView
{
public:
    explicit WindowManagerView(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_netWmName = internAtom(m_connection, "_NET_WM_NAME");
    }
    ~WindowManagerView() { xcb_disconnect(m_connection); }
    WindowManagerView(const WindowManagerView &) = delete;
    WindowManagerView &operator=(const WindowManagerView &) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection) && m_netWmName; }

    // The names of the native window of `window`, once the program's own requests have
    // reached the server.
    WindowNames names(const QWidget *window)
    {
        syncProgram();
        const auto id = xcb_window_t(window->internalWinId());
        WindowNames names;
        names.wmName = property(id, XCB_ATOM_WM_NAME);
        names.netWmName = property(id, m_netWmName);
        const auto cookie = xcb_get_window_attributes(m_connection, id);
        if (auto *reply = xcb_get_window_attributes_reply(m_connection, cookie, nullptr)) {
            names.viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
        }
        return names;
    }

private:
    // A round trip on the program's connection: everything it sent has been carried
    // out by the server.
    static void syncProgram()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *program = x11->connection();
        std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    }

    std::string property(xcb_window_t window, xcb_atom_t name)
    {
        const auto cookie =
            xcb_get_property(m_connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        std::string value;
        if (reply && reply->format == 8) {
            value.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         std::size_t(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
};

class TitlesOnX11 : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(view.ok());
    }
    void TearDown() override
    {
        setPendingEventsHook(nullptr);
        FormFixture::TearDown();
    }

    // The names of a window that has no title: nothing in either.
    static void expectNoTitle(const WindowNames &names)
    {
        EXPECT_EQ(names.wmName, "");
        EXPECT_EQ(names.netWmName, "");
    }

    WindowManagerView view{qgetenv("DISPLAY")};
};

} // namespace

// The splash, as the window manager sees it at each point of start-up where it is up.
TEST_F(TitlesOnX11, SplashShowsNoTitle)
{
    std::vector<WindowNames> splash;
    setPendingEventsHook([&] {
        if (form->form2()->isVisible())
            splash.push_back(view.names(form->form2()));
    });
    load();
    setPendingEventsHook(nullptr);
    ASSERT_FALSE(splash.empty());
    for (const WindowNames &seen : splash) {
        EXPECT_TRUE(seen.viewable);
        expectNoTitle(seen);
    }
}

// The report window has no title, also when the same window showed a help text with
// its caption before; the help text's caption and the main window's title arrive.
TEST_F(TitlesOnX11, ReportWindowShowsNoTitle)
{
    load();
    Form2 *form2 = form->form2();
    form->Show_Help(QStringLiteral("使用帮助---编辑设备地址"),
                    QStringLiteral("edit_addr_readme.txt"));
    EXPECT_EQ(view.names(form2).netWmName, "使用帮助---编辑设备地址");

    form->Show_Form2Msg(QStringLiteral("设备地址：1"));
    const WindowNames report = view.names(form2);
    EXPECT_TRUE(report.viewable);
    expectNoTitle(report);
    EXPECT_EQ(view.names(form.get()).netWmName, programTitle().toStdString());

    // A fresh window after the report was closed, shown as a report again.
    form2->close();
    Form2 *fresh = form->form2();
    ASSERT_NE(fresh, form2);
    form->Show_Form2Msg(QStringLiteral("设备地址：2"));
    expectNoTitle(view.names(fresh));
}

// The main window's title, or its replacement from SoFtwareName.TXT.
TEST_F(TitlesOnX11, MainWindowTitleArrives)
{
    const struct
    {
        const char *file; // the bytes of SoFtwareName.TXT; nullptr: none
        QString title;
    } cases[] = {
        {nullptr, programTitle()},
        {"\xd1\xdd\xb2\xa5\xca\xd2\r\n", QStringLiteral("演播室")}, // in code page 936
        {"", programTitle()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QFile::remove(QDir(home.path()).filePath(QStringLiteral("SoFtwareName.TXT")));
        if (c.file) {
            QFile file(QDir(home.path()).filePath(QStringLiteral("SoFtwareName.TXT")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        form = std::make_unique<Form1>(comm);
        load();
        const WindowNames main = view.names(form.get());
        EXPECT_TRUE(main.viewable);
        EXPECT_EQ(main.netWmName, c.title.toStdString());
        EXPECT_FALSE(main.wmName.empty());
    }
}

// A message box without a title shows none; one with a title shows it.
TEST_F(TitlesOnX11, MessageBoxTitles)
{
    setMessages(nullptr); // the real boxes
    for (const QString &title : {QString(), QStringLiteral("错误")}) {
        SCOPED_TRACE(title.toStdString());
        std::optional<WindowNames> seen;
        QTimer::singleShot(200, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen = view.names(box);
                box->done(0);
            }
        });
        MsgBox(QStringLiteral("通信错误！"), MsgButtons::Ok, MsgIcon::Critical, title);
        ASSERT_TRUE(seen.has_value());
        if (title.isEmpty()) {
            expectNoTitle(*seen);
        } else {
            EXPECT_EQ(seen->netWmName, title.toStdString());
        }
    }
    setMessages(&messages);
}
