/*
 * Paints a row's plain white ground and, while the highlight flag is on, a faint rounded shade
 * over it. Setting the flag only schedules a repaint; the paint handler reads it later.
 */
#include "QVZRAdditionalScriptsTableRowView.h"

#include <QPainter>
#include <QPainterPath>

namespace zinnor {

QVZRAdditionalScriptsTableRowView::QVZRAdditionalScriptsTableRowView(QWidget *parent)
    : QWidget(parent)
{
    // The row covers the table's own cell drawing, selection included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QVZRAdditionalScriptsTableRowView::setDrawsContextualHighlight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    update();
}

void QVZRAdditionalScriptsTableRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Qt does not erase an opaque widget first, so this fill must cover it on each paint;
    // otherwise an old highlight would remain.
    painter.fillRect(rect(), Qt::white);
    if (!m_highlight)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 4, 4);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.03f));
}

} // namespace zinnor

#include "moc_QVZRAdditionalScriptsTableRowView.cpp"
