/*
 * Checks helpers that rewrite whole texts, such as case styles, bracket removal, summaries and
 * line sorting, and others that judge whether a text is an email address, phone number, handle or
 * URL. Several rewriting helpers have to return the same instance when there is nothing to change.
 * Some tests depend on global state, either the preferred languages or the installed desktop
 * files. They set that state, reset the caches that depend on it, and undo both at the end so that
 * later tests do not inherit it.
 */
#include "QVBundle.h"
#include "TestSupport.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVLocalization.h"
#include "QVStringTransformations.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

using QVTest::sameInstance;

} // namespace

TEST(StringTransformations, CaseStylesSplitAtWhiteSpace)
{
    // Outer spaces, a double space and a tab are included so that empty pieces would show up as
    // stray separators, such as a leading underscore.
    const QString words = " hello  big\tWORLD ";
    EXPECT_EQ(camelcaseString(words), "HelloBigWorld");
    EXPECT_EQ(lowerCamelcaseString(words), "helloBigWorld");
    EXPECT_EQ(snakecaseString(words), "hello_big_world");
    EXPECT_EQ(screamingSnakecaseString(words), "HELLO_BIG_WORLD");
    EXPECT_EQ(spinalcaseString(words), "hello-big-world");
    EXPECT_EQ(traincaseString(words), "Hello-Big-World");
    EXPECT_EQ(camelcaseString("camelCase word"), "CamelcaseWord"); // inner capitals are lost
    EXPECT_EQ(spinalcaseString("line\nbreak"), "line\nbreak"); // newlines do not separate words
    EXPECT_EQ(camelcaseString(""), "");

    EXPECT_EQ(stringByLocalizedUppercasingFirstCharacter(QString::fromUtf8("élan vital")),
              QString::fromUtf8("Élan vital"));
    const QString upperAlready = "Already";
    EXPECT_TRUE(sameInstance(stringByLocalizedUppercasingFirstCharacter(upperAlready), upperAlready));
    // Unlike titlecaseString, this lowers the rest of each word, and a newline starts a new word.
    EXPECT_EQ(capitalizedStringWithCurrentLocale("hELLO wide\nworld"), "Hello Wide\nWorld");
}

TEST(StringTransformations, ShellEscapesAndBracketedSuffixes)
{
    // The backslash goes and the unit after it stays, so an escaped "n" is the letter and not a
    // newline. A lone backslash at the end is kept.
    EXPECT_EQ(stringByInterpretingShellEscapes("a\\ b\\\\c\\n\\"), "a b\\cn\\");
    const QString plain = "no escapes";
    EXPECT_TRUE(sameInstance(stringByInterpretingShellEscapes(plain), plain));

    struct
    {
        QString text, result, suffix;
    } cases[] = {
        {"Name (2)", "Name", " (2)"},
        {"Name  [a [b]]", "Name", "  [a [b]]"},
        {"(2)", "", "(2)"},
        {" (2)", " ", "(2)"},
        {"Name (2", "Name (2", QString()},
        {"Name 2)", "Name 2)", QString()},
        {"a(b)c", "a(b)c", QString()},
        {")", ")", QString()},
    };
    for (const auto &c : cases) {
        // The preset value shows that the suffix is written even when nothing is cut off.
        QString suffix = "unset";
        // White space before the bracket goes with the suffix, and nested brackets are matched as
        // pairs. In " (2)" nothing but the space comes first, so it stays in the result.
        EXPECT_EQ(stringByDeletingSuffixEnclosedInBrackets(c.text, &suffix), c.result) << c.text.toStdString();
        EXPECT_EQ(suffix, c.suffix) << c.text.toStdString();
        // Null and empty strings compare equal, so "no suffix found" needs a check of its own.
        EXPECT_EQ(suffix.isNull(), c.suffix.isNull()) << c.text.toStdString();
    }
}

TEST(StringTransformations, ParenthesizedRemarksBracketsQuotesAndSpaces)
{
    struct
    {
        // An unclosed parenthesis removes everything after it, so "x (y" leaves "x ", while a
        // surplus closing one is kept. The space before a removed remark goes too, which leaves "a
        // d" with a single space.
        QString text, expected;
    } remarks[] = {
        {"a (b) (c) d", "a d"},
        {"x (y", "x "},
        {"Paris (France), Ile-de-France", "Paris, Ile-de-France"},
        {"a ((b) c) d)", "a d)"},
        {"tab\there\n!", "tab here!"},
        {QString::fromLatin1("nul\0x", 5), "nulx"},
    };
    for (const auto &c : remarks)
        EXPECT_EQ(stringByDeletingSubstringsEnclosedInBalancedParentheses(c.text), c.expected) << c.text.toStdString();
    const QString tabbed = "a\tb";
    // A tab alone does not cause a rewrite, although the row above, which also holds a newline,
    // has its tab turned into a space.
    EXPECT_TRUE(sameInstance(stringByDeletingSubstringsEnclosedInBalancedParentheses(tabbed), tabbed));

    EXPECT_EQ(stringByTrimmingBrackets("[(x)]"), "x");
    EXPECT_EQ(stringByTrimmingBrackets("(("), "");
    // Each end is trimmed on its own without looking for pairs, so the ">" inside the text stays.
    EXPECT_EQ(stringByTrimmingBrackets("<a>b)"), "a>b");
    EXPECT_EQ(stringByTrimmingQuotes("'\"q\"'"), "q");
    EXPECT_EQ(stringByRemovingSpaces(" a b  c "), "abc");
    EXPECT_EQ(stringByRemovingMultipleSpaces("  a   b c  "), "a b c");
    // "&", "=" and "/" pass unencoded; "é" becomes the two bytes of its UTF-8 form.
    EXPECT_EQ(stringByAddingPercentEncoding(QString::fromUtf8("a b&c=d/é#")), "a%20b&c=d/%C3%A9%23");
}

TEST(StringTransformations, QuotesAndEllipsisComeFromTheStringTable)
{
    // The language is set before the reset, so that the lookups below load their strings for
    // German.
    QVBundle::setPreferredLanguages({"de"});
    QVLocalization::resetForTesting();
    EXPECT_EQ(doubleQuotedString("Wort"), QString::fromUtf8("„Wort“"));
    EXPECT_EQ(stringByAppendingEllipsis("Mehr"), QString::fromUtf8("Mehr…"));
    QVBundle::setPreferredLanguages({"en"});
    QVLocalization::resetForTesting();
    EXPECT_EQ(doubleQuotedAppName("Files"), QString::fromUtf8("“Files”"));
    QVBundle::setPreferredLanguages({});
    QVLocalization::resetForTesting();
}

TEST(StringTransformations, SingleLineSummaryStopsAfterTheMaximum)
{
    QVBundle::setPreferredLanguages({"en"});
    QVLocalization::resetForTesting();
    const QString text = "  first   line \n\n second\tline\nthird\n";
    // A maximum of 0 means no limit. Empty lines are skipped, and the others are trimmed,
    // collapsed and joined by a bar.
    EXPECT_EQ(singleLineRepresentationTrimmedToLength(text, 0), "first line | second line | third");
    // Lengths count before the white space is collapsed ("first   line" has 12 characters).
    EXPECT_EQ(singleLineRepresentationTrimmedToLength(text, 12), QString::fromUtf8("first line…"));
    // The limit is tested between lines, so a line is not cut. The first line's 12 characters are
    // below 13, which lets the whole second line in; the ellipsis marks what was left out.
    EXPECT_EQ(singleLineRepresentationTrimmedToLength(text, 13), QString::fromUtf8("first line | second line…"));
    EXPECT_EQ(singleLineRepresentationTrimmedToLength(text, 100), "first line | second line | third");
    QVBundle::setPreferredLanguages({});
    QVLocalization::resetForTesting();

    // Commas between double quotes are skipped: of the four, the one in "c,d" does not count. The
    // next check shows that the quotes themselves are not counted either.
    EXPECT_EQ(numberOfNonEscapedCharactersInSet("a,b,\"c,d\",e", QVCharacterSet::fromCharacters(u",")), 3);
    EXPECT_EQ(numberOfNonEscapedCharactersInSet("\"\"", QVCharacterSet::fromCharacters(u"\"")), 0);
}

TEST(StringTransformations, LinesSortDeduplicateAndJoin)
{
    // Case is ignored and numbers compare by value, which puts "B2" before "b10". The final
    // newline stays at the end and is not sorted as an empty line.
    EXPECT_EQ(stringBySortingLinesAscending("b10\nB2\na\n"), "a\nB2\nb10\n");
    EXPECT_EQ(stringBySortingLinesDescending("b10\nB2\na"), "b10\nB2\na");
    // "x007" and "x7" have the same value, so leading zeros do not decide, and 8 follows both.
    EXPECT_EQ(stringBySortingLinesAscending("x007\nx7\nx08"), "x007\nx7\nx08");
    // Empty lines are kept however often they occur, and " b" differs from "b" because of its
    // space.
    EXPECT_EQ(stringByRemovingDuplicateLines("a\n\nb\na\n\n b\nb\n"), "a\n\nb\n\n b");
    EXPECT_EQ(stringByJoiningLines("a\nb\r\nc"), "abc");
    EXPECT_EQ(stringByJoiningLinesWithSpace("a\nb"), "a b");
    // The newline at the end does not produce a trailing comma.
    EXPECT_EQ(stringByJoiningLinesWithComma("a\nb\n"), "a, b");

    EXPECT_LT(compareCaseInsensitiveNumeric(u"file2", u"FILE10"), 0);
    EXPECT_EQ(compareCaseInsensitiveNumeric(u"ABC", u"abc"), 0);
    EXPECT_GT(compareCaseInsensitiveNumeric(u"abcd", u"abc"), 0);
}

TEST(StringTransformations, EmailPhoneAndHandleTests)
{
    struct
    {
        const char *text;
        bool expected;
    } emails[] = {
        {"ann@b.de", false},       {"ann@bc.de", true},   {"ann@example.org", true},
        {"@example.org", false},   {"a nn@bc.de", false}, {"a@b@bc.de", false},
        {"ann@exampleorg", false}, {"ann+x@bc.de", true}, {"ann@bc.d\xc3\xa9", false},
    };
    for (const auto &c : emails)
        EXPECT_EQ(isValidEmailAddress(QString::fromUtf8(c.text)), c.expected) << c.text;

    struct
    {
        const char *text;
        bool expected;
    } phones[] = {
        {"+49 (30) 123-456", true}, {"12345", false},      {"123456", true},
        {"call 0301234567", false}, {"0301234567x", true}, {"030123456x", false},
    };
    // Six digits are enough when nothing but digits is there, and five are not. With a trailing
    // "x", ten digits pass and nine fail; leading words are refused.
    for (const auto &c : phones)
        EXPECT_EQ(isValidPhoneNumber(c.text), c.expected) << c.text;

    // An empty handle is accepted, as are letters outside ASCII, but the "@" must not be included.
    EXPECT_TRUE(isValidTwitterHandle(""));
    EXPECT_TRUE(isValidTwitterHandle(QString::fromUtf8("zinnor_Ünd_42")));
    EXPECT_FALSE(isValidTwitterHandle("@zinnor"));
    EXPECT_FALSE(isValidTwitterHandle("a-b"));
}

TEST(StringTransformations, URLsNeedAnApplicationForTheirScheme)
{
    const QString folder = QVDesktopApplications::applicationFolders().at(0);
    writeFile(folder + "/browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser %u\n"
              "MimeType=x-scheme-handler/https;x-scheme-handler/http;\n");
    // The viewer handles a file type but no URL scheme. Only the browser entry makes "https"
    // usable, and "gopher" has no handler.
    writeFile(folder + "/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nMimeType=application/pdf;\n");
    // Both caches are dropped after the files are written, so that the lookups below see the new
    // entries.
    QVDesktopApplications::invalidateCache();
    QVFile::resetCachesForTesting();

    struct
    {
        const char *text;
        bool url;
        // Whether the text can pass as a URL even without its scheme, as "example.org" does.
        bool fragment;
    } cases[] = {
        {"https://example.org/a", true, true},
        {"gopher://example.org", false, false},
        {"https://example.org/a b", false, false},
        {"example.org", false, true},
        {"example.com", false, true},
        {"report.pdf", false, false},
        {"192.168.0.255", false, true},
        {"192.168.0.256", false, false},
        {"1.2.3", false, false},
        {"1234.1.1.1", false, false},
        {"12.34", false, false},
        {"nodot", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isValidURLString(c.text), c.url) << c.text;
        EXPECT_EQ(isValidURLStringFragment(c.text), c.fragment) << c.text;
    }

    // The whole folder goes, not just the two files, so nothing else may be kept there. The caches
    // are dropped again afterwards, or later tests could still find the browser.
    QDir(folder).removeRecursively();
    QVDesktopApplications::invalidateCache();
    QVFile::resetCachesForTesting();
}

} // namespace zinnor
