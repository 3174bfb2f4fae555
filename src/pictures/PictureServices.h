#pragma once

class QGroupBox;
class QLineEdit;

// What the other subsystems use of the pictures and graphics panels: the measurement
// unit list Combo7(0), the circle diameter box Text15 in which the countdown runs, and
// the logo and QR code panel Frame8 that a send-mode choice hides.
class PictureServices
{
public:
    // The index of the unit list Combo7(0) (0 "不显示" ... 13 "英寸(in) ").
    virtual int Combo7_Index() const = 0;
    virtual QLineEdit *countdownBox() const = 0; // Text15
    virtual QGroupBox *logoPanel() const = 0;    // Frame8

protected:
    ~PictureServices() = default;
};
