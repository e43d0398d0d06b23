/*
 * Paints a tool button by hand: the widget works out where icon and title go, and a small cell
 * object it owns picks colour and opacity from its flag and the enabled state. The base class's
 * paint handler is not called, so the style draws no button panel.
 */
#include "QVZRConditionalIconButtonCell.h"

#include "QVTextTruncation.h"

#include <QPainter>

namespace zinnor {

QColor QVZRConditionalIconButtonCell::titleColor(bool enabled, const QPalette &palette) const
{
    // The flag is tested before the enabled state and so overrides it. 122 / 255 = 0.478 matches
    // the icon's fading.
    if (m_drawsDisabled)
        return QColor(0, 0, 0, 122); // 0.478
    return palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

double QVZRConditionalIconButtonCell::imageOpacity(bool enabled) const
{
    // Here the disabled state wins over the flag, the reverse of titleColor: a disabled button
    // with the flag on has a faded title and no icon.
    if (!enabled)
        return 0;
    return m_drawsDisabled ? 0.478 : 1.0;
}

void QVZRConditionalIconButtonCell::drawTitle(QPainter *painter, const QRect &frame, const QString &title,
                                              const QFont &font, bool enabled, const QPalette &palette) const
{
    painter->save();
    painter->setFont(font);
    painter->setPen(titleColor(enabled, palette));
    painter->drawText(frame, int(Qt::AlignLeft | Qt::AlignVCenter),
                      truncatedString(title, Qt::ElideRight, frame.width(), font));
    painter->restore();
}

void QVZRConditionalIconButtonCell::drawImage(QPainter *painter, const QRect &frame, const QIcon &icon,
                                              bool enabled) const
{
    const double opacity = imageOpacity(enabled);
    if (opacity <= 0 || icon.isNull())
        return;
    painter->save();
    painter->setOpacity(opacity);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    icon.paint(painter, frame);
    painter->restore();
}

QVZRConditionalIconButton::QVZRConditionalIconButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}

void QVZRConditionalIconButton::setDrawsDisabledForegroundColor(bool draws)
{
    m_cell.setDrawsDisabledForegroundColor(draws);
    // The cell has no link to the widget. A change made directly through cell() therefore needs
    // its own update().
    update();
}

void QVZRConditionalIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize iconSize = this->iconSize();
    const QRect iconRect(QPoint(2, (height() - iconSize.height()) / 2), iconSize);
    // Does not look at the enabled state, so a disabled button keeps the icon's space empty and
    // its title does not shift.
    const bool withIcon = !icon().isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    if (withIcon)
        m_cell.drawImage(&painter, iconRect, icon(), isEnabled());
    // right() is the last pixel inside: a 16 px icon at x 2 ends at 17, so the text starts at 22.
    // In a button 100 wide it gets 100 - 22 - 2 = 76.
    const int textX = withIcon ? iconRect.right() + 5 : 2;
    m_cell.drawTitle(&painter, QRect(textX, 0, width() - textX - 2, height()), text(), font(), isEnabled(), palette());
}

} // namespace zinnor

#include "moc_QVZRConditionalIconButtonCell.cpp"
