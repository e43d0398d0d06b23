/*
 * Draws the tabs itself in place of the style, with static helpers that derive label and bar
 * positions from a segment's frame. The size hint and the painting measure text with the same
 * font, so the room reserved matches the label drawn.
 */
#include "QVZRComponentEditorSegmentedCell.h"

#include "QVZREditorColors.h"

#include <QPainter>

namespace zinnor {

QVZRComponentEditorSegmentedCell::QVZRComponentEditorSegmentedCell(QWidget *parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setDocumentMode(true);
}

QRect QVZRComponentEditorSegmentedCell::titleRectForSegmentFrame(const QRect &frame)
{
    return frame.adjusted(6, 0, -6, 0);
}

QRect QVZRComponentEditorSegmentedCell::labelRect(const QRect &frame, const QSize &labelSize)
{
    const QRect title = titleRectForSegmentFrame(frame);
    // For a frame of 100 x 30 at the origin and a 40 x 16 label, the title area starts at 6 and is
    // 88 wide, so x = 6 + 44 - 20 = 30 and y = 15 - 8 = 7.
    return QRect(title.x() + title.width() / 2 - labelSize.width() / 2,
                 frame.y() + frame.height() / 2 - labelSize.height() / 2, labelSize.width(), labelSize.height());
}

QRect QVZRComponentEditorSegmentedCell::selectionBarRect(const QRect &frame)
{
    const QRect title = titleRectForSegmentFrame(frame);
    // In a 100 x 30 frame the bar starts at x 4, is 92 wide and fills rows 27 and 28, leaving one
    // row free below.
    return QRect(title.x() - 2, frame.y() + frame.height() - 3, title.width() + 4, 2);
}

QColor QVZRComponentEditorSegmentedCell::labelColor(bool selected)
{
    return selected ? QVZREditorAccentColor() : QColor(128, 128, 128);
}

QSize QVZRComponentEditorSegmentedCell::tabSizeHint(int index) const
{
    const QFontMetrics metrics(font());
    // The 28 must stay above the 12 that the title insets take: a 60 px label gets an 88 px
    // segment and a 76 px title area.
    return QSize(metrics.horizontalAdvance(tabText(index)) + 28, metrics.height() + 14);
}

void QVZRComponentEditorSegmentedCell::paintEvent(QPaintEvent *)
{
    // Only the segments: no bezel, no background.
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        const QRect frame = tabRect(i);
        // With no current tab, currentIndex is -1 and no segment is drawn as selected.
        const bool selected = i == currentIndex();
        if (selected)
            painter.fillRect(selectionBarRect(frame), QVZREditorAccentColor());
        const QString label = tabText(i);
        const QSize size(metrics.horizontalAdvance(label), metrics.height());
        painter.setPen(labelColor(selected));
        painter.drawText(labelRect(frame, size), int(Qt::AlignLeft | Qt::AlignVCenter), label);
    }
}

} // namespace zinnor

#include "moc_QVZRComponentEditorSegmentedCell.cpp"
