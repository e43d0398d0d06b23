/*
 * Draws a combo box whose title follows a chosen horizontal alignment. The style draws the box and
 * its label with the title removed, and the title is then painted by hand in the edit-field area
 * that the style reports, cut to that area's width.
 */
#include "QVZRCorrectlyRightAlignedPopUpButtonCell.h"

#include "QVTextTruncation.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace zinnor {

QVZRCorrectlyRightAlignedPopUpButtonCell::QVZRCorrectlyRightAlignedPopUpButtonCell(QWidget *parent)
    : QComboBox(parent)
{ }

void QVZRCorrectlyRightAlignedPopUpButtonCell::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QRect QVZRCorrectlyRightAlignedPopUpButtonCell::titleRectForBounds(const QRect &inheritedTitleRect,
                                                                   Qt::Alignment alignment)
{
    // The mask drops vertical flags, so AlignRight with AlignVCenter matches too. An area 100 wide
    // becomes 96, its left edge unmoved.
    if ((alignment & Qt::AlignHorizontal_Mask) == Qt::AlignRight)
        return inheritedTitleRect.adjusted(0, 0, -4, 0);
    return inheritedTitleRect;
}

void QVZRCorrectlyRightAlignedPopUpButtonCell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Copied before the option is cleared; otherwise the style would draw the title as well, under
    // the one painted below.
    const QString title = option.currentText;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Still needed without text, since the label step also draws the current item's icon.
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect inherited = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect rect = titleRectForBounds(inherited, m_alignment);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                     truncatedString(title, Qt::ElideRight, rect.width(), font()));
}

} // namespace zinnor

#include "moc_QVZRCorrectlyRightAlignedPopUpButtonCell.cpp"
