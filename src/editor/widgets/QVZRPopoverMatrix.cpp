/*
 * Stacks checkable rows in a column, paints them and turns a chosen row into one action signal
 * with its tag. A row's background colour doubles as its hover state: enterEvent sets it,
 * leaveEvent and cellClicked clear it, and the title colour and checkmark image follow it. A click
 * and a release that ends a drag both arrive as clicked, which the matrix connects to cellClicked.
 * That method settles the checks before it sends the action, so a receiver already sees the new
 * selection. Rows are found by tag, so each needs its own.
 */
#include "QVZRPopoverMatrix.h"

#include "QVTextTruncation.h"
#include "QVZROrvelleLocations.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zinnor {

QVZRMatrixButtonCell::QVZRMatrixButtonCell(const QString &title, int tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_tag(tag)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void QVZRMatrixButtonCell::setShowsRightArrowImage(bool shows)
{
    if (shows == m_showsRightArrow)
        return;
    m_showsRightArrow = shows;
    update();
}

void QVZRMatrixButtonCell::setImagePosition(ImagePosition position)
{
    m_imagePosition = position;
    update();
}

void QVZRMatrixButtonCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QImage QVZRMatrixButtonCell::checkmarkImage(bool hovered)
{
    // Both images are loaded at the first call and kept until the program ends; a null result is
    // kept too, and paintEvent then draws no checkmark.
    static const QImage plain = QVZROrvelleImage(QStringLiteral("checkmark-active"));
    static const QImage highlighted = QVZROrvelleImage(QStringLiteral("checkmark-active-highlighted"));
    return hovered ? highlighted : plain;
}

QImage QVZRMatrixButtonCell::rightArrowImage()
{
    static const QImage image = QVZROrvelleImage(QStringLiteral("right-arrow-highlighted"));
    return image;
}

QColor QVZRMatrixButtonCell::titleColor() const
{
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                           isHovered() ? QPalette::HighlightedText : QPalette::Text);
}

QRect QVZRMatrixButtonCell::imageRectForFrame(const QRect &frame) const
{
    // The usual image place at the leading (or trailing) end, 8 further in.
    const QSize size(12, 12);
    const int y = frame.y() + (frame.height() - size.height()) / 2;
    // QRect::right() is the last column inside, hence the + 1: in a frame 100 wide at x 0 the
    // image starts at 99 + 1 - 12 - 8 = 80 and leaves 8 free after it.
    if (m_imagePosition == ImageRight)
        return QRect(QPoint(frame.right() + 1 - size.width() - 8, y), size);
    return QRect(QPoint(frame.x() + 8, y), size);
}

QRect QVZRMatrixButtonCell::titleRectForFrame(const QRect &frame) const
{
    // Past the checkmark's place: 8 further in, 12 with the image leading.
    const int shift = m_imagePosition == ImageLeft ? 12 : 8;
    const int inset = m_imagePosition == ImageLeft ? 12 + 8 : 0;
    // With the image leading, a frame 150 wide at x 0 gives a title from 20 + 12 = 32, which is 12
    // past the checkmark's end at 20, and 150 - 20 - 16 = 114 wide.
    return QRect(frame.x() + inset + shift, frame.y(), frame.width() - inset - 16, frame.height());
}

QRect QVZRMatrixButtonCell::rightArrowRectForFrame(const QRect &frame) const
{
    const QImage image = rightArrowImage();
    // The fallback size keeps the rectangle usable when the image is null.
    const QSize size = image.isNull() ? QSize(6, 10) : image.deviceIndependentSize().toSize();
    // At the right end of the matrix (0 without one), in the row's coordinates.
    const int maxX = parentWidget() ? parentWidget()->width() - pos().x() : 0;
    // In a matrix 200 wide, with the row at x 0 and an arrow 6 wide, the arrow starts at 200 - 6 -
    // 14 = 180.
    return QRect(QPoint(maxX - size.width() - 14, frame.y() + qRound(frame.height() / 2.0 - size.height() / 2.0)),
                 size);
}

QSize QVZRMatrixButtonCell::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Adds 72 to the title's width, while titleRectForFrame takes away 36 with the image leading,
    // so the title is not cut at this size. A title 60 wide gives 132 and has 96 to itself; it
    // ends at 92, before a 6 wide arrow at 112.
    return QSize(metrics.horizontalAdvance(text()) + 12 + 8 + 12 + 16 + 24, std::max(metrics.height() + 6, 22));
}

void QVZRMatrixButtonCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = rect();
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(frame), 4, 4);
    // The clip gives the hover background its rounded corners, since the fill below is a plain
    // rectangle.
    painter.setClipPath(clip);
    if (m_background.isValid())
        painter.fillRect(frame, m_background);
    if (isChecked()) {
        const QImage checkmark = checkmarkImage(isHovered());
        if (!checkmark.isNull())
            painter.drawImage(imageRectForFrame(frame), checkmark);
    }
    painter.setPen(titleColor());
    painter.setFont(font());
    const QRect titleRect = titleRectForFrame(frame);
    painter.drawText(titleRect, int(Qt::AlignLeft | Qt::AlignVCenter),
                     truncatedString(text(), Qt::ElideRight, titleRect.width(), font()));
    if (m_showsRightArrow) {
        const QImage arrow = rightArrowImage();
        if (!arrow.isNull())
            painter.drawImage(rightArrowRectForFrame(frame), arrow);
    }
    painter.restore();
}

void QVZRMatrixButtonCell::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The delegate hears of it first. A background it sets on the row stays, because only an
    // invalid one is replaced below.
    if (m_delegate)
        m_delegate->matrixButtonCellDidMouseEnter(this, event);
    if (!m_background.isValid())
        setBackgroundColor(palette().color(QPalette::Active, QPalette::Highlight));
}

void QVZRMatrixButtonCell::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_delegate)
        m_delegate->matrixButtonCellDidMouseExit(this, event);
    // After a choice cellClicked has already cleared the background, so leaving the row then needs
    // no repaint.
    if (m_background.isValid())
        setBackgroundColor(QColor());
}

void QVZRMatrixButtonCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press here ends a drag that began on the filter
    // button: over the row it chooses the row, as a click.
    if (!isDown() && event->button() == Qt::LeftButton) {
        event->accept();
        // The release is accepted either way, but outside the row it chooses nothing.
        if (rect().contains(event->position().toPoint()))
            click();
        return;
    }
    // The press began on this row, so the base class decides and clicks if the release is still
    // over it.
    QAbstractButton::mouseReleaseEvent(event);
}

QVZRPopoverMatrix::QVZRPopoverMatrix(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // No gaps between the rows, so the pointer passes from one straight into the next.
    m_layout->setSpacing(0);
}

QVZRMatrixButtonCell *QVZRPopoverMatrix::addCell(const QString &title, int tag)
{
    auto *cell = new QVZRMatrixButtonCell(title, tag, this);
    m_layout->addWidget(cell);
    // The matrix owns the row as its parent; the list only keeps the order in which rows were
    // added.
    m_cells.append(cell);
    connect(cell, &QAbstractButton::clicked, this, [this, cell] { cellClicked(cell); });
    return cell;
}

QVZRMatrixButtonCell *QVZRPopoverMatrix::cellWithTag(int tag) const
{
    // With duplicate tags the row added first wins.
    for (QVZRMatrixButtonCell *cell : m_cells) {
        if (cell->tag() == tag)
            return cell;
    }
    return nullptr;
}

QVZRMatrixButtonCell *QVZRPopoverMatrix::selectedCell() const
{
    for (QVZRMatrixButtonCell *cell : m_cells) {
        if (cell->isChecked())
            return cell;
    }
    return nullptr;
}

bool QVZRPopoverMatrix::selectCellWithTag(int tag)
{
    // Looked up before any check changes, so an unknown tag leaves the selection as it was.
    QVZRMatrixButtonCell *chosen = cellWithTag(tag);
    if (!chosen)
        return false;
    // setChecked emits toggled but not clicked, so this does not lead back into cellClicked.
    for (QVZRMatrixButtonCell *cell : m_cells)
        cell->setChecked(cell == chosen);
    return true;
}

void QVZRPopoverMatrix::updateTrackingAreas()
{
    for (QVZRMatrixButtonCell *cell : m_cells)
        cell->setMouseTracking(true);
}

void QVZRPopoverMatrix::cellClicked(QVZRMatrixButtonCell *cell)
{
    // A click on the row already chosen has just unchecked it, as checkable buttons toggle; this
    // checks it again, so a choice cannot leave the column without a checkmark.
    selectCellWithTag(cell->tag());
    // Receivers run while the row is still hovered. They must not delete the matrix or its rows
    // directly, since the loop below still uses them; deleteLater is fine.
    emit action(cell->tag());
    // No row stays hovered after a choice.
    for (QVZRMatrixButtonCell *each : m_cells) {
        each->setBackgroundColor(QColor());
        each->setShowsRightArrowImage(false);
    }
}

} // namespace zinnor

#include "moc_QVZRPopoverMatrix.cpp"
