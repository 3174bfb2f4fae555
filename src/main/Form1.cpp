#include "main/Form1.h"

#include "main/AppSetup.h"
#include "main/BoxChecks.h"
#include "main/ProgramName.h"
#include "platform/MouseEvents.h"
#include "windows/captions/Form1Captions.h"
#include "windows/devicetests/Form1Tests.h"
#include "windows/fonttool/Form1FontTool.h"
#include "windows/form2/Form2.h"
#include "windows/link/Form1Link.h"
#include "windows/pictures/Form1Pictures.h"

#include "platform/CloseRequests.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

Form1::Form1(SerialControl &comm, QWidget *parent) : QWidget(parent)
{
    useListPopups();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle());
    // A fixed single border with no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A settings file too large to read is named in a box of its own.
    m_settings.showRefusal = [](const Message &message) { messages().show(message); };
    m_form2 = new Form2(this, [this](Form2 *form) { form2Unloaded(form); });
    m_closeRequests = new CloseRequests(this);
    buildWindow(comm);

    // Runs from the creation of the window and ticks once.
    Timer6 = new QTimer(this);
    Timer6->setObjectName(QStringLiteral("Timer6"));
    Timer6->setInterval(2000);
    connect(Timer6, &QTimer::timeout, this, &Form1::Timer6_Timer);
    Timer6->start();
}

Form1::~Form1()
{
    m_unloading = true;
    delete m_form2;
}

void Form1::buildWindow(SerialControl &comm)
{
    // Containers come before what they hold: the window's own panels first, then each
    // subsystem's controls and handlers, then what needs every control in place.
    setupMain();
    m_link = std::make_unique<Form1Link>(this, comm, *this, m_controls);
    m_tests = std::make_unique<Form1Tests>(this, *m_link, *this, m_controls);
    m_pictures = std::make_unique<Form1Pictures>(this, *m_link, *this, m_controls);
    m_captions = std::make_unique<Form1Captions>(this, *m_link, *this, *m_pictures, m_controls);
    m_fontTool = std::make_unique<Form1FontTool>(this, *m_link, *this, m_controls);
    finishMain();
}

SecondaryWindow &Form1::secondaryWindow()
{
    return *m_form2;
}

CaptionServices &Form1::captionServices()
{
    return *m_captions;
}

TestServices &Form1::testServices()
{
    return *m_tests;
}

int Form1::Combo25_Index() const
{
    return Combo25->currentIndex();
}

QString Form1::menuItemText(int index) const
{
    return Label2.at(std::size_t(index))->text();
}

QPoint Form1::menuItemPlace(int index) const
{
    return Label2.at(std::size_t(index))->pos() * kTwipsPerPixel;
}

QPoint Form1::menuGroupPlace(int k) const
{
    return Frame3.at(std::size_t(k))->pos() * kTwipsPerPixel;
}

void Form1::showLastOperation(const QString &text)
{
    Label19->setText(text);
}

void Form1::finishMain()
{
    // Every numeric box, whichever subsystem declared it, is checked as it changes.
    installValidators(m_controls);
    // The label on the graphic slot panel reads the device's diagnostic bytes.
    m_pictures->onLabel52Click([this] { m_tests->readDiagnostics(); });
    // The items of the operations menu run in the captions.
    for (int k = 0; k < int(Label2.size()); ++k)
        onClick(Label2[std::size_t(k)], [this, k] { m_captions->runMenuItem(k); });
}

bool Form1::rateListWaiting() const
{
    return Timer6->isActive();
}

void Form1::Timer6_Timer()
{
    Timer6->stop();
    m_link->enableRateList();
}

void Form1::form2Unloaded(Form2 *form)
{
    // A window that is unloaded is gone: the next use finds a fresh one in its design
    // state. The old one is deleted once its own handlers have returned.
    if (form != m_form2 || m_unloading)
        return;
    m_form2 = new Form2(this, [this](Form2 *next) { form2Unloaded(next); });
    form->deleteLater();
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_closeRequests->closed();
    Form_Unload();
    event->accept();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Start-up runs the resize handler itself at each of its size changes.
    if (FormLoaded)
        Form_Resize();
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && FormLoaded)
        Form_Resize();
}
