/*
 * Turns a widget's mouse events into plain callbacks through an event hook installed on it, so a
 * click fires only on a left-button release that lands inside the widget.
 */
#include "platform/MouseEvents.h"

#include "platform/EventHook.h"

#include <QMouseEvent>
#include <QWidget>

void onClick(QWidget *widget, std::function<void()> handler)
{
    EventHook::install(widget, [widget, handler = std::move(handler)](QEvent *event) {
        if (event->type() != QEvent::MouseButtonRelease)
            return;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release position is in the widget's own coordinates, so a press dragged off and
        // released outside never counts as a click.
        if (mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint()))
            handler();
    });
}

void onMouseMove(QWidget *widget, std::function<void()> handler)
{
    // Without tracking, move events come only while a button is held.
    widget->setMouseTracking(true);
    EventHook::install(widget, [handler = std::move(handler)](QEvent *event) {
        if (event->type() == QEvent::MouseMove)
            handler();
    });
}
