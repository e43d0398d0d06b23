/*
 * Turns screen geometry, theme values and stored fractions into rectangles, edges, corner bits and
 * row counts, with no state kept between calls. The rectangle from validFrame bounds placing,
 * resizing and moving. relativePosition and proposedInputAreaFrame turn stored fractions into a
 * place, and relativePositionOfInputArea turns a place back into fractions. For a keyboard resize,
 * the edge and signed amount from keyboardResize feed resizedFrame, which ends in alignedToPixels;
 * movedInputArea returns its coordinates unrounded.
 */
#include "QVZRWindowGeometry.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace zinnor {

namespace QVZRWindowGeometry {

namespace {

std::optional<double> unitValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!ok || !(number >= 0 && number <= 1))
        return std::nullopt;
    return number;
}

double unitOr(const QVariant &stored, double theme, double fallback)
{
    // This tests whether a value is present, not the number, so a stored 0 still wins over the
    // theme.
    if (const std::optional<double> value = unitValue(stored))
        return *value;
    return theme >= 0 && theme <= 1 ? theme : fallback;
}

double roundToPixel(double value, double ratio)
{
    return std::round(value * ratio) / ratio;
}

} // namespace

QRectF validFrame(const QRectF &screenGeometry, const QRectF &availableGeometry)
{
    if (screenGeometry.isEmpty())
        return {};
    // std::clamp needs its lower bound not above its upper one; the empty check before ensures
    // that.
    const double top = std::clamp(availableGeometry.isEmpty() ? screenGeometry.top() : availableGeometry.top(),
                                  screenGeometry.top(), screenGeometry.bottom());
    return QRectF(screenGeometry.x(), top, screenGeometry.width(), screenGeometry.bottom() - top);
}

double widthForScreenFrame(double storedWidth, double themeMinimumWidth, double themeDefaultWidth,
                           const QRectF &validFrame)
{
    double width = storedWidth;
    // A stored width below the minimum jumps to the default, not to the minimum: stored 300,
    // minimum 400 and default 600 give 600.
    if (themeMinimumWidth > width)
        width = themeDefaultWidth;
    if (!(width > 0))
        width = fallbackWidth;
    return std::min(width, validFrame.width());
}

QPointF relativePosition(const QVariant &storedHorizontal, const QVariant &storedVertical, double themeHorizontal,
                         double themeVertical)
{
    return {unitOr(storedHorizontal, themeHorizontal, fallbackHorizontalPosition),
            unitOr(storedVertical, themeVertical, fallbackVerticalPosition)};
}

QRectF proposedInputAreaFrame(const QRectF &validFrame, double width, double height, const QPointF &relative)
{
    // The fraction applies to the free room, not to the whole width: a 600 wide area in a 1000
    // wide frame at h = 0.5 starts 200 from the left, and at h = 1 it ends flush right.
    const double x = validFrame.x() + relative.x() * (validFrame.width() - width);
    // v counts from the bottom.
    const double bottom = validFrame.bottom() - relative.y() * (validFrame.height() - height);
    return QRectF(x, bottom - height, width, height);
}

QPointF relativePositionOfInputArea(const QRectF &inputArea, const QRectF &validFrame)
{
    const double freeWidth = validFrame.width() - inputArea.width();
    const double freeHeight = validFrame.height() - inputArea.height();
    // The inverse of proposedInputAreaFrame. An area as wide as the frame has no free room, so the
    // guard avoids dividing by 0.
    const double h = freeWidth != 0 ? (inputArea.x() - validFrame.x()) / freeWidth : 0;
    const double v = freeHeight != 0 ? (validFrame.bottom() - inputArea.bottom()) / freeHeight : 0;
    return {h, v};
}

unsigned roundedCornerOptions(const QRectF &frame, const QRectF &valid, bool screenShowsFullscreenWindow)
{
    // Starts with all four corners round; each touched edge clears its two bits. Touching left and
    // bottom leaves 15 - 5 = 10, then 2, so just the top right stays round.
    unsigned options = 15;
    if (frame.left() <= valid.left())
        options &= ~(1u | 4u);
    if (frame.right() >= valid.right())
        options &= ~(2u | 8u);
    if (frame.top() <= valid.top() && !screenShowsFullscreenWindow)
        options &= ~(1u | 2u);
    if (frame.bottom() >= valid.bottom())
        options &= ~(4u | 8u);
    return options;
}

qint64 visibleItemListRows(double room, double rowHeight, qint64 maxRows, qint64 numberOfRows)
{
    const qint64 rows = std::min(maxRows, numberOfRows);
    // A row height of 0 would divide by zero, so it counts as one fitting row. A room of 205 with
    // rows of 40 fits 5.
    const qint64 fit = rowHeight > 0 ? std::max<qint64>(1, qint64(std::floor(room / rowHeight))) : 1;
    return std::max<qint64>(0, std::min(rows, fit));
}

QRectF resizedFrame(const Resize &r)
{
    // From here a positive amount widens the frame at either edge. A right handle dragged 20 to
    // the right arrives as -20 and becomes 20.
    const double amount = r.edge == Edge::Right ? -r.amount : r.amount;
    const double distance = std::abs(r.frame.center().x() - r.validFrame.center().x());
    const bool centred = distance < 1;
    double width;
    if (r.width != 0)
        width = r.width;
    else if (amount == 0)
        width = r.frame.width();
    else
        width = r.frame.width() + (centred ? 2 * amount : amount);
    // The minimums are applied before the cut to the valid frame below, which has the last word.
    width = std::max({width, r.minimumWidth, r.themeMinimumWidth});

    double x;
    if (centred)
        x = r.validFrame.center().x() - width / 2;
    else if (r.edge == Edge::Left)
        x = r.frame.right() - width;
    else
        x = r.frame.x();

    // Both cuts may apply. In a valid frame from 0 to 1000, a centred width of 1200 starts at
    // -100; the right cut leaves 1100, the left cut 1000 at x = 0.
    if (x + width > r.validFrame.right())
        width = r.validFrame.right() - x;
    if (x < r.validFrame.x()) {
        width -= r.validFrame.x() - x;
        x = r.validFrame.x();
    }
    return alignedToPixels(QRectF(x, r.frame.y(), width, r.frame.height()), r.devicePixelRatio);
}

KeyboardResize keyboardResize(const QRectF &frame, const QRectF &validFrame, double amount)
{
    const double offset = frame.center().x() - validFrame.center().x();
    return {offset < 0 ? Edge::Right : Edge::Left, offset != 0 ? -amount : amount};
}

Edge resizeEdgeAtX(double x, double windowWidth, double leftHandleWidth, double rightHandleWidth)
{
    if (x < leftHandleWidth)
        return Edge::Left;
    // Without the test for a positive width, a point at x = windowWidth would count as Right even
    // with no right handle. Where the handles overlap, Left wins.
    if (rightHandleWidth > 0 && x >= windowWidth - rightHandleWidth)
        return Edge::Right;
    return Edge::None;
}

QRectF movedInputArea(const Move &m)
{
    const QRectF &v = m.validFrame;
    const double width = m.inputAreaSize.width();
    const double height = m.inputAreaSize.height();
    QPointF origin = m.mouse - m.grabOffset;

    // Edges, in the order left, bottom, right, top.
    if (origin.x() < v.x() + edgeSnapDistance)
        origin.setX(v.x());
    // Later tests override earlier ones, so an area taller than the frame ends with its top at the
    // frame's top.
    if (origin.y() + height > v.bottom() - edgeSnapDistance)
        origin.setY(v.bottom() - height);
    if (origin.x() + width > v.right() - edgeSnapDistance)
        origin.setX(v.right() - width);
    if (origin.y() < v.top() + edgeSnapDistance)
        origin.setY(v.top());

    if (!m.controlHeld) {
        // The default position's centre, where placing at that relative
        // position puts it (at h = 0.5 that is the screen's centre).
        const double cx = origin.x() + width / 2;
        const double defaultX = v.x() + m.defaultHorizontalPosition * (v.width() - width) + width / 2;
        std::optional<double> snapX;
        if (std::abs(cx - defaultX) < positionSnapDistance)
            snapX = defaultX;
        else if (std::abs(cx - v.center().x()) < positionSnapDistance)
            snapX = v.center().x();
        // The vertical snap is tried just when the horizontal one caught, whether at the default
        // position or at the centre.
        if (snapX) {
            origin.setX(*snapX - width / 2);
            const double cy = origin.y() + height / 2;
            const double defaultY = v.bottom() - m.defaultVerticalPosition * (v.height() - height) - height / 2;
            if (std::abs(cy - defaultY) < positionSnapDistance)
                origin.setY(defaultY - height / 2);
        }
    }
    return QRectF(origin, m.inputAreaSize);
}

double slideStep(double distance, double increment)
{
    const double step = distance > 48 ? 0.15 * distance : increment;
    // Truncation makes an increment below 1 a step of 0; a distance of 50 gives 7.5 and so 7.
    return std::trunc(step);
}

QRectF alignedToPixels(const QRectF &rect, double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    // Edges are rounded, not the size, so the width can change: at ratio 1, 10.4 to 20.6 becomes
    // 10 to 21.
    const double left = roundToPixel(rect.left(), ratio);
    const double top = roundToPixel(rect.top(), ratio);
    const double right = roundToPixel(rect.right(), ratio);
    const double bottom = roundToPixel(rect.bottom(), ratio);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace QVZRWindowGeometry

} // namespace zinnor
