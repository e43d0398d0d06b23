#include "QVZRTitleComponent.h"

#include "QVZRTextMetrics.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace zinnor {

QVZRTitleComponent::QVZRTitleComponent(const QString &string, const QFont &font, QWidget *parentView,
                                       std::optional<double> baselineOffset)
    : m_string(string.isNull() ? QStringLiteral("") : string)
    , m_font(font)
    , m_parentView(parentView)
    , m_baselineOffset(baselineOffset)
{ }

QRectF QVZRTitleComponent::componentFrame() const
{
    const QVZRTextMetrics &metrics = QVZRTextMetrics::sharedMetrics();
    // An empty text has no font to measure: a frame of no size at the
    // view's middle.
    const bool empty = m_string.isEmpty();
    const double width = empty ? 0 : metrics.width(m_string, m_font);
    const double ascent = empty ? 0 : metrics.ascent(m_font);
    const double descent = empty ? 0 : metrics.descent(m_font);
    const double capHeight = empty ? 0 : metrics.capHeight(m_font);
    const double viewHeight = m_parentView ? m_parentView->height() : 0;
    // Counted from the bottom, as the font's baseline sits: the cap height
    // centred on the view, the frame's bottom one descent below the baseline.
    const double bottomUp = std::floor(viewHeight * 0.5 - capHeight * 0.5 - descent);
    const double height = ascent + descent;
    return QRectF(m_originX, viewHeight - bottomUp - height, width, height);
}

void QVZRTitleComponent::drawWithAdditionalAttributes(QPainter &painter, const Attributes &attributes) const
{
    if (m_string.isEmpty())
        return;
    const QRectF frame = componentFrame();
    const double offset = attributes.baselineOffset.value_or(m_baselineOffset.value_or(0));
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The baseline, aligned outward to the device pixels.
    const double baseline
        = std::floor((frame.top() + QVZRTextMetrics::sharedMetrics().ascent(m_font) - offset) * ratio) / ratio;
    painter.save();
    painter.setFont(m_font);
    if (attributes.shadow && attributes.shadow->color.alpha() > 0) {
        painter.setPen(attributes.shadow->color);
        // Shadow offsets are written with y upward.
        painter.drawText(
            QPointF(frame.x() + attributes.shadow->offset.width(), baseline - attributes.shadow->offset.height()),
            m_string);
    }
    painter.setPen(attributes.foregroundColor.isValid() ? attributes.foregroundColor : QColor(Qt::black));
    painter.drawText(QPointF(frame.x(), baseline), m_string);
    painter.restore();
}

} // namespace zinnor
