/*
 * Checks a rule's life in the index: its name, the merging of scanned items, its schedule and scan
 * requests, observation, sorting, editing, and what remains when it goes. The fixture records the
 * effects: center notes the scan requests, observers the observers made, and manager the alerts
 * and reveals, so many tests act on a rule and then read these lists. In a merge, a scan hands
 * over newly made items and the rule keeps its own object where an item comes back. Recorded
 * requests are cleared and the clock is replaced before the step that is measured.
 */
#include "ConfigurationTestSupport.h"
#include "QVStringsFile.h"
#include "QVTimestamp.h"
#include "QVZRCategoriesRule.h"
#include "QVZRIndexingRuleGroup.h"
#include "QVZRItemSorting.h"
#include "QVZRUndoManager.h"
#include "QVZRZinnorRootItem.h"
#include "TestPaths.h"

#include <algorithm>
#include <stdexcept>

namespace zinnor {

using IndexingRule = ConfigurationTest;

namespace {

QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// The scale of the rule timestamps: seconds counted from 2001, which nextScheduledTimestamp()
// returns and scans take as their time.
double referenceSeconds(const QDateTime &date)
{
    return QVTimestamp::fromDateTime(date).secondsSince2001();
}

} // namespace

TEST_F(IndexingRule, AliasEqualToTheOwnNameIsNoAlias)
{
    const auto rule = addRule();
    // Spaces and line breaks at the ends are trimmed before the comparison, so this equals the
    // rule's own name and no alias is stored; name() then falls back to the own name.
    rule->setAliasName(QStringLiteral("  Test Rule \n"));
    EXPECT_TRUE(rule->aliasName().isNull());
    EXPECT_EQ(rule->name(), QStringLiteral("Test Rule"));
    rule->setName(QStringLiteral(" Work "));
    EXPECT_EQ(rule->name(), QStringLiteral("Work"));
    // Nothing is left after trimming, which counts as no alias rather than an empty one.
    rule->setAliasName(QStringLiteral("   "));
    EXPECT_TRUE(rule->aliasName().isNull());
}

TEST_F(IndexingRule, AliasRenamesTheRuleItem)
{
    const auto rule = addRule();
    const auto ruleItem = rule->ruleItem();
    EXPECT_EQ(ruleItem, rule->ruleItem());
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Test Rule"));
    rule->setAliasName(QStringLiteral("Projects"));
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Projects"));
    EXPECT_EQ(ruleItem->indexingRule(), rule);
}

TEST_F(IndexingRule, RescanKeepsExistingObjectsAndDropsVanishedOnes)
{
    const auto rule = addRule();
    const auto kept = makeItem(rule, QStringLiteral("Kept"));
    const auto vanishing = makeItem(rule, QStringLiteral("Vanishing"));
    const auto helper = makeItem(rule, QStringLiteral("Helper"), true);
    RuleAnnouncementRecorder recorder(&QVZRIndexingRuleAnnouncements::itemsDidChange);
    // A rule without items keeps every new object.
    scan(rule, {kept, vanishing, helper}, 500);
    EXPECT_EQ(rule->items(), (QVZRItemList{kept, vanishing}));
    EXPECT_EQ(rule->invisibleItems(), QVZRItemList{helper});
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), QVTimestamp(500));

    // The identifier, not the name, ties an item to the one from before: makeItem gave Kept the
    // identifier "kept", so this new object stands for it under another name.
    const auto rescannedKept = QVZRItem::create<TestItem>(rule, QStringLiteral("kept"), QStringLiteral("Kept Renamed"));
    const auto newcomer = makeItem(rule, QStringLiteral("Newcomer"));
    const auto rescannedHelper = makeItem(rule, QStringLiteral("Helper"), true);
    scan(rule, {newcomer, rescannedKept, rescannedHelper}, 600);
    // The order is that of the new scan, but Kept is still the first object, now with the new
    // name; Vanishing is gone because the scan did not bring it.
    EXPECT_EQ(rule->items(), (QVZRItemList{newcomer, kept}));
    EXPECT_EQ(rule->invisibleItems(), QVZRItemList{helper});
    EXPECT_EQ(kept->displayName(), QStringLiteral("Kept Renamed"));
    EXPECT_EQ(recorder.rules, (QList<QVZRIndexingRule *>{rule.get(), rule.get()}));
}

TEST_F(IndexingRule, RescanSharesSurvivingParentItems)
{
    const auto rule = addRule();
    const auto card = makeItem(rule, QStringLiteral("Card"), true);
    scan(rule, {card});
    // The rescan makes a second Card and hangs Phone on it. The rule keeps the first Card, so
    // Phone has to be moved over, or its parent would be an object the rule does not list.
    const auto newCard = makeItem(rule, QStringLiteral("Card"), true);
    const auto phone = makeItem(newCard, QStringLiteral("Phone"));
    scan(rule, {phone, newCard});
    EXPECT_EQ(rule->invisibleItems(), QVZRItemList{card});
    EXPECT_EQ(phone->parentObject(), card);
}

// A merge in steps against one in one go, over the same generated rescan: a
// thousand items, some invisible, a fifth gone, a third renamed, new ones, a
// child whose parent is kept, and a child whose new parent is met only after
// it. Until its last step the rule shows the items, names and run timestamp
// from before and nothing is announced; then it holds what the merge in one
// go gives, object for object where that keeps the rule's own.
TEST_F(IndexingRule, MergeInStepsShowsTheOldItemsUntilItEndsAsAMergeInOneGo)
{
    // The index before: 1002 items, of which Card and the 143 with a number divisible by 7 are
    // invisible. Phone hangs on Card, not on the rule.
    const auto before = [this](const std::shared_ptr<QVZRIndexingRule> &rule) {
        QVZRItemList items;
        for (int n = 0; n < 1000; ++n)
            items.append(makeItem(rule, QStringLiteral("Item %1").arg(n), n % 7 == 0));
        const auto card = makeItem(rule, QStringLiteral("Card"), true);
        items.append(card);
        items.append(makeItem(card, QStringLiteral("Phone")));
        return items;
    };
    // The index after: 200 of the thousand are gone, 200 new ones stand between the rest, and
    // renamed ones keep their identifier through the lower-case name. Item 21 was invisible and
    // comes back renamed and visible, since its creation here passes no such flag; New 21 follows
    // it.
    const auto after = [this](const std::shared_ptr<QVZRIndexingRule> &rule) {
        QVZRItemList items;
        // Inside is listed first and Folder last, so the merge meets the child long before it can
        // tell which object will stand for the parent. Phone also comes ahead of Card, but Card is
        // one the rule already has.
        const auto folder = makeItem(rule, QStringLiteral("Folder"), true);
        items.append(makeItem(folder, QStringLiteral("Inside")));
        for (int n = 0; n < 1000; ++n) {
            if (n % 5 == 0)
                continue;
            const QString name = QStringLiteral("Item %1").arg(n);
            if (n % 3 == 0)
                items.append(QVZRItem::create<TestItem>(rule, name.toLower(), name + QStringLiteral(" Renamed")));
            else
                items.append(makeItem(rule, name, n % 7 == 0));
            if (n % 4 == 1)
                items.append(makeItem(rule, QStringLiteral("New %1").arg(n)));
        }
        const auto card = makeItem(rule, QStringLiteral("Card"), true);
        items.append(makeItem(card, QStringLiteral("Phone")));
        items.append(card);
        items.append(folder);
        return items;
    };
    // Each item: its name, whether it is the rule's object from before, and
    // its parent's name.
    const auto describe = [](const QVZRItemList &items, const QVZRItemList &old) {
        QStringList lines;
        for (const auto &item : items) {
            // A parent that is no QVZRItem gives a dash. The two rules compared below hold
            // different objects, so lines such as "Item 3 Renamed kept -" are what makes their
            // results comparable.
            const auto parent = std::dynamic_pointer_cast<QVZRItem>(item->parentObject());
            lines.append(QStringLiteral("%1 %2 %3")
                             .arg(item->displayName(), old.contains(item) ? QStringLiteral("kept") : QStringLiteral("new"),
                                  parent ? parent->displayName() : QStringLiteral("-")));
        }
        return lines;
    };

    const auto inOneGo = addRule();
    scan(inOneGo, before(inOneGo), 500);
    const QVZRItemList oneGoOld = inOneGo->items() + inOneGo->invisibleItems();
    scan(inOneGo, after(inOneGo), 600);

    const auto inSteps = addRule();
    scan(inSteps, before(inSteps), 500);
    const QVZRItemList visible = inSteps->items();
    const QVZRItemList invisible = inSteps->invisibleItems();
    const QStringList names = describe(visible, visible);
    // Made after the first scan, so it records the stepped merge alone.
    RuleAnnouncementRecorder recorder(&QVZRIndexingRuleAnnouncements::itemsDidChange);
    // The merge gets a pointer to the scanner. Declared first, the scanner is destroyed after the
    // merge.
    const TestScanner scanner(after(inSteps), 600);
    const std::unique_ptr<QVZRIndexingRule::SteppedMerge> merge = inSteps->takeItemsFromScannerInSteps(&scanner);
    ASSERT_TRUE(merge);
    // The loop body counts the steps that leave work over, so the one that finishes is counted
    // here.
    int steps = 1;
    // A deadline of zero has already passed, so a step does a small share and returns; false means
    // more is left. The state is checked between steps, where a half-done merge would show.
    while (!merge->step(QDeadlineTimer(0))) {
        ++steps;
        ASSERT_EQ(inSteps->items(), visible);
        ASSERT_EQ(inSteps->invisibleItems(), invisible);
        ASSERT_EQ(describe(inSteps->items(), visible), names);
        ASSERT_EQ(inSteps->lastIndexingRunTimestamp(), QVTimestamp(500));
        ASSERT_TRUE(recorder.rules.isEmpty());
    }
    EXPECT_GT(steps, 4);
    EXPECT_EQ(recorder.rules, QList<QVZRIndexingRule *>{inSteps.get()});
    EXPECT_EQ(inSteps->lastIndexingRunTimestamp(), QVTimestamp(600));
    const QVZRItemList stepsOld = visible + invisible;
    EXPECT_EQ(describe(inSteps->items(), stepsOld), describe(inOneGo->items(), oneGoOld));
    EXPECT_EQ(describe(inSteps->invisibleItems(), stepsOld), describe(inOneGo->invisibleItems(), oneGoOld));
    // The child met before its new parent has the object that stands in the
    // list for it.
    const auto inside = std::find_if(inSteps->items().cbegin(), inSteps->items().cend(),
                                     [](const auto &item) { return item->displayName() == QStringLiteral("Inside"); });
    ASSERT_NE(inside, inSteps->items().cend());
    EXPECT_TRUE(inSteps->invisibleItems().contains(std::dynamic_pointer_cast<QVZRItem>((*inside)->parentObject())));

    // Lists replaced while it went: the last step merges against them.
    const auto replaced = addRule();
    scan(replaced, before(replaced), 500);
    const TestScanner again(after(replaced), 700);
    const std::unique_ptr<QVZRIndexingRule::SteppedMerge> late = replaced->takeItemsFromScannerInSteps(&again);
    EXPECT_FALSE(late->step(QDeadlineTimer(0)));
    // This scan leaves the rule with one item while the stepped merge is under way. Finishing must
    // still give the full result of the later scan, timestamp 700 included, and keep the Item 1
    // object that the rule holds now.
    scan(replaced, {makeItem(replaced, QStringLiteral("Item 1"))}, 650);
    const auto itemOne = replaced->items().value(0);
    while (!late->step(QDeadlineTimer(0))) { }
    EXPECT_EQ(replaced->lastIndexingRunTimestamp(), QVTimestamp(700));
    EXPECT_TRUE(replaced->items().contains(itemOne));
    EXPECT_EQ(replaced->items().size(), inOneGo->items().size());
}

TEST_F(IndexingRule, EmptyScanEmptiesTheRuleAndMakesItDue)
{
    QVZRIndexingRule::setCurrentDateFunction([] { return local(2024, 3, 5, 9, 0); });
    QVZRIndexingRule::initializeIndexingSchedule();
    const auto rule = addRule(
        {{QStringLiteral("updateIndexPeriodically"), true}, {QStringLiteral("periodicIndexUpdateInterval"), 60}});
    scan(rule, {makeItem(rule, QStringLiteral("One"))}, referenceSeconds(local(2024, 3, 5, 8, 0)));
    // The last run at 8:00 plus 60 minutes.
    EXPECT_EQ(rule->nextScheduledTimestamp(), referenceSeconds(local(2024, 3, 5, 9, 0)));
    // A null scanner counts as an empty result: the items go, and so does the time of the last
    // run. Without that time the rule falls due at the start of the schedule.
    rule->takeItemsFromScanner(nullptr);
    EXPECT_TRUE(rule->items().isEmpty());
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), std::nullopt);
    EXPECT_EQ(rule->nextScheduledTimestamp(), QVZRIndexingRule::scheduleStartTime());
}

TEST_F(IndexingRule, SchedulesComeDueAtTheirTimes)
{
    // Intervals are in minutes: 10080 is a week, 1440 a day. Weekdays count from Sunday as 1, so 2
    // is Monday and 4 Wednesday. The weekday matters for the weekly cases alone: the daily ones
    // pass 1 and still fall on Tuesday and Wednesday. Daily at 22, a run at 21:59 leaves 22:00 the
    // same day, one at 22:10 the next; 90 minutes after 10:00:30 is 11:30:30, cut to 11:30.
    struct Case
    {
        const char *label;
        qint64 interval;
        qint64 weekday;
        qint64 hour;
        QDateTime now;
        QDateTime lastRun;
        QDateTime due;
    } cases[] = {
        // 2024-03-05 is a Tuesday: tomorrow (Wednesday) 03:00, then on to Monday.
        {"weekly on Monday at 3", 10080, 2, 3, local(2024, 3, 5, 11, 0), local(2024, 3, 5, 10, 15),
         local(2024, 3, 11, 3, 0)},
        {"weekly, the day matches", 10080, 4, 3, local(2024, 3, 5, 11, 0), local(2024, 3, 5, 10, 15),
         local(2024, 3, 6, 3, 0)},
        {"daily hour already past today", 1440, 1, 22, local(2024, 3, 5, 23, 30), local(2024, 3, 5, 21, 59),
         local(2024, 3, 5, 22, 0)},
        {"daily after the hour ran", 1440, 1, 22, local(2024, 3, 5, 23, 30), local(2024, 3, 5, 22, 10),
         local(2024, 3, 6, 22, 0)},
        {"90 minutes, rounded down to the minute", 90, 1, 0, local(2024, 3, 5, 10, 1), local(2024, 3, 5, 10, 0, 30),
         local(2024, 3, 5, 11, 30)},
    };
    const auto rule = addRule({{QStringLiteral("updateIndexPeriodically"), true}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The date is copied into the function, which stays set after this turn of the loop has
        // ended.
        QVZRIndexingRule::setCurrentDateFunction([now = c.now] { return now; });
        rule->setPeriodicIndexUpdateInterval(c.interval);
        rule->setPeriodicIndexUpdateDayOfWeek(c.weekday);
        rule->setPeriodicIndexUpdateHourOfDay(c.hour);
        rule->setLastIndexingRunTimestamp(QVTimestamp::fromDateTime(c.lastRun));
        EXPECT_EQ(QVTimestamp(rule->nextScheduledTimestamp()).toDateTime().toLocalTime(),
                  c.due.toLocalTime());
    }
    // No interval means no due time, given as 0, and the rule then counts as one to update at each
    // startup. Switching periodic updates off gives 0 as well, even with an interval of 60.
    rule->setPeriodicIndexUpdateInterval(0);
    EXPECT_EQ(rule->nextScheduledTimestamp(), 0);
    EXPECT_TRUE(rule->updateIndexEachStartup());
    rule->setPeriodicIndexUpdateInterval(60);
    rule->setUpdateIndexPeriodically(false);
    EXPECT_EQ(rule->nextScheduledTimestamp(), 0);
}

TEST_F(IndexingRule, OnlyEnabledScannedRulesAskForScans)
{
    const auto rule = addRule();
    rule->updateIndexForReason(QStringLiteral("rule options did change"));
    rule->updateIndexOnUserRequest();
    rule->setEnabled(false);
    rule->updateIndexForReason(QStringLiteral("ignored"));
    // mutableIndex marks a rule edited by hand, whose index is not filled by scans, so it makes no
    // request.
    const auto list = addRule();
    list->mutableIndex = true;
    list->updateIndexForReason(QStringLiteral("ignored"));
    // The categories rule recounts when rules come; that is its own business.
    center->requests.removeIf([this](const auto &request) { return request.first == configuration->categoriesRule(); });
    ASSERT_EQ(center->requests.size(), 2);
    EXPECT_EQ(center->requests[0].first, rule);
    EXPECT_EQ(center->requests[0].second, QStringLiteral("rule options did change"));
    EXPECT_EQ(center->requests[1].second, QStringLiteral("user request"));

    center->requests.clear();
    rule->setEnabled(true);
    configuration->updateIndexForAllRules();
    // One request in all: switching the rule on asks for no scan by itself, and the hand-edited
    // rule is passed over in an update for all rules.
    EXPECT_EQ(center->requests.size(), 1);
    EXPECT_EQ(center->requests[0].second, QStringLiteral("manual update for all rules"));
}

TEST_F(IndexingRule, ObservationStartsAndStopsOnce)
{
    const auto rule = addRule();
    rule->paths = {QStringLiteral("/srv/a"), QStringLiteral("/srv/b")};
    RuleAnnouncementRecorder recorder(&QVZRIndexingRuleAnnouncements::observationStateDidChange);
    rule->performIndexObservation(true);
    // The second start finds the observer in place and does nothing, neither making another nor
    // announcing again.
    rule->performIndexObservation(true);
    EXPECT_EQ(recorder.rules, QList<QVZRIndexingRule *>{rule.get()});
    ASSERT_EQ(observers->made.size(), 1);
    EXPECT_EQ(observers->observedPaths, rule->paths);
    EXPECT_FALSE(observers->modifications);

    // Replaces the observer: the old one is invalidated and a new one made. No announcement
    // follows, as the rule stays observed; the two recorded at the end are from the start and the
    // stop.
    rule->updateIndexObservers();
    ASSERT_EQ(observers->made.size(), 2);
    EXPECT_TRUE(observers->made[0]->invalidated);

    rule->performIndexObservation(false);
    rule->performIndexObservation(false);
    EXPECT_EQ(recorder.rules, (QList<QVZRIndexingRule *>{rule.get(), rule.get()}));
    EXPECT_TRUE(observers->made[1]->invalidated);
    EXPECT_FALSE(rule->isObserved());
}

TEST_F(IndexingRule, ObservationFollowsWhetherObserversExist)
{
    // Each step optionally gives the rule paths, then starts (true) or stops
    // (false) its observation; the counts are those after the last step.
    struct Step
    {
        bool withPaths;
        bool observe;
    };
    // Announcements count attempts as well as successes: in "paths appear, then stopped" the first
    // start finds no path (1), the second makes an observer (2) and the stop removes it (3), so
    // three announcements go with one observer made.
    struct Case
    {
        const char *label;
        QList<Step> steps;
        qsizetype notifications;
        qsizetype observersMade;
        bool observed;
    } cases[] = {
        // Without paths nothing is observed, so every start tries again and
        // announces it, and there is nothing to stop.
        {"started twice without paths", {{false, true}, {false, true}}, 2, 0, false},
        {"stopped without paths", {{false, false}}, 0, 0, false},
        {"started, then stopped without paths", {{false, true}, {false, false}}, 1, 0, false},
        // Paths that appear later are observed on the next start.
        {"paths appear after a start", {{false, true}, {true, true}}, 2, 1, true},
        {"paths appear, then stopped", {{false, true}, {true, true}, {true, false}}, 3, 1, false},
        {"with paths, both twice", {{true, true}, {true, true}, {true, false}, {true, false}}, 2, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto rule = addRule();
        // The list of observers made runs on across the cases, so each one counts from here.
        const qsizetype madeBefore = observers->made.size();
        RuleAnnouncementRecorder recorder(&QVZRIndexingRuleAnnouncements::observationStateDidChange);
        for (const Step &step : c.steps) {
            rule->paths = step.withPaths ? QStringList{QStringLiteral("/srv/a")} : QStringList();
            rule->performIndexObservation(step.observe);
        }
        EXPECT_EQ(recorder.rules.size(), c.notifications);
        for (const QVZRIndexingRule *announced : std::as_const(recorder.rules))
            EXPECT_EQ(announced, rule.get());
        EXPECT_EQ(observers->made.size() - madeBefore, c.observersMade);
        EXPECT_EQ(rule->isObserved(), c.observed);
        EXPECT_EQ(rule->currentIndexObservers().size(), c.observed ? 1 : 0);
        // Observers that were stopped were told so.
        for (qsizetype n = madeBefore; n < observers->made.size(); ++n)
            EXPECT_EQ(observers->made[n]->invalidated, !c.observed);
    }
}

TEST_F(IndexingRule, PreconditionErrorIsShownOncePerReset)
{
    const auto rule = addRule();
    rule->preconditionError = QVError(QStringLiteral("TestDomain"), 1, QStringLiteral("No access"));
    EXPECT_FALSE(rule->checkIndexUpdatePrecondition());
    // The check fails again but shows no second alert; the rule remembers having shown it.
    EXPECT_FALSE(rule->checkIndexUpdatePrecondition());
    EXPECT_EQ(manager->presented.size(), 1);
    // A relevant value change resets the alert and checks again.
    configuration->updateObject(rule, {{QStringLiteral("depth"), 5}});
    EXPECT_EQ(manager->presented.size(), 2);
    // With the error gone the check succeeds, and the count staying at 2 shows that a success
    // presents nothing even after a reset.
    rule->resetIndexUpdatePreconditionAlert();
    rule->preconditionError = QVError();
    EXPECT_TRUE(rule->checkIndexUpdatePrecondition());
    EXPECT_EQ(manager->presented.size(), 2);
}

TEST_F(IndexingRule, TextsComeFromTheRuleTableOrTheirKey)
{
    const auto categories = configuration->categoriesRule();
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->name(), QStringLiteral("Categories"));
    EXPECT_FALSE(categories->ruleDescription().isEmpty());
    const auto rule = addRule();
    // Started after the lookups for the categories rule, so it holds what this rule's missing text
    // logs. The test rule has no entry for its description, and the key itself comes back as the
    // text.
    QVTest::LogCapture log;
    EXPECT_EQ(rule->ruleDescription(), QStringLiteral("TestRuleDescription"));
    EXPECT_EQ(log.count(QStringLiteral("No localized string found for key: TestRuleDescription")), 1);
    EXPECT_EQ(rule->undoActionSubject(1), QStringLiteral("Rule"));
    EXPECT_EQ(rule->undoActionSubject(3), QStringLiteral("3 Rules"));
    EXPECT_EQ(rule->sidebarExtraIconName(), QString());
    rule->setEnabled(false);
    EXPECT_EQ(rule->sidebarExtraIconName(), QStringLiteral("DisabledRuleTemplate"));
    rule->reveal();
    EXPECT_EQ(manager->revealed, QList<std::shared_ptr<QVZRIndexingRule>>{rule});
}

TEST_F(IndexingRule, GermanRuleTextsCoverTheEnglishOnes)
{
    const auto table = [](const char *language) {
        QVError error;
        const QHash<QString, QString> entries = QVStringsFile::readFile(
            QVTest::resourceFolder() + QStringLiteral("/%1.lproj/IndexingRule.strings").arg(QLatin1String(language)), &error);
        EXPECT_FALSE(error) << error.localizedDescription().toStdString();
        return entries;
    };
    const QHash<QString, QString> english = table("en");
    const QHash<QString, QString> german = table("de");
    ASSERT_FALSE(english.isEmpty());
    for (auto entry = english.cbegin(); entry != english.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        ASSERT_TRUE(german.contains(entry.key()));
        const QString translated = german.value(entry.key());
        EXPECT_FALSE(translated.isEmpty());
        // A format keeps its placeholder, or the text would lose its subject.
        EXPECT_EQ(translated.count(QStringLiteral("%@")), entry.value().count(QStringLiteral("%@")));
    }
    // Every English key was found in the German table above, so equal sizes rule out German keys
    // without an English counterpart.
    EXPECT_EQ(german.size(), english.size());
}

TEST_F(IndexingRule, RulesSortByPrecedenceThenName)
{
    const auto early = addRule({{QStringLiteral("aliasName"), QStringLiteral("zeta")}});
    early->precedence = 1;
    const auto late = addRule({{QStringLiteral("aliasName"), QStringLiteral("Alpha")}});
    // Precedence decides before the name: early has 1, a lower number than late has by default,
    // and goes first although zeta sorts after Alpha. With both at 1 the names decide.
    EXPECT_EQ(early->compare(*late), QVComparisonResult::Ascending);
    late->precedence = 1;
    EXPECT_EQ(early->compare(*late), QVComparisonResult::Descending);
    EXPECT_EQ(early->compareName(*makeRule({{QStringLiteral("aliasName"), QStringLiteral("ZETA")}})),
              QVComparisonResult::Same);
    // The base class has no type order of its own, and compareType() throws on it rather than
    // giving an arbitrary result.
    const auto abstract = QVZRModelObject::create<QVZRIndexingRule>(configuration);
    EXPECT_THROW(abstract->compareType(*early), std::logic_error);
}

TEST_F(IndexingRule, SortedItemsAreSortedOncePerOrdering)
{
    const auto rule = addRule();
    scan(rule,
         {makeItem(rule, QStringLiteral("Item 10")), makeItem(rule, QStringLiteral("Item 2")),
          makeItem(rule, QStringLiteral("Beta"))});
    // 0 stands for no ordering and leaves the order of the scan. The sort by name reads digits as
    // numbers, so Item 2 comes before Item 10.
    EXPECT_EQ(namesOf(rule->itemsSortedBy(0)),
              (QStringList{QStringLiteral("Item 10"), QStringLiteral("Item 2"), QStringLiteral("Beta")}));
    EXPECT_EQ(namesOf(rule->itemsSortedBy(QVZRSortOrderingNameAscending)),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Item 2"), QStringLiteral("Item 10")}));
    EXPECT_EQ(rule->sortOrdering(), QVZRSortOrderingNameAscending);
    EXPECT_EQ(namesOf(rule->itemsSortedBy(QVZRSortOrderingNameDescending)),
              (QStringList{QStringLiteral("Item 10"), QStringLiteral("Item 2"), QStringLiteral("Beta")}));
    // Comparing addresses: the call returns the rule's own list, not a sorted copy.
    EXPECT_EQ(&rule->itemsSortedBy(QVZRSortOrderingNameDescending), &rule->items());

    // A renamed item would move under a new sort, so an unchanged order shows
    // that the ordering in effect is not applied again, nor is any under 0.
    const auto beta = std::static_pointer_cast<TestItem>(rule->items().last());
    beta->setName(QStringLiteral("Zulu"));
    const QStringList unsorted{QStringLiteral("Item 10"), QStringLiteral("Item 2"), QStringLiteral("Zulu")};
    EXPECT_EQ(namesOf(rule->itemsSortedBy(QVZRSortOrderingNameDescending)), unsorted);
    EXPECT_EQ(namesOf(rule->itemsSortedBy(0)), unsorted);
    EXPECT_EQ(rule->sortOrdering(), QVZRSortOrderingNameDescending);
    // Once the rule needs sorting, the same ordering sorts again.
    rule->setNeedsSortingItems();
    // Needing a sort is not enough: 0 names no ordering to apply. The need remains, and the next
    // call, with the same ordering as before, does sort and moves Zulu to the front.
    EXPECT_EQ(namesOf(rule->itemsSortedBy(0)), unsorted);
    EXPECT_EQ(namesOf(rule->itemsSortedBy(QVZRSortOrderingNameDescending)),
              (QStringList{QStringLiteral("Zulu"), QStringLiteral("Item 10"), QStringLiteral("Item 2")}));
    EXPECT_EQ(rule->sortOrdering(), QVZRSortOrderingNameDescending);
}

TEST_F(IndexingRule, ChildrenAreTheEnabledItemsByPrecedence)
{
    const auto rule = addRule();
    const auto b = makeItem(rule, QStringLiteral("B"));
    const auto a = makeItem(rule, QStringLiteral("A"));
    const auto off = makeItem(rule, QStringLiteral("Off"));
    scan(rule, {b, off, a});
    off->setEnabled(false);
    // A comes before B though the scan brought B first, and the item switched off is left out.
    EXPECT_EQ(rule->children(0), (QVZRItemList{a, b}));
    EXPECT_EQ(rule->numberOfDisabledItems(), 1);
}

TEST_F(IndexingRule, ScannedRulesChangeTheirItemsDirectlyAndTellTheCategories)
{
    const auto rule = addRule();
    // The categories' recount for the new rule itself.
    center->requests.clear();
    // The undo name is read beforehand and compared at the end: changes to a scanned rule leave no
    // undo step.
    const QString lastAction = configuration->undoManager().undoActionName();
    const auto first = makeItem(rule, QStringLiteral("First"));
    rule->addItems({first});
    EXPECT_EQ(rule->items(), QVZRItemList{first});
    // Stranger is not in the rule, so nothing is deleted and no recount is asked for; hence two
    // requests from three calls. The next line passes a new object that equals First by its
    // identifier, and that is enough to delete it.
    rule->deleteItems({makeItem(rule, QStringLiteral("Stranger"))});
    rule->deleteItems({makeItem(rule, QStringLiteral("First"))});
    EXPECT_TRUE(rule->items().isEmpty());
    ASSERT_EQ(center->requests.size(), 2);
    EXPECT_EQ(center->requests[0].first, configuration->categoriesRule());
    EXPECT_EQ(center->requests[0].second, QStringLiteral("items added"));
    EXPECT_EQ(center->requests[1].second, QStringLiteral("items deleted"));
    EXPECT_EQ(configuration->undoManager().undoActionName(), lastAction);
}

TEST_F(IndexingRule, HandEditedRulesChangeTheirItemsUndoably)
{
    const auto list = addRule();
    list->mutableIndex = true;
    const auto entry = makeItem(list, QStringLiteral("Entry"));
    list->addItems({entry});
    EXPECT_EQ(list->items(), QVZRItemList{entry});
    EXPECT_EQ(configuration->undoManager().undoActionName(), QStringLiteral("Add Item"));
    // Lets the event loop run between the edits, so that the undo takes back the deletion alone;
    // undone together, the list would end up empty.
    QVTest::spinEventLoop();
    list->deleteItems({entry});
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_EQ(configuration->undoManager().undoActionName(), QStringLiteral("Delete Item"));
    configuration->undoManager().undo();
    EXPECT_EQ(list->items(), QVZRItemList{entry});
    // Only the categories recount; the hand-edited rule is never scanned.
    for (const auto &request : std::as_const(center->requests))
        EXPECT_EQ(request.first, configuration->categoriesRule()) << request.second.toStdString();
}

TEST_F(IndexingRule, DisabledRulesDropTheirItemsWhenPurged)
{
    const auto rule = addRule();
    scan(rule, {makeItem(rule, QStringLiteral("One"))});
    // An enabled rule keeps its items in a purge. After the rule is disabled the purge drops them,
    // and the time of the last run too, so the rule no longer counts as scanned.
    configuration->purgeObsoleteItems();
    EXPECT_EQ(rule->items().size(), 1);
    rule->setEnabled(false);
    configuration->purgeObsoleteItems();
    EXPECT_TRUE(rule->items().isEmpty());
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), std::nullopt);
}

TEST_F(IndexingRule, ItemsOutliveTheirRuleWithoutIt)
{
    // Not added to the configuration, so that resetting this pointer lets the rule go while the
    // test still holds its item and rule item.
    auto rule = makeRule();
    const auto item = makeItem(rule, QStringLiteral("Survivor"));
    scan(rule, {item});
    EXPECT_EQ(item->displayName(), QStringLiteral("Survivor"));
    EXPECT_EQ(item->modelObjectStore(), configuration);
    const auto ruleItem = rule->ruleItem();
    rule.reset();
    EXPECT_EQ(item->parentObject(), nullptr);
    // Its edits have no store left, though it still reads the shared
    // configuration.
    EXPECT_EQ(item->modelObjectStore(), nullptr);
    EXPECT_EQ(item->configuration(), configuration);
    EXPECT_EQ(ruleItem->originalName(), QStringLiteral("Deleted Indexing Rule"));
}

TEST_F(IndexingRule, ItemsOfClassFiltersByParent)
{
    const auto rule = addRule();
    const auto top = makeItem(rule, QStringLiteral("Top"));
    const auto nested = makeItem(top, QStringLiteral("Nested"));
    // The child comes before its parent here; the filters go by the parent object, not by the
    // place in the list.
    scan(rule, {nested, top});
    EXPECT_EQ(rule->topLevelItemsOfClass<TestItem>(0), QList<std::shared_ptr<TestItem>>{top});
    EXPECT_EQ(rule->itemsOfClass<TestItem>(top, 0), QList<std::shared_ptr<TestItem>>{nested});
    EXPECT_EQ(rule->itemsOfClass<TestItem>().size(), 2);
}

TEST(IndexingRuleGroup, NamesAndOrder)
{
    // Both 0 and 6, a number past the named groups, read as Ungrouped rather than failing.
    EXPECT_EQ(QVZRIndexingRuleGroup(0).nonLocalizedName(), QStringLiteral("Ungrouped"));
    EXPECT_EQ(QVZRIndexingRuleGroup(6).nonLocalizedName(), QStringLiteral("Ungrouped"));
    EXPECT_EQ(QVZRIndexingRuleGroup(3).nonLocalizedName(), QStringLiteral("Files & Folders"));
    QList<std::shared_ptr<QVZRIndexingRuleGroup>> groups{QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(3),
                                                         QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(1),
                                                         QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(5)};
    // The comparator answers true for Ascending alone, because std::sort needs false for elements
    // that compare as the same.
    std::sort(groups.begin(), groups.end(),
              [](const auto &a, const auto &b) { return a->compare(*b) == QVComparisonResult::Ascending; });
    EXPECT_EQ(groups[0]->grouping(), 1u);
    EXPECT_EQ(groups[1]->grouping(), 3u);
    EXPECT_EQ(groups[2]->grouping(), 5u);
    EXPECT_FALSE(groups[0]->subsearchOnly());
    EXPECT_TRUE(groups[0]->ruleDescription().isNull());
}

TEST_F(IndexingRule, RootItemListsTheFileSystemRootThenTheEnabledRulesInOrder)
{
    const auto late = addRule({{QStringLiteral("aliasName"), QStringLiteral("Beta")}});
    const auto early = addRule({{QStringLiteral("aliasName"), QStringLiteral("Alpha")}});
    const auto off
        = addRule({{QStringLiteral("aliasName"), QStringLiteral("Aardvark")}, {QStringLiteral("enabled"), false}});
    const auto first = addRule({{QStringLiteral("aliasName"), QStringLiteral("Zulu")}});
    first->precedence = 1;
    const auto root = QVZRZinnorRootItem::rootItemWithParent(configuration);
    EXPECT_EQ(root->originalName(), QStringLiteral("Zinnor"));
    EXPECT_TRUE(root->hasChildren());
    const QVZRItemList children = root->children();
    // Four children: the file system root and three enabled rules. Zulu leads these through its
    // precedence of 1; Alpha and Beta then follow by name, not in the order they were added.
    // Aardvark would stand before Alpha if disabled rules were listed. The assertion stops the
    // test before at() could reach past the end.
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children.at(0)->className(), QStringLiteral("QVZRFilesystemRootItem"));
    EXPECT_EQ(children.at(1), first->ruleItem());
    EXPECT_EQ(children.at(2), early->ruleItem());
    EXPECT_EQ(children.at(3), late->ruleItem());
}

} // namespace zinnor
