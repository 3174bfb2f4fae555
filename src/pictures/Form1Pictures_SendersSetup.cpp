/*
 * Binds the picture download and graphic slot controls from the control map by object name and
 * connects their clicks to the handlers. Small lambdas fix the control type of each lookup, and
 * element builds the "Name(i)" names of control arrays, so every index of each std::array member
 * is filled. Command27 is connected here but not looked up, so it must already be bound when this
 * runs.
 */
#include "pictures/Form1Pictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The controls of the picture download and of the graphic slots, and their handlers.
void Form1Pictures::setupPictureSenders(ControlMap &controls)
{
    const auto box = [&controls](const QString &name) {
        return control<QLineEdit>(controls, name);
    };
    const auto label = [&controls](const QString &name) { return control<QLabel>(controls, name); };
    const auto button = [&controls](const QString &name) {
        return control<QPushButton>(controls, name);
    };
    // element("Text46", 1) gives "Text46(1)".
    const auto element = [](const char *name, int index) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
    };

    // The QLabel named Picture1 is kept as Picture1View, apart from the PictureBox member Picture1
    // in which pictures are converted.
    Picture1View = label(QStringLiteral("Picture1"));
    Text22 = box(QStringLiteral("Text22"));
    Text9 = box(QStringLiteral("Text9"));
    Text5 = box(QStringLiteral("Text5"));
    Text23 = box(QStringLiteral("Text23"));
    Label37 = label(QStringLiteral("Label37"));
    Command30 = button(QStringLiteral("Command30"));

    Label50 = label(QStringLiteral("Label50"));
    Label51 = label(QStringLiteral("Label51"));
    Label53 = label(QStringLiteral("Label53"));
    Label54 = label(QStringLiteral("Label54"));
    // One lookup per array element, so resizing an array in the header changes which names the map
    // must hold.
    for (int i = 0; i < int(Text46.size()); ++i)
        Text46[i] = box(element("Text46", i));
    Text47 = box(QStringLiteral("Text47"));
    for (int i = 0; i < int(Option7.size()); ++i)
        Option7[i] = control<QRadioButton>(controls, element("Option7", i));
    for (int i = 0; i < int(Command47.size()); ++i)
        Command47[i] = button(element("Command47", i));
    Command44 = button(QStringLiteral("Command44"));
    for (int i = 0; i < int(Command46.size()); ++i)
        Command46[i] = button(element("Command46", i));
    for (int i = 0; i < int(Check10.size()); ++i)
        Check10[i] = control<QCheckBox>(controls, element("Check10", i));
    Command43 = button(QStringLiteral("Command43"));
    Command14 = button(QStringLiteral("Command14"));

    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Command27, &QPushButton::clicked, this, [this] { Command27_Click(); });
    // An option button's Click runs when the operator chooses it.
    for (int i = 0; i < int(Option7.size()); ++i)
        connect(Option7[i], &QRadioButton::clicked, this, [this, i] { Option7_Click(i); });
    connect(Command44, &QPushButton::clicked, this, [this] { Command44_Click(); });
    // The lambda captures i by value, so each button passes its own index.
    for (int i = 0; i < int(Command47.size()); ++i)
        connect(Command47[i], &QPushButton::clicked, this, [this, i] { Command47_Click(i); });
    for (int i = 0; i < int(Command46.size()); ++i)
        connect(Command46[i], &QPushButton::clicked, this, [this, i] { Command46_Click(i); });
    connect(Command43, &QPushButton::clicked, this, [this] { Command43_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
}
