#pragma once

#include <QString>
#include <QtGlobal>
#include <span>

// The checks of the numeric input boxes: one rule per box, all of one pattern. A box's
// text is checked on every change; an empty text passes, a text that is not a number
// shows message A and gets replacement A, a number outside the box's range shows
// message B and gets replacement B.

enum class NumberKind {
    Integer, // rounded to a 32-bit whole number (a half to the even neighbour); at most limit
    Short,   // rounded to a 16-bit whole number; at most limit
    Square,  // n rounded to a 32-bit whole number; n * n at most limit
    Signed,  // the number unrounded, -650 to 650; a sign typed first passes
    Any,     // every number passes
};

struct ValidatorRule
{
    const char *box;    // designer name of the box that is checked and repaired
    const char *alsoOn; // another box whose change checks `box` too; nullptr: none
    NumberKind kind;
    qint64 limit;
    const char *messageA; // the text is not a number
    const char *replacementA;
    const char *messageB; // the number is out of range; nullptr: no such case
    const char *replacementB;
};

// Every checked box of the main window.
std::span<const ValidatorRule> validatorRules();
// The rule of a box by designer name; nullptr when the box is not checked.
const ValidatorRule *validatorRule(const QString &box);

enum class Verdict { Accept, NotNumeric, OutOfRange };

// Whether the whole text, blanks around it allowed, reads as a decimal number: an
// optional sign, digits with at most one decimal point, an optional exponent.
bool isNumericText(const QString &text);
// The verdict on a box's text. A number whose conversion would overflow (beyond the
// 16 or 32 bits of its kind, or a square beyond 32 bits) counts as out of range.
Verdict checkNumber(const ValidatorRule &rule, const QString &text);
