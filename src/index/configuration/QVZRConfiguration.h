// The one persisted model of what the application indexes. It owns the
// indexing rules and the type collections (as observed sets of model
// objects), the disabled items and the alias names the user gave to items
// (both keyed by item identifier), and it is the one place through which every
// change to them is made: undoable with its own undo manager, counted, saved
// at once while "AutosaveConfigurationChanges" is on, and announced once per
// turn of the event loop through announcements().
//
// The search, the main window, the index window and the items reach it
// through sharedConfiguration(); it also stands at the top of items' chains of
// parents. It keeps "Configuration.plist" in the application's support folder
// (QVZRApplicationSupport).
// Main thread only, except the item-state look-ups (isItemEnabled,
// aliasNameForItem), which items make while they are built on the indexing
// thread.
#pragma once

#include "QVZRIndexingRule.h"
#include "QVZRItem.h"
#include "QVZRItemStore.h"
#include "QVZRModelObject.h"
#include "QVZRModelObjectSet.h"

#include <QHash>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <memory>

namespace zinnor {

class QVZRCategoriesRule;
class QVZRIndexingRulesEnumerator;
class QVZRInitialConfiguration;
class QVZRTypeCollection;
class QVZRUndoManager;
class QVZRConfiguration;

// What one turn of the event loop changed among a configuration's objects of
// one notification class name (QVZRObject::notificationClassName()): what
// was inserted, deleted and updated, and the keys updated.
struct QVZRModelObjectsChange
{
    QString className;
    QVZRObjectSet insertedObjects;
    QVZRObjectSet deletedObjects;
    QVZRObjectSet updatedObjects;
    QSet<QString> updatedKeys;
};
// The indexing rules among the objects.
QList<std::shared_ptr<QVZRIndexingRule>> QVZRIndexingRulesInObjectSet(const QVZRObjectSet &objects);

// One object for the changes of every configuration: the indexing daemon and
// centre, the search and the index window are made before the shared
// configuration, and tests make configurations of their own. Main thread.
class QVZRModelObjectsAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // Once per turn of the event loop and notification class name with
    // changes, after the turn that made them.
    void modelObjectsDidChange(QVZRConfiguration *configuration, const QVZRModelObjectsChange &change);
};

// Kinds of change for updateChangeCount().
enum QVZRDocumentChangeType : qint64 {
    QVZRChangeDone = 0,
    QVZRChangeUndone = 1,
    QVZRChangeCleared = 2,
    QVZRChangeReadOtherContents = 3,
    QVZRChangeAutosaved = 4,
    QVZRChangeRedone = 5,
    QVZRChangeDiscardable = 256,
};

class QVZRConfiguration : public QObject, public QVZRItemStore, public QVZRModelObjectObserver
{
    Q_OBJECT
public:
    // The shared configuration: made and loaded on the first call (the initial
    // configuration holds the first-run choices of the welcome window); later
    // calls return it and ignore the argument.
    static QVZRConfiguration &
    configurationWithInitialConfiguration(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration
                                          = nullptr);
    // The shared configuration (the class operation "configuration", named
    // apart from the instance's own configuration()); before it exists a
    // programming error (std::logic_error "Method called without initial
    // configuration setup.").
    static QVZRConfiguration &sharedConfiguration();
    static bool isConfigurationInitialized();
    // Lets the shared configuration go (at the end of the program, while the
    // application and the threads its observers use still run); from then
    // on isConfigurationInitialized() answers false.
    static void releaseSharedConfiguration();
    // Where every configuration tells of the changes of its objects.
    static QVZRModelObjectsAnnouncements &announcements();

    // A configuration of its own, loaded, that is not the shared one (the
    // shared one is made by configurationWithInitialConfiguration); the
    // first-run choices apply when it builds the default configuration.
    static std::shared_ptr<QVZRConfiguration>
    create(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration = nullptr);

    // "Configuration.plist" in the application's support folder; null when
    // there is no support folder.
    static QString configurationPath();

    ~QVZRConfiguration() override;

    static QString staticClassName() { return QStringLiteral("QVZRConfiguration"); }
    QString className() const override { return staticClassName(); }
    std::shared_ptr<QVZRItemRule> indexingRule() const override { return nullptr; }
    bool isItem() const override { return false; }

    // ---------------------------------------------------------------------------
    // Accessors.

    QList<std::shared_ptr<QVZRIndexingRule>> indexingRules() const;
    std::shared_ptr<QVZRModelObjectSet> indexingRuleSet() const { return m_indexingRules; }
    std::shared_ptr<QVZRCategoriesRule> categoriesRule() const { return m_categoriesRule; }
    QList<std::shared_ptr<QVZRTypeCollection>> typeCollections() const;
    std::shared_ptr<QVZRModelObjectSet> typeCollectionSet() const { return m_typeCollections; }
    QVZRUndoManager &undoManager() const { return *m_undoManager; }
    bool hasChanges() const { return m_changeCount != 0; }
    qint64 changeCount() const { return m_changeCount; }
    // The user default "AutosaveConfigurationChanges" (registered YES), read
    // on every call.
    bool autosavesChanges() const;

    // ---------------------------------------------------------------------------
    // Undoable changes.

    // Inserts objects into a collection (or deletes them from it) and names the
    // undo action "Add %@" ("Delete %@"). Only objects that really enter (or
    // leave) the collection are made undoable and announced; nothing at all
    // happens for an empty list or when nothing changed. The key names the
    // configuration's property for change signals; null for a rule's items.
    void insertObjects(const QVZRObjectList &objects, const std::shared_ptr<QVZRObjectCollection> &collection,
                       const QString &key);
    void deleteObjects(const QVZRObjectList &objects, const std::shared_ptr<QVZRObjectCollection> &collection,
                       const QString &key);
    void addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void deleteIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void addTypeCollections(const QList<std::shared_ptr<QVZRTypeCollection>> &typeCollections);
    void deleteTypeCollections(const QList<std::shared_ptr<QVZRTypeCollection>> &typeCollections);
    // Sets the values; true when anything changed (then undoable and announced).
    bool updateObject(const std::shared_ptr<QVZRObject> &object, const QVariantMap &values) override;

    // ---------------------------------------------------------------------------
    // Item state (not undoable, not counted, not announced: callers do that).

    bool isItemEnabled(const QVZRItem &item) const override;
    void enableItem(const QVZRItem &item) override;
    void disableItem(const QVZRItem &item) override;
    QString aliasNameForItem(const QVZRItem &item) const override;
    void setAliasNameForItem(const QString &name, const QVZRItem &item) override;
    QStringList disabledItemIdentifiers() const;
    QHash<QString, QString> aliasNames() const;

    // ---------------------------------------------------------------------------
    // Look-ups.

    // The configuration's own instance of an item: the item itself when a rule
    // owns it; else the first enabled indexed item with its identifier; else,
    // for an item with a path, the rule item with that path; else null.
    std::shared_ptr<QVZRItem> member(const std::shared_ptr<QVZRItem> &item) const override;
    // The categories rule's category of the name (made when missing); null
    // only while the configuration has no categories rule. Any thread.
    std::shared_ptr<QVZRItem> categoryWithName(const QString &categoryName) override;
    // A new root item of browsing with this configuration as its parent.
    std::shared_ptr<QVZRItem> rootItem() override;
    // The categories rule's domain counts: 0 for a domain of fewer than two
    // items. Any thread.
    qint64 numberOfItemsInURLDomain(const QString &domain) const override;
    qint64 numberOfItemsInEmailDomain(const QString &domain) const override;
    // The first rule whose name is the string.
    std::shared_ptr<QVZRIndexingRule> ruleNamed(const QString &name) const;
    // The rules of the class T or a subclass.
    template<class T> QList<std::shared_ptr<T>> rulesOfClass() const
    {
        return m_indexingRules ? m_indexingRules->objectsOfClass<T>() : QList<std::shared_ptr<T>>();
    }
    // The lazy walk over every indexed item (QVZRIndexingRulesEnumerator).
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override;
    // The same a rule at a time, each stamped by its rule.
    std::vector<IndexPart> indexPartsWithOptions(qint64 options) const override;

    // ---------------------------------------------------------------------------
    // Maintenance, change count and the configuration file.

    void purgeObsoleteItems();
    void updateIndexForAllRules();
    // Hands the rules' end to the indexing daemon and drops rules, type
    // collections, alias names and disabled items.
    void invalidate();
    void updateChangeCount(qint64 changeType);
    // The contents of "Configuration.plist". Rule entries of kinds this
    // program does not know are written back as they were read, after the
    // known rules.
    QVariantMap propertyListRepresentation() const;
    // Writes "Configuration.plist", clears the change count and deletes the
    // index cache files no enabled rule claims; a failed write is logged and
    // leaves the change count as it was.
    bool save();
    // Drops the undo stack and the changes and loads the file again.
    void revertToSavedConfiguration();
    // Deletes the file, then reverts (to an empty configuration).
    void revertToFactoryConfiguration();

    // QVZRModelObjectObserver: a member's persisted property changed.
    void observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &oldValue,
                            const QVariant &newValue) override;

signals:
    // Around changes of the configuration's own collections ("indexingRules",
    // "typeCollections").
    void willChangeValueForKey(const QString &key);
    void didChangeValueForKey(const QString &key);

private:
    QVZRConfiguration();

    enum class ChangeKind { Inserted, Deleted, Updated };

    std::shared_ptr<QVZRConfiguration> selfPointer() const;
    void load(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration);
    // Builds the configuration from a dictionary of the file's format: a saved
    // file, or the default configuration with the factory rules. True when the
    // result must be saved.
    bool initWithPropertyList(const QVariantMap &propertyList, bool addFactoryRules,
                              const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration);
    void initModelObjectSet(QVZRModelObjectSet &set, const QVariantList &entries, qint64 configurationVersion,
                            const QString &memberClass);
    // The user's own type collections, in set order.
    QList<std::shared_ptr<QVZRTypeCollection>> customTypeCollections() const;
    // Deletes the index cache files that no enabled rule claims.
    void deleteUnusedCacheFiles() const;
    QVZRObjectList insertObjectsPrimitive(const QVZRObjectList &objects,
                                          const std::shared_ptr<QVZRObjectCollection> &collection, const QString &key);
    QVZRObjectList deleteObjectsPrimitive(const QVZRObjectList &objects,
                                          const std::shared_ptr<QVZRObjectCollection> &collection, const QString &key);
    bool objectDidUpdate(const std::shared_ptr<QVZRObject> &object, const QVariantMap &oldValues,
                         const QVariantMap &newValues);
    void prepareNotificationObjects(const QVZRObjectList &objects, ChangeKind kind,
                                    const QStringList &updatedKeys = {});
    void postNotification();

    std::shared_ptr<QVZRCategoriesRule> m_categoriesRule;
    std::shared_ptr<QVZRModelObjectSet> m_indexingRules;
    std::shared_ptr<QVZRModelObjectSet> m_typeCollections;
    // Rule entries whose class this program does not know, kept as read.
    QVariantList m_unknownRuleEntries;
    mutable QReadWriteLock m_itemStateLock;
    QSet<QString> m_disabledItems;
    QHash<QString, QString> m_aliasNames;
    QVZRUndoManager *m_undoManager;
    // Waiting changes by notification class name; empty when none wait.
    QHash<QString, QVZRModelObjectsChange> m_notificationProperties;
    bool m_notificationScheduled = false;
    qint64 m_changeCount = 0;
    bool m_valuesDidChange = false;
};

template<class T> std::shared_ptr<T> QVZRIndexingRule::firstExistingRule()
{
    const QList<std::shared_ptr<T>> rules = QVZRConfiguration::sharedConfiguration().rulesOfClass<T>();
    return rules.isEmpty() ? nullptr : rules.first();
}

} // namespace zinnor
