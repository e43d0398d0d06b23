/*
 * Answers questions about screens from Qt's current screen list and keeps no state of its own. The
 * frame lookups and the upper-half test go through screenAtPoint() and fall back to mainScreen()
 * when no screen holds the point, so a frame is empty only when Qt knows no screen at all.
 */
#include "QVZRScreenUtilities.h"

#include "QVSystemLogging.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace zinnor {

namespace {

QString number(qreal value)
{
    // Twelve significant digits without trailing zeros: 1920 prints as "1920" and 0.5 as "0.5".
    return QString::number(value, 'g', 12);
}

} // namespace

QScreen *QVZRScreenUtilities::screenAtPoint(const QPointF &point)
{
    // The right and bottom edges are excluded so that neighbours do not share points: with two
    // 1920-wide screens side by side, x = 1919.5 is on the first and x = 1920 on the second. Where
    // screens overlap, as when mirrored, the first in the list wins.
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRectF frame = screen->geometry();
        if (point.x() >= frame.left() && point.x() < frame.left() + frame.width() && point.y() >= frame.top()
            && point.y() < frame.top() + frame.height())
            return screen;
    }
    return nullptr;
}

QScreen *QVZRScreenUtilities::mainScreen()
{
    if (const QWindow *focus = QGuiApplication::focusWindow(); focus && focus->screen())
        return focus->screen();
    return QGuiApplication::primaryScreen();
}

QRect QVZRScreenUtilities::screenFrameAtPoint(const QPointF &point)
{
    QScreen *screen = screenAtPoint(point);
    if (!screen)
        screen = mainScreen();
    return screen ? screen->geometry() : QRect();
}

QRect QVZRScreenUtilities::visibleScreenFrameAtPoint(const QPointF &point)
{
    QScreen *screen = screenAtPoint(point);
    if (!screen)
        screen = mainScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QString QVZRScreenUtilities::stringFromRect(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

// A null window is allowed: no screen gets the window's tag, and the last line shows an all-zero
// rectangle.
void QVZRScreenUtilities::debugLogScreenFrames(const QWidget *window)
{
    const QScreen *windowScreen = window ? window->screen() : nullptr;
    const QScreen *main = mainScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen *screen = screens.at(i);
        QStringList tags;
        if (screen == windowScreen)
            tags << QStringLiteral("zinnor screen");
        if (screen == main)
            tags << QStringLiteral("main screen");
        QString line = QStringLiteral("Screen %1").arg(i + 1);
        if (!tags.isEmpty())
            line += QStringLiteral(" (%1)").arg(tags.join(QStringLiteral(", ")));
        qCDebug(lcSystem).noquote() << line;
        qCDebug(lcSystem).noquote() << QStringLiteral("- frame: %1").arg(stringFromRect(screen->geometry()));
        qCDebug(lcSystem).noquote()
            << QStringLiteral("- visibleFrame: %1").arg(stringFromRect(screen->availableGeometry()));
    }
    qCDebug(lcSystem).noquote()
        << QStringLiteral("zinnor window: %1").arg(stringFromRect(window ? window->frameGeometry() : QRect()));
}

// A rectangle at y 100 with height 60 has its centre at 130; on a screen from 0 to 1080 the middle
// is 540, so the answer is true. A centre at exactly 540 gives false.
bool QVZRIsRectInUpperScreenHalf(const QRectF &rect)
{
    const qreal middle = rect.y() + rect.height() / 2;
    const QRectF screen = QVZRScreenUtilities::screenFrameAtPoint(QPointF(rect.x(), middle));
    return middle < screen.y() + screen.height() / 2;
}

} // namespace zinnor
