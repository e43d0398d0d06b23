/*
 * Computes top-left corners from a screen's available area and moves windows there. Sizes and
 * positions are those of the frame, decoration included, which is also what QWidget::move()
 * places. A saved place is one string with the absolute point and its fractions of the area;
 * restoring tries the first pair and falls back to the second.
 */
#include "QVWindowPlacement.h"

#include "QVScreens.h"
#include "QVUserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace zinnor {

namespace {

// The share of the free height that stays above a centred window: it sits
// above the middle, where a window asking for attention is expected.
constexpr double kFreeHeightAboveCenteredWindow = 1.0 / 3.0;
// How much lower than that every window is centred.
constexpr int kCenteredWindowDrop = 32;

// Still null when the application has no screen at all, so callers check the result.
QScreen *screenOf(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

QSize frameSizeOf(const QWidget *window)
{
    return window->frameGeometry().size();
}

} // namespace

// A frame of 800x500 in an area of 1920x1040 at 0,0 gets x = 560; 540 are free, a third is 180,
// and the drop makes y = 212.
QPoint centeredTopLeft(const QRect &visibleFrame, const QSize &frameSize)
{
    const int x = visibleFrame.x() + (visibleFrame.width() - frameSize.width()) / 2;
    // Only the height is clamped: a frame 2000 wide in an area 1920 wide starts at x = -40.
    const int freeHeight = std::max(0, visibleFrame.height() - frameSize.height());
    const int y = visibleFrame.y() + int(std::lround(freeHeight * kFreeHeightAboveCenteredWindow));
    return QPoint(x, y + kCenteredWindowDrop);
}

void centerWindow(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    window->move(centeredTopLeft(screen->availableGeometry(), frameSizeOf(window)));
}

// Uses the true middle, without the third or the drop: an expected height of 600 in an area 1040
// high gives y = 220. One taller than the area starts above its top.
void centerWithExpectedHeight(QWidget *window, int expectedHeight, QScreen *screen)
{
    if (!window || !screen)
        return;
    const QRect visible = screen->availableGeometry();
    const int x = visible.x() + visible.width() / 2 - frameSizeOf(window).width() / 2;
    const int y = visible.y() + (visible.height() - expectedHeight) / 2;
    window->move(x, y);
}

void centerOnScreen(QWidget *window, QScreen *screen)
{
    if (!window || !screen)
        return;
    window->move(screen->geometry().topLeft());
    window->setScreen(screen);
    // The frame is measured after the change of screen, so a size that changed with it is the one
    // centred.
    const QRect visible = screen->availableGeometry();
    window->move(centeredTopLeft(visible, frameSizeOf(window)));
}

void saveFrameTopLeftPointUsingName(const QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    const QScreen *screen = window->screen();
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF();
    const double x = frame.x(), top = frame.y();
    // A window without a screen stores fractions of a zero area (not finite).
    const double relativeX = (x - visible.x()) / visible.width();
    const double relativeTop = (top - visible.y()) / visible.height();
    // For an area of 1920x1000 at 0,25, a frame at 480,275 is stored as "480 275 0.25 0.25".
    QVUserDefaults::standardUserDefaults().setString(QString::asprintf("%g %g %g %g", x, top, relativeX, relativeTop),
                                                     name);
}

bool setFrameTopLeftPointUsingName(QWidget *window, const QString &name)
{
    if (!window)
        return false;
    const QString stored = QVUserDefaults::standardUserDefaults().stringForKey(name);
    if (stored.isNull())
        return false;
    const QStringList fields = stored.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 4)
        return false;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].toDouble(&ok);
        // One unreadable field rejects the whole string before the window has moved.
        if (!ok)
            return false;
    }
    if (std::isfinite(values[0]) && std::isfinite(values[1])) {
        const QPoint point(int(std::lround(values[0])), int(std::lround(values[1])));
        // Only the corner is tested: a window whose corner lies just off every screen takes the
        // fractions, even if most of it would show.
        if (screenAtPoint(point)) {
            window->move(point);
            return true;
        }
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRectF visible = primary ? QRectF(primary->availableGeometry()) : QRectF();
    const double x = values[2] * visible.width() + visible.x();
    const double top = values[3] * visible.height() + visible.y();
    if (!std::isfinite(x) || !std::isfinite(top))
        return false;
    // "%g" keeps six digits, so rounding matters: a third is stored as 0.333333, which on a width
    // of 1920 gives 639.999 and then 640.
    window->move(int(std::lround(x)), int(std::lround(top)));
    return true;
}

} // namespace zinnor
