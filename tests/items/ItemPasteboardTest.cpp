// Items as text, file URLs and URLs on pasteboards, written at once or on
// demand, and their copy titles.
#include "ItemProtocolSupport.h"
#include "QVPasteboard.h"
#include "QVZRItemMimeData.h"
#include "QVZRLargeType.h"

namespace zinnor {

// The set-up and tear-down come from ProtocolTest, whose TearDown also clears the shared text
// input handler factory, so a test here may install one without undoing it.
class ItemPasteboard : public ProtocolTest
{ };

TEST_F(ItemPasteboard, FreeItemCopiesItsName)
{
    const auto item = makeProtocolItem(QStringLiteral("Free Item"));
    // The item is given neither a URL nor a path, so its name is all there is to copy and the
    // title says so.
    EXPECT_EQ(item->copyActionName(), QStringLiteral("Copy Name"));
    EXPECT_EQ(item->copyPasteActionName(), QStringLiteral("Copy and Paste Name"));
    EXPECT_TRUE(item->alternativeCopyActionName().isNull());
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    // The write succeeds although the item has data for only one of the three types asked for.
    // Types without data are skipped, so the pasteboard ends up with the name and no URLs.
    ASSERT_TRUE(item->writeToPasteboard(*pasteboard, {QVPasteboardTypeFileURL, QVPasteboardTypeURL,
                                                      QVPasteboardTypeString}));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("Free Item"));
    EXPECT_FALSE(containsURLs(*pasteboard));
    EXPECT_EQ(item->quickLookLargeTypeProperties().value(QVZRLargeType::stringKey()).toString(),
              QStringLiteral("Free Item"));
}

TEST_F(ItemPasteboard, CopyTitlesOfSubjects)
{
    EXPECT_EQ(QVZRItem::copyActionNameForSubject(QStringLiteral("File")), QStringLiteral("Copy File"));
    EXPECT_EQ(QVZRItem::copyActionNameForSubject(QStringLiteral("")), QStringLiteral("Copy"));
    // A null subject gives a null title, so a missing subject stays distinguishable from a title
    // that merely names none.
    EXPECT_TRUE(QVZRItem::copyActionNameForSubject(QString()).isNull());
    EXPECT_EQ(QVZRItem::copyPasteActionNameForSubject(QStringLiteral("")), QStringLiteral("Copy and Paste"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("a.txt"))));
    EXPECT_EQ(makeFileItem(folder.path())->copyActionName(), QStringLiteral("Copy Folder"));
    EXPECT_EQ(makeFileItem(folder.filePath(QStringLiteral("a.txt")))->copyActionName(), QStringLiteral("Copy File"));
    auto both = makeProtocolItem(QStringLiteral("Both"));
    // extraPaths replaces what paths() returns while url stays unset. A folder and a file share
    // neither the subject Folder nor File, so the title falls back to Items.
    both->extraPaths = {folder.path(), folder.filePath(QStringLiteral("a.txt"))};
    EXPECT_EQ(both->copyActionName(), QStringLiteral("Copy Items"));
}

TEST_F(ItemPasteboard, PathsAsTextQuotedWithFoldersEndingInSlash)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QVTest::writeFile(file));
    auto item = makeProtocolItem(QStringLiteral("Two"));
    item->extraPaths = {folder.path(), file};

    // Each path has its own line, with no line break after the last. The folder's path gains a
    // slash that folder.path() lacks: for /tmp/x the text is /tmp/x/, a line break, then
    // /tmp/x/notes.txt.
    EXPECT_EQ(item->pasteboardString(), folder.path() + QStringLiteral("/\n") + file);
    // Set only now, so that the expectation above sees the unquoted default. The destructor
    // removes the key even when an assertion ends the test early.
    ScopedDefaults defaults;
    defaults.setBool(QStringLiteral("_QuoteFilePaths"), true);
    // Each path gets its own pair of quotes, and the added slash stays inside them.
    EXPECT_EQ(item->pasteboardString(), u'"' + folder.path() + QStringLiteral("/\"\n\"") + file + u'"');
}

TEST_F(ItemPasteboard, AbbreviatedFolderPathKeepsItsSlash)
{
    // The folder has to lie under the home directory for ~ to stand for the start of its path.
    // mkpath also succeeds when the folder is already there, so the test can be repeated.
    const QString folder = QDir::homePath() + QStringLiteral("/Folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedDefaults defaults;
    defaults.setBool(QStringLiteral("AbbreviateFilePaths"), true);
    EXPECT_EQ(makeFileItem(folder)->pasteboardString(), QStringLiteral("~/Folder/"));
}

TEST_F(ItemPasteboard, DraggedFileOffersItsURLButNoText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(QVTest::writeFile(file));
    const auto item = makeFileItem(file);

    const auto drag = QVPasteboard::dragPasteboard();
    // The item decides its types by the pasteboard it is asked about, so the question must name
    // the one that will be written: this drag gets the URL alone, the copy further down gets text
    // too.
    EXPECT_EQ(item->writableTypesForPasteboard(*drag), QStringList{QVPasteboardTypeFileURL});
    // Text is asked for on purpose: the item must leave it out on a drag and still report success
    // for the URL.
    ASSERT_TRUE(item->writeToPasteboard(*drag, {QVPasteboardTypeFileURL, QVPasteboardTypeString}));
    EXPECT_EQ(drag->mimeTypes(), QStringList{QStringLiteral("text/uri-list")});
    // A missing result becomes an empty list, which fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(paths(*drag).value_or(QStringList()), QStringList{file});

    // Copied, the same file carries its path as text too.
    const auto copy = QVPasteboard::temporaryPasteboard();
    // The parentheses round the list keep the macro from taking its comma as the end of an
    // argument.
    EXPECT_EQ(item->writableTypesForPasteboard(*copy), (QStringList{QVPasteboardTypeFileURL, QVPasteboardTypeString}));

    // The lazily provided data of a drag names and gives the same.
    QVZRItemMimeData dragData(item, true);
    EXPECT_EQ(dragData.formats(), QStringList{QStringLiteral("text/uri-list")});
    EXPECT_FALSE(dragData.hasFormat(QStringLiteral("text/plain")));
    // An assertion that ends the test is needed here, because first() must not be called on an
    // empty list.
    ASSERT_EQ(dragData.urls().size(), 1);
    EXPECT_EQ(dragData.urls().first().toLocalFile(), file);
    // Without the second argument the data behaves as for a copy, so text() gives the path that
    // the drag data withheld.
    QVZRItemMimeData copyData(item);
    EXPECT_EQ(copyData.text(), file);
}

TEST_F(ItemPasteboard, WritingOnlyAnAbsentTypeLeavesThePasteboardAlone)
{
    const auto item = makeProtocolItem(QStringLiteral("No URL"));
    const auto pasteboard = QVPasteboard::temporaryPasteboardWithString(QStringLiteral("kept"));
    // Read after the text is in place, so that only the write under test could move the count.
    const qint64 changeCount = pasteboard->changeCount();
    // The item must find out that it has none of the requested types before it clears anything.
    // Clearing first would lose the text and change the count even though the write then fails.
    EXPECT_FALSE(item->writeToPasteboard(*pasteboard, {QVPasteboardTypeURL}));
    EXPECT_EQ(pasteboard->changeCount(), changeCount);
    EXPECT_EQ(string(*pasteboard), QStringLiteral("kept"));
    EXPECT_FALSE(item->providesPasteboardDataForType(QVPasteboardTypeURL));
    EXPECT_TRUE(item->providesPasteboardDataForType(QVPasteboardTypeString));
}

TEST_F(ItemPasteboard, EmptyTextHasNoLargeTypeAndSpaceKeyPrefersTextInput)
{
    const auto unnamed = makeProtocolItem(QString(), nullptr);
    // A null name leaves no text to show, and the answer is then an empty map, not a map holding
    // an empty text.
    EXPECT_TRUE(unnamed->quickLookLargeTypeProperties().isEmpty());

    // The handler class named below is known only to this factory, so it must be in place before
    // the item is asked for its handler.
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<RecordingHandlerFactory>());
    auto item = makeProtocolItem(QStringLiteral("Parent"));
    item->handlerClass = QStringLiteral("RecordingHandler");
    const auto handler = item->defaultTextInputHandler();
    ASSERT_TRUE(handler);
    // The three calls step down the order of preference: a handler wins even over children,
    // without one the children are shown, and with neither it is Quick Look. The first argument
    // decides about children, since childItems is empty throughout.
    EXPECT_EQ(item->spaceKeyActionForChildren(true, handler.get()), QVZRSpaceKeyActionTextInput);
    EXPECT_EQ(item->spaceKeyActionForChildren(true, nullptr), QVZRSpaceKeyActionShowChildren);
    EXPECT_EQ(item->spaceKeyActionForChildren(false, nullptr), QVZRSpaceKeyActionQuickLook);
}

TEST_F(ItemPasteboard, WritingWithoutTypesWritesEveryTypeTheItemHas)
{
    const auto item = makeProtocolItem(QStringLiteral("Copied"));
    const auto pasteboard = QVPasteboard::temporaryPasteboardWithString(QStringLiteral("before"));
    // An empty list of types stands for all that the item can write, not for none, and the earlier
    // text is replaced.
    ASSERT_TRUE(item->writeToPasteboard(*pasteboard, {}));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("Copied"));
}

} // namespace zinnor
