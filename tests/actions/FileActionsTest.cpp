// The file operation actions (the six a folder offers for files sent to it)
// and New Folder with Selection without a text input to name the folder.
#include "ActionsTestSupport.h"
#include "QVFileOperationManager.h"
#include "QVZRFileActions.h"
#include "QVZRItemFactories.h"

#include <stdexcept>

namespace zinnor {

namespace {

// Runs the file operation actions on real files in a temporary folder and checks both the response
// they return and what happened on disk. Operations go through the shared default operation
// manager, so SetUp swaps its sound player and TearDown puts the earlier one back. The manager's
// completion signal fills a list in the fixture. A test that starts an operation waits for that
// list to fill, and a test that expects nothing to start checks that it stayed empty.
class FileActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last. A fatal failure in the check below
        // keeps the test body from running, so no test works in a folder that could not be made.
        ActionsTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // The canonical path holds no symbolic links, so strings built with path() still compare
        // equal if a link on the way to the temporary folder gets resolved.
        root = QFileInfo(files.path()).canonicalFilePath();
        QDir().mkpath(path("Target"));
        // The empty player keeps finished operations silent. The setter hands back the player it
        // replaces, which TearDown needs.
        previousSound = QVFileOperationManager::defaultManager().setSoundPlayer([] {});
        QObject::connect(&QVFileOperationManager::defaultManager(), &QVFileOperationManager::didComplete, &observer,
                         [this](qint64 operation, const QStringList &sources, const QString &folder) {
                             completions.append({{QStringLiteral("operation"), operation},
                                                 {QStringLiteral("sourcePaths"), sources},
                                                 {QStringLiteral("destinationFolder"), folder}});
                         });
    }
    void TearDown() override
    {
        QVFileOperationManager::defaultManager().setSoundPlayer(previousSound);
        ActionsTest::TearDown();
    }
    QString path(const QString &relative) const { return root + u'/' + relative; }
    // The file's content is its own name. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    std::shared_ptr<QVZRItem> file(const QString &name)
    {
        EXPECT_TRUE(QVTest::writeFile(path(name), name.toUtf8()));
        return QVZRItemFactories::itemWithPath(path(name));
    }

    QTemporaryDir files;
    QString root;
    QVFileOperationManager::SoundPlayer previousSound;
    QList<QVariantMap> completions;
    // Declared last and so destroyed first: as the connection's context object it ends the
    // connection before the list that the lambda appends to is gone.
    QObject observer;
};

TEST_F(FileActions, SixOperationsSelectedByTheirDigitInListOrder)
{
    const QVZRItemList actions = QVZRFileOperationAction::actionsForDestination(path("Target"));
    const struct
    {
        qint64 operation;
        const char *prefix;
        const char *locator;
        // Whether the display name mentions the destination: of the six, just Move and Copy do.
        bool namesFolder;
    } expected[] = {
        {QVFileOperationMove, "1", "Move:", true},
        {QVFileOperationCopy, "2", "Copy:", true},
        {QVFileOperationAlias, "3", "Alias:", false},
        {QVFileOperationHardLink, "4", "HardLink:", false},
        {QVFileOperationSymbolicLinkAbsolute, "5", "SymbolicLinkAbsolute:", false},
        {QVFileOperationSymbolicLinkRelative, "6", "SymbolicLinkRelative:", false},
    };
    // Must stop the test on a mismatch, since the loop uses the same index for the table and would
    // read past its end if the list were longer.
    ASSERT_EQ(actions.size(), std::size(expected));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto action = std::dynamic_pointer_cast<QVZRFileOperationAction>(actions.at(i));
        ASSERT_TRUE(action);
        SCOPED_TRACE(qPrintable(action->displayName()));
        EXPECT_EQ(action->fileOperation(), expected[i].operation);
        EXPECT_EQ(action->searchPrefix(), QString::fromLatin1(expected[i].prefix));
        // The digit that selects an action by typing is also its label in the list, so both are
        // compared with the same column.
        EXPECT_EQ(action->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr),
                  QString::fromLatin1(expected[i].prefix));
        EXPECT_EQ(action->resourceLocator(), QString::fromLatin1(expected[i].locator) + path("Target"));
        EXPECT_EQ(action->displayName().contains(QStringLiteral("Target")), expected[i].namesFolder);
        EXPECT_FALSE(action->displayName().isEmpty());
        EXPECT_TRUE(action->subtitleForDisplayContext(nullptr).isNull());
    }
    // A number without an operation throws instead of giving a null action; 0 and 7 are tried
    // here.
    EXPECT_THROW(QVZRFileOperationAction::actionWithFileOperation(7, path("Target")), std::invalid_argument);
    EXPECT_THROW(QVZRFileOperationAction::actionWithFileOperation(0, path("Target")), std::invalid_argument);
}

TEST_F(FileActions, CopyOfThreeFilesIsOneOperation)
{
    const auto selection = QVZRItemFactories::multipleSelectionItemWithItems(
        {file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt")), file(QStringLiteral("c.txt"))});
    const auto copy = QVZRFileOperationAction::actionWithFileOperation(QVFileOperationCopy, path("Target"));
    EXPECT_EQ(copy->openInDisplayContext(nullptr, selection, 0, nullptr), QVZRActionResponseShowResultItems);
    // The copy may still be going on when the response is returned, so the files are looked at
    // only after a completion has arrived.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !completions.isEmpty(); }));
    // The first completion already holds all three: they ended as one.
    EXPECT_EQ(completions.first().value(QStringLiteral("sourcePaths")).toStringList().size(), 3);
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Target/") + QString::fromLatin1(name)))) << name;
        EXPECT_TRUE(QFileInfo::exists(path(QString::fromLatin1(name)))) << name;
    }
}

TEST_F(FileActions, WithoutFilesTheWindowAsksForThem)
{
    // Two ways to have no files: no argument at all, and a text item that stands for no file. Both
    // get the open panel response, and neither may start an operation.
    const auto move = QVZRFileOperationAction::actionWithFileOperation(QVFileOperationMove, path("Target"));
    EXPECT_EQ(move->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseRunOpenPanel);
    EXPECT_EQ(move->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("words")), 0,
                                         nullptr),
              QVZRActionResponseRunOpenPanel);
    EXPECT_TRUE(completions.isEmpty());
}

TEST_F(FileActions, FolderSentFilesWithoutModifierOffersTheOperations)
{
    const auto folder = QVZRItemFactories::itemWithPath(path("Target"));
    QVZRItemList offered;
    EXPECT_EQ(folder->openInDisplayContext(nullptr, file(QStringLiteral("a.txt")), 0, &offered),
              QVZRActionResponseShowSendToTargets);
    ASSERT_EQ(offered.size(), 6);
    EXPECT_EQ(offered.first()->resourceLocator(), QStringLiteral("Move:") + path("Target"));
    // Offering the operations must not carry one out: the file is still where it was, although
    // Move is first in the list.
    EXPECT_TRUE(QFileInfo::exists(path("a.txt")));
}

TEST_F(FileActions, NewFolderWithSelectionNeedsItsTextInput)
{
    const auto action = QVZRAction::actionWithParent<QVZRNewFolderWithSelectionAction>(rule);
    // Fails without a selection and also with one, so a selected file does not make up for the
    // missing handler checked at the end.
    EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    // The text input that names the folder is not there: nothing to start.
    EXPECT_EQ(action->openInDisplayContext(nullptr, file(QStringLiteral("a.txt")), 0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_FALSE(action->defaultTextInputHandler());
}

} // namespace

} // namespace zinnor
