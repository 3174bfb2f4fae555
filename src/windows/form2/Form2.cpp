/*
 * Builds the secondary window from its control table, with a fixed size converted from twips, an
 * empty title kept empty, and a position centred on the primary screen. Most SecondaryWindow
 * methods forward to the window itself or to RichTextBox1 and the labels. However the window is
 * closed, closeEvent re-enables the main window and shows the rich text box, and only then passes
 * the window to the unloaded callback.
 */
#include "windows/form2/Form2.h"

#include "platform/EmptyTitle.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <array>

namespace {

using Self = Form2;

} // namespace

const ControlSpec Form2::kForm2Controls[] = {
    {.BIND_NAMED(RichTextBox1),
     .kind = ControlKind::RichText,
     .left = 120,
     .top = 120,
     .width = 4455,
     .height = 2895,
     .visible = false},
    {.BIND_NAMED(Label2),
     .kind = ControlKind::Label,
     .left = 600,
     .top = 840,
     .width = 3600,
     .height = 495,
     .caption = "欢迎使用多功能字幕机",
     .font = "宋体",
     .fontPt = 15.75,
     .bold = true},
    {.BIND_NAMED(Label1),
     .kind = ControlKind::Label,
     .left = 1080,
     .top = 1680,
     .width = 3000,
     .height = 375,
     .caption = "正在加载设置，请稍候。。。"},
    {.BIND_NAMED(Label3),
     .kind = ControlKind::Label,
     .left = 240,
     .top = 360,
     .width = 2535,
     .height = 255,
     .caption = "输入十进制0-254地址码：",
     .visible = false},
    {.BIND_NAMED(Label4),
     .kind = ControlKind::Label,
     .left = 240,
     .top = 120,
     .width = 4215,
     .height = 255,
     .visible = false},
};

Form2::Form2(QWidget *main, std::function<void(Form2 *)> unloaded)
    : QWidget(nullptr, Qt::Window), m_main(main), m_unloaded(std::move(unloaded))
{
    setObjectName(QStringLiteral("Form2"));
    // The splash has no title, nor has the report window; the title bar shows none.
    setWindowTitle(QString());
    keepEmptyTitle(this);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(twipsToPixels(4680), twipsToPixels(3195));
    buildControls(this, kForm2Controls, m_controls, this);
    setupDialogs();
    // The window is centred in the primary screen's available area; with no primary screen it
    // stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Form2::Form_Unload()
{
    // The main window may be null; the constructor does not require one.
    if (m_main)
        m_main->setEnabled(true);
    RichTextBox1->setVisible(true);
}

bool Form2::isShown() const
{
    return isVisible();
}

void Form2::showWindow()
{
    show();
}

void Form2::hideWindow()
{
    hide();
}

void Form2::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void Form2::setOuterSize(int widthTwips, int heightTwips)
{
    setFixedSize(clientSizeOf(widthTwips, heightTwips));
}

void Form2::setReportText(const QString &text)
{
    RichTextBox1->setPlainText(text);
}

void Form2::setReportSize(int widthTwips, int heightTwips)
{
    // Only the box is resized, and the window keeps its fixed size, so a box larger than the
    // window is clipped.
    RichTextBox1->resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void Form2::showReportBox()
{
    RichTextBox1->setVisible(true);
}

void Form2::raiseReportBox()
{
    RichTextBox1->raise();
}

void Form2::hideLoadingNote()
{
    Label1->hide();
}

void Form2::hideLabels()
{
    Label2->hide();
    Label3->hide();
    Label1->hide();
}

void Form2::closeEvent(QCloseEvent *event)
{
    // However it is closed, the main window is usable again.
    Form_Unload();
    event->accept();
    // The callback runs last, after the main window is enabled again and the event is accepted, so
    // it can replace this window safely.
    if (m_unloaded)
        m_unloaded(this);
}
