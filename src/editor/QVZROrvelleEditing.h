// Editing the components the editor window lists: a value set through a key
// path as the General tab's field or a Scripts tab control sets it (a
// localizable text in the language chosen), the bundle saved at once, the
// component marked as recently modified, and the change recorded in the
// window's undo stack, whose undo and redo apply the values again. Owned by
// the editor window controller; main thread only.
#pragma once

#include "QVError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class QUndoStack;

namespace zinnor {

class QVZREditableAction;
class QVZREditableActionScriptInfo;
class QVZREditableComponent;
class QVZREditableComponentLocalization;
class QVZROrvelleWindowController;

class QVZROrvelleEditing : public QObject
{
    Q_OBJECT
public:
    using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

    explicit QVZROrvelleEditing(QVZROrvelleWindowController &controller);

    QUndoStack *undoStack() const { return m_undoStack; }

    // Sets the selected component's value at the key path as the field
    // does; a change saves the bundle, is recorded for undo and marks the
    // component as recently modified. False when the value was refused (the
    // error was presented). A localizable key edits the selected language,
    // or the one given.
    bool editSelectedComponent(const QString &keyPath, const QVariant &value,
                               const std::optional<QString> &language = std::nullopt);
    // The undo and redo operation: applies values to the listed component
    // with the bundle path, selects it and its field.
    void updateComponent(const QString &bundlePath, const QString &languageDesignation, const QVariantMap &values);
    void saveChangesOfSelectedComponent();
    // After a change of a component: re-sort and re-filter, the recently
    // modified list, the save, and (for the user's own edits) the undo record.
    void componentDidChange(const QVZRComponentPointer &component, const QString &keyPath, const QString &designation,
                            const QVariant &oldValue, const QVariant &newValue, const QString &pathBefore, bool record);
    // The value at the key path as a field shows it (in the language given
    // for a localizable key).
    QVariant currentValue(const QVZRComponentPointer &component, const QString &keyPath,
                          const QString &designation = QString()) const;

    // The localization of a designation; the base one for none.
    static QVZREditableComponentLocalization *localizationOf(const QVZRComponentPointer &component,
                                                             const QString &designation);
    // The texts a localization holds, by property, with their keys in the files.
    static const QList<std::pair<QString, QString>> &localizableKeys();
    static QString fileKeyOfLocalizableKey(const QString &key);
    static bool isLocalizableKey(const QString &key);

private:
    bool applyValue(const QVZRComponentPointer &component, const QString &keyPath, const QVariant &value,
                    const QString &designation, QVError *error);
    // The script settings a "…ScriptInfo.scriptName" key path names.
    static QVZREditableActionScriptInfo *scriptInfoOfKeyPath(const QVZREditableAction *action, const QString &keyPath);
    // After a script's file name changed: the additional scripts keep a
    // replaced script with content of its own and leave out the new name.
    static void keepAdditionalScriptsRight(QVZREditableAction *action, const QString &keyPath, const QVariant &oldValue,
                                           const QVariant &newValue);

    QVZROrvelleWindowController &m_controller;
    QUndoStack *m_undoStack = nullptr;
};

} // namespace zinnor
