// A pop-up button whose items stand for values (an item's data), with the
// value of the selected item as a bindable property: the index window's depth
// and type collection pop-ups bind it to a rule's property. Items whose data
// is invalid (separators, "Edit this List…") are never the value: choosing
// one emits actionItemChosen() and selects the value again. Main thread only.
#pragma once

#include <QComboBox>
#include <QVariant>

namespace zinnor {

class QVZRRepresentedObjectPopUp : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(
        QVariant selectedObject READ selectedObject WRITE setSelectedObject NOTIFY selectedObjectChanged USER true)

public:
    explicit QVZRRepresentedObjectPopUp(QWidget *parent = nullptr);

    QVariant selectedObject() const { return m_selectedObject; }
    // Selects the first item standing for the value, else the first item.
    void setSelectedObject(const QVariant &object);
    // Adds an item standing for a value.
    void addObjectItem(const QString &title, const QVariant &object) { addItem(title, object); }
    // Adds an item without a value that runs an action.
    void addActionItem(const QString &title, const QString &actionName);

signals:
    void selectedObjectChanged(const QVariant &object);
    void actionItemChosen(const QString &actionName);

private:
    void userActivated(int index);
    void showSelectedObject();

    QVariant m_selectedObject;
};

} // namespace zinnor
