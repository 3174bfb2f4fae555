/*
 * Binds the reticle panel's controls from the control map by object name, element arrays through
 * names like "Command34(0)", and takes the test panel's four boxes and its first option button. It
 * then makes the 500 ms Timer1 and connects each button's clicked signal to its handler. It relies
 * on the test panel's controls being in the map already and on Command31 being bound before it is
 * connected.
 */
#include "pictures/Form1Pictures.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The elements "Name(0)", "Name(1)" ... of a control array.
template <typename T, std::size_t N>
void bindElements(const ControlMap &map, const char *name, std::array<T *, N> &array)
{
    // Element i is looked up under "name(i)" for each i below N, for example "Text25(0)" and
    // "Text25(1)"; the array's size alone sets how many names are asked for.
    for (std::size_t i = 0; i < N; ++i)
        array[i] = control<T>(map, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
}

} // namespace

void Form1Pictures::setupReticle(const ControlMap &controls)
{
    bindElements(controls, "Option5", Option5);
    bindElements(controls, "Command34", Command34);
    bindElements(controls, "Command21", Command21);
    bindElements(controls, "Text25", Text25);
    bindElements(controls, "Command29", Command29);
    Text12 = control<QLineEdit>(controls, QStringLiteral("Text12"));
    Text2 = control<QLineEdit>(controls, QStringLiteral("Text2"));
    Command25 = control<QPushButton>(controls, QStringLiteral("Command25"));
    Command15 = control<QPushButton>(controls, QStringLiteral("Command15"));
    Text43 = control<QLineEdit>(controls, QStringLiteral("Text43"));
    Command20 = control<QPushButton>(controls, QStringLiteral("Command20"));
    Text44 = control<QLineEdit>(controls, QStringLiteral("Text44"));

    // The test panel is built before this one.
    m_frame22 = control<QGroupBox>(controls, QStringLiteral("Frame22"));
    const char *testBoxes[] = {"Text34", "Text35", "Text36", "Text37"};
    // Text34 to Text37 go to m_testBoxes in order; the array must hold no more entries than these
    // four names.
    for (std::size_t i = 0; i < m_testBoxes.size(); ++i)
        m_testBoxes[i] = control<QLineEdit>(controls, QLatin1String(testBoxes[i]));
    m_option30 = control<QRadioButton>(controls, QStringLiteral("Option3(0)"));

    // Designed disabled, and nothing enables it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    // Made with this as its parent, so the timer is deleted along with the object.
    connect(Timer1, &QTimer::timeout, this, &Form1Pictures::Timer1_Timer);

    connect(Command31, &QPushButton::clicked, this, [this] { Command31_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    for (int i = 0; i < int(Command34.size()); ++i)
        connect(Command34[i], &QPushButton::clicked, this, [this, i] { Command34_Click(i); });
    for (int i = 0; i < int(Command21.size()); ++i)
        connect(Command21[i], &QPushButton::clicked, this, [this, i] { Command21_Click(i); });
    // Only element 0 of Command29 is connected.
    connect(Command29[0], &QPushButton::clicked, this, [this] { Command29_Click(0); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
}
