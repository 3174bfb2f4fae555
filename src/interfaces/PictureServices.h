#pragma once

#include <QColor>
#include <QString>
#include <optional>

// What the other subsystems use of the pictures and graphics panels: the measurement
// unit list Combo7(0), the circle diameter box Text15 in which the countdown runs, and
// the logo and QR code panel Frame8 that a send-mode choice hides.
class PictureServices
{
public:
    // The index of the unit list Combo7(0) (0 "不显示" ... 13 "英寸(in) ").
    virtual int Combo7_Index() const = 0;
    // The text of Text15, and what it shows.
    virtual QString Text15_Text() const = 0;
    virtual void setText15_Text(const QString &text) = 0;
    // The background of Text15: `colour`, or the window's own when there is none.
    virtual void setText15_BackColour(std::optional<QColor> colour) = 0;
    // Hides Frame8.
    virtual void hideLogoPanel() = 0;

protected:
    ~PictureServices() = default;
};
