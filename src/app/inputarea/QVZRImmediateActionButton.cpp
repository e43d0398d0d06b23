/*
 * Sends clicked(false) from the left press without calling the base button's own handling, so the
 * release sends nothing more; other presses are ignored.
 */
#include "QVZRImmediateActionButton.h"

#include <QMouseEvent>

namespace zinnor {

QVZRImmediateActionButton::QVZRImmediateActionButton(QWidget *parent)
    : QVZRCustomAccessibilityButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void QVZRImmediateActionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    emit clicked(false);
}

} // namespace zinnor

#include "moc_QVZRImmediateActionButton.cpp"
