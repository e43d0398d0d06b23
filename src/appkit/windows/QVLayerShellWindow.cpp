#include "QVLayerShellWindow.h"

#include "QVAppKitLogging.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <utility>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>

namespace zinnor {

namespace {

// Qt gives windows with Qt::BypassWindowManagerHint no role while it is set.
constexpr char kBypassVariable[] = "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT";
// Qt keeps the positions of top-level windows while it is set (read when
// Qt's Wayland platform loads).
constexpr char kUnpinnedPositionsVariable[] = "QT_WAYLAND_DISABLE_FIXED_POSITIONS";
// Whether this process set it, for the programs it starts to inherit; Qt
// has read it once the application object exists.
bool unpinnedPositionsSetHere = false;
// The layer surfaces' namespace, which compositors' rules may name.
constexpr char kLayerNamespace[] = "zinnor";
// Version 4 brought the keyboard focus on demand, which the user can take
// away by clicking another window; older ones have only the exclusive one.
constexpr uint32_t kNewestVersion = 4;
// Round trips to wait for the compositor's first configure of a new layer
// surface (it answers the first commit; one is enough on KWin and wlroots).
constexpr int kConfigureRoundTrips = 4;

// The application's connection to the compositor and the layer shell bound
// on it, on an event queue of its own for the round trips of a new surface.
struct LayerShell
{
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    zwlr_layer_shell_v1 *shell = nullptr;
    uint32_t version = 0;
};

void registryGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *layerShell = static_cast<LayerShell *>(data);
    if (layerShell->shell || std::strcmp(interface, zwlr_layer_shell_v1_interface.name) != 0)
        return;
    layerShell->version = std::min(version, kNewestVersion);
    layerShell->shell = static_cast<zwlr_layer_shell_v1 *>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, layerShell->version));
}

void registryGlobalRemove(void *, wl_registry *, uint32_t) { }

const wl_registry_listener kRegistryListener{registryGlobal, registryGlobalRemove};

void announceLayerShell(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        *static_cast<bool *>(data) = true;
}

const wl_registry_listener kAnnouncementListener{announceLayerShell, registryGlobalRemove};

// Whether the compositor named by WAYLAND_DISPLAY offers the layer shell,
// asked over a short connection of its own before Qt connects.
bool compositorOffersLayerShell()
{
    // A socket handed over by the compositor serves one connection: Qt's.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kAnnouncementListener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

LayerShell *connectLayerShell()
{
    if (std::exchange(unpinnedPositionsSetHere, false))
        qunsetenv(kUnpinnedPositionsVariable);
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return nullptr;
    auto *layerShell = new LayerShell;
    layerShell->display = display;
    layerShell->queue = wl_display_create_queue(display);
    // The registry and what is bound through it answer on the own queue.
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), layerShell->queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, layerShell);
    wl_display_roundtrip_queue(display, layerShell->queue);
    wl_registry_destroy(registry);
    if (!layerShell->shell) {
        qCInfo(lcAppKit) << "The compositor offers no layer shell: the window is placed as the compositor places windows";
        wl_event_queue_destroy(layerShell->queue);
        delete layerShell;
        return nullptr;
    }
    qCDebug(lcAppKit) << "Placing the window through the compositor's layer shell, version" << layerShell->version;
    return layerShell;
}

// Made once; the connection lives as long as the application.
LayerShell *layerShell()
{
    static LayerShell *const shared = connectLayerShell();
    return shared;
}

// The layer surface of one window while it is shown. Lives as a child of
// the widget; follows the native window's surface through the signals that
// Qt's Wayland window sends when it makes and destroys it.
class LayerSurface : public QObject
{
    Q_OBJECT
public:
    // A popup (menu, tooltip) leaves the keyboard to the window it comes
    // from, which passes the keys on to it as it does on every desktop.
    LayerSurface(QWidget *widget, LayerShell &shell, bool popup)
        : QObject(widget)
        , m_widget(widget)
        , m_shell(shell)
        , m_popup(popup)
    {
        setObjectName(QStringLiteral("QVLayerShellWindow"));
        widget->installEventFilter(this);
    }
    ~LayerSurface() override { destroyLayerSurface(); }

    // Follows the native window's surface; false when the native window is
    // not Qt's Wayland window. Qt makes the surface with the native window
    // or, after it destroyed it on a hide, when the window is shown again.
    bool attach()
    {
        QWindow *window = m_widget->windowHandle();
        auto *native = window ? dynamic_cast<QObject *>(window->handle()) : nullptr;
        if (!native)
            return false;
        // Direct: the role must be given before Qt goes on to draw.
        const bool created = QObject::connect(native, SIGNAL(wlSurfaceCreated()), this, SLOT(surfaceCreated()),
                                              Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        const bool destroyed = QObject::connect(native, SIGNAL(wlSurfaceDestroyed()), this, SLOT(surfaceDestroyed()),
                                                Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        return created && destroyed;
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object != m_widget)
            return QObject::eventFilter(object, event);
        switch (event->type()) {
        case QEvent::Show:
            willShow();
            break;
        case QEvent::Hide:
            m_shown = false;
            destroyLayerSurface();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_layerSurface)
                updatePlacement(true);
            break;
        case QEvent::WinIdChange:
            // A new native window: follow its surface.
            attach();
            break;
        default:
            break;
        }
        return QObject::eventFilter(object, event);
    }

    // Sent before Qt shows the native window: the surface, if Qt has it
    // already, gets its role before Qt's first frame.
    void willShow()
    {
        m_shown = true;
        createLayerSurface();
    }

private Q_SLOTS:
    void surfaceCreated()
    {
        if (m_shown)
            createLayerSurface();
    }
    void surfaceDestroyed() { destroyLayerSurface(); }

private:
    void createLayerSurface();

    void destroyLayerSurface()
    {
        if (!m_layerSurface)
            return;
        zwlr_layer_surface_v1_destroy(m_layerSurface);
        m_layerSurface = nullptr;
        m_surface = nullptr;
        m_output = nullptr;
    }

    // The window's frame as the compositor should show it, relative to the
    // top-left corner of its output.
    void updatePlacement(bool commit)
    {
        const QRect frame = m_widget->geometry();
        const QPoint offset = frame.topLeft() - m_outputOrigin;
        zwlr_layer_surface_v1_set_size(m_layerSurface, uint32_t(std::max(frame.width(), 1)),
                                       uint32_t(std::max(frame.height(), 1)));
        zwlr_layer_surface_v1_set_margin(m_layerSurface, offset.y(), 0, 0, offset.x());
        if (commit) {
            // Without a new frame of Qt's, the new place applies now.
            wl_surface_commit(m_surface);
            wl_display_flush(m_shell.display);
        }
    }

    static void configure(void *data, zwlr_layer_surface_v1 *layerSurface, uint32_t serial, uint32_t, uint32_t)
    {
        static_cast<LayerSurface *>(data)->m_configured = true;
        zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
    }
    static void closed(void *data, zwlr_layer_surface_v1 *)
    {
        // The compositor will not show it again (its output went away).
        auto *self = static_cast<LayerSurface *>(data);
        QMetaObject::invokeMethod(
            self,
            [widget = QPointer<QWidget>(self->m_widget)] {
                if (widget)
                    widget->hide();
            },
            Qt::QueuedConnection);
    }
    static constexpr zwlr_layer_surface_v1_listener kListener{configure, closed};

    QWidget *m_widget;
    LayerShell &m_shell;
    bool m_popup;
    wl_surface *m_surface = nullptr;
    wl_output *m_output = nullptr;
    QPoint m_outputOrigin;
    zwlr_layer_surface_v1 *m_layerSurface = nullptr;
    bool m_configured = false;
    bool m_shown = false;
};

void LayerSurface::createLayerSurface()
{
    QWindow *window = m_widget->windowHandle();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *surface = window && native ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window))
                                     : nullptr;
    if (m_layerSurface && surface == m_surface)
        return;
    destroyLayerSurface();
    m_surface = surface;
    if (!m_surface)
        return;
    QScreen *screen = QGuiApplication::screenAt(m_widget->geometry().center());
    if (!screen)
        screen = window->screen();
    m_output = screen ? static_cast<wl_output *>(native->nativeResourceForScreen("output", screen)) : nullptr;
    // Without an output the compositor chooses one, whose corner is unknown
    // here; the margins then count from the first screen's.
    m_outputOrigin = screen ? screen->geometry().topLeft() : QPoint();

    m_layerSurface = zwlr_layer_shell_v1_get_layer_surface(m_shell.shell, m_surface, m_output,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayerNamespace);
    zwlr_layer_surface_v1_add_listener(m_layerSurface, &kListener, this);
    zwlr_layer_surface_v1_set_anchor(m_layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed against the whole output, whatever panels reserve.
    zwlr_layer_surface_v1_set_exclusive_zone(m_layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        m_layerSurface, m_popup                 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
                        : m_shell.version >= 4 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                               : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    updatePlacement(false);
    // The first commit, without a buffer (the surface may still hold the
    // last frame of its previous show), asks for the first configure, which
    // must be acknowledged before Qt attaches its first frame.
    m_configured = false;
    wl_surface_attach(m_surface, nullptr, 0, 0);
    wl_surface_commit(m_surface);
    for (int i = 0; i < kConfigureRoundTrips && !m_configured; ++i) {
        if (wl_display_roundtrip_queue(m_shell.display, m_shell.queue) < 0)
            break;
    }
    if (!m_configured)
        qCWarning(lcAppKit) << "The compositor did not configure the window's layer surface";
    // Later configures and the close come with Qt's own events.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(m_layerSurface), nullptr);
}

// Qt makes the popups of a window (its menus, its tooltips) Wayland popups
// of that window's role, which a layer surface does not have: they would
// come up as ordinary windows where the compositor places them, under the
// window. Each popup shown while a placed window has the focus, or one of
// whose descendants it is, goes into the overlay layer too, at the place Qt
// computed for it.
class PopupPlacement : public QObject
{
public:
    explicit PopupPlacement(LayerShell &shell)
        : QObject(QCoreApplication::instance())
        , m_shell(shell)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return QObject::eventFilter(object, event);
        auto *widget = static_cast<QWidget *>(object);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Popup && type != Qt::ToolTip) || QVLayerShellWindow::isPlaced(widget))
            return QObject::eventFilter(object, event);
        QWindow *window = widget->windowHandle();
        if (!comesFromPlacedWindow(widget) || !window)
            return QObject::eventFilter(object, event);
        // Not through the widget, whose new flags would hide it again.
        window->setFlags(window->flags() | Qt::BypassWindowManagerHint);
        auto *surface = new LayerSurface(widget, m_shell, true);
        if (!surface->attach()) {
            delete surface;
            window->setFlags(window->flags() & ~Qt::BypassWindowManagerHint);
            return QObject::eventFilter(object, event);
        }
        surface->willShow();
        return QObject::eventFilter(object, event);
    }

private:
    // Whether the popup lies in a placed window or, having none of its
    // own, comes up while a placed window has the focus.
    static bool comesFromPlacedWindow(const QWidget *popup)
    {
        for (const QWidget *parent = popup->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent->isWindow() && parent->windowType() != Qt::Popup && parent->windowType() != Qt::ToolTip)
                return QVLayerShellWindow::isPlaced(parent);
        }
        const QWidget *active = QApplication::activeWindow();
        return active && QVLayerShellWindow::isPlaced(active);
    }

    LayerShell &m_shell;
};

} // namespace

void QVLayerShellWindow::prepareApplication()
{
    // Elsewhere a window stays where the compositor put it, whatever Qt
    // believes, and the pinned positions keep the pointer's global
    // positions to the window's own.
    if (qEnvironmentVariableIsSet(kUnpinnedPositionsVariable) || !compositorOffersLayerShell())
        return;
    qputenv(kUnpinnedPositionsVariable, "1");
    unpinnedPositionsSetHere = true;
}

bool QVLayerShellWindow::isAvailable()
{
    return layerShell() != nullptr;
}

bool QVLayerShellWindow::place(QWidget *window)
{
    LayerShell *shell = layerShell();
    if (!shell || !window || !window->isWindow())
        return false;
    if (isPlaced(window))
        return true;
    qputenv(kBypassVariable, "1");
    window->setWindowFlag(Qt::BypassWindowManagerHint, true);
    window->winId();
    auto *surface = new LayerSurface(window, *shell, false);
    if (!surface->attach()) {
        qCWarning(lcAppKit) << "The window's native window is not a Wayland window: it stays an ordinary one";
        delete surface;
        window->setWindowFlag(Qt::BypassWindowManagerHint, false);
        return false;
    }
    static PopupPlacement *const popups = new PopupPlacement(*shell);
    Q_UNUSED(popups)
    return true;
}

bool QVLayerShellWindow::isPlaced(const QWidget *window)
{
    return window && window->findChild<LayerSurface *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace zinnor

#include "QVLayerShellWindow.moc"
