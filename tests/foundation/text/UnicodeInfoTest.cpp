/*
 * Checks what is known about single code points (block, name and category icon) and which
 * characters count as related to one another. The icon test puts a temporary folder in place of
 * the process-wide resource bundle and has to put the old one back. The related characters come
 * from a shared cache, which is asked both directly, where no relations means a null string, and
 * through QVRelatedCharacters(), where it means an empty list.
 */
#include "QVUnicodeInfo.h"

#include "QVBundle.h"
#include "QVUnicodeInfoCache.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(UnicodeInfo, CategoryIsTheUnicodeBlock)
{
    const auto info = QVUnicodeInfo::unicodeInfoForCodePoint(0x00E5);
    // The result is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->codePoint(), 0x00E5u);
    EXPECT_EQ(info->category(), QStringLiteral("Latin 1 Supplement"));
    EXPECT_TRUE(info->subCategory().isNull());
    EXPECT_EQ(info->categoryDisplayString(), info->category());
    EXPECT_EQ(info->unicodeName(), QStringLiteral("LATIN SMALL LETTER A WITH RING ABOVE"));

    EXPECT_EQ(QVUnicodeInfo::unicodeInfoForCodePoint(0x4E00)->category(), QStringLiteral("CJK Unified Ideographs"));
    EXPECT_FALSE(QVUnicodeInfo::unicodeInfoForCodePoint(0x2FFFF)); // in no block
}

TEST(UnicodeInfo, InfosOfAStringLeaveOutCodePointsWithoutCategory)
{
    // Three code points, of which U+2FFFF lies in no block and is left out. U+1F600 takes two
    // UTF-16 units but must come back as one info.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0002FFFF\U0001F600", 2);
    const QList<QVUnicodeInfo> infos = QVUnicodeInfo::unicodeInfosForCodePointsInString(text);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[0].codePoint(), U'a');
    EXPECT_EQ(infos[1].codePoint(), 0x1F600u);
    EXPECT_EQ(infos[1].category(), QStringLiteral("Emoticons"));
}

TEST(UnicodeInfo, SubcategoryShowsInParentheses)
{
    EXPECT_EQ(QVUnicodeInfo(0x41, QStringLiteral("Latin"), QStringLiteral("Basic")).categoryDisplayString(),
              QStringLiteral("Latin (Basic)"));
}

TEST(UnicodeInfo, IconIsLookedUpFromTheMostSpecificName)
{
    QTemporaryDir resources;
    // The resource bundle is read once per process, so another test may already
    // have made it: the test's resources become the resource bundle for its length.
    const std::shared_ptr<QVBundle> previous = QVBundle::resourceBundle();
    QVBundle::setResourceBundle(std::make_shared<QVBundle>(resources.path(), true));
    // Creates an empty file, which is enough because only the path is looked up. The result tells
    // whether the file could be created.
    const auto touch = [&](const char *name) {
        QFile file(resources.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly);
    };
    const QVUnicodeInfo shapes(0x25A0, QStringLiteral("Geometric Shapes"));
    // The same object is asked again after each new file, so the empty answer given here must not
    // stick.
    EXPECT_TRUE(shapes.categoryIconPath().isEmpty());
    ASSERT_TRUE(touch("CategoryImage-GeometricalShapes.svg"));
    EXPECT_TRUE(shapes.categoryIconPath().endsWith(QStringLiteral("CategoryImage-GeometricalShapes.svg")));
    ASSERT_TRUE(touch("CategoryImage-Shapes.svg"));
    // Both files exist by now, and the one named Shapes wins over the one named GeometricalShapes.
    EXPECT_TRUE(shapes.categoryIconPath().endsWith(QStringLiteral("CategoryImage-Shapes.svg")));
    ASSERT_TRUE(touch("CategoryImage-GeometricShapesFilled.svg"));
    // With a subcategory, its name is joined to the category without spaces, "Geometric Shapes"
    // and "Filled" giving GeometricShapesFilled. That file wins over the other two, which are
    // still there.
    EXPECT_TRUE(QVUnicodeInfo(0x25A0, QStringLiteral("Geometric Shapes"), QStringLiteral("Filled"))
                    .categoryIconPath()
                    .endsWith(QStringLiteral("CategoryImage-GeometricShapesFilled.svg")));
    QVBundle::setResourceBundle(previous);
}

TEST(UnicodeInfoCache, RelatedCharactersShareTheirBaseForm)
{
    const QStringList related = QVRelatedCharacters(QStringLiteral("å"));
    // The group reaches across case, accents, full width and the ordinal sign, as all of these
    // lead back to "a".
    for (const char *expected : {"a", "A", "å", "Å", "ä", "ａ", "ª"})
        EXPECT_TRUE(related.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(related.contains(QStringLiteral("b")));
    EXPECT_EQ(QVRelatedCharacters(QStringLiteral("a")), related); // the same group from its base
    // Sorted by code point, not by UTF-16 unit. The two orders differ above U+FFFF: the first
    // surrogate of U+1D41A is 0xD835, which would place it before the full-width "ａ", U+FF41.
    EXPECT_TRUE(std::is_sorted(related.begin(), related.end(),
                               [](const QString &x, const QString &y) { return x.toUcs4() < y.toUcs4(); }));

    // A decomposed "å" is the same character.
    EXPECT_EQ(QVRelatedCharacters(QStringLiteral("a\u030A")), related);
    EXPECT_TRUE(QVRelatedCharacters(QStringLiteral("1")).contains(QStringLiteral("\u2460"))); // circled one

    // No-break spaces are spaces; a spacing diaeresis is not.
    const QStringList spaces = QVRelatedCharacters(QStringLiteral(" "));
    EXPECT_TRUE(spaces.contains(QStringLiteral("\u00A0")));
    // Unicode gives U+00A8 a compatibility decomposition into a space and a combining diaeresis,
    // so looking only at the first character of a decomposition would wrongly count it among the
    // spaces.
    EXPECT_FALSE(spaces.contains(QStringLiteral("\u00A8")));
}

TEST(UnicodeInfoCache, CharacterWithoutRelationsGivesNothing)
{
    EXPECT_TRUE(QVUnicodeInfoCache::sharedInstance().relatedCharactersForCharacter(QStringLiteral("\u0001")).isNull());
    EXPECT_TRUE(QVRelatedCharacters(QString::fromUcs4(U"\U0001F600", 1)).isEmpty());
    // Two characters are not one character, so there is no group to find, although "a" alone has
    // one.
    EXPECT_TRUE(QVRelatedCharacters(QStringLiteral("ab")).isEmpty());
    EXPECT_TRUE(QVRelatedCharacters(QString()).isEmpty());
}

// The relation table passes over characters that neither decompose nor change
// when case folded; every character that has relations must still find itself
// among them.
TEST(UnicodeInfoCache, EveryCharacterWithRelationsIsAmongThem)
{
    int withRelations = 0;
    // Runs from the space to the end of plane 1, leaving out the control characters below 0x20.
    for (char32_t c = 0x20; c < 0x20000; ++c) {
        // Surrogates are not characters by themselves and cannot be turned into a valid string.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        const QString related = QVUnicodeInfoCache::sharedInstance().relatedCharactersForCharacter(character);
        if (related.isNull())
            continue;
        ++withRelations;
        // The related characters come as one string, one after the other. It is split into code
        // points so that a character above U+FFFF is found as a whole.
        ASSERT_TRUE(related.toUcs4().contains(uint(c))) << std::hex << uint(c);
    }
    // Without this the test would also pass if every lookup gave null and the loop skipped them
    // all.
    EXPECT_GT(withRelations, 1000);
}

} // namespace zinnor
