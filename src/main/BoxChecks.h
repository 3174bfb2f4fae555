#pragma once

#include "platform/ControlTable.h"

struct ValidatorRule;

// The checks of the numeric boxes on the window's controls.

// Connects the check of every rule whose box is in `controls` to the changes of the box
// (and of its `alsoOn` box). A box that is missing is skipped.
void installValidators(const ControlMap &controls);

// Checks the box's text now: a refused text shows its message (error icon, title
// "错误"), then the box gets the replacement, which is checked again and passes.
void checkBox(QWidget *box, const ValidatorRule &rule);

// The text of a text box of any kind (single-line, multi-line, rich, editable list).
QString boxText(const QWidget *box);
void setBoxText(QWidget *box, const QString &text);
