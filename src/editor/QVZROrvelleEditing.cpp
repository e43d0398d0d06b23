// Editing the editor window's components: values applied through key paths,
// saved at once and recorded for undo.
#include "QVZROrvelleEditing.h"

#include "QVZREditableAction.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleWindowController.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>

namespace zinnor {

namespace {

// One recorded change: the values before and after, applied again by undo and redo.
class QVZREditCommand : public QUndoCommand
{
public:
    // Keeps the bundle's path and not the component, which is looked up again each time the change
    // is applied. The designation is empty for a property that has no translations.
    QVZREditCommand(QVZROrvelleWindowController *controller, QString bundlePath, QString designation, QString keyPath,
                    QVariant oldValue, QVariant newValue)
        : m_controller(controller)
        , m_bundlePath(std::move(bundlePath))
        , m_designation(std::move(designation))
        , m_keyPath(std::move(keyPath))
        , m_old(std::move(oldValue))
        , m_new(std::move(newValue))
    { }

    void undo() override { apply(m_old); }
    void redo() override
    {
        // QUndoStack::push() calls redo() at once, while the edit has already been applied and
        // saved. Only later calls, after an undo, apply the new value.
        if (m_first) {
            m_first = false; // the change is already made
            return;
        }
        apply(m_new);
    }

private:
    void apply(const QVariant &value)
    {
        if (!m_controller)
            return;
        // updateComponent() applies the value without recording it, so an undo or redo never
        // pushes a further command onto the stack that is running it.
        m_controller->editing().updateComponent(m_bundlePath, m_designation, {{m_keyPath, value}});
        // A changed name may have moved the bundle.
        if (const auto component = m_controller->selectedComponent())
            m_bundlePath = component->bundlePath();
    }

    // Becomes null when the controller is destroyed; a command still on a stack then does nothing.
    QPointer<QVZROrvelleWindowController> m_controller;
    QString m_bundlePath;
    QString m_designation;
    QString m_keyPath;
    QVariant m_old;
    QVariant m_new;
    bool m_first = true;
};

} // namespace

QVZROrvelleEditing::QVZROrvelleEditing(QVZROrvelleWindowController &controller)
    : m_controller(controller)
    , m_undoStack(new QUndoStack(this))
{ }

// Pairs each translatable property with the key its text is stored under, such as summary with
// ZRSummary. A property listed here is read and written through a localization, and its undo
// record carries a language.
const QList<std::pair<QString, QString>> &QVZROrvelleEditing::localizableKeys()
{
    static const QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("bundleName"), QStringLiteral("CFBundleName")},
        {QStringLiteral("textInputTitle"), QStringLiteral("ZRTextInputTitle")},
        {QStringLiteral("requirementsDescription"), QStringLiteral("ZRRequirements")},
        {QStringLiteral("argumentDescription"), QStringLiteral("ZRArgument")},
        {QStringLiteral("resultDescription"), QStringLiteral("ZRResult")},
        {QStringLiteral("summary"), QStringLiteral("ZRSummary")},
        {QStringLiteral("humanReadableCopyright"), QStringLiteral("NSHumanReadableCopyright")},
    };
    return keys;
}

// Gives a null string for a property that is not in the table. isLocalizableKey() relies on this,
// so no entry may have an empty file key.
QString QVZROrvelleEditing::fileKeyOfLocalizableKey(const QString &key)
{
    for (const auto &[property, fileKey] : localizableKeys()) {
        if (property == key)
            return fileKey;
    }
    return QString();
}

bool QVZROrvelleEditing::isLocalizableKey(const QString &key)
{
    return !fileKeyOfLocalizableKey(key).isEmpty();
}

// An empty designation and the base language's own both mean the base localization. The result can
// be null, at least without a component, and callers test for it.
QVZREditableComponentLocalization *QVZROrvelleEditing::localizationOf(const QVZRComponentPointer &component,
                                                                      const QString &designation)
{
    if (!component)
        return nullptr;
    if (designation.isEmpty() || designation == QVZREditableComponentLocalization::baseLanguageDesignation())
        return component->baseLocalization();
    return component->localizationWithDesignation(designation);
}

// Reads a value in the form that edits are compared in. The special keys are asked for first, and
// only a key that none of them claims goes to the component's general lookup.
QVariant QVZROrvelleEditing::currentValue(const QVZRComponentPointer &component, const QString &keyPath,
                                          const QString &designation) const
{
    if (!component)
        return QVariant();
    if (keyPath == QLatin1String("displayBundleIdentifier"))
        return component->displayBundleIdentifier();
    if (isLocalizableKey(keyPath)) {
        const QVZREditableComponentLocalization *localization = localizationOf(component, designation);
        const QString text = localization ? localization->text(fileKeyOfLocalizableKey(keyPath)) : QString();
        // A null text is turned into an empty QVariant, so that isNull() tells callers an unset
        // text from one that is set but empty.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    // An empty optional means the key is not one of the scripts tab's; a null value inside it is
    // still an answer and is returned.
    if (std::optional<QVariant> value = m_controller.scriptsTab().scriptsTabValue(component.get(), keyPath))
        return *value;
    return component->valueForKeyPath(keyPath);
}

// Hands one value to the setter that belongs to its key, and returns false when it was not taken.
// The component must not be null. Saving, the undo record and the lists are left to
// componentDidChange(), which callers run only if the stored value really changed.
bool QVZROrvelleEditing::applyValue(const QVZRComponentPointer &component, const QString &keyPath,
                                    const QVariant &value, const QString &designation, QVError *error)
{
    // A null value stays a null string here, so a setter can be told to unset a property and not
    // just to empty it.
    const QString text = value.isNull() ? QString() : value.toString();
    auto *action = qobject_cast<QVZREditableAction *>(component.get());
    QVZREditableComponentLocalization *localization = localizationOf(component, designation);
    const bool base = localization && localization->isBaseLocalization();
    // This takes a translated bundleName too: it is stored as text only, without the name check
    // and the folder change that the base name goes through below.
    if (isLocalizableKey(keyPath) && !base) {
        // A translation's texts; an empty one falls back to the base's.
        if (!localization)
            return false;
        localization->setText(fileKeyOfLocalizableKey(keyPath), text);
        return true;
    }
    if (isLocalizableKey(keyPath) && keyPath != QLatin1String("bundleName")) {
        component->baseLocalization()->setText(fileKeyOfLocalizableKey(keyPath), text);
        return true;
    }
    if (keyPath == QLatin1String("bundleName")) {
        // The check comes before the setter, so a refused name leaves the component as it was.
        if (!component->validateBundleName(text, error))
            return false;
        // A name whose folder is taken keeps the name and reports the folder.
        QVError moveError;
        // A folder problem is presented here with an error of its own. The result is still true,
        // because the name counts as applied and the caller has to save and record it.
        if (!component->setBundleName(text, &moveError))
            m_controller.presentError(moveError);
        return true;
    }
    if (keyPath == QLatin1String("displayBundleIdentifier")) {
        QString typed = text;
        // Uniqueness is asked only once the identifier itself has passed, so the error describes
        // the first check that failed.
        if (!component->validateDisplayBundleIdentifier(typed, error)
            || !m_controller.validator().validateBundleIdentifierIsUnique(component, typed, error))
            return false;
        component->setDisplayBundleIdentifier(typed);
        return true;
    }
    // Undo and redo come in through this key with the stored identifier, so they put it back
    // without the checks made on a typed one. Further down, the keys that need an action fall
    // through to the last branch for any other component and return false.
    if (keyPath == QLatin1String("bundleIdentifier"))
        component->setBundleIdentifier(text);
    else if (keyPath == QLatin1String("fileName"))
        return component->setFileName(text, error);
    else if (keyPath == QLatin1String("author"))
        component->setAuthor(text);
    else if (keyPath == QLatin1String("email"))
        component->setEmail(text);
    else if (keyPath == QLatin1String("website"))
        component->setWebsite(text);
    else if (keyPath == QLatin1String("twitter"))
        component->setTwitter(text);
    else if (keyPath == QLatin1String("version"))
        component->setVersion(text);
    else if (action && keyPath == QLatin1String("bundleIconString"))
        action->setBundleIconString(text);
    else if (action && keyPath == QLatin1String("abbreviation"))
        action->setAbbreviation(text);
    else if (action && keyPath == QLatin1String("requiredApplication"))
        action->setRequiredApplication(text);
    else if (action && keyPath == QLatin1String("associatedApplication"))
        action->setAssociatedApplication(text);
    else if (QVZREditableActionScriptInfo *info = scriptInfoOfKeyPath(action, keyPath))
        info->setScriptName(text);
    else if (!action || !m_controller.scriptsTab().applyScriptsTabValue(action, keyPath, value))
        return false;
    return true;
}

// Takes exactly one dot with scriptName after it: defaultScriptInfo.scriptName gives the default
// slot, while scriptName alone or an unknown slot gives null. A null action gives null as well, so
// applyValue() can call this for any component.
QVZREditableActionScriptInfo *QVZROrvelleEditing::scriptInfoOfKeyPath(const QVZREditableAction *action,
                                                                      const QString &keyPath)
{
    if (!action || keyPath.count(u'.') != 1 || keyPath.section(u'.', 1) != QLatin1String("scriptName"))
        return nullptr;
    const QString head = keyPath.section(u'.', 0, 0);
    if (head == QLatin1String("defaultScriptInfo"))
        return action->defaultScriptInfo();
    if (head == QLatin1String("suggestionsScriptInfo"))
        return action->suggestionsScriptInfo();
    if (head == QLatin1String("actionURLScriptInfo"))
        return action->actionURLScriptInfo();
    return nullptr;
}

// Keeps the list of further scripts in step with a script slot whose file name changed; other keys
// return at once. If run.sh has content of its own and the slot changes to run.py, run.sh joins
// the list and run.py leaves it. Going from a.sh to b.sh changes nothing when there is no file
// b.sh.
void QVZROrvelleEditing::keepAdditionalScriptsRight(QVZREditableAction *action, const QString &keyPath,
                                                    const QVariant &oldValue, const QVariant &newValue)
{
    const QVZREditableActionScriptInfo *info = scriptInfoOfKeyPath(action, keyPath);
    if (!info)
        return;
    const QString oldName = oldValue.isNull() ? QString() : oldValue.toString();
    const QString newName = newValue.isNull() ? QString() : newValue.toString();
    const QString root = action->scriptsRootPath();
    // An empty name has to be ruled out first, because the root folder itself would be found to
    // exist.
    const bool newExists = !newName.isEmpty() && QFileInfo::exists(root + u'/' + newName);
    // An emptied slot passes a null path, not the path of the root folder.
    const bool oldIsTemplate
        = info->scriptIsEmptyOrSameAsTemplate(oldName.isEmpty() ? QString() : root + u'/' + oldName);
    // The type is what follows the last dot, compared with case. Filling an empty slot with run.sh
    // therefore counts as a change of type.
    const bool typeChanged = QFileInfo(oldName).suffix() != QFileInfo(newName).suffix();
    if (!oldIsTemplate && typeChanged) {
        // A script with content of its own that changes its type stays in
        // the action as a further script.
        if (!oldName.isEmpty())
            action->additionalScriptsListAddScript(oldName);
        // The new script now belongs to the slot and must not be listed as a further one too.
        action->additionalScriptsListRemoveScript(newName);
    } else if (typeChanged || newExists) {
        // A file already there under the new name becomes the slot's script.
        action->additionalScriptsListRemoveScript(newName);
    }
}

// The way in for an edit by the user: it notes the stored value, applies the new one, reads the
// stored value again and passes both on for saving and undo. True also covers an edit that changed
// nothing; false means it was refused or not allowed.
bool QVZROrvelleEditing::editSelectedComponent(const QString &keyPath, const QVariant &value,
                                               const std::optional<QString> &language)
{
    const QVZRComponentPointer component = m_controller.selectedComponent();
    // While m_settingUpSelection is set, values are turned away without an error, so setting up a
    // selection is not taken for editing.
    if (!component || !component->isEditable() || m_controller.m_settingUpSelection)
        return false;
    // The undo record names the stored property, not the field's view of it.
    const QString recordedKey
        = keyPath == QLatin1String("displayBundleIdentifier") ? QStringLiteral("bundleIdentifier") : keyPath;
    // A language given by the caller wins over the one selected in the General tab. Undo later
    // returns to the language recorded here.
    const QString designation = isLocalizableKey(keyPath)
        ? language.value_or(m_controller.generalTab().selectedLocalizationDesignation())
        : QString();
    // Both forms have to be read before applyValue() runs: the stored one for the undo record, the
    // shown one to compare with what was typed.
    const QVariant before = currentValue(component, recordedKey, designation);
    const QVariant shownBefore = currentValue(component, keyPath, designation);
    // QString treats null and empty as equal, so the test below looks at null separately. An unset
    // value met by an empty text is no change, but a null value for a text that is set and empty
    // goes on and unsets it.
    const QString typed = value.isNull() ? QString() : value.toString();
    // Retyping what is there already changes nothing.
    if (shownBefore.toString() == typed && (shownBefore.isNull() || !typed.isNull()))
        return true;
    // Taken before the value is applied, since a new name can move the bundle to another path.
    const QString pathBefore = component->bundlePath();
    QVError error;
    // A refused value is neither saved nor recorded for undo.
    if (!applyValue(component, keyPath, value, designation, &error)) {
        m_controller.presentError(error);
        m_controller.generalTab().refreshFields();
        return false;
    }
    const QVariant after = currentValue(component, recordedKey, designation);
    // Compares what is stored, not what was typed, as a setter may end up with the value that was
    // there. Then there is nothing to save and no empty step for undo.
    if (after == before && after.isNull() == before.isNull()) {
        m_controller.generalTab().refreshFields();
        return true;
    }
    // Passes the stored property's key, so undoing an identifier restores bundleIdentifier and not
    // its displayed form.
    componentDidChange(component, recordedKey, designation, before, after, pathBefore, true);
    return true;
}

// The common end of an edit, an undo and a redo, called once the value is in the component. It
// updates the lists, saves the bundle, records the change if asked to, and refreshes the fields.
void QVZROrvelleEditing::componentDidChange(const QVZRComponentPointer &component, const QString &keyPath,
                                            const QString &designation, const QVariant &oldValue,
                                            const QVariant &newValue, const QString &pathBefore, bool record)
{
    // The sidebar shows the base language's names.
    const QVZREditableComponentLocalization *localization = localizationOf(component, designation);
    // The zero timer puts the rearranging off until the event loop runs again, so the sidebar is
    // not rebuilt in the middle of the change. A translated name does not get here, as the sidebar
    // does not show it.
    if (keyPath == QLatin1String("bundleName") && localization && localization->isBaseLocalization())
        QTimer::singleShot(0, &m_controller, &QVZROrvelleWindowController::rearrangeSidebar);
    m_controller.scheduleFilterUpdate();
    // A bundle that moved keeps its place in the recently modified list,
    // found under the path it had before the move.
    if (component->bundlePath() != pathBefore)
        m_controller.recentlyModifiedList().updateEntry(pathBefore, component->bundlePath());
    else
        m_controller.recentlyModifiedList().addEntry(component->bundlePath());
    // Saved after the entry was updated, so the stored list has the bundle's new path.
    m_controller.saveLRUComponentsList();
    // A failed save is presented, but the change stays in the component and is still recorded for
    // undo.
    QVError error;
    if (component->isEditable() && !component->saveComponent(&error))
        m_controller.presentError(error);
    // The record gets the path after a move, because undo will look the bundle up there. During an
    // undo or redo record is false: pushing then would drop the commands that can still be redone.
    if (record)
        m_undoStack->push(
            new QVZREditCommand(&m_controller, component->bundlePath(), designation, keyPath, oldValue, newValue));
    // Runs for undo and redo too, with the values the other way round: undoing run.sh to run.py
    // takes run.sh off the list of further scripts again.
    if (auto *action = qobject_cast<QVZREditableAction *>(component.get()))
        keepAdditionalScriptsRight(action, keyPath, oldValue, newValue);
    m_controller.generalTab().refreshFields();
}

// Applies values to the bundle at a path and shows the user where they changed, by selecting the
// component, its language and the field. Nothing happens if no component has that path any more.
void QVZROrvelleEditing::updateComponent(const QString &bundlePath, const QString &languageDesignation,
                                         const QVariantMap &values)
{
    const QVZRComponentPointer component = m_controller.queryComponentsListWithBundlePath(bundlePath);
    if (!component)
        return;
    if (component != m_controller.selectedComponent()) {
        // The filtered list is brought up to date before the bundle is selected in the sidebar.
        m_controller.updateFilteredComponentsList();
        m_controller.selectComponentInSidebar(component->bundlePath());
    }
    // Back to the language of the change.
    if (!languageDesignation.isEmpty())
        m_controller.generalTab().setSelectedLocalization(languageDesignation);
    // The map is ordered by key, so of author and website it is the website field that gets the
    // focus in the end.
    QString lastKey;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Read again for each value, because the one before may have moved the bundle.
        const QString pathBefore = component->bundlePath();
        const QVariant before = currentValue(component, it.key(), languageDesignation);
        QVError error;
        const bool applied = applyValue(component, it.key(), it.value(), languageDesignation, &error);
        if (!applied) {
            // One refused value does not stop the others, and those already applied stay.
            m_controller.presentError(error);
            continue;
        }
        // Set even if the value turns out to be the same, so the field still gets the focus.
        lastKey = it.key();
        const QVariant after = currentValue(component, it.key(), languageDesignation);
        if (after == before && after.isNull() == before.isNull())
            continue;
        componentDidChange(component, it.key(), languageDesignation, before, after, pathBefore, false);
    }
    // With every value refused there is no key, and the focus stays where it was.
    if (!lastKey.isEmpty())
        m_controller.generalTab().focusFieldForKeyPath(lastKey);
}

// Saves the component as it stands, without an undo record or a change to the recently modified
// list. Without a selection, or for a component that is not editable, it does nothing.
void QVZROrvelleEditing::saveChangesOfSelectedComponent()
{
    if (!m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable())
        return;
    QVError error;
    if (!m_controller.selectedComponent()->saveComponent(&error))
        m_controller.presentError(error);
}

} // namespace zinnor

#include "moc_QVZROrvelleEditing.cpp"
