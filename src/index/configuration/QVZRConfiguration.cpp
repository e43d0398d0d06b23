/*
 * Holds the indexing rules, type collections, disabled items and alias names, and reads them from
 * and writes them to the configuration file. Changes to rules and collections run through the
 * primitives or objectDidUpdate(), which register the inverse with the undo manager and gather a
 * notification for the next event loop turn. The undo manager's signals drive the change count,
 * which triggers autosaving. load() must run after construction and after each invalidate(), since
 * it makes the sets that the other methods fill. Disabled items and alias names have a lock of
 * their own and take no part in undo.
 */
#include "QVZRConfiguration.h"

#include "QVBundle.h"
#include "QVCollectionExtensions.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCategoriesRule.h"
#include "QVZRCategory.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRContactsRule.h"
#include "QVZREventStoreRule.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexCacheFolder.h"
#include "QVZRIndexConfigurationLogging.h"
#include "QVZRIndexScanner.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingDaemon.h"
#include "QVZRIndexingRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRInitialConfiguration.h"
#include "QVZRModelMigration.h"
#include "QVZRPathItem.h"
#include "QVZRRuleFactory.h"
#include "QVZRTagsRule.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"
#include "QVZRZinnorRootItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <mutex>
#include <utility>

namespace zinnor {

namespace {

// The name passed to the change signals of the rule set. In the file the rules are stored under
// "rules", so the two strings are not interchangeable.
const QString IndexingRulesKey = QStringLiteral("indexingRules");
const QString TypeCollectionsKey = QStringLiteral("typeCollections");
// Registered as true by the constructor and read afresh by autosavesChanges() at each change, so a
// switched setting takes effect at once.
const QString AutosaveKey = QStringLiteral("AutosaveConfigurationChanges");
const QString ConfigurationFileName = QStringLiteral("Configuration.plist");

// Files older than this cannot be read; the default configuration is used.
constexpr qint64 OldestReadableVersion = 2;

// Returned by reference because the callers fill and empty the slot itself. It is null until
// configurationWithInitialConfiguration() runs, and again after releaseSharedConfiguration().
std::shared_ptr<QVZRConfiguration> &sharedInstance()
{
    // The model's class tables are made first, so that they are still there
    // when the configuration is released at exit: its objects read them as
    // they go.
    static std::shared_ptr<QVZRConfiguration> configuration = [] {
        QVZRModelObject::propertiesOfClass(QString());
        return std::shared_ptr<QVZRConfiguration>();
    }();
    return configuration;
}

// Shared by all instances, since create() can make further configurations beside the shared one
// and the defaults need registering once per process.
std::once_flag defaultsRegistered;

// The subject goes in by plain replacement, not by QString::arg(), so a "%1" within a name stays
// as it is.
QString formatWithSubject(const QString &formatKey, const QString &subject)
{
    return QVLocalizedString(formatKey).replace(QLatin1String("%@"), subject);
}

// A missing set counts as an empty one. invalidate() leaves both sets null until load() makes new
// ones, and the accessors must still answer in between.
template<class T> QList<std::shared_ptr<T>> typedMembers(const std::shared_ptr<QVZRModelObjectSet> &set)
{
    return set ? set->objectsOfClass<T>() : QList<std::shared_ptr<T>>();
}

} // namespace

// ---------------------------------------------------------------------------
// The shared configuration.

QVZRConfiguration::QVZRConfiguration()
    : m_undoManager(new QVZRUndoManager(this))
{
    std::call_once(defaultsRegistered, [] {
        QVUserDefaults::standardUserDefaults().registerDefaults({{AutosaveKey, true}});
    });
    // A closing undo group or a redo adds one and an undo takes one away, so doing two things and
    // undoing one leaves 1. An undo right after a save leads to -1, which is a difference from the
    // file too.
    connect(m_undoManager, &QVZRUndoManager::willCloseUndoGroup, this, [this] { updateChangeCount(QVZRChangeDone); });
    connect(m_undoManager, &QVZRUndoManager::didUndoChange, this, [this] { updateChangeCount(QVZRChangeUndone); });
    connect(m_undoManager, &QVZRUndoManager::didRedoChange, this, [this] { updateChangeCount(QVZRChangeRedone); });
}

QVZRConfiguration::~QVZRConfiguration()
{
    // The sets end their observation of the members before the observer goes.
    m_indexingRules.reset();
    m_typeCollections.reset();
}

// load() is a separate step because it calls selfPointer(), which works only once a shared_ptr
// owns the object. Inside the constructor it would throw.
std::shared_ptr<QVZRConfiguration>
QVZRConfiguration::create(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration)
{
    std::shared_ptr<QVZRConfiguration> configuration(new QVZRConfiguration);
    configuration->load(initialConfiguration);
    return configuration;
}

// The initial configuration matters only to the call that creates the shared instance; later calls
// return the existing one and ignore the argument.
QVZRConfiguration &
QVZRConfiguration::configurationWithInitialConfiguration(const std::shared_ptr<QVZRInitialConfiguration> &initial)
{
    std::shared_ptr<QVZRConfiguration> &shared = sharedInstance();
    if (!shared) {
        shared.reset(new QVZRConfiguration);
        // The slot and the item store are set before load(), so that whatever load() calls can
        // already reach the shared configuration, though it is still being filled then.
        QVZRItemStore::setSharedStore(shared);
        shared->load(initial);
    }
    return *shared;
}

QVZRConfiguration &QVZRConfiguration::sharedConfiguration()
{
    const std::shared_ptr<QVZRConfiguration> &shared = sharedInstance();
    if (!shared)
        throw std::logic_error("Method called without initial configuration setup.");
    return *shared;
}

bool QVZRConfiguration::isConfigurationInitialized()
{
    return sharedInstance() != nullptr;
}

// The object is destroyed at the end of this function unless somebody else still holds a pointer
// to it.
void QVZRConfiguration::releaseSharedConfiguration()
{
    // Out of the shared slot first: while it goes, nobody reaches it as the
    // shared configuration any more.
    const std::shared_ptr<QVZRConfiguration> released = std::exchange(sharedInstance(), nullptr);
}

// One announcer serves all configurations, so connections to it outlast the release of any single
// one. The signal's first argument tells which configuration changed.
QVZRModelObjectsAnnouncements &QVZRConfiguration::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRModelObjectsAnnouncements;
    return *announcements;
}

QString QVZRConfiguration::configurationPath()
{
    return QVZRApplicationSupportPath(ConfigurationFileName);
}

// shared_from_this() yields a pointer to a const base object, hence the cast down and the removal
// of const. It throws std::bad_weak_ptr while no shared_ptr owns the object, so this must not be
// used in the constructor or the destructor.
std::shared_ptr<QVZRConfiguration> QVZRConfiguration::selfPointer() const
{
    return std::const_pointer_cast<QVZRConfiguration>(
        std::dynamic_pointer_cast<const QVZRConfiguration>(shared_from_this()));
}

// ---------------------------------------------------------------------------
// Accessors.

QList<std::shared_ptr<QVZRIndexingRule>> QVZRConfiguration::indexingRules() const
{
    return typedMembers<QVZRIndexingRule>(m_indexingRules);
}

QList<std::shared_ptr<QVZRTypeCollection>> QVZRConfiguration::typeCollections() const
{
    return typedMembers<QVZRTypeCollection>(m_typeCollections);
}

bool QVZRConfiguration::autosavesChanges() const
{
    return QVUserDefaults::standardUserDefaults().boolForKey(AutosaveKey);
}

// ---------------------------------------------------------------------------
// Undoable changes.

void QVZRConfiguration::insertObjects(const QVZRObjectList &objects,
                                      const std::shared_ptr<QVZRObjectCollection> &collection, const QString &key)
{
    if (objects.isEmpty())
        return;
    // The action is named here and not in the primitive, because the undo closures call the
    // primitives directly and should not set a name of their own.
    const QVZRObjectList inserted = insertObjectsPrimitive(objects, collection, key);
    if (!inserted.isEmpty())
        m_undoManager->setActionName(
            formatWithSubject(QStringLiteral("Add %@"), inserted.last()->undoActionSubject(inserted.size())));
}

void QVZRConfiguration::deleteObjects(const QVZRObjectList &objects,
                                      const std::shared_ptr<QVZRObjectCollection> &collection, const QString &key)
{
    if (objects.isEmpty())
        return;
    const QVZRObjectList deleted = deleteObjectsPrimitive(objects, collection, key);
    if (!deleted.isEmpty())
        m_undoManager->setActionName(
            formatWithSubject(QStringLiteral("Delete %@"), deleted.last()->undoActionSubject(deleted.size())));
}

// Adds the objects, tells the daemon about new rules, and registers deleteObjectsPrimitive() as
// the inverse. That in turn registers this method, so the two keep undoing each other.
QVZRObjectList QVZRConfiguration::insertObjectsPrimitive(const QVZRObjectList &objects,
                                                         const std::shared_ptr<QVZRObjectCollection> &collection,
                                                         const QString &key)
{
    // Sent before it is known whether anything will be added. The matching signal below depends on
    // the same test alone, so observers get a complete pair even when nothing was inserted.
    if (!key.isNull())
        emit willChangeValueForKey(key);
    // Only what really entered the collection can be taken out again by undo:
    // a member inserted a second time must not be deleted by undoing that.
    const QVZRObjectList inserted = collection->addObjects(objects);
    if (!inserted.isEmpty()) {
        // The set is recognised by identity, so only changes to this configuration's own rule set
        // reach the daemon.
        if (collection == m_indexingRules) {
            QList<std::shared_ptr<QVZRIndexingRule>> rules;
            for (const std::shared_ptr<QVZRObject> &object : inserted)
                rules.append(std::dynamic_pointer_cast<QVZRIndexingRule>(object));
            QVZRIndexingDaemon::sharedDaemon().addIndexingRules(rules);
        }
        // The closure holds shared pointers to the objects and the collection, so both stay alive
        // as long as the undo action does. Only the members that were really added are captured.
        m_undoManager->registerUndo(
            [this, inserted, collection, key] { deleteObjectsPrimitive(inserted, collection, key); });
        prepareNotificationObjects(inserted, ChangeKind::Inserted);
    }
    if (!key.isNull())
        emit didChangeValueForKey(key);
    return inserted;
}

// The counterpart of insertObjectsPrimitive(), with the same order of steps: signal, collection,
// daemon, undo, notification, signal. A null key leaves out both signals.
QVZRObjectList QVZRConfiguration::deleteObjectsPrimitive(const QVZRObjectList &objects,
                                                         const std::shared_ptr<QVZRObjectCollection> &collection,
                                                         const QString &key)
{
    if (!key.isNull())
        emit willChangeValueForKey(key);
    // Removing a non-member changes nothing, so it is neither undoable nor
    // announced: undoing it would insert an object that was never there.
    QVZRObjectList deleted;
    // Removed one at a time, since the answer for each object tells whether it was a member: with
    // a in the collection and b not, the request {a, b} yields {a}.
    for (const std::shared_ptr<QVZRObject> &object : objects) {
        if (collection->removeFirstOccurrenceOfObject(object))
            deleted.append(object);
    }
    if (!deleted.isEmpty()) {
        if (collection == m_indexingRules) {
            QList<std::shared_ptr<QVZRIndexingRule>> rules;
            for (const std::shared_ptr<QVZRObject> &object : deleted)
                rules.append(std::dynamic_pointer_cast<QVZRIndexingRule>(object));
            QVZRIndexingDaemon::sharedDaemon().removeIndexingRules(rules);
        }
        // The deleted objects live on in this closure, so undoing puts back the same objects with
        // their state, not copies.
        m_undoManager->registerUndo(
            [this, deleted, collection, key] { insertObjectsPrimitive(deleted, collection, key); });
        prepareNotificationObjects(deleted, ChangeKind::Deleted);
    }
    if (!key.isNull())
        emit didChangeValueForKey(key);
    return deleted;
}

// This method and the three after it only pair a set with its change key. The set is dereferenced
// further down, so they must not be called with objects between invalidate() and load().
void QVZRConfiguration::addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    insertObjects(QVZRObjectListOf(rules), m_indexingRules, IndexingRulesKey);
}

void QVZRConfiguration::deleteIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    deleteObjects(QVZRObjectListOf(rules), m_indexingRules, IndexingRulesKey);
}

void QVZRConfiguration::addTypeCollections(const QList<std::shared_ptr<QVZRTypeCollection>> &typeCollections)
{
    insertObjects(QVZRObjectListOf(typeCollections), m_typeCollections, TypeCollectionsKey);
}

void QVZRConfiguration::deleteTypeCollections(const QList<std::shared_ptr<QVZRTypeCollection>> &typeCollections)
{
    deleteObjects(QVZRObjectListOf(typeCollections), m_typeCollections, TypeCollectionsKey);
}

// Sets the values and tells whether anything really changed. Model objects report their changes
// one key at a time through observeValueForKey(); other objects have no such report and are
// compared before and after.
bool QVZRConfiguration::updateObject(const std::shared_ptr<QVZRObject> &object, const QVariantMap &values)
{
    if (std::dynamic_pointer_cast<QVZRModelObject>(object)) {
        // Each observed change reports itself (observeValueForKey); any one of
        // them counts, whatever the order of the keys.
        m_valuesDidChange = false;
        // The reports arrive during this call and raise the flag, which is why it is lowered just
        // before and read just after.
        object->setValuesForKeysWithDictionary(values);
        return m_valuesDidChange;
    }
    const QStringList keys = values.keys();
    const QVariantMap oldValues = object->dictionaryWithValuesForKeys(keys);
    object->setValuesForKeysWithDictionary(values);
    // The values are read back from the object instead of taking the given ones, so a value that
    // the object adjusts or refuses is compared as it was really stored.
    return objectDidUpdate(object, oldValues, object->dictionaryWithValuesForKeys(keys));
}

void QVZRConfiguration::observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &oldValue,
                                           const QVariant &newValue)
{
    // The undo action needs an owning pointer, so the object reported here must itself be held by
    // a shared_ptr.
    const std::shared_ptr<QVZRObject> shared = object.shared_from_this();
    // One key is passed at a time, so setting three changed values on a model object registers
    // three undo actions.
    if (objectDidUpdate(shared, {{key, oldValue}}, {{key, newValue}}))
        m_valuesDidChange = true;
}

bool QVZRConfiguration::objectDidUpdate(const std::shared_ptr<QVZRObject> &object, const QVariantMap &oldValues,
                                        const QVariantMap &newValues)
{
    // Without this test, setting a value to what it already is would leave an undo step that does
    // nothing and announce a change that never happened.
    if (newValues == oldValues)
        return false;
    // Undoing runs through updateObject() again, which registers the reverse: after a name goes
    // from "A" to "B", the action sets "A", and that records "B" for the way back.
    m_undoManager->registerUndo([this, object, oldValues] { updateObject(object, oldValues); });
    prepareNotificationObjects({object}, ChangeKind::Updated, oldValues.keys());
    return true;
}

// ---------------------------------------------------------------------------
// Change notifications.

void QVZRConfiguration::prepareNotificationObjects(const QVZRObjectList &objects, ChangeKind kind,
                                                   const QStringList &updatedKeys)
{
    if (objects.isEmpty())
        return;
    // The first change of a turn starts a zero timer and later ones only add to the pending sets,
    // so a loop over a hundred objects leads to one round of notifications. The timer needs a
    // running event loop.
    if (!m_notificationScheduled) {
        m_notificationScheduled = true;
        QTimer::singleShot(0, this, &QVZRConfiguration::postNotification);
    }
    // The last object's class name stands for the whole list, so the objects of one call must
    // share a notification class.
    const QString className = objects.last()->notificationClassName();
    QVZRModelObjectsChange &pending = m_notificationProperties[className];
    pending.className = className;
    QVZRObjectSet &set = kind == ChangeKind::Inserted
        ? pending.insertedObjects
        : (kind == ChangeKind::Deleted ? pending.deletedObjects : pending.updatedObjects);
    // Within one kind an object is listed once, however often it changed. The kinds are not set
    // off against each other: an object inserted and deleted in the same turn appears in both
    // sets.
    for (const std::shared_ptr<QVZRObject> &object : objects)
        set.insert(object);
    for (const QString &key : updatedKeys)
        pending.updatedKeys.insert(key);
}

void QVZRConfiguration::postNotification()
{
    // Changes made by observers while this turn's changes go out wait for a
    // turn of their own.
    const QHash<QString, QVZRModelObjectsChange> pending = std::exchange(m_notificationProperties, {});
    // Lowered before the signals go out, so that a change made by an observer finds the flag down
    // and starts a new timer.
    m_notificationScheduled = false;
    for (const QVZRModelObjectsChange &change : pending)
        emit announcements().modelObjectsDidChange(this, change);
}

// ---------------------------------------------------------------------------
// Item state.

bool QVZRConfiguration::isItemEnabled(const QVZRItem &item) const
{
    QReadLocker locker(&m_itemStateLock);
    // Every item asks once; mostly nothing is switched off, and an
    // identifier's characters are joined only for a look-up.
    return m_disabledItems.isEmpty() || !m_disabledItems.contains(item.itemIdentifier().toString());
}

// Only the set changes here, without undo or change count; the new state is written with the next
// save.
void QVZRConfiguration::enableItem(const QVZRItem &item)
{
    QWriteLocker locker(&m_itemStateLock);
    m_disabledItems.remove(item.itemIdentifier().toString());
}

void QVZRConfiguration::disableItem(const QVZRItem &item)
{
    QWriteLocker locker(&m_itemStateLock);
    m_disabledItems.insert(item.itemIdentifier().toString());
}

QString QVZRConfiguration::aliasNameForItem(const QVZRItem &item) const
{
    QReadLocker locker(&m_itemStateLock);
    if (m_aliasNames.isEmpty())
        return QString();
    return m_aliasNames.value(item.itemIdentifier().toString());
}

// A null name removes the alias, while an empty one is stored like any other.
void QVZRConfiguration::setAliasNameForItem(const QString &name, const QVZRItem &item)
{
    QWriteLocker locker(&m_itemStateLock);
    if (name.isNull())
        m_aliasNames.remove(item.itemIdentifier().toString());
    else
        m_aliasNames.insert(item.itemIdentifier().toString(), name);
}

QStringList QVZRConfiguration::disabledItemIdentifiers() const
{
    QReadLocker locker(&m_itemStateLock);
    QStringList identifiers(m_disabledItems.cbegin(), m_disabledItems.cend());
    // A hash set has no fixed order. Sorting gives the same list for the same items, and so the
    // same entry in the file.
    identifiers.sort();
    return identifiers;
}

// Handed out as a copy made under the lock, so the caller can walk through it while other threads
// change the aliases.
QHash<QString, QString> QVZRConfiguration::aliasNames() const
{
    QReadLocker locker(&m_itemStateLock);
    return m_aliasNames;
}

// ---------------------------------------------------------------------------
// Look-ups.

std::shared_ptr<QVZRItem> QVZRConfiguration::member(const std::shared_ptr<QVZRItem> &item) const
{
    if (!item)
        return nullptr;
    // An item that knows its rule already belongs to the index and needs no search.
    if (item->indexingRule())
        return item;
    const std::unique_ptr<QVZRItemEnumerator> enumerator
        = indexEnumeratorWithOptions(QVZRIndexEnumerationRuleItem | QVZRIndexEnumerationCategoriesRule);
    // Walks through the candidates in order and stops at the first with an equal identifier; what
    // comes back is the index's own object, not the one passed in.
    while (std::optional<std::shared_ptr<QVZRItem>> candidate = enumerator->nextObject()) {
        if ((*candidate)->itemIdentifier().toString() == item->itemIdentifier().toString())
            return *candidate;
    }
    const QString path = item->path();
    if (!path.isNull()) {
        for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
            const std::shared_ptr<QVZRItem> ruleItem = rule->ruleItem();
            if (!ruleItem)
                break;
            if (ruleItem->path() == path)
                return ruleItem;
        }
    }
    return nullptr;
}

std::shared_ptr<QVZRItem> QVZRConfiguration::rootItem()
{
    return QVZRZinnorRootItem::rootItemWithParent(selfPointer());
}

std::shared_ptr<QVZRItem> QVZRConfiguration::categoryWithName(const QString &categoryName)
{
    // The local copy keeps the rule alive for the length of the call. The pointer is null after
    // invalidate(), in which case there is no category; the two domain counts below answer 0 then.
    const std::shared_ptr<QVZRCategoriesRule> rule = m_categoriesRule;
    return rule ? rule->categoryWithName(categoryName) : nullptr;
}

qint64 QVZRConfiguration::numberOfItemsInURLDomain(const QString &domain) const
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_categoriesRule;
    return rule ? rule->numberOfItemsInURLDomain(domain) : 0;
}

qint64 QVZRConfiguration::numberOfItemsInEmailDomain(const QString &domain) const
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_categoriesRule;
    return rule ? rule->numberOfItemsInEmailDomain(domain) : 0;
}

// The comparison is exact and case-sensitive. When several rules share a name, the first in the
// set's order is returned.
std::shared_ptr<QVZRIndexingRule> QVZRConfiguration::ruleNamed(const QString &name) const
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        if (rule->name() == name)
            return rule;
    }
    return nullptr;
}

std::unique_ptr<QVZRItemEnumerator> QVZRConfiguration::indexEnumeratorWithOptions(qint64 options) const
{
    return std::make_unique<QVZRIndexingRulesEnumerator>(indexingRules(), options);
}

// Gives each rule an enumerator of its own together with the rule's stamp, where
// indexEnumeratorWithOptions() runs through all rules in one. Rules that do not pass the options
// yield no part at all.
std::vector<QVZRItemStore::IndexPart> QVZRConfiguration::indexPartsWithOptions(qint64 options) const
{
    std::vector<IndexPart> parts;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        if (QVZRIndexingRulesEnumerator::passes(*rule, options))
            parts.push_back(IndexPart{rule->indexEnumeratorWithOptions(options), rule->indexPartStamp()});
    }
    return parts;
}

// ---------------------------------------------------------------------------
// Maintenance.

void QVZRConfiguration::purgeObsoleteItems()
{
    // indexingRules() returns a list of its own, so the loop is not disturbed if the set changes
    // while a rule is being purged.
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules())
        rule->purgeObsoleteItems();
}

void QVZRConfiguration::updateIndexForAllRules()
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        rule->resetIndexUpdatePreconditionAlert();
        rule->updateIndexForReason(QStringLiteral("manual update for all rules"));
    }
}

void QVZRConfiguration::invalidate()
{
    // Comes first because the rules are read from the set that is dropped next. After the reset
    // the list would be empty and the daemon would keep its rules.
    QVZRIndexingDaemon::sharedDaemon().removeIndexingRules(indexingRules());
    m_indexingRules.reset();
    m_typeCollections.reset();
    m_categoriesRule.reset();
    m_unknownRuleEntries.clear();
    {
        // Locked in a block of its own so that the lock is free again before the enabled states
        // are invalidated: isItemEnabled() takes the same lock.
        QWriteLocker locker(&m_itemStateLock);
        m_aliasNames.clear();
        m_disabledItems.clear();
    }
    // Items cache their enabled state; the disabled items they read are gone.
    QVZRItem::invalidateAllEnabledStates();
}

void QVZRConfiguration::updateChangeCount(qint64 changeType)
{
    // A discardable change leaves the count alone, but the autosave test below still runs for it.
    if (!(changeType & QVZRChangeDiscardable)) {
        switch (changeType) {
        case QVZRChangeDone:
        case QVZRChangeRedone:
            ++m_changeCount;
            break;
        case QVZRChangeUndone:
            --m_changeCount;
            break;
        // These all mean that memory and file agree again, so the count starts over at zero
        // whatever its sign was.
        case QVZRChangeCleared:
        case QVZRChangeReadOtherContents:
        case QVZRChangeAutosaved:
            m_changeCount = 0;
            break;
        default:
            break;
        }
    }
    // save() calls this method again with QVZRChangeCleared. The count is zero by then, which ends
    // the recursion. After a failed save the count stays, and the next change tries again.
    if (autosavesChanges() && hasChanges())
        save();
}

// ---------------------------------------------------------------------------
// The configuration file.

QVariantMap QVZRConfiguration::propertyListRepresentation() const
{
    QVariantList typeCollections;
    // Only editable collections are written, since the built-in ones come from the bundle at each
    // load.
    for (const std::shared_ptr<QVZRTypeCollection> &collection : customTypeCollections()) {
        const QVariantMap representation = collection->propertyListRepresentation();
        // An empty representation means that there is nothing to store. It is left out here, as it
        // is for the rules below.
        if (!representation.isEmpty())
            typeCollections.append(representation);
    }
    QVariantList rules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        const QVariantMap representation = rule->propertyListRepresentation();
        if (!representation.isEmpty())
            rules.append(representation);
    }
    // A newer version's rule kinds (or one of a build that lacks them) go back
    // as they came, so that the file keeps them for the program that knows them.
    rules += m_unknownRuleEntries;
    QVariantMap aliasNames;
    const QHash<QString, QString> aliases = this->aliasNames();
    for (auto entry = aliases.cbegin(); entry != aliases.cend(); ++entry)
        aliasNames.insert(entry.key(), entry.value());
    // The versions written are the current ones, whatever version was read, because the migrations
    // have run by now. load() and initWithPropertyList() read these same keys to decide what to
    // migrate.
    return {
        {QStringLiteral("version"), QVZRModelMigration::configurationVersion()},
        {QStringLiteral("itemIdentifierVersion"), QVZRModelMigration::itemIdentifierVersion()},
        {QStringLiteral("typeCollections"), typeCollections},
        {QStringLiteral("rules"), rules},
        {QStringLiteral("disabledItems"), QVariant(disabledItemIdentifiers())},
        {QStringLiteral("aliasNames"), aliasNames},
    };
}

QList<std::shared_ptr<QVZRTypeCollection>> QVZRConfiguration::customTypeCollections() const
{
    QList<std::shared_ptr<QVZRTypeCollection>> collections;
    for (const std::shared_ptr<QVZRTypeCollection> &collection : typeCollections()) {
        if (collection->isEditable())
            collections.append(collection);
    }
    return collections;
}

bool QVZRConfiguration::save()
{
    if (!QVZRWriteApplicationSupportFile(ConfigurationFileName, propertyListRepresentation())) {
        // The changes are not on disk: keep counting them, so that the next
        // save, or the question at quit, still comes.
        qCWarning(lcIndexConfiguration).noquote()
            << QStringLiteral("Failed to save the configuration at %1").arg(configurationPath());
        return false;
    }
    // Reached only after a successful write, so a failed save neither clears the count nor removes
    // a cache file.
    updateChangeCount(QVZRChangeCleared);
    deleteUnusedCacheFiles();
    return true;
}

// Collects the cache file names that the enabled rules still use and deletes every other plain
// file in the cache folder. A disabled rule claims nothing, so its cache file goes too.
void QVZRConfiguration::deleteUnusedCacheFiles() const
{
    const QString folder = QVZRIndexCacheFolder::path();
    // QDir takes an empty path for the current directory, so going on without a folder would
    // delete files there.
    if (folder.isEmpty())
        return;
    QSet<QString> claimed;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        if (!rule->isEnabled())
            continue;
        const QString scannerClass = rule->indexScannerClass();
        if (scannerClass.isNull())
            continue;
        const QString name = QVZRIndexScanner::scannerClassNamed(scannerClass)->cacheFilenameForIndexingRule(rule);
        // File names are collected, not paths, since the comparison below uses fileName().
        if (!name.isNull())
            claimed.insert(name);
    }
    // Only the scanners' own files: plain files directly in the folder, never
    // a folder or a link someone put there.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!claimed.contains(entry.fileName()))
            QFile::remove(entry.filePath());
    }
}

void QVZRConfiguration::revertToSavedConfiguration()
{
    // The undo actions refer to objects of the sets about to be dropped; run after the reload,
    // they would change objects that no longer belong to the configuration.
    m_undoManager->removeAllActions();
    // Clearing the count also keeps the autosave test from succeeding, so the abandoned changes
    // are not written over the file that load() is about to read.
    updateChangeCount(QVZRChangeCleared);
    invalidate();
    // Without first-run choices all factory rules are kept, should the defaults have to be used.
    load(nullptr);
}

void QVZRConfiguration::revertToFactoryConfiguration()
{
    const QString path = configurationPath();
    // With the file gone, load() finds nothing stored and builds the defaults. These ask for no
    // save, so a new file appears only with the next one.
    if (!path.isNull())
        QFile::remove(path);
    revertToSavedConfiguration();
}

// Makes new sets, fills them from the stored file or else from the defaults, saves if a migration
// changed something, and hands the rules to the daemon last. It expects no rules of this
// configuration at the daemon, which is why invalidate() comes before a reload.
void QVZRConfiguration::load(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration)
{
    QVZRItem::invalidateAllEnabledStates();
    m_indexingRules = std::make_shared<QVZRModelObjectSet>(0, this);
    m_typeCollections = std::make_shared<QVZRModelObjectSet>(0, this);
    m_unknownRuleEntries.clear();

    // A file that cannot be read is moved aside, never overwritten; the
    // default configuration takes its place.
    bool mustSave = false;
    bool didBuild = false;
    const QVariant stored = QVZRReadApplicationSupportFile(ConfigurationFileName, QMetaType::QVariantMap);
    if (stored.isValid()) {
        const QVariantMap propertyList = stored.toMap();
        // A negative version is raised to 0, as the cast to quint64 for the backup would turn -1
        // into 18446744073709551615.
        const qint64 version = std::max<qint64>(0, unsafeIntegerForKey(propertyList, QStringLiteral("version")));
        // Version 1 is too old: nothing is read from the file, didBuild stays false and the
        // defaults are used.
        if (version >= OldestReadableVersion) {
            mustSave = initWithPropertyList(propertyList, false, nullptr);
            didBuild = true;
        }
        // The file as another version wrote it stays in "Backup" before it is
        // replaced (also a file too old to read, which the defaults replace).
        if (version != QVZRModelMigration::configurationVersion())
            QVZRBackupApplicationSupportFile(ConfigurationFileName, quint64(version));
    }
    if (!didBuild) {
        const QString defaults = QVBundle::resourceBundle()->pathForResource(QStringLiteral("DefaultConfiguration"),
                                                                             QStringLiteral("plist"));
        // Without a bundled default file the map is empty, and the configuration consists of the
        // built-in type collections and the factory rules.
        const QVariantMap propertyList
            = defaults.isEmpty() ? QVariantMap() : QVPropertyList::readFile(defaults).toMap();
        mustSave = initWithPropertyList(propertyList, true, initialConfiguration) || mustSave;
    }
    if (mustSave)
        save();
    // A rule whose scans brought the last runs down is named before the
    // daemon starts scanning again: its scans wait for the user's answer,
    // the other rules' do not.
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = indexingRules();
    QVZRIndexingCenter::defaultCenter().detectRecentCrashWithIndexingRules(rules);
    QVZRIndexingDaemon::sharedDaemon().addIndexingRules(rules);
}

namespace {

// Whether the first-run choices keep a factory rule.
bool initialConfigurationKeepsRule(const QVZRInitialConfiguration &initial, const QVZRIndexingRule &rule)
{
    const QString className = rule.className();
    // Compares along the class hierarchy, so a class derived from one of the kinds below follows
    // the same choice.
    const auto isKind
        = [&className](const QString &kind) { return QVZRModelObject::isModelClassKindOf(className, kind); };
    if (isKind(QVZRContactsRule::staticClassName()))
        return initial.contactsRuleEnabled();
    if (isKind(QVZRCalendarsRule::staticClassName()))
        return initial.calendarRuleEnabled();
    if (isKind(QVZRReminderListsRule::staticClassName()))
        return initial.remindersRuleEnabled();
    if (isKind(QVZRCloudDocumentsRule::staticClassName()))
        return initial.cloudsDocumentsRuleEnabled();
    if (isKind(QVZRTagsRule::staticClassName()))
        return initial.tagsRuleEnabled();
    if (isKind(QVZRFolderContentsRule::staticClassName())) {
        // A rule may hold its folder as a full path or only in abbreviated form; the second is
        // resolved when the first is empty.
        QString path = rule.valueForKey(QStringLiteral("path")).toString();
        if (path.isEmpty())
            path = QVZRPathItem::pathForResourceLocator(rule.valueForKey(QStringLiteral("abbreviatedPath")).toString());
        // Both sides are cleaned, so "/home/ann/" and "/home/ann" count as the same folder.
        const auto samePath = [&path](const QString &other) { return QDir::cleanPath(other) == QDir::cleanPath(path); };
        // The home folder is kept whatever was chosen, any other folder only if it is among the
        // chosen paths. A rule whose path stays empty is dropped, so it cannot match an empty
        // entry in that list.
        return !path.isEmpty()
            && (samePath(QDir::homePath()) || std::ranges::any_of(initial.folderRulePaths(), samePath));
    }
    // Kinds without a first-run choice are kept.
    return true;
}

} // namespace

// Fills the sets and the item state from a property list and returns whether the result has to be
// written back. Factory rules are added only for the defaults; migrations run only for a stored
// file, so for the defaults the answer is false.
bool QVZRConfiguration::initWithPropertyList(const QVariantMap &propertyList, bool addFactoryRules,
                                             const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration)
{
    const qint64 version = std::max<qint64>(0, unsafeIntegerForKey(propertyList, QStringLiteral("version")));
    // Created before the rules are read, because initModelObjectSet() fills this very object when
    // it meets an entry of its class. The set and this member then share one rule.
    m_categoriesRule = QVZRModelObject::create<QVZRCategoriesRule>(selfPointer());
    // The user's collections first, so that a built-in collection of the same
    // name is the one renamed.
    // A built-in collection is read from the bundle at every load: a stored
    // copy of one would stand beside it with the same identifier, perhaps
    // with an old definition.
    QVariantList userCollections = arrayForKey(propertyList, QStringLiteral("typeCollections"));
    userCollections.removeIf([](const QVariant &entry) {
        return stringForKey(entry.toMap(), QStringLiteral("identifier")).startsWith(u'@');
    });
    initModelObjectSet(*m_typeCollections, userCollections, version, QVZRTypeCollection::staticClassName());
    const QString builtInPath
        = QVBundle::resourceBundle()->pathForResource(QStringLiteral("TypeCollections"), QStringLiteral("plist"));
    if (!builtInPath.isEmpty())
        initModelObjectSet(*m_typeCollections, QVPropertyList::readFile(builtInPath).toList(), version,
                           QVZRTypeCollection::staticClassName());
    // The null member class makes initModelObjectSet() take each entry's class from its
    // "className".
    initModelObjectSet(*m_indexingRules, arrayForKey(propertyList, QStringLiteral("rules")), version, QString());

    bool mustSave = false;
    if (addFactoryRules) {
        for (const std::shared_ptr<QVZRIndexingRule> &rule :
             QVZRRuleFactory::factoryRulesForConfiguration(selfPointer())) {
            // Added straight to the set, not through addIndexingRules(): loading must not be
            // undoable or announced, and load() hands all rules to the daemon at the end.
            if (!initialConfiguration || initialConfigurationKeepsRule(*initialConfiguration, *rule))
                m_indexingRules->addObject(rule);
        }
    } else {
        mustSave = QVZRModelMigration::updateIndexingRules(*m_indexingRules, version, selfPointer());
    }

    const QVariantMap aliasNames = dictionaryForKey(propertyList, QStringLiteral("aliasNames"));
    QHash<QString, QString> aliases;
    for (auto entry = aliasNames.cbegin(); entry != aliasNames.cend(); ++entry) {
        // Values that are not strings are skipped, so a damaged entry costs one alias and not the
        // whole table.
        if (entry.value().typeId() == QMetaType::QString)
            aliases.insert(entry.key(), entry.value().toString());
    }
    QSet<QString> disabled;
    enumerateStrings(arrayForKey(propertyList, QStringLiteral("disabledItems")),
                     [&disabled](const QString &identifier) { disabled.insert(identifier); });
    if (!addFactoryRules) {
        const qint64 identifierVersion
            = QVZRReadItemIdentifierVersion(propertyList.value(QStringLiteral("itemIdentifierVersion")));
        if (QVZRModelMigration::versionNumber(identifierVersion)
            < QVZRModelMigration::versionNumber(QVZRModelMigration::itemIdentifierVersion())) {
            // Both results are stored before they are combined. Written directly into the "||"
            // below, the second migration would be skipped whenever the first had changed
            // something.
            const bool aliasesChanged
                = QVZRModelMigration::updateItemIdentifierKeysInCollection(aliases, identifierVersion);
            const bool disabledChanged
                = QVZRModelMigration::updateItemIdentifierKeysInCollection(disabled, identifierVersion);
            mustSave = mustSave || aliasesChanged || disabledChanged;
        }
    }
    {
        // The tables were built without the lock and are put in place together, so a reader on
        // another thread sees either the old state or the new one and waits only briefly.
        QWriteLocker locker(&m_itemStateLock);
        m_aliasNames = aliases;
        m_disabledItems = disabled;
    }
    // When a save follows, save() does this cleaning itself after the file is written.
    if (!mustSave)
        deleteUnusedCacheFiles();
    return mustSave;
}

// Turns property list entries into objects and adds them to the set. A null memberClass means that
// the entries are rules and name their own class; otherwise all entries are of that one class.
void QVZRConfiguration::initModelObjectSet(QVZRModelObjectSet &set, const QVariantList &entries,
                                           qint64 configurationVersion, const QString &memberClass)
{
    const bool readsRules = memberClass.isNull();
    const QHash<QString, QString> renamedClasses = QVZRModelMigration::classNameMigrationDictionary();
    for (const QVariant &value : entries) {
        // A value that is not a map is treated as an empty one. Among collections it is skipped;
        // among rules it has no class name and ends in the warning below, without being kept.
        const QVariantMap entry = value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
        QString className = memberClass;
        if (readsRules) {
            className = stringForKey(entry, QStringLiteral("className"));
            // A class that was not renamed is looked up in vain and keeps its name through the
            // default value.
            className = renamedClasses.value(className, className);
        } else if (entry.isEmpty()) {
            // Nothing to read: an empty collection would only be a nameless
            // entry of the index window.
            continue;
        }
        // A rule entry is made only as a rule kind this program can make:
        // another model class (a type collection), the rule base itself (it
        // answers no precedence, which sorting the rules asks) or a kind
        // without a maker is as unknown here as a kind of a newer version.
        std::shared_ptr<QVZRModelObject> object;
        if (!readsRules
            || (className != QVZRIndexingRule::staticClassName()
                && QVZRModelObject::isModelClassKindOf(className, QVZRIndexingRule::staticClassName()))) {
            QVariantMap properties = QVZRModelObject::migrateProperties(className, entry, configurationVersion);
            if (readsRules)
                properties.insert(QStringLiteral("className"), className);
            // The categories rule exists already, so its entry is read into that object. A second
            // one would leave m_categoriesRule pointing at a rule that is not in the set.
            if (readsRules && m_categoriesRule && className == m_categoriesRule->className()) {
                m_categoriesRule->setPropertyListRepresentation(properties);
                object = m_categoriesRule;
            } else {
                object = QVZRModelObject::modelObjectWithConfiguration(className, selfPointer(), properties);
            }
        }
        // Null for a type collection, so the tests below must look at readsRules or at the pointer
        // before they use it.
        const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object);
        if (readsRules && !rule) {
            qCWarning(lcIndexConfiguration).noquote()
                << QStringLiteral("Configuration contains unknown class: %1").arg(className);
            // Kept as read, to be written back: losing a rule because this
            // build does not know its kind would lose the user's setting.
            if (value.typeId() == QMetaType::QVariantMap)
                m_unknownRuleEntries.append(value);
            continue;
        }
        // A rule can decline to be part of a user's configuration. Unlike an unknown one it is
        // dropped without a warning and is not written back.
        if (!object || (rule && !rule->shouldBeIncludedInUserConfiguration()))
            continue;
        set.addObject(object);
    }
}

// Picks the rules out of a change notification's objects; members of other classes are skipped, so
// the list may be empty.
QList<std::shared_ptr<QVZRIndexingRule>> QVZRIndexingRulesInObjectSet(const QVZRObjectSet &objects)
{
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    for (const std::shared_ptr<QVZRObject> &object : objects) {
        if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object))
            rules.append(std::move(rule));
    }
    return rules;
}

} // namespace zinnor

#include "moc_QVZRConfiguration.cpp"
