#include "windows/pictures/Form1Pictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Which size boxes a reticle type uses (the centre and angle boxes always stay enabled).
struct TypeBoxes
{
    bool cross;     // Text39, Text40
    bool rectangle; // Text41, Text42
    bool circle;    // Text15
};

TypeBoxes boxesOfType(int type)
{
    const bool crossed = !(type == 4 || type == 9 || type == 14);
    return {crossed, (type >= 4 && type <= 8) || type >= 14, type >= 9};
}

} // namespace

void Form1Pictures::Combo4_Click()
{
    const int index = Combo4->currentIndex();
    int type = 0;
    if (Combo4->isEnabled()) {
        Frame27->hide();
        Frame12->setTitle(QStringLiteral("画图：") + Combo4->currentText().mid(2));
        if (index <= 0)
            return; // operating the current graphic has no type
        type = index - 1;
    }
    // While the list is disabled (until "内置图形" is first pressed) the type counts as 0.
    const TypeBoxes boxes = boxesOfType(type);
    Text39->setEnabled(boxes.cross);
    Text40->setEnabled(boxes.cross);
    Text41->setEnabled(boxes.rectangle);
    Text42->setEnabled(boxes.rectangle);
    Text15->setEnabled(boxes.circle);
}
