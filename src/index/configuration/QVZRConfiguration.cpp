#include "QVZRConfiguration.h"

#include "QVBundle.h"
#include "QVCollectionExtensions.h"
#include "QVLocalization.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCategoriesRule.h"
#include "QVZRCategory.h"
#include "QVZRIndexConfigurationLogging.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingDaemon.h"
#include "QVZRIndexingRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"

#include <QFile>
#include <QTimer>
#include <mutex>

namespace {

const QString IndexingRulesKey = QStringLiteral("indexingRules");
const QString TypeCollectionsKey = QStringLiteral("typeCollections");
const QString InsertedObjectsKey = QStringLiteral("insertedObjects");
const QString DeletedObjectsKey = QStringLiteral("deletedObjects");
const QString UpdatedObjectsKey = QStringLiteral("updatedObjects");
const QString UpdatedKeysKey = QStringLiteral("updatedKeys");
const QString AutosaveKey = QStringLiteral("AutosaveConfigurationChanges");
const QString ConfigurationFileName = QStringLiteral("Configuration.plist");

// The versions this configuration writes: the configuration format, and the
// item identifiers stored in it (7 in the form with the high flag bit).
constexpr qint64 ConfigurationVersion = 20;
constexpr qint64 ItemIdentifierVersion = 7 + (qint64(1) << 32);
// Files older than this cannot be read; the default configuration is used.
constexpr qint64 OldestReadableVersion = 2;

std::shared_ptr<QVZRConfiguration> &sharedInstance()
{
    static std::shared_ptr<QVZRConfiguration> configuration;
    return configuration;
}

std::once_flag defaultsRegistered;

QString formatWithSubject(const QString &formatKey, const QString &subject)
{
    return QVLocalizedString(formatKey).replace(QLatin1String("%@"), subject);
}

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

std::shared_ptr<QVZRConfiguration> QVZRConfiguration::create()
{
    std::shared_ptr<QVZRConfiguration> configuration(new QVZRConfiguration);
    configuration->load(nullptr);
    return configuration;
}

QVZRConfiguration &
QVZRConfiguration::configurationWithInitialConfiguration(const std::shared_ptr<QVZRInitialConfiguration> &initial)
{
    std::shared_ptr<QVZRConfiguration> &shared = sharedInstance();
    if (!shared) {
        shared.reset(new QVZRConfiguration);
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

QString QVZRConfiguration::configurationPath()
{
    return QVZRApplicationSupportPath(ConfigurationFileName);
}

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

QVZRObjectList QVZRConfiguration::insertObjectsPrimitive(const QVZRObjectList &objects,
                                                         const std::shared_ptr<QVZRObjectCollection> &collection,
                                                         const QString &key)
{
    if (!key.isNull())
        emit willChangeValueForKey(key);
    // Only what really entered the collection can be taken out again by undo:
    // a member inserted a second time must not be deleted by undoing that.
    const QVZRObjectList inserted = collection->addObjects(objects);
    if (!inserted.isEmpty()) {
        if (collection == m_indexingRules) {
            QList<std::shared_ptr<QVZRIndexingRule>> rules;
            for (const std::shared_ptr<QVZRObject> &object : inserted)
                rules.append(std::dynamic_pointer_cast<QVZRIndexingRule>(object));
            QVZRIndexingDaemon::sharedDaemon().addIndexingRules(rules);
        }
        m_undoManager->registerUndo(
            [this, inserted, collection, key] { deleteObjectsPrimitive(inserted, collection, key); });
        prepareNotificationObjects(inserted, InsertedObjectsKey);
    }
    if (!key.isNull())
        emit didChangeValueForKey(key);
    return inserted;
}

QVZRObjectList QVZRConfiguration::deleteObjectsPrimitive(const QVZRObjectList &objects,
                                                         const std::shared_ptr<QVZRObjectCollection> &collection,
                                                         const QString &key)
{
    if (!key.isNull())
        emit willChangeValueForKey(key);
    // Removing a non-member changes nothing, so it is neither undoable nor
    // announced: undoing it would insert an object that was never there.
    QVZRObjectList deleted;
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
        m_undoManager->registerUndo(
            [this, deleted, collection, key] { insertObjectsPrimitive(deleted, collection, key); });
        prepareNotificationObjects(deleted, DeletedObjectsKey);
    }
    if (!key.isNull())
        emit didChangeValueForKey(key);
    return deleted;
}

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

bool QVZRConfiguration::updateObject(const std::shared_ptr<QVZRObject> &object, const QVariantMap &values)
{
    if (std::dynamic_pointer_cast<QVZRModelObject>(object)) {
        // Each observed change reports itself (observeValueForKey); any one of
        // them counts, whatever the order of the keys.
        m_valuesDidChange = false;
        object->setValuesForKeysWithDictionary(values);
        return m_valuesDidChange;
    }
    const QStringList keys = values.keys();
    const QVariantMap oldValues = object->dictionaryWithValuesForKeys(keys);
    object->setValuesForKeysWithDictionary(values);
    return objectDidUpdate(object, oldValues, object->dictionaryWithValuesForKeys(keys));
}

void QVZRConfiguration::observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &oldValue,
                                           const QVariant &newValue)
{
    const std::shared_ptr<QVZRObject> shared = object.shared_from_this();
    if (objectDidUpdate(shared, {{key, oldValue}}, {{key, newValue}}))
        m_valuesDidChange = true;
}

bool QVZRConfiguration::objectDidUpdate(const std::shared_ptr<QVZRObject> &object, const QVariantMap &oldValues,
                                        const QVariantMap &newValues)
{
    if (newValues == oldValues)
        return false;
    m_undoManager->registerUndo([this, object, oldValues] { updateObject(object, oldValues); });
    prepareNotificationObjects({object}, UpdatedObjectsKey, oldValues.keys());
    return true;
}

// ---------------------------------------------------------------------------
// Change notifications.

void QVZRConfiguration::prepareNotificationObjects(const QVZRObjectList &objects, const QString &userInfoKey,
                                                   const QStringList &updatedKeys)
{
    if (objects.isEmpty())
        return;
    if (!m_notificationScheduled) {
        m_notificationScheduled = true;
        QTimer::singleShot(0, this, &QVZRConfiguration::postNotification);
    }
    PendingNotification &pending = m_notificationProperties[objects.last()->notificationClassName()];
    QVZRObjectSet &set = userInfoKey == InsertedObjectsKey
        ? pending.insertedObjects
        : (userInfoKey == DeletedObjectsKey ? pending.deletedObjects : pending.updatedObjects);
    for (const std::shared_ptr<QVZRObject> &object : objects)
        set.insert(object);
    for (const QString &key : updatedKeys)
        pending.updatedKeys.insert(key);
}

void QVZRConfiguration::postNotification()
{
    // Changes made by observers while this turn's notifications go out wait
    // for a turn of their own.
    const QHash<QString, PendingNotification> pending = std::exchange(m_notificationProperties, {});
    m_notificationScheduled = false;
    for (auto entry = pending.cbegin(); entry != pending.cend(); ++entry) {
        QVariantMap userInfo;
        if (!entry->insertedObjects.isEmpty())
            userInfo.insert(InsertedObjectsKey, QVariant::fromValue(entry->insertedObjects));
        if (!entry->deletedObjects.isEmpty())
            userInfo.insert(DeletedObjectsKey, QVariant::fromValue(entry->deletedObjects));
        if (!entry->updatedObjects.isEmpty())
            userInfo.insert(UpdatedObjectsKey, QVariant::fromValue(entry->updatedObjects));
        if (!entry->updatedKeys.isEmpty())
            userInfo.insert(UpdatedKeysKey, QVariant::fromValue(entry->updatedKeys));
        QVNotificationCenter::defaultCenter().post(QVZRModelObjectsDidChangeNotification, QVZRClassObject(entry.key()),
                                                   userInfo);
    }
}

// ---------------------------------------------------------------------------
// Item state.

bool QVZRConfiguration::isItemEnabled(const QVZRItem &item) const
{
    QReadLocker locker(&m_itemStateLock);
    return !m_disabledItems.contains(item.itemIdentifier().toString());
}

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
    return m_aliasNames.value(item.itemIdentifier().toString());
}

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
    identifiers.sort();
    return identifiers;
}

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
    if (item->indexingRule())
        return item;
    const std::unique_ptr<QVZRItemEnumerator> enumerator
        = indexEnumeratorWithOptions(QVZRIndexEnumerationRuleItem | QVZRIndexEnumerationCategoriesRule);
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

std::shared_ptr<QVZRItem> QVZRConfiguration::categoryWithName(const QString &categoryName)
{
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

// ---------------------------------------------------------------------------
// Maintenance.

void QVZRConfiguration::purgeObsoleteItems()
{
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
    QVZRIndexingDaemon::sharedDaemon().removeIndexingRules(indexingRules());
    m_indexingRules.reset();
    m_typeCollections.reset();
    m_categoriesRule.reset();
    {
        QWriteLocker locker(&m_itemStateLock);
        m_aliasNames.clear();
        m_disabledItems.clear();
    }
    // Items cache their enabled state; the disabled items they read are gone.
    QVZRItem::invalidateAllEnabledStates();
}

void QVZRConfiguration::updateChangeCount(qint64 changeType)
{
    if (!(changeType & QVZRChangeDiscardable)) {
        switch (changeType) {
        case QVZRChangeDone:
        case QVZRChangeRedone:
            ++m_changeCount;
            break;
        case QVZRChangeUndone:
            --m_changeCount;
            break;
        case QVZRChangeCleared:
        case QVZRChangeReadOtherContents:
        case QVZRChangeAutosaved:
            m_changeCount = 0;
            break;
        default:
            break;
        }
    }
    if (autosavesChanges() && hasChanges())
        save();
}

// ---------------------------------------------------------------------------
// The configuration file.

QVariantMap QVZRConfiguration::propertyListRepresentation() const
{
    QVariantList typeCollections;
    for (const std::shared_ptr<QVZRTypeCollection> &collection : this->typeCollections()) {
        if (!collection->isEditable())
            continue;
        const QVariantMap representation = collection->propertyListRepresentation();
        if (!representation.isEmpty())
            typeCollections.append(representation);
    }
    QVariantList rules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules()) {
        const QVariantMap representation = rule->propertyListRepresentation();
        if (!representation.isEmpty())
            rules.append(representation);
    }
    QVariantMap aliasNames;
    const QHash<QString, QString> aliases = this->aliasNames();
    for (auto entry = aliases.cbegin(); entry != aliases.cend(); ++entry)
        aliasNames.insert(entry.key(), entry.value());
    return {
        {QStringLiteral("version"), ConfigurationVersion},
        {QStringLiteral("itemIdentifierVersion"), ItemIdentifierVersion},
        {QStringLiteral("typeCollections"), typeCollections},
        {QStringLiteral("rules"), rules},
        {QStringLiteral("disabledItems"), QVariant(disabledItemIdentifiers())},
        {QStringLiteral("aliasNames"), aliasNames},
    };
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
    updateChangeCount(QVZRChangeCleared);
    return true;
}

void QVZRConfiguration::revertToSavedConfiguration()
{
    m_undoManager->removeAllActions();
    updateChangeCount(QVZRChangeCleared);
    invalidate();
    load(nullptr);
}

void QVZRConfiguration::revertToFactoryConfiguration()
{
    const QString path = configurationPath();
    if (!path.isNull())
        QFile::remove(path);
    revertToSavedConfiguration();
}

void QVZRConfiguration::load(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration)
{
    Q_UNUSED(initialConfiguration)
    QVZRItem::invalidateAllEnabledStates();
    m_categoriesRule = QVZRModelObject::create<QVZRCategoriesRule>(selfPointer());
    m_indexingRules = std::make_shared<QVZRModelObjectSet>(0, this);
    m_typeCollections = std::make_shared<QVZRModelObjectSet>(0, this);

    // A file that cannot be read is moved aside, never overwritten; the
    // default configuration takes its place.
    QVariantMap propertyList = QVZRReadApplicationSupportFile(ConfigurationFileName, QMetaType::QVariantMap).toMap();
    if (unsafeIntegerForKey(propertyList, QStringLiteral("version")) < OldestReadableVersion) {
        const QString defaults
            = QVBundle::mainBundle()->pathForResource(QStringLiteral("DefaultConfiguration"), QStringLiteral("plist"));
        propertyList = defaults.isEmpty() ? QVariantMap() : QVPropertyList::readFile(defaults).toMap();
    }
    initWithPropertyList(propertyList);
    // A scan that brought the last run down is named before the daemon starts
    // scanning again, so that the user may disable its rule first.
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = indexingRules();
    QVZRIndexingCenter::defaultCenter().detectRecentCrashWithIndexingRules(rules);
    QVZRIndexingDaemon::sharedDaemon().addIndexingRules(rules);
}

void QVZRConfiguration::initWithPropertyList(const QVariantMap &propertyList)
{
    const qint64 version = unsafeIntegerForKey(propertyList, QStringLiteral("version"));
    initModelObjectSet(*m_typeCollections, arrayForKey(propertyList, QStringLiteral("typeCollections")), version,
                       QStringLiteral("QVZRTypeCollection"));
    const QString builtInPath
        = QVBundle::mainBundle()->pathForResource(QStringLiteral("TypeCollections"), QStringLiteral("plist"));
    if (!builtInPath.isEmpty())
        initModelObjectSet(*m_typeCollections, QVPropertyList::readFile(builtInPath).toList(), version,
                           QStringLiteral("QVZRTypeCollection"));
    initModelObjectSet(*m_indexingRules, arrayForKey(propertyList, QStringLiteral("rules")), version, QString());

    const QVariantMap aliasNames = dictionaryForKey(propertyList, QStringLiteral("aliasNames"));
    QWriteLocker locker(&m_itemStateLock);
    m_aliasNames.clear();
    for (auto entry = aliasNames.cbegin(); entry != aliasNames.cend(); ++entry) {
        if (entry.value().typeId() == QMetaType::QString)
            m_aliasNames.insert(entry.key(), entry.value().toString());
    }
    m_disabledItems.clear();
    enumerateStrings(arrayForKey(propertyList, QStringLiteral("disabledItems")),
                     [this](const QString &identifier) { m_disabledItems.insert(identifier); });
}

void QVZRConfiguration::initModelObjectSet(QVZRModelObjectSet &set, const QVariantList &entries,
                                           qint64 configurationVersion, const QString &memberClass)
{
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QVariantMap entry = dictionaryAtIndex(entries, index);
        const QString className = memberClass.isNull() ? stringForKey(entry, QStringLiteral("className")) : memberClass;
        if (!QVZRModelObject::isModelClass(className)) {
            qCWarning(lcIndexConfiguration).noquote()
                << QStringLiteral("Configuration contains unknown class: %1").arg(className);
            continue;
        }
        const QVariantMap properties = QVZRModelObject::migrateProperties(className, entry, configurationVersion);
        std::shared_ptr<QVZRModelObject> object;
        if (m_categoriesRule && className == m_categoriesRule->className()) {
            m_categoriesRule->setPropertyListRepresentation(properties);
            object = m_categoriesRule;
        } else {
            object = QVZRModelObject::modelObjectWithConfiguration(className, selfPointer(), properties);
        }
        const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object);
        if (!object || (rule && !rule->shouldBeIncludedInUserConfiguration()))
            continue;
        set.addObject(object);
    }
}
