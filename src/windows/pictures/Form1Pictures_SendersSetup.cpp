#include "windows/pictures/Form1Pictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The handlers of the picture download and of the graphic slots.
void Form1Pictures::setupPictureSenders()
{
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Command27, &QPushButton::clicked, this, [this] { Command27_Click(); });
    // An option button's Click runs when the operator chooses it.
    for (int i = 0; i < int(Option7.size()); ++i)
        connect(Option7[i], &QRadioButton::clicked, this, [this, i] { Option7_Click(i); });
    connect(Command44, &QPushButton::clicked, this, [this] { Command44_Click(); });
    for (int i = 0; i < int(Command47.size()); ++i)
        connect(Command47[i], &QPushButton::clicked, this, [this, i] { Command47_Click(i); });
    for (int i = 0; i < int(Command46.size()); ++i)
        connect(Command46[i], &QPushButton::clicked, this, [this, i] { Command46_Click(i); });
    connect(Command43, &QPushButton::clicked, this, [this] { Command43_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
}
