/*
 * Lays out and paints a flat button of title and image, and toggles the popover tied to it. Both
 * sizeHint and paintEvent go through the cell, whose rectangles all start from inheritedCellSize,
 * so a change there moves the text, the image and the size together. A left press runs
 * openOrClose, which closes a shown popover or opens it under the button. The highlight is not set
 * there: it follows the popover's willShow and willClose, so it also ends when the popover closes
 * by itself.
 */
#include "QVZRPopoverButton.h"

#include "QVZRPopoverMatrix.h"
#include "QVZRPopupPopover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zinnor {

QSizeF QVZRPopoverButtonCell::inheritedCellSize(const QString &title, const QFont &font, const QImage &image) const
{
    const QFontMetricsF metrics(font);
    // The size in layout units, not pixels: an image of 24 pixels at a device pixel ratio of 2
    // counts as 12.
    const QSizeF imageSize = image.deviceIndependentSize();
    return QSizeF(metrics.horizontalAdvance(title) + imageSize.width() + m_textToImageSpacing,
                  std::max(metrics.height(), imageSize.height()));
}

QSizeF QVZRPopoverButtonCell::cellSize(const QString &title, const QFont &font, const QImage &image) const
{
    // A title 50 wide, spacing 4, an image 10 wide and a horizontal padding of 8 give 64 + 16 =
    // 80.
    return QSizeF(inheritedCellSize(title, font, image).width() + 2 * m_horizontalPadding,
                  QFontMetricsF(font).height() + 2 * m_verticalPadding);
}

QColor QVZRPopoverButtonCell::titleColor(bool enabled, bool highlighted, const QPalette &palette) const
{
    if (!highlighted) {
        // Tested before the disabled state, so a foreground colour that is set also colours a
        // disabled button.
        if (m_foregroundColor.isValid())
            return m_foregroundColor;
        if (!enabled)
            return QColor(0, 0, 0, 64); // 0.251
    }
    return palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

QRectF QVZRPopoverButtonCell::titleRect(const QRectF &frame, const QString &title, const QFont &font,
                                        const QImage &image) const
{
    const double groupWidth = inheritedCellSize(title, font, image).width();
    // A group 64 wide in a frame 100 wide starts at 50 - 32 = 18. A group wider than the frame
    // gives a negative x and overflows equally at both ends.
    const double groupX = frame.width() / 2 - groupWidth / 2;
    return QRectF(groupX, frame.y(), groupWidth, frame.height());
}

QRectF QVZRPopoverButtonCell::imageRect(const QRectF &frame, const QString &title, const QFont &font,
                                        const QImage &image) const
{
    const QRectF group = titleRect(frame, title, font, image);
    const QSizeF size = image.deviceIndependentSize();
    // The image ends flush with the group, which leaves the spacing between it and the title: with
    // the group from 18 to 82 an image 10 wide starts at 72, 4 past a title 50 wide.
    return QRectF(group.right() - size.width(), frame.y() + (frame.height() - size.height()) / 2, size.width(),
                  size.height());
}

void QVZRPopoverButtonCell::draw(QPainter *painter, const QRectF &frame, const QString &title, const QFont &font,
                                 const QImage &image, bool enabled, bool highlighted, const QPalette &palette) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (highlighted) {
        QPainterPath path;
        path.addRoundedRect(frame, 3, 3);
        painter->fillPath(path, QColor(0, 0, 0, 13)); // 0.05
    }
    painter->setFont(font);
    painter->setPen(titleColor(enabled, highlighted, palette));
    painter->drawText(titleRect(frame, title, font, image), int(Qt::AlignLeft | Qt::AlignVCenter), title);
    if (!image.isNull())
        painter->drawImage(imageRect(frame, title, font, image), image);
    painter->restore();
}

QVZRPopoverButton::QVZRPopoverButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QVZRPopoverButton::setPopover(QVZRPopupPopover *popover)
{
    // Without this an earlier popover would go on changing the highlight, and setting the same one
    // twice would connect it twice.
    if (m_popover)
        m_popover->disconnect(this);
    m_popover = popover;
    if (!popover)
        return;
    // The window flags are passed along because setParent with a parent alone drops them, and the
    // popover would become an embedded child instead of a popup.
    if (popover->parent() != this)
        popover->setParent(this, popover->windowFlags());
    popover->setNoReplayWidget(this);
    connect(popover, &QVZRPopupPopover::willShow, this, [this] {
        m_highlighted = true;
        update();
    });
    connect(popover, &QVZRPopupPopover::willClose, this, [this] {
        m_highlighted = false;
        update();
    });
}

void QVZRPopoverButton::setImage(const QImage &image)
{
    m_image = image;
    // The size policy is fixed, so the layout has to ask for the new size hint before a larger
    // image gets its room.
    updateGeometry();
    update();
}

QSize QVZRPopoverButton::sizeHint() const
{
    return m_cell.cellSize(text(), font(), m_image).toSize();
}

void QVZRPopoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cell.draw(&painter, QRectF(rect()), text(), font(), m_image, isEnabled(), m_highlighted, palette());
}

void QVZRPopoverButton::openOrClose()
{
    if (!isEnabled() || !m_popover)
        return;
    if (m_popover->isShown()) {
        m_popover->close();
        return;
    }
    // The popover is a window of its own, so it is placed in screen coordinates.
    m_popover->showRelativeToRect(QRect(mapToGlobal(QPoint(0, 0)), size()), Qt::BottomEdge);
    // Choices are hovered from now on, also while the button is still held.
    if (m_popover->contentView()) {
        // findChild searches all levels, so the matrix may lie deeper inside the content view.
        if (auto *matrix = m_popover->contentView()->findChild<QVZRPopoverMatrix *>())
            matrix->updateTrackingAreas();
    }
}

void QVZRPopoverButton::mousePressEvent(QMouseEvent *event)
{
    // The base class handler is not called, so the button never goes down.
    event->accept();
    if (event->button() == Qt::LeftButton)
        openOrClose();
}

void QVZRPopoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept(); // the popover takes the release
}

void QVZRPopoverButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace zinnor

#include "moc_QVZRPopoverButton.cpp"
