/*
 * Keeps the value a combo box stands for in m_selectedObject, apart from the index shown. Setting
 * it from code moves the index silently; only a user's choice, arriving through activated, emits a
 * signal.
 */
#include "QVZRRepresentedObjectPopUp.h"

namespace zinnor {

namespace {
// Action names have a role of their own, so itemData() without a role stays invalid for action
// items.
constexpr int ActionRole = Qt::UserRole + 1;
}

QVZRRepresentedObjectPopUp::QVZRRepresentedObjectPopUp(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &QVZRRepresentedObjectPopUp::userActivated);
}

void QVZRRepresentedObjectPopUp::setSelectedObject(const QVariant &object)
{
    m_selectedObject = object;
    showSelectedObject();
}

void QVZRRepresentedObjectPopUp::addActionItem(const QString &title, const QString &actionName)
{
    addItem(title);
    setItemData(count() - 1, actionName, ActionRole);
}

void QVZRRepresentedObjectPopUp::showSelectedObject()
{
    const QSignalBlocker blocker(this);
    // A value without an item shows the first item, but m_selectedObject keeps it; choosing that
    // first item then counts as a change.
    int found = 0;
    for (int index = 0; index < count(); ++index) {
        if (itemData(index).isValid() && itemData(index) == m_selectedObject) {
            found = index;
            break;
        }
    }
    setCurrentIndex(count() ? found : -1);
}

void QVZRRepresentedObjectPopUp::userActivated(int index)
{
    const QVariant object = itemData(index);
    if (!object.isValid()) {
        // The pop-up never rests on an action item.
        const QString action = itemData(index, ActionRole).toString();
        showSelectedObject();
        if (!action.isEmpty())
            emit actionItemChosen(action);
        return;
    }
    if (object == m_selectedObject)
        return;
    m_selectedObject = object;
    emit selectedObjectChanged(object);
}

} // namespace zinnor

#include "moc_QVZRRepresentedObjectPopUp.cpp"
