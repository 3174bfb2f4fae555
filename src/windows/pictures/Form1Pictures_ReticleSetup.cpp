/*
 * Wires the reticle panel by creating Timer1 at a 500 ms interval, tied to Timer1_Timer, and by
 * connecting each button to its Click handler, with array members passing their index.
 */
#include "windows/pictures/Form1Pictures.h"

#include <QPushButton>
#include <QTimer>

void Form1Pictures::setupReticle()
{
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
    // Only the first member of Command29 is connected here, with index 0.
    connect(Command29[0], &QPushButton::clicked, this, [this] { Command29_Click(0); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
}
