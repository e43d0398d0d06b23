#include "QVZRCustomAccessibilityButton.h"

#include <QMouseEvent>

namespace zinnor {

QVZRCustomAccessibilityButton::QVZRCustomAccessibilityButton(QWidget *parent)
    : QPushButton(parent)
{
}

void QVZRCustomAccessibilityButton::mousePressEvent(QMouseEvent *event)
{
    // Not taken: Qt hands the press on to the parent widget.
    event->ignore();
}

} // namespace zinnor

#include "moc_QVZRCustomAccessibilityButton.cpp"
