/*
 * Checks how snippets are found in a folder and how their title and text are read, from plain
 * text, rich text and property list files. Each test that needs files builds its own folder in the
 * test home and passes paths to the functions under test. The text rules (title block, plus lines,
 * fences, indentation) are checked on strings alone, without files. A null string stands for "no
 * text" or "no snippet class", which the tests keep apart from an empty one with isNull().
 */
#include "QVPropertyList.h"
#include "QVZRSnippetFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Removes the folder before making it, so that files left from an earlier run can't show up in a
// listing.
QString folder(const QString &name)
{
    const QString path = QVTest::homePath() + u'/' + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Returns the path it was given, so that a file can be written and named in one statement.
QString writeSnippetFile(const QString &path, const QVariantMap &dictionary)
{
    QVPropertyList::writeFile(path, dictionary, QVPropertyList::Format::XML);
    return path;
}

} // namespace

TEST(SnippetFiles, FolderEntriesAreSnippetsByExactExtension)
{
    const QString snippets = folder(QStringLiteral("Snippets A"));
    QVTest::writeFile(snippets + QStringLiteral("/Plain.txt"), "text");
    // A rich text document with attachments is a directory: it must be listed as one snippet, not
    // entered like a folder, and its text is in TXT.rtf.
    QDir().mkpath(snippets + QStringLiteral("/Rich.rtfd"));
    QVTest::writeFile(snippets + QStringLiteral("/Rich.rtfd/TXT.rtf"), "{\\rtf1 Rich}");
    // Left out of the expected list because extensions are compared with their case.
    QVTest::writeFile(snippets + QStringLiteral("/Upper.RTF"), "{\\rtf1 Upper}");
    QDir().mkpath(snippets + QStringLiteral("/Sub"));
    QVTest::writeFile(snippets + QStringLiteral("/Sub/Inner.txt"), "inner");
    QVTest::writeFile(snippets + QStringLiteral("/Notes.md"), "md");

    const QStringList paths = QVZRSnippetPathsInFolder(snippets);
    // Sub/Inner.txt is missing as well: subfolders are not searched. The comparison also fixes the
    // order and the full paths.
    EXPECT_EQ(paths, (QStringList{snippets + QStringLiteral("/Plain.txt"), snippets + QStringLiteral("/Rich.rtfd")}));
    // The class follows from the path alone; nothing exists at /x.
    EXPECT_EQ(QVZRSnippetItemClassForPath(QStringLiteral("/x/a.zinnorsnippet")), QStringLiteral("QVZRSnippetFileItem"));
    EXPECT_EQ(QVZRSnippetItemClassForPath(QStringLiteral("/x/a.rtf")), QStringLiteral("QVZRSnippetItem"));
    EXPECT_TRUE(QVZRSnippetItemClassForPath(QStringLiteral("/x/a.TXT")).isNull());
    EXPECT_EQ(QVZRSnippetSourceTextAtPath(snippets + QStringLiteral("/Rich.rtfd")), QStringLiteral("Rich"));
}

TEST(SnippetFiles, TextOfTheStringValue)
{
    const struct
    {
        const char *label;
        QString string;
        QString text;
    } cases[] = {
        {"title and body", QStringLiteral("Title\n===\nBody"), QStringLiteral("Body")},
        {"opening and closing plus lines", QStringLiteral("+++\na\n+++\nb"), QStringLiteral("a\n")},
        {"plus line with a label ends the text", QStringLiteral("a\n+++ two\nb"), QStringLiteral("a\n")},
        {"plus line with only spaces is text", QStringLiteral("a\n+++   \nb"), QStringLiteral("a\n+++   \nb")},
        {"opening plus line alone", QStringLiteral("+++\nonly"), QStringLiteral("only")},
        {"fenced block", QStringLiteral("```\nlet x = 1\n```"), QStringLiteral("let x = 1\n")},
        {"fence with a language is no fence", QStringLiteral("```js\nx\n```"), QStringLiteral("```js\nx\n```")},
        {"four-space indent drops a level", QStringLiteral("    a\n        b\n"), QStringLiteral("a\n    b\n")},
        {"tab indent drops a level", QStringLiteral("\ta\n\t\tb"), QStringLiteral("a\n\tb")},
        {"leading blank lines dropped, inner kept", QStringLiteral("\n    a\n\n    b"), QStringLiteral("a\n\nb")},
        {"one unindented line keeps all", QStringLiteral("    a\nb\n    c"), QStringLiteral("    a\nb\n    c")},
    };
    // For example "+++\na\n+++\nb" loses its opening plus line and ends before the next one, which
    // leaves "a\n" with its line break. In "    a\n        b\n" each line loses four spaces, so b
    // keeps the other four and the relative indentation survives.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(QVZRSnippetTextOfString(c.string), c.text);
    }
}

TEST(SnippetFiles, PropertyListTitleAndText)
{
    const QString snippets = folder(QStringLiteral("Snippets B"));
    const QString numbered = writeSnippetFile(snippets + QStringLiteral("/a.zinnorsnippet"),
                                              {{QStringLiteral("title"), QStringLiteral("@12 Greeting")},
                                               {QStringLiteral("string"), QStringLiteral("Hello")},
                                               {QStringLiteral("date"), QStringLiteral("2024-03-05T10:11:12Z")}});
    // The leading "@12" gives way to the day of the stored date; the time of day is left out.
    EXPECT_EQ(QVZRSnippetTitleAtPath(numbered), QStringLiteral("2024-03-05 Greeting"));
    EXPECT_EQ(QVZRSnippetTextAtPath(numbered), QStringLiteral("Hello"));

    const QString untitled = writeSnippetFile(snippets + QStringLiteral("/b.zinnorsnippet"),
                                              {{QStringLiteral("string"), QStringLiteral("First line\nsecond")}});
    // Without a title, the first line of the string serves as one.
    EXPECT_EQ(QVZRSnippetTitleAtPath(untitled), QStringLiteral("First line"));

    const QString titleOnly = writeSnippetFile(snippets + QStringLiteral("/c.zinnorsnippet"),
                                               {{QStringLiteral("title"), QStringLiteral("Just a title")}});
    // The fallback works the other way too: without a string, the title is the text.
    EXPECT_EQ(QVZRSnippetTextAtPath(titleOnly), QStringLiteral("Just a title"));

    // Not a dictionary: untitled, and its text read as plain text.
    const QString broken = snippets + QStringLiteral("/d.zinnorsnippet");
    QVTest::writeFile(broken, "plain words");
    EXPECT_EQ(QVZRSnippetTitleAtPath(broken), QStringLiteral("Untitled Snippet"));
    // The reader for property lists gives null here, while the source text reader falls back to
    // the file's plain content.
    EXPECT_TRUE(QVZRSnippetTextAtPath(broken).isNull());
    EXPECT_EQ(QVZRSnippetSourceTextAtPath(broken), QStringLiteral("plain words"));
}

TEST(SnippetFiles, SectionsSplitByPlusLines)
{
    EXPECT_EQ(QVZRSnippetSectionsSeparatedByPlusLines(QStringLiteral("one")), QStringList{QStringLiteral("one")});
    // The label after the plus signs is dropped with its line. Nothing follows the last plus line,
    // and that still counts as a third, empty section.
    EXPECT_EQ(QVZRSnippetSectionsSeparatedByPlusLines(QStringLiteral("a\n+++ x\nb\n+++\n")),
              (QStringList{QStringLiteral("a\n"), QStringLiteral("b\n"), QString()}));
    // The title block is removed first. The empty sections before the first text are dropped,
    // unlike the one at the end above.
    EXPECT_EQ(QVZRSnippetSectionsSeparatedByPlusLines(QStringLiteral("T\n===\n+++\n+++\nz")),
              (QStringList{QStringLiteral("z")}));
}

// A snippet folder is the user's: a FIFO or a device in it is no snippet, and
// reading it neither blocks nor runs without end.
TEST(SnippetFiles, PlainTextOfWhatIsNoRegularFileIsNoneAndReturnsAtOnce)
{
    const QString snippets = folder(QStringLiteral("Snippets D"));
    const QString fifo = snippets + QStringLiteral("/waiting.txt");
    // Without the FIFO the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // Starts as a non-null value, so the null seen afterwards must come from the call.
    QString read = QStringLiteral("unset");
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(fifo, [&] { read = QVZRSnippetPlainTextAtPath(fifo); }));
    EXPECT_TRUE(read.isNull());
    const QString endless = snippets + QStringLiteral("/endless.txt");
    // The link has a snippet's extension, so the name gives no reason to refuse it; what it points
    // to does. Reading /dev/zero never reaches an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    EXPECT_TRUE(QVZRSnippetPlainTextAtPath(endless).isNull());
}

TEST(SnippetFiles, PlainTextEncodings)
{
    const QString snippets = folder(QStringLiteral("Snippets C"));
    const QString utf8 = snippets + QStringLiteral("/u.txt");
    QVTest::writeFile(utf8, QStringLiteral("é👍").toUtf8());
    EXPECT_EQ(QVZRSnippetPlainTextAtPath(utf8), QStringLiteral("é👍"));
    const QString latin1 = snippets + QStringLiteral("/l.txt");
    // A lone 0xE9 at the end is not valid UTF-8, so the bytes are read as Latin-1, where it is é.
    QVTest::writeFile(latin1, QByteArray("caf\xe9"));
    EXPECT_EQ(QVZRSnippetPlainTextAtPath(latin1), QStringLiteral("café"));
    const QString utf16 = snippets + QStringLiteral("/w.txt");
    // FF FE is the byte order mark of little-endian UTF-16. The length 6 is given because the text
    // holds zero bytes, and QByteArray would otherwise stop at the first one.
    QVTest::writeFile(utf16, QByteArray("\xff\xfeh\0i\0", 6));
    EXPECT_EQ(QVZRSnippetPlainTextAtPath(utf16), QStringLiteral("hi"));
    EXPECT_TRUE(QVZRSnippetPlainTextAtPath(snippets + QStringLiteral("/missing.txt")).isNull());
}

} // namespace zinnor
