#include "QVMenuButton.h"

#include "QVContextualMenuDelegate.h"
#include "QVMouseTracking.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

namespace {

// How long a press must last, and how far it may wander, to stay a click.
constexpr double holdTimeout = 0.5;
constexpr qreal dragRadius = 3.0;

} // namespace

QVMenuButton::QVMenuButton(QWidget *parent)
    : QPushButton(parent)
{ }

QVMenuButton::QVMenuButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{ }

bool QVMenuButton::hasAction() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked));
}

QMenu *QVMenuButton::menuForEvent(QEvent *event)
{
    QMenu *menu = m_menu;
    if (m_delegate)
        menu = m_delegate->viewWillReturnMenu(this, menu, event);
    return menu;
}

QPoint QVMenuButton::menuLocation(QMenu *menu) const
{
    switch (m_preferredEdge) {
    case minYEdge:
        return QPoint(0, height() + 6);
    case maxYEdge:
        menu->ensurePolished();
        menu->adjustSize();
        return QPoint(0, 4 - menu->sizeHint().height());
    default:
        return QPoint(width() - 1, 0);
    }
}

bool QVMenuButton::popUpMenu(QEvent *event)
{
    QMenu *menu = menuForEvent(event);
    if (!menu)
        return false;
    setDown(true);
    connect(
        menu, &QMenu::aboutToHide, this, [this] { setDown(false); }, Qt::SingleShotConnection);
    menu->popup(mapToGlobal(menuLocation(menu)));
    return true;
}

void QVMenuButton::performClick()
{
    if (isEnabled())
        popUpMenu(nullptr);
}

void QVMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    setDown(true);
    if (hasAction() && trackMouse(*event, holdTimeout, dragRadius) == QVMouseTrackingResult::released) {
        setDown(false);
        emit clicked(isChecked());
        return;
    }
    setDown(false);
    if (!popUpMenu(event))
        QPushButton::mousePressEvent(event);
}
