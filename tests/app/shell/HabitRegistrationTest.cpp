// Every use of an item turns into habits, a recent item and a feature count;
// Assign Abbreviation makes an item the top match of an abbreviation.
#include "QVAbbreviationMatcher.h"
#include "QVZRConfiguration.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHabitsStore.h"
#include "QVZRIndexingRule.h"
#include "QVZRRecentItems.h"
#include "QVZRRecentItemsRule.h"
#include "ShellTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Drives the registration of item uses against a recording target, a list manager and a freshly
// loaded habits store, then reads the result back from the store, the recent items, the index and
// the manager. SetUp clears the saved data and the shared objects, so the exact counts the tests
// expect start from nothing; TearDown lets go of the process-wide state a test may have set. A
// test that needs an index creates the shared configuration in its own body. make() builds a
// registration object for one call, so what links two calls lives in the manager and the store.
class HabitRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No index of an earlier test: an item noted as used there would be
        // an indexed recent item here.
        QVZRConfiguration::releaseSharedConfiguration();
        // The folder goes before load() runs, so that habits an earlier test left on disk cannot
        // reach the new store.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zinnor"))
            .removeRecursively();
        habits = QVZRHabitsStore::load();
        QVZRRecentItems::sharedInstance().clearRecentItems();
        // A feature the statistics know, as an item's rule names it: the same
        // one in every run (the set's order changes from process to process),
        // and one counted by itself ("InstantSend" reads the sum of two others).
        QStringList keys = QVZRHabitsStore::featureKeys().values();
        keys.sort();
        // The first key in sorted order that passes is taken. contains() drops
        // "FileContentBrowsing" and the like as well as "Browsing" itself: the browsing test
        // expects a count of 1 for "Browsing" and 0 for this feature, which one key could not
        // meet.
        for (const QString &key : keys) {
            if (!key.contains(QStringLiteral("Browsing")) && key != QStringLiteral("FileOperations")
                && key != QStringLiteral("InstantSend")) {
                feature = key;
                break;
            }
        }
        item = makeShellItem(QStringLiteral("Safari"), feature);
    }
    void TearDown() override
    {
        // Undone here rather than at the end of the test that sets them, because a failed ASSERT
        // returns from the test body early while TearDown still runs.
        QVZRHabits::setDefaultHabits(nullptr);
        QVZRConfiguration::releaseSharedConfiguration();
    }

    // Declared before target, whose initializer uses it: members are initialized in the order of
    // their declaration.
    std::shared_ptr<PlainItemListManager> manager = std::make_shared<PlainItemListManager>();
    RecordingTarget target{manager};
    std::shared_ptr<QVZRHabitsStore> habits;
    QString feature;
    std::shared_ptr<ShellTestItem> item;

    // Passes the store as a raw pointer that the fixture keeps alive. habits is null until SetUp
    // has run, so this is for test bodies only.
    QVZRHabitRegistration make() { return QVZRHabitRegistration(target, manager, habits.get()); }
};

} // namespace

TEST_F(HabitRegistration, OpeningAfterTypingRecordsTheUseAndClearsTheAbbreviationNextTurn)
{
    manager->setAbbreviation(QStringLiteral("saf"));
    // The registration object ends with this statement, before the abbreviation is cleared, so the
    // clearing must not need it to be still alive.
    make().registerHabitsForItem(item, QVZRHabitReasonOpen);
    const QString key = item->habitsRegistrationKey();
    EXPECT_EQ(habits->objectHabits().value(key), 1);
    EXPECT_TRUE(habits->lastAccessTimestamps().contains(key));
    ASSERT_NE(habits->abbreviationHabitsForAbbreviation(QStringLiteral("saf")), nullptr);
    EXPECT_TRUE(habits->abbreviationHabitsForAbbreviation(QStringLiteral("saf"))->contains(key));
    EXPECT_EQ(habits->accessCountForFeature(feature), 1u);
    EXPECT_EQ(QVZRRecentItems::sharedInstance().items().value(0), item);
    EXPECT_EQ(manager->abbreviation(), QStringLiteral("saf")) << "cleared on the next pass, not at once";
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->abbreviation().isNull());
}

TEST_F(HabitRegistration, AUseIsNotedInTheRecentItemsRule)
{
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration();
    // Takes the rule the initial configuration may already hold and adds one only when there is
    // none, so the checks below read the first such rule.
    std::shared_ptr<QVZRRecentItemsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRRecentItemsRule>();
    if (!rule) {
        rule = QVZRModelObject::create<QVZRRecentItemsRule>(
            std::dynamic_pointer_cast<QVZRConfiguration>(QVZRItemStore::sharedStore()));
        configuration.addIndexingRules({rule});
    }
    make().registerHabitsForItem(item, QVZRHabitReasonOpen);
    EXPECT_EQ(rule->recentZinnorItems().value(0), item);
    EXPECT_TRUE(rule->items().contains(item));
    EXPECT_TRUE(item->recentUsageDate().isValid());
}

TEST_F(HabitRegistration, BrowsingCountsOnlyBrowsingUntilSomethingWasTyped)
{
    make().registerHabitsForItem(item, QVZRHabitReasonBrowsing);
    EXPECT_TRUE(habits->objectHabits().isEmpty());
    EXPECT_EQ(habits->accessCountForFeature(QStringLiteral("Browsing")), 1u);
    EXPECT_EQ(habits->accessCountForFeature(feature), 0u);

    // The same reason again, now with text typed: the use itself is recorded. The object habits
    // were empty up to here, so the 1 below comes from this second call alone.
    manager->setAbbreviation(QStringLiteral("sa"));
    make().registerHabitsForItem(item, QVZRHabitReasonBrowsing);
    EXPECT_EQ(habits->objectHabits().value(item->habitsRegistrationKey()), 1);
    EXPECT_NE(habits->abbreviationHabitsForAbbreviation(QStringLiteral("sa")), nullptr);
}

TEST_F(HabitRegistration, EachReasonCountsItsFeature)
{
    const struct
    {
        quint64 reason;
        QString expected;
    } cases[] = {
        {QVZRHabitReasonTextInputCommitted, QString()},
        {QVZRHabitReasonAssignAbbreviation, QStringLiteral("item")},
        {QVZRHabitReasonBrowsing, QStringLiteral("Browsing")},
        {QVZRHabitReasonFileContentBrowsing, QStringLiteral("FileContentBrowsing")},
        {QVZRHabitReasonAppendPrepend, QStringLiteral("FileOperations")},
        {QVZRHabitReasonRename, QStringLiteral("FileOperations")},
        {QVZRHabitReasonInfoBrowsing, QStringLiteral("InfoBrowsing")},
        {QVZRHabitReasonOpen, QStringLiteral("item")},
        {QVZRHabitReasonOpenTerminalHere, QString()},
        {QVZRHabitReasonRunTerminalCommandWith, QString()},
        {QVZRHabitReasonTextInputStarted, QStringLiteral("item")},
        {QVZRHabitReasonExpertBrowsing, QStringLiteral("UnixExpertBrowsing")},
        {26, QString()},
    };
    // The item names "item" as its feature, a text that no reason in the table has of its own, so
    // the rows expecting it show that the answer came from the item.
    const auto described = makeShellItem(QStringLiteral("Safari"), QStringLiteral("item"));
    for (const auto &c : cases)
        EXPECT_EQ(QVZRFeatureKeyForHabitReason(c.reason, described.get()), c.expected) << c.reason;
}

TEST_F(HabitRegistration, RegisteringTurnsTheInstantSendIndicationOff)
{
    class Indicating : public RecordingTarget
    {
    public:
        using RecordingTarget::RecordingTarget;
        bool indication = true;
        void setShowsInstantSendIndication(bool shows) override { indication = shows; }
    } indicating(manager);
    // With a null item there is no use to record, yet the indication has to go off all the same.
    // The registration is built by hand because make() would pass the fixture's own target.
    QVZRHabitRegistration(indicating, manager, habits.get()).registerHabitsForItem(nullptr, QVZRHabitReasonOpen);
    EXPECT_FALSE(indicating.indication);
}

TEST_F(HabitRegistration, AbbreviationThatCannotMatchBecomesACustomShortcutAtTheTop)
{
    // The search asks the index whether an item is in it, as the program's does.
    QVZRConfiguration::configurationWithInitialConfiguration();
    // Another item has led "xq" and "sn" for a while.
    const QString rival = QStringLiteral("shelltest:rival");
    for (const QString &abbreviation : {QStringLiteral("xq"), QStringLiteral("sn")}) {
        habits->registerObjectKey(rival, abbreviation, nullptr, false, false);
        habits->registerObjectKey(rival, abbreviation, nullptr, false, false);
    }
    auto isTop = [this, rival](const QString &abbreviation, const QString &key) {
        // Null when nothing has been learnt for the abbreviation, which counts as not at the top.
        // The comparison is strict: a tie with the rival fails.
        const QVHabitTable *places = habits->abbreviationHabitsForAbbreviation(abbreviation);
        return places && QVHabitPlace(*places, key) > QVHabitPlace(*places, rival);
    };

    // Items searched by their name and shortcut, which they read from the
    // program's habits.
    class SearchedItem : public ShellTestItem
    {
    public:
        using ShellTestItem::ShellTestItem;
        QString originalName() const override { return name; }
        QString searchString() const override { return QVZRItem::searchString(); }
    };
    // The items read their shortcuts from the default habits, and commitAbbreviation() below
    // writes to the store it is given. Both have to be the same store, or the new shortcut would
    // never show up in a search string.
    QVZRHabits::setDefaultHabits(habits);
    auto searched = [](const QString &name) {
        auto made = QVZRItem::create<SearchedItem>(nullptr, QStringLiteral("shelltest:") + name);
        made->name = name;
        return made;
    };
    item = searched(QStringLiteral("Safari"));
    const auto bystander = searched(QStringLiteral("Xeno Quill"));
    auto found = [&](const QString &abbreviation) {
        // Read anew on each call, since an assigned shortcut changes the search string.
        const QStringList names{item->searchString(), bystander->searchString()};
        const auto hits = objectsForAbbreviation(names, abbreviation);
        return hits ? *hits : QStringList();
    };
    // X begins "Xeno" and Q begins "Quill", while "Safari" has neither letter, so only the
    // bystander is found.
    EXPECT_EQ(found(QStringLiteral("xq")), QStringList{bystander->searchString()});

    const QString key = item->habitsRegistrationKey();
    QVZRHabitRegistration::commitAbbreviation(*habits, item, QStringLiteral("XQ"));
    EXPECT_EQ(habits->customShortcuts().value(key), QStringLiteral("xq"));
    EXPECT_TRUE(isTop(QStringLiteral("xq"), key));
    // A search with the shortcut now finds the item.
    EXPECT_TRUE(found(QStringLiteral("xq")).contains(item->searchString())) << item->searchString().toStdString();
    EXPECT_FALSE(bystander->searchString().contains(QStringLiteral("xq")));

    // One that matches the name ranks the item first without a shortcut.
    const auto other = makeShellItem(QStringLiteral("Safe Notes"));
    QVZRHabitRegistration::commitAbbreviation(*habits, other, QStringLiteral("sn"));
    // S and N begin the two words of "Safe Notes", so no shortcut is stored; the rival's two uses
    // are outranked all the same.
    EXPECT_FALSE(habits->customShortcuts().contains(other->habitsRegistrationKey()));
    EXPECT_TRUE(isTop(QStringLiteral("sn"), other->habitsRegistrationKey()));
}

TEST_F(HabitRegistration, AssigningNeedsAnIndexedItemOutsideSubSearchOnlyRules)
{
    // Not in the index: the not-applicable alert.
    manager->setItemListContent({item}, 0);
    {
        AnsweringAlerts alerts(0);
        make().assignAbbreviation();
        ASSERT_EQ(alerts.asked.size(), 1);
        EXPECT_EQ(alerts.asked.first(), QStringLiteral("This item cannot be given an abbreviation."));
    }

    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration();
    ASSERT_FALSE(configuration.indexingRules().isEmpty());
    const std::shared_ptr<QVZRIndexingRule> rule = configuration.indexingRules().first();
    rule->setSubsearchOnly(true);
    const auto indexed = QVZRItem::create<ShellTestItem>(rule, QStringLiteral("shelltest:indexed"));
    // Proves the item is in the index, so that the refusal below comes from the rule and not from
    // the missing membership checked above.
    ASSERT_EQ(configuration.member(indexed), indexed);
    manager->setItemListContent({indexed}, 0);
    {
        AnsweringAlerts alerts(0);
        make().assignAbbreviation();
        ASSERT_EQ(alerts.informative.size(), 1);
        EXPECT_TRUE(alerts.informative.first().contains(rule->name())) << alerts.informative.first().toStdString();
        EXPECT_TRUE(target.attached.isEmpty());
    }

    // Otherwise the field takes the abbreviation, shown as it is searched.
    rule->setSubsearchOnly(false);
    manager->setAbbreviation(QStringLiteral("ix"));
    make().assignAbbreviation();
    // Counts over the whole test, so it also shows that the two refused attempts attached nothing.
    ASSERT_EQ(target.attached.size(), 1);
    QString proposal;
    target.attached.first()->getInitialStringValue(&proposal, nullptr);
    EXPECT_EQ(proposal, QStringLiteral("IX"));

    // Return teaches the typed abbreviation to the habits: "qz" does not
    // match "Item", so it becomes the item's shortcut.
    EXPECT_EQ(target.attached.first()->commitTextInputWithString(QStringLiteral("QZ"), 0, nullptr),
              quint64(QVZRTextInputCommitEndTextInput | QVZRTextInputCommitResetAbbreviation));
    EXPECT_EQ(habits->customShortcuts().value(indexed->habitsRegistrationKey()), QStringLiteral("qz"));
}

TEST_F(HabitRegistration, AssigningDuringASendToBeeps)
{
    class SendingManager : public PlainItemListManager
    {
    public:
        bool isSendToInProgress() const override { return true; }
    };
    auto sending = std::make_shared<SendingManager>();
    RecordingTarget sendingTarget(sending);
    QVZRHabitRegistration assigning(sendingTarget, sending, habits.get());
    EXPECT_FALSE(assigning.canAssignAbbreviation());
    assigning.assignAbbreviation();
    // The whole list is compared, so any other recorded call beside the beep would fail too.
    EXPECT_EQ(sendingTarget.calls, QStringList{QStringLiteral("beep")});
}

} // namespace zinnor
