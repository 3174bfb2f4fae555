#pragma once

#include <QString>

// What the other subsystems use of the captions: the countdown after a logo or QR code
// send, the restart request Reset, the send mode of the hidden list Combo8, the
// caption being composed in RichTextBox1(0), the captions switched on again after a
// verify and the static caption row's position and look.
class CaptionServices
{
public:
    // Starts the countdown of the seconds of Text15_Value() when they are above 0.
    virtual void startText15Countdown() = 0;
    // The seconds Text15 stands for: while its countdown runs the box shows what is left,
    // and this is the operator's value the countdown started from; else the box's text.
    virtual QString Text15_Value() const = 0;
    // The restart request to the send target; false when it could not go out.
    virtual bool Reset() = 0;
    // The list index of Combo8 (6: the QR code or logo mode).
    virtual int Combo8_Index() const = 0;
    // The text of RichTextBox1(0).
    virtual QString RichTextBox1_Text() const = 0;
    // Puts a text into RichTextBox1(0); its change handler runs.
    virtual void setRichTextBox1_Text(const QString &text) = 0;
    // Captions on again (code 10) for the send target, after a verify; false when
    // nothing went out.
    virtual bool Fs_ZmOnOff10() = 0;
    // The static caption row Frame7: the text of the vertical position box Text21 and
    // the list indexes of the brightness list Combo26 and the background list Combo21.
    virtual QString Text21_Text() const = 0;
    virtual int Combo26_Index() const = 0;
    virtual int Combo21_Index() const = 0;

protected:
    ~CaptionServices() = default;
};
