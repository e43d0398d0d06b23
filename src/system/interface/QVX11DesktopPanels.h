// The desktop's panels and full-screen windows as the X11 display describes
// them, for the system status bar (QVZRSystemStatusBar), which reads them
// through this class only.
//
// A top panel is a mapped dock window (_NET_WM_WINDOW_TYPE_DOCK) that
// reserves a band along the top edge of the root window with its strut
// (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT, which spans the whole width).
// A full-screen window is a mapped window whose _NET_WM_STATE holds
// _NET_WM_STATE_FULLSCREEN. The windows looked at are the window manager's
// client list (_NET_CLIENT_LIST) and the top-level windows of the root, so
// panels are found with a window manager and without one.
//
// Geometry is in the root window's pixels, origin at its top left.
//
// It keeps a connection of its own to the display named by DISPLAY and
// watches the root window for the changes that move panels or windows
// around (the client list, the active window, the work area, the current
// desktop), reported by rootWindowChanged() on the thread that watches.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace zinnor {

class QVX11DesktopPanels : public QObject
{
    Q_OBJECT
public:
    // Null when there is no X11 display to talk to.
    static std::unique_ptr<QVX11DesktopPanels> connectToDisplay();
    ~QVX11DesktopPanels() override;

    struct State
    {
        // The bands that top panels reserve: x range of the strut, y 0,
        // height the strut's thickness.
        QList<QRect> topPanelBands;
        // The frames of the full-screen windows.
        QList<QRect> fullScreenWindows;
    };
    // Reads the windows now.
    State read();

    // Starts reading the root window's changes; the thread needs an event loop.
    void watchRootWindow();

signals:
    void rootWindowChanged();

private:
    struct Atoms;
    QVX11DesktopPanels(xcb_connection_t *connection, int screenNumber);
    void drainEvents(bool readSocket);

    xcb_connection_t *m_connection;
    quint32 m_root = 0;
    std::unique_ptr<Atoms> m_atoms;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zinnor
