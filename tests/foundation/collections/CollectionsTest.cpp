/*
 * Tests four containers, each for the property that sets it apart from the Qt ones. The
 * non-retaining array holds bare pointers and doubles its capacity, and the ordered dictionary
 * keeps insertion order through changes and archiving. The fast-hashing array can serve as a hash
 * key, and the sorted string array looks up a piece of a longer string by range.
 */
#include "QVFastHashingArray.h"
#include "QVNonRetainingArray.h"
#include "QVOrderedDictionary.h"
#include "QVSortedStringArray.h"

#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

TEST(NonRetainingArray, GrowsByDoublingAndKeepsNothingAlive)
{
    QVNonRetainingArray<int> array;
    EXPECT_EQ(array.capacity(), 64u);
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owned;
    std::vector<int> values(65, 1);
    for (int i = 0; i < 64; ++i)
        array.addObject(&values[i]);
    EXPECT_EQ(array.capacity(), 64u);
    // The 64 slots are full, so the 65th pointer doubles the capacity to 128.
    array.addObject(owned.get());
    EXPECT_EQ(array.capacity(), 128u);
    EXPECT_EQ(array.count(), 65u);
    EXPECT_EQ(owned.use_count(), 1);
    // The array does not count as an owner, so this frees the int. The array's last pointer is
    // dangling from here on and must not be followed.
    owned.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(NonRetainingArray, InsertRemoveReplaceAndIdentity)
{
    int a = 1, b = 2, c = 3;
    QVNonRetainingArray<int> array(1);
    array.addObject(&a);
    array.insertObject(&b, 0); // grows from 1 slot to 2
    // An index equal to the count is allowed and appends. The third pointer doubles the capacity
    // from 2 to 4, and the array now holds b, a, a.
    array.insertObject(&a, 2);
    EXPECT_EQ(array.capacity(), 4u);
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(array.objectAtIndex(0), &b);
    array.replaceObjectAtIndex(0, &c);
    array.removeObjectIdenticalTo(&a); // the first occurrence only
    ASSERT_EQ(array.count(), 2u);
    EXPECT_EQ(array.objectAtIndex(0), &c);
    EXPECT_EQ(array.objectAtIndex(1), &a);
    array.removeLastObject();
    array.removeObjectAtIndex(0);
    EXPECT_EQ(array.count(), 0u);

    // A capacity of 0 is raised to 1, as doubling 0 would never make room.
    QVNonRetainingArray<int> zero(0);
    EXPECT_EQ(zero.capacity(), 1u);

    QVNonRetainingArray<int> many(2);
    QVNonRetainingArray<int> source;
    for (int i = 0; i < 9; ++i)
        source.addObject(&a);
    // Nine pointers don't fit into 2 slots, and doubling goes through 4 and 8 to 16.
    many.addObjectsFromArray(source);
    EXPECT_EQ(many.capacity(), 16u);
    // The array is source and target at once. The 9 pointers present at the start are added once,
    // which gives 18, and those added during the call are not added again.
    many.addObjectsFromArray(many);
    EXPECT_EQ(many.count(), 18u);
}

TEST(NonRetainingArray, RangeErrorsNameOperationIndexAndCount)
{
    int a = 1;
    QVNonRetainingArray<int> array;
    array.addObject(&a);
    const struct
    {
        std::function<void()> operation;
        // Insertion reports ">" because an index equal to the count is valid there. The other
        // indexed operations need an index below the count and report ">=".
        const char *message;
    } cases[] = {
        {[&] { array.objectAtIndex(1); }, "-[QVNonRetainingArray objectAtIndex:] index out of bounds (1 >= 1)"},
        {[&] { array.insertObject(&a, 2); },
         "-[QVNonRetainingArray insertObject:atIndex:] index out of bounds (2 > 1)"},
        {[&] { array.removeObjectAtIndex(3); },
         "-[QVNonRetainingArray removeObjectAtIndex:] index out of bounds (3 >= 1)"},
        {[&] { array.replaceObjectAtIndex(1, &a); },
         "-[QVNonRetainingArray replaceObjectAtIndex:withObject:] index out of bounds (1 >= 1)"},
        {[&] {
             QVNonRetainingArray<int> empty;
             empty.removeLastObject();
         },
         "-[QVNonRetainingArray removeLastObject] count is 0"},
    };
    for (const auto &c : cases) {
        try {
            c.operation();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::out_of_range &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(OrderedDictionary, SettingAKeyAgainMovesItToTheEnd)
{
    QVOrderedDictionary<> dictionary;
    dictionary.setObject(1, "a");
    dictionary.setObject(2, "b");
    // Setting "a" again replaces its value and moves it behind "b", so there are still two keys.
    dictionary.setObject(3, "a");
    EXPECT_EQ(dictionary.allKeys(), (QStringList{"b", "a"}));
    EXPECT_EQ(dictionary.value("a"), 3);
    QStringList walked;
    for (const QString &key : dictionary)
        walked.append(key);
    EXPECT_EQ(walked, (QStringList{"b", "a"}));

    // This is a reference to the dictionary's own key list, so it shows the removal below without
    // being fetched again.
    const QStringList &keys = dictionary.allKeys();
    dictionary.removeObjectForKey("b");
    EXPECT_EQ(keys, QStringList{"a"});
    EXPECT_EQ(dictionary.objectForKey("b"), std::nullopt);
    dictionary.removeObjectForKey("missing");
    EXPECT_EQ(dictionary.count(), 1);
}

TEST(OrderedDictionary, EqualityNeedsTheSameOrder)
{
    QVOrderedDictionary<> ab;
    ab.setObject(1, "a");
    ab.setObject(2, "b");
    QVOrderedDictionary<> ba;
    ba.setObject(2, "b");
    ba.setObject(1, "a");
    // Both hold the same keys and values, so only the insertion order makes them unequal.
    EXPECT_FALSE(ab == ba);
    QVOrderedDictionary<> copy = ab;
    EXPECT_TRUE(copy == ab);
    // If the copy shared its entries with ab, the two would still be equal after this.
    copy.setObject(3, "c");
    EXPECT_FALSE(copy == ab);
}

TEST(OrderedDictionary, ArchiveKeepsTheOrder)
{
    QVOrderedDictionary<> dictionary;
    dictionary.setObject("x", "z");
    dictionary.setObject("y", "a");
    dictionary.setObject("w", "m");
    // A QVariantMap sorts its keys, so the archive carries the order in a separate "keys" list: z,
    // a, m.
    const QVariantMap archived = dictionary.archive();
    EXPECT_EQ(archived.value("keys").toStringList(), (QStringList{"z", "a", "m"}));
    EXPECT_TRUE(QVOrderedDictionary<>::fromArchive(archived) == dictionary);

    // A damaged archive still gives each key once, values first in listed order.
    const QVariantMap damaged{{"dictionary", QVariantMap{{"a", 1}, {"b", 2}, {"c", 3}}},
                              {"keys", QStringList{"c", "ghost", "c", "a"}}};
    // "c" is taken once and its repeat ignored, "ghost" is dropped for want of a value, and "a"
    // follows. "b" has a value but is not listed, so it comes last.
    EXPECT_EQ(QVOrderedDictionary<>::fromArchive(damaged).allKeys(), (QStringList{"c", "a", "b"}));
}

TEST(OrderedDictionary, SortedKeysOfPlainAndOrderedDictionaries)
{
    // A plain map's keys sort by character code, which puts "B" before "a". An ordered dictionary
    // keeps its own order, so below "b" stays in front of "a".
    EXPECT_EQ(sortedKeys(QVariantMap{{"b", 1}, {"B", 2}, {"a", 3}}), (QStringList{"B", "a", "b"}));
    QVOrderedDictionary<> ordered;
    ordered.setObject(1, "b");
    ordered.setObject(2, "a");
    EXPECT_EQ(sortedKeys(ordered), (QStringList{"b", "a"}));
}

TEST(FastHashingArray, HashFollowsContentAndOrder)
{
    const QStringList items{"x", "y", "z"};
    EXPECT_EQ(fastHashingArray(items).hash(), fastHashingArray(QStringList(items)).hash());
    EXPECT_NE(fastHashingArray(items).hash(), fastHashingArray(QStringList{"y", "x", "z"}).hash());
    EXPECT_TRUE(fastHashingArray(items) == items);
    EXPECT_EQ(fastHashingArray(QStringList{}).hash(), 0u);
    EXPECT_EQ(fastHashingArray(QList<int>{5}).hash(), quint32(::qHash(5)));
    // Starting from 0, each step multiplies the hash so far by 31 and adds the element's hash and
    // its index, in wrapping 32-bit arithmetic. The index is 0 for the first element, which is why
    // the single 5 above gives just its own hash.
    const quint32 expected = quint32(::qHash(2)) + (quint32(::qHash(1)) + 0u * 31u + 0u) * 31u + 1u;
    EXPECT_EQ(fastHashingArray(QList<int>{1, 2}).hash(), expected);

    QHash<QVFastHashingArray<QString>, int> byList;
    byList.insert(fastHashingArray(items), 1);
    // The lookup uses a separately built list with the same content, so it succeeds only if equal
    // lists have equal hashes.
    EXPECT_EQ(byList.value(fastHashingArray(QStringList{"x", "y", "z"})), 1);
    try {
        fastHashingArray(items).objectAtIndex(3);
        FAIL();
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "index out of bounds (3 > 3)");
    }
}

TEST(SortedStringArray, FindsARangeOfALongerString)
{
    // The input may be in any order, as the array sorts it itself.
    const QVSortedStringArray tags(QStringList{"p", "h3", "div", "a", "h1"});
    EXPECT_EQ(tags.strings(), (QStringList{"a", "div", "h1", "h3", "p"}));
    const QString page = QStringLiteral("<h3>Title</h3>");
    // The range is a location and a length: {1, 2} picks "h3" out of the page without its
    // brackets. {1, 3} picks "h3>", which is no entry, as the whole piece has to match.
    EXPECT_TRUE(tags.containsString(page, {1, 2}));
    EXPECT_FALSE(tags.containsString(page, {1, 3}));
    EXPECT_FALSE(tags.containsString(u"<H3>", {1, 2}));
    EXPECT_TRUE(tags.containsString(u"<H3>", {1, 2}, Qt::CaseInsensitive));
    EXPECT_FALSE(QVSortedStringArray().containsString(u"a", {0, 1}));
}

} // namespace zinnor
