#include "windows/link/Form1Link.h"

#include <QComboBox>
#include <QLabel>

void Form1Link::dropDownRateList(QPoint place)
{
    // The list itself stays hidden, as the port list beside it; only its entries drop
    // down where the menu item stands.
    Combo2->setEnabled(true);
    Combo2->move(twipsToPixels(place.x()), twipsToPixels(place.y()));
    Combo2->hide();
    Combo1->hide();
    Combo2->showPopup();
}

void Form1Link::loadDefaults()
{
    Label41->clear();
    Combo2->setEnabled(false);
}

void Form1Link::enableRateList()
{
    Combo2->setEnabled(true);
}
