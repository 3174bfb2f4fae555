#include "windows/pictures/Form1Pictures.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

void Form1Pictures::setupReticle(const ControlMap &controls)
{
    // The test panel is built before this one.
    m_frame22 = control<QGroupBox>(controls, QStringLiteral("Frame22"));
    const char *testBoxes[] = {"Text34", "Text35", "Text36", "Text37"};
    for (std::size_t i = 0; i < m_testBoxes.size(); ++i)
        m_testBoxes[i] = control<QLineEdit>(controls, QLatin1String(testBoxes[i]));
    m_option30 = control<QRadioButton>(controls, QStringLiteral("Option3(0)"));

    // Designed disabled, and nothing enables it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Form1Pictures::Timer1_Timer);

    connect(Command31, &QPushButton::clicked, this, [this] { Command31_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    for (int i = 0; i < int(Command34.size()); ++i)
        connect(Command34[i], &QPushButton::clicked, this, [this, i] { Command34_Click(i); });
    for (int i = 0; i < int(Command21.size()); ++i)
        connect(Command21[i], &QPushButton::clicked, this, [this, i] { Command21_Click(i); });
    connect(Command29[0], &QPushButton::clicked, this, [this] { Command29_Click(0); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
}
