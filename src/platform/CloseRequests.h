#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a close request of the window manager (the title bar's close button) for
// `window` from being lost while a modal box is up: Qt drops a request for a window
// that a modal box blocks. The watcher remembers every request it sees until the
// window has closed, and when the box goes away it sends the request again, the same
// way the window manager does, so that it takes the ordinary road. Requests are seen
// in the window system's native events (X11); elsewhere the watcher does nothing.
class CloseRequests : public QObject
{
    Q_OBJECT

public:
    explicit CloseRequests(QWidget *window);
    ~CloseRequests() override;

    // The window has closed: the request is carried out.
    void closed() { m_pending = false; }
    bool pending() const { return m_pending; }
    // Sends the window a close request, as the window manager does.
    bool sendRequest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class NativeFilter;
    QPointer<QWidget> m_window;
    NativeFilter *m_native = nullptr;
    bool m_pending = false;
};
