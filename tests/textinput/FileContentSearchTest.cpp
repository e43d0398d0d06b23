/*
 * Runs a text search over the lines of a temporary file and checks what reaches the item list,
 * then what opening a hit passes to an editor. The fixture writes the file, asks for a handler and
 * attaches a list to it; a test sends text to the handler and reads the outcome back from that
 * list. The editor tests register a recording program as the default for plain text and look at
 * the arguments it was started with. The last test uses the same fixture for typing an
 * abbreviation, where the result goes to a callback instead of a list.
 */
#include "DesktopFixtures.h"
#include "EmptyItemStore.h"
#include "FakePrograms.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVSingleLineTextField.h"
#include "QVZRAbbreviationTextInputHandler.h"
#include "QVZRFileContentSearchTextInputHandler.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListManager.h"
#include "QVZRLookUpItem.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class FileContentSearch : public ::testing::Test
{
protected:
    // The editors installed by a test go with it, so that later tests see no
    // default application for text.
    void TearDown() override
    {
        // Removing a file that does not exist just returns false, so tests that installed no
        // editor pass through here as well.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/mimeapps.list"_qs);
        for (const QString &id : {u"org.gnome.gedit"_qs, u"test-editor"_qs})
            QFile::remove(DesktopFixtures::applicationsFolder() + u'/' + id + u".desktop"_qs);
        // Comes after the removals: a cache filled again before them could still hold the deleted
        // entries.
        QVDesktopApplications::invalidateCache();
        // What the file types knew of the applications goes too.
        QVFile::resetCachesForTesting();
    }

    // A handler for a text file with the content, attached to a list.
    std::shared_ptr<QVZRFileContentSearchTextInputHandler> handlerForText(const QByteArray &content,
                                                                          const QString &name = u"notes.txt"_qs)
    {
        // The path is set even when no handler comes back, so a test can go on to use the rejected
        // file.
        path = folder.filePath(name);
        QVTest::writeFile(path, content);
        auto handler = QVZRFileContentSearchTextInputHandler::handlerForItem(QVZRItemFactories::itemWithPath(path, {}));
        // No handler is made for a file that cannot be searched. The list then keeps its former
        // value, which is null before the first success.
        if (handler) {
            list = std::make_shared<QVZRItemListManager>();
            handler->setItemListManager(list);
        }
        return handler;
    }

    // Reads the titles in list order. Needs an earlier successful handlerForText, because the list
    // is null until then.
    QStringList shownLines() const
    {
        QStringList lines;
        for (const auto &item : list->items())
            lines.append(item->itemListTitleForDisplayContext(nullptr, 0));
        return lines;
    }

    // Declared first and so destroyed last: the list and its items go while the empty store is
    // still installed.
    EmptyItemStoreInstalled store;
    QTemporaryDir folder;
    QString path;
    std::shared_ptr<QVZRItemListManager> list;
};

} // namespace

TEST_F(FileContentSearch, ListsEachMatchingLineOnceTrimmedInNaturalOrder)
{
    const auto handler = handlerForText("line 10 name\n"
                                        "  \t line 2 Name and name again\n"
                                        "nothing here\n"
                                        "\x0c\n"
                                        "   NAME\r\n"
                                        "Line 1 name\n");
    ASSERT_TRUE(handler);
    // The spaces around the text must be dropped for this result. Taken literally, " name " occurs
    // in the second line alone, as the others have no space after the word.
    handler->textInputDidChange(u" name "_qs);
    EXPECT_EQ(shownLines(), (QStringList{u"Line 1 name"_qs, u"line 2 Name and name again"_qs,
                                         u"line 10 name"_qs, u"NAME"_qs}));
    const auto first = std::dynamic_pointer_cast<QVZRLookUpItem>(list->items().first());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lineNumber(), 6);
    EXPECT_EQ(first->marker(), u"name"_qs);
    EXPECT_EQ(first->path(), path);
    EXPECT_EQ(first->pasteboardString(), u"Line 1 name"_qs);
    EXPECT_EQ(first->titleEmphasizedRange(), (QVRange{7, 4}));
    // A marker that does not occur in the line gives no range at all, rather than an empty one.
    EXPECT_EQ(QVZRLookUpItem::lookUpItemWithPath(path, u"Line 1 name"_qs, u"missing"_qs, 6)->titleEmphasizedRange(),
              std::nullopt);
}

TEST_F(FileContentSearch, TheLinesAreTheResultWithTheFirstSelected)
{
    const auto handler = handlerForText("one name\ntwo name\n");
    ASSERT_TRUE(handler);
    handler->textInputDidChange(u"name"_qs);
    ASSERT_EQ(list->items().size(), 2);
    EXPECT_FALSE(list->isShowingTextInputSuggestions());
    EXPECT_EQ(list->indexOfSelectedItem(), 0);
    // A new text selects the first of its own lines.
    list->selectItemAtIndex(1);
    // Two lines shrink to one here, so keeping the selected index 1 would point past the end of
    // the list.
    handler->textInputDidChange(u"two"_qs);
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_EQ(list->indexOfSelectedItem(), 0);
}

TEST_F(FileContentSearch, BlankTextShowsNothingAndReturnEnds)
{
    const auto handler = handlerForText("a b c\n");
    ASSERT_TRUE(handler);
    handler->textInputDidChange(u"b"_qs);
    EXPECT_EQ(list->items().size(), 1);
    handler->textInputDidChange(u"   "_qs);
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_EQ(handler->commitTextInputWithString(u"   "_qs, 0, nullptr), quint64(QVZRTextInputCommitEndTextInput));
}

TEST_F(FileContentSearch, OnlyTextFilesCanBeSearched)
{
    EXPECT_TRUE(handlerForText("text\n"));
    EXPECT_EQ(handlerForText("text\n", u"notes.txt"_qs)->textInputTitle(), u"Search “notes.txt”"_qs);
    // The content is plain ASCII, so a test for readable bytes alone would let this file through.
    EXPECT_FALSE(handlerForText("%PDF-1.4\n", u"report.pdf"_qs));
    QVZRTextInputHandlers factory;
    // The path still names report.pdf from the rejected call above.
    EXPECT_FALSE(factory.canSearchFileContentsForItem(QVZRItemFactories::itemWithPath(path, {})));
    EXPECT_FALSE(factory.canSearchFileContentsForItem(QVZRItemFactories::itemWithString(u"text"_qs)));
    // Called for its side effect: it writes notes.txt again and points the path back at it.
    handlerForText("text\n");
    EXPECT_TRUE(factory.fileContentSearchHandlerForItem(QVZRItemFactories::itemWithPath(path, {})));
}

TEST_F(FileContentSearch, ALineShowsWithoutDoubleWhiteSpace)
{
    // A tab between two words turns into an arrow, but next to a colon or a space it shrinks to
    // one space, as does a run of spaces.
    const struct
    {
        QString line;
        QString shown;
    } cases[] = {
        {u"Name\tValue"_qs, u"Name → Value"_qs},
        {u"Name:\tValue"_qs, u"Name: Value"_qs},
        {u"Name \tValue"_qs, u"Name Value"_qs},
        {u"two  spaces"_qs, u"two spaces"_qs},
        {u"plain line"_qs, u"plain line"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRLookUpItem::displayStringForLine(c.line), c.shown) << c.line.toStdString();
}

TEST_F(FileContentSearch, AHitOpensAtItsLineInAnEditorThatTakesOne)
{
    // Records the arguments of its runs, so the test sees the command line without a real editor.
    DesktopFixtures::Recorder gedit(QStringLiteral("gedit"));
    DesktopFixtures::writeEntry(QStringLiteral("org.gnome.gedit"), DesktopFixtures::execOf(gedit.path, u"%U"_qs),
                                QStringLiteral("MimeType=text/plain;\n"));
    DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("org.gnome.gedit"));
    // The hit stands on the seventh line, which is where the +7 below comes from.
    const auto handler = handlerForText("1\n2\n3\n4\n5\n6\nthe hit\n8\n");
    ASSERT_TRUE(handler);
    handler->textInputDidChange(u"hit"_qs);
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_EQ(list->items().first()->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The editor is a separate process, so its run has to be waited for before the arguments can
    // be compared.
    const QList<FakePrograms::Run> runs = gedit.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, (QStringList{u"+7"_qs, path}));
}

TEST_F(FileContentSearch, AnEditorWithoutLineArgumentsOpensTheFilePlainly)
{
    DesktopFixtures::Recorder editor(QStringLiteral("editor"));
    DesktopFixtures::writeEntry(QStringLiteral("test-editor"), DesktopFixtures::execOf(editor.path, u"%f"_qs),
                                QStringLiteral("MimeType=text/plain;\n"));
    DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("test-editor"));
    // The item is built from a path, a line, a marker and a line number; the file itself is
    // written afterwards, before the hit is opened.
    const auto hit = QVZRLookUpItem::lookUpItemWithPath(folder.filePath(u"a.txt"_qs), u"x"_qs, u"x"_qs, 3);
    QVTest::writeFile(hit->path(), "x\n");
    EXPECT_FALSE(hit->lineArgumentsForApplication(u"test-editor.desktop"_qs));
    EXPECT_EQ(hit->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = editor.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    // The line number 3 is dropped, and the file is the one argument.
    EXPECT_EQ(runs.first().arguments, QStringList{hit->path()});
}

TEST_F(FileContentSearch, AbbreviationInputShowsTheAbbreviationFormAndCommitsThroughTheCaller)
{
    const auto item = QVZRItemFactories::itemWithString(u"Some Note"_qs);
    QStringList committed;
    // The callback refers to local variables, which are declared before the handler and so outlive
    // it.
    const auto handler = QVZRAbbreviationTextInputHandler::handlerForItem(
        item, u"sn"_qs, [&](const std::shared_ptr<QVZRItem> &assigned, const QString &typed) {
            EXPECT_EQ(assigned, item);
            committed.append(typed);
        });
    QString initial;
    // Starts with a range so that the check below proves the handler cleared it.
    std::optional<QVRange> selection = QVRange{0, 0};
    handler->getInitialStringValue(&initial, &selection);
    EXPECT_EQ(initial, u"SN"_qs);
    EXPECT_EQ(selection, std::nullopt);

    QVSingleLineTextField field;
    handler->beginTextInputInTextField(&field);
    // With everything selected, the first key replaces the text instead of adding to it.
    field.selectAll();
    QTest::keyClicks(&field, u"a b"_qs);
    // The space is dropped and the letters become capitals, the same form that "sn" took above.
    EXPECT_EQ(field.text(), u"AB"_qs);
    EXPECT_EQ(handler->commitTextInputWithString(field.text(), 0, nullptr),
              quint64(QVZRTextInputCommitEndTextInput | QVZRTextInputCommitResetAbbreviation));
    EXPECT_EQ(committed, QStringList{u"AB"_qs});
    EXPECT_TRUE(handler->textInputHistoryKey().isNull());
    // The field is declared after the handler and destroyed before it, so the input ends while the
    // field still exists.
    handler->endTextInput();
}

} // namespace zinnor
