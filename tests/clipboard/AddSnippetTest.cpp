/*
 * Runs the Add Snippet action on texts and checks what lands on disk: the file's name, its bytes,
 * its permissions and the response that the action returns. The state the tests share is the
 * snippets folder, which SetUp removes before each test, so a test starts without the folder and
 * the action has to create it. Tests feed text through add() and read the folder back with
 * files(). The last test instead looks through the snippets rule of a new configuration, which
 * ties the place where the action writes to the place where the rule reads.
 */
#include "QVZRAddSnippetAction.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboard.h"
#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"
#include "QVZRSnippetFiles.h"
#include "QVZRSnippetsRule.h"
#include "TestSupport.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class AddSnippet : public ::testing::Test
{
protected:
    // The folder lies on disk and outlives a test, so it is removed here; a leftover file would
    // change the listings and push new snippets to numbered names.
    void SetUp() override
    {
        QVZRClipboard::registerClasses();
        m_folder = QVZRApplicationSupport::sharedInstance().snippetsFolder();
        QDir(m_folder).removeRecursively();
        m_action = QVZRAction::actionWithParent<QVZRAddSnippetAction>(nullptr);
    }

    // Wraps the text in a string item and opens the action without a display context. The null
    // last argument means that result items are not collected.
    QVZRActionResponse add(const QString &text)
    {
        return m_action->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(text), 0, nullptr);
    }

    // Sorted by name, so expected lists must be written in that order. QDir leaves out hidden
    // files unless asked for them, so a name with a leading dot would not show up here.
    QStringList files() const { return QDir(m_folder).entryList(QDir::Files, QDir::Name); }

    QString m_folder;
    std::shared_ptr<QVZRAddSnippetAction> m_action;
};

} // namespace

// Each row gives a text, the file name made from it and the response. Rows whose name differs from
// the text ask for renaming. Where the name repeats the whole text, the result is shown, except
// for "!!!", which asks for renaming although nothing was changed.
TEST_F(AddSnippet, NamesFilesAfterTheFirstLine)
{
    const struct
    {
        const char *label;
        QString text;
        QString file;
        QVZRActionResponse response;
    } cases[] = {
        {"one word keeps the window", QStringLiteral("hello"), QStringLiteral("hello.txt"),
         QVZRActionResponseShowResultItems},
        {"sentence with more lines asks for renaming", QStringLiteral("Great news!\nmore"),
         QStringLiteral("Great news!.txt"), QVZRActionResponseRename},
        {"punctuation anywhere is kept", QStringLiteral("On <date short> from <full name>: <uuid>\nbody"),
         QStringLiteral("On <date short> from <full name>: <uuid>.txt"), QVZRActionResponseRename},
        {"quotes, dots and a leading dash are kept", QStringLiteral("-- \"Re: v1.2\" ... *ok*?"),
         QStringLiteral("-- \"Re: v1.2\" ... *ok*?.txt"), QVZRActionResponseShowResultItems},
        {"slash reads as the division slash", QStringLiteral("a/b"), QStringLiteral("a\u2215b.txt"),
         QVZRActionResponseRename},
        {"NUL is left out", QStringLiteral("nul").append(QChar(0)).append(QStringLiteral("here")),
         QStringLiteral("nulhere.txt"), QVZRActionResponseRename},
        {"only symbols use the symbols", QStringLiteral("!!!"), QStringLiteral("!!!.txt"), QVZRActionResponseRename},
        {"white space runs become one space", QStringLiteral("  a \t  b  "), QStringLiteral("a b.txt"),
         QVZRActionResponseRename},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each row, so that the listing holds just this row's file.
        QDir(m_folder).removeRecursively();
        EXPECT_EQ(add(c.text), c.response);
        ASSERT_EQ(files(), QStringList{c.file});
        // The changes made for the name must not reach the contents: "a/b" is stored with its
        // plain slash, and the text with a NUL keeps it.
        EXPECT_EQ(QVTest::readFile(m_folder + u'/' + c.file), c.text.toUtf8());
    }
}

// Both texts have the same first line and so want the same name. The second becomes "Great news!
// 1.txt", which sorts first because a space comes before a dot, and the first file keeps its own
// text.
TEST_F(AddSnippet, NeverReplacesAnExistingSnippet)
{
    EXPECT_EQ(add(QStringLiteral("Great news!\nmore")), QVZRActionResponseRename);
    EXPECT_EQ(add(QStringLiteral("Great news!\nother")), QVZRActionResponseRename);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Great news! 1.txt"), QStringLiteral("Great news!.txt")}));
    EXPECT_EQ(QVTest::readFile(m_folder + QStringLiteral("/Great news!.txt")), QByteArray("Great news!\nmore"));
}

TEST_F(AddSnippet, SnippetOfCopiedTextIsTheUsersAlone)
{
    // Under this mask an ordinary file would come out as 0644 and a folder as 0755. The stricter
    // modes expected below therefore have to be set by the code and cannot come from the
    // environment.
    const QVTest::Umask umask(022);
    EXPECT_EQ(add(QStringLiteral("api key sk-123")), QVZRActionResponseShowResultItems);
    ASSERT_EQ(files(), QStringList{QStringLiteral("api key sk-123.txt")});
    EXPECT_EQ(QVTest::fileMode(m_folder + QStringLiteral("/api key sk-123.txt")), 0600);
    EXPECT_EQ(QVTest::fileMode(m_folder), 0700);
}

TEST_F(AddSnippet, SnippetThatCannotBeWrittenWholeIsNotLeftBehind)
{
    // Small enough to wait in the file's buffer until it is flushed.
    const QString text = QStringLiteral("note\n") + QString(3000, u'n');
    {
        // The text is 5 + 3000 = 3005 bytes, well over 1024. The limit is confined to this block,
        // so that the retry after it can write everything.
        const QVTest::FileSizeLimit limit(1024);
        EXPECT_EQ(add(text), QVZRActionResponseFailed);
    }
    EXPECT_TRUE(files().isEmpty());
    // The retry gets the plain "note.txt"; a remnant of the failed attempt would have pushed it to
    // a numbered name.
    EXPECT_EQ(add(text), QVZRActionResponseRename);
    EXPECT_TRUE(QVTest::readFile(m_folder + QStringLiteral("/note.txt")) == text.toUtf8()) << "the whole text";
}

TEST_F(AddSnippet, BlankTextMakesNoFile)
{
    EXPECT_EQ(add(QStringLiteral(" \n\t")), QVZRActionResponseFailed);
    EXPECT_EQ(add(QString()), QVZRActionResponseFailed);
    EXPECT_TRUE(files().isEmpty());
    // No item at all is a different case from a blank one: the action asks for text and does not
    // fail.
    EXPECT_EQ(m_action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
}

// Two limits meet here: 255 bytes of UTF-8 for the file name with ".txt", and 128 UTF-16 units for
// the name alone. These 128 characters take 3 bytes each, 384 in all, so the byte limit cuts them
// although the unit limit would not.
TEST_F(AddSnippet, LongNamesFitTheFileSystem)
{
    QString cjk;
    for (int i = 0; i < 128; ++i)
        cjk += QChar(0x4E00 + i);
    EXPECT_EQ(add(cjk), QVZRActionResponseRename);
    const QStringList written = files();
    ASSERT_EQ(written.size(), 1);
    EXPECT_LE(written.first().toUtf8().size(), 255);
    // Chopping 4 removes ".txt"; what remains must be an unaltered beginning of the text.
    EXPECT_TRUE(cjk.startsWith(written.first().chopped(4)));

    const QString latin(200, u'x');
    // One byte per character keeps 200 letters under the byte limit, so here the limit of 128
    // units does the cutting.
    EXPECT_EQ(QVZRAddSnippetAction::snippetNameForText(latin).size(), 128);

    // A name that fills the 255 bytes with its ".txt" still takes a number
    // when it is taken: the name gives way, the number and ".txt" stay.
    QString full;
    // 83 characters of 3 bytes make 249, "ab" brings that to 251, and ".txt" fills it to exactly
    // 255.
    for (int i = 0; i < 83; ++i)
        full += QChar(0x4F00 + i);
    full += QStringLiteral("ab");
    ASSERT_EQ(QVZRAddSnippetAction::snippetNameForText(full).toUtf8().size() + 4, 255);
    // Twelve copies reach two-digit numbers: the first has none and the rest run from 1 to 11, so
    // the name has to give way by one byte more from 10 on.
    for (int copy = 0; copy < 12; ++copy)
        EXPECT_EQ(add(full + QStringLiteral("\nmore")), QVZRActionResponseRename) << copy;
    // The character picks out these copies; the file written earlier in this test uses characters
    // from U+4E00 to U+4E7F and does not match.
    const QStringList copies = files().filter(QStringLiteral("\u4F00"));
    ASSERT_EQ(copies.size(), 12);
    for (const QString &name : copies) {
        EXPECT_LE(name.toUtf8().size(), 255) << qPrintable(name);
        EXPECT_TRUE(name.endsWith(QStringLiteral(".txt")));
    }
    EXPECT_TRUE(copies.contains(full + QStringLiteral(".txt")));
    // " 1" needs 2 bytes, so "ab" is given up: 249 + 2 + 4 = 255 again.
    EXPECT_TRUE(files().contains(full.chopped(2) + QStringLiteral(" 1.txt")));
    // A cut never splits a character made of two UTF-16 units.
    const QString emoji = QString(127, u'a') + QStringLiteral("\U0001F600 tail");
    // The emoji takes units 128 and 129. A cut at 128 would keep half of it, so the name ends
    // before it, at 127.
    EXPECT_EQ(QVZRAddSnippetAction::snippetNameForText(emoji), QString(127, u'a'));
}

TEST_F(AddSnippet, CommittingTypedTextMakesASnippet)
{
    QVZRItemList items;
    EXPECT_EQ(m_action->commitTextInputWithString(QStringLiteral("typed"), 0, &items), 769u);
    EXPECT_EQ(files(), QStringList{QStringLiteral("typed.txt")});
}

TEST_F(AddSnippet, SavesBesideTheExampleSnippetsWhereTheSnippetsRuleLooks)
{
    // A first start: no snippets folder yet. The new configuration's snippets
    // rule installs the example snippets (its first instance in a process
    // does, so the test asks for it again after emptying the folder).
    QDir(m_folder).removeRecursively();
    const auto configuration = QVZRConfiguration::create();
    QVZRSnippetsRule::installExampleSnippets();
    std::shared_ptr<QVZRSnippetsRule> rule;
    // The rules come as their base type, so the first one that casts to the snippets rule is
    // taken.
    for (const auto &candidate : configuration->indexingRules()) {
        if (!rule)
            rule = std::dynamic_pointer_cast<QVZRSnippetsRule>(candidate);
    }
    ASSERT_TRUE(rule) << "a new configuration has a snippets rule";

    EXPECT_EQ(add(QStringLiteral("On <date short> from <full name>: <uuid>\nThanks")), QVZRActionResponseRename);

    // What the rule's scan reads: the examples and the new snippet together.
    QStringList listed;
    for (const QString &folder : rule->snippetsFolders()) {
        for (const QString &path : QVZRSnippetPathsInFolder(folder))
            listed.append(QFileInfo(path).fileName());
    }
    // Compared in order, so the new snippet has to appear between the two examples, sorted by
    // name.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Best Regards.txt"),
                                   QStringLiteral("On <date short> from <full name>: <uuid>.txt"),
                                   QStringLiteral("Quick Reply.txt")}));
}

} // namespace zinnor
