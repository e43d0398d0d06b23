/*
 * Checks how a named item stores its name and when its search characters use the same memory. The
 * cases run from null and empty names to wide, long and malformed ones, first on new and renamed
 * items, then with aliases, prefixes and suffixes, and last through a merge with a rescanned twin.
 * Sharing is judged by comparing addresses, since equal contents alone would not tell a shared
 * block from a copy.
 */
#include "ItemTestSupport.h"
#include "QVSearchCharacters.h"
#include "QVZRRegisteredObjects.h"

#include <gtest/gtest.h>

namespace zinnor {

using NamedItem = ItemTest;

namespace {

// Compares the two addresses, not the text: it is true only if the search characters start at the
// first byte of the stored name.
bool charactersShareTheName(const QVZRNamedItem &item)
{
    return item.getSearchCharacters().characters == item.storedNameBytes().data();
}

struct NameCase
{
    const char *what;
    QString name;
};

QList<NameCase> nameCases()
{
    // Each round adds four characters, 160 in all. The omega (0x3A9) does not fit in one byte, so
    // the whole name has to be stored wide, although three characters in four would fit.
    QString longMixed;
    for (int i = 0; i < 40; ++i)
        longMixed += QStringLiteral("ab") + QChar(0x3A9) + QStringLiteral("é");
    return {
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"ASCII", QStringLiteral("Mail")},
        {"Latin-1", QStringLiteral("Café ÿ")},
        {"a single character", QStringLiteral("x")},
        {"beyond Latin-1", QStringLiteral("Ωmega")},
        {"emoji", QStringLiteral("Smile 😀")},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
        {"a zero character", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"65 characters", QString(65, u'n')},
        {"300 Latin-1 characters", QString(299, u'ÿ') + u'.'},
        {"long beyond Latin-1", longMixed},
    };
}

} // namespace

// A named item gives back its name as it was given, null and empty apart,
// whether it got it when made or later.
TEST_F(NamedItem, KeepsItsNameExactly)
{
    for (const NameCase &c : nameCases()) {
        SCOPED_TRACE(c.what);
        // Says whether each character is below 0x100. For a null or empty name there is nothing to
        // fail the test, so such names count as eight-bit.
        const bool eightBit
            = std::all_of(c.name.cbegin(), c.name.cend(), [](QChar ch) { return ch.unicode() < 0x100; });
        const auto made = QVZRItem::create<TestItem>(nullptr, QStringLiteral("id"), c.name);
        // Starts with another name, so that the checks below show the old one fully replaced, also
        // when the new name is null or empty.
        const auto renamed = makeItem(QStringLiteral("Before"), QStringLiteral("id"));
        renamed->setName(c.name);
        for (const auto &item : {made, renamed}) {
            EXPECT_EQ(item->storedName(), c.name);
            EXPECT_EQ(item->storedName().size(), c.name.size());
            // A null QString compares equal to an empty one, so the comparison of the names above
            // cannot tell them apart; nullness needs its own check.
            EXPECT_EQ(item->storedName().isNull(), c.name.isNull());
            EXPECT_EQ(item->storedNameIsNull(), c.name.isNull());
            EXPECT_EQ(item->originalName(), c.name);
            EXPECT_EQ(item->originalName().isNull(), c.name.isNull());
            EXPECT_EQ(item->storedNameIsEightBit(), eightBit);
            // One byte for each character if they all fit, otherwise two for each UTF-16 unit:
            // "Mail" takes 4 bytes and "Ωmega" 10. The emoji is a surrogate pair, so "Smile 😀" has
            // 8 units and takes 16 bytes.
            EXPECT_EQ(item->storedNameBytes().size(), eightBit ? c.name.size() : 2 * c.name.size());
        }
    }
}

// Search characters that are the name's bytes share the name's block; any
// other characters (an alias, a prefix or suffix, characters made wider or
// changed on the way) are a block of their own, and read as they should.
TEST_F(NamedItem, SearchCharactersShareTheNameOnlyWhenTheyAreItsBytes)
{
    // The alias "Maik" is as long as "Mail", and "a\nb" as long as "a b", so equal length must not
    // be taken for equal bytes. "Ωmega" reads the same in both places and still gets its own
    // block.
    const struct
    {
        const char *what;
        QString name;
        QString alias;
        QString prefix;
        QString suffix;
        QString characters;
        bool shared;
    } cases[] = {
        {"ASCII", QStringLiteral("Mail"), {}, {}, {}, QStringLiteral("Mail"), true},
        {"Latin-1", QStringLiteral("Café ÿ"), {}, {}, {}, QStringLiteral("Café ÿ"), true},
        {"300 characters", QString(300, u'q'), {}, {}, {}, QString(300, u'q'), true},
        {"an alias", QStringLiteral("Mail"), QStringLiteral("Post"), {}, {}, QStringLiteral("Post"), false},
        {"an alias of the same length",
         QStringLiteral("Mail"),
         QStringLiteral("Maik"),
         {},
         {},
         QStringLiteral("Maik"),
         false},
        {"a prefix", QStringLiteral("Mail"), {}, QStringLiteral("p"), {}, QStringLiteral("p Mail"), false},
        {"a suffix", QStringLiteral("Mail"), {}, {}, QStringLiteral("s"), QStringLiteral("Mail s"), false},
        {"a line feed", QStringLiteral("a\nb"), {}, {}, {}, QStringLiteral("a b"), false},
        {"beyond Latin-1", QStringLiteral("Ωmega"), {}, {}, {}, QStringLiteral("Ωmega"), false},
        {"composed on the way", QStringLiteral("Cafe\u0301"), {}, {}, {}, QStringLiteral("Café"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The label serves as the identifier. An alias stays in the store for the rest of the
        // loop, so a common identifier would carry it over into the later cases.
        const auto item = makeItem(c.name, QString::fromLatin1(c.what));
        item->prefix = c.prefix;
        item->suffix = c.suffix;
        if (!c.alias.isNull())
            store->aliases.insert(item->itemIdentifier().toString(), c.alias);
        EXPECT_EQ(storedCharacters(*item), c.characters);
        EXPECT_EQ(charactersShareTheName(*item), c.shared);
        // Whatever happens to the search characters, the stored name stays as given: the line feed
        // is still in it.
        EXPECT_EQ(item->storedName(), c.name);
        // A prefix or suffix is joined on with one space, hence the extra 1. For "p Mail" the
        // prefix length is 2, and cutting it off leaves "Mail", the name to display; an alias or a
        // replaced line feed remains in it.
        const qsizetype prefixLength = c.prefix.isEmpty() ? 0 : c.prefix.size() + 1;
        const qsizetype suffixLength = c.suffix.isEmpty() ? 0 : c.suffix.size() + 1;
        EXPECT_EQ(item->displayName(), c.characters.sliced(prefixLength).chopped(suffixLength));
    }
}

// A rescan's twin with another name, or none, gives the item its name and new
// search characters; an equal name keeps both as they are. (A null name is
// equal to an empty one, as strings are, but a missing name always counts as
// different.)
TEST_F(NamedItem, ARescanTakesAnotherOrAMissingNameAndRebuildsTheCharacters)
{
    const struct
    {
        const char *what;
        QString before;
        QString scanned;
        QString after;
        bool kept;
    } cases[] = {
        {"another name", QStringLiteral("Old Name"), QStringLiteral("New Name"), QStringLiteral("New Name"), false},
        {"a longer name", QStringLiteral("Mail"), QStringLiteral("Mails"), QStringLiteral("Mails"), false},
        {"another accent", QStringLiteral("Café"), QStringLiteral("Cafe"), QStringLiteral("Cafe"), false},
        {"a wider name", QStringLiteral("Omega"), QStringLiteral("Ωmega"), QStringLiteral("Ωmega"), false},
        {"a narrower name", QStringLiteral("Ωmega"), QStringLiteral("Ömega"), QStringLiteral("Ömega"), false},
        {"no name", QStringLiteral("Mail"), QString(), QString(), false},
        {"no name for an empty one", QStringLiteral(""), QString(), QString(), false},
        {"a name for none", QString(), QStringLiteral("Mail"), QStringLiteral("Mail"), false},
        {"the same name", QStringLiteral("Mail"), QStringLiteral("Mail"), QStringLiteral("Mail"), true},
        {"the same wide name", QStringLiteral("Ωmega 😀"), QStringLiteral("Ωmega 😀"), QStringLiteral("Ωmega 😀"), true},
        {"an empty name for none", QString(), QStringLiteral(""), QString(), true},
        {"an empty name for an empty one", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), true},
    };
    // Both items of a case get this rule as parent and the same identifier, so they differ in
    // nothing but the name.
    const auto rule = std::make_shared<FakeRule>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto old = QVZRItem::create<TestItem>(rule, QStringLiteral("id"), c.before);
        // The characters and the address of the name are taken before the merge, to be compared by
        // address afterwards: a rebuilt block with equal text would not count as kept.
        const QVSearchCharacterRun before = old->getSearchCharacters();
        const char *nameBytes = old->storedNameBytes().data();
        const auto scanned = QVZRItem::create<TestItem>(rule, QStringLiteral("id"), c.scanned);
        QVZRRegisteredObjects registered;
        old->addToRegisteredObjects(registered);
        old->mergeWithItem(scanned, registered);
        EXPECT_EQ(old->storedName(), c.after);
        EXPECT_EQ(old->storedNameIsNull(), c.after.isNull());
        EXPECT_EQ(storedCharacters(*old), c.after);
        // The two empty outcomes that are not kept get no address check; for them the name, its
        // nullness and the characters checked above are enough.
        if (c.kept) {
            EXPECT_EQ(old->getSearchCharacters().characters, before.characters);
            EXPECT_EQ(old->storedNameBytes().data(), nameBytes);
        } else if (!c.after.isEmpty()) {
            // The rescan's block is taken, not copied.
            EXPECT_TRUE(old->storedNameBytes().sharesBytesWith(scanned->storedNameBytes()));
        }
    }
}

} // namespace zinnor
