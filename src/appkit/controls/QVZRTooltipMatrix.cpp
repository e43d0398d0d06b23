/*
 * Draws a grid of dots, one of them selected, and floats a single bubble with a cell's title above
 * the cell under the mouse. Enter, move and press events find the cell and end in updateForCell(),
 * which hides the bubble over the selected cell and otherwise attaches, places, titles and fades
 * it in, in that order. m_currentColumn tells whether a tooltip is up and for which column, and so
 * gates repeated calls and the show and hide callbacks. The bubble is a child of the window, so
 * its place is computed in matrix coordinates and then mapped.
 */
#include "QVZRTooltipMatrix.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWindow>
#include <cmath>

namespace zinnor {

namespace {

constexpr qreal cornerRadius = 5.0;
constexpr qreal gapAboveCell = 5.0;

// The largest even whole number not above the value.
int evenFloor(qreal value)
{
    const int whole = int(std::floor(value));
    // 37.8 gives 37 and then 36; -3 gives -4, as -3 % 2 is -1 and not 0.
    return whole - (whole % 2 != 0 ? 1 : 0);
}

} // namespace

// The bubble: a rounded rectangle with the title centred in it.
class QVZRTooltipBubble : public QWidget
{
public:
    QVZRTooltipBubble(QVZRTooltipMatrix *matrix, QWidget *parent)
        : QWidget(parent)
        , m_matrix(matrix)
    {
        // The bubble lies over the window's content; taking the mouse itself, it could make the
        // matrix see a leave event and hide it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QString title;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_matrix)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal border = m_matrix->tooltipBorderWidth();
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QPainterPath path;
        path.addRoundedRect(box, cornerRadius, cornerRadius);
        painter.fillPath(path, m_matrix->tooltipBackgroundColor());
        painter.setPen(QPen(m_matrix->tooltipBorderColor(), border));
        painter.drawPath(path);
        painter.setFont(m_matrix->tooltipFont());
        painter.setPen(m_matrix->tooltipTextColor());
        painter.drawText(rect(), Qt::AlignCenter, title);
    }

private:
    QPointer<QVZRTooltipMatrix> m_matrix;
};

QVZRTooltipMatrix::QVZRTooltipMatrix(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    noteCellTitlesDidChange();
}

QVZRTooltipMatrix::~QVZRTooltipMatrix()
{
    // The window owns the bubble, so it would outlive the matrix; the pointer is null when the
    // window has already deleted it.
    delete m_bubble.data();
}

void QVZRTooltipMatrix::setMatrixSize(int rows, int columns)
{
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    // Titles are kept by flat index, not by cell: index 2 is row 1, column 0 with two columns, but
    // row 0, column 2 with three.
    m_titles.resize(qsizetype(m_rows) * m_columns);
    updateGeometry();
    noteCellTitlesDidChange();
    update();
}

QSize QVZRTooltipMatrix::sizeHint() const
{
    if (m_rows == 0 || m_columns == 0)
        return QSize(0, 0);
    const QRect last = cellRect(m_rows - 1, m_columns - 1);
    // QRect::right() is the last column inside: with three cells 10 wide and 4 apart, the last
    // starts at 28, right() is 37 and the width 38.
    return QSize(last.right() + 1, last.bottom() + 1);
}

QString QVZRTooltipMatrix::cellTitle(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    return m_titles.at(qsizetype(row) * m_columns + column);
}

void QVZRTooltipMatrix::setCellTitle(int row, int column, const QString &title)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    // The bubble isn't measured here; its size stays until noteCellTitlesDidChange() runs, so many
    // titles can be set for one measurement.
    m_titles[qsizetype(row) * m_columns + column] = title;
}

void QVZRTooltipMatrix::setCellSize(const QSize &size)
{
    m_cellSize = size;
    updateGeometry();
    update();
}

void QVZRTooltipMatrix::setIntercellSpacing(const QSize &spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

QRect QVZRTooltipMatrix::cellRect(int row, int column) const
{
    return QRect(column * (m_cellSize.width() + m_spacing.width()), row * (m_cellSize.height() + m_spacing.height()),
                 m_cellSize.width(), m_cellSize.height());
}

bool QVZRTooltipMatrix::cellAtPoint(const QPoint &point, int *row, int *column) const
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (cellRect(r, c).contains(point)) {
                *row = r;
                *column = c;
                return true;
            }
    // Points in the spacing between cells belong to none, and the outputs stay untouched.
    return false;
}

void QVZRTooltipMatrix::selectCellAtRow(int row, int column)
{
    // Stored first, so that updateForCell() sees the cell as the selected one and hides its
    // tooltip.
    m_selectedRow = row;
    m_selectedColumn = column;
    update();
    updateForCell(row, column, true);
}

bool QVZRTooltipMatrix::isShowingTooltip() const
{
    // The opacity aimed for, not the one on screen: false as soon as a fade-out starts.
    return m_opacity > 0;
}

QString QVZRTooltipMatrix::tooltipTitle() const
{
    return m_bubble ? m_bubble->title : QString();
}

QRectF QVZRTooltipMatrix::tooltipFrame() const
{
    return QRectF(m_bubbleCentre.x() - m_bubbleSize.width() / 2.0, m_bubbleCentre.y() - m_bubbleSize.height() / 2.0,
                  m_bubbleSize.width(), m_bubbleSize.height());
}

void QVZRTooltipMatrix::setTooltipFont(const QFont &font)
{
    if (m_tooltipFont && *m_tooltipFont == font)
        return;
    m_tooltipFont = font;
    noteCellTitlesDidChange();
}

QColor QVZRTooltipMatrix::tooltipTextColor() const
{
    return m_textColor.value_or(palette().color(QPalette::ButtonText));
}

void QVZRTooltipMatrix::setTooltipTextColor(const QColor &color)
{
    m_textColor = color;
    if (m_bubble)
        m_bubble->update();
}

QColor QVZRTooltipMatrix::tooltipBorderColor() const
{
    return m_borderColor.value_or(palette().color(QPalette::ButtonText));
}

void QVZRTooltipMatrix::setTooltipBorderColor(const QColor &color)
{
    m_borderColor = color;
    if (m_bubble)
        m_bubble->update();
}

void QVZRTooltipMatrix::setTooltipBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    if (m_bubble)
        m_bubble->update();
}

void QVZRTooltipMatrix::noteCellTitlesDidChange()
{
    const QFontMetricsF metrics(tooltipFont());
    qreal widest = 0;
    qreal tallest = 0;
    // One size fits all titles, so the bubble doesn't change size between cells. A widest title of
    // 40.3 with insets of 6 on both sides gives 41 + 12 = 53, then 52.
    for (const QString &title : std::as_const(m_titles)) {
        widest = std::max(widest, metrics.horizontalAdvance(title));
        tallest = std::max(tallest, metrics.height());
    }
    m_bubbleSize = QSize(evenFloor(std::ceil(widest) + m_insets.left() + m_insets.right()),
                         evenFloor(std::ceil(tallest) + m_insets.top() + m_insets.bottom()));
    if (m_bubble)
        placeBubble(-1, -1, false);
}

void QVZRTooltipMatrix::attachBubble()
{
    // A child of the matrix would be clipped to it, and the bubble sits above the cells, so the
    // window hosts it.
    QWidget *host = window() == this ? this : window();
    if (m_bubble && m_bubble->parentWidget() == host)
        return;
    if (!m_bubble) {
        m_bubble = new QVZRTooltipBubble(this, host);
        m_effect = new QGraphicsOpacityEffect(m_bubble);
        m_effect->setOpacity(m_opacity);
        m_bubble->setGraphicsEffect(m_effect);
    } else {
        m_bubble->setParent(host);
    }
    placeBubble(-1, -1, false);
    // setParent() hides a widget, so a moved bubble needs showing again; what the user sees is
    // ruled by the opacity.
    m_bubble->show();
    m_bubble->raise();
}

void QVZRTooltipMatrix::placeBubble(int row, int column, bool animate)
{
    // Negative indexes keep the last centre, which lets a new size or parent be applied to the
    // bubble where it is.
    if (row >= 0 && column >= 0) {
        const QRect cell = cellRect(row, column);
        // A cell at x 28, y 0 and 10 by 10 gives the centre (33, -15); a bubble 20 high then spans
        // y -25 to -5.
        m_bubbleCentre = QPointF(std::ceil(cell.x() + cell.width() * 0.5),
                                 std::ceil(qreal(cell.y())) - cell.height() - gapAboveCell);
    }
    if (!m_bubble)
        return;
    const QRectF frame = tooltipFrame();
    const QPoint topLeft = mapTo(m_bubble->parentWidget(), frame.topLeft().toPoint());
    const QRect target(topLeft, m_bubbleSize);
    if (m_glide)
        m_glide->stop();
    if (animate && isVisible()) {
        // Without a start value the animation begins at the current geometry, so an interrupted
        // glide goes on from where it stands.
        auto *glide = new QPropertyAnimation(m_bubble, "geometry", this);
        glide->setDuration(animationDuration);
        glide->setEndValue(target);
        m_glide = glide;
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_bubble->setGeometry(target);
    }
    m_bubble->raise();
}

void QVZRTooltipMatrix::fadeTo(qreal opacity, bool animate)
{
    m_opacity = opacity;
    if (!m_effect)
        return;
    if (m_fade)
        m_fade->stop();
    if (animate && isVisible()) {
        auto *fade = new QPropertyAnimation(m_effect, "opacity", this);
        fade->setDuration(animationDuration);
        fade->setEndValue(opacity);
        m_fade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_effect->setOpacity(opacity);
    }
}

void QVZRTooltipMatrix::updateFromPoint(const QPoint &point, bool animate)
{
    int row = 0;
    int column = 0;
    // Moves within the current column end here and don't restart the animations.
    if (cellAtPoint(point, &row, &column) && column != m_currentColumn)
        updateForCell(row, column, animate);
}

void QVZRTooltipMatrix::updateForCell(int row, int column, bool animate)
{
    if (row == m_selectedRow && column == m_selectedColumn) {
        hideTooltip(animate);
        return;
    }
    attachBubble();
    placeBubble(row, column, animate);
    m_bubble->title = cellTitle(row, column);
    m_bubble->update();
    showForColumn(column, animate);
}

void QVZRTooltipMatrix::showForColumn(int column, bool animate)
{
    if (column == m_currentColumn)
        return;
    // Gliding from one column to another is no new appearance, so m_willShow runs once for each
    // run of tooltips.
    const bool wasShown = m_currentColumn != noColumn;
    if (!wasShown && m_willShow)
        m_willShow();
    m_currentColumn = column;
    fadeTo(1.0, animate);
}

void QVZRTooltipMatrix::hideTooltip(bool animate)
{
    if (m_currentColumn == noColumn)
        return;
    fadeTo(0.0, animate);
    // Cleared before m_didHide, which runs as the fade starts, not when it ends.
    m_currentColumn = noColumn;
    if (m_didHide)
        m_didHide();
}

void QVZRTooltipMatrix::updateScale()
{
    const qreal scale = devicePixelRatioF();
    // At scale 2, half a point is one device pixel.
    m_borderWidth = scale > 1 ? 0.5 : 1.0;
    if (m_bubble)
        m_bubble->update();
}

void QVZRTooltipMatrix::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::WindowText);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const QRectF dot = QRectF(cellRect(r, c)).adjusted(1, 1, -1, -1);
            painter.setPen(QPen(colour, 1));
            painter.setBrush(r == m_selectedRow && c == m_selectedColumn ? QBrush(colour) : QBrush(Qt::NoBrush));
            painter.drawEllipse(dot);
        }
}

void QVZRTooltipMatrix::enterEvent(QEnterEvent *event)
{
    updateFromPoint(event->position().toPoint(), false);
}

void QVZRTooltipMatrix::mouseMoveEvent(QMouseEvent *event)
{
    // A bubble already up glides to the next cell; one coming up appears at once, not sliding in
    // from its old place.
    updateFromPoint(event->position().toPoint(), isShowingTooltip());
    QWidget::mouseMoveEvent(event);
}

void QVZRTooltipMatrix::leaveEvent(QEvent *event)
{
    hideTooltip(true);
    QWidget::leaveEvent(event);
}

void QVZRTooltipMatrix::mousePressEvent(QMouseEvent *event)
{
    int row = 0;
    int column = 0;
    if (event->button() == Qt::LeftButton && cellAtPoint(event->position().toPoint(), &row, &column)) {
        // Selected before the signal, so receivers already find the new selection.
        selectCellAtRow(row, column);
        emit cellClicked(row, column);
        return;
    }
    QWidget::mousePressEvent(event);
}

void QVZRTooltipMatrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachBubble();
    updateScale();
    // A new screen may bring another scale.
    QWindow *handle = window()->windowHandle();
    // A matrix moved to another window must stop following the old one's screen; the test also
    // avoids a second connection on each show.
    if (handle && handle != m_watchedWindow) {
        if (m_watchedWindow)
            disconnect(m_watchedWindow, nullptr, this, nullptr);
        m_watchedWindow = handle;
        connect(handle, &QWindow::screenChanged, this, &QVZRTooltipMatrix::updateScale);
    }
}

void QVZRTooltipMatrix::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && !m_tooltipFont)
        noteCellTitlesDidChange();
    QWidget::changeEvent(event);
}

bool QVZRTooltipMatrix::event(QEvent *event)
{
    // The bubble must follow the matrix into its new window.
    if (event->type() == QEvent::ParentChange && m_bubble)
        attachBubble();
    if (event->type() == QEvent::Polish || event->type() == QEvent::ScreenChangeInternal)
        updateScale();
    return QWidget::event(event);
}

} // namespace zinnor

#include "moc_QVZRTooltipMatrix.cpp"
