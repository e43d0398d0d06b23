/*
 * Speaks the data-control protocol with libwayland's generic proxy calls and turns its events into
 * calls of takeSelection(). An offer passes through three events: it is announced and entered in
 * m_offers, its MIME types are added one by one, and a selection event then names it as the
 * clipboard. The reader gets a request callback that works only while that offer is the current
 * selection. The main loop's socket notifier drives dispatch(), from which the listeners run. An
 * error, the protocol's end and the destructor all lead to disconnectFromCompositor(), which
 * releases everything once.
 */
#include "QVDataControlClipboard.h"

#include "QVBackgroundClipboard.h"
#include "QVSystemLogging.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QHash>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>

namespace zinnor {

// The two protocols are one: the same requests and events in the same
// order, under two names. One code speaks both through the interfaces of
// the one the compositor offers.
struct DataControlInterfaces
{
    const wl_interface *manager;
    const wl_interface *device;
    const wl_interface *offer;
};

namespace {

const DataControlInterfaces kExtInterfaces{&ext_data_control_manager_v1_interface,
                                           &ext_data_control_device_v1_interface,
                                           &ext_data_control_offer_v1_interface};
const DataControlInterfaces kWlrInterfaces{&zwlr_data_control_manager_v1_interface,
                                           &zwlr_data_control_device_v1_interface,
                                           &zwlr_data_control_offer_v1_interface};

// Request numbers come from the wlr header and are used for both protocols. The assertions stop
// the build if the ext header numbers one of them differently, as a wrong number would send
// another request.
constexpr uint32_t kGetDataDevice = ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE;
constexpr uint32_t kManagerDestroy = ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY;
constexpr uint32_t kDeviceDestroy = ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY;
constexpr uint32_t kOfferReceive = ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE;
constexpr uint32_t kOfferDestroy = ZWLR_DATA_CONTROL_OFFER_V1_DESTROY;
static_assert(kGetDataDevice == EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE);
static_assert(kManagerDestroy == EXT_DATA_CONTROL_MANAGER_V1_DESTROY);
static_assert(kDeviceDestroy == EXT_DATA_CONTROL_DEVICE_V1_DESTROY);
static_assert(kOfferReceive == EXT_DATA_CONTROL_OFFER_V1_RECEIVE);
static_assert(kOfferDestroy == EXT_DATA_CONTROL_OFFER_V1_DESTROY);

// The registry's numeric names of the globals found; 0 means that the compositor has not announced
// one.
struct DataControlGlobals
{
    uint32_t ext = 0;
    uint32_t wlr = 0;
    uint32_t seat = 0;
};

// Runs within the first roundtrip of connect(), whose local variable is behind the data pointer.
void dataControlGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t)
{
    auto *found = static_cast<DataControlGlobals *>(data);
    if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0)
        found->ext = name;
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        found->wlr = name;
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !found->seat)
        found->seat = name; // the first seat: the user's keyboard and pointer
}

// Must exist though it does nothing: libwayland aborts when an event arrives for a null listener
// entry.
void dataControlGlobalRemove(void *, wl_registry *, uint32_t) { }

const wl_registry_listener dataControlRegistryListener{dataControlGlobal, dataControlGlobalRemove};

// The data pointer is the object that connect() and offerAnnounced() gave when they added the
// listeners.
QVDataControlClipboard *dataControlOwner(void *data)
{
    return static_cast<QVDataControlClipboard *>(data);
}

void offerMimeType(void *data, zwlr_data_control_offer_v1 *offer, const char *mimeType)
{
    dataControlOwner(data)->offerType(reinterpret_cast<wl_proxy *>(offer), mimeType);
}

const zwlr_data_control_offer_v1_listener dataControlOfferListener{offerMimeType};

// The wlr types only satisfy the listener's signature. With the ext protocol the same pointers
// arrive, and they are handled as plain wl_proxy from here on.
void deviceDataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    dataControlOwner(data)->offerAnnounced(reinterpret_cast<wl_proxy *>(offer));
}

void deviceSelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    dataControlOwner(data)->selection(reinterpret_cast<wl_proxy *>(offer));
}

void deviceFinished(void *data, zwlr_data_control_device_v1 *)
{
    dataControlOwner(data)->finished();
}

void devicePrimarySelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    dataControlOwner(data)->primarySelection(reinterpret_cast<wl_proxy *>(offer));
}

// The handlers stand in the order of the protocol's events, because libwayland picks one by the
// event's number.
const zwlr_data_control_device_v1_listener dataControlDeviceListener{deviceDataOffer, deviceSelection, deviceFinished,
                                                          devicePrimarySelection};

} // namespace

QVDataControlClipboard *QVDataControlClipboard::connect()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    // Held by a unique_ptr until the end, so that each early return runs the destructor and closes
    // what was opened so far. The caller owns the released object.
    auto connection = std::unique_ptr<QVDataControlClipboard>(new QVDataControlClipboard);
    QVDataControlClipboard &self = *connection;
    self.m_display = wl_display_connect(nullptr);
    if (!self.m_display)
        return nullptr;
    DataControlGlobals found;
    wl_registry *registry = wl_display_get_registry(self.m_display);
    wl_registry_add_listener(registry, &dataControlRegistryListener, &found);
    // The globals are announced during this roundtrip; before it, the three names are still 0. A
    // seat and at least one of the two managers are needed.
    if (wl_display_roundtrip(self.m_display) < 0 || !found.seat || (!found.ext && !found.wlr)) {
        wl_registry_destroy(registry);
        qCInfo(lcSystem, "The compositor offers no data control: the clipboard is seen only while Zinnor is in front");
        return nullptr;
    }
    // When both are offered, ext is taken. The same choice must decide the name that is bound
    // below, or the interface would not match the global.
    self.m_interfaces = found.ext ? &kExtInterfaces : &kWlrInterfaces;
    // Version 1 of either has all that is needed here.
    self.m_manager = static_cast<wl_proxy *>(
        wl_registry_bind(registry, found.ext ? found.ext : found.wlr, self.m_interfaces->manager, 1));
    self.m_seat = static_cast<wl_proxy *>(wl_registry_bind(registry, found.seat, &wl_seat_interface, 1));
    wl_registry_destroy(registry);
    // Made before the device, since the device's first selection event already calls it. As a
    // child of the connection it is deleted with it.
    self.m_clipboard = new QVBackgroundClipboard(&self);
    // The null argument holds the place of the new object's id, which libwayland fills in; the
    // seat is the request's own argument.
    self.m_device = wl_proxy_marshal_flags(self.m_manager, kGetDataDevice, self.m_interfaces->device,
                                           wl_proxy_get_version(self.m_manager), 0, nullptr, self.m_seat);
    wl_proxy_add_listener(self.m_device, reinterpret_cast<void (**)(void)>(const_cast<zwlr_data_control_device_v1_listener *>(&dataControlDeviceListener)),
                          &self);
    // The selection present now comes in this exchange.
    if (wl_display_roundtrip(self.m_display) < 0) {
        qCWarning(lcSystem, "The compositor closed the connection that watches the clipboard");
        return nullptr;
    }
    // Comes after the roundtrip, so that the selection already present is taken before watching
    // begins and does not count as a change.
    self.m_clipboard->beginWatching();
    self.m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(self.m_display), QSocketNotifier::Read);
    QObject::connect(self.m_notifier.get(), &QSocketNotifier::activated, &self, [&self] { self.dispatch(); });
    qCInfo(lcSystem, "The clipboard is watched through the compositor's data control (%s)",
           self.m_interfaces->manager->name);
    return connection.release();
}

QVDataControlClipboard::~QVDataControlClipboard()
{
    disconnectFromCompositor(nullptr);
}

// Takes the connection down, with a warning if a reason is given; the destructor gives none. A
// second call finds m_display null and returns, so it may follow an earlier disconnection.
void QVDataControlClipboard::disconnectFromCompositor(const char *why)
{
    if (why)
        qCWarning(lcSystem, "The clipboard is no longer watched: %s", why);
    if (m_notifier) {
        // The call may come from the notifier's own signal, through dispatch(), so it is switched
        // off now and deleted later by the event loop.
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    if (m_clipboard)
        m_clipboard->takeSelection({}, {}); // ends a read under way
    if (!m_display)
        return;
    // After a connection error no request can be sent. The objects are then freed on this side
    // only, while a working connection also tells the compositor.
    const bool alive = wl_display_get_error(m_display) == 0;
    for (auto it = m_offers.cbegin(); it != m_offers.cend(); ++it) {
        if (alive)
            wl_proxy_marshal_flags(it.key(), kOfferDestroy, nullptr, wl_proxy_get_version(it.key()),
                                   WL_MARSHAL_FLAG_DESTROY);
        else
            wl_proxy_destroy(it.key());
    }
    m_offers.clear();
    m_selection = nullptr;
    if (m_device) {
        if (alive)
            wl_proxy_marshal_flags(m_device, kDeviceDestroy, nullptr, wl_proxy_get_version(m_device),
                                   WL_MARSHAL_FLAG_DESTROY);
        else
            wl_proxy_destroy(m_device);
    }
    if (m_manager) {
        if (alive)
            wl_proxy_marshal_flags(m_manager, kManagerDestroy, nullptr, wl_proxy_get_version(m_manager),
                                   WL_MARSHAL_FLAG_DESTROY);
        else
            wl_proxy_destroy(m_manager);
    }
    // A seat bound at version 1 has no release request, so only the local proxy is freed.
    if (m_seat)
        wl_proxy_destroy(m_seat);
    m_device = m_manager = m_seat = nullptr;
    // Disconnecting does not send what is still queued, so the destroy requests are flushed first.
    if (alive)
        wl_display_flush(m_display);
    wl_display_disconnect(m_display);
    m_display = nullptr;
}

void QVDataControlClipboard::dispatch()
{
    if (!m_display)
        return;
    if (wl_display_dispatch(m_display) < 0) {
        disconnectFromCompositor("the compositor closed the connection");
        return;
    }
    // Sends what the handlers queued, such as the destruction of replaced offers, without waiting
    // for the next event.
    wl_display_flush(m_display);
}

// The listener must be added in this event: the offer's types follow at once, and events for a
// proxy without a listener are dropped.
void QVDataControlClipboard::offerAnnounced(wl_proxy *offer)
{
    m_offers.insert(offer, {});
    wl_proxy_add_listener(offer, reinterpret_cast<void (**)(void)>(const_cast<zwlr_data_control_offer_v1_listener *>(&dataControlOfferListener)),
                          this);
}

void QVDataControlClipboard::offerType(wl_proxy *offer, const char *mimeType)
{
    auto it = m_offers.find(offer);
    // An offer lists few types; one that lists without end is cut short.
    if (it != m_offers.end() && it->size() < 256)
        it->append(QString::fromUtf8(mimeType));
}

// Removal from m_offers decides whether the proxy is still ours. A null, unknown or already
// destroyed offer is ignored, so none is destroyed twice.
void QVDataControlClipboard::destroyOffer(wl_proxy *offer)
{
    if (!offer || !m_offers.remove(offer))
        return;
    wl_proxy_marshal_flags(offer, kOfferDestroy, nullptr, wl_proxy_get_version(offer), WL_MARSHAL_FLAG_DESTROY);
}

// Makes the offer the current selection; a null offer means an empty clipboard. m_selection is set
// before takeSelection() because the request compares against it.
void QVDataControlClipboard::selection(wl_proxy *offer)
{
    wl_proxy *replaced = m_selection;
    m_selection = offer;
    if (!offer) {
        m_clipboard->takeSelection({}, {});
    } else {
        m_clipboard->takeSelection(m_offers.value(offer), [this, offer](const QString &mimeType, int fd) {
            // The read may outlast the offer. Once another selection has come or the connection is
            // closed, the proxy may be gone, and the request must not touch it.
            if (!m_display || m_selection != offer)
                return false;
            wl_proxy_marshal_flags(offer, kOfferReceive, nullptr, wl_proxy_get_version(offer), 0,
                                   mimeType.toUtf8().constData(), fd);
            // The descriptor is copied as the request is queued; the program
            // that copied starts writing once the compositor passes it on.
            return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
        });
    }
    // The old offer goes only after the new selection has taken its place. An offer that is
    // selected again is kept.
    if (replaced != offer)
        destroyOffer(replaced);
}

// Its offer was announced and recorded like any other, so it is destroyed here or it would stay in
// m_offers. An offer that is also the clipboard's is kept.
void QVDataControlClipboard::primarySelection(wl_proxy *offer)
{
    // The selection of the middle button is not the clipboard.
    if (offer != m_selection)
        destroyOffer(offer);
}

void QVDataControlClipboard::finished()
{
    disconnectFromCompositor("the compositor ended data control");
}

} // namespace zinnor

#include "moc_QVDataControlClipboard.cpp"
