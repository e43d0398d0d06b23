/*
 * Checks what makes two items the same, and what rests on that. An identifier is an interned
 * prefix, a colon and a locator; the first tests build it from separate parts, from shared heads
 * and from whole strings, and require the same characters, hashes and archives each way. The later
 * tests build items on it and follow equality, registration, merging, sets, the enabled state and
 * the way up through weakly held parents to a configuration. Items depend on a shared store, which
 * some tests exchange or take away before they ask.
 */
#include "ItemTestSupport.h"
#include "QVKeyedArchive.h"
#include "QVUserDefaults.h"
#include "QVZRItemIdentifier.h"
#include "QVZRItemSet.h"
#include "QVZRProxy.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRRuleItem.h"
#include "TestSupport.h"

#include <QThread>
#include <atomic>
#include <optional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace zinnor {

using ItemIdentity = ItemTest;

TEST(ItemIdentifier, MissingLocatorGivesBarePrefixAndEmptyLocatorAColon)
{
    // A null locator means that there is no locator part, and so no colon. An empty one is a
    // locator with no characters and keeps its colon, so QString's difference between null and
    // empty must not be lost on the way.
    const QVZRItemIdentifier bare(QStringLiteral("Prefix"), QString());
    EXPECT_EQ(bare.toString(), QStringLiteral("Prefix"));
    EXPECT_FALSE(bare.hasSuffix());
    EXPECT_TRUE(bare.suffix().isNull());

    const QVZRItemIdentifier empty(QStringLiteral("Prefix"), QStringLiteral(""));
    EXPECT_EQ(empty.toString(), QStringLiteral("Prefix:"));
    EXPECT_TRUE(empty.hasSuffix());
    EXPECT_FALSE(empty.suffix().isNull());
    EXPECT_TRUE(empty.suffix().isEmpty());
    EXPECT_FALSE(bare == empty);
}

TEST(ItemIdentifier, EqualsThePlainStringOfItselfBothWaysWithEqualHashes)
{
    const QString prefix = QStringLiteral("QVZRPathItem");
    const QVZRItemIdentifier identifier(prefix, QStringLiteral("/usr/bin/zsh"));
    const QString plain = QStringLiteral("QVZRPathItem:/usr/bin/zsh");
    EXPECT_TRUE(identifier == plain);
    EXPECT_TRUE(plain == identifier.toString());
    // Things that compare equal need equal hashes, or the lookup below would search the wrong
    // bucket and miss.
    EXPECT_EQ(qHash(identifier), qHash(plain));
    // A table keyed by identifier strings finds the identifier.
    QHash<QString, int> table{{plain, 7}};
    EXPECT_EQ(table.value(identifier), 7);
}

TEST(ItemIdentifier, PrefixesOfDifferentOriginShareOneInternedObject)
{
    // Put together at run time, so its characters lie in another buffer than those of the literal
    // with the same text.
    QString built = QStringLiteral("Test");
    built += QStringLiteral("Prefix");
    const QVZRItemIdentifier first(QStringLiteral("TestPrefix"), QStringLiteral("a"));
    const QVZRItemIdentifier second(built, QStringLiteral("a"));
    // Compares addresses: equal prefixes must end as one object, which allows them to be told
    // apart by pointer.
    EXPECT_EQ(&first.prefix(), &second.prefix());
    EXPECT_TRUE(first == second);
    // The same characters split at another colon are another identifier, but
    // the same string.
    const QVZRItemIdentifier split(QStringLiteral("TestPrefix:a"), QString());
    EXPECT_FALSE(first == split);
    EXPECT_TRUE(first == split.toString());
}

TEST(ItemIdentifier, PrefixesInternedFromTwoThreadsAtOnceEndAsOneObject)
{
    constexpr int count = 2000;
    std::vector<const QString *> first(count), second(count);
    std::atomic<bool> start{false};
    // Waits for the flag, so that neither thread gets through its names before the other has
    // begun. Each thread writes to its own vector, which needs no lock.
    auto intern = [&start](std::vector<const QString *> &results) {
        while (!start.load())
            QThread::yieldCurrentThread();
        for (int n = 0; n < count; ++n)
            results[size_t(n)] = QVZRItemIdentifier::internedString(QStringLiteral("RacePrefix%1").arg(n));
    };
    // std::ref passes the vector itself; QThread::create would otherwise copy its arguments and
    // the results would be lost with the copy.
    std::unique_ptr<QThread> a(QThread::create(intern, std::ref(first)));
    std::unique_ptr<QThread> b(QThread::create(intern, std::ref(second)));
    a->start();
    b->start();
    start = true;
    // Both threads must have finished before the results are read, and before the thread objects
    // are destroyed.
    a->wait();
    b->wait();
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(first[size_t(n)], second[size_t(n)]) << n;
        // The text is checked as well, since equal pointers alone would also be found if different
        // names shared one object.
        ASSERT_EQ(*first[size_t(n)], QStringLiteral("RacePrefix%1").arg(n));
    }
}

TEST(ItemIdentifier, CharacterAccessStaysWithinTheCharacters)
{
    const QVZRItemIdentifier withSuffix(QStringLiteral("Ab"), QStringLiteral("cd"));
    const QVZRItemIdentifier bare(QStringLiteral("Ab"), QString());
    // The characters are "Ab:cd", so index 2 is the colon and index 4 the last one. The bare
    // identifier ends after "Ab", and index 2 is already outside.
    EXPECT_EQ(withSuffix.characterAtIndex(2), QChar(u':'));
    EXPECT_EQ(withSuffix.characterAtIndex(4), QChar(u'd'));
    EXPECT_THROW(bare.characterAtIndex(2), std::out_of_range);
    EXPECT_THROW(withSuffix.characterAtIndex(5), std::out_of_range);
    // Written out because EXPECT_THROW does not look at the message. FAIL() reports the case in
    // which nothing is thrown.
    try {
        withSuffix.characterAtIndex(-1);
        FAIL();
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "-[QVZRItemIdentifier characterAtIndex:]: Range or index out of bounds");
    }

    QChar buffer[5];
    // A range is a start and a length: {1, 4} covers the indices 1 to 4. Below, {2, 4} would need
    // index 5, one past the end, and must throw.
    withSuffix.getCharacters(buffer, {1, 4});
    EXPECT_EQ(QString(buffer, 4), QStringLiteral("b:cd"));
    EXPECT_THROW(withSuffix.getCharacters(buffer, {2, 4}), std::out_of_range);
}

TEST(ItemIdentifier, ArchivesItsTwoPartsAndInternsThePrefixAgain)
{
    // An empty locator is the delicate case for an archive: stored without care it would come back
    // as a missing one and lose the colon.
    const QVZRItemIdentifier identifier(QStringLiteral("QVZRNamedItem"), QStringLiteral(""));
    QVCoder coder(identifier.encodeWithCoder());
    EXPECT_EQ(coder.decodeStringForKey(QStringLiteral("NS.string")), QStringLiteral("QVZRNamedItem:"));
    const QVZRItemIdentifier decoded = QVZRItemIdentifier::initWithCoder(coder);
    EXPECT_TRUE(decoded == identifier);
    // The decoded prefix has to be interned again, or identifiers read from an archive would not
    // share the prefix object of those made in the process.
    EXPECT_EQ(&decoded.prefix(), &identifier.prefix());

    // A number where a string belongs. Decoding gives an empty identifier and does not throw.
    QVCoder hostile(QVariantMap{{QStringLiteral("prefix"), 12}});
    EXPECT_TRUE(QVZRItemIdentifier::initWithCoder(hostile).isEmpty());
}

// Identifiers made of a shared head and a tail stand for the same characters
// as identifiers made whole: every reading, comparison and hash agrees, with
// the head cut anywhere after the prefix's colon.
TEST(ItemIdentifier, AHeadAndATailReadCompareAndHashAsTheWholeCharacters)
{
    const QString *prefix = QVZRItemIdentifier::internedString(QStringLiteral("HeadTest"));
    const QString longName = QString(5000, u'x') + QStringLiteral(".txt");
    const QStringList suffixes{
        QStringLiteral("/"),
        QStringLiteral("~/Documents/Report 2024.pdf"),
        QStringLiteral("/usr/share/applications/"),
        QStringLiteral("~/Grüße/\U0001F600 日本.txt"),
        // Every character below U+0100 but not ASCII, and one just above.
        QStringLiteral("~/Café/Ünïcödé ÿ.txt"),
        QStringLiteral("~/Café/ÿ\u0100"),
        QStringLiteral("~/a/") + longName,
        QStringLiteral("@/share/zinnor/x"),
    };
    for (const QString &suffix : suffixes) {
        const QVZRItemIdentifier whole(QStringLiteral("HeadTest"), suffix);
        const QString characters = whole.toString();
        // Starts right after the colon, where the head holds no locator characters, and ends with
        // the full length, where the tail is empty. Cuts fall between UTF-16 units, so one of them
        // separates the two halves of the emoji.
        for (qsizetype cut = prefix->size() + 1; cut <= characters.size(); ++cut) {
            // Leaves out the middle of long strings. The longest has 5017 characters: cuts 9 to 40
            // are tried, 41 jumps to 4977, and the rest run to 5017, which makes 73 cuts in place
            // of 5009. Strings of up to 80 characters are tried in full.
            if (cut > 40 && cut < characters.size() - 40)
                cut = characters.size() - 40;
            SCOPED_TRACE(QStringLiteral("%1 cut at %2").arg(characters.left(60)).arg(cut).toStdString());
            const qsizetype locatorStart = prefix->size() + 1;
            // The head is given the locator's characters up to the cut; the prefix and the colon
            // come before them without being passed.
            const QVZRItemIdentifier::Head head(prefix, characters.sliced(locatorStart, cut - locatorStart));
            const QVZRItemIdentifier split(head, characters.sliced(cut));
            EXPECT_EQ(split.toString(), characters);
            EXPECT_EQ(split.length(), characters.size());
            EXPECT_EQ(&split.prefix(), prefix);
            EXPECT_EQ(split.suffix(), suffix);
            EXPECT_TRUE(split.hasSuffix());
            EXPECT_FALSE(split.isEmpty());
            EXPECT_TRUE(split == whole);
            EXPECT_TRUE(whole == split);
            EXPECT_TRUE(split == characters);
            EXPECT_TRUE(characters == split);
            EXPECT_EQ(qHash(split), qHash(characters));
            // A second seed, so that the hash is shown to follow the seed the same way for split
            // characters.
            EXPECT_EQ(qHash(split, 7), qHash(characters, 7));
            EXPECT_EQ(qHash(whole), qHash(characters));
            EXPECT_EQ(split.encodeWithCoder(), whole.encodeWithCoder());
            // Reads up to three characters on either side of the cut, where an index has to pass
            // from head to tail. The bounds keep the window within the string.
            for (qsizetype i = std::max<qsizetype>(0, cut - 3); i < std::min(characters.size(), cut + 3); ++i)
                EXPECT_EQ(split.characterAtIndex(i), characters.at(i));
            EXPECT_THROW(split.characterAtIndex(characters.size()), std::out_of_range);
            // A range laid across the join, from two characters before the cut, and no longer than
            // the five places of the buffer.
            const qsizetype from = std::max<qsizetype>(0, cut - 2);
            const qsizetype count = std::min<qsizetype>(characters.size() - from, 5);
            QChar buffer[5];
            split.getCharacters(buffer, {from, count});
            EXPECT_EQ(QString(buffer, count), characters.sliced(from, count));
            // Starts at the last character and asks for two, so it runs over the end by one.
            EXPECT_THROW(split.getCharacters(buffer, {characters.size() - 1, 2}), std::out_of_range);

            // Another cut of the same characters, and characters that differ
            // in the head, in the tail or in length.
            const qsizetype otherCut = cut == prefix->size() + 1 ? characters.size() : prefix->size() + 1;
            const QVZRItemIdentifier::Head otherHead(prefix, characters.sliced(locatorStart, otherCut - locatorStart));
            EXPECT_TRUE(split == QVZRItemIdentifier(otherHead, characters.sliced(otherCut)));
            QString changed = characters;
            // Changes the last character before the cut. At the first cut that is the colon
            // itself, which is why this identifier is made from the whole string and not from a
            // head.
            changed[cut - 1] = u'#';
            EXPECT_FALSE(split == QVZRItemIdentifier(prefix, changed));
            // A head always ends in the prefix's colon: its change is in the
            // locator.
            QString changedLocator = characters;
            // At the first cut, cut - 1 is the colon at index 8, and the larger value, 9, moves
            // the change to the first character of the locator.
            changedLocator[std::max(cut - 1, locatorStart)] = u'#';
            const QVZRItemIdentifier::Head changedHead(prefix,
                                                       changedLocator.sliced(locatorStart, otherCut - locatorStart));
            EXPECT_FALSE(split == QVZRItemIdentifier(changedHead, changedLocator.sliced(otherCut)));
            // One character more in the tail, then one fewer in the string: equality must look at
            // the length and not stop where the shorter side ends.
            EXPECT_FALSE(split == QVZRItemIdentifier(head, characters.sliced(cut) + u'x'));
            EXPECT_FALSE(split == characters.chopped(1));
        }
    }
}

// A tail of exactly sixteen upper-case hexadecimal digits is kept in the
// identifier itself (no block of bytes to share); it reads, compares, hashes
// and archives as its characters, as every other tail does, and copies and
// moves between the two forms keep each identifier's characters.
TEST(ItemIdentifier, SixteenUpperCaseHexDigitsReadAsTheirCharacters)
{
    const QString *prefix = QVZRItemIdentifier::internedString(QStringLiteral("DigitsTest"));
    // A head with no locator characters ends at the colon, so the tail is the complete locator.
    const QVZRItemIdentifier::Head head(prefix, u"");
    // The rows marked false miss the compact form by one property each: lower case, a single
    // lower-case digit, fifteen or seventeen characters, a G, or a colon. The row ending in 1A
    // shows that leading zeros must come back; printed as a bare number it would be two digits
    // long.
    const struct
    {
        QString tail;
        bool compact;
    } cases[] = {
        {QStringLiteral("65F6B57F327DABBA"), true},
        {QStringLiteral("0000000000000000"), true},
        {QStringLiteral("000000000000001A"), true},
        {QStringLiteral("FFFFFFFFFFFFFFFF"), true},
        {QStringLiteral("65f6b57f327dabba"), false},
        {QStringLiteral("65F6B57F327DaBBA"), false},
        {QStringLiteral("65F6B57F327DABB"), false},
        {QStringLiteral("65F6B57F327DABBA0"), false},
        {QStringLiteral("65F6B57F327DABBG"), false},
        {QStringLiteral("65F6B57F327DAB:A"), false},
    };
    std::vector<QVZRItemIdentifier> made;
    for (const auto &one : cases) {
        SCOPED_TRACE(one.tail.toStdString());
        const QString characters = QStringLiteral("DigitsTest:") + one.tail;
        const QVZRItemIdentifier split(head, one.tail);
        const QVZRItemIdentifier whole(prefix, characters);
        // (Made whole, the rest is all the characters: never the digits alone.)
        EXPECT_EQ(split.eightBitRest() == nullptr, one.compact);
        EXPECT_NE(whole.eightBitRest(), nullptr);
        // Both forms go through the same reads, so a difference between the compact and the
        // ordinary form shows up here.
        for (const QVZRItemIdentifier *identifier : {&split, &whole}) {
            EXPECT_EQ(identifier->toString(), characters);
            EXPECT_EQ(identifier->length(), characters.size());
            EXPECT_EQ(identifier->suffix(), one.tail);
            EXPECT_TRUE(*identifier == characters);
            EXPECT_EQ(qHash(*identifier, 7), qHash(characters, 7));
            // Large enough: the longest row has 11 characters up to the colon and 17 after it, 28
            // in all, of which 25 are copied.
            QChar buffer[40];
            // Starts inside the prefix, so that one call copies from the prefix, over the colon
            // and through the digits.
            identifier->getCharacters(buffer, {3, characters.size() - 3});
            EXPECT_EQ(QString(buffer, characters.size() - 3), characters.sliced(3));
            EXPECT_EQ(identifier->characterAtIndex(characters.size() - 1), characters.back());
            QVCoder coder(identifier->encodeWithCoder());
            EXPECT_EQ(coder.decodeStringForKey(QStringLiteral("NS.string")), characters);
            EXPECT_TRUE(QVZRItemIdentifier::initWithCoder(coder) == *identifier);
        }
        EXPECT_TRUE(split == whole);
        EXPECT_TRUE(whole == split);
        // The same digits in another case, or one digit changed, differ.
        if (one.tail != one.tail.toLower()) {
            EXPECT_FALSE(split == QVZRItemIdentifier(head, one.tail.toLower()));
        }
        QString changed = one.tail;
        // Takes 0 unless the last character is 0 already, and 1 in that case, so the changed tail
        // is sure to differ.
        changed[changed.size() - 1] = changed.back() == u'0' ? u'1' : u'0';
        EXPECT_FALSE(split == QVZRItemIdentifier(head, changed));
        EXPECT_FALSE(split == QVZRItemIdentifier(prefix, QStringLiteral("DigitsTest:") + changed));
        made.push_back(split);
    }
    // Moves and swaps across the two forms.
    std::reverse(made.begin(), made.end());
    // Swapping neighbours from front to back carries the first identifier to the end and moves the
    // others up by one. The one carried is in the ordinary form and passes the four compact ones
    // on its way.
    for (std::size_t i = 0; i + 1 < made.size(); ++i)
        std::swap(made[i], made[i + 1]);
    std::vector<QVZRItemIdentifier> moved;
    for (QVZRItemIdentifier &identifier : made)
        moved.push_back(std::move(identifier));
    std::rotate(moved.begin(), moved.begin() + 1, moved.end());
    QStringList tails;
    for (const QVZRItemIdentifier &identifier : moved)
        tails.append(identifier.suffix());
    QStringList expected;
    for (const auto &one : cases)
        expected.append(one.tail);
    // Repeats the moves on plain strings. The first rotation stands for the chain of swaps, the
    // second for the std::rotate on the identifiers.
    std::reverse(expected.begin(), expected.end());
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    EXPECT_EQ(tails, expected);
    // An identifier that was moved from must be empty. That is this type's own promise; a
    // moved-from object in general may hold anything valid.
    for (const QVZRItemIdentifier &identifier : made)
        EXPECT_TRUE(identifier.isEmpty());
}

TEST(ItemIdentifier, CopiesKeepTheSharedHeadAfterItsMakerIsGone)
{
    const QString *prefix = QVZRItemIdentifier::internedString(QStringLiteral("HeadTest"));
    std::vector<QVZRItemIdentifier> identifiers;
    {
        // The head lives in this inner block. Once it ends, just the identifiers made from it keep
        // the shared characters.
        const QVZRItemIdentifier::Head head(prefix, u"~/folder/");
        for (int n = 0; n < 3; ++n)
            identifiers.emplace_back(head, QStringLiteral("file %1").arg(n));
    }
    QVZRItemIdentifier copy = identifiers[1];
    QVZRItemIdentifier assigned;
    assigned = identifiers[2];
    // Destroys the three original identifiers, which leaves the copy and the assigned one as the
    // last users of the head.
    identifiers.clear();
    EXPECT_EQ(copy.toString(), QStringLiteral("HeadTest:~/folder/file 1"));
    EXPECT_EQ(assigned.toString(), QStringLiteral("HeadTest:~/folder/file 2"));
    QVZRItemIdentifier moved = std::move(copy);
    EXPECT_EQ(moved.toString(), QStringLiteral("HeadTest:~/folder/file 1"));
    // Both sides already share one head here, so letting go of the old one must not free what the
    // new value still needs.
    assigned = moved;
    EXPECT_TRUE(assigned == moved);
    EXPECT_TRUE(QVZRItemIdentifier::Head().isNull());
}

// Threads make, copy and drop identifiers of one head at once while the head
// itself is let go of by its maker: a count of its users that lost one would
// free the head under them, and its block would go to the next head of its
// size, which the threads also make. Every identifier reads right while
// made, and those kept after the threads are done.
TEST(ItemIdentifier, AHeadSharedByThreadsStaysWholeForAllItsIdentifiers)
{
    const QString *prefix = QVZRItemIdentifier::internedString(QStringLiteral("HeadThreads"));
    // Optional, so that the maker's own head can be dropped at a chosen moment while the threads
    // are running.
    std::optional<QVZRItemIdentifier::Head> head(std::in_place, prefix, u"~/shared/Grüße/");
    const QString tail = QStringLiteral("file.txt");
    const QString expected = QStringLiteral("HeadThreads:~/shared/Grüße/file.txt");
    constexpr int ThreadCount = 4;
    constexpr int Rounds = 100000;
    // Sized before the threads start and not resized after, so each thread can fill its own inner
    // vector without a lock.
    std::vector<std::vector<QVZRItemIdentifier>> kept(ThreadCount);
    std::atomic<bool> start{false};
    std::atomic<int> misread{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        // The head is copied into the capture on this thread, before the maker's one is dropped.
        // The index is captured by value, as the loop goes on changing it; the rest is by
        // reference and must outlive the threads.
        threads.emplace_back(QThread::create([&, t, own = *head] {
            while (!start.load())
                QThread::yieldCurrentThread();
            for (int n = 0; n < Rounds; ++n) {
                const QVZRItemIdentifier::Head copy = own;
                QVZRItemIdentifier made(copy, tail);
                const QVZRItemIdentifier copied = made;
                // As many characters as the shared head, with other letters in one place, so
                // reading the wrong head would give a visibly different string.
                const QVZRItemIdentifier::Head other(prefix, u"~/shared/Other/");
                const QVZRItemIdentifier dropped(other, tail);
                // Counted and not asserted inside the loop, so that the threads run on and one
                // total is checked at the end.
                if (!(copied == expected))
                    misread.fetch_add(1);
                // Keeps rounds 0, 10000 and so on up to 90000, ten for each thread. They outlive
                // the thread and its own copy of the head.
                if (n % 10000 == 0)
                    kept[size_t(t)].push_back(std::move(made));
            }
        }));
        threads.back()->start();
    }
    start = true;
    // The threads may already be copying the head when the maker gives up its share.
    head.reset();
    // The lambdas refer to local variables of this test, so it must not go on before the threads
    // have ended.
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    EXPECT_EQ(misread.load(), 0);
    for (const std::vector<QVZRItemIdentifier> &identifiers : kept) {
        ASSERT_EQ(identifiers.size(), size_t(Rounds / 10000));
        for (const QVZRItemIdentifier &identifier : identifiers) {
            EXPECT_EQ(identifier.toString(), expected);
            EXPECT_EQ(qHash(identifier), qHash(expected));
        }
    }
}

TEST_F(ItemIdentity, IdentifierIsTheClassPrefixAndTheLocator)
{
    // A null and an empty locator give different identifiers, yet both items answer with an empty
    // locator. The difference can be seen in the identifier alone.
    const auto bare = QVZRItem::create<TestItem>(nullptr, QString(), QStringLiteral("x"));
    EXPECT_EQ(bare->itemIdentifier().toString(), QStringLiteral("TestItem"));
    EXPECT_EQ(bare->resourceLocator(), QString(""));
    const auto empty = QVZRItem::create<TestItem>(nullptr, QStringLiteral(""), QStringLiteral("x"));
    EXPECT_EQ(empty->itemIdentifier().toString(), QStringLiteral("TestItem:"));
    EXPECT_EQ(empty->resourceLocator(), QString(""));
    // The locator may hold a colon itself: it comes back whole, because the prefix ends at the
    // first colon here and not at the last.
    const auto located = QVZRItem::create<TestItem>(nullptr, QStringLiteral("a:b"), QStringLiteral("x"));
    EXPECT_EQ(located->resourceLocator(), QStringLiteral("a:b"));
    // Replaces the locator and keeps the class prefix.
    located->setResourceLocator(QStringLiteral("c"));
    EXPECT_EQ(located->itemIdentifier().toString(), QStringLiteral("TestItem:c"));
    EXPECT_TRUE(located->description().endsWith(QStringLiteral("id:<TestItem:c>")));
}

TEST_F(ItemIdentity, ItemsAreEqualUnderDifferentRulesButNotUnderUnequalItemParents)
{
    const auto ruleA = std::make_shared<FakeRule>();
    const auto ruleB = std::make_shared<FakeRule>();
    const auto underA = makeItem(QStringLiteral("Same"), QStringLiteral("id"), ruleA);
    const auto underB = makeItem(QStringLiteral("Same"), QStringLiteral("id"), ruleB);
    // The two parents are rules, not items, and do not count; the same thing found by two rules is
    // one item. The hashes have to agree as well, or a hashed container would keep both.
    EXPECT_TRUE(underA->isEqual(*underB));
    EXPECT_EQ(underA->hash(), underB->hash());

    const auto parentA = makeItem(QStringLiteral("Parent"), QStringLiteral("p1"), ruleA);
    const auto parentB = makeItem(QStringLiteral("Parent"), QStringLiteral("p2"), ruleA);
    const auto childA = makeItem(QStringLiteral("Child"), QStringLiteral("c"), parentA);
    const auto childB = makeItem(QStringLiteral("Child"), QStringLiteral("c"), parentB);
    // The children have the same locator "c", so it is the parents' locators, "p1" and "p2", that
    // keep them apart.
    EXPECT_FALSE(childA->isEqual(*childB));
    const auto childA2 = makeItem(QStringLiteral("Child"), QStringLiteral("c"),
                                  makeItem(QStringLiteral("Parent"), QStringLiteral("p1"), ruleB));
    EXPECT_TRUE(childA->isEqual(*childA2));
    // An item parent against a rule parent: the identifiers decide.
    EXPECT_TRUE(childA->isEqual(*makeItem(QStringLiteral("Child"), QStringLiteral("c"), ruleA)));
    EXPECT_FALSE(childA->isEqual(*makeItem(QStringLiteral("Child"), QStringLiteral("d"), ruleA)));
}

TEST_F(ItemIdentity, ItemsThatAreTheirOwnParentsWarnOnceAndCompareEqual)
{
    const auto first = makeItem(QStringLiteral("Loop"), QStringLiteral("loop"));
    const auto second = makeItem(QStringLiteral("Loop"), QStringLiteral("loop"));
    // A comparison that climbs from parent to parent would not end on such an item, so it has to
    // notice that the parent is the item itself.
    first->setParentObject(first);
    second->setParentObject(second);
    // Set up before the comparison, since it is the comparison that writes the warning. Both items
    // are looped, yet one line is expected.
    QVTest::LogCapture log;
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_EQ(log.count(QStringLiteral("Warning: parent == self (TestItem:loop)")), 1);
}

TEST_F(ItemIdentity, RescanKeepsTheRegisteredObjectAndTakesTheNewName)
{
    const auto rule = std::make_shared<FakeRule>();
    const auto old = makeItem(QStringLiteral("Old Name"), QStringLiteral("id"), rule);
    // Asks for the display name before the merge, so that a name kept from this first call would
    // be found out if the merge did not renew it.
    EXPECT_EQ(old->displayName(), QStringLiteral("Old Name"));
    QVZRRegisteredObjects registered;
    old->addToRegisteredObjects(registered);

    const auto scanned = makeItem(QStringLiteral("New Name"), QStringLiteral("id"), rule);
    // Looks up with the newly scanned item and gets back the registered one that equals it, not
    // the argument.
    const std::shared_ptr<QVZRItem> twin = registered.member(scanned);
    ASSERT_EQ(twin, old);
    // The older object takes over the new data, so pointers to it held elsewhere stay good and
    // show the new name.
    twin->mergeWithItem(scanned, registered);
    EXPECT_EQ(old->originalName(), QStringLiteral("New Name"));
    EXPECT_EQ(old->displayName(), QStringLiteral("New Name"));
    EXPECT_EQ(registered.member(makeItem(QStringLiteral("x"), QStringLiteral("other"), rule)), nullptr);
}

TEST_F(ItemIdentity, MergeSharesARegisteredParentInsteadOfADuplicate)
{
    const auto rule = std::make_shared<FakeRule>();
    const auto oldParent = makeItem(QStringLiteral("Card"), QStringLiteral("card"), rule);
    QVZRRegisteredObjects registered;
    oldParent->addToRegisteredObjects(registered);

    // Equal to the registered parent, but a separate object, as a second scan would make it.
    const auto newParent = makeItem(QStringLiteral("Card"), QStringLiteral("card"), rule);
    const auto newChild = makeItem(QStringLiteral("Phone"), QStringLiteral("phone"), newParent);
    // No item to merge with is given, so what is left to do is to settle the parent: it is
    // exchanged for the registered object that equals it.
    newChild->mergeWithItem(nullptr, registered);
    EXPECT_EQ(newChild->parentObject(), oldParent);

    // A parent met for the first time is registered, so its other children
    // share it too.
    const auto unseenParent = makeItem(QStringLiteral("Group"), QStringLiteral("group"), rule);
    const auto child = makeItem(QStringLiteral("Member"), QStringLiteral("m"), unseenParent);
    child->mergeWithItem(nullptr, registered);
    // The lookup uses a fresh equal item, and the answer is the parent object that the merge
    // registered on its way.
    EXPECT_EQ(registered.member(makeItem(QStringLiteral("Group"), QStringLiteral("group"), rule)), unseenParent);
}

TEST_F(ItemIdentity, ItemSetKeysItemsByIdentifier)
{
    const auto rule = std::make_shared<FakeRule>();
    QVZRItemSet set = QVZRItemSet::setWithItem(makeItem(QStringLiteral("A"), QStringLiteral("a"), rule));
    // Shares just the locator with the first item; name and parent differ, and the set still finds
    // it.
    const auto other
        = makeItem(QStringLiteral("A2"), QStringLiteral("a"), makeItem(QStringLiteral("P"), QStringLiteral("p")));
    EXPECT_TRUE(set.containsItem(*other));
    // Adding under an identifier that is present replaces the item: the count stays 1 and the
    // newer object is the one kept.
    set.addItem(other);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(set.allItems().first(), other);
    EXPECT_FALSE(set.containsItem(*makeItem(QStringLiteral("B"), QStringLiteral("b"))));
}

TEST_F(ItemIdentity, EnabledStateIsAskedOnceAndWrittenThrough)
{
    const auto item = makeItem(QStringLiteral("Thing"));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isEnabled());
    // Two calls, one question: the item remembers the store's answer.
    EXPECT_EQ(store->enabledQuestions, 1);

    // Goes to the store under the item's identifier and also renews the remembered state, so the
    // next isEnabled() asks nothing.
    item->setEnabled(false);
    EXPECT_TRUE(store->disabled.contains(QStringLiteral("TestItem:Thing")));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(store->enabledQuestions, 1);

    // A reload of the configuration makes the item ask again.
    store->disabled.clear();
    // Needed because the item would otherwise go on answering "disabled" from memory although the
    // store has been cleared. The call is static and names no item.
    QVZRItem::invalidateAllEnabledStates();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(store->enabledQuestions, 2);
}

TEST_F(ItemIdentity, ItemsReachTheirConfigurationThroughTheirParentsElseTheSharedOne)
{
    const auto ruleStore = std::make_shared<FakeItemStore>();
    const auto rule = std::make_shared<FakeRule>();
    rule->store = ruleStore;
    const auto parent = makeItem(QStringLiteral("Parent"), QString(), rule);
    const auto child = makeItem(QStringLiteral("Child"), QString(), parent);
    // The child has no store of its own. The question climbs from the child to its parent, then to
    // the rule, which knows one.
    EXPECT_EQ(child->configuration(), ruleStore);
    EXPECT_EQ(child->indexingRule(), rule);
    EXPECT_EQ(makeItem(QStringLiteral("Free"))->configuration(), store);

    QVZRItemStore::setSharedStore(nullptr);
    // With neither a parent nor a shared store there is no one to ask, and the enabled state
    // throws.
    EXPECT_THROW(makeItem(QStringLiteral("Free"))->isEnabled(), std::logic_error);
}

// The window can draw an item before the index configuration is loaded at
// start-up: its name and search characters come without an alias then.
TEST_F(ItemIdentity, AnItemDrawnBeforeTheConfigurationHasNoAlias)
{
    QVZRItemStore::setSharedStore(nullptr);
    const auto item = makeItem(QStringLiteral("Report"));
    // Unlike the enabled state, the alias does without a store: it is empty, and the display name
    // falls back to the original name.
    EXPECT_EQ(item->aliasName(), QString());
    EXPECT_EQ(item->displayName(), QStringLiteral("Report"));
}

TEST_F(ItemIdentity, ItemsAnswerTheStoreOfTheirParentsAndNoneWithoutParent)
{
    const auto ruleStore = std::make_shared<FakeItemStore>();
    const auto rule = std::make_shared<FakeRule>();
    rule->store = ruleStore;
    const auto parent = makeItem(QStringLiteral("Parent"), QString(), rule);
    const auto child = makeItem(QStringLiteral("Child"), QString(), parent);
    EXPECT_EQ(parent->modelObjectStore(), ruleStore);
    EXPECT_EQ(child->modelObjectStore(), ruleStore);
    // A store can be the parent object itself and is then the answer at once.
    EXPECT_EQ(makeItem(QStringLiteral("Top"), QString(), ruleStore)->modelObjectStore(), ruleStore);

    // The configuration falls back to the shared one; the store does not.
    const auto free = makeItem(QStringLiteral("Free"));
    EXPECT_EQ(free->configuration(), store);
    EXPECT_EQ(free->modelObjectStore(), nullptr);
    // Nor does it for the items of a rule that went away.
    parent->invalidateParentObject();
    EXPECT_EQ(parent->modelObjectStore(), nullptr);
    EXPECT_EQ(child->modelObjectStore(), nullptr);
    EXPECT_EQ(child->configuration(), store);
}

TEST_F(ItemIdentity, ParentIsHeldWeaklyAndDroppedWithTheSearchCharacters)
{
    auto rule = std::make_shared<FakeRule>();
    const auto item = makeItem(QStringLiteral("Name"), QString(), rule);
    EXPECT_EQ(item->parentObject(), rule);
    item->invalidateParentObject();
    // The rule is still alive here: the item has dropped its own link.
    EXPECT_EQ(item->parentObject(), nullptr);
    item->setParentObject(rule);
    // Releases the last owner of the rule. The item is not told; its weak link simply yields null
    // from now on, for the parent and for the indexing rule.
    rule.reset();
    EXPECT_EQ(item->parentObject(), nullptr);
    EXPECT_EQ(item->indexingRule(), nullptr);
}

TEST_F(ItemIdentity, HabitsAreLearntForIndexedItemsAndItemsOffMountedVolumes)
{
    const auto rule = std::make_shared<FakeRule>();
    // The first four rows lie below mount points. Without a rule they are refused; the fourth has
    // the same path as the first, and its rule alone turns the answer. An item without a path is
    // accepted.
    struct Case
    {
        QString path;
        bool withRule;
        bool registered;
    } cases[] = {
        {QStringLiteral("/media/usb/file.txt"), false, false},
        {QStringLiteral("/run/media/me/disk/file.txt"), false, false},
        {QStringLiteral("/mnt/share/file.txt"), false, false},
        {QStringLiteral("/media/usb/file.txt"), true, true},
        {QStringLiteral("/home/me/file.txt"), false, true},
        {QString(), false, true},
    };
    for (const Case &c : cases) {
        const auto item = makeItem(QStringLiteral("f"), QString(), c.withRule ? rule : nullptr);
        item->filePath = c.path;
        EXPECT_EQ(item->shouldRegisterHabits(), c.registered) << c.path.toStdString();
    }
    // These defaults are shared by the process, so the key is removed again below. The check in
    // between is an EXPECT, which lets the test run on to the removal even when it fails.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.setBool(true, QStringLiteral("RegisterHabitsForNonIndexedVolumes"));
    const auto item = makeItem(QStringLiteral("f"));
    item->filePath = QStringLiteral("/media/usb/file.txt");
    EXPECT_TRUE(item->shouldRegisterHabits());
    defaults.removeObjectForKey(QStringLiteral("RegisterHabitsForNonIndexedVolumes"));
}

TEST_F(ItemIdentity, RecentUsageDateIsKeptBesideTheItem)
{
    const auto item = makeItem(QStringLiteral("Recent"));
    EXPECT_FALSE(item->recentUsageDate().isValid());
    const QDateTime before = QDateTime::currentDateTimeUtc();
    item->bumpRecentUsageDate();
    // Not strictly greater, since both times can fall within the same tick of the clock.
    EXPECT_GE(item->recentUsageDate(), before);
    EXPECT_FALSE(makeItem(QStringLiteral("Other"))->recentUsageDate().isValid());
}

TEST_F(ItemIdentity, ItemsEditedByKeyValueCoding)
{
    const auto item = makeItem(QStringLiteral("Name"));
    item->setValueForKey(false, QStringLiteral("enabled"));
    // The spaces around the alias are dropped when it is set, so it reads back as "Nick".
    item->setValueForKey(QStringLiteral(" Nick "), QStringLiteral("aliasName"));
    EXPECT_EQ(item->dictionaryWithValuesForKeys({QStringLiteral("enabled"), QStringLiteral("aliasName")}),
              (QVariantMap{{QStringLiteral("enabled"), false}, {QStringLiteral("aliasName"), QStringLiteral("Nick")}}));
    // An unknown key throws; it does not answer with an empty value.
    EXPECT_THROW(item->valueForKey(QStringLiteral("colour")), std::invalid_argument);
    // One item is named by its kind, several by their number with the kind in lower case and in
    // the plural.
    EXPECT_EQ(item->undoActionSubject(1), QStringLiteral("Item"));
    EXPECT_EQ(item->undoActionSubject(3), QStringLiteral("3 items"));
}

namespace {

class CountingProxy : public QVZRProxy
{
public:
    QString className() const override { return QStringLiteral("CountingProxy"); }
    int made = 0;

protected:
    // Counts its calls and puts the number in the title, so a test can see how often an item was
    // really made.
    std::shared_ptr<QVZRItem> createRepresentedItem() override
    {
        ++made;
        return QVZRItem::create<QVZRNamedItem>(nullptr, QStringLiteral("page"), QStringLiteral("Page %1").arg(made));
    }
};

} // namespace

TEST_F(ItemIdentity, ProxyMakesItsItemOncePerTurnOfTheEventLoop)
{
    const auto proxy = QVZRProxy::proxyWithParent<CountingProxy>(nullptr);
    EXPECT_EQ(proxy->itemIdentifier().toString(), QStringLiteral("CountingProxy"));
    const auto first = proxy->representedItem();
    // Asked again within the same turn, the proxy gives the same object and makes no second one.
    EXPECT_EQ(proxy->representedItem(), first);
    EXPECT_EQ(proxy->made, 1);
    QVTest::spinEventLoop();
    // The first item is still held by the test, so its address cannot be used again and unequal
    // pointers do mean a new object.
    EXPECT_NE(proxy->representedItem(), first);
    EXPECT_EQ(proxy->made, 2);

    // The plain proxy makes no item, so callers have to expect null.
    EXPECT_EQ(QVZRProxy::proxyWithParent(nullptr)->representedItem(), nullptr);
}

TEST_F(ItemIdentity, RuleItemNamesItsRuleInItsIdentifier)
{
    const auto single = std::make_shared<FakeRule>(QStringLiteral("QVZRApplicationsRule"), QStringLiteral("Apps"));
    // The locator passed is null; what follows the colon in the identifier comes from the rule.
    const auto ruleItem = QVZRItem::create<QVZRRuleItem>(single, QString());
    EXPECT_EQ(ruleItem->itemIdentifier().toString(), QStringLiteral("QVZRRuleItem:QVZRApplicationsRule"));
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Apps"));
    EXPECT_TRUE(ruleItem->isRuleItem());
    EXPECT_TRUE(ruleItem->isPotentialSendToTargetItem());

    // The last argument marks a kind of rule that may exist several times. The kind alone would
    // then give these rules one identifier, so the rule's name is added after another colon.
    const auto multiple
        = std::make_shared<FakeRule>(QStringLiteral("QVZRFolderContentsRule"), QStringLiteral("Documents"), true);
    EXPECT_EQ(QVZRItem::create<QVZRRuleItem>(multiple, QString())->itemIdentifier().toString(),
              QStringLiteral("QVZRRuleItem:QVZRFolderContentsRule:Documents"));

    // A rule item can outlive the link to its rule. It then has no name to borrow and shows a
    // fixed text.
    ruleItem->invalidateParentObject();
    EXPECT_EQ(ruleItem->originalName(), QStringLiteral("Deleted Indexing Rule"));
}

} // namespace zinnor
