// The recent-items rule over a fixture recently-used list, with the rules'
// clock, the observers' clock and the day-change observer's clock fixed: what
// its scope lets in, how the items opened through Zinnor merge with the
// desktop's records, and how the list's changes and midnight rescan it.
#include "FakePrograms.h"
#include "ObserverTestSupport.h"
#include "QVDateChangeObserver.h"
#include "QVMetadataQuery.h"
#include "QVRecentDocuments.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZRMetadataItem.h"
#include "QVZRMetadataQuery.h"
#include "QVZRMetadataQueryScanner.h"
#include "QVZRPathItem.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRRecentlyUsedQuery.h"
#include "QVZRRuleItem.h"
#include "QVZRTemporaryPathItem.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using FakePrograms::EnvironmentGuard;

namespace {

// One document of the fixture list: the applications' times of use (local
// times) and whether an application keeps it to itself.
struct RecentDocument
{
    QString path;
    // Each time becomes an application of its own in the list, app0, app1 and so on, because one
    // application entry holds a single time.
    QList<QDateTime> uses;
    bool isPrivate = false;
};

// Builds the text of the list in the desktop's bookmark format. An entry without uses gets an
// empty list of applications.
QByteArray recentlyUsedList(const QList<RecentDocument> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                     "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                     "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const RecentDocument &entry : entries) {
        // The date added is the same for each entry and lies years before the windows tested here,
        // so a document can be recent only through its applications' times.
        xml += "<bookmark href=\"" + QUrl::fromLocalFile(entry.path).toEncoded()
            + "\" added=\"2020-01-01T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
              "<mime:mime-type type=\"text/plain\"/><bookmark:applications>";
        int n = 0;
        // The tests think in local time while the list is written in UTC, so each time is
        // converted here.
        for (const QDateTime &use : entry.uses)
            xml += "<bookmark:application name=\"app" + QByteArray::number(n++) + "\" exec=\"'app %u'\" modified=\""
                + use.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\" count=\"1\"/>";
        xml += "</bookmark:applications>";
        if (entry.isPrivate)
            xml += "<bookmark:private/>";
        xml += "</metadata></info></bookmark>\n";
    }
    return xml + "</xbel>\n";
}

// Keeps the order of the items, so a comparison with a list also checks the order.
QStringList pathsOf(const QVZRItemList &items)
{
    QStringList paths;
    for (const auto &item : items)
        paths.append(item->path());
    return paths;
}

// Fixture with its own data folder and a clock that stands still. A test moves time by assigning
// now.
class RecentItems : public ObserverTest
{
protected:
    void SetUp() override
    {
        ObserverTest::SetUp();
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(root.filePath(QStringLiteral("data")));
        // The rules are to be watched by the engine's own observers, so their factory is in place
        // before a test makes a rule.
        QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
        // The rules get UTC and the day-change observer below gets local time, since midnight is a
        // local matter. Both functions read now at each call, so a new value takes effect at once.
        QVZRIndexingRule::setCurrentDateFunction([this] { return now.toUTC(); });
        QVDateChangeObserver &days = QVDateChangeObserver::sharedInstance();
        days.setNowFunctionForTesting([this] { return now; });
        // Empty sources mean that nothing reports a new day by itself. A test has to call
        // midnightTimerDidFire().
        days.setSourcesFactoryForTesting(
            [](QVDateChangeObserver::Sources::Callbacks) { return std::make_unique<QVDateChangeObserver::Sources>(); });
    }

    void TearDown() override
    {
        // Observation ends first, while the fixture's clocks are still in place.
        for (const auto &rule : std::as_const(rules))
            rule->performIndexObservation(false);
        // The observer is shared and outlives the test, while its functions hold a pointer to this
        // fixture, so they have to be taken out here.
        QVDateChangeObserver::sharedInstance().setNowFunctionForTesting(nullptr);
        QVDateChangeObserver::sharedInstance().setSourcesFactoryForTesting(nullptr);
        ObserverTest::TearDown();
    }

    // A document of the fixture's folder, made so that its item has a type.
    QString document(const QString &name)
    {
        // The same name gives the same path again and just rewrites the file, so the tests also
        // call this where they state the expected path.
        const QString path = root.filePath(QStringLiteral("documents/") + name);
        QVTest::writeFile(path, "text");
        return path;
    }

    void writeList(const QList<RecentDocument> &entries)
    {
        ASSERT_TRUE(QVTest::writeFile(QVRecentlyUsedListPath(), recentlyUsedList(entries)));
    }

    // A positive scope is a number of items, a negative one a span of days without a maximum.
    std::shared_ptr<QVZRRecentItemsRule> recentItemsRule(qint64 scope)
    {
        auto rule = enabledRule<QVZRRecentItemsRule>();
        rule->setScope(scope);
        return rule;
    }

    // One scan of the rule, run here, taken as the engine takes it.
    static void scan(const std::shared_ptr<QVZRRecentItemsRule> &rule)
    {
        QVZRMetadataQueryScanner scanner(rule);
        // Ends only this helper when it fails. The rule then keeps its former items.
        ASSERT_TRUE(scanner.scanItems(nullptr, false, nullptr, nullptr));
        rule->takeItemsFromScanner(&scanner);
    }

    // An item of another rule that the user opened, by the rules' clock.
    std::shared_ptr<QVZRItem> openThroughZinnor(const std::shared_ptr<QVZRRecentItemsRule> &rule, const QString &path)
    {
        // Made at the first opening, so a test that opens nothing has no second rule.
        if (!other)
            other = enabledRule<TestRule>();
        auto item = QVZRPathItem::pathItem(other, path, QString(), nullptr);
        // Set before noteUsage(), so the rule gets the item with its time of use already on it.
        item->setRecentUsageDate(now.toUTC());
        rule->noteUsage(item);
        return item;
    }

    // Declared before the guard below, whose initialiser already asks it for a path. Members are
    // destroyed in reverse, so the guard ends before the folder is deleted.
    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8()};
    // Tuesday 10 March 2026, 15:00 local time.
    QDateTime now{QDate(2026, 3, 10), QTime(15, 0)};
    std::shared_ptr<TestRule> other;
};

} // namespace

TEST_F(RecentItems, ScopeDecidesTheWindowAndTheCount)
{
    struct Case
    {
        qint64 scope;
        QDateTime start;
        qint64 maximum;
    };
    const QDate today = now.date();
    // With 10 March as today, scope -2 starts on 9 March and -7 on 4 March, because today counts
    // as one of the days. Scopes 100 and -30 both start on 10 February, and only the first of them
    // has a maximum.
    for (const Case &test :
         {Case{100, QDateTime(today.addMonths(-1), QTime(0, 0)), 100}, Case{-1, QDateTime(today, QTime(0, 0)), 0},
          Case{-2, QDateTime(today.addDays(-1), QTime(0, 0)), 0},
          Case{-7, QDateTime(today.addDays(-6), QTime(0, 0)), 0},
          Case{-30, QDateTime(today.addMonths(-1), QTime(0, 0)), 0}}) {
        SCOPED_TRACE(test.scope);
        const auto rule = recentItemsRule(test.scope);
        // The start is midnight in local time, expressed in UTC.
        EXPECT_EQ(rule->predicateStartDate(), test.start.toUTC());
        EXPECT_EQ(rule->maximumNumberOfItems(), test.maximum);
        EXPECT_EQ(rule->localizedScopeDisplayString().isEmpty(), test.scope < 0);
    }
}

TEST_F(RecentItems, TodayListsOnlyTodaysPublicDocumentsAndMovesOnAfterMidnight)
{
    const QString morning = document("morning.txt");
    const QString lastNight = document("last-night.txt");
    const QString secret = document("secret.txt");
    const QString early = document("early.txt");
    // last-night.txt was used just 17 hours ago, yet that is before midnight, so "today" must mean
    // the calendar day and not the last 24 hours. The private one falls in the window and is left
    // out all the same.
    writeList({
        {morning, {now.addSecs(-6 * 3600), now.addSecs(-7 * 3600)}}, // 09:00 and 08:00
        {lastNight, {now.addSecs(-17 * 3600)}}, // yesterday 22:00
        {secret, {now.addSecs(-3600)}, true}, // private
    });
    const auto rule = recentItemsRule(-1);
    // Switched on before the scan, so that the query is already being followed when the day
    // changes further down.
    rule->performIndexObservation(true);
    scan(rule);
    ASSERT_EQ(pathsOf(rule->items()), QStringList{morning});
    const auto item = std::dynamic_pointer_cast<QVZRMetadataItem>(rule->items().first());
    ASSERT_TRUE(item);
    // The newest of the applications' uses.
    EXPECT_EQ(item->recentUsageDate(), now.addSecs(-6 * 3600).toUTC());

    // The next day, without a restart: the day change moves the window and
    // asks for a rescan.
    int updates = 0;
    // Ends the connection when the test is left. It is declared after the counter and so destroyed
    // before it.
    QObject context;
    QObject::connect(&QVZRMetadataQuery::announcements(), &QVZRMetadataQueryAnnouncements::resultsDidChange, &context,
                     [&updates, query = rule->metadataQuery().get()](QVZRMetadataQuery *announced) {
                         // The announcements are shared by the queries of all rules, so only those
                         // of this rule's query are counted.
                         updates += announced == query;
                     });
    // Half past midnight on 11 March. The use of morning.txt at 09:00 now belongs to yesterday,
    // and early.txt was used at 00:20.
    now = QDateTime(now.date().addDays(1), QTime(0, 30));
    writeList({{morning, {QDateTime(now.date().addDays(-1), QTime(9, 0))}}, {early, {now.addSecs(-10 * 60)}}});
    // Moving now tells nobody, so the observer has to be told that midnight has passed.
    QVDateChangeObserver::sharedInstance().midnightTimerDidFire();
    // At least one and not exactly one, since the rewritten list may be announced as well.
    EXPECT_GE(updates, 1);
    // This is the observers' clock and not now. Moving it on lets the change be reported without a
    // real wait.
    clock->advance(2.0);
    EXPECT_TRUE(reasons().contains(QStringLiteral("MetadataQueryObserver detected change in data source")));
    scan(rule);
    EXPECT_EQ(pathsOf(rule->items()), QStringList{early});
}

TEST_F(RecentItems, AChangedListAsksForARescan)
{
    const auto rule = recentItemsRule(100);
    rule->performIndexObservation(true);
    int updates = 0;
    QObject context;
    QObject::connect(&QVZRMetadataQuery::announcements(), &QVZRMetadataQueryAnnouncements::resultsDidChange, &context,
                     [&updates, query = rule->metadataQuery().get()](QVZRMetadataQuery *announced) {
                         updates += announced == query;
                     });
    // Written as the desktop writes it: a new file renamed over the list.
    const QString temporary = QVRecentlyUsedListPath() + QStringLiteral(".new");
    ASSERT_TRUE(QVTest::writeFile(temporary, recentlyUsedList({{document("new.txt"), {now.addSecs(-60)}}})));
    // QFile::rename() does not replace an existing file. It works here because this test has
    // written no list before.
    ASSERT_TRUE(QFile::rename(temporary, QVRecentlyUsedListPath()));
    // The file is watched in real time, which the fixed clocks do not move, so this has to wait.
    ASSERT_TRUE(QVTest::waitUntil([&updates] { return updates > 0; }, 20000));
    clock->advance(2.0);
    // One reason is expected even if the change was announced more than once.
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("MetadataQueryObserver detected change in data source")});
    scan(rule);
    EXPECT_EQ(pathsOf(rule->items()), QStringList{document("new.txt")});

    // Stopped, it watches no more.
    rule->performIndexObservation(false);
    EXPECT_FALSE(rule->isObserved());
}

TEST_F(RecentItems, AScopeInItemsCapsTheScanZinnorsListAndTheMergedList)
{
    QList<RecentDocument> entries;
    // doc0 was used a minute ago and doc104 105 minutes ago. The 100 newest are therefore doc0 to
    // doc99, and doc100, at index 100, is the first one left out.
    for (int n = 0; n < 105; ++n)
        entries.append({document(QStringLiteral("doc%1.txt").arg(n)), {now.addSecs(-60 * (n + 1))}});
    // Older than a month: outside the window whatever the count.
    entries.append({document("old.txt"), {now.addDays(-40)}});
    writeList(entries);
    const auto rule = recentItemsRule(100);
    scan(rule);
    ASSERT_EQ(rule->items().size(), 100);
    EXPECT_EQ(rule->sortedItems().first()->path(), entries.first().path);
    EXPECT_FALSE(pathsOf(rule->items()).contains(document("old.txt")));
    EXPECT_FALSE(pathsOf(rule->items()).contains(entries.at(100).path));

    // 101 documents opened through Zinnor, each a second later.
    for (int n = 0; n < 101; ++n) {
        // The openings run from 15:00:01 to 15:01:41, so each is later than the desktop's newest
        // record of 14:59.
        now = now.addSecs(1);
        openThroughZinnor(rule, document(QStringLiteral("opened%1.txt").arg(n)));
    }
    EXPECT_EQ(rule->recentZinnorItems().size(), 100);
    EXPECT_EQ(rule->recentZinnorItems().first()->path(), document("opened100.txt"));
    // The merged list keeps the 100 most recent, which are Zinnor's.
    const QVZRItemList merged = rule->sortedItems();
    ASSERT_EQ(merged.size(), 100);
    EXPECT_EQ(merged.first()->path(), document("opened100.txt"));
    // opened0.txt, the oldest of the 101, has dropped out, and so have the desktop's documents,
    // which are older still.
    EXPECT_EQ(merged.last()->path(), document("opened1.txt"));
}

TEST_F(RecentItems, TheScannerTakesTheFirstResultsUpToTheMaximumOrAll)
{
    QList<RecentDocument> entries;
    for (int n = 0; n < 25; ++n)
        entries.append({document(QStringLiteral("doc%1.txt").arg(n)), {now.addSecs(-60 * (n + 1))}});
    writeList(entries);
    // With a maximum of 10 the last item is doc9, at index 9. Scope -30 has no maximum, so all 25
    // come through.
    for (const auto &[scope, count] : {std::pair<qint64, qsizetype>{10, 10}, {-30, 25}}) {
        SCOPED_TRACE(scope);
        const auto rule = recentItemsRule(scope);
        // The items are read from the scanner and never handed to the rule, so the order checked
        // is the query's and not the rule's sorting.
        QVZRMetadataQueryScanner scanner(rule);
        ASSERT_TRUE(scanner.scanItems(nullptr, false, nullptr, nullptr));
        ASSERT_EQ(scanner.items().size(), count);
        // In the query's order: most recently used first.
        EXPECT_EQ(scanner.items().first()->path(), entries.first().path);
        EXPECT_EQ(scanner.items().last()->path(), entries.at(count - 1).path);
    }
}

TEST_F(RecentItems, ADocumentOpenedTwiceIsListedOnceInFront)
{
    const auto rule = recentItemsRule(100);
    const QString report = document("report.txt");
    const QString notes = document("notes.txt");
    openThroughZinnor(rule, report);
    now = now.addSecs(60);
    openThroughZinnor(rule, notes);
    now = now.addSecs(60);
    // The openings are at 15:00, 15:01 and 15:02. The third one moves the report in front of the
    // notes and leaves no second entry for it.
    openThroughZinnor(rule, report);
    EXPECT_EQ(pathsOf(rule->recentZinnorItems()), (QStringList{report, notes}));
    EXPECT_EQ(pathsOf(rule->sortedItems()), (QStringList{report, notes}));
}

TEST_F(RecentItems, ALaterDesktopUseReplacesZinnorsRecordAnEqualOneKeepsIt)
{
    const auto rule = recentItemsRule(100);
    const QString later = document("later.txt");
    const QString equal = document("equal.txt");
    const QString onlyDesktop = document("desktop.txt");
    const QDateTime opened = now;
    const auto laterRecord = openThroughZinnor(rule, later);
    const auto equalRecord = openThroughZinnor(rule, equal);
    // Against an opening at 15:00, the desktop reports 16:00 for the first document, exactly 15:00
    // for the second, and 14:00 for one that was never opened through Zinnor.
    writeList({{later, {opened.addSecs(3600)}}, {equal, {opened}}, {onlyDesktop, {opened.addSecs(-3600)}}});
    scan(rule);

    const QVZRItemList items = rule->items();
    ASSERT_EQ(pathsOf(items).size(), 3);
    // Matched by path, since the order of items() is not what is tested here. The order is checked
    // at the end through sortedItems().
    for (const auto &item : items) {
        SCOPED_TRACE(item->path().toStdString());
        if (item->path() == later) {
            // Compares objects and not paths: the item must be the desktop's new one and not the
            // record made at the opening.
            EXPECT_NE(item, laterRecord);
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRMetadataItem>(item));
            EXPECT_EQ(item->recentUsageDate(), opened.addSecs(3600).toUTC());
        } else if (item->path() == equal) {
            // At equal times the very same object stays, so the desktop's record does not push it
            // out.
            EXPECT_EQ(item, equalRecord);
        } else {
            EXPECT_EQ(item->path(), onlyDesktop);
        }
    }
    EXPECT_EQ(pathsOf(rule->sortedItems()), (QStringList{later, equal, onlyDesktop}));
}

TEST_F(RecentItems, AFileFoundOutsideTheIndexIsKeptAsAFileOfTheRule)
{
    const auto rule = recentItemsRule(100);
    const QString path = document("found.txt");
    // Has no parent, since the file belongs to no rule's items.
    const auto found = QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, path, QString(), nullptr);
    rule->noteUsage(found);
    ASSERT_EQ(rule->recentZinnorItems().size(), 1);
    const auto kept = rule->recentZinnorItems().first();
    // The class name is compared exactly, so the temporary item must have become a plain path
    // item. Its parent is the recent-items rule itself.
    EXPECT_EQ(kept->className(), QVZRPathItem::staticClassName());
    EXPECT_EQ(kept->path(), path);
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRRecentItemsRule>(kept->parentObject()), rule);
    // The test set no date of use, so this one comes from the rules' clock during noteUsage().
    EXPECT_EQ(kept->recentUsageDate(), now.toUTC());
    // No scan was made, so Zinnor's own records are all the rule has.
    EXPECT_EQ(rule->items(), rule->recentZinnorItems());
}

TEST_F(RecentItems, DaysScopeDropsZinnorsUsesBeforeTheWindow)
{
    const auto rule = recentItemsRule(-1);
    const QString yesterday = document("yesterday.txt");
    const QString today = document("today.txt");
    const QDateTime afternoon = now;
    // The clock goes back for one opening at 18:00 yesterday, when that still counted as today.
    // Once it is 15:00 today again, the window starts at last midnight and the record must be
    // gone.
    now = QDateTime(now.date().addDays(-1), QTime(18, 0));
    openThroughZinnor(rule, yesterday);
    now = afternoon;
    openThroughZinnor(rule, today);
    EXPECT_EQ(pathsOf(rule->recentZinnorItems()), QStringList{today});
}

TEST_F(RecentItems, StoppingObservationEmptiesZinnorsOwnList)
{
    const auto rule = recentItemsRule(100);
    rule->performIndexObservation(true);
    openThroughZinnor(rule, document("a.txt"));
    ASSERT_EQ(rule->recentZinnorItems().size(), 1);
    // The records opened through Zinnor are held only while the rule is observed.
    rule->performIndexObservation(false);
    EXPECT_TRUE(rule->recentZinnorItems().isEmpty());
}

TEST_F(RecentItems, TheRuleIsAnAvailableFilesKindWhoseRuleItemIsNoRecentItem)
{
    const auto rule = recentItemsRule(100);
    EXPECT_TRUE(rule->isAvailable());
    EXPECT_EQ(rule->grouping(), 3u);
    EXPECT_TRUE(rule->canContainUnownedItems());
    EXPECT_EQ(rule->indexScannerClass(), QVZRMetadataQueryScanner::staticClassName());
    // Opening the rule itself must not put it into its own list.
    EXPECT_FALSE(rule->ruleItem()->shouldAddToRecentItems());
    // The scope can also be read by its name as a key.
    EXPECT_EQ(rule->valueForKey(QStringLiteral("scope")).toLongLong(), 100);
    const QVariantList sections = rule->inspectorUIConfiguration();
    ASSERT_EQ(sections.size(), 1);
    // The tags of the pop-up button are scope values, with the item counts first and the spans of
    // days as negative numbers after them. The order is checked too.
    EXPECT_EQ(sections.first().toMap().value(QStringLiteral("QVZRInspector_PopUpButtonTags")),
              (QVariantList{100, 1000, 5000, 0, -1, -2, -3, -7, -30}));
}

} // namespace zinnor
