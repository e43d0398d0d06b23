#include "ItemTestSupport.h"
#include "QVZRItemSorting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <utime.h>

using ItemSorting = ItemTest;

namespace {

QStringList namesOf(const QVZRItemList &items)
{
    QStringList names;
    for (const auto &item : items)
        names.append(item->displayName());
    return names;
}

} // namespace

TEST_F(ItemSorting, NumbersInNamesSortByValue)
{
    const QVZRItemList items{makeItem(QStringLiteral("Item 10")), makeItem(QStringLiteral("item 2")),
                             makeItem(QStringLiteral("Item 1"))};
    EXPECT_EQ(namesOf(QVZRSortItemsByName(items)),
              (QStringList{QStringLiteral("Item 1"), QStringLiteral("item 2"), QStringLiteral("Item 10")}));
    EXPECT_EQ(items[1]->compareNameDescending(*items[0]), QVComparisonResult::Descending);
}

TEST_F(ItemSorting, EqualNamesSortByKindAndTiesKeepTheirOrder)
{
    const auto first = makeItem(QStringLiteral("Same"), QStringLiteral("1"));
    const auto second = makeItem(QStringLiteral("Same"), QStringLiteral("2"));
    const auto kindA = makeItem(QStringLiteral("Same"), QStringLiteral("3"));
    kindA->kind = QStringLiteral("A Kind");
    const QVZRItemList sorted = QVZRSortItemsByName({first, second, kindA});
    EXPECT_EQ(sorted, (QVZRItemList{kindA, first, second}));
    EXPECT_EQ(QVZRSortItemsByName({second, first}), (QVZRItemList{second, first}));
}

TEST_F(ItemSorting, EnabledItemsComeFirstInAscendingEnabledState)
{
    const auto off = makeItem(QStringLiteral("Alpha"));
    const auto on = makeItem(QStringLiteral("Beta"));
    off->setEnabled(false);
    const auto compare = QVZRItem::mergeSortComparatorForSortOrdering(QVZRSortOrderingEnabledStateAscending);
    EXPECT_EQ(compare(*on, *off), QVComparisonResult::Ascending);
    EXPECT_EQ((on.get()->*QVZRItem::sortSelectorForSortOrdering(QVZRSortOrderingEnabledStateDescending))(*off),
              QVComparisonResult::Descending);
}

TEST_F(ItemSorting, HigherPrecedenceComesBeforeEarlierNames)
{
    const auto file = makeItem(QStringLiteral("Aardvark.txt"));
    const auto folder = makeItem(QStringLiteral("Zoo"));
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
    EXPECT_EQ(QVZRSortItemsByModificationDate({missing, old, recent}), (QVZRItemList{recent, old, missing}));
    EXPECT_EQ(QVZRSortChildrenForOptions({missing, old, recent}, 0x800), (QVZRItemList{recent, old, missing}));
}

TEST_F(ItemSorting, LastAccessSortsMostRecentFirstThenByName)
{
    const auto never = makeItem(QStringLiteral("A never"));
    const auto yesterday = makeItem(QStringLiteral("B yesterday"));
    const auto today = makeItem(QStringLiteral("C today"));
    const auto alsoNever = makeItem(QStringLiteral("0 never"));
    habits->lastAccess.insert(yesterday->itemIdentifier().toString(), 100);
    habits->lastAccess.insert(today->itemIdentifier().toString(), 200);
    EXPECT_EQ(QVZRSortItemsByLastAccess({never, yesterday, today, alsoNever}),
              (QVZRItemList{today, yesterday, alsoNever, never}));
}

TEST_F(ItemSorting, OrderingsOutsideOneToSixAreProgrammingErrors)
{
    for (const qint64 ordering : {0, 7}) {
        EXPECT_THROW(QVZRItem::sortSelectorForSortOrdering(ordering), std::invalid_argument);
        EXPECT_THROW(QVZRItem::mergeSortComparatorForSortOrdering(ordering), std::invalid_argument);
    }
    try {
        QVZRItem::sortSelectorForSortOrdering(7);
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "invalid argument 7 for sortSelectorForSortOrdering");
    }
    for (qint64 ordering = 1; ordering <= 6; ++ordering) {
        EXPECT_NE(QVZRItem::sortSelectorForSortOrdering(ordering), nullptr);
        EXPECT_NE(QVZRItem::mergeSortComparatorForSortOrdering(ordering), nullptr);
    }
}

TEST_F(ItemSorting, HigherBaseRatingFirstThenName)
{
    const auto contact = makeItem(QStringLiteral("Zoe"));
    contact->rating = 0.9f;
    const auto plain = makeItem(QStringLiteral("Adam"));
    const auto other = makeItem(QStringLiteral("Bert"));
    EXPECT_EQ(contact->compareBaseRatingAdjustment(*plain), QVComparisonResult::Ascending);
    EXPECT_EQ(plain->compareBaseRatingAdjustment(*other), QVComparisonResult::Ascending);
    EXPECT_EQ(other->compareBaseRatingAdjustment(*plain), QVComparisonResult::Descending);
}
