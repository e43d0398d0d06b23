/*
 * Opens an xcb connection and turns what arrives on it into handleEvent() calls. A subclass calls
 * openConnection() first and startReading() only once that succeeded, since the notifier needs the
 * connection's descriptor. The notifier, the queued call and synchronize() meet in readEvents(),
 * which drains the queue and frees an event as soon as its handler returns, so a handler must not
 * keep the pointer.
 */
#include "QVX11Client.h"

#include "QVSystemLogging.h"

#include <xcb/xcb.h>

namespace zinnor {

QVX11Client::QVX11Client(const QString &whatStopsWhenBroken)
    : m_whatStopsWhenBroken(whatStopsWhenBroken)
{ }

QVX11Client::~QVX11Client()
{
    // The notifier goes first because it watches the descriptor that xcb_disconnect() closes.
    m_notifier.reset();
    if (m_connection) {
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
}

bool QVX11Client::openConnection(const QString &displayName, const QString &purpose)
{
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (purpose.isEmpty())
            qCWarning(lcSystem).noquote() << "Cannot connect to the X11 display" << displayName;
        else
            qCWarning(lcSystem).noquote() << "Cannot connect to the X11 display" << displayName << purpose;
        // xcb_connect() reports failure through an object in an error state, which still has to be
        // released.
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    m_connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // For the display ":0.1" screenNumber is 1, so one step leads to the second screen.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        qCWarning(lcSystem) << "The X11 display has no screen" << screenNumber;
        return false;
    }
    m_root = screens.data->root;
    return true;
}

void QVX11Client::startReading()
{
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &QVX11Client::readEvents);
}

void QVX11Client::synchronize()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    readEvents();
}

void QVX11Client::readEventsSoon()
{
    if (m_readPending)
        return;
    m_readPending = true;
    QMetaObject::invokeMethod(this, &QVX11Client::readEvents, Qt::QueuedConnection);
}

void QVX11Client::readEvents()
{
    // Cleared before the loop, so that a handler which calls readEventsSoon() gets a new queued
    // read.
    m_readPending = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handleEvent(event);
        std::free(event);
    }
    // Said once: the socket of a broken connection stays readable.
    if (xcb_connection_has_error(m_connection) && m_notifier && m_notifier->isEnabled()) {
        qCWarning(lcSystem).noquote() << "The connection to the X11 display broke;" << m_whatStopsWhenBroken;
        m_notifier->setEnabled(false);
    }
}

} // namespace zinnor

#include "moc_QVX11Client.cpp"
