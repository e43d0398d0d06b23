#include "QVZRUniqueItems.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

std::shared_ptr<QVZRItem> itemWithLocator(const QString &locator)
{
    return QVZRItem::create<QVZRItem>(nullptr, locator);
}

// The plain form: a set of the identifiers seen so far.
QVZRItemList referenceUniqueItems(const QVZRItemList &items)
{
    QVZRItemList unique;
    QSet<QString> seen;
    for (const auto &item : items) {
        if (item && !seen.contains(item->itemIdentifier().toString())) {
            seen.insert(item->itemIdentifier().toString());
            unique.append(item);
        }
    }
    return unique;
}

} // namespace

TEST(UniqueItems, KeepsTheFirstItemOfEachIdentifierInOrder)
{
    const auto a1 = itemWithLocator(QStringLiteral("a"));
    const auto a2 = itemWithLocator(QStringLiteral("a"));
    const auto b = itemWithLocator(QStringLiteral("b"));
    const auto c1 = itemWithLocator(QStringLiteral("c"));
    const auto c2 = itemWithLocator(QStringLiteral("c"));
    const auto empty = itemWithLocator(QString());
    const auto empty2 = itemWithLocator(QString());
    struct Case
    {
        const char *name;
        QVZRItemList items;
        QVZRItemList expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"only nulls", {nullptr, nullptr}, {}},
        {"no duplicates", {b, a1, c1}, {b, a1, c1}},
        {"same object twice", {a1, b, a1}, {a1, b}},
        {"twin after its first", {a2, b, a1}, {a2, b}},
        {"twins at both ends", {c1, a1, b, c2}, {c1, a1, b}},
        {"nulls between twins", {nullptr, a1, nullptr, a2, b, nullptr}, {a1, b}},
        {"every item a twin", {a1, a2, c2, c1, a1}, {a1, c2}},
        {"items without a locator", {empty, b, empty2}, {empty, b}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(QVZRUniqueItems(test.items), test.expected);
    }
}

TEST(UniqueItems, LeavesTheCallersListAlone)
{
    const auto a1 = itemWithLocator(QStringLiteral("a"));
    const auto a2 = itemWithLocator(QStringLiteral("a"));
    const QVZRItemList items{a1, nullptr, a2};
    EXPECT_EQ(QVZRUniqueItems(items), QVZRItemList{a1});
    EXPECT_EQ(items, (QVZRItemList{a1, nullptr, a2}));
}

// Lists that grow and shrink from call to call, with many twins, so that the
// table is reused with slots of earlier calls, grows, and probes over long
// runs of occupied slots.
TEST(UniqueItems, AgreesWithASetOfIdentifiersOverGeneratedLists)
{
    QRandomGenerator random(29);
    for (const qsizetype size : {0, 1, 7, 16, 100, 3, 5000, 40, 20000, 9, 1000}) {
        SCOPED_TRACE(size);
        // Fewer identifiers than items: most of them come more than once,
        // sometimes as the same object, sometimes as a twin.
        const qsizetype identifiers = std::max<qsizetype>(1, size * 2 / 3);
        QList<std::shared_ptr<QVZRItem>> firstMade(identifiers);
        QVZRItemList items;
        for (qsizetype i = 0; i < size; ++i) {
            const qsizetype n = random.bounded(int(identifiers));
            const quint32 roll = random.bounded(10);
            if (roll == 0) {
                items.append(nullptr);
            } else if (roll < 4 && firstMade[n]) {
                items.append(firstMade[n]);
            } else {
                auto item = itemWithLocator(QStringLiteral("/home/user/folder %1/file").arg(n));
                if (!firstMade[n])
                    firstMade[n] = item;
                items.append(item);
            }
        }
        EXPECT_EQ(QVZRUniqueItems(items), referenceUniqueItems(items));
    }
}

} // namespace zinnor
