/*
 * Checks how chosen items are ranked, remembered and kept on disk. The ranking tests call the
 * ranking function directly on small tables. The others load a store from the support folder, feed
 * it uses, shortcuts or send-to targets, and read the result from its getters or from the two
 * plist files. They share that folder and a hand-moved clock: the fixture clears the habit files
 * first, and stores read the time through a callback into it. Delayed saves are not waited for but
 * fired by hand, so a test moves the clock first and then fires.
 */
#include "QVDelayedCall.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRApplicationSupport.h"
#include "QVZRHabitsStore.h"
#include "QVZRItemGroup.h"
#include "QVZRPathItem.h"
#include "QVZRStringItem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QString supportPath(const QString &name)
{
    return QVZRApplicationSupportPath(name);
}

// Every test starts without habit files and with a clock it moves by hand.
class HabitsStore : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, and is also called by hand in tests that loop over
    // several cases, because gtest itself calls it just once per test.
    void SetUp() override
    {
        const QDir folder(supportPath(QString()));
        ASSERT_TRUE(folder.exists());
        // The trailing star also catches copies such as Habits.plist.unreadable-* that a load
        // moved aside. Folders are listed too, because some tests put a folder where a file
        // belongs.
        for (const QString &name :
             folder.entryList({QStringLiteral("Habits.plist*"), QStringLiteral("CustomShortcuts.plist*")},
                              QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // QFile::remove does not delete a folder, so a folder left in a file's place needs the
            // recursive removal.
            QFileInfo info(folder.filePath(name));
            if (info.isDir())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
    }

    // The callback captures the fixture, not a copy of the time, so moving the clock later also
    // moves it for a store that is already loaded. The store must therefore not use its clock
    // after the fixture is gone.
    std::shared_ptr<QVZRHabitsStore> load()
    {
        return QVZRHabitsStore::load([this] { return now; });
    }

    // A value that is no map turns into an empty map, so a lookup in it gives 0 or an empty value
    // and the comparison in the test fails.
    static QVariantMap readPlist(const QString &name) { return QVPropertyList::readFile(supportPath(name)).toMap(); }
    static void writePlist(const QString &name, const QVariantMap &value)
    {
        ASSERT_TRUE(QVPropertyList::writeFile(supportPath(name), value, QVPropertyList::Format::XML));
    }

    // Last access times are kept as whole seconds since 2001, so the expected value is cut to an
    // integer in the same way.
    qint64 nowSeconds() const { return qint64(QVTimestamp::fromDateTime(now).secondsSince2001()); }

    // The time is in UTC, so it does not depend on the time zone of the machine. It has no
    // fraction of a second, so nothing is lost when it is cut to whole seconds.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 15), Qt::UTC);
};

// Builds an expected table from literals. A higher number means a better place: in {A: 2, B: 1} A
// comes first.
QVHabitTable table(std::initializer_list<std::pair<const char *, qint64>> entries)
{
    QVHabitTable result;
    for (const auto &[key, value] : entries)
        result.insert(QString::fromLatin1(key), value);
    return result;
}

// Returns the base type so that path items and string items can stand in one array of cases. The
// caller passes the file type, and the tests here do not create the files the paths name.
std::shared_ptr<QVZRItem> pathItem(const QString &path, const QString &type)
{
    return QVZRPathItem::pathItem(nullptr, path, type, nullptr);
}

// A group with the members a test gives it.
class GivenGroup : public QVZRItemGroup
{
public:
    // Returns what the member list holds at the time of the call, so a test can create the group
    // first and fill it afterwards. Until then the group is empty.
    QVZRItemList items() const override { return members; }
    QVZRItemList members;
};

} // namespace

// ---------------------------------------------------------------------------
// Re-ranking.

TEST(HabitRanking, PlainUsesFollowTheLead)
{
    // Each use starts from the places the previous one left.
    const struct
    {
        const char *key;
        QVHabitTable expected;
    } uses[] = {
        {"A", table({{"A", 3}, {"B", 1}})}, // on top again: a lead of one point
        {"B", table({{"A", 2}, {"B", 1}})}, // the lead keeps A on top and is used up
        {"B", table({{"B", 2}, {"A", 1}})}, // no lead left: B takes the top
        {"C", table({{"C", 3}, {"B", 2}, {"A", 1}})}, // a new key without a lead to beat goes on top
    };
    // The table is carried from one use to the next, so the order of the rows matters. Starting at
    // {A: 2, B: 1}, using A gives 3 and 1, a gap of two instead of one. That extra point is the
    // lead the next use of B has to spend.
    QVHabitTable places = table({{"A", 2}, {"B", 1}});
    for (const auto &use : uses) {
        places = QVRankAbbreviationHabitKeys(places, QString::fromLatin1(use.key), false, nullptr);
        EXPECT_EQ(places, use.expected) << "after " << use.key;
    }
}

// Without a lead a new key goes on top and the others close up below it. After five keys the table
// is {E: 5, D: 4, C: 3, B: 2, A: 1}. F then takes 5, the rest move down by one, and A falls out at
// 0.
TEST(HabitRanking, SixKeysKeepFiveAndDropTheLast)
{
    QVHabitTable places;
    for (const char *key : {"A", "B", "C", "D", "E", "F"})
        places = QVRankAbbreviationHabitKeys(places, QString::fromLatin1(key), false, nullptr);
    EXPECT_EQ(places, table({{"F", 5}, {"E", 4}, {"D", 3}, {"C", 2}, {"B", 1}}));
}

// Covers the two other ways to place a key: straight to the top with a lead, or by which of the
// better placed items the user had in view.
TEST(HabitRanking, TopRankAndShownItemsPlaceTheKey)
{
    const QSet<QString> shownB{QStringLiteral("B")};
    const QSet<QString> shownC{QStringLiteral("C")};
    // An empty set is not the same as a null pointer. Null means that nothing is known about the
    // shown items and the plain rule applies; the empty set means that none of the stored keys was
    // shown.
    const QSet<QString> none;
    const struct
    {
        const char *name;
        QVHabitTable start;
        const char *key;
        bool top;
        // Null for the case that does not go by shown items.
        const QSet<QString> *shown;
        QVHabitTable expected;
    } cases[] = {
        {"assigned to the top with a lead", table({{"A", 3}, {"B", 2}, {"C", 1}}), "C", true, nullptr,
         table({{"C", 4}, {"A", 2}, {"B", 1}})},
        {"shown: the top item was shown, the key takes its place", table({{"B", 2}, {"A", 1}}), "A", false, &shownB,
         table({{"A", 2}, {"B", 1}})},
        {"shown: the second was shown, the key goes second", table({{"A", 3}, {"C", 2}, {"B", 1}}), "B", false, &shownC,
         table({{"A", 3}, {"B", 2}, {"C", 1}})},
        {"shown: neither, the key goes third", table({{"A", 4}, {"B", 3}, {"C", 2}, {"D", 1}}), "D", false, &none,
         table({{"A", 4}, {"B", 3}, {"D", 2}, {"C", 1}})},
        {"shown: on top already keeps a lead", table({{"A", 3}, {"B", 1}}), "A", false, &none,
         table({{"A", 3}, {"B", 1}})},
        {"shown: a new key of two goes last", table({{"A", 2}, {"B", 1}}), "N", false, &none,
         table({{"A", 3}, {"B", 2}, {"N", 1}})},
    };
    // With three keys the top place is worth 3, and the assigned key gets one more as its lead: C
    // has 4, then A 2 and B 1. In the shown cases a key moves above an item that was in view and
    // passed over. If neither of the first two was, it goes no higher than third, as D does with 2
    // points. The key taking the top this way gets no lead, but a lead it already has stays.
    for (const auto &c : cases)
        EXPECT_EQ(QVRankAbbreviationHabitKeys(c.start, QString::fromLatin1(c.key), c.top, c.shown), c.expected)
            << c.name;
}

// ---------------------------------------------------------------------------
// Learning.

TEST_F(HabitsStore, FirstUseCountsAndRanks)
{
    const auto store = load();
    // Of the two flags at the end, the first turns the text into a custom shortcut instead of an
    // abbreviation, and the second puts the key on top with a lead. Both are off for a plain use.
    store->registerObjectKey(QStringLiteral("K"), QStringLiteral("sa"), nullptr, false, false);
    EXPECT_EQ(store->objectHabits(), table({{"K", 1}}));
    EXPECT_EQ(store->lastAccessTimestamps(), table({{"K", nowSeconds()}}));
    // The lookup returns a pointer, so it is checked with an assertion that ends the test before
    // the next line reads through it.
    ASSERT_NE(store->abbreviationHabitsForAbbreviation(QStringLiteral("sa")), nullptr);
    EXPECT_EQ(*store->abbreviationHabitsForAbbreviation(QStringLiteral("sa")), table({{"K", 1}}));
    EXPECT_TRUE(store->hasChanges());
    EXPECT_TRUE(store->pendingSaveForTesting().isPending());

    // A second use an hour later.
    now = now.addSecs(3600);
    // An empty abbreviation still counts as a use of the item and renews its access time.
    store->registerObjectKey(QStringLiteral("K"), QString(), nullptr, false, false);
    EXPECT_EQ(store->objectHabits(), table({{"K", 2}}));
    EXPECT_EQ(store->lastAccessTimestamps(), table({{"K", nowSeconds()}}));
}

TEST_F(HabitsStore, SubsearchResultCountsTheFirstFiveAsShown)
{
    const auto store = load();
    store->registerObjectKey(QStringLiteral("QVZRItem:A"), QStringLiteral("x"), nullptr, false, false);
    store->registerObjectKey(QStringLiteral("QVZRItem:B"), QStringLiteral("x"), nullptr, false, false);
    // {B: 2, A: 1}. B is the sixth item shown, so it does not count: C goes third.
    QVZRItemList shown;
    // The identifier of such an item is its class name and its name, so "B" matches the stored key
    // QVZRItem:B.
    for (const char *name : {"1", "2", "3", "4", "5", "B"})
        shown.append(QVZRItem::create<QVZRItem>(nullptr, QString::fromLatin1(name)));
    store->registerObjectKey(QStringLiteral("QVZRItem:C"), QStringLiteral("x"), &shown, false, false);
    EXPECT_EQ(*store->abbreviationHabitsForAbbreviation(QStringLiteral("x")),
              table({{"QVZRItem:B", 3}, {"QVZRItem:A", 2}, {"QVZRItem:C", 1}}));
    // With B among the first five, D takes the top.
    shown.prepend(shown.takeLast());
    // The table is now {B: 3, A: 2, C: 1}. B was in view and not chosen, so D goes above it and
    // the four keys get 4, 3, 2 and 1.
    store->registerObjectKey(QStringLiteral("QVZRItem:D"), QStringLiteral("x"), &shown, false, false);
    EXPECT_EQ(store->abbreviationHabitsForAbbreviation(QStringLiteral("x"))->value(QStringLiteral("QVZRItem:D")), 4);
}

TEST_F(HabitsStore, EmptyCustomShortcutRemovesItAndLeavesAbbreviationHabits)
{
    const auto store = load();
    // A normal use comes first, so that there is one habit and one count that the shortcut calls
    // below could disturb.
    store->registerObjectKey(QStringLiteral("K"), QStringLiteral("sa"), nullptr, false, false);
    store->registerObjectKey(QStringLiteral("K"), QStringLiteral("cal"), nullptr, true, false);
    EXPECT_EQ(store->customShortcuts(), (QHash<QString, QString>{{QStringLiteral("K"), QStringLiteral("cal")}}));
    // Setting a shortcut is no use of the item.
    EXPECT_EQ(store->objectHabits(), table({{"K", 1}}));

    // A null and an empty shortcut both remove it, and touch no abbreviation habits.
    for (const QString &removal : {QString(), QStringLiteral("")}) {
        // Sets the shortcut again in each round; otherwise the second round would have nothing to
        // remove.
        store->registerObjectKey(QStringLiteral("K"), QStringLiteral("cal"), nullptr, true, false);
        // This is a copy, so the comparison after the removal is with the earlier state and not
        // with the table itself.
        const auto habitsBefore = store->abbreviationHabits();
        store->registerObjectKey(QStringLiteral("K"), removal, nullptr, true, false);
        EXPECT_TRUE(store->customShortcuts().isEmpty());
        EXPECT_EQ(store->abbreviationHabits(), habitsBefore);
        EXPECT_EQ(store->objectHabits(), table({{"K", 1}}));
    }
}

// Targets are remembered by the category of the item that was sent, newest first, and the list is
// cut at seven.
TEST_F(HabitsStore, EightSendToTargetsKeepTheSevenNewest)
{
    const auto store = load();
    const auto source = QVZRStringItem::stringItem(QStringLiteral("some text"));
    QStringList identifiers;
    for (int i = 1; i <= 8; ++i) {
        const auto target = QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("target%1").arg(i));
        // Prepending gives the order the store should report, from target8 down to target1. Its
        // first seven entries leave out target1, the oldest.
        identifiers.prepend(target->itemIdentifier().toString());
        store->registerSendToTargetItem(*target, *source);
    }
    EXPECT_EQ(store->registeredSendToTargetItemIdentifiersForSourceItem(*source), identifiers.mid(0, 7));
    // Sending to a known target again moves it to the front without a duplicate.
    const auto again = QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("target3"));
    // This is a new object with the same identifier as the earlier target3, so the match must go
    // by identifier. The list goes from 8, 7, 6, 5, 4, 3, 2 to 3, 8, 7, 6, 5, 4, 2 and nothing
    // drops out.
    store->registerSendToTargetItem(*again, *source);
    const QStringList targets = store->registeredSendToTargetItemIdentifiersForSourceItem(*source);
    EXPECT_EQ(targets.front(), QStringLiteral("QVZRItem:target3"));
    EXPECT_EQ(targets.count(QStringLiteral("QVZRItem:target3")), 1);
    EXPECT_EQ(targets.size(), 7);
    // Another category has its own list.
    EXPECT_TRUE(store
                    ->registeredSendToTargetItemIdentifiersForSourceItem(
                        *pathItem(QStringLiteral("/srv/a.bin"), QStringLiteral("bin")))
                    .isEmpty());
}

// The category is the key under which send-to targets are stored. A removable volume shares the
// list of folders, and a file type that is no image, audio or text, such as bin, falls back to
// "file".
TEST_F(HabitsStore, SendToCategoriesFollowTheItemsType)
{
    const QString home = QDir::homePath();
    const struct
    {
        std::shared_ptr<QVZRItem> item;
        const char *category;
    } cases[] = {
        {pathItem(QStringLiteral("/usr/share/applications/x.desktop"), QVFileTypeApplication), "application"},
        {pathItem(home + QStringLiteral("/Projects"), QVFileTypeFolder), "folder"},
        {pathItem(QStringLiteral("/media/usb"), QVFileTypeRemovableVolume), "folder"},
        {pathItem(home + QStringLiteral("/a.png"), QStringLiteral("png")), "imageFile"},
        {pathItem(home + QStringLiteral("/a.mp3"), QStringLiteral("mp3")), "audioFile"},
        {pathItem(home + QStringLiteral("/a.txt"), QStringLiteral("txt")), "textFile"},
        {pathItem(home + QStringLiteral("/a.bin"), QStringLiteral("bin")), "file"},
        {QVZRStringItem::stringItem(QStringLiteral("hello")), "string"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRHabitsStore::sendToCategoryForItem(*c.item), QString::fromLatin1(c.category))
            << c.item->path().toStdString();

    // A group takes the category of its members when they agree. Two text files give "textFile",
    // while a text file and a folder give "group".
    const auto same = QVZRItem::create<GivenGroup>(nullptr, QStringLiteral("same"));
    same->members = {pathItem(home + QStringLiteral("/a.txt"), QStringLiteral("txt")),
                     pathItem(home + QStringLiteral("/b.txt"), QStringLiteral("txt"))};
    EXPECT_EQ(QVZRHabitsStore::sendToCategoryForItem(*same), QStringLiteral("textFile"));
    const auto mixed = QVZRItem::create<GivenGroup>(nullptr, QStringLiteral("mixed"));
    mixed->members = {pathItem(home + QStringLiteral("/a.txt"), QStringLiteral("txt")),
                      pathItem(home + QStringLiteral("/Projects"), QVFileTypeFolder)};
    EXPECT_EQ(QVZRHabitsStore::sendToCategoryForItem(*mixed), QStringLiteral("group"));
    // With no members there is no category to agree on, and the result is "string", not "group".
    const auto empty = QVZRItem::create<GivenGroup>(nullptr, QStringLiteral("empty"));
    EXPECT_EQ(QVZRHabitsStore::sendToCategoryForItem(*empty), QStringLiteral("string"));
}

// ---------------------------------------------------------------------------
// Files.

TEST_F(HabitsStore, SavedFilesReloadEqual)
{
    {
        // The inner block ends this store before the files are read, so the store loaded further
        // down can know these values only from disk.
        const auto store = load();
        store->registerObjectKey(QStringLiteral("QVZRItem:A"), QStringLiteral("ab"), nullptr, false, false);
        // The last flag puts B on top with a lead: of two keys B gets 2 plus 1, and A gets 1. The
        // saved table must keep that gap, not just the order.
        store->registerObjectKey(QStringLiteral("QVZRItem:B"), QStringLiteral("ab"), nullptr, false, true);
        store->registerObjectKey(QStringLiteral("QVZRItem:A"), QStringLiteral("q"), nullptr, true, false);
        store->registerSendToTargetItem(*QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("T")),
                                        *QVZRStringItem::stringItem(QStringLiteral("x")));
        // The invocation is not counted here but together with the next feature access, so this
        // call has to come before the one below.
        store->incrementInvocationCountAtNextFeatureAccess();
        store->incrementAccessCountForFeature(QStringLiteral("Calculator"));
        store->applicationWillTerminate();
        EXPECT_FALSE(store->hasChanges());
    }
    const QVariantMap habits = readPlist(QStringLiteral("Habits.plist"));
    EXPECT_EQ(habits.size(), 11);
    EXPECT_EQ(habits.value(QStringLiteral("version")).toLongLong(), 4);
    // The identifier version is written whole, its flag bit above bit 31 included.
    EXPECT_EQ(habits.value(QStringLiteral("itemIdentifierVersion")).toLongLong(), 4294967303ll);
    const QVariantMap shortcuts = readPlist(QStringLiteral("CustomShortcuts.plist"));
    // The number is 2 to the power of 32 plus 7. Written through a 32-bit integer it would come
    // back as 7.
    EXPECT_EQ(shortcuts.value(QStringLiteral("version")).toLongLong(), 1);
    EXPECT_EQ(shortcuts.value(QStringLiteral("itemIdentifierVersion")).toLongLong(), 4294967303ll);
    EXPECT_EQ(shortcuts.value(QStringLiteral("shortcuts")).toMap(),
              (QVariantMap{{QStringLiteral("QVZRItem:A"), QStringLiteral("q")}}));

    // A fresh store, which has to rebuild the counts, places, times, shortcuts, targets and
    // statistics from the two files.
    const auto first = load();
    EXPECT_EQ(first->objectHabits(), table({{"QVZRItem:A", 1}, {"QVZRItem:B", 1}}));
    EXPECT_EQ(*first->abbreviationHabitsForAbbreviation(QStringLiteral("ab")),
              table({{"QVZRItem:B", 3}, {"QVZRItem:A", 1}}));
    EXPECT_EQ(first->lastAccessTimestamps(), table({{"QVZRItem:A", nowSeconds()}, {"QVZRItem:B", nowSeconds()}}));
    EXPECT_EQ(first->customShortcuts().value(QStringLiteral("QVZRItem:A")), QStringLiteral("q"));
    EXPECT_EQ(first->preferredSendToTargets().value(QStringLiteral("string")),
              QStringList{QStringLiteral("QVZRItem:T")});
    EXPECT_EQ(first->accessCountForFeature(QStringLiteral("Calculator")), 1u);
    EXPECT_EQ(first->totalInvocationCount(), 1u);
    EXPECT_EQ(first->invocationTimestamps().size(), 1);
    EXPECT_FALSE(first->hasChanges()) << "a current file is not written back";
}

// The old counts are dropped, so their period has to start anew at the present time and not at the
// stored 1000. The start of the invocation statistics is kept: the value 500 moves from the old
// key to invocationStartTimestamp.
TEST_F(HabitsStore, OlderHabitsFileLosesItsAccessCountsAndIsRewrittenAtOnce)
{
    writePlist(QStringLiteral("Habits.plist"),
               {{QStringLiteral("version"), 3},
                {QStringLiteral("itemIdentifierVersion"), qint64(4294967303ll)},
                {QStringLiteral("objectHabits"), QVariantMap{{QStringLiteral("K"), 4}}},
                {QStringLiteral("accessCounts"), QVariantMap{{QStringLiteral("Calculator"), 9}}},
                {QStringLiteral("accessCountStartTimestamp"), 1000.0},
                {QStringLiteral("statisticsStartTimestamp"), 500.0}});
    const auto store = load();
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Calculator")), 0u);
    EXPECT_EQ(store->objectHabits(), table({{"K", 4}}));
    EXPECT_EQ(store->invocationsStartDate(), QVTimestamp(500.0).toDateTime());
    EXPECT_EQ(store->featureAccessCountStartDate(), now);
    // The upgraded tables are already on disk when load returns, so nothing is left to save.
    EXPECT_FALSE(store->hasChanges());
    const QVariantMap written = readPlist(QStringLiteral("Habits.plist"));
    EXPECT_EQ(written.value(QStringLiteral("version")).toLongLong(), 4);
    EXPECT_TRUE(written.value(QStringLiteral("accessCounts")).toMap().isEmpty());
    EXPECT_EQ(written.value(QStringLiteral("invocationStartTimestamp")).toDouble(), 500.0);
    EXPECT_EQ(written.value(QStringLiteral("objectHabits")).toMap().value(QStringLiteral("K")).toLongLong(), 4);
}

TEST_F(HabitsStore, OlderFileThatCannotBeRewrittenIsTriedAgainLater)
{
    writePlist(
        QStringLiteral("Habits.plist"),
        {{QStringLiteral("version"), 3}, {QStringLiteral("objectHabits"), QVariantMap{{QStringLiteral("K"), 4}}}});
    // A folder in the place of the shortcuts file makes the save during loading fail, since the
    // file cannot be put there.
    ASSERT_TRUE(QDir().mkpath(supportPath(QStringLiteral("CustomShortcuts.plist"))));
    QVTest::LogCapture log;
    const auto store = load();
    // The failed save must leave the store dirty with a save pending; otherwise the upgrade would
    // not be tried again until some later change.
    EXPECT_TRUE(store->hasChanges());
    EXPECT_TRUE(store->pendingSaveForTesting().isPending());
    ASSERT_TRUE(QDir(supportPath(QStringLiteral("CustomShortcuts.plist"))).removeRecursively());
    // Runs the pending save at once, now that nothing blocks the file.
    store->pendingSaveForTesting().fireNow();
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("version")).toLongLong(), 4);
}

// With no version key at the top level, the whole map is read as item identifiers and their
// shortcuts, instead of looking for a "shortcuts" entry.
TEST_F(HabitsStore, ShortcutsFileWithoutVersionIsTheShortcuts)
{
    writePlist(QStringLiteral("CustomShortcuts.plist"),
               {{QStringLiteral("QVZRPathItem:~/Notes"), QStringLiteral("nn")},
                {QStringLiteral("QVZRItem:B"), QStringLiteral("bb")}});
    const auto store = load();
    EXPECT_EQ(store->customShortcuts(),
              (QHash<QString, QString>{{QStringLiteral("QVZRPathItem:~/Notes"), QStringLiteral("nn")},
                                       {QStringLiteral("QVZRItem:B"), QStringLiteral("bb")}}));
}

TEST_F(HabitsStore, OlderItemIdentifiersAreRewrittenInEveryTable)
{
    const QString oldKey = QStringLiteral("QVZRRuleItem:QVZRKindRule");
    const QString newKey = QStringLiteral("QVZRRuleItem:QVZRCategoriesRule");
    // The file version is current and only the identifier version is old, so the rewriting of keys
    // has to depend on the identifier version alone. QVZRItem:x has no new name and must come
    // through unchanged.
    writePlist(QStringLiteral("Habits.plist"),
               {{QStringLiteral("version"), 4},
                {QStringLiteral("itemIdentifierVersion"), 1},
                {QStringLiteral("objectHabits"), QVariantMap{{oldKey, 3}}},
                {QStringLiteral("lastAccessTimestamps"), QVariantMap{{oldKey, 700000000}}},
                {QStringLiteral("abbreviationHabits"),
                 QVariantMap{{QStringLiteral("ca"), QVariantMap{{oldKey, 2}, {QStringLiteral("QVZRItem:x"), 1}}}}}});
    // A shortcuts file with a version and without an identifier version was written with version 1.
    writePlist(
        QStringLiteral("CustomShortcuts.plist"),
        {{QStringLiteral("version"), 1}, {QStringLiteral("shortcuts"), QVariantMap{{oldKey, QStringLiteral("kk")}}}});
    const auto store = load();
    EXPECT_EQ(store->objectHabits(), (QVHabitTable{{newKey, 3}}));
    EXPECT_EQ(store->lastAccessTimestamps(), (QVHabitTable{{newKey, 700000000}}));
    EXPECT_EQ(*store->abbreviationHabitsForAbbreviation(QStringLiteral("ca")),
              (QVHabitTable{{newKey, 2}, {QStringLiteral("QVZRItem:x"), 1}}));
    EXPECT_EQ(store->customShortcuts(), (QHash<QString, QString>{{newKey, QStringLiteral("kk")}}));
    // Written back at once with the current identifier version.
    EXPECT_FALSE(store->hasChanges());
    const QVariantMap habits = readPlist(QStringLiteral("Habits.plist"));
    EXPECT_EQ(habits.value(QStringLiteral("itemIdentifierVersion")).toLongLong(), 4294967303ll);
    // Comparing the whole key list also shows that the old key is gone and does not stand beside
    // the new one.
    EXPECT_EQ(habits.value(QStringLiteral("objectHabits")).toMap().keys(), QStringList{newKey});
    EXPECT_EQ(readPlist(QStringLiteral("CustomShortcuts.plist")).value(QStringLiteral("shortcuts")).toMap().keys(),
              QStringList{newKey});
}

TEST_F(HabitsStore, CurrentIdentifiersAreNotRewritten)
{
    // The same key in a file of the current identifier version stays as it is.
    const QString key = QStringLiteral("QVZRRuleItem:QVZRKindRule");
    writePlist(QStringLiteral("Habits.plist"),
               {{QStringLiteral("version"), 4},
                {QStringLiteral("itemIdentifierVersion"), qint64(4294967303ll)},
                {QStringLiteral("objectHabits"), QVariantMap{{key, 3}}}});
    const auto store = load();
    EXPECT_EQ(store->objectHabits(), (QVHabitTable{{key, 3}}));
    // The save date is what shows that no write took place. A store that rewrote its files while
    // loading would be without changes as well.
    EXPECT_FALSE(store->lastSaveDate().isValid()) << "nothing to write back";
}

TEST_F(HabitsStore, GarbageFileIsMovedAsideAndTablesStartEmpty)
{
    ASSERT_TRUE(QVTest::writeFile(supportPath(QStringLiteral("Habits.plist")), "this is no property list"));
    const auto store = load();
    EXPECT_TRUE(store->objectHabits().isEmpty());
    EXPECT_TRUE(store->abbreviationHabits().isEmpty());
    EXPECT_FALSE(QFile::exists(supportPath(QStringLiteral("Habits.plist"))));
    // The end of the name is matched with a star because it is not fixed. The fixture removes such
    // copies beforehand, so exactly one belongs to this load.
    const QStringList aside
        = QDir(supportPath(QString())).entryList({QStringLiteral("Habits.plist.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QVTest::readFile(supportPath(aside.front())), QByteArray("this is no property list"));
}

// A save that cannot write one of the files leaves the store dirty and its
// last save time as it was, so that the next request writes again.
TEST_F(HabitsStore, FailedSaveStaysDirtyUntilTheNextRequestWrites)
{
    // Each file is blocked in turn, because a failure of either one must count as a failure of the
    // whole save.
    for (const QString &blocked : {QStringLiteral("Habits.plist"), QStringLiteral("CustomShortcuts.plist")}) {
        // Clears what the previous round wrote, so that the second one also starts without files.
        SetUp();
        const auto store = load();
        store->registerObjectKey(QStringLiteral("K"), QStringLiteral("k"), nullptr, false, false);
        // A folder where the file should be: the atomic write cannot replace it
        // (unlike a read-only folder, this holds for every user).
        ASSERT_TRUE(QDir().mkpath(supportPath(blocked)));
        QVTest::LogCapture log;
        EXPECT_FALSE(store->saveChangesIfNeeded()) << blocked.toStdString();
        EXPECT_TRUE(store->hasChanges()) << blocked.toStdString();
        EXPECT_FALSE(store->lastSaveDate().isValid()) << blocked.toStdString();
        // One message means that one file failed; the other is not blocked.
        EXPECT_EQ(log.messages().filter(QStringLiteral("Could not save")).size(), 1) << blocked.toStdString();

        ASSERT_TRUE(QDir(supportPath(blocked)).removeRecursively());
        // Moving the clock separates the time of the failed try from the time of the save that
        // works, so the date checked below must come from the second one.
        now = now.addSecs(1);
        store->applicationWillTerminate();
        EXPECT_FALSE(store->hasChanges()) << blocked.toStdString();
        EXPECT_EQ(store->lastSaveDate(), now) << blocked.toStdString();
        EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("objectHabits")).toMap(),
                  (QVariantMap{{QStringLiteral("K"), 1}}))
            << blocked.toStdString();
    }
}

// A support folder that cannot take files fails the save; the store stays
// dirty and writes at the next request once the folder takes files again.
void expectFailedSaveThenWriteAfterRepair(const std::shared_ptr<QVZRHabitsStore> &store, QDateTime &now,
                                          const std::function<void()> &repair)
{
    // The store must hold exactly one unsaved use of K and must not have saved yet. The clock has
    // to be the fixture's own, passed by reference, because the store reads its time from there.
    // The repair runs between the two saves.
    QVTest::LogCapture log;
    EXPECT_FALSE(store->saveChangesIfNeeded());
    EXPECT_TRUE(store->hasChanges());
    EXPECT_FALSE(store->lastSaveDate().isValid());
    EXPECT_EQ(log.messages().filter(QStringLiteral("Could not save")).size(), 2) << "both files are tried";

    repair();
    now = now.addSecs(1);
    store->applicationWillTerminate();
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(store->lastSaveDate(), now);
    EXPECT_EQ(QVPropertyList::readFile(supportPath(QStringLiteral("Habits.plist")))
                  .toMap()
                  .value(QStringLiteral("objectHabits"))
                  .toMap(),
              (QVariantMap{{QStringLiteral("K"), 1}}));
    EXPECT_TRUE(QFileInfo::exists(supportPath(QStringLiteral("CustomShortcuts.plist"))));
}

// A support folder without write permission. The superuser would write
// into it all the same, so the test acts as an ordinary user.
TEST_F(HabitsStore, ReadOnlySupportFolderFailsTheSaveUntilWritableAgain)
{
    // Declared first and so destroyed last: the test is still the ordinary user when the guard
    // below gives the folder its permissions back.
    const QVTest::AsOrdinaryUser user(QVTest::homePath());
    ASSERT_TRUE(user.isOrdinary());
    const QString folder = supportPath(QString());
    const auto store = load();
    store->registerObjectKey(QStringLiteral("K"), QStringLiteral("k"), nullptr, false, false);
    const QFile::Permissions writable = QFileInfo(folder).permissions();
    // Read and execute stay set, so the folder can still be entered and listed and only writing
    // into it fails.
    ASSERT_TRUE(QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther));
    // A failed assertion leaves the test early, and without the guard the folder would stay
    // read-only for the tests that follow. After a successful repair it just sets the same
    // permissions again.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
    expectFailedSaveThenWriteAfterRepair(store, now, [&] { ASSERT_TRUE(QFile::setPermissions(folder, writable)); });
}

// The support folder's place taken by a file: no user, root included, can
// write below it.
TEST_F(HabitsStore, SupportFolderThatIsNoFolderFailsTheSave)
{
    // Cleaning drops a slash at the end. With one, the name for the moved folder would lie inside
    // the folder itself, and no file could be created in its place.
    const QString folder = QDir::cleanPath(supportPath(QString()));
    const QString movedAway = folder + QStringLiteral(".moved-away");
    // The store is loaded while the folder is still there; only saving is meant to meet the
    // obstacle.
    const auto store = load();
    store->registerObjectKey(QStringLiteral("K"), QStringLiteral("k"), nullptr, false, false);
    ASSERT_TRUE(QDir().rename(folder, movedAway));
    bool repaired = false;
    // Puts the folder back if the test ends early. It reads the flag by reference, so after a
    // repair it leaves the restored folder alone.
    const auto restore = qScopeGuard([&] {
        if (!repaired) {
            QFile::remove(folder);
            QDir().rename(movedAway, folder);
        }
    });
    ASSERT_TRUE(QVTest::writeFile(folder, "not a folder"));
    expectFailedSaveThenWriteAfterRepair(store, now, [&] {
        // The file has to go first, because the rename needs the name to be free.
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(movedAway, folder));
        repaired = true;
    });
}

// The store follows the running application: deactivation asks for a save
// after the delay, reactivation asks for nothing, and quitting saves at once.
TEST_F(HabitsStore, FollowsTheApplicationsDeactivationAndQuit)
{
    // The state signal belongs to QGuiApplication, so a plain QCoreApplication in the test program
    // would give null here.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const auto store = load();
    store->observeApplication();
    // Leaves an unsaved change, so the saves below have something to write.
    store->registerObjectKey(QStringLiteral("K"), QString(), nullptr, false, false);

    emit application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(store->pendingResignActiveSaveForTesting().isPending());
    emit application->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(store->pendingResignActiveSaveForTesting().isPending());
    now = now.addSecs(3);
    store->pendingResignActiveSaveForTesting().fireNow();
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(store->lastSaveDate(), now);

    emit application->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_TRUE(store->pendingResignActiveSaveForTesting().isPending()) << "every state but active";
    // Takes this save out of the way, so the write checked at the end comes from quitting.
    store->pendingResignActiveSaveForTesting().cancel();

    store->registerObjectKey(QStringLiteral("L"), QString(), nullptr, false, false);
    now = now.addSecs(5);
    // aboutToQuit is a private signal of QCoreApplication: emitted through its
    // meta-object, as QCoreApplication::exec() does on the way out.
    ASSERT_TRUE(QMetaObject::invokeMethod(application, "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(store->lastSaveDate(), now);
    EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("objectHabits")).toMap().size(), 2);
}

TEST_F(HabitsStore, QuittingWithinTheSaveDelayWritesTheChange)
{
    const auto store = load();
    store->registerObjectKey(QStringLiteral("K"), QString(), nullptr, false, false);
    now = now.addSecs(5);
    EXPECT_TRUE(store->pendingSaveForTesting().isPending());
    // Quitting does not wait for the pending save, which would otherwise be lost with the change.
    store->applicationWillTerminate();
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("objectHabits")).toMap().size(), 1);
}

TEST_F(HabitsStore, ResigningTwiceWithinTheIntervalOfASaveWritesOnce)
{
    const auto store = load();
    store->registerObjectKey(QStringLiteral("K"), QString(), nullptr, false, false);
    store->applicationDidResignActive();
    now = now.addSecs(3);
    store->pendingResignActiveSaveForTesting().fireNow();
    EXPECT_FALSE(store->hasChanges());
    const QDateTime firstSave = store->lastSaveDate();
    EXPECT_EQ(firstSave, now);

    store->registerObjectKey(QStringLiteral("L"), QString(), nullptr, false, false);
    store->applicationDidResignActive();
    // This is 13 seconds after the first save, inside the 20 second interval. The save on
    // deactivation respects that interval, so L stays unsaved and the file still has one entry.
    now = now.addSecs(3 + 10);
    store->pendingResignActiveSaveForTesting().fireNow();
    EXPECT_TRUE(store->hasChanges()) << "within 20 s of the last save nothing is written";
    EXPECT_EQ(store->lastSaveDate(), firstSave);
    EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("objectHabits")).toMap().size(), 1);

    // The change is written by the save 20 s after it.
    now = now.addSecs(20);
    // The delayed save after a change is separate from the one on deactivation and takes no notice
    // of the interval, so a change held back above still reaches the disk.
    store->pendingSaveForTesting().fireNow();
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(readPlist(QStringLiteral("Habits.plist")).value(QStringLiteral("objectHabits")).toMap().size(), 2);
}

// A change made after a save is written by the next save without an
// interval (quitting, the save after the delay) whatever the clock did
// meanwhile: in the same second, or after the clock was set back.
TEST_F(HabitsStore, LaterChoiceIsSavedWhenTheClockIsAtOrBeforeTheLastSave)
{
    enum class Request { Quit, DelayedSave };
    const struct
    {
        const char *name;
        // Zero and negative values are the hard cases: a store that compared the time of the
        // change with that of the last save would find nothing newer and skip the write.
        qint64 clockOffset; // seconds from the last save
        Request request;
    } cases[] = {
        {"quit in the same second", 0, Request::Quit},
        {"quit an hour back", -3600, Request::Quit},
        {"delayed save in the same second", 0, Request::DelayedSave},
        {"delayed save an hour back", -3600, Request::DelayedSave},
    };
    const QDateTime start = now;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Earlier cases may have moved the clock back an hour, so each one starts from the same
        // time.
        now = start;
        {
            const auto store = load();
            store->registerObjectKey(QStringLiteral("QVZRItem:A"), QStringLiteral("ab"), nullptr, false, false);
            store->applicationWillTerminate();
            ASSERT_FALSE(store->hasChanges());
            const QDateTime lastSave = store->lastSaveDate();
            ASSERT_EQ(lastSave, now);

            // The clock still stands at the time of the last save here, so the change and that
            // save carry the same time.
            store->registerObjectKey(QStringLiteral("QVZRItem:B"), QStringLiteral("ab"), nullptr, false, true);
            now = lastSave.addSecs(c.clockOffset);
            if (c.request == Request::Quit)
                store->applicationWillTerminate();
            else
                store->pendingSaveForTesting().fireNow();
            EXPECT_FALSE(store->hasChanges());
            // The save date follows the clock even when that means going back: from 10:30:15 to
            // 9:30:15 in the cases with -3600.
            EXPECT_EQ(store->lastSaveDate(), now);
        }
        const auto reloaded = load();
        EXPECT_EQ(reloaded->objectHabits(), table({{"QVZRItem:A", 1}, {"QVZRItem:B", 1}}));
        const QVHabitTable *places = reloaded->abbreviationHabitsForAbbreviation(QStringLiteral("ab"));
        ASSERT_NE(places, nullptr);
        // B was placed on top with a lead in the late change, so 3 against 1 shows that its place
        // was saved as well as its count.
        EXPECT_EQ(*places, table({{"QVZRItem:B", 3}, {"QVZRItem:A", 1}}));
    }
}

TEST_F(HabitsStore, TablesRankTheChosenItemFirstInASearch)
{
    const auto store = load();
    const QStringList names{QStringLiteral("alpha"), QStringLiteral("also"), QStringLiteral("tally")};
    QVAbbreviationSearchOptions<QString> options;
    options.switches = QVAbbreviationSearchSwitches{};
    // The options point at the store's own table, so the store has to outlive the searches.
    options.objectHabits = &store->objectHabits();
    const auto before = objectsForAbbreviation(names, QStringLiteral("al"), options);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->back(), QStringLiteral("tally")) << "a match inside a word ranks last";

    // For plain strings the text itself is the key, so the habit is registered under "tally".
    store->registerObjectKey(QStringLiteral("tally"), QStringLiteral("al"), nullptr, false, false);
    // Fetched after the choice is registered, because a new store has no habits for "al" before
    // that. A single use is enough to lift "tally" above the two names that begin with the typed
    // letters.
    options.abbreviationHabits = store->abbreviationHabitsForAbbreviation(QStringLiteral("al"));
    const auto after = objectsForAbbreviation(names, QStringLiteral("al"), options);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->front(), QStringLiteral("tally"));
}

} // namespace zinnor
