/*
 * Checks small text and data helpers: splitting into fields, reading INI files, completing typed
 * URLs, writing JSON and shuffling lists. Many tests run a table of inputs with their expected
 * results, so a new case is usually one more row. The inputs lean towards the odd ones, such as
 * unclosed quotes, repeated sections, broken escapes and values that JSON cannot hold, because the
 * helpers' rules show there.
 */
#include "QVFieldEnumerator.h"
#include "QVIniFile.h"
#include "QVJSONSerialization.h"
#include "QVLazyURL.h"
#include "QVShuffle.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace zinnor {

// Runs of delimiters count as one, so "a,,b" has two fields and a text of delimiters alone has
// none. A closing quote ends its field even without a delimiter: 'a b'c gives "a b" and "c". An
// unclosed quote protects nothing, and 'abc def splits at the blank.
TEST(FieldEnumerator, SplitsAtDelimitersWithOptionalQuotes)
{
    const struct
    {
        QString text;
        // Each character is a quote mark of its own, and an empty string turns quoting off.
        QString quotes;
        bool removeQuotes;
        QStringList fields;
    } cases[] = {
        {"'TEXT' pdf,rtf", "'", false, {"'TEXT'", "pdf", "rtf"}},
        {"'TEXT' pdf,rtf", "'", true, {"TEXT", "pdf", "rtf"}},
        {"a,,b", QString(), true, {"a", "b"}},
        {", \t\r\n", QString(), true, {}},
        {"'abc def", "'", true, {"abc", "def"}},
        {"' abc", "'", true, {"abc"}},
        {"'a b'c", "'", true, {"a b", "c"}},
        {"\"x,y\" 'z w'", "\"'", true, {"x,y", "z w"}},
        {"it's here", QString(), true, {"it's", "here"}},
        {"  lead", QString(), true, {"lead"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVFieldEnumerator(c.text, c.quotes, c.removeQuotes).allObjects(), c.fields) << c.text.toStdString();
}

TEST(FieldEnumerator, RemainderTakesTheRest)
{
    QVFieldEnumerator fields = fieldEnumerator("cmd  arg one, two");
    EXPECT_EQ(fields.nextObject(), QStringLiteral("cmd"));
    // The delimiters before the rest are skipped, but those inside it stay.
    EXPECT_EQ(fields.remainder(), QStringLiteral("arg one, two"));
    // Taking the remainder uses up the text, so both calls find nothing more.
    EXPECT_EQ(fields.remainder(), std::nullopt);
    EXPECT_EQ(fields.nextObject(), std::nullopt);
}

namespace {

using QVTest::writeFileIn;

} // namespace

TEST(IniFile, SectionsKeysCommentsAndStrayLines)
{
    QTemporaryDir dir;
    const QString path = writeFileIn(dir, "bookmarks.ini",
                                     "a = 1\n"
                                     "; comment = no\n"
                                     "  ; indented = yes\n"
                                     "\n"
                                     "[S]\r\n"
                                     "b=2\n"
                                     "b = \t3 \n"
                                     "c=x=y\n"
                                     "stray line\n"
                                     "  [not a section]\n"
                                     "[T]\n"
                                     "old=1\n"
                                     "[T]\n"
                                     "new=2");
    const std::optional<QVariantMap> ini = dictionaryWithContentsOfIniFile(path);
    ASSERT_TRUE(ini);
    // An indented ";" starts no comment: that line is a key.
    EXPECT_EQ(ini->value(""), QVariant(QVariantMap{{"a", "1"}, {"; indented", "yes"}}));
    // The second b replaces the first, and its tab and blanks are trimmed. The c line splits at
    // its first equals sign, leaving "x=y" as the value. The stray line and the indented bracket
    // line add nothing.
    EXPECT_EQ(ini->value("S"), QVariant(QVariantMap{{"b", "3"}, {"c", "x=y"}}));
    // A repeated section replaces the earlier one instead of adding to it, so "old" is gone.
    EXPECT_EQ(ini->value("T"), QVariant(QVariantMap{{"new", "2"}}));
    EXPECT_FALSE(ini->contains("not a section"));
    // The keys before the first header are stored under an empty name, which makes three sections
    // with S and T.
    EXPECT_EQ(ini->size(), 3);
}

TEST(IniFile, IndentedCommentIsAKeyAndEncodingsAreDetected)
{
    QTemporaryDir dir;
    const auto ini = dictionaryWithContentsOfIniFile(writeFileIn(dir, "c.ini", "[S]\n  ; x = 1\n  ; plain\n"));
    ASSERT_TRUE(ini);
    // The line "; plain" has no equals sign and is dropped.
    EXPECT_EQ(ini->value("S").toMap(), (QVariantMap{{"; x", "1"}}));

    // A lone \xe9 is not valid UTF-8, so the text has to be read as Latin-1. The UTF-8 file below
    // must give the same name.
    const auto latin1 = dictionaryWithContentsOfIniFile(writeFileIn(dir, "l.ini", "[S]\nname=Jos\xe9\n"));
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->value("S").toMap().value("name"), QStringLiteral("Jos\u00e9"));

    const auto utf8 = dictionaryWithContentsOfIniFile(writeFileIn(dir, "u.ini", "[S]\nname=Jos\xc3\xa9\n"));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->value("S").toMap().value("name"), QStringLiteral("Jos\u00e9"));

    // A missing file gives no value at all, which differs from an empty map.
    EXPECT_EQ(dictionaryWithContentsOfIniFile(dir.filePath("missing.ini")), std::nullopt);
}

// Text before an @ makes a mail address, while a leading @ does not. Blanks around the text are
// trimmed and those inside are encoded, but an existing %20 is not encoded again.
TEST(LazyURL, AddsSchemesAndEncodes)
{
    const struct
    {
        QString text;
        QString url;
    } cases[] = {
        {"ann@example.org", "mailto:ann@example.org"},
        {"example.org", "http://example.org"},
        {"  example.org/a b\t", "http://example.org/a%20b"},
        {"@example.org", "http://@example.org"},
        {"https://example.org/a%20b", "https://example.org/a%20b"},
        {"http://example.org/?q=1#top", "http://example.org/?q=1#top"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(URLFromLazyURLString(c.text).toString(QUrl::FullyEncoded), c.url) << c.text.toStdString();
    // The second argument replaces the default http prefix.
    EXPECT_EQ(URLFromLazyURLString("example.org", "https://").toString(), QStringLiteral("https://example.org"));
    // A tilde right after the slashes stands for the home folder.
    EXPECT_EQ(URLFromLazyURLString("file:///~/Documents").toLocalFile(), QDir::homePath() + "/Documents");
}

TEST(LazyURL, PartiallyEncodedKeepsOneFragment)
{
    // The last # starts the fragment, and the one before it becomes %23.
    EXPECT_EQ(URLFromPartiallyEncodedURLString("http://x.org/a#b#c").toString(QUrl::FullyEncoded),
              QStringLiteral("http://x.org/a%23b#c"));
    // Valid escapes are kept as they are; encoding their percent signs again would give %25C3.
    EXPECT_EQ(URLFromPartiallyEncodedURLString("http://x.org/caf%C3%A9").toString(QUrl::FullyEncoded),
              QStringLiteral("http://x.org/caf%C3%A9"));
    EXPECT_TRUE(URLFromPartiallyEncodedURLString("").isEmpty());
    // The digits are not hexadecimal here. In the next line they are, but the byte FF cannot occur
    // in UTF-8.
    EXPECT_TRUE(URLFromPartiallyEncodedURLString("http://x.org/%zz").isEmpty());
    EXPECT_TRUE(URLFromPartiallyEncodedURLString("http://x.org/%FF").isEmpty());
}

TEST(LazyURL, EqualityIgnoringFragment)
{
    EXPECT_TRUE(isEqualIgnoringFragmentToURL(QUrl("http://x.org/a#one"), QUrl("http://x.org/a#two")));
    EXPECT_FALSE(isEqualIgnoringFragmentToURL(QUrl("http://x.org/a"), QUrl("http://x.org/b")));
}

TEST(JSONSerialization, ValuesJSONCannotHoldGiveError3840)
{
    const struct
    {
        QVariant object;
        const char *reason;
    } cases[] = {
        {QVariantMap{{"when", QDateTime::currentDateTimeUtc()}}, "Invalid type in JSON write (date)"},
        {QVariantList{QByteArray("x")}, "Invalid type in JSON write (data)"},
        {QVariantList{std::nan("")}, "Invalid number value (NaN) in JSON write"},
        {QVariantList{HUGE_VAL}, "Invalid number value (infinite) in JSON write"},
        {QStringLiteral("top"), "Invalid top-level type in JSON write"},
    };
    for (const auto &c : cases) {
        // A new error for each row, so one left by the row before cannot pass the checks.
        QVError error;
        EXPECT_TRUE(safeDataWithJSONObject(c.object, 0, &error).isNull());
        EXPECT_EQ(error.domain(), QVCocoaErrorDomain);
        EXPECT_EQ(error.code(), 3840);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.reason));
    }
    // The error pointer may be left out. A null date is still a date by its type and is refused
    // like a valid one.
    EXPECT_TRUE(safeDataWithJSONObject(QVariantList{QDateTime()}, 0).isNull()); // no error asked for
}

TEST(JSONSerialization, WritesValidObjects)
{
    QVError error;
    const QVariantMap object{{"b", QVariantList{1, true, QVariant::fromValue(nullptr)}}, {"a", "x"}};
    // QVariantMap sorts its keys, so "a" is written first although it was given last.
    EXPECT_EQ(safeDataWithJSONObject(object, 0, &error), QByteArray(R"({"a":"x","b":[1,true,null]})"));
    EXPECT_TRUE(error.isNull());
    // The option permits a bare string at the top level, which is refused without it.
    EXPECT_EQ(safeDataWithJSONObject(QStringLiteral("t"), QVJSONWritingFragmentsAllowed), QByteArray(R"("t")"));
    EXPECT_TRUE(safeDataWithJSONObject(QVariantList{1}, QVJSONWritingPrettyPrinted).contains('\n'));
}

// The new order is random and cannot be checked, so the test shows that no number is lost or
// doubled. The numbers start in ascending order, and sorting the result must therefore give the
// same list again.
TEST(Shuffle, KeepsTheElements)
{
    QList<int> numbers;
    for (int i = 0; i < 50; ++i)
        numbers.append(i);
    QList<int> shuffled = shuffledArray(numbers);
    EXPECT_EQ(shuffled.size(), numbers.size());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, numbers);
    QList<int> one{1};
    // Shuffles in place, and a list of one has nothing to swap.
    shuffle(one);
    EXPECT_EQ(one, QList<int>{1});
}

} // namespace zinnor
