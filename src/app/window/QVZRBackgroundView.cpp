#include "QVZRBackgroundView.h"

#include "QVBezierPath.h"
#include "QVZRStartUpTimeline.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

namespace zinnor {

namespace {

// The focus frame of a drag over the window.
constexpr double focusFrameInset = 1.5;
constexpr double focusFrameLineWidth = 3.0;
constexpr double focusColorHighlightLevel = 0.1;

QColor highlighted(const QColor &color, double level)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(float(rgb.redF() + (1 - rgb.redF()) * level),
                            float(rgb.greenF() + (1 - rgb.greenF()) * level),
                            float(rgb.blueF() + (1 - rgb.blueF()) * level), rgb.alphaF());
}

} // namespace

QVZRBackgroundView::QVZRBackgroundView(QVZRWindow *window)
    : QWidget(window)
    , m_window(window)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void QVZRBackgroundView::setRoundedCornerOptions(unsigned options)
{
    if (options == m_roundedCornerOptions)
        return;
    m_roundedCornerOptions = options;
    invalidateCachedImage();
    update();
    emit shapeDidChange();
}

void QVZRBackgroundView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    invalidateCachedImage();
    update();
}

void QVZRBackgroundView::setDraggingDestination(bool destination)
{
    if (destination == m_isDraggingDestination)
        return;
    m_isDraggingDestination = destination;
    invalidateCachedImage();
    update();
}

void QVZRBackgroundView::themeDidChange()
{
    setBackgroundColor(QColor());
    emit shapeDidChange();
}

QVZRBackgroundView::ResizeCursor QVZRBackgroundView::resizeCursorForEdge(bool leftEdge) const
{
    // The theme's minimum counts as the window's: resizing stops at it.
    const std::shared_ptr<QVZRTheme> &theme = m_window->theme();
    const double minimum = std::max<double>(m_window->minimumWidth(),
                                            theme ? theme->numberForKey(QStringLiteral("windowMinimumWidth")) : 0);
    if (minimum >= m_window->width())
        return leftEdge ? ResizeCursor::ResizeLeft : ResizeCursor::ResizeRight;
    return ResizeCursor::LeftRight;
}

QCursor QVZRBackgroundView::cursor(ResizeCursor)
{
    // X11 cursor themes offer one horizontal resize shape to Qt; the
    // directions differ only in name.
    return QCursor(Qt::SizeHorCursor);
}

QPainterPath QVZRBackgroundView::shapePath() const
{
    const std::shared_ptr<QVZRTheme> &theme = m_window->theme();
    const double radius = theme ? theme->numberForKey(QStringLiteral("windowCornerRadius")) : 0;
    return bezierPathWithRoundedCorners(m_roundedCornerOptions, QRectF(rect()), radius);
}

void QVZRBackgroundView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hidden widgets hear of the same size again when they are painted.
    if (event->oldSize() == event->size()
        || (!m_cachedImage.isNull() && m_cachedImage.deviceIndependentSize().toSize() == event->size()))
        return;
    invalidateCachedImage();
    emit shapeDidChange();
}

bool QVZRBackgroundView::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        invalidateCachedImage();
    return QWidget::event(event);
}

void QVZRBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_window->isBeingResized()) {
        drawWithHighQuality(painter, !m_window->isItemListOpen());
        return;
    }
    if (m_cachedImage.isNull())
        updateCachedImage();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(rect()), m_cachedImage);
    QVZRStartUpTimeline::markOnce(QStringLiteral("main window drawn"));
}

void QVZRBackgroundView::prepareCachedImage()
{
    if (m_cachedImage.isNull() && !size().isEmpty() && m_window->theme())
        updateCachedImage();
}

void QVZRBackgroundView::updateCachedImage()
{
    const double ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawWithHighQuality(painter, true);
    painter.end();
    m_cachedImage = image;
}

void QVZRBackgroundView::drawWithHighQuality(QPainter &painter, bool highQuality)
{
    ++m_drawingCount;
    const std::shared_ptr<QVZRTheme> &theme = m_window->theme();
    if (!theme)
        return;
    const QRectF bounds(rect());
    const double radius = theme->numberForKey(QStringLiteral("windowCornerRadius"));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Pattern colours line up with the top edge.
    painter.setBrushOrigin(0, 0);

    const QPainterPath shape = bezierPathWithRoundedCorners(m_roundedCornerOptions, bounds, radius);
    painter.fillPath(shape,
                     m_backgroundColor.isValid() ? QBrush(m_backgroundColor)
                                                 : theme->colorForKey(QStringLiteral("windowBackgroundColor")));
    if (highQuality && theme->boolForKey(QStringLiteral("windowHasInnerShadow")))
        drawInnerShadow(painter, shape, theme->shadowForKey(QStringLiteral("windowInnerShadow")),
                        int(theme->integerForKey(QStringLiteral("windowInnerShadowRepeat"))));

    // The input area's strip: square bottom corners while the list hangs
    // below it.
    const double h = m_window->inputAreaHeight();
    const QRectF strip(bounds.x(), 0, bounds.width(), h);
    const bool listOpen = m_window->isItemListOpen();
    const unsigned stripCorners = listOpen ? (m_roundedCornerOptions & ~(4u | 8u)) : m_roundedCornerOptions;
    const QGradientStops stops = theme->gradientForKey(QStringLiteral("inputAreaBackgroundGradient"));
    if (!stops.isEmpty()) {
        QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
        gradient.setStops(stops);
        painter.fillPath(bezierPathWithRoundedCorners(stripCorners, strip, radius), gradient);
    }

    if (listOpen) {
        const double lower = theme->numberForKey(QStringLiteral("itemListSeparatorLowerLineThickness"));
        const double upper = theme->numberForKey(QStringLiteral("itemListSeparatorUpperLineThickness"));
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The lower line lies at the strip's bottom edge, the upper one above it.
        if (lower > 0)
            painter.fillRect(QRectF(strip.x(), strip.bottom() - lower, strip.width(), lower),
                             theme->colorForKey(QStringLiteral("itemListSeparatorLowerLineColor")));
        if (upper > 0)
            painter.fillRect(QRectF(strip.x(), strip.bottom() - lower - upper, strip.width(), upper),
                             theme->colorForKey(QStringLiteral("itemListSeparatorUpperLineColor")));
        painter.setRenderHint(QPainter::Antialiasing);
    }

    if (m_isDraggingDestination) {
        const QColor focus = highlighted(QApplication::palette().color(QPalette::Highlight), focusColorHighlightLevel);
        const QRectF frame = strip.adjusted(focusFrameInset, focusFrameInset, -focusFrameInset, -focusFrameInset);
        QPen pen(focus, focusFrameLineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(bezierPathWithRoundedCorners(stripCorners, frame, radius - focusFrameInset));
    }
    painter.restore();
}

} // namespace zinnor

#include "moc_QVZRBackgroundView.cpp"
