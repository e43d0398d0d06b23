/*
 * Checks how an item's searchable characters are assembled from shortcut, prefix, name or alias,
 * and suffix, and how the display name, its range, the eight-bit flag and the presence mask follow
 * from them. The tests feed an item through its own fields and through the fixture's two maps,
 * `store->aliases` and `habits->shortcuts`, both keyed by the identifier string. The characters
 * are kept once built, so a change to a map shows only after the item is told to rebuild, through
 * a setter or `invalidateSearchCharacters()`. Longer tests compare the result with an independent
 * computation by Qt's normalization.
 */
#include "ItemTestSupport.h"
#include "QVSearchCharacters.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace zinnor {

using ItemSearchCharacters = ItemTest;

namespace {

} // namespace

// Parts are joined in the order shortcut, prefix, name, suffix with one space between them, and an
// absent part adds no space. An alias takes the place of the name: "Original" with alias "Foo" and
// suffix "bar baz" gives "Foo bar baz".
TEST_F(ItemSearchCharacters, JoinShortcutPrefixNameAndSuffix)
{
    struct Case
    {
        const char *label;
        QString name;
        QString alias;
        QString shortcut;
        QString prefix;
        QString suffix;
        QString characters;
        // Start and length of the name within the characters. In "xy pre Name" the name starts at
        // 2 + 1 + 3 + 1 = 7 and is 4 long. An empty name still has a position: with "pre suf" it
        // is {4, 0}, just behind the prefix and its space. In the line break case the trailing
        // U+0085 counts as part of the name, hence length 14 and two spaces before "a b".
        QVRange range;
    } cases[] = {
        {"alias and suffix",
         QStringLiteral("Original"),
         QStringLiteral("Foo"),
         {},
         {},
         QStringLiteral("bar baz"),
         QStringLiteral("Foo bar baz"),
         {0, 3}},
        {"shortcut and prefix",
         QStringLiteral("Name"),
         {},
         QStringLiteral("xy"),
         QStringLiteral("pre"),
         {},
         QStringLiteral("xy pre Name"),
         {7, 4}},
        {"shortcut alone", QStringLiteral("Name"), {}, QStringLiteral("xy"), {}, {}, QStringLiteral("xy Name"), {3, 4}},
        {"prefix alone", QStringLiteral("Name"), {}, {}, QStringLiteral("pre"), {}, QStringLiteral("pre Name"), {4, 4}},
        {"no name",
         QStringLiteral(""),
         {},
         {},
         QStringLiteral("pre"),
         QStringLiteral("suf"),
         QStringLiteral("pre suf"),
         {4, 0}},
        {"line breaks",
         QStringLiteral("One\nTwo\rThree\u0085"),
         {},
         {},
         {},
         QStringLiteral("a\nb"),
         QStringLiteral("One Two Three  a b"),
         {0, 14}},
        {"nothing", QStringLiteral(""), {}, {}, {}, {}, QStringLiteral(""), {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The name alone is given at creation. Prefix and suffix are set before the characters are
        // first read, so no invalidation is needed here.
        const auto item = makeItem(c.name, QStringLiteral("id"));
        item->prefix = c.prefix;
        item->suffix = c.suffix;
        // Every case uses the identifier "id", so an alias or shortcut left in the maps by the
        // case before would leak into this one.
        store->aliases.clear();
        // Null means that there is no alias at all, so nothing is inserted, rather than an empty
        // entry.
        if (!c.alias.isNull())
            store->aliases.insert(item->itemIdentifier().toString(), c.alias);
        habits->shortcuts.clear();
        if (!c.shortcut.isNull())
            habits->shortcuts.insert(item->itemIdentifier().toString(), c.shortcut);
        EXPECT_EQ(storedCharacters(*item), c.characters);
        EXPECT_EQ(item->searchString(), c.characters);
        EXPECT_EQ(item->displayNameRange(), c.range);
        EXPECT_TRUE(item->searchCharactersAreEightBit());
    }
}

// A line break becomes a space in the display name too, not just in the characters that are
// searched.
TEST_F(ItemSearchCharacters, NameWithALineFeedIsShownWithASpace)
{
    const auto item = makeItem(QStringLiteral("First\nSecond"));
    EXPECT_EQ(item->displayName(), QStringLiteral("First Second"));
}

// One character at or above 256 is enough to make the whole run wide; accented Latin letters such
// as é (U+00E9) and ü (U+00FC) still fit in eight bits.
TEST_F(ItemSearchCharacters, EightBitWhileEveryCharacterIsBelow256)
{
    const auto latin = makeItem(QStringLiteral("Café Zürich"));
    EXPECT_TRUE(latin->searchCharactersAreEightBit());
    EXPECT_EQ(latin->getSearchCharacters().count, 11);
    EXPECT_EQ(latin->displayName(), QStringLiteral("Café Zürich"));

    const auto emoji = makeItem(QStringLiteral("Party 🎉"));
    EXPECT_FALSE(emoji->searchCharactersAreEightBit());
    const QVSearchCharacterRun run = emoji->getSearchCharacters();
    // The count is in UTF-16 units: "Party " is 6 and the emoji is a surrogate pair, so 6 + 2 = 8.
    EXPECT_EQ(run.count, 8);
    EXPECT_EQ(emoji->displayName(), QStringLiteral("Party 🎉"));
}

TEST_F(ItemSearchCharacters, CompatibilityFormsAreSearchedPlainButShownAsWritten)
{
    // U+FB01 is one character that compatibility normalization turns into "fi", so the stored name
    // is one longer than the shown one. The display name keeps the ligature but still gets a space
    // for the line feed. The width follows the stored characters: U+FB01 is above 255, yet "file
    // Sharing Now" fits in eight bits.
    const auto ligature = makeItem(QStringLiteral("\uFB01le Sharing\nNow"));
    EXPECT_EQ(storedCharacters(*ligature), QStringLiteral("file Sharing Now"));
    EXPECT_EQ(ligature->displayName(), QStringLiteral("\uFB01le Sharing Now"));
    EXPECT_TRUE(ligature->searchCharactersAreEightBit());

    const auto fullWidth = makeItem(QStringLiteral("\uFF21\uFF22C"));
    EXPECT_EQ(storedCharacters(*fullWidth), QStringLiteral("ABC"));
    EXPECT_EQ(fullWidth->displayName(), QStringLiteral("\uFF21\uFF22C"));

    // Canonically equivalent forms are the same name: the display name is
    // read from the characters.
    const auto decomposed = makeItem(QStringLiteral("Cafe\u0301"));
    EXPECT_EQ(decomposed->displayName(), QStringLiteral("Caf\u00E9"));
}

// A mask of 0 stands for no characters. The empty display name must come out as empty, not as the
// identifier "empty".
TEST_F(ItemSearchCharacters, EmptyNameGivesNoCharactersAndNoMask)
{
    const auto item = makeItem(QStringLiteral(""), QStringLiteral("empty"));
    EXPECT_EQ(item->getSearchCharacters().count, 0);
    EXPECT_EQ(item->aasHash(), 0u);
    EXPECT_EQ(item->displayName(), QStringLiteral(""));
}

// The expected mask is computed from the item's own run, and the second check keeps two zero masks
// from passing as agreement.
TEST_F(ItemSearchCharacters, MaskIsThePresenceMaskOfTheStoredCharacters)
{
    const auto item = makeItem(QStringLiteral("Zebra 42"));
    const QVSearchCharacterRun run = item->getSearchCharacters();
    EXPECT_EQ(item->aasHash(), QVSearchCharacterMask(run));
    EXPECT_NE(item->aasHash(), 0u);
}

// The mask is the search's first test of every candidate: one left from the
// item's former characters would hide it from searches for its new name.
TEST_F(ItemSearchCharacters, MaskFollowsTheCharactersThroughEveryChange)
{
    const auto item = makeItem(QStringLiteral("Before"));
    const QString identifier = item->itemIdentifier().toString();
    // Computes the mask from UTF-16 text, independent of the item. "Before" fits in eight bits, so
    // the comparison also shows that the mask does not depend on the width in which the characters
    // are stored.
    const auto maskOf = [](const QString &text) { return QVSearchCharacterMask(text.utf16(), text.size(), false); };
    ASSERT_EQ(item->aasHash(), maskOf(QStringLiteral("Before")));
    // The cases form a chain on a single item, each starting from the state the previous one left.
    // That is why "alias removed" brings back "Ωmega jam", the name set two steps earlier, and why
    // their order must be kept.
    struct Case
    {
        const char *label;
        std::function<void()> change;
        QString characters;
    } cases[] = {
        {"renamed", [&] { item->setName(QStringLiteral("Quiz 42")); }, QStringLiteral("Quiz 42")},
        {"wider characters", [&] { item->setName(QStringLiteral("Ωmega jam")); }, QStringLiteral("Ωmega jam")},
        {"aliased", [&] { item->setAliasName(QStringLiteral("Vortex")); }, QStringLiteral("Vortex")},
        {"alias removed", [&] { item->setAliasName(QString()); }, QStringLiteral("Ωmega jam")},
        {"shortcut added",
         [&] {
             // Writing to the map does not notify the item, so the explicit invalidation is what
             // makes the shortcut appear.
             habits->shortcuts.insert(identifier, QStringLiteral("kw"));
             item->invalidateSearchCharacters();
         },
         QStringLiteral("kw Ωmega jam")},
        {"emptied",
         [&] {
             // No invalidation is needed after clearing the map, because `setName` rebuilds the
             // characters anyway. Without the clearing, "kw" would remain and the item would not
             // be empty.
             habits->shortcuts.clear();
             item->setName(QStringLiteral(""));
         },
         QString()},
        {"named again", [&] { item->setName(QStringLiteral("Before")); }, QStringLiteral("Before")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        // Fatal, because a wrong state here would make the mask comparison and the cases after it
        // meaningless.
        ASSERT_EQ(storedCharacters(*item), c.characters);
        EXPECT_EQ(item->aasHash(), maskOf(c.characters));
    }
}

// The cap applies up to an abbreviation length of 8: 60 characters become 48 with length 8 but
// stay 60 with length 9. A count of 48 or less is left as it is, so 20 stays 20.
TEST_F(ItemSearchCharacters, ShortAbbreviationsCompareAtMost48Characters)
{
    const auto item = makeItem(QStringLiteral("x"));
    struct Case
    {
        qsizetype count;
        qsizetype abbreviationLength;
        qsizetype expected;
    } cases[] = {{60, 8, 48}, {60, 9, 60}, {48, 8, 48}, {49, 1, 48}, {20, 3, 20}};
    for (const Case &c : cases) {
        // The count is passed by reference and adjusted in place, so a copy is needed to leave the
        // case intact for the failure message.
        qsizetype count = c.count;
        item->adjustSearchCharacterCount(count, c.abbreviationLength);
        EXPECT_EQ(count, c.expected) << c.count << "/" << c.abbreviationLength;
    }
}

TEST_F(ItemSearchCharacters, AliasIsTrimmedOrRemovedWhenBlankOrTheOwnName)
{
    const auto item = makeItem(QStringLiteral("Terminal"));
    EXPECT_EQ(item->displayName(), QStringLiteral("Terminal"));
    struct Case
    {
        QString given;
        // Null when the alias must be removed. Looking up an absent key in the map gives a null
        // string as well, so one comparison covers both outcomes.
        QString stored;
    } cases[] = {
        {QStringLiteral("  Foo \n"), QStringLiteral("Foo")},
        {QStringLiteral("Terminal"), QString()},
        {QStringLiteral(" \t "), QString()},
        {QStringLiteral("\uFF34erminal"), QString()}, // the own name once precomposed
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        // Starting from a real alias makes a removal visible; otherwise an ignored call would look
        // the same as one that removed the alias.
        item->setAliasName(QStringLiteral("Other"));
        item->setAliasName(c.given);
        EXPECT_EQ(store->aliases.value(item->itemIdentifier().toString()), c.stored) << c.given.toStdString();
        EXPECT_EQ(item->aliasName(), c.stored);
        EXPECT_EQ(item->displayName(), c.stored.isNull() ? QStringLiteral("Terminal") : c.stored);
    }
}

// A rename takes effect at once, while a shortcut put into the map is seen only after
// invalidation: `searchString()` still gives "After" in between, then "af After".
TEST_F(ItemSearchCharacters, ChangesOfWhatFeedsThemRebuildThem)
{
    const auto item = makeItem(QStringLiteral("Before"));
    EXPECT_EQ(item->displayName(), QStringLiteral("Before"));
    item->setName(QStringLiteral("After"));
    EXPECT_EQ(item->displayName(), QStringLiteral("After"));

    habits->shortcuts.insert(item->itemIdentifier().toString(), QStringLiteral("af"));
    EXPECT_EQ(item->searchString(), QStringLiteral("After"));
    item->invalidateSearchCharacters();
    EXPECT_EQ(item->searchString(), QStringLiteral("af After"));
}

// The name's position is kept in limited fields, and a name that ends beyond them must still be
// shown whole. With "pre " in front, the long name ends at 4 + 20003 = 20007, while the fitting
// one ends at 4 + 16379 = 16383, where the range itself can still be checked.
TEST_F(ItemSearchCharacters, NamesBeyondTheRangeFieldsKeepTheirDisplayName)
{
    const QString longName = QString(20000, u'n') + QStringLiteral("end");
    const auto item = makeItem(longName, QStringLiteral("long"));
    item->prefix = QStringLiteral("pre");
    EXPECT_EQ(item->displayName(), longName);
    EXPECT_EQ(item->getSearchCharacters().count, 4 + longName.size());

    const QString limit = QString(16379, u'm'); // "pre " + name ends at the last representable position
    const auto fitting = makeItem(limit, QStringLiteral("fitting"));
    fitting->prefix = QStringLiteral("pre");
    EXPECT_EQ(fitting->displayName(), limit);
    EXPECT_EQ(fitting->displayNameRange(), (QVRange{4, 16379}));
}

// A part of hundreds of thousands of characters (one that expands eighteenfold
// once precomposed, or decomposed letters) is precomposed only as far as the
// search scores it, the rest kept as written: the scored characters are those
// of the whole text precomposed, and the name is shown as written.
TEST_F(ItemSearchCharacters, LongPartsArePrecomposedOnlyAsFarAsScored)
{
    const QString ligature(QChar(0xFDFA));
    const QString expansion = ligature.normalized(QString::NormalizationForm_KC);
    // The expected texts rely on this expansion: 30000 ligatures become 540000 characters once
    // normalized.
    ASSERT_EQ(expansion.size(), 18);
    const QString longLigatures = QStringLiteral("Report ") + ligature.repeated(30000);
    const QString longPrecomposed = QStringLiteral("Report ") + expansion.repeated(30000);
    const QString decomposed = QStringLiteral("Cafe\u0301 ").repeated(30000);
    const QString composed = QStringLiteral("Caf\u00E9 ").repeated(30000);
    struct Case
    {
        const char *label;
        QString prefix;
        QString name;
        QString suffix;
        QString longPart;
        QString precomposedWhole; // every part precomposed, joined by spaces
    } cases[] = {
        {"long name", QStringLiteral("pre"), longLigatures, QStringLiteral("suf"), longLigatures,
         QStringLiteral("pre ") + longPrecomposed + QStringLiteral(" suf")},
        {"long prefix",
         longLigatures,
         QStringLiteral("Name"),
         {},
         longLigatures,
         longPrecomposed + QStringLiteral(" Name")},
        {"long suffix",
         {},
         QStringLiteral("Name"),
         longLigatures,
         longLigatures,
         QStringLiteral("Name ") + longPrecomposed},
        {"long decomposed name", {}, decomposed, {}, decomposed, composed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto item = makeItem(c.name, QStringLiteral("long"));
        item->prefix = c.prefix;
        item->suffix = c.suffix;
        const QString stored = storedCharacters(*item);
        // Must come first and be fatal, since `first()` requires a string at least that long.
        ASSERT_GE(stored.size(), QVScoredSearchCharacterCount);
        EXPECT_EQ(stored.first(QVScoredSearchCharacterCount), c.precomposedWhole.first(QVScoredSearchCharacterCount));
        // What is never scored is kept as written.
        EXPECT_TRUE(stored.contains(c.longPart.last(1000)));
        EXPECT_EQ(item->aasHash(), QVSearchCharacterMask(item->getSearchCharacters()));
        // Both sides are brought to canonical composition because a long decomposed name may be
        // shown partly composed. This leaves U+FDFA alone, whose mapping is only a compatibility
        // one, so a name shown expanded would still fail.
        EXPECT_EQ(item->displayName().normalized(QString::NormalizationForm_C),
                  c.name.normalized(QString::NormalizationForm_C));
    }
}

// The characters below U+00A0 skip normalization; every generated name must
// come out as the plain rule says: each part precomposed, joined by spaces,
// line breaks made spaces.
TEST_F(ItemSearchCharacters, FastPathBuildsWhatTheRuleSays)
{
    // Mixes plain characters, the three line breaks and characters that normalization changes.
    // U+00BD is the tricky one: it is below 256 itself but becomes "1", U+2044, "2", so the result
    // is no longer eight-bit. U+0301 joins with a letter before it, as in "a" followed by U+0301
    // giving "á".
    static const char16_t alphabet[] = u"aZ9 \n\r\t~\u0085\u00A0\u00B2\u00BD\u00E9\u00C5\uFB01\u2163\u3000\u00FF\u0301";
    // The fixed seed makes the 2000 rounds repeatable, so the round number in a failure message is
    // enough to find the texts again.
    QRandomGenerator random(11);
    auto randomText = [&random] {
        QString text;
        const int length = int(random.bounded(8));
        // Lengths run from 0 to 7, so empty parts occur as well. The array's size includes the
        // terminating null, which the subtraction keeps out of the draw.
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)) - 1)]);
        return text;
    };
    for (int n = 0; n < 2000; ++n) {
        const QString name = randomText();
        const auto item = makeItem(name, QStringLiteral("generated"));
        item->prefix = randomText();
        item->suffix = randomText();
        QStringList parts;
        for (const QString &part : {item->prefix, name, item->suffix}) {
            // Only parts that are empty are dropped. A part made of a line break alone stays and
            // becomes a space after joining: prefix "\n" and name "a" give two spaces and "a".
            const QString precomposed = part.normalized(QString::NormalizationForm_KC);
            if (!precomposed.isEmpty())
                parts.append(precomposed);
        }
        QString expected = parts.join(u' ');
        expected.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar(0x85), u' ');
        ASSERT_EQ(storedCharacters(*item), expected) << n;
        ASSERT_EQ(item->searchCharactersAreEightBit(),
                  std::all_of(expected.cbegin(), expected.cend(), [](QChar c) { return c.unicode() < 256; }));
    }
}

// The argument is the greatest number of names wanted. A subcategory equal to the category is not
// listed twice, and a different one follows the category and also serves as the primary detail.
TEST_F(ItemSearchCharacters, CategoryNamesRespectTheRoomGiven)
{
    const auto item = makeItem(QStringLiteral("x"));
    EXPECT_EQ(item->categoryNames(1), QStringList{QStringLiteral("Item")});
    EXPECT_EQ(item->categoryNames(0), QStringList());
    item->subcategory = QStringLiteral("Item");
    EXPECT_EQ(item->categoryNames(4), QStringList{QStringLiteral("Item")});
    item->subcategory = QStringLiteral("Document");
    EXPECT_EQ(item->categoryNames(4), (QStringList{QStringLiteral("Item"), QStringLiteral("Document")}));
    EXPECT_EQ(item->primaryDetail(), QStringLiteral("Document"));
}

} // namespace zinnor
