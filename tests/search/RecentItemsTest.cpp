/*
 * Checks the order, the size limit and the independence of a recent-items list. The fixture gives
 * each test a fresh list, which is filled with items built by item() and read back newest first.
 * The limit comes from process-wide user defaults, so it outlives the list and has to be reset
 * after each test.
 */
#include "QVUserDefaults.h"
#include "QVZRItem.h"
#include "QVZRRecentItems.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

std::shared_ptr<QVZRItem> item(const QString &name)
{
    return QVZRItem::create<QVZRItem>(nullptr, name);
}

QStringList locatorsOf(const QVZRItemList &items)
{
    QStringList result;
    for (const auto &one : items)
        result.append(one->resourceLocator());
    return result;
}

class RecentItems : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs even when an assertion failed; otherwise the limit of 2 set below would carry over
        // into later tests.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("MaximumNumberOfRecentItems"));
    }
    QVZRRecentItems recent;
};

} // namespace

TEST_F(RecentItems, AddingAnEqualItemMovesItToTheFront)
{
    recent.addItem(item(QStringLiteral("A")));
    recent.addItem(item(QStringLiteral("B")));
    recent.addItem(item(QStringLiteral("A"))); // another object, equal by identifier
    EXPECT_EQ(locatorsOf(recent.items()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    recent.clearRecentItems();
    EXPECT_TRUE(recent.items().isEmpty());
}

TEST_F(RecentItems, TheMaximumTrimsAtTheNextAddition)
{
    // One more than the default limit of 30, so "1", the oldest, drops out and "2" becomes the
    // last.
    for (int i = 1; i <= 31; ++i)
        recent.addItem(item(QString::number(i)));
    // Stops the test on a wrong size, since front() and back() need a non-empty list.
    ASSERT_EQ(recent.items().size(), 30);
    EXPECT_EQ(recent.items().front()->resourceLocator(), QStringLiteral("31"));
    EXPECT_EQ(recent.items().back()->resourceLocator(), QStringLiteral("2"));

    QVUserDefaults::standardUserDefaults().setInteger(2, QStringLiteral("MaximumNumberOfRecentItems"));
    EXPECT_EQ(recent.items().size(), 30) << "nothing changes before the next addition";
    // Makes 31 entries against a limit of 2, so this single addition drops 29.
    recent.addItem(item(QStringLiteral("new")));
    EXPECT_EQ(locatorsOf(recent.items()), (QStringList{QStringLiteral("new"), QStringLiteral("31")}));
}

TEST_F(RecentItems, ItemsAreACopy)
{
    recent.addItem(item(QStringLiteral("A")));
    QVZRItemList copy = recent.items();
    // Empties the local list only; recent still holds "A".
    copy.clear();
    EXPECT_EQ(recent.items().size(), 1);
}

} // namespace zinnor
