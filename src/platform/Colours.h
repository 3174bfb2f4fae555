#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

// Colours as the window design gives them: 00BBGGRR (red in the low byte), or a system
// colour 800000nn (the platform's colour of that role).
QColor vbColour(quint32 value);

// The control's background (its surface, or the field of a text box) and its text.
void setBackColour(QWidget *widget, quint32 value);
void setForeColour(QWidget *widget, quint32 value);
// The background, as vbColour() gives it, that the control shows.
QColor backColour(const QWidget *widget);
// The field of a text box in `colour` (a box that counts is marked so), and the field
// colour of the system, as a box has it when nothing colours it.
void setFieldColour(QWidget *box, const QColor &colour);
QColor systemFieldColour(const QWidget *box);

// Colours the window design uses.
namespace VbColour {
constexpr quint32 Red = 0x0000FF;
constexpr quint32 Yellow = 0x00FFFF;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Orange = 0x0080FF;
constexpr quint32 ActiveBorder = 0x8000000A;
constexpr quint32 InactiveTitleBar = 0x80000003;
constexpr quint32 InactiveBorder = 0x8000000B;
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonText = 0x80000012;
} // namespace VbColour
