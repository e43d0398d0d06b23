// A client of the X11 display with a connection of its own, whose events are
// read on the main thread: the common part of the hot keys' keyboard
// (QVX11Keyboard) and the raw input of other applications (QVX11RawInput).
// It connects to a display, finds the root window of its screen, reads the
// connection's events when its socket has some (and soon after a request
// whose answer was waited for) and hands each to handleEvent(). When the
// connection breaks it says once what stops working and reads no more.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <cstdlib>
#include <memory>

struct xcb_connection_t;

namespace zinnor {

// What xcb hands over to be freed with free(): the display's answers and the
// lists it makes of them.
struct QVX11ReplyDeleter
{
    void operator()(void *reply) const { std::free(reply); }
};
template<class T> using QVX11Reply = std::unique_ptr<T, QVX11ReplyDeleter>;

class QVX11Client : public QObject
{
    Q_OBJECT
public:
    // Flushes what was asked of the display and closes the connection.
    ~QVX11Client() override;

    // Waits until the display has answered everything asked of it so far,
    // then handles every event that arrived meanwhile. Tests use it to see
    // the effects of another program's input at once.
    void synchronize();

protected:
    // The warning logged once the connection breaks says what stops working
    // ("global hot keys stop working").
    explicit QVX11Client(const QString &whatStopsWhenBroken);

    // Connects to the named display (the DISPLAY value; empty: the default
    // one) and finds the root window of its screen. On failure logs "Cannot
    // connect to the X11 display <name>" (followed by the purpose when one is
    // given) or "The X11 display has no screen <number>", and answers false.
    bool openConnection(const QString &displayName, const QString &purpose = QString());
    // Reads the events whenever the connection's socket has some.
    void startReading();
    // Reads the events from the main loop soon: events that arrive while a
    // request waits for its answer are read into the connection's queue,
    // where the socket notifier does not see them.
    void readEventsSoon();
    // Hands every queued event to handleEvent().
    void readEvents();
    // One event, an xcb_generic_event_t (errors included).
    virtual void handleEvent(const void *event) = 0;

    xcb_connection_t *connection() const { return m_connection; }
    quint32 rootWindow() const { return m_root; }

private:
    QString m_whatStopsWhenBroken;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    bool m_readPending = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zinnor
