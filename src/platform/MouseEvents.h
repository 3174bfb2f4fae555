#pragma once

#include <functional>

class QWidget;

// The mouse events of a control that have no signal in the widget set.

// A click: the left button pressed and released over the control.
void onClick(QWidget *widget, std::function<void()> handler);
// The mouse moves over the control (with or without a button held); turns on mouse
// tracking for it.
void onMouseMove(QWidget *widget, std::function<void()> handler);
