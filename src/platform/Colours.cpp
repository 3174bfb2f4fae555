/*
 * Turns the design's colour values into Qt colours and writes them into widget palettes.
 * vbColour() decodes either a packed 00BBGGRR value or a system code looked up in kSystemColours.
 * The setters apply the colour to the roles a widget paints with, choosing Base for text fields
 * and Window for other widgets.
 */
#include "platform/Colours.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <array>

namespace {

struct SystemColour
{
    quint32 code;
    // NoRole marks the one entry with no palette role, whose colour comes from fixed instead.
    QPalette::ColorRole role; // the platform's colour, or NoRole for a fixed one
    QRgb fixed;
};

// The system colours the design names. The title bar has no palette role; it gets the
// pale blue-grey of an inactive title bar.
constexpr std::array<SystemColour, 5> kSystemColours{{
    {0x80000003, QPalette::NoRole, qRgb(0xBF, 0xCD, 0xDB)},
    {0x8000000A, QPalette::Window, 0},
    {0x8000000B, QPalette::Window, 0},
    {0x8000000F, QPalette::Button, 0},
    {0x80000012, QPalette::ButtonText, 0},
}};

bool isTextField(const QWidget *widget)
{
    // Line edits and scroll-area text widgets paint their field with Base rather than Window.
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget);
}

} // namespace

QColor vbColour(quint32 value)
{
    if (value & 0x80000000u) {
        for (const SystemColour &c : kSystemColours) {
            if (c.code != value)
                continue;
            if (c.role == QPalette::NoRole)
                return QColor(c.fixed);
            return QApplication::palette().color(c.role);
        }
        // A system code that is not in the table falls back to the window colour.
        return QApplication::palette().color(QPalette::Window);
    }
    // Red sits in the low byte: Orange 0x0080FF gives red 0xFF, green 0x80 and blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void setBackColour(QWidget *widget, quint32 value)
{
    QPalette palette = widget->palette();
    const QColor colour = vbColour(value);
    palette.setColor(isTextField(widget) ? QPalette::Base : QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    // Without autofill, a plain widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void setForeColour(QWidget *widget, quint32 value)
{
    QPalette palette = widget->palette();
    const QColor colour = vbColour(value);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QColor backColour(const QWidget *widget)
{
    return widget->palette().color(isTextField(widget) ? QPalette::Base : QPalette::Window);
}

void setFieldColour(QWidget *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QColor systemFieldColour(const QWidget *box)
{
    return QApplication::palette(box).color(QPalette::Base);
}
