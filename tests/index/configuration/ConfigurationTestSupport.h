// Rule kinds, items and engine stand-ins for the tests of the index
// configuration, and a fixture that gives every test a fresh configuration
// whose "Configuration.plist" lives in a temporary folder.
#pragma once

#include "QVBundle.h"
#include "QVError.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRIndexObserver.h"
#include "QVZRIndexScanner.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingDaemon.h"
#include "QVZRIndexingRule.h"
#include "QVZRNamedItem.h"
#include "QVZRRuleFactory.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zinnor {

// An item whose send-to wish and path a test sets.
class TestItem : public QVZRNamedItem
{
public:
    using QVZRNamedItem::QVZRNamedItem;
    QString className() const override { return QStringLiteral("TestItem"); }
    bool isPotentialSendToTargetItem() const override { return sendToTarget; }
    QString path() const override { return filePath; }

    bool sendToTarget = false;
    QString filePath;
};

// A rule kind with one option of its own ("depth", formerly "oldDepth") and
// the wishes a test sets.
class TestRule : public QVZRIndexingRule
{
public:
    // This string also appears as the registered class name and as the key of the property table
    // in registerTestClasses, so the three have to change together.
    QString className() const override { return QStringLiteral("TestRule"); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Test Rule"); }
    qint64 comparingPrecedence() const override { return precedence; }
    bool allowsMultipleInstances() const override { return true; }
    bool canContainUnownedItems() const override { return containsUnownedItems; }
    bool indexIsMutable() const override { return mutableIndex; }
    QStringList observedPaths() const override { return paths; }
    QVError indexUpdatePreconditionError() const override { return preconditionError; }
    // The key decides, not its value: values holding "depth" answer true even when the number
    // stays the same, while "flag" or "tags" alone answer false.
    bool shouldResetIndexUpdatePreconditionAlertForUpdatedValues(const QVariantMap &values) const override
    {
        return values.contains(QStringLiteral("depth"));
    }
    // The map runs from the old key to the new one, so a value stored under "oldDepth" belongs to
    // "depth".
    QVariantMap legacyKeyMigrationDictionary() const override
    {
        return {{QStringLiteral("oldDepth"), QStringLiteral("depth")}};
    }
    std::shared_ptr<QVZRItem> createRuleItem() override
    {
        // The flag chooses between two rule items: false leaves the choice to the base class, true
        // makes a TestItem.
        if (!plainRuleItem)
            return QVZRIndexingRule::createRuleItem();
        // shared_from_this() needs a rule that a shared_ptr already owns, so this branch must not
        // be reached from a constructor.
        return QVZRItem::create<TestItem>(shared_from_this(), QStringLiteral("rule"), QStringLiteral("Rule Item"));
    }

    // The three keys here have to match those in setValueForKey. A key handled on one side alone
    // would be written to the member and read from the base class, or the other way round.
    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("depth"))
            return depth;
        if (key == QLatin1String("flag"))
            return flag;
        if (key == QLatin1String("tags"))
            return tags;
        return QVZRIndexingRule::valueForKey(key);
    }
    // Each own key is converted to its member's type before changeValue gets the member, the new
    // value and the key. A variant that can't be converted becomes 0, false or an empty list, as
    // QVariant's conversions do. Unknown keys go on to the base class.
    void setValueForKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("depth"))
            changeValue(depth, value.toLongLong(), key);
        else if (key == QLatin1String("flag"))
            changeValue(flag, value.toBool(), key);
        else if (key == QLatin1String("tags"))
            changeValue(tags, value.toList(), key);
        else
            QVZRIndexingRule::setValueForKey(value, key);
    }

    // The initial depth and flag differ from the entries that registerTestClasses puts in the
    // table (1 and true), so a test can tell a value from the table from an untouched member.
    qint64 depth = 0;
    bool flag = false;
    QVariantList tags;
    qint64 precedence = 10;
    bool containsUnownedItems = false;
    bool mutableIndex = false;
    bool plainRuleItem = false;
    QStringList paths;
    QVError preconditionError;
};

// Inherits the keys, wishes and members of TestRule and changes just the class name. With that
// name it has its own table entry, which sets "flag" to false where TestRule's entry sets it to
// true.
class TestSubRule : public TestRule
{
public:
    QString className() const override { return QStringLiteral("TestSubRule"); }
};

// A finished scan: it hands out the items and the start time it was built with, so a test decides
// the result of a scan without anything being searched.
class TestScanner : public QVZRIndexScanner
{
public:
    TestScanner(QVZRItemList items, double start)
        : m_items(std::move(items))
        , m_start(start)
    { }
    QVZRItemList items() const override { return m_items; }
    QVTimestamp indexingStartTimestamp() const override { return QVTimestamp(m_start); }

private:
    QVZRItemList m_items;
    double m_start;
};

// Notes the rules instead of passing them to the base class. The rules of successive calls run
// together in one list, so two calls with one rule each look the same as one call with two.
class RecordingDaemon : public QVZRIndexingDaemon
{
public:
    void addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override { added += rules; }
    void removeIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override { removed += rules; }
    QList<std::shared_ptr<QVZRIndexingRule>> added;
    QList<std::shared_ptr<QVZRIndexingRule>> removed;
};

// Both ways of asking for indexing end in one list, which keeps their order relative to each
// other. Nothing is scheduled; a test that needs items calls scan itself.
class RecordingCenter : public QVZRIndexingCenter
{
public:
    void scheduleIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &reason) override
    {
        requests.append({rule, reason});
    }
    void scheduleIndexingOnUserRequestForRule(const std::shared_ptr<QVZRIndexingRule> &rule) override
    {
        // This request comes without a reason, so a fixed text stands in its place and tells it
        // apart from scheduled requests, as long as those don't use the same words.
        requests.append({rule, QStringLiteral("user request")});
    }
    // The pairs hold shared pointers, so a rule named here stays alive until the list is cleared
    // or the center goes away.
    QList<std::pair<std::shared_ptr<QVZRIndexingRule>, QString>> requests;
};

class RecordingObserver : public QVZRIndexObserver
{
public:
    void invalidate() override { invalidated = true; }
    // Goes from false to true and is not set back, so it tells that invalidate() was called but
    // not how often.
    bool invalidated = false;
};

// Hands out recording observers in place of ones that watch the disk. The paths and the
// modification flag are those of the latest call, while the list of observers grows with each
// call.
class RecordingObserverFactory : public QVZRIndexObserverFactory
{
public:
    std::shared_ptr<QVZRIndexObserver> pathObserver(const std::shared_ptr<QVZRIndexingRule> &, const QStringList &paths,
                                                    bool modificationTriggersReindexing) override
    {
        observedPaths = paths;
        modifications = modificationTriggersReindexing;
        made.append(std::make_shared<RecordingObserver>());
        // The factory keeps its own reference, so a test can still look at an observer's
        // invalidated flag after the rule has let go of it.
        return made.last();
    }
    QStringList observedPaths;
    bool modifications = false;
    QList<std::shared_ptr<RecordingObserver>> made;
};

class RecordingManager : public QVZRConfigurationManager
{
public:
    void revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &rule) override { revealed.append(rule); }
    void presentIndexUpdatePreconditionError(const std::shared_ptr<QVZRIndexingRule> &, const QVError &error) override
    {
        presented.append(error);
    }
    QList<std::shared_ptr<QVZRIndexingRule>> revealed;
    // Just the error is kept; a test that needs to know which rule it belongs to has to arrange
    // for a single rule to report.
    QList<QVError> presented;
};

// The display names of the items, in their order.
inline QStringList namesOf(const QVZRItemList &items)
{
    QStringList names;
    for (const auto &item : items)
        names.append(item->displayName());
    return names;
}

// Makes the folder with its parents; its path.
inline QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

// The rules that one signal of every rule's announcements (itemsDidChange,
// observationStateDidChange) named while it lives, in order.
class RuleAnnouncementRecorder
{
public:
    using Signal = void (QVZRIndexingRuleAnnouncements::*)(QVZRIndexingRule *);
    explicit RuleAnnouncementRecorder(Signal signal)
    {
        // m_context is the receiver of the connection, so Qt cuts it when the recorder is
        // destroyed and the lambda is not called with a dangling this. The QObject member also
        // makes the recorder impossible to copy, which would otherwise leave the copy unconnected.
        QObject::connect(&QVZRIndexingRule::announcements(), signal, &m_context,
                         [this](QVZRIndexingRule *rule) { rules.append(rule); });
    }
    // Plain pointers, which don't keep a rule alive. Compare them with rules the test still holds
    // rather than reading through them.
    QList<QVZRIndexingRule *> rules;

private:
    QObject m_context;
};

// The changes that configurations announced while it lives, in order, with
// the configuration of each.
class ModelChangeRecorder
{
public:
    ModelChangeRecorder()
    {
        QObject::connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange,
                         &m_context, [this](QVZRConfiguration *configuration, const QVZRModelObjectsChange &change) {
                             // Both lists grow together in one call, so the configuration at an
                             // index belongs to the change at the same index.
                             configurations.append(configuration);
                             changes.append(change);
                         });
    }
    QList<QVZRConfiguration *> configurations;
    QList<QVZRModelObjectsChange> changes;

private:
    QObject m_context;
};

class ConfigurationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest runs this once for each suite built on the fixture, before its first test.
        // The variable is set before the bundle is reset, so a bundle looked up afterwards meets
        // the new folder.
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        registerTestClasses();
        // Every test starts with an empty support folder.
        supportFolder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
        // This must stay ahead of the removal: QDir takes an empty path for the working directory,
        // and removeRecursively would then delete that. A fatal failure here leaves SetUp, and
        // GoogleTest skips the test body but still runs TearDown.
        ASSERT_FALSE(supportFolder.isNull());
        QDir(supportFolder).removeRecursively();
        // removeRecursively deletes the folder itself along with its content, so it has to be made
        // again.
        QDir().mkpath(supportFolder);
        daemon = std::make_shared<RecordingDaemon>();
        center = std::make_shared<RecordingCenter>();
        observers = std::make_shared<RecordingObserverFactory>();
        manager = std::make_shared<RecordingManager>();
        QVZRIndexingDaemon::setSharedDaemon(daemon);
        QVZRIndexingCenter::setDefaultCenter(center);
        QVZRIndexObserverFactory::setSharedFactory(observers);
        QVZRConfigurationManager::setSharedInstance(manager);
        // A new configuration starts empty: no factory rules of the kinds
        // this program registers.
        QVZRRuleFactory::setFactoryEntries(QVariantList());
        configuration = QVZRConfiguration::create();
        QVZRItemStore::setSharedStore(configuration);
    }

    void TearDown() override
    {
        // The shared instances outlive the fixture object, so each is cleared here. The date
        // function and the autosave default are not touched by SetUp; they are reset for tests
        // that changed them.
        QVZRItemStore::setSharedStore(nullptr);
        QVZRIndexingDaemon::setSharedDaemon(nullptr);
        QVZRIndexingCenter::setDefaultCenter(nullptr);
        QVZRIndexObserverFactory::setSharedFactory(nullptr);
        QVZRConfigurationManager::setSharedInstance(nullptr);
        QVZRIndexingRule::setCurrentDateFunction(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AutosaveConfigurationChanges"));
    }

    // The test rule kinds join the model classes, with the bundle's table
    // and their own entries.
    static void registerTestClasses()
    {
        // The tag carries the rule type as an argument, so no rule has to exist to name it. For
        // TestRule the returned function creates a TestRule and casts it to QVZRModelObject, which
        // gives the functions of both kinds the same signature.
        const auto factory = [](auto tag) {
            using Rule = typename decltype(tag)::type;
            return [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
                return std::static_pointer_cast<QVZRModelObject>(
                    QVZRModelObject::create<Rule>(configuration, properties));
            };
        };
        QVZRModelObject::registerModelClass(QStringLiteral("TestRule"), QStringLiteral("QVZRIndexingRule"),
                                            factory(std::type_identity<TestRule>()));
        // The second name is the parent class, so TestRule is registered first and the chain reads
        // QVZRIndexingRule, TestRule, TestSubRule.
        QVZRModelObject::registerModelClass(QStringLiteral("TestSubRule"), QStringLiteral("TestRule"),
                                            factory(std::type_identity<TestSubRule>()));
        QVariantMap table = QVPropertyList::readFile(QVTest::resourceFolder()
                                                     + QStringLiteral("/ConfigurationProperties.plist"))
                                .toMap();
        table.insert(QStringLiteral("TestRule"),
                     QVariantMap{{QStringLiteral("depth"), 1},
                                 {QStringLiteral("flag"), true},
                                 {QStringLiteral("tags"), QVariantList{}}});
        // The entry lists just what differs from TestRule's; "depth" and "tags" are left out.
        table.insert(QStringLiteral("TestSubRule"), QVariantMap{{QStringLiteral("flag"), false}});
        QVZRModelObject::loadPropertyTable(table);
    }

    // The rule belongs to the configuration but is not added to its rules; use addRule where the
    // configuration must list it.
    template<class Rule = TestRule> std::shared_ptr<Rule> makeRule(const QVariantMap &properties = {})
    {
        return QVZRModelObject::create<Rule>(configuration, properties);
    }

    // A rule added to the configuration, the undo group of its insertion
    // closed and its notification delivered.
    template<class Rule = TestRule> std::shared_ptr<Rule> addRule(const QVariantMap &properties = {})
    {
        auto rule = makeRule<Rule>(properties);
        configuration->addIndexingRules({rule});
        QVTest::spinEventLoop();
        return rule;
    }

    std::shared_ptr<TestItem> makeItem(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                       bool invisible = false)
    {
        // The lower-cased name serves as the identifier, so "Alpha" gets "alpha". Two names that
        // differ in case alone would get the same one under the same parent.
        auto item = QVZRItem::create<TestItem>(parent, name.toLower(), name);
        item->setInvisible(invisible);
        return item;
    }

    // Gives a rule the items as one scan.
    static void scan(const std::shared_ptr<QVZRIndexingRule> &rule, const QVZRItemList &items, double start = 1000)
    {
        // The scanner lives on the stack, so it is valid just for the call that follows. Tests
        // that compare scans pass their own start time, since the default gives each scan the same
        // 1000.
        const TestScanner scanner(items, start);
        rule->takeItemsFromScanner(&scanner);
    }

    QString supportFolder;
    std::shared_ptr<QVZRConfiguration> configuration;
    std::shared_ptr<RecordingDaemon> daemon;
    std::shared_ptr<RecordingCenter> center;
    std::shared_ptr<RecordingObserverFactory> observers;
    std::shared_ptr<RecordingManager> manager;
};

} // namespace zinnor
