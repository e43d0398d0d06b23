// Zinnor's own connection to a Wayland compositor that offers data control
// (ext_data_control_manager_v1, or zwlr_data_control_manager_v1 of the
// wlroots compositors and KWin): the compositor announces each new clipboard
// selection to it, whoever set it and whatever window is in front, and the
// background clipboard (QVBackgroundClipboard) reads it. The connection's
// socket is watched by the main loop; nothing here waits on the compositor
// but the first exchange that lists its interfaces. Made once by
// QVBackgroundClipboard::shared(); main thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <memory>

struct wl_display;
struct wl_proxy;

namespace zinnor {

class QVBackgroundClipboard;

class QVDataControlClipboard : public QObject
{
    Q_OBJECT
public:
    // Connects to the compositor (WAYLAND_DISPLAY); null when there is none
    // or it offers no data control.
    static QVDataControlClipboard *connect();
    ~QVDataControlClipboard() override;

    QVBackgroundClipboard *clipboard() const { return m_clipboard; }

    // The protocol's events (called from the listeners).
    void offerAnnounced(wl_proxy *offer);
    void offerType(wl_proxy *offer, const char *mimeType);
    void selection(wl_proxy *offer);
    void primarySelection(wl_proxy *offer);
    void finished();

private:
    QVDataControlClipboard() = default;
    void dispatch();
    void destroyOffer(wl_proxy *offer);
    void disconnectFromCompositor(const char *why);

    wl_display *m_display = nullptr;
    wl_proxy *m_manager = nullptr;
    wl_proxy *m_device = nullptr;
    wl_proxy *m_seat = nullptr;
    const struct DataControlInterfaces *m_interfaces = nullptr;
    // The offers announced and not yet destroyed, with their types.
    QHash<wl_proxy *, QStringList> m_offers;
    // The selection being read or last read.
    wl_proxy *m_selection = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QVBackgroundClipboard *m_clipboard = nullptr;
};

} // namespace zinnor
