/*
 * Draws a push button from scratch, with the drawing and the hover flag kept in a replaceable
 * cell. Enter, leave and hide events set the flag; on the next paint the cell combines it with the
 * button's pressed state to pick rim, background and dimming. The same size helpers feed
 * sizeHint() and the cell's rectangles, so a change to the spacing must keep the two in agreement.
 * The button holds a cell from construction on, which its event handlers rely on.
 */
#include "QVHoverButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace zinnor {

namespace {

constexpr qreal imageTitleSpacing = 4;
constexpr qreal horizontalPadding = 8;

QSizeF imageSize(const QPushButton &button)
{
    // iconSize() is the size asked for, not that of the pixmap, so a smaller icon still reserves
    // the full space.
    return button.icon().isNull() ? QSizeF() : QSizeF(button.iconSize());
}

QSizeF titleSize(const QPushButton &button)
{
    if (button.text().isEmpty())
        return {};
    const QFontMetricsF metrics(button.font());
    return {metrics.horizontalAdvance(button.text()), metrics.height()};
}

// The left edge of the image and title, centred together in the frame.
qreal contentLeft(const QRectF &frame, const QPushButton &button)
{
    const qreal image = imageSize(button).width();
    const qreal title = titleSize(button).width();
    // The gap counts only when both parts are there. In a frame 100 wide, an image of 16 and a
    // title of 40 take 60 in all, so the image starts at 20 and the title at 40.
    const qreal width = image + title + (image > 0 && title > 0 ? imageTitleSpacing : 0);
    return frame.x() + (frame.width() - width) / 2;
}

} // namespace

QRectF QVHoverButtonCell::imageRectForBounds(const QRectF &frame, const QPushButton &button) const
{
    const QSizeF size = imageSize(button);
    if (size.isEmpty())
        return {};
    // The offset is added after centring, so moving the image leaves the title where it was.
    return {contentLeft(frame, button) + m_imageOriginOffset, frame.y() + (frame.height() - size.height()) / 2,
            size.width(), size.height()};
}

QRectF QVHoverButtonCell::titleRectForBounds(const QRectF &frame, const QPushButton &button) const
{
    const QSizeF size = titleSize(button);
    if (size.isEmpty())
        return {};
    const qreal image = imageSize(button).width();
    const qreal left = contentLeft(frame, button) + (image > 0 ? image + imageTitleSpacing : 0);
    return {left + m_titleOriginOffset, frame.y() + (frame.height() - size.height()) / 2, size.width(),
            size.height()};
}

void QVHoverButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QPushButton &button) const
{
    const bool highlighted = button.isDown();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = highlighted ? QColor(pressedBackgroundGrey, pressedBackgroundGrey, pressedBackgroundGrey)
                                          : QColor(Qt::white);
    const QColor rim = m_hovered ? QColor(hoverRimGrey, hoverRimGrey, hoverRimGrey) : QColor(Qt::transparent);
    QPainterPath rimPath;
    // Half a point of inset puts the 1-wide stroke exactly on the outermost line of the frame; the
    // face starts 1 point in and so does not paint over it.
    rimPath.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.strokePath(rimPath, QPen(rim, 1));
    QPainterPath face;
    face.addRoundedRect(frame.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.fillPath(face, background);

    if (!button.icon().isNull()) {
        const QRectF rect = imageRectForBounds(frame, button);
        // The inner save keeps the opacity away from the title, which is dimmed by its colour
        // instead.
        painter.save();
        painter.setOpacity(m_hovered || highlighted ? 1.0 : 0.5);
        button.icon().paint(&painter, rect.toAlignedRect());
        painter.restore();
    }
    if (!button.text().isEmpty()) {
        const QColor own = button.palette().color(QPalette::ButtonText);
        painter.setPen(m_hovered || highlighted ? own : QColor(dimmedTitleGrey, dimmedTitleGrey, dimmedTitleGrey));
        painter.setFont(button.font());
        painter.drawText(titleRectForBounds(frame, button), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         button.text());
    }
    painter.restore();
}

QVHoverButton::QVHoverButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent), m_cell(std::make_unique<QVHoverButtonCell>())
{
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

QVHoverButton::~QVHoverButton() = default;

void QVHoverButton::setCell(std::unique_ptr<QVHoverButtonCell> cell)
{
    if (!cell)
        return;
    // The pointer may already be over the button, and then no enter event would tell the new cell.
    // The origin offsets are not carried over.
    cell->setHovered(m_cell->isHovered());
    m_cell = std::move(cell);
    update();
}

QSize QVHoverButton::sizeHint() const
{
    const QSizeF image = imageSize(*this);
    const QSizeF title = titleSize(*this);
    const qreal width = image.width() + title.width() + (image.width() > 0 && title.width() > 0 ? imageTitleSpacing : 0);
    // Adds 8 on each side but 8 in total vertically: a 16 by 16 image with a title 40 wide and 14
    // high gives 76 by 24.
    return QSizeF(width + 2 * horizontalPadding, qMax(image.height(), title.height()) + 8).toSize();
}

void QVHoverButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_cell->setHovered(true);
    update();
}

void QVHoverButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_cell->setHovered(false);
    update();
}

void QVHoverButton::hideEvent(QHideEvent *event)
{
    // No leave event comes for a hidden button: it shows again without rim.
    QPushButton::hideEvent(event);
    m_cell->setHovered(false);
}

void QVHoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cell->drawWithFrame(painter, QRectF(rect()), *this);
}

} // namespace zinnor

#include "moc_QVHoverButton.cpp"
