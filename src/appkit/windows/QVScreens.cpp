/*
 * Looks up screens by point, pointer or identifier, and works out from the X server's window list
 * which window lies at a point or fills a screen. The list is in the server's pixels, so Qt's
 * coordinates are converted before they are compared with it. When no list is available, both
 * window queries fall back to Qt's own top-level widgets, which cover this application only.
 */
#include "QVScreens.h"

#include "QVX11TopLevels.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

namespace zinnor {

namespace {

// The screen's rectangle in the X server's pixels: Qt keeps a screen's
// origin and scales its size.
QRect nativeGeometry(const QScreen *screen)
{
    const QRect geometry = screen->geometry();
    // A 1280 by 720 screen at (1920, 0) with ratio 2 becomes 2560 by 1440, still at (1920, 0).
    return QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio());
}

QPoint nativePoint(const QPoint &point)
{
    const QScreen *screen = screenAtPoint(point);
    if (!screen || screen->devicePixelRatio() == 1.0)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    // Only the offset within the screen is scaled: with origin (1920, 0) and ratio 2, (2020, 50)
    // becomes (2120, 100).
    return origin + (point - origin) * screen->devicePixelRatio();
}

} // namespace

quint32 displayID(const QScreen *screen)
{
    if (!screen)
        return 0;
    // FNV-1a of the output's name.
    quint32 hash = 2166136261u;
    for (const char byte : screen->name().toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // 0 is kept for "no screen", so a hash of 0 is moved to 1.
    return hash ? hash : 1;
}

QScreen *screenWithDisplayID(quint32 id)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (displayID(screen) == id)
            return screen;
    }
    return nullptr;
}

QScreen *screenAtPoint(const QPoint &point)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen;
    }
    return nullptr;
}

QScreen *screenOfPointer()
{
    return screenAtPoint(QCursor::pos());
}

bool isMainDisplayCaptured()
{
    return false;
}

QRect frameForFullscreenWindow(const QScreen *screen)
{
    if (!screen || QGuiApplication::screens().isEmpty())
        return QRect();
    return screen->geometry();
}

bool isShowingFullscreenWindow(const QScreen *screen)
{
    if (!screen)
        return false;
    const QRect frame = nativeGeometry(screen);
    if (const std::optional<QList<QVX11TopLevel>> windows = QVX11TopLevelWindows()) {
        return std::any_of(windows->begin(), windows->end(), [&frame](const QVX11TopLevel &window) {
            // Desktop windows are left out because they can cover a whole screen without being
            // full-screen windows.
            return window.viewable && !window.desktop && window.geometry == frame;
        });
    }
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [screen](const QWidget *widget) {
        return widget->isVisible()
            && (widget->geometry() == screen->geometry() || widget->frameGeometry() == screen->geometry());
    });
}

QWidget *frontmostWindowVisibleAtPoint(const QPoint &point)
{
    const std::optional<QList<QVX11TopLevel>> windows = QVX11TopLevelWindows();
    if (!windows)
        return QApplication::topLevelAt(point);
    const QPoint native = nativePoint(point);
    quint32 frontmost = 0;
    // Walked from the end, where the topmost window is taken to be, so the first hit is the front
    // one.
    for (auto it = windows->crbegin(); it != windows->crend(); ++it) {
        if (it->viewable && it->geometry.contains(native)) {
            frontmost = it->id;
            break;
        }
    }
    if (frontmost == 0)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // winId() would create a native window for a widget that has none yet, hence the test
        // before it.
        if (!widget->isVisible() || !widget->testAttribute(Qt::WA_WState_Created))
            continue;
        const auto id = quint32(widget->winId());
        // A window manager may wrap a window in its own frame, so the list can hold the frame's id
        // instead of the widget's.
        if (id == frontmost || QVX11TopLevelAncestor(id) == frontmost)
            return widget;
    }
    // The front window belongs to no widget here, so it hides any window of the application below
    // it.
    return nullptr;
}

} // namespace zinnor
