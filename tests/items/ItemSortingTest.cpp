/*
 * Sorts small lists of items by name, kind, enabled state, precedence, dates, last access and base
 * rating, and checks the order that results. Some tests call the ready-made sort functions; others
 * ask for a comparator or a member function by ordering number and run it through the sortedBy
 * helpers. What the order depends on comes from fields of the items, from real files with chosen
 * times, or from the fake store and habits that the fixture installs, and must be set before the
 * sort. A result of Ascending means that the left item comes first, in descending orderings as
 * well.
 */
#include "ItemTestSupport.h"
#include "QVZRItemSorting.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <utime.h>

namespace zinnor {

using ItemSorting = ItemTest;

namespace {

// The list sorted stably by a comparator and by a comparison operation.
QVZRItemList sortedBy(QVZRItemList items, QVZRItem::Comparator compare)
{
    // Only Ascending counts as less. Equal items then give false both ways round, which the
    // algorithm requires, and keep the order they were given in. The list was taken by value, so
    // the caller's stays as it is.
    std::stable_sort(items.begin(), items.end(), [compare](const auto &a, const auto &b) {
        return compare(*a, *b) == QVComparisonResult::Ascending;
    });
    return items;
}

// The type of the second argument picks the overload: this one takes a pointer to a member
// function of the item, the other a comparator that is called with both items.
QVZRItemList sortedBy(QVZRItemList items, QVZRItem::ComparisonOperation operation)
{
    std::stable_sort(items.begin(), items.end(), [operation](const auto &a, const auto &b) {
        // The inner parentheses are needed because a call binds more tightly than the member
        // pointer operator.
        return ((*a).*operation)(*b) == QVComparisonResult::Ascending;
    });
    return items;
}

// ASSERT_TRUE returns from the function it stands in, so this must return void. A failure is
// recorded but does not end the calling test.
void createFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void setModificationTime(const QString &path, time_t seconds)
{
    // The first value is the access time and the second the modification time, both in whole
    // seconds since the epoch.
    const struct utimbuf times
    {
        seconds, seconds
    };
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST_F(ItemSorting, NumbersInNamesSortByValue)
{
    const QVZRItemList items{makeItem(QStringLiteral("Item 10")), makeItem(QStringLiteral("item 2")),
                             makeItem(QStringLiteral("Item 1"))};
    // Digits count by value and case is ignored. Compared character by character, "Item 10" would
    // come before "item 2" on both grounds.
    EXPECT_EQ(namesOf(QVZRSortItemsByName(items)),
              (QStringList{QStringLiteral("Item 1"), QStringLiteral("item 2"), QStringLiteral("Item 10")}));
    // In descending order 10 comes before 2, so "item 2" answers that it belongs after "Item 10".
    EXPECT_EQ(items[1]->compareNameDescending(*items[0]), QVComparisonResult::Descending);
}

TEST_F(ItemSorting, EqualNamesSortByKindAndTiesKeepTheirOrder)
{
    const auto first = makeItem(QStringLiteral("Same"), QStringLiteral("1"));
    const auto second = makeItem(QStringLiteral("Same"), QStringLiteral("2"));
    const auto kindA = makeItem(QStringLiteral("Same"), QStringLiteral("3"));
    // The other two leave their kind null and so report the base class's term, which sorts after
    // "A Kind".
    kindA->kind = QStringLiteral("A Kind");
    const QVZRItemList sorted = QVZRSortItemsByName({first, second, kindA});
    EXPECT_EQ(sorted, (QVZRItemList{kindA, first, second}));
    // Given the other way round, the two stay that way round, so the tie is kept by stability and
    // not settled by their locators.
    EXPECT_EQ(QVZRSortItemsByName({second, first}), (QVZRItemList{second, first}));
}

TEST_F(ItemSorting, EnabledItemsComeFirstInAscendingEnabledState)
{
    const auto off = makeItem(QStringLiteral("Alpha"));
    const auto on = makeItem(QStringLiteral("Beta"));
    // The item that is switched off has the earlier name, so a comparison by name alone would give
    // the opposite results.
    off->setEnabled(false);
    const auto compare = QVZRItem::mergeSortComparatorForSortOrdering(QVZRSortOrderingEnabledStateAscending);
    EXPECT_EQ(compare(*on, *off), QVComparisonResult::Ascending);
    // A shared pointer has no operator for member pointers, hence get(). The descending ordering
    // mirrors the other: the enabled item now belongs after the disabled one.
    EXPECT_EQ((on.get()->*QVZRItem::sortSelectorForSortOrdering(QVZRSortOrderingEnabledStateDescending))(*off),
              QVComparisonResult::Descending);
}

TEST_F(ItemSorting, HigherPrecedenceComesBeforeEarlierNames)
{
    const auto file = makeItem(QStringLiteral("Aardvark.txt"));
    const auto folder = makeItem(QStringLiteral("Zoo"));
    // The larger number comes first: 1 beats the default 0, although "Aardvark.txt" precedes "Zoo"
    // by name. Options of 0 lead to the same order below.
    folder->precedence = 1;
    EXPECT_EQ(QVZRSortItemsByPrecedence({file, folder}), (QVZRItemList{folder, file}));
    EXPECT_EQ(QVZRSortChildrenForOptions({file, folder}, 0), (QVZRItemList{folder, file}));
}

TEST_F(ItemSorting, ModificationDateSortsNewestFirstAndMissingFilesLast)
{
    QTemporaryDir folder;
    auto makeFile = [&folder, this](const QString &name, time_t seconds) {
        const QString path = folder.filePath(name);
        QFile file(path);
        // The lambda returns an item, so an ASSERT macro, which returns without a value, would not
        // compile here.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const struct utimbuf times
        {
            seconds, seconds
        };
        utime(QFile::encodeName(path).constData(), &times);
        const auto item = makeItem(name);
        item->filePath = path;
        return item;
    };
    const auto old = makeFile(QStringLiteral("old"), 1000000);
    const auto recent = makeFile(QStringLiteral("recent"), 2000000);
    const auto missing = makeItem(QStringLiteral("missing"));
    missing->filePath = folder.filePath(QStringLiteral("gone"));
    // The input is the exact reverse of the expected order, so leaving the list alone cannot pass.
    // An item whose path leads to no file falls behind even the oldest one.
    EXPECT_EQ(QVZRSortItemsByModificationDate({missing, old, recent}), (QVZRItemList{recent, old, missing}));
    EXPECT_EQ(QVZRSortChildrenForOptions({missing, old, recent}, 0x800), (QVZRItemList{recent, old, missing}));
}

TEST_F(ItemSorting, LastAccessSortsMostRecentFirstThenByName)
{
    const auto never = makeItem(QStringLiteral("A never"));
    const auto yesterday = makeItem(QStringLiteral("B yesterday"));
    const auto today = makeItem(QStringLiteral("C today"));
    const auto alsoNever = makeItem(QStringLiteral("0 never"));
    // Access times are filed under the text of the item's identifier, not under its name. The
    // other two items get no entry at all.
    habits->lastAccess.insert(yesterday->itemIdentifier().toString(), 100);
    habits->lastAccess.insert(today->itemIdentifier().toString(), 200);
    // The larger timestamp comes first, 200 before 100. The two without an entry follow and are
    // ordered by name, "0 never" before "A never", although they were given the other way round.
    EXPECT_EQ(QVZRSortItemsByLastAccess({never, yesterday, today, alsoNever}),
              (QVZRItemList{today, yesterday, alsoNever, never}));
}

TEST_F(ItemSorting, OrderingsOutsideOneToSixAreProgrammingErrors)
{
    // These are the nearest values on either side of the valid range, so a bound that is off by
    // one would show.
    for (const qint64 ordering : {0, 7}) {
        EXPECT_THROW(QVZRItem::sortSelectorForSortOrdering(ordering), std::invalid_argument);
        EXPECT_THROW(QVZRItem::mergeSortComparatorForSortOrdering(ordering), std::invalid_argument);
    }
    // EXPECT_THROW does not hand over the exception, so the message is checked by catching it
    // here. FAIL() is reached only if nothing was thrown.
    try {
        QVZRItem::sortSelectorForSortOrdering(7);
        FAIL();
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "invalid argument 7 for sortSelectorForSortOrdering");
    }
    try {
        QVZRItem::mergeSortComparatorForSortOrdering(0);
        FAIL();
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "invalid argument 0 for mergeSortComparatorForSortOrdering");
    }
}

TEST_F(ItemSorting, EachOrderingSortsByItsColumn)
{
    // Names, kinds and enabled states chosen so that the six orderings give
    // the six different orders of the three items. The kinds compare with
    // numbers by value and without case: "kind 2" < "Kind 10" < "Kind 30".
    const auto a = makeItem(QStringLiteral("Alpha"));
    a->kind = QStringLiteral("Kind 10");
    a->setEnabled(false);
    const auto b = makeItem(QStringLiteral("Beta"));
    b->kind = QStringLiteral("Kind 30");
    const auto c = makeItem(QStringLiteral("Gamma"));
    c->kind = QStringLiteral("kind 2");
    // Beta and Gamma are both enabled, so in the enabled state orderings the name decides between
    // them, and it turns with the direction: b, c when ascending but c, b when descending.
    struct Case
    {
        QVZRSortOrdering ordering;
        QVZRItemList sorted;
    } cases[] = {
        {QVZRSortOrderingNameAscending, {a, b, c}},         {QVZRSortOrderingNameDescending, {c, b, a}},
        {QVZRSortOrderingKindAscending, {c, a, b}},         {QVZRSortOrderingKindDescending, {b, a, c}},
        {QVZRSortOrderingEnabledStateAscending, {b, c, a}}, {QVZRSortOrderingEnabledStateDescending, {a, c, b}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testing::Message() << "ordering " << testCase.ordering);
        // Two opposite inputs are used because a single one may already be in the expected order:
        // a, b, c would pass the ascending name ordering without being sorted.
        for (const QVZRItemList &given : {QVZRItemList{a, b, c}, QVZRItemList{c, b, a}}) {
            EXPECT_EQ(sortedBy(given, QVZRItem::mergeSortComparatorForSortOrdering(testCase.ordering)),
                      testCase.sorted);
            EXPECT_EQ(sortedBy(given, QVZRItem::sortSelectorForSortOrdering(testCase.ordering)), testCase.sorted);
        }
    }
}

TEST_F(ItemSorting, EqualKindsSortByName)
{
    const auto zed = makeItem(QStringLiteral("Zed"));
    const auto adam = makeItem(QStringLiteral("Adam"));
    const auto other = makeItem(QStringLiteral("Bob"));
    zed->kind = adam->kind = QStringLiteral("Document");
    // This kind sorts after "Document" because case is ignored; by character codes the capitals
    // would put it first.
    other->kind = QStringLiteral("DOCUMENT 2");
    EXPECT_EQ(QVZRItemCompareByKind(*zed, *adam), QVComparisonResult::Descending);
    EXPECT_EQ(zed->compareKindAscending(*adam), QVComparisonResult::Descending);
    // Descending order turns the name tie-break as well as the kind, so Zed now comes before Adam.
    EXPECT_EQ(zed->compareKindDescending(*adam), QVComparisonResult::Ascending);
    EXPECT_EQ(sortedBy({other, zed, adam}, &QVZRItem::compareKindAscending), (QVZRItemList{adam, zed, other}));
    EXPECT_EQ(sortedBy({other, zed, adam}, &QVZRItem::compareKindDescending), (QVZRItemList{other, zed, adam}));
}

TEST_F(ItemSorting, DateAddedSortsNewestFirstAndItemsWithoutFilesLast)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Files added one after another, each with a later creation time than the
    // one before; their modification times run the other way.
    QList<std::shared_ptr<TestItem>> added;
    // Starts out invalid, and an invalid time compares as earlier than a valid one, so the first
    // file is accepted at once.
    QDateTime previous;
    for (const QString &name : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}) {
        const QString path = folder.filePath(name);
        QDateTime birth;
        // Creates the file again until its creation time is later than the one before. A file
        // system with coarse time stamps may need several rounds; 200 rounds of at least 2 ms
        // allow it 0.4 seconds or more. The invalid birth makes the first round certain to run.
        for (int attempt = 0; attempt < 200 && !(birth > previous); ++attempt) {
            // Opening an existing file for writing would only empty it and keep its creation time,
            // so it has to be removed first.
            QFile::remove(path);
            QThread::msleep(2);
            createFile(path);
            birth = QFileInfo(path).birthTime();
            if (!birth.isValid())
                GTEST_SKIP() << "the file system records no creation times";
        }
        // Stops the test if the attempts ran out, since the expected order below depends on
        // strictly later times.
        ASSERT_GT(birth, previous);
        previous = birth;
        // The size is the number of files added so far, which gives alpha 3000000, beta 2000000
        // and gamma 1000000. Sorting by the wrong date would therefore yield the exact reverse.
        setModificationTime(path, 3000000 - 1000000 * added.size());
        const auto item = makeItem(name);
        item->filePath = path;
        added.append(item);
    }
    // These refer to elements of the list, so nothing may be added to it from here on.
    const auto &alpha = added[0], &beta = added[1], &gamma = added[2];
    const auto missing = makeItem(QStringLiteral("missing"));
    missing->filePath = folder.filePath(QStringLiteral("gone"));
    // This item has no path at all, while the one above has a path that leads nowhere: two
    // different ways to lack a date.
    const auto pathless = makeItem(QStringLiteral("abstract"));

    // The missing file stands before the pathless item here, so the last expectation, which wants
    // them the other way round, cannot be met by keeping the input order.
    const QVZRItemList given{alpha, missing, gamma, pathless, beta};
    const QVZRItemList byDateAdded = QVZRSortItemsByDateAdded(given);
    ASSERT_EQ(byDateAdded.size(), 5);
    EXPECT_EQ(byDateAdded.mid(0, 3), (QVZRItemList{gamma, beta, alpha}));
    // Without a date the two come last, in no particular order.
    QStringList undated = namesOf(byDateAdded.mid(3));
    undated.sort();
    EXPECT_EQ(undated, (QStringList{QStringLiteral("abstract"), QStringLiteral("missing")}));
    EXPECT_EQ(QVZRSortChildrenForOptions(given, 0x1000).mid(0, 3), (QVZRItemList{gamma, beta, alpha}));
    // The modification date wins when the options ask for both.
    EXPECT_EQ(QVZRSortChildrenForOptions(given, 0x800 | 0x1000), (QVZRItemList{alpha, beta, gamma, pathless, missing}));
}

TEST_F(ItemSorting, HigherBaseRatingFirstThenName)
{
    const auto contact = makeItem(QStringLiteral("Zoe"));
    contact->rating = 0.9f;
    const auto plain = makeItem(QStringLiteral("Adam"));
    const auto other = makeItem(QStringLiteral("Bert"));
    // 0.9 against the default 0.5: the higher rating wins although "Zoe" is the later name.
    EXPECT_EQ(contact->compareBaseRatingAdjustment(*plain), QVComparisonResult::Ascending);
    // Both have the default rating, so the names decide, and the answer turns when the two are
    // swapped.
    EXPECT_EQ(plain->compareBaseRatingAdjustment(*other), QVComparisonResult::Ascending);
    EXPECT_EQ(other->compareBaseRatingAdjustment(*plain), QVComparisonResult::Descending);
}

} // namespace zinnor
