/*
 * Brings rule sets and item identifiers written by older versions up to the present format.
 * updateIndexingRules() first adds the rule kinds a stored configuration is too old to have, then,
 * below version 19, turns the user's old search templates into one rule and notes their new
 * identifiers in a table shared by the whole process. updateItemIdentifier() takes one identifier
 * through the rewrites its version still lacks and consults that table last; the collection
 * overloads apply it to keys or members. So updateIndexingRules() has to run before stored
 * references are rewritten, or these would not find the merged templates.
 */
#include "QVZRModelMigration.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVPropertyList.h"
#include "QVZRActionsRule.h"
#include "QVZRCategoriesRule.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRConfiguration.h"
#include "QVZRCustomSearchTemplatesRule.h"
#include "QVZRCyberduckRule.h"
#include "QVZRDevelopmentResourcesRule.h"
#include "QVZREmojiRule.h"
#include "QVZREventStoreRule.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"
#include "QVZRItemFactories.h"
#include "QVZRManagedSearchTemplatesRule.h"
#include "QVZRModelObjectSet.h"
#include "QVZRPathItem.h"
#include "QVZRSafariCloudTabsRule.h"
#include "QVZRSafariReadingListRule.h"
#include "QVZRSafariTopSitesRule.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRSearchTemplatesRule.h"
#include "QVZRServicesRule.h"
#include "QVZRShortcutsRule.h"
#include "QVZRSnippetsRule.h"
#include "QVZRTagsRule.h"
#include "QVZRThemesRule.h"
#include "QVZRURLItem.h"
#include "QVZRUserAccountsRule.h"
#include "QVZRWorkflowsRule.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

namespace zinnor {

namespace {

// A new rule kind takes a raised number here and a row in addedRulesTable() with that number as
// belowVersion: files written before it then get the kind, files written with it do not.
constexpr qint64 CurrentConfigurationVersion = 20;
// The rewrite steps in updateItemIdentifier() are bounded by the first version that no longer
// needs them, so a new step takes the raised number as its bound.
constexpr qint64 CurrentItemIdentifierVersion = 7;
// Below this configuration version the custom search templates are merged
// into one rule, and the migrated configuration must be saved.
constexpr qint64 SearchTemplatesMergeVersion = 19;

const QString PathItemPrefix = QStringLiteral("QVZRPathItem:");
const QString OldScriptsFolder = QStringLiteral("/Zinnor.app/Contents/Resources/BuiltInScripts/");
const QString NewScriptsFolder = QStringLiteral("/Zinnor.app/Contents/Resources/Actions/");
const QString KindGroupPrefix = QStringLiteral("QVZRKindGroup:");
const QString ScriptActionPrefix = QStringLiteral("QVZRScriptAction:");
const QString URLItemPrefix = QStringLiteral("QVZRURLItem:");
const QString OnePasswordFillMarker = QStringLiteral("?onepasswdfill=");
const QString OnePasswordItemScheme = QStringLiteral("QVZRURLItem:x-onepassword-item:");
const QString SearchTemplatePrefix = QStringLiteral("QVZRSearchTemplateItem:");

// The rule kinds added to the configurations of versions below each
// threshold, older thresholds first.
struct AddedRules
{
    qint64 belowVersion;
    QStringList classNames;
};

const QList<AddedRules> &addedRulesTable()
{
    // A stored version 7 matches the rows 8, 9, 13, 19 and 20. The test is strictly below, so row
    // 7 is skipped for it.
    static const QList<AddedRules> table = {
        {3, {QVZRActionsRule::staticClassName()}},
        {4, {QVZRCyberduckRule::staticClassName(), QVZRUserAccountsRule::staticClassName()}},
        {5, {QVZRCalendarsRule::staticClassName()}},
        {6, {QVZRServicesRule::staticClassName()}},
        {7, {QVZRCloudDocumentsRule::staticClassName()}},
        {8, {QVZRSnippetsRule::staticClassName()}},
        {9, {QVZRWorkflowsRule::staticClassName()}},
        {13,
         {QVZRReminderListsRule::staticClassName(), QVZREmojiRule::staticClassName(), QVZRTagsRule::staticClassName(),
          QVZRThemesRule::staticClassName(), QVZRSafariCloudTabsRule::staticClassName(),
          QVZRSafariReadingListRule::staticClassName(), QVZRSafariTopSitesRule::staticClassName()}},
        {19, {QVZRManagedSearchTemplatesRule::staticClassName()}},
        {20, {QVZRShortcutsRule::staticClassName()}},
    };
    return table;
}

struct LegacyTable
{
    // Tells a table that was read and is empty from one not read yet; without it an absent file
    // would be looked for on every use.
    bool loaded = false;
    QHash<QString, QString> identifiers;
};

LegacyTable &legacyTable()
{
    static LegacyTable table;
    if (!table.loaded) {
        // Set before the read, so a read that yields nothing is not repeated until the table is
        // reset.
        table.loaded = true;
        // Old template URL to the identifier of the template that replaces it
        // (empty for none); a missing file rewrites nothing.
        const QString path = QVBundle::resourceBundle()->pathForResource(QStringLiteral("LegacySearchTemplates"),
                                                                         QStringLiteral("plist"));
        const QVariantMap entries = path.isEmpty() ? QVariantMap() : QVPropertyList::readFile(path).toMap();
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            const QString newIdentifier = entry.value().toString();
            // A template without a successor still gets an entry: migrateCustomSearchTemplates()
            // asks only whether the key exists and drops the item, while updateItemIdentifier()
            // sees the empty value and leaves the identifier as it is.
            const QString value = newIdentifier.isEmpty() ? QStringLiteral("") : SearchTemplatePrefix + newIdentifier;
            table.identifiers.insert(SearchTemplatePrefix + entry.key(), value);
            // An http key also covers its https form: mid(7) cuts off the seven characters of the
            // scheme. The map is sorted and "http:" comes before "https", so an https entry of the
            // file's own is read later and replaces the derived one.
            if (entry.key().startsWith(QLatin1String("http://")))
                table.identifiers.insert(SearchTemplatePrefix + QStringLiteral("https://") + entry.key().mid(7), value);
        }
    }
    return table;
}

bool hasSearchTemplatePlaceholder(const QString &string)
{
    return QVZRSearchTemplatePlaceholderRange(string).has_value();
}

// The pairs of a collection's identifiers that change: old to new (null for
// removed).
QList<std::pair<QString, QString>> identifierChanges(const QStringList &identifiers, qint64 fromVersion)
{
    QList<std::pair<QString, QString>> changes;
    for (const QString &identifier : identifiers) {
        // nullopt keeps an identifier out of the list, whereas a null string is a value and goes
        // in as a removal.
        if (const std::optional<QString> updated = QVZRModelMigration::updateItemIdentifier(identifier, fromVersion))
            changes.append({identifier, *updated});
    }
    return changes;
}

template<class Map> bool updateKeys(Map &collection, qint64 fromVersion)
{
    // The changes are worked out from a copy of the keys before the first one is applied, so the
    // container is not altered while it is walked.
    const QList<std::pair<QString, QString>> changes = identifierChanges(collection.keys(), fromVersion);
    for (const auto &[oldIdentifier, newIdentifier] : changes) {
        const auto value = collection.take(oldIdentifier);
        // The value moves to the new key and replaces what that key may already hold; for a
        // removal, the value taken out above is dropped.
        if (!newIdentifier.isNull())
            collection.insert(newIdentifier, value);
    }
    return !changes.isEmpty();
}

// Older versions kept the user's search templates in several rules, as URL
// items: they become one rule of search-template items with identifiers of
// their own. Shipped templates of those versions are dropped (the legacy
// table knows them); the identifiers of the converted ones are noted so that
// stored references follow them. Nothing here is undoable: it is part of
// reading the file.
void migrateCustomSearchTemplates(QVZRModelObjectSet &rules, const std::shared_ptr<QVZRConfiguration> &configuration)
{
    const QString ruleClass = QVZRCustomSearchTemplatesRule::staticClassName();
    // Created outside the set and added only at the end: the search for old rules matches this
    // same class and its subclasses, and would otherwise pick up the new rule and remove it with
    // the rest.
    const auto merged = std::dynamic_pointer_cast<QVZRIndexingRule>(
        QVZRModelObject::modelObjectWithConfiguration(ruleClass, configuration, {}));
    // A build without the kind keeps the rules as they are.
    if (!merged)
        return;
    QList<std::shared_ptr<QVZRIndexingRule>> oldRules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules.objectsOfClass<QVZRIndexingRule>()) {
        if (QVZRModelObject::isModelClassKindOf(rule->className(), ruleClass))
            oldRules.append(rule);
    }
    const QHash<QString, QString> legacy = legacyTable().identifiers;
    QVZRItemList newItems;
    QList<std::pair<QString, QString>> renamed;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(oldRules)) {
        for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
            const QString identifier = item->itemIdentifier().toString();
            if (legacy.contains(identifier))
                continue;
            const auto urlItem = std::dynamic_pointer_cast<QVZRURLItem>(item);
            // The same UUID goes into the new item and into the identifier noted for it; if the
            // two differed, redirected references would lead nowhere.
            const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            auto templateItem = QVZRItemFactories::searchTemplateItemWithParent(
                merged, uuid, item->originalName(), urlItem ? urlItem->URLString() : item->resourceLocator());
            // An item that the factory makes nothing of is left out and gets no note, so its old
            // identifier is not redirected.
            if (!templateItem)
                continue;
            newItems.append(templateItem);
            renamed.append({identifier, SearchTemplatePrefix + uuid});
        }
    }
    // Noted only after the loop: an identifier met in two old rules yields two templates, and
    // insert() leaves stored references on the later one.
    for (const auto &[oldIdentifier, newIdentifier] : std::as_const(renamed))
        legacyTable().identifiers.insert(oldIdentifier, newIdentifier);
    merged->addItemsWithoutUndo(newItems);
    rules.addObject(merged);
    // The old rules were gathered in a list of their own, so the set can shrink while they are
    // walked.
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(oldRules))
        rules.removeObject(rule);
}

} // namespace

qint64 QVZRReadItemIdentifierVersion(const QVariant &storedVersion)
{
    // toLongLong() clears ok for a missing or non-numeric value. The answer 0 lies below the
    // bounds of all the rewrite steps, so such identifiers are taken as the oldest format.
    bool ok = false;
    const qint64 version = storedVersion.toLongLong(&ok);
    if (!ok || version < 0)
        return 0;
    // A plain 6 becomes 4294967302. A 6 that already has the flag stays the same, since setting
    // the bit again changes nothing.
    if (QVZRModelMigration::versionNumber(version) == 6)
        return 6 | QVZRModelMigration::ItemIdentifierVersionFlag;
    return version;
}

qint64 QVZRModelMigration::configurationVersion()
{
    return CurrentConfigurationVersion;
}

qint64 QVZRModelMigration::itemIdentifierVersion()
{
    // No system here keeps applications in a separate system folder, so the
    // applications folder rewrite is never needed: the flag is always set.
    return CurrentItemIdentifierVersion | ItemIdentifierVersionFlag;
}

QHash<QString, QString> QVZRModelMigration::classNameMigrationDictionary()
{
    // The last key is also the name of a class this program still uses, so the dictionary suits
    // class names read from storage, not those of live objects.
    return {
        {QVZRStoredClassNames::KindRule, QVZRCategoriesRule::staticClassName()},
        {QVZRStoredClassNames::ScriptsRule, QVZRActionsRule::staticClassName()},
        {QVZRStoredClassNames::FrameworksRule, QVZRDevelopmentResourcesRule::staticClassName()},
        {QVZRSearchTemplatesRule::staticClassName(), QVZRCustomSearchTemplatesRule::staticClassName()},
    };
}

// ---------------------------------------------------------------------------
// Rules.

bool QVZRModelMigration::updateIndexingRules(QVZRModelObjectSet &rules, qint64 fromConfigurationVersion,
                                             const std::shared_ptr<QVZRConfiguration> &configuration)
{
    QList<std::shared_ptr<QVZRIndexingRule>> added;
    for (const AddedRules &entry : addedRulesTable()) {
        if (fromConfigurationVersion >= entry.belowVersion)
            continue;
        for (const QString &className : entry.classNames) {
            // The saved sites' rule joins only where their client is installed.
            if (className == QVZRCyberduckRule::staticClassName()
                && QVDesktopApplications::applicationPathForDesktopFileId(QStringLiteral("filezilla.desktop"))
                       .isEmpty())
                continue;
            // A kind that is not built into this program is skipped.
            if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(
                    QVZRModelObject::modelObjectWithConfiguration(className, configuration, {})))
                added.append(rule);
        }
    }
    if (!added.isEmpty()) {
        // Taken from the set before anything is added. A kind limited to one instance is then
        // skipped when the file already has it; the table names each kind once, so the new rules
        // cannot double one another.
        QSet<QString> singleClasses;
        for (const auto &rule : rules.objectsOfClass<QVZRIndexingRule>()) {
            if (!rule->allowsMultipleInstances())
                singleClasses.insert(rule->className());
        }
        for (const auto &rule : std::as_const(added)) {
            if (!singleClasses.contains(rule->className()))
                rules.addObject(rule);
        }
    }
    // Version 18 gets the rows 19 and 20, then the merge, and returns true. Version 19 gets only
    // the row 20 and returns false here.
    if (fromConfigurationVersion >= SearchTemplatesMergeVersion)
        return false;
    migrateCustomSearchTemplates(rules, configuration);
    return true;
}

// ---------------------------------------------------------------------------
// Item identifiers.

bool QVZRModelMigration::updateItemIdentifierKeysInCollection(QVariantMap &collection, qint64 fromVersion)
{
    return updateKeys(collection, fromVersion);
}

bool QVZRModelMigration::updateItemIdentifierKeysInCollection(QVariantHash &collection, qint64 fromVersion)
{
    return updateKeys(collection, fromVersion);
}

bool QVZRModelMigration::updateItemIdentifierKeysInCollection(QHash<QString, QString> &collection, qint64 fromVersion)
{
    return updateKeys(collection, fromVersion);
}

bool QVZRModelMigration::updateItemIdentifierKeysInCollection(QSet<QString> &collection, qint64 fromVersion)
{
    // A set has no values to carry over, so two old identifiers with the same successor become one
    // member.
    const QList<std::pair<QString, QString>> changes = identifierChanges(collection.values(), fromVersion);
    for (const auto &[oldIdentifier, newIdentifier] : changes) {
        collection.remove(oldIdentifier);
        if (!newIdentifier.isNull())
            collection.insert(newIdentifier);
    }
    return !changes.isEmpty();
}

bool QVZRModelMigration::updateItemIdentifierKeysInCollection(QVariant &collection, qint64 fromVersion)
{
    bool changed = false;
    switch (collection.typeId()) {
    case QMetaType::QVariantMap: {
        QVariantMap map = collection.toMap();
        changed = updateKeys(map, fromVersion);
        // The map is a copy, so a change has to be written back; without one the variant is not
        // touched.
        if (changed)
            collection = map;
        break;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash = collection.toHash();
        changed = updateKeys(hash, fromVersion);
        if (changed)
            collection = hash;
        break;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // A set of identifiers as a property list keeps it: an array of strings.
        const QVariantList list = collection.toList();
        QStringList identifiers;
        for (const QVariant &member : list) {
            // One member that is not a string shows that the list is no set of identifiers, so the
            // whole list stays as it was.
            if (member.typeId() != QMetaType::QString)
                return false;
            identifiers.append(member.toString());
        }
        QSet<QString> set(identifiers.cbegin(), identifiers.cend());
        changed = updateItemIdentifierKeysInCollection(set, fromVersion);
        if (changed) {
            QStringList updated(set.cbegin(), set.cend());
            // QSet has no fixed order; sorting gives the same stored list on every run. A list
            // without changes keeps its own order and duplicates.
            updated.sort();
            collection = updated;
        }
        break;
    }
    default:
        break;
    }
    return changed;
}

std::optional<QString> QVZRModelMigration::updateItemIdentifier(const QString &identifier, qint64 fromVersion)
{
    // The flag bit is masked off first: 4294967303 gives 7, which is below none of the bounds, so
    // identifiers of the present version pass unchanged. The steps work on one running result in
    // ascending order, so an old identifier can be rewritten by several of them in turn.
    const qint64 number = versionNumber(fromVersion);
    QString result = identifier;

    // 1. Path items of the first format: the built-in scripts moved to the
    // actions folder, and the path is written in today's form.
    if (number == 0
        && (result.startsWith(QLatin1String("QVZRPathItem:/")) || result.startsWith(QLatin1String("QVZRPathItem:~")))) {
        // For example, QVZRPathItem:~/Zinnor.app/Contents/Resources/BuiltInScripts/Foo gives the
        // path ~/Zinnor.app/Contents/Resources/Actions/Foo, from which the identifier is built
        // anew.
        QString path = result.mid(PathItemPrefix.size());
        if (const qsizetype at = path.indexOf(OldScriptsFolder); at >= 0) {
            path.replace(at, OldScriptsFolder.size(), NewScriptsFolder);
            // A script that is not in the actions folder is given up: the null string inside the
            // optional asks the caller to remove the identifier, unlike nullopt, which keeps it.
            // Paths outside the old scripts folder are not checked for existence.
            if (!QFileInfo::exists(QVZRPathItem::pathForResourceLocator(path)))
                return QString();
        }
        result = QVZRPathItem::itemIdentifierWithPrefix(QVZRPathItem::staticClassName(), path).toString();
    }

    // 2. Kind groups became categories.
    if (number < 2) {
        // Groups change their prefix and keep the rest, so QVZRKindGroup:X becomes QVZRCategory:X.
        // The rule's own item is matched as a whole, since only this one class name changed.
        if (result.startsWith(KindGroupPrefix))
            result = QStringLiteral("QVZRCategory:") + result.mid(KindGroupPrefix.size());
        else if (result == QLatin1String("QVZRRuleItem:QVZRKindRule"))
            result = QStringLiteral("QVZRRuleItem:QVZRCategoriesRule");
    }

    // 3. Script actions were known by their bundle's path, now by its
    // identifier.
    if (number < 3 && result.startsWith(ScriptActionPrefix)) {
        const QString bundlePath = QVZRPathItem::pathForResourceLocator(result.mid(ScriptActionPrefix.size()));
        // The bundle identifier can be read only while the bundle is still at the old path. If it
        // is gone or has no identifier, nothing can name the action any more and the reference is
        // removed.
        const std::shared_ptr<QVBundle> bundle
            = QFileInfo(bundlePath).isDir() ? QVBundle::bundleWithPath(bundlePath) : nullptr;
        const QString bundleIdentifier = bundle ? bundle->bundleIdentifier() : QString();
        if (bundleIdentifier.isEmpty())
            return QString();
        result = ScriptActionPrefix + bundleIdentifier;
    }

    // 4. URLs with a placeholder became search templates.
    if (number < 4 && result.startsWith(URLItemPrefix) && hasSearchTemplatePlaceholder(result))
        result = SearchTemplatePrefix + result.mid(URLItemPrefix.size());

    // 5. Password manager URLs became items of their own.
    if (number < 5 && result.startsWith(URLItemPrefix)) {
        // Stays null when neither form matches, which leaves other URLs alone. The fill marker is
        // looked for first and may stand anywhere; the scheme has to be at the start. A URL that
        // step 4 made a search template has lost the URL prefix and does not get here.
        QString rest;
        if (const qsizetype at = result.indexOf(OnePasswordFillMarker); at >= 0)
            rest = result.mid(at + OnePasswordFillMarker.size());
        else if (result.startsWith(OnePasswordItemScheme))
            rest = result.mid(OnePasswordItemScheme.size());
        if (!rest.isNull())
            result = QStringLiteral("QVZROnePasswordItem:") + rest;
    }

    // 6. (Applications that moved to a separate system folder: no such folder
    // exists here, so nothing is rewritten.)

    // 7. Shipped search templates of old versions, and merged custom ones.
    if (number < 7 && result.startsWith(SearchTemplatePrefix)) {
        // Comes after step 4 so that its results are looked up too: a version 3 URL item with a
        // placeholder first becomes a search template identifier and may then be replaced here. An
        // unknown identifier, or one without a successor, gives an empty value and stays.
        const QString replacement = legacyTable().identifiers.value(result);
        if (!replacement.isEmpty())
            result = replacement;
    }

    // A step can rewrite an identifier to the same text, as step 1 may do for a path; comparing at
    // the end keeps this from counting as a change.
    if (result == identifier)
        return std::nullopt;
    return result;
}

QHash<QString, QString> QVZRModelMigration::legacySearchTemplateIdentifiers()
{
    return legacyTable().identifiers;
}

void QVZRModelMigration::addLegacySearchTemplateIdentifier(const QString &oldIdentifier, const QString &newIdentifier)
{
    // legacyTable() loads the shipped entries before the insert, so a pair added here replaces a
    // shipped one with the same key and is not overwritten by a later load.
    legacyTable().identifiers.insert(oldIdentifier, newIdentifier);
}

void QVZRModelMigration::resetLegacySearchTemplateIdentifiers()
{
    // Clears the loaded mark together with the entries, so the identifiers noted by a merge are
    // forgotten too and do not come back with the file.
    legacyTable() = LegacyTable();
}

} // namespace zinnor
