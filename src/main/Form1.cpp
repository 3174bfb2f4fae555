#include "main/Form1.h"

#include "main/Form2.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <array>

Form1::Form1(SerialControl &comm, QWidget *parent) : QWidget(parent), MSComm1(comm), Link(comm)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Temvane 视频字符图形叠加器测试软件Kesh-V1.1"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_form2 = new Form2(this);
    buildWindow();

    Link.showComErr = [this](int error) { Show_ComErr(error); };

    // Runs from the creation of the window and ticks once.
    Timer6 = new QTimer(this);
    Timer6->setInterval(2000);
    connect(Timer6, &QTimer::timeout, this, &Form1::Timer6_Timer);
    Timer6->start();
}

Form1::~Form1()
{
    delete m_form2;
}

void Form1::buildWindow()
{
    // Containers come before what they hold: the window's own panels first, then each
    // subsystem's controls and handlers, then what needs every control in place.
    setupMain();
    setupLink();
    setupTests();
    setupPictures();
    setupCaptions();
    setupFontTool();
    finishMain();
}

namespace {

// The window's own panels that hold controls of several subsystems.
const std::array<ControlSpec, 3> kMainPanels{{
    {.name = "Frame10",
     .kind = ControlKind::Frame,
     .left = 120,
     .top = 1320,
     .width = 10935,
     .height = 6495},
    {.name = "Frame23",
     .kind = ControlKind::Frame,
     .parent = "Frame10",
     .left = 5520,
     .top = 240,
     .width = 5295,
     .height = 6135,
     .caption = "其它功能",
     .visible = false},
    {.name = "Frame1",
     .kind = ControlKind::Frame,
     .left = 2040,
     .top = 8880,
     .width = 11700,
     .height = 3015,
     .caption = "其它"},
}};

} // namespace

void Form1::setupMain()
{
    resize(twipsToPixels(16440), twipsToPixels(11460));
    buildControls(this, kMainPanels, m_controls);
}

void Form1::finishMain() {}

void Form1::setListIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(box->currentIndex());
}

void Form1::Timer6_Timer()
{
    Timer6->stop();
    Combo2->setEnabled(true);
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_form2->close();
    event->accept();
}
