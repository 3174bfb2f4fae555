#pragma once

#include <QPoint>
#include <QString>
#include <array>

// What the other subsystems use of the device test functions: the brightness box
// Text16 of the top row (the scroll parameters read it as the vertical position), and
// of the test menu the place of its frame Frame22, its position boxes and the choice of
// its option pair (the reticle panel drops its type list above the menu and sends the
// boxes with its drawing request).
class TestServices
{
public:
    virtual QString Text16_Text() const = 0;
    // The place of the test menu Frame22 in its container, in twips.
    virtual QPoint testMenuPlace() const = 0;
    // The texts of the position boxes X0 Text34, Y0 Text35, X1 Text36 and Y1 Text37.
    virtual std::array<QString, 4> positionTexts() const = 0;
    // True when Option3(0), the upper button of the option pair, is chosen.
    virtual bool option3UpperChosen() const = 0;

protected:
    ~TestServices() = default;
};
