/*
 * Checks the text input handlers that rename a file, make a folder, and make a folder around
 * selected items, against real files in a temporary folder. A test asks a handler for its initial
 * text and selection, commits a typed name, then compares the returned flags with what is on disk.
 * Alerts, beeps and the sound of finished file operations are caught by hooks that SetUp installs
 * and TearDown puts back, so they can be counted. A commit result of 0 means that the name was
 * refused and the input goes on; the other results contain the flag that ends it. Moves into a new
 * folder finish after the commit has returned, so those tests wait for the sound or the alert.
 */
#include "DesktopFixtures.h"
#include "QVFileOperationManager.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRItemFactories.h"
#include "QVZRNewFolderTextInputHandler.h"
#include "QVZRRenameTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class FileOperationHandlers : public ::testing::Test
{
protected:
    // Registers the viewer first, then clears the setting and installs the hooks, keeping the
    // former ones for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Extensions count as extensions when something opens their files.
        DesktopFixtures::writeEntry(QStringLiteral("org.test.Viewer"),
                                    DesktopFixtures::execOf(viewer.path, QStringLiteral("%F")));
        for (const char *type : {"text/plain", "image/jpeg", "text/markdown"})
            DesktopFixtures::setDefault(QString::fromLatin1(type), QStringLiteral("org.test.Viewer"));
        // The setting is cleared on both sides of a test, so a value left by an earlier one cannot
        // change the names offered here.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RenameConvertsExtensionToLowercase"));
        // Answers at once with 0 and keeps the request, so no alert waits for a user.
        previousPresenter = QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return 0;
        });
        previousBeep = QVSetBeepHandler([this] { ++beeps; });
        previousSound = QVFileOperationManager::defaultManager().setSoundPlayer([this] { ++sounds; });
    }
    // The hooks capture this fixture, so they must be replaced before it is destroyed.
    void TearDown() override
    {
        QVSetAlertPresenter(previousPresenter);
        QVSetBeepHandler(previousBeep);
        QVFileOperationManager::defaultManager().setSoundPlayer(previousSound);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RenameConvertsExtensionToLowercase"));
    }

    // Creates a file in the test's folder and returns its full path. The default content of one
    // byte lets a test recognise the file after a rename.
    QString file(const QString &name, const QByteArray &content = "x")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QVTest::writeFile(path, content));
        return path;
    }
    static std::shared_ptr<QVZRItem> item(const QString &path) { return QVZRItem::itemWithPath(path, QString()); }

    // Returns text and selection as a pair, so one comparison covers both. The range stays empty
    // if the handler sets none.
    static std::pair<QString, std::optional<QVRange>> initial(const QVZRTextInputHandler &handler)
    {
        QString text;
        std::optional<QVRange> range;
        handler.getInitialStringValue(&text, &range);
        return {text, range};
    }

    QTemporaryDir dir;
    // Built with the fixture, before SetUp runs, since SetUp needs its path for the desktop entry.
    DesktopFixtures::Recorder viewer{QStringLiteral("viewer")};
    QList<QVAlertRequest> alerts;
    int beeps = 0;
    int sounds = 0;
    // The hooks that were in place before SetUp, held until TearDown restores them.
    QVAlertPresenter previousPresenter;
    std::function<void()> previousBeep;
    QVFileOperationManager::SoundPlayer previousSound;
};

} // namespace

TEST_F(FileOperationHandlers, FactoryMakesTheItemCommandHandlers)
{
    QVZRTextInputHandlers factory;
    const auto target = item(file(QStringLiteral("a.txt")));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRRenameTextInputHandler>(factory.renameHandlerForItem(target)));
    EXPECT_EQ(factory.newFolderHandlerForItem(item(dir.path()))->className(),
              QVZRNewFolderTextInputHandler::staticClassName());
    EXPECT_EQ(factory.newFolderWithSelectionHandlerForItem(target)->className(),
              QVZRNewFolderWithSelectionTextInputHandler::staticClassName());
    // Without an item there is nothing to rename, and the factory returns null.
    EXPECT_FALSE(factory.renameHandlerForItem(nullptr));
    // The list stays open while a name is typed.
    EXPECT_FALSE(factory.renameHandlerForItem(target)->shouldCloseItemList());
}

TEST_F(FileOperationHandlers, RenameOffersTheNameWithTheStemSelectedAndTabSwitchesToTheExtension)
{
    // Just the last suffix counts as the extension: "report.final" is 12 characters long, so the
    // selection is 0 to 12 and leaves out ".txt".
    QVZRRenameTextInputHandler handler(item(file(QStringLiteral("report.final.txt"))));
    EXPECT_EQ(initial(handler),
              std::make_pair(QStringLiteral("report.final.txt"), std::optional<QVRange>(QVRange{0, 12})));
    // A name without an extension is selected whole, here 8 characters.
    QVZRRenameTextInputHandler plain(item(file(QStringLiteral("Makefile"))));
    EXPECT_EQ(initial(plain), std::make_pair(QStringLiteral("Makefile"), std::optional<QVRange>(QVRange{0, 8})));

    QVSingleLineTextField field;
    handler.beginTextInputInTextField(&field);
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 12}));
    // The selection changes although the call returns false. The dot at index 12 belongs to
    // neither part, so the extension starts at 13.
    EXPECT_FALSE(handler.handleTabKeyEvent());
    EXPECT_EQ(field.selectedRange(), (QVRange{13, 3}));
    // A second Tab goes back to the stem, so the key switches between the two ranges.
    handler.handleTabKeyEvent();
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 12}));
    // Ends the input while the field still exists; being declared later, it is destroyed before
    // the handler.
    handler.endTextInput();

    // A typed colon shows as a dash.
    QVRange range{0, 0};
    QString typed = QStringLiteral("a:b");
    QVRange selection{3, 0};
    // The handler edits the replacement text in place through the reference, before it would reach
    // the field.
    handler.willReplaceCharactersInRange(range, QString(), typed, selection);
    EXPECT_EQ(typed, QStringLiteral("a-b"));
}

TEST_F(FileOperationHandlers, RenameCommits)
{
    // Each row starts with one file, adds a second if named, and commits the typed text. An
    // unchanged or empty name ends the input without a reload, a real rename adds the reload flag,
    // and a taken name returns 0 with one alert. The row with both README and readme needs a file
    // system that tells case apart.
    const struct
    {
        const char *label;
        const char *original;
        const char *typed;
        const char *other; // another file in the folder first
        quint64 result;
        const char *afterwards; // the folder's entries
        int alerts;
    } cases[] = {
        {"same name leaves the file", "readme", "readme", nullptr, QVZRTextInputCommitEndTextInput, "readme", 0},
        {"case only renames", "readme", "README", nullptr,
         quint64(QVZRTextInputCommitEndTextInput) | QVZRTextInputCommitReloadList, "README", 0},
        {"case only beside another file is taken", "readme", "README", "README", 0, "README,readme", 1},
        {"a taken name asks again", "a.txt", "b.txt", "b.txt", 0, "a.txt,b.txt", 1},
        {"a slash is stored as a colon", "a.txt", "a/b.txt", nullptr,
         quint64(QVZRTextInputCommitEndTextInput) | QVZRTextInputCommitReloadList, "a:b.txt", 0},
        {"an empty name does nothing", "a.txt", "", nullptr, QVZRTextInputCommitEndTextInput, "a.txt", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each row keeps files of one case from taking the names of the next.
        QTemporaryDir folder;
        const QString original = folder.filePath(QString::fromUtf8(c.original));
        ASSERT_TRUE(QVTest::writeFile(original, "original"));
        if (c.other) {
            ASSERT_TRUE(QVTest::writeFile(folder.filePath(QString::fromUtf8(c.other)), "other"));
        }
        // The fixture's list lives through the whole loop, so alerts of earlier rows must go
        // before this one is counted.
        alerts.clear();
        const auto target = item(original);
        QVZRRenameTextInputHandler handler(target);
        QVZRItemList shown;
        EXPECT_EQ(handler.commitTextInputWithString(QString::fromUtf8(c.typed), 0, &shown), c.result);
        QStringList entries = QVTest::entries(folder.path());
        // Sorting makes the joined text independent of the listing order. Capitals sort before
        // small letters, hence "README,readme".
        entries.sort();
        EXPECT_EQ(entries.join(u','), QString::fromUtf8(c.afterwards));
        EXPECT_EQ(alerts.size(), c.alerts);
        // A rename hands back no items, whether it succeeded or not.
        EXPECT_TRUE(shown.isEmpty());
        // The rows with a second file are the ones where the name is taken, so both files must
        // keep their own content.
        if (c.other) {
            // Nothing was replaced.
            EXPECT_EQ(QVTest::readFile(folder.filePath(QString::fromUtf8(c.other))), QByteArray("other"));
            EXPECT_EQ(QVTest::readFile(original), QByteArray("original"));
            // value(0) gives a default request if no alert came, so a missing alert fails the
            // check instead of reading past the end.
            EXPECT_EQ(alerts.value(0).style, QVAlertRequest::Style::critical);
            EXPECT_TRUE(alerts.value(0).messageText.contains(QString::fromUtf8(c.typed)));
        }
    }
}

TEST_F(FileOperationHandlers, RenamedItemFollowsItsFile)
{
    // The test and the handler share this item, which is how the new path becomes visible here.
    const auto target = item(file(QStringLiteral("old.txt")));
    QVZRRenameTextInputHandler handler(target);
    handler.commitTextInputWithString(QStringLiteral("new.txt"), 0, nullptr);
    EXPECT_EQ(target->path(), dir.filePath(QStringLiteral("new.txt")));
    // The content shows that the item points at the original file under its new name.
    EXPECT_EQ(QVTest::readFile(target->path()), QByteArray("x"));
}

TEST_F(FileOperationHandlers, CapitalExtensionIsOfferedInLowerCaseWhenAsked)
{
    const auto target = item(file(QStringLiteral("PHOTO.JPG")));
    QVZRRenameTextInputHandler handler(target);
    EXPECT_EQ(initial(handler).first, QStringLiteral("PHOTO.JPG"));
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("RenameConvertsExtensionToLowercase"));
    // The same handler now gives another answer, so the setting is read when the text is asked
    // for, not when the handler is made.
    const auto [text, range] = initial(handler);
    EXPECT_EQ(text, QStringLiteral("PHOTO.jpg"));
    // Changing the case leaves the lengths alone: "PHOTO" is still 5 characters.
    EXPECT_EQ(range, (QVRange{0, 5}));
    // A mixed-case extension stays as it is.
    EXPECT_EQ(initial(QVZRRenameTextInputHandler(item(file(QStringLiteral("a.Md"))))).first, QStringLiteral("a.Md"));

    // The offered text differs from the file's name in case alone, and committing it must still
    // rename the file.
    EXPECT_EQ(handler.commitTextInputWithString(text, 0, nullptr),
              quint64(QVZRTextInputCommitEndTextInput) | QVZRTextInputCommitReloadList);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("PHOTO.jpg"))));
    // Looks at the listed names, since an existence check would also find the old spelling on a
    // file system that ignores case.
    EXPECT_FALSE(QVTest::entries(dir.path()).contains(QStringLiteral("PHOTO.JPG")));
}

TEST_F(FileOperationHandlers, NewFolderOffersTheFirstFreeUntitledName)
{
    QVZRNewFolderTextInputHandler handler(item(dir.path()));
    // The whole name is selected, all 15 characters of "untitled folder".
    EXPECT_EQ(initial(handler),
              std::make_pair(QStringLiteral("untitled folder"), std::optional<QVRange>(QVRange{0, 15})));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("untitled folder")));
    // This one is a file, not a folder: any entry with the name makes it taken, so the next offer
    // is number 3.
    file(QStringLiteral("untitled folder 2"));
    EXPECT_EQ(initial(handler).first, QStringLiteral("untitled folder 3"));

    QVZRItemList shown;
    // The flags end the input and ask for the new folder to be shown among its siblings; the
    // folder itself comes back in the list.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("untitled folder 3"), 0, &shown),
              QVZRTextInputCommitEndTextInput | QVZRTextInputCommitShowSiblingsOfResultItem);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->path(), dir.filePath(QStringLiteral("untitled folder 3")));
    EXPECT_TRUE(QFileInfo(shown.first()->path()).isDir());
    // A taken name asks again; a folder that cannot be made beeps and ends.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("untitled folder"), 0, &shown), 0u);
    EXPECT_EQ(alerts.size(), 1);
    // The parent does not exist, so the folder cannot be made. Another name would not help, so the
    // input ends with a beep instead of returning 0.
    QVZRNewFolderTextInputHandler nowhere(item(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(nowhere.commitTextInputWithString(QStringLiteral("x"), 0, &shown), QVZRTextInputCommitEndTextInput);
    EXPECT_EQ(beeps, 1);
}

TEST_F(FileOperationHandlers, NewFolderWithSelectionMovesTheItemsIntoIt)
{
    // Four files with differing names, one of them without an extension, so the count in the
    // offered name can be checked.
    QVZRItemList parts;
    for (const char *name : {"a.txt", "b.txt", "c", "d.md"})
        parts.append(item(file(QString::fromUtf8(name))));
    const auto selection = QVZRItemFactories::multipleSelectionItemWithItems(parts);
    QVZRNewFolderWithSelectionTextInputHandler handler(selection);
    EXPECT_EQ(initial(handler).first, QStringLiteral("untitled folder with 4 items"));
    // A selection of one item is written out as "one item", not with the digit 1.
    EXPECT_EQ(initial(QVZRNewFolderWithSelectionTextInputHandler(
                  QVZRItemFactories::multipleSelectionItemWithItems({parts.first()})))
                  .first,
              QStringLiteral("untitled folder with one item"));

    QVZRItemList shown;
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("box"), 0, &shown),
              QVZRTextInputCommitEndTextInput | QVZRTextInputCommitShowSiblingsOfResultItem);
    // The folder is already in the result when the commit returns, while the moves may still be
    // running.
    ASSERT_EQ(shown.size(), 1);
    const QString box = dir.filePath(QStringLiteral("box"));
    EXPECT_EQ(shown.first()->path(), box);
    // The sound marks the end of the moves. Reading the folder before it could find some files not
    // yet there.
    ASSERT_TRUE(QVTest::waitUntil([&] { return sounds == 1; }));
    QStringList moved = QVTest::entries(box);
    moved.sort();
    EXPECT_EQ(moved.join(u','), QStringLiteral("a.txt,b.txt,c,d.md"));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FileOperationHandlers, AFailedMoveKeepsTheFolderAndNamesWhatStayed)
{
    const QString kept = file(QStringLiteral("kept.txt"));
    const QString gone = file(QStringLiteral("gone.txt"));
    // The items are made while both files exist; one is removed further down, before the commit.
    const auto selection = QVZRItemFactories::multipleSelectionItemWithItems({item(kept), item(gone)});
    QVZRNewFolderWithSelectionTextInputHandler handler(selection);
    // The file disappears after it was selected: its move fails.
    ASSERT_TRUE(QFile::remove(gone));
    QVZRItemList shown;
    handler.commitTextInputWithString(QStringLiteral("box"), 0, &shown);
    // The failure is reported after the commit has returned, so the alert has to be waited for.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("gone.txt")));
    // The alert lists just what failed; a file that did move must not appear in it.
    EXPECT_FALSE(alerts.first().informativeText.contains(QStringLiteral("kept.txt")));
    // One failed move does not stop or undo the other, and the new folder stays with what reached
    // it.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("box/kept.txt"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("box"))).isDir());
    // The sound belongs to a move that succeeded as a whole, so a partial failure stays silent.
    EXPECT_EQ(sounds, 0);
}

} // namespace zinnor
