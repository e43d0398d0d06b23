// The drawing that belongs to the theme itself: icons (the input area's and
// the rows'), the navigation arrow of items that can be browsed into and the
// labelled extra-details badge, each in the current theme's colours, fonts and
// metrics.
#include "QVBezierPath.h"
#include "QVRange.h"
#include "QVZRItemListImageCell.h"
#include "QVZRTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// A piece of the badge's text in its font, raised by its baseline offset.
struct BadgeRun
{
    QString text;
    QFont font;
    // Positive values raise the run above the common baseline.
    qreal baselineOffset = 0;
};

// Runs set side by side on one baseline. The width is the sum of their advances; ascent and
// descent are the furthest reach of the runs above and below the baseline, so height() also covers
// a raised run.
struct BadgeLine
{
    QList<BadgeRun> runs;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal height() const { return ascent + descent; }
};

// Splits the text into at most three runs: before, inside and after the deemphasized range. For
// "12 KB" with location 2 and length 3 the runs are "12" and " KB". An empty range, or one that
// starts at or past the end, leaves a single run in the normal font; empty text takes that way
// too.
BadgeLine badgeLine(QVZRTheme &theme, const QString &text, const QVRange &deemphasizedRange)
{
    BadgeLine line;
    const QFont font = theme.itemListLabeledExtraDetailsFont();
    if (deemphasizedRange.length == 0 || deemphasizedRange.location >= text.size()) {
        line.runs.append({text, font, 0});
    } else {
        // The range is clamped to the text, so one that reaches too far deemphasizes just what is
        // there.
        const qsizetype start = qMax<qsizetype>(0, deemphasizedRange.location);
        const qsizetype end = qMin<qsizetype>(text.size(), deemphasizedRange.end());
        const QFont deemphasized = theme.itemListLabeledExtraDetailsDeemphasizedFont();
        const qreal offset = theme.itemListLabeledExtraDetailsDeemphasizedBaselineOffset();
        if (start > 0)
            line.runs.append({text.left(start), font, 0});
        line.runs.append({text.mid(start, end - start), deemphasized, offset});
        if (end < text.size())
            line.runs.append({text.mid(end), font, 0});
    }
    for (const BadgeRun &run : line.runs) {
        const QFontMetricsF metrics(run.font);
        line.width += metrics.horizontalAdvance(run.text);
        // Raising a run moves its box up: with ascent 8, descent 2 and offset 3 it reaches 11
        // above the baseline and -1 below, so the other runs set the descent.
        line.ascent = qMax(line.ascent, metrics.ascent() + run.baselineOffset);
        line.descent = qMax(line.descent, metrics.descent() - run.baselineOffset);
    }
    return line;
}

} // namespace

// Tint and shadow are looked up for template images only; other images are drawn with an invalid
// colour and no shadow. The cell is shared between calls, so image and highlight must both be set
// before each drawing.
void QVZRTheme::drawIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rect,
                         qreal fraction)
{
    QVZRItemListImageCell &cell = QVZRItemListImageCell::sharedCell();
    QColor tint;
    QVShadow shadow;
    const bool isTemplate = image.isTemplate();
    if (isTemplate) {
        tint = (highlighted ? templateIconSelectedTintColor() : templateIconTintColor()).color();
        shadow = highlighted ? templateIconSelectedShadow() : templateIconShadow();
    }
    cell.setImage(image);
    cell.setHighlighted(highlighted);
    cell.drawWithFrame(painter, rect, tint, isTemplate ? &shadow : nullptr, fraction);
    // The cell keeps no image between icons: the next one sets its own.
    cell.setImage(QVImage());
}

// Centres the icon vertically and rounds its top down to a whole coordinate: a 16 high icon in a
// 37 high row at 0 gets 10 instead of 10.5, which could blur it across pixel rows.
QRectF QVZRTheme::itemListIconFrameInRect(const QRectF &rowRect)
{
    const QSizeF size = itemListIconSize();
    return {rowRect.x() + itemListIconPaddingLeft(),
            std::floor(rowRect.y() + rowRect.height() / 2 - size.height() / 2), size.width(), size.height()};
}

void QVZRTheme::drawItemListIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rowRect)
{
    drawIcon(painter, image, highlighted, itemListIconFrameInRect(rowRect), 1.0);
}

void QVZRTheme::drawItemListNavigationArrowImageOnDarkBackground(QPainter &painter, bool onDarkBackground,
                                                                 const QRectF &rowRect)
{
    QVImage image = imageForKey(QStringLiteral("itemListNavigationArrowImage"));
    // A template arrow serves both backgrounds, as its tint changes below. Other images keep their
    // own colours, so the dark background needs a separate one; if the theme has none, the null
    // check then draws no arrow.
    if (onDarkBackground && !image.isTemplate())
        image = imageForKey(QStringLiteral("itemListSelectedNavigationArrowImage"));
    if (image.isNull())
        return;
    const QSizeF size = image.size();
    const QRectF rect(rowRect.x() + rowRect.width() - size.width() - itemListNavigationArrowPaddingRight(),
                      std::floor(rowRect.y() + rowRect.height() / 2 - size.height() / 2), size.width(),
                      size.height());
    if (image.isTemplate()) {
        // A cell of its own leaves the state of the shared one untouched.
        QVZRItemListImageCell cell;
        cell.setImage(image);
        const QBrush tint =
            onDarkBackground ? itemListSelectedNavigationArrowTintColor() : itemListNavigationArrowTintColor();
        cell.drawWithFrame(painter, rect, tint.color(), nullptr, 1.0);
        return;
    }
    image.draw(painter, rect, QRectF(), QPainter::CompositionMode_SourceOver, 1.0);
}

// Draws the badge at the right edge of rect and returns its width. With a null painter it only
// measures, and rect is not used. Both ways take the width from the same badgeLine() result, so a
// caller can reserve room first and draw later.
qreal QVZRTheme::drawItemListLabeledExtraDetails(QPainter *painter, const QString &text, bool highlighted,
                                                 const QVRange &deemphasizedRange, const QRectF &rect)
{
    const QColor textColor =
        (highlighted ? itemListLabeledExtraDetailsSelectedTextColor() : itemListLabeledExtraDetailsTextColor())
            .color();
    const BadgeLine line = badgeLine(*this, text, deemphasizedRange);
    const qreal padding = itemListLabeledExtraDetailsPadding();
    const qreal width = 2 * padding + line.width;
    if (!painter)
        return width;

    const qreal height = itemListLabeledExtraDetailsBadgeHeight();
    // The right edge is fixed and the badge grows to the left: with padding 4 and text 32 wide it
    // is 40 wide, and in a rect from 0 to 300 it starts at 260. Its height comes from the theme,
    // not from the text.
    const QRectF badge(rect.x() + rect.width() - width, rect.y() + rect.height() / 2 - height / 2, width, height);
    const qreal radius = itemListLabeledExtraDetailsBadgeCornerRadius();
    const QPainterPath path = bezierPathWithRoundedRect(badge, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, highlighted ? itemListLabeledExtraDetailsSelectedBackgroundColor()
                                        : itemListLabeledExtraDetailsBackgroundColor());
    const QColor border = (highlighted ? itemListLabeledExtraDetailsSelectedBorderColor()
                                       : itemListLabeledExtraDetailsBorderColor())
                              .color();
    const qreal borderWidth = itemListLabeledExtraDetailsBorderWidth();
    // Qt draws a pen of width 0 as a one-pixel line, so a zero width must skip the stroke to mean
    // no border.
    if (border.alpha() != 0 && borderWidth > 0) {
        QPen pen(border);
        pen.setWidthF(borderWidth);
        painter->strokePath(path, pen);
    }
    // Centres the text line in the badge; a positive theme offset moves it up. With badge top 10,
    // height 16, line height 12 and offset 1 the line starts at 11.
    const qreal top = badge.y() + height / 2 - line.height() / 2 - itemListLabeledExtraDetailsBaselineOffset();
    qreal x = badge.x() + padding;
    painter->setPen(textColor);
    for (const BadgeRun &run : line.runs) {
        painter->setFont(run.font);
        // drawText() with a point takes the baseline, not the top, so the line's ascent is added.
        // All runs share that baseline, less their own offset.
        painter->drawText(QPointF(x, top + line.ascent - run.baselineOffset), run.text);
        // Steps by the same advance that badgeLine() added up, so the runs end at the right
        // padding.
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
    painter->restore();
    return width;
}
