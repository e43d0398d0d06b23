/*
 * Builds the segments as tool buttons in an exclusive button group, where each button's group id
 * is its segment index; selection, labels and counts are all read back from the group and its
 * buttons rather than stored. Key presses come in through an event filter on the whole
 * application, installed only while the control is visible, which narrows them down to this window
 * before asking the delegate.
 */
#include "QVZRSegmentedControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace zinnor {

QVZRSegmentedControl::QVZRSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group.setExclusive(true);
    // A change of selection toggles two buttons, the old one off and the new one on; passing on
    // only the latter gives one signal.
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit selectedSegmentChanged(id);
    });
}

QVZRSegmentedControl::~QVZRSegmentedControl()
{
    // A hide during QWidget's own destructor no longer reaches this class's hideEvent().
    if (m_watching)
        qApp->removeEventFilter(this);
}

void QVZRSegmentedControl::setSegmentCount(int count)
{
    count = std::max(0, count);
    // Taking segments from the end keeps the ids 0 to count - 1 without gaps, which the lookups by
    // index rely on.
    while (segmentCount() > count) {
        QAbstractButton *button = m_group.button(segmentCount() - 1);
        m_group.removeButton(button);
        delete button;
    }
    while (segmentCount() < count) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        m_group.addButton(button, segmentCount());
        layout()->addWidget(button);
    }
}

int QVZRSegmentedControl::segmentCount() const
{
    return int(m_group.buttons().size());
}

QToolButton *QVZRSegmentedControl::segmentButton(int segment) const
{
    return qobject_cast<QToolButton *>(m_group.button(segment));
}

void QVZRSegmentedControl::setLabel(int segment, const QString &label)
{
    if (QToolButton *button = segmentButton(segment))
        button->setText(label);
}

QString QVZRSegmentedControl::label(int segment) const
{
    QToolButton *button = segmentButton(segment);
    return button ? button->text() : QString();
}

int QVZRSegmentedControl::selectedSegment() const
{
    return m_group.checkedId();
}

void QVZRSegmentedControl::setSelectedSegment(int segment)
{
    // The group unchecks the other segment; an unknown index, -1 included, leaves the selection as
    // it is.
    if (QToolButton *button = segmentButton(segment))
        button->setChecked(true);
}

bool QVZRSegmentedControl::performKeyEquivalent(QKeyEvent *event)
{
    return m_delegate && m_delegate->segmentedControlPerformKeyEquivalent(this, event);
}

void QVZRSegmentedControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
}

void QVZRSegmentedControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
}

bool QVZRSegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // Each press reaches the filter once, on its way to the focus widget of
    // this control's window.
    auto *receiver = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    // With no focus widget, the window itself receives the key.
    if (receiver->window() != window() || receiver != (focus ? focus : window()))
        return false;
    return performKeyEquivalent(key);
}

} // namespace zinnor

#include "moc_QVZRSegmentedControl.cpp"
