/*
 * Reactions of small widgets to a single press, key or signal; no class here depends on another.
 * Where an action name is set, it goes to QVResponderChain together with the widget or item
 * itself, and an empty name sends nothing.
 */
#include "QVSmallControls.h"

#include "QVEventExtensions.h"
#include "QVResponderChain.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace zinnor {

void QVProgressIndicator::mousePressEvent(QMouseEvent *event)
{
    QProgressBar::mousePressEvent(event);
    emit clicked();
}

QVZRClickActionTextField::QVZRClickActionTextField(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void QVZRClickActionTextField::mousePressEvent(QMouseEvent *event)
{
    // Accepted even without an action, so the press never travels on to the parent widget.
    event->accept();
    if (m_action.isEmpty())
        return;
    // m_target is a QPointer, so a destroyed target reads as null and the press takes the second
    // branch: the label offers the action from itself first, and sends it without a target only if
    // that reports false.
    if (m_target)
        QVResponderChain::sendAction(m_action, m_target, this);
    else if (!QVResponderChain::tryToPerform(m_action, this, this))
        QVResponderChain::sendAction(m_action, nullptr, this);
}

void QVReadOnlyTextView::keyPressEvent(QKeyEvent *event)
{
    if (characterCode(*event) == u' ') {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

QVCustomToolbarItem::QVCustomToolbarItem(const QString &identifier, QObject *parent)
    : QAction(parent)
{
    setObjectName(identifier);
    connect(this, &QAction::triggered, this, [this] {
        if (!m_action.isEmpty())
            QVResponderChain::sendAction(m_action, m_target, this);
    });
}

void QVCustomToolbarItem::validate()
{
    setEnabled(m_action.isEmpty() || QVResponderChain::validateAction(m_action, m_target, this, true));
}

} // namespace zinnor

#include "moc_QVSmallControls.cpp"
