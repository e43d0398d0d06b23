/*
 * Swallows focus-out events of mode Grab before Qt handles them, through one static filter that
 * the application object calls for native events.
 */
#include "QVX11GrabFocus.h"

#include "QVX11ApplicationConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

class GrabFocusFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client; masking it leaves the event's type.
        if ((event->response_type & 0x7f) != XCB_FOCUS_OUT)
            return false;
        return reinterpret_cast<const xcb_focus_out_event_t *>(event)->mode == XCB_NOTIFY_MODE_GRAB;
    }
};

} // namespace

void QVKeepFocusThroughKeyboardGrabs()
{
    static bool installed = false;
    // A call made too early leaves the flag false, so a later one can still install.
    if (installed || !QCoreApplication::instance() || !QVX11ApplicationConnection())
        return;
    static GrabFocusFilter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    installed = true;
}

} // namespace zinnor
