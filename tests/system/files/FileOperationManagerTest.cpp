/*
 * Tests the manager that moves, copies and links dropped items. performFileOperation() first
 * checks the destination, then asks about each existing item, and only then starts work: links are
 * made before it returns, while moves and copies run in the background and report through the
 * didComplete signal. The fixture replaces the alerts and the sound with recorders, and tests
 * queue their answers before the call. The manager is one object for the whole process, so the
 * fixture has to take its hooks out again after each test.
 */
#include "QVEventModifierFlags.h"
#include "QVFileOperationManager.h"
#include "QVModalAlert.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

using QVTest::entries;
using QVTest::readFile;
using QVTest::writeFile;

// Reads the link's own text without following it. readlink() adds no terminating zero, so the
// returned length sets the end. When the path is no link, the marker text makes the comparison
// fail with a readable message.
QString linkContent(const QString &path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length < 0 ? QStringLiteral("<no link>") : QFile::decodeName(QByteArray(buffer, length));
}

// The same object in every test, so whatever a test sets on it lasts until it is set back.
QVFileOperationManager &manager()
{
    return QVFileOperationManager::defaultManager();
}

// A temporary folder (by its path without links, as the manager names the
// destination), an alert presenter that records each alert and gives the
// queued answers (QVAlertNotShown once they run out), the completion
// notifications heard and the completion sounds played.
class FileOperationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // On a system where the temporary folder is reached through a link, temporary.path() would
        // not equal the paths that the manager reports.
        root = QFileInfo(temporary.path()).canonicalFilePath();
        // Setting a player returns the one it replaces, which is kept for TearDown().
        previousSound = manager().setSoundPlayer([this] { ++sounds; });
        // Stands in for the user. The answer is the index of a button in the order of
        // buttonTitles, and each alert takes one from the front of the queue.
        QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return answers.isEmpty() ? QVAlertNotShown : answers.takeFirst();
        });
        // The observer is the connection's context, so the connection ends with the fixture. The
        // manager lives on, and without this it would call into a destroyed test at its next
        // signal.
        QObject::connect(&QVFileOperationManager::defaultManager(), &QVFileOperationManager::didComplete, &observer,
                         [this](qint64 operation, const QStringList &sources, const QString &folder) {
                             notifications.append({{QStringLiteral("operation"), operation},
                                                   {QStringLiteral("sourcePaths"), sources},
                                                   {QStringLiteral("destinationFolder"), folder}});
                         });
    }

    // The presenter and the sound player capture this fixture, so they must not outlast it. The
    // two test hooks are cleared here as well, for a test that left early through a failed ASSERT.
    void TearDown() override
    {
        QVSetAlertPresenter(nullptr);
        manager().setSoundPlayer(previousSound);
        QVFileOperationManager::setVolumeLookupForTesting(nullptr);
        QVFileOperationManager::setRenameForTesting(nullptr);
    }

    QString path(const QString &relative) const { return root + u'/' + relative; }

    // Waits for the background work to post its notifications, then a little
    // longer, so a second notification would show.
    void waitForNotifications(qsizetype count)
    {
        // Waits for at least count notifications; callers check the exact number afterwards, which
        // is how an unwanted extra one is found.
        EXPECT_TRUE(QVTest::waitUntil([&] { return notifications.size() >= count; }, 20000));
        QVTest::spinEventLoop(100);
    }

    QTemporaryDir temporary;
    QString root;
    QList<QVAlertRequest> alerts;
    // Indexes of the buttons to press, next one first. A test sets them before it calls the
    // manager, since the alerts come up during that call.
    QList<int> answers;
    QList<QVariantMap> notifications;
    int sounds = 0;
    QVFileOperationManager::SoundPlayer previousSound;
    // The last member, so it is destroyed first and its connection is cut while the lists that the
    // slot fills still exist.
    QObject observer;
};

// ---------------------------------------------------------------------------
// Modifier keys and names.

TEST(FileOperationModifiers, HeldKeysChooseTheOperation)
{
    using namespace QVEventModifierFlag;
    // The four keys have to match a combination exactly. Command alone moves, but with control or
    // shift added it chooses nothing, and all four together choose nothing either. Other bits,
    // such as caps lock, are masked out before the comparison.
    const struct
    {
        quint64 flags;
        qint64 operation;
    } cases[] = {
        {command, QVFileOperationMove},
        {option, QVFileOperationCopy},
        {control, QVFileOperationSymbolicLinkAbsolute},
        {control | option, QVFileOperationSymbolicLinkRelative},
        {shift | control, QVFileOperationHardLink},
        {option | command, QVFileOperationAlias},
        {shift | option, QVFileOperationNone},
        {shift, QVFileOperationNone},
        {0, QVFileOperationNone},
        {control | command, QVFileOperationNone},
        {shift | command, QVFileOperationNone},
        {shift | control | option | command, QVFileOperationNone},
        // Bits other than the four keys change nothing.
        {command | capsLock, QVFileOperationMove},
        {option | numericPad | function, QVFileOperationCopy},
        {shift | control | 0x100, QVFileOperationHardLink},
        {capsLock | help, QVFileOperationNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(QVFileOperationManager::fileOperationForModifierFlags(c.flags), c.operation);
    }
}

TEST(FileOperationModifiers, KeysOfAnOperationChooseItAgain)
{
    using namespace QVEventModifierFlag;
    EXPECT_EQ(QVFileOperationManager::modifierFlagsForFileOperation(QVFileOperationHardLink), shift | control);
    EXPECT_EQ(QVFileOperationManager::modifierFlagsForFileOperation(QVFileOperationAlias), option | command);
    // Counts through the operations from the first to the last, so their values must follow one
    // another without a gap. Turning the keys back into the operation shows that no two operations
    // share a combination.
    for (qint64 operation = QVFileOperationMove; operation <= QVFileOperationAlias; ++operation) {
        SCOPED_TRACE(operation);
        const quint64 flags = QVFileOperationManager::modifierFlagsForFileOperation(operation);
        EXPECT_NE(flags, 0u);
        EXPECT_EQ(QVFileOperationManager::fileOperationForModifierFlags(flags), operation);
    }
    // Zero and seven lie just outside the valid values; no keys is the answer for anything
    // unknown.
    for (const qint64 none : {qint64(0), qint64(7), qint64(-1)})
        EXPECT_EQ(QVFileOperationManager::modifierFlagsForFileOperation(none), 0u) << none;
}

TEST(FileOperationNames, NameTheOperationAndItsFolder)
{
    // The folder need not exist: the name is built from the path's last component.
    const QString destination = QStringLiteral("/nowhere/Documents");
    const struct
    {
        qint64 operation;
        // The names hold curly quotes beyond ASCII, so they are kept as UTF-8 and converted with
        // fromUtf8() for the comparison.
        const char *name;
        const char *withDestination;
    } cases[] = {
        {QVFileOperationMove, "Move", "Move to “Documents”"},
        {QVFileOperationCopy, "Copy", "Copy to “Documents”"},
        {QVFileOperationSymbolicLinkAbsolute, "Make Symbolic Link (Absolute)",
         "Make Symbolic Link (Absolute) at “Documents”"},
        {QVFileOperationSymbolicLinkRelative, "Make Symbolic Link (Relative)",
         "Make Symbolic Link (Relative) at “Documents”"},
        {QVFileOperationHardLink, "Make Hard Link", "Make Hard Link at “Documents”"},
        {QVFileOperationAlias, "Make Alias", "Make Alias at “Documents”"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVFileOperationManager::actionNameForFileOperation(c.operation), QString::fromUtf8(c.name));
        EXPECT_EQ(QVFileOperationManager::actionNameForFileOperation(c.operation, destination),
                  QString::fromUtf8(c.withDestination));
    }
    for (const qint64 none : {qint64(0), qint64(7), qint64(-3)}) {
        // Null for an unknown operation, with or without a destination, so no half-made title such
        // as one with a missing verb appears.
        EXPECT_TRUE(QVFileOperationManager::actionNameForFileOperation(none).isNull()) << none;
        EXPECT_TRUE(QVFileOperationManager::actionNameForFileOperation(none, destination).isNull()) << none;
    }
}

// ---------------------------------------------------------------------------
// The operation of a plain drop.

TEST_F(FileOperationManagerTest, DefaultOperationFollowsVolumesAndWhetherSourcesMayMove)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("here/file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("here/other"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("elsewhere/file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("locked/file"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    // Items below "elsewhere" lie on a volume of their own; "unknown" cannot be told.
    QVFileOperationManager::setVolumeLookupForTesting([this](const QString &item, bool) -> std::optional<quint64> {
        // Stands for a lookup that fails, which must lead to a copy, as a move might cross
        // volumes.
        if (item.startsWith(path(QStringLiteral("unknown"))))
            return std::nullopt;
        // The numbers matter only in being different. The destination, like anything else not
        // named here, is on volume 1.
        return item.startsWith(path(QStringLiteral("elsewhere"))) ? 2 : 1;
    });
    // The superuser may delete anything.
    const QVTest::AsOrdinaryUser user(root);
    ASSERT_TRUE(user.isOrdinary());
    // Deleting an entry takes write permission on its folder, which locked now lacks, although the
    // file in it is untouched.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));

    // One foreign, unknown or undeletable source turns the whole drop into a copy, and a mount
    // point among the sources turns it into an alias. The lookup above puts / and /proc on volume
    // 1 like the destination, so their alias cannot come from a difference in volume numbers.
    const struct
    {
        const char *name;
        QStringList sources;
        qint64 operation;
    } cases[] = {
        {"another volume", {path(QStringLiteral("elsewhere/file"))}, QVFileOperationCopy},
        {"one of several on another volume",
         {path(QStringLiteral("here/file")), path(QStringLiteral("elsewhere/file"))},
         QVFileOperationCopy},
        {"a volume that cannot be told", {path(QStringLiteral("unknown/file"))}, QVFileOperationCopy},
        {"same volume, deletable",
         {path(QStringLiteral("here/file")), path(QStringLiteral("here/other"))},
         QVFileOperationMove},
        {"same volume, not deletable", {path(QStringLiteral("locked/file"))}, QVFileOperationCopy},
        {"the root folder", {QStringLiteral("/")}, QVFileOperationAlias},
        {"the network folder", {QStringLiteral("/Network")}, QVFileOperationAlias},
        {"a mount point beside a file", {path(QStringLiteral("here/file")), QStringLiteral("/proc")}, QVFileOperationAlias},
        {"no sources", {}, QVFileOperationMove},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVFileOperationManager::defaultFileOperationForSource(c.sources, path(QStringLiteral("destination"))),
                  c.operation);
    }
    // Writable again, so that the temporary folder can be removed with its content.
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileOperationManagerTest, DefaultOperationCopiesFromAnotherRealFileSystem)
{
    // Commonly a file system in memory, apart from the one with the temporary folder. The device
    // numbers are compared first, and where they are equal the test is skipped, as there is
    // nothing to tell apart.
    QTemporaryDir shared(QStringLiteral("/dev/shm/zinnor-test-XXXXXX"));
    struct stat here, there;
    if (!shared.isValid() || ::stat(QFile::encodeName(root).constData(), &here) != 0
        || ::stat(QFile::encodeName(shared.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to drop from";
    ASSERT_TRUE(writeFile(shared.filePath(QStringLiteral("file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("file"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    // No lookup is set here, so the real device numbers decide.
    EXPECT_EQ(QVFileOperationManager::defaultFileOperationForSource({shared.filePath(QStringLiteral("file"))},
                                                                    path(QStringLiteral("destination"))),
              QVFileOperationCopy);
    EXPECT_EQ(QVFileOperationManager::defaultFileOperationForSource({path(QStringLiteral("file"))},
                                                                    path(QStringLiteral("destination"))),
              QVFileOperationMove);
}

// ---------------------------------------------------------------------------
// Checks before the work.

TEST_F(FileOperationManagerTest, UnknownOperationsFailWithoutAnAlert)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("file"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    // The values are just outside the known operations on both sides, and a negative one. They are
    // a caller's mistake rather than something to ask the user about, hence false without an
    // alert.
    for (const qint64 operation : {qint64(0), qint64(7), qint64(-1)}) {
        EXPECT_FALSE(manager().performFileOperation(operation, {path(QStringLiteral("file"))},
                                                    path(QStringLiteral("destination"))))
            << operation;
    }
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(entries(path(QStringLiteral("destination"))).isEmpty());
}

TEST_F(FileOperationManagerTest, DestinationThatCannotTakeTheItemsIsRefusedWithItsReason)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/second"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("a-file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("locked/file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("locked/second"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("read-only"))));
    // The superuser may write and delete anywhere.
    const QVTest::AsOrdinaryUser user(root);
    ASSERT_TRUE(user.isOrdinary());
    // Both folders lose write permission for different reasons: nothing can be put into read-only,
    // and nothing can be taken out of locked.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("read-only")), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    const QString file = path(QStringLiteral("sources/file"));
    // The destination is checked before the items. The messages about leaving belong to moves, and
    // their wording depends on how many sources were given: one makes it the moved item, two make
    // it some of the moved items, even though just one of the two is stuck.
    const struct
    {
        const char *name;
        qint64 operation;
        QStringList sources;
        QString destination;
        const char *text;
    } cases[] = {
        {"missing destination",
         QVFileOperationCopy,
         {file},
         path(QStringLiteral("missing")),
         "The destination folder does not exist"},
        {"file as destination",
         QVFileOperationHardLink,
         {file},
         path(QStringLiteral("a-file")),
         "The destination is not a folder"},
        {"read-only destination",
         QVFileOperationCopy,
         {file},
         path(QStringLiteral("read-only")),
         "The destination folder cannot be modified"},
        {"one item that cannot leave",
         QVFileOperationMove,
         {path(QStringLiteral("locked/file"))},
         path(QStringLiteral("destination")),
         "The moved item cannot be deleted from its current location"},
        {"items that cannot leave",
         QVFileOperationMove,
         {file, path(QStringLiteral("locked/second"))},
         path(QStringLiteral("destination")),
         "Some of the moved items cannot be deleted from their current location"},
        {"a missing item cannot leave",
         QVFileOperationMove,
         {path(QStringLiteral("sources/missing"))},
         path(QStringLiteral("destination")),
         "The moved item cannot be deleted from its current location"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The record is emptied for each case, so that the count of one below belongs to this case
        // alone.
        alerts.clear();
        EXPECT_FALSE(manager().performFileOperation(c.operation, c.sources, c.destination));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].style, QVAlertRequest::Style::informational);
        // The alert's title is the name of the operation with its folder, the same text that
        // actionNameForFileOperation() gives.
        EXPECT_EQ(alerts[0].messageText,
                  QVFileOperationManager::actionNameForFileOperation(c.operation, c.destination));
        EXPECT_EQ(alerts[0].informativeText, QString::fromUtf8(c.text));
        EXPECT_EQ(alerts[0].buttonTitles, QStringList{QStringLiteral("OK")});
    }
    // This file was a good source in several cases, one of them a move beside an item that could
    // not leave. It is still in place, so a refusal applies to the whole list and not to the
    // failing item alone.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(entries(path(QStringLiteral("destination"))).isEmpty());
    // Permissions come back before the temporary folder is removed.
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path(QStringLiteral("read-only")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileOperationManagerTest, FolderIsNotMovedOrCopiedIntoItsOwnSubfolder)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("outer/inner/file")), "kept"));
    // Reached through a link, the subfolder is still inside.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outer/inner")), path(QStringLiteral("shortcut"))));
    // Both operations are tried with both ways of naming the subfolder, which makes four refusals.
    for (const qint64 operation : {qint64(QVFileOperationMove), qint64(QVFileOperationCopy)}) {
        for (const QString &destination : {path(QStringLiteral("outer/inner")), path(QStringLiteral("shortcut"))}) {
            SCOPED_TRACE(destination.toStdString() + " " + std::to_string(operation));
            alerts.clear();
            EXPECT_FALSE(manager().performFileOperation(operation, {path(QStringLiteral("outer"))}, destination));
            ASSERT_EQ(alerts.size(), 1);
            // The title uses the destination as the caller gave it, so it reads shortcut in the
            // second case, while the check itself works on the folder behind the link.
            EXPECT_EQ(alerts[0].messageText,
                      QVFileOperationManager::actionNameForFileOperation(operation, destination));
            EXPECT_EQ(alerts[0].informativeText, QStringLiteral("The destination folder is a subfolder of “outer”"));
        }
    }
    // Gives background work that was wrongly started the time to show itself.
    QVTest::spinEventLoop(100);
    EXPECT_EQ(entries(path(QStringLiteral("outer/inner"))), QStringList{QStringLiteral("file")});
    EXPECT_TRUE(notifications.isEmpty());
}

// ---------------------------------------------------------------------------
// Existing items.

TEST_F(FileOperationManagerTest, CopyIntoTheFolderThatHoldsTheItemIsDroppedWithoutAsking)
{
    // The item would be copied onto itself. Nothing needs doing, so the call returns false and,
    // unlike other refusals, shows no alert and asks no Replace question.
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/file")), "original"));
    EXPECT_FALSE(manager().performFileOperation(QVFileOperationCopy, {path(QStringLiteral("folder/file"))},
                                                path(QStringLiteral("folder"))));
    QVTest::spinEventLoop(100);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(readFile(path(QStringLiteral("folder/file"))), "original");
    EXPECT_EQ(entries(path(QStringLiteral("folder"))), QStringList{QStringLiteral("file")});
}

// The questions for all conflicts are asked one after the other, before the call returns; the
// copying then runs in the background with the sources that remain.
TEST_F(FileOperationManagerTest, TwoConflictingSourcesOfferDontReplaceWithItsKeys)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/first")), "new first"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/second")), "new second"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/first")), "old first"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/second")), "old second"));
    answers = {2, 0}; // Don't Replace the first, Replace the second

    const QString destination = path(QStringLiteral("destination"));
    ASSERT_TRUE(manager().performFileOperation(
        QVFileOperationCopy, {path(QStringLiteral("sources/first")), path(QStringLiteral("sources/second"))},
        destination));
    ASSERT_EQ(alerts.size(), 2);
    for (const QVAlertRequest &alert : std::as_const(alerts)) {
        EXPECT_EQ(alert.messageText, QStringLiteral("Copy to “destination”"));
        // The order of the titles fixes the meaning of the answers: 0 replaces, 1 stops and 2
        // keeps the existing item.
        EXPECT_EQ(alert.buttonTitles,
                  (QStringList{QStringLiteral("Replace"), QStringLiteral("Stop"), QStringLiteral("Don’t Replace")}));
        ASSERT_EQ(alert.buttonKeyEquivalents.size(), 3);
        // Replace has no key of its own, so it cannot be pressed by a shortcut, while Escape
        // stops.
        EXPECT_TRUE(alert.buttonKeyEquivalents[0].isEmpty());
        EXPECT_EQ(alert.buttonKeyEquivalents[1], QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(alert.buttonKeyEquivalents[2], QKeySequence(Qt::MetaModifier | Qt::Key_D));
    }
    EXPECT_TRUE(alerts[0].informativeText.contains(QStringLiteral("“first”")));
    EXPECT_TRUE(alerts[1].informativeText.contains(QStringLiteral("“second”")));

    waitForNotifications(1);
    ASSERT_EQ(notifications.size(), 1);
    // The skipped source is not reported, as nothing was done with it.
    EXPECT_EQ(notifications[0].value(QStringLiteral("sourcePaths")).toStringList(),
              QStringList{path(QStringLiteral("sources/second"))});
    EXPECT_EQ(readFile(path(QStringLiteral("destination/first"))), "old first");
    EXPECT_EQ(readFile(path(QStringLiteral("destination/second"))), "new second");
}

// With a single source, leaving it out would be the same as stopping, so the third button is not
// offered. A copy is not needed to show this: the question is the same for links.
TEST_F(FileOperationManagerTest, OneConflictingSourceOffersReplaceAndStopOnly)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/file")), "new"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/file")), "old"));
    answers = {0};
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationSymbolicLinkAbsolute,
                                               {path(QStringLiteral("sources/file"))},
                                               path(QStringLiteral("destination"))));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].buttonTitles, (QStringList{QStringLiteral("Replace"), QStringLiteral("Stop")}));
    EXPECT_EQ(alerts[0].buttonKeyEquivalents.value(1), QKeySequence(Qt::Key_Escape));
    // Read without waiting, because a link is in place when the call returns.
    EXPECT_EQ(linkContent(path(QStringLiteral("destination/file"))), path(QStringLiteral("sources/file")));
}

// In the second case the first conflict is answered with Replace and the next with Stop, and the
// first item still keeps its old content. This holds only if every question is asked before any
// item is touched.
TEST_F(FileOperationManagerTest, StopOrAnUnseenAlertAbandonsTheWholeOperation)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/first")), "new first"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/second")), "new second"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/third")), "new third"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/first")), "old first"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/second")), "old second"));
    // The third source has no counterpart in the destination and raises no question, yet it must
    // not arrive either when the others are stopped.
    const QStringList sources{path(QStringLiteral("sources/first")), path(QStringLiteral("sources/second")),
                              path(QStringLiteral("sources/third"))};
    const struct
    {
        const char *name;
        QList<int> answers;
        // The number of questions reached before the operation ends. With no answer queued the
        // presenter returns QVAlertNotShown, which counts like Stop at the first question.
        qsizetype alertsShown;
    } cases[] = {
        {"Stop at once", {1}, 1},
        {"Replace, then Stop", {0, 1}, 2},
        {"nobody saw the alert", {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const qint64 operation : {qint64(QVFileOperationCopy), qint64(QVFileOperationHardLink)}) {
            alerts.clear();
            // Filled anew for both operations, since the presenter takes the answers out of the
            // list.
            answers = c.answers;
            EXPECT_FALSE(manager().performFileOperation(operation, sources, path(QStringLiteral("destination"))));
            EXPECT_EQ(alerts.size(), c.alertsShown);
        }
    }
    QVTest::spinEventLoop(100);
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_EQ(readFile(path(QStringLiteral("destination/first"))), "old first");
    EXPECT_EQ(readFile(path(QStringLiteral("destination/second"))), "old second");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("destination/third"))));
}

TEST_F(FileOperationManagerTest, ExistingFolderHoldingTheSourceIsNotReplaced)
{
    // Placing "folder/item/item" in "folder" would replace "folder/item",
    // which holds the item itself.
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/item/item/file")), "kept"));
    // The conflict is real here, but agreeing to it would destroy the source before it could be
    // placed.
    for (const qint64 operation :
         {qint64(QVFileOperationMove), qint64(QVFileOperationSymbolicLinkAbsolute), qint64(QVFileOperationHardLink)}) {
        SCOPED_TRACE(operation);
        alerts.clear();
        // An answer of 0 would mean Replace if the usual question came up. Here it presses OK, the
        // only button, and the call still fails.
        answers = {0};
        EXPECT_FALSE(manager().performFileOperation(operation, {path(QStringLiteral("folder/item/item"))},
                                                    path(QStringLiteral("folder"))));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].buttonTitles, QStringList{QStringLiteral("OK")});
        EXPECT_TRUE(alerts[0].informativeText.contains(QStringLiteral("“item”")));
        // A percent sign would be a place in the message that was not filled in.
        EXPECT_FALSE(alerts[0].informativeText.contains(QStringLiteral("%")));
    }
    QVTest::spinEventLoop(100);
    // The file is at its full depth, so neither the inner nor the outer folder was touched.
    EXPECT_EQ(readFile(path(QStringLiteral("folder/item/item/file"))), "kept");
    EXPECT_TRUE(notifications.isEmpty());
}

// ---------------------------------------------------------------------------
// Links.

TEST(FileOperationLinks, RelativeLinkContentLeadsFromTheLinksFolderToTheSource)
{
    // The path is worked out from the folder that holds the link. For /a/b/file at /a/c/link that
    // folder is /a/c; it shares /a with the source, so one step up and then b/file gives
    // ../b/file. A source that is the link's own folder gives a single dot. For /a/b/c at /a/b the
    // link's folder is /a, and the link's own name must not count as shared, which makes b/c and
    // not c.
    const struct
    {
        const char *source;
        const char *target;
        const char *content;
    } cases[] = {
        {"/a/b/file", "/a/c/link", "../b/file"},
        {"/a/b/file", "/a/b/link", "file"},
        {"/a/b", "/a/b/b", "."},
        {"/a/b/c/file", "/a/link", "b/c/file"},
        {"/file", "/a/b/c/link", "../../../file"},
        {"/x/y", "/a/b/link", "../../x/y"},
        {"/a/b/c/d/file", "/a/b/e/link", "../c/d/file"},
        // The link's name is also the source's next component.
        {"/a/b/c", "/a/b", "b/c"},
        // Empty and "." components say nothing.
        {"//a//./b/file", "/a/c/./link", "../b/file"},
        // ".." in the source is kept; from a folder without links it leads there.
        {"/a/../x/file", "/a/c/link", "../../x/file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " at " + c.target);
        EXPECT_EQ(QVFileOperationManager::relativeSymbolicLinkContent(QString::fromUtf8(c.source),
                                                                      QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.content));
    }
}

// One source is linked in four ways to the same place. An alias is an ordinary symbolic link with
// the absolute path, as its expected content shows.
TEST_F(FileOperationManagerTest, LinksAreMadeAndAnnouncedAtOnce)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("a/b/file")), "content"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a/c"))));
    const QString source = path(QStringLiteral("a/b/file"));
    const QString target = path(QStringLiteral("a/c/file"));
    const struct
    {
        qint64 operation;
        QString content; // of the symbolic link; null for a hard link
    } cases[] = {
        {QVFileOperationSymbolicLinkAbsolute, source},
        {QVFileOperationSymbolicLinkRelative, QStringLiteral("../b/file")},
        {QVFileOperationAlias, source},
        {QVFileOperationHardLink, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        // Takes away the link of the case before; otherwise the next one would find an existing
        // item and ask about it.
        QFile::remove(target);
        notifications.clear();
        ASSERT_TRUE(manager().performFileOperation(c.operation, {source}, path(QStringLiteral("a/c"))));
        // Announced before performFileOperation returned.
        ASSERT_EQ(notifications.size(), 1);
        EXPECT_EQ(notifications[0].value(QStringLiteral("operation")).toLongLong(), c.operation);
        EXPECT_EQ(notifications[0].value(QStringLiteral("sourcePaths")).toStringList(), QStringList{source});
        EXPECT_EQ(notifications[0].value(QStringLiteral("destinationFolder")).toString(), path(QStringLiteral("a/c")));
        // A null string marks the hard link, which has no content of its own to compare.
        if (c.content.isNull()) {
            struct stat a, b;
            // lstat() looks at the entry itself. With stat() a symbolic link would give the
            // source's inode too and pass for a hard link.
            ASSERT_EQ(::lstat(QFile::encodeName(source).constData(), &a), 0);
            ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &b), 0);
            EXPECT_EQ(a.st_ino, b.st_ino);
            EXPECT_FALSE(QFileInfo(target).isSymLink());
        } else {
            EXPECT_EQ(linkContent(target), c.content);
            // Resolving the link must lead back to the source; this catches a relative path that
            // looks right but has a step too many.
            EXPECT_EQ(QFileInfo(target).canonicalFilePath(), source);
        }
        // One entry, so no temporary name used on the way is left behind.
        EXPECT_EQ(entries(path(QStringLiteral("a/c"))), QStringList{QStringLiteral("file")});
    }
    EXPECT_TRUE(alerts.isEmpty());
    // The completion sound belongs to moves and copies in the background; links make none.
    EXPECT_EQ(sounds, 0);
}

TEST_F(FileOperationManagerTest, DropOnALinkToAFolderGoesToTheFolder)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/file"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("alias-of-real"))));
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationSymbolicLinkRelative,
                                               {path(QStringLiteral("sources/file"))},
                                               path(QStringLiteral("alias-of-real"))));
    ASSERT_EQ(notifications.size(), 1);
    // The notification names the folder behind the link, so a listener that watches the real
    // folder recognises it.
    EXPECT_EQ(notifications[0].value(QStringLiteral("destinationFolder")).toString(), path(QStringLiteral("real")));
    // The relative path is counted from the real folder, where the link in fact lies.
    EXPECT_EQ(linkContent(path(QStringLiteral("real/file"))), QStringLiteral("../sources/file"));
}

// Whatever stands in the way, a single Replace answer is enough and the new link takes its name.
TEST_F(FileOperationManagerTest, LinkReplacesWhatIsInItsPlaceWithoutLeavingTemporaryNames)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/item")), "source"));
    const QString target = path(QStringLiteral("destination/item"));
    const struct
    {
        const char *name;
        // Puts one kind of item in the target's place. The link among them points to a name that
        // does not exist, so following it would find nothing there although the name is taken.
        std::function<bool()> makeExisting;
    } cases[] = {
        {"a file", [&] { return writeFile(target, "old"); }},
        {"a link", [&] { return QFile::link(path(QStringLiteral("elsewhere")), target); }},
        {"an empty folder", [&] { return QDir().mkpath(target); }},
        {"a folder with files", [&] { return writeFile(target + QStringLiteral("/inner/file"), "old"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, as the link made by the case before still lies in
        // it.
        QDir(path(QStringLiteral("destination"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
        ASSERT_TRUE(c.makeExisting());
        answers = {0};
        ASSERT_TRUE(manager().performFileOperation(QVFileOperationSymbolicLinkAbsolute,
                                                   {path(QStringLiteral("sources/item"))},
                                                   path(QStringLiteral("destination"))));
        EXPECT_EQ(linkContent(target), path(QStringLiteral("sources/item")));
        EXPECT_EQ(entries(path(QStringLiteral("destination"))), QStringList{QStringLiteral("item")});
    }
    // Replacing removes what was in the destination; the source that the new link points to is
    // untouched.
    EXPECT_EQ(readFile(path(QStringLiteral("sources/item"))), "source");
}

// A folder can only be replaced in steps: the link is made under another name, the folder steps
// aside, and the link takes its place. Each case makes one step fail and expects the folder back
// under its name with its content.
TEST_F(FileOperationManagerTest, FailedLinkOverAFolderLeavesTheFolderWhole)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/item/file")), "source"));
    const QString target = path(QStringLiteral("destination/item"));
    const QByteArray targetName = QFile::encodeName(target);
    // Fails one step of placing the link: "new item" is the link on its way
    // into place, "replaced item" the folder on its way aside.
    auto failRename = [](const QByteArray &failingFrom, const QByteArray &failingTo) {
        // Takes the two endings by value, because the returned function is kept and called long
        // after the arguments are gone.
        return [failingFrom, failingTo](const QByteArray &from, const QByteArray &to) {
            if (from.endsWith(failingFrom) && to.endsWith(failingTo)) {
                // Set as the real call would on failure, since the caller may read it to describe
                // the error.
                errno = EIO;
                return -1;
            }
            // The other renames really happen. When the link cannot take its place, the way back
            // of the folder starts at replaced item and not at new item, so it is let through.
            return ::rename(from.constData(), to.constData());
        };
    };
    const struct
    {
        const char *name;
        qint64 operation;
        // Null stands for the ordinary rename; the hard link case needs no help to fail.
        QVFileOperationManager::RenameFunction rename;
    } cases[] = {
        // A folder cannot be hard linked: the link itself cannot be made.
        {"hard link to a folder", QVFileOperationHardLink, nullptr},
        {"folder cannot step aside", QVFileOperationSymbolicLinkAbsolute,
         failRename("/destination/item", "/replaced item")},
        {"link cannot take its place", QVFileOperationSymbolicLinkRelative,
         failRename("/new item", "/destination/item")},
        {"alias cannot take its place", QVFileOperationAlias, failRename("/new item", "/destination/item")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("destination"))).removeRecursively();
        ASSERT_TRUE(writeFile(target + QStringLiteral("/keep/data"), "precious"));
        // Set for this one call and cleared right after it, so that the next case builds its
        // folder under ordinary conditions.
        QVFileOperationManager::setRenameForTesting(c.rename);
        alerts.clear();
        answers = {0}; // Replace
        QVTest::LogCapture log;
        EXPECT_FALSE(manager().performFileOperation(c.operation, {path(QStringLiteral("sources/item"))},
                                                    path(QStringLiteral("destination"))));
        QVFileOperationManager::setRenameForTesting(nullptr);

        // The first alert is the Replace question, the second the report of the failure.
        ASSERT_EQ(alerts.size(), 2);
        EXPECT_EQ(alerts[1].informativeText, QStringLiteral("Unable to perform file operation with “item”"));
        EXPECT_EQ(alerts[1].style, QVAlertRequest::Style::informational);
        // The failure is also logged, once, besides the alert that the user sees.
        EXPECT_EQ(log.messages().filter(QStringLiteral("File operation error: ")).size(), 1);
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(readFile(target + QStringLiteral("/keep/data")), "precious");
        // Neither the unfinished link nor the folder's temporary name may remain in the
        // destination.
        EXPECT_EQ(entries(path(QStringLiteral("destination"))), QStringList{QStringLiteral("item")});
    }
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_EQ(readFile(path(QStringLiteral("sources/item/file"))), "source");
}

// The folder a link replaces may lie in a folder that others can change: a
// subfolder of it that keeps trading places with a link to the user's own
// files while it is removed leaves those files alone.
TEST_F(FileOperationManagerTest, FolderReplacedByALinkIsRemovedWithoutGoingThroughItsLinks)
{
    // Enough files to make the removal last a while, so that the exchanges fall into the middle of
    // it.
    constexpr int FileCount = 200;
    // The number is padded to three digits, so 7 gives file007.
    auto fileName = [](int i) { return QStringLiteral("file%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 0; i < FileCount; ++i)
        ASSERT_TRUE(writeFile(path(QStringLiteral("own/") + fileName(i)), "own"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/item")), "source"));
    const QString target = path(QStringLiteral("destination/item"));
    // Whether an exchange hits a critical moment is a matter of timing, so the replacement is
    // repeated ten times.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QDir(path(QStringLiteral("destination"))).removeRecursively();
        for (int i = 0; i < FileCount; ++i)
            ASSERT_TRUE(writeFile(target + QStringLiteral("/inner/") + fileName(i), "old"));
        ASSERT_TRUE(QFile::link(path(QStringLiteral("own")), target + QStringLiteral("/link")));
        {
            // Keeps swapping the names inner and link inside the target for as long as this block
            // lasts. A removal that looks at an entry first and enters it by name later could then
            // end up in own.
            QVTest::EntryExchanger exchanger(target, "inner", "link");
            ASSERT_TRUE(exchanger.isOpen());
            // Makes sure that the swapping is under way before the removal begins.
            ASSERT_TRUE(QVTest::waitUntil([&] { return exchanger.exchanges() > 0; }));
            answers = {0}; // Replace
            EXPECT_TRUE(manager().performFileOperation(QVFileOperationSymbolicLinkAbsolute,
                                                       {path(QStringLiteral("sources/item"))},
                                                       path(QStringLiteral("destination"))));
        }
        // All of the user's files must still be there. This is an ASSERT because the later rounds
        // use the same files and would mean nothing once some were lost.
        ASSERT_EQ(entries(path(QStringLiteral("own"))).size(), FileCount);
        EXPECT_EQ(linkContent(target), path(QStringLiteral("sources/item")));
    }
}

// Links are made in the order of the sources and the first failure ends the call. The file was
// linked, the folder cannot be hard linked, and the item after it is not tried.
TEST_F(FileOperationManagerTest, LinksBeforeAFailedOneStayMade)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/file"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sources/folder"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/later"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    EXPECT_FALSE(
        manager().performFileOperation(QVFileOperationHardLink,
                                       {path(QStringLiteral("sources/file")), path(QStringLiteral("sources/folder")),
                                        path(QStringLiteral("sources/later"))},
                                       path(QStringLiteral("destination"))));
    // The failure alone is shown; the destination was empty, so there was no question before it.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Make Hard Link at “destination”"));
    EXPECT_EQ(alerts[0].informativeText, QStringLiteral("Unable to perform file operation with “folder”"));
    EXPECT_EQ(entries(path(QStringLiteral("destination"))), QStringList{QStringLiteral("file")});
    // The link that was made stays, but a call that failed is not announced.
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_F(FileOperationManagerTest, ReplacedItemMustBeMovable)
{
    // The superuser may remove anything.
    const QVTest::AsOrdinaryUser user(root);
    ASSERT_TRUE(user.isOrdinary());
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/item")), "source"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/item/inner")), "kept"));
    // A folder that cannot be written cannot be moved away.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("destination/item")), QFile::ReadOwner | QFile::ExeOwner));
    // The user agrees to the replacement, and it still has to fail with the folder left in place.
    answers = {0};
    EXPECT_FALSE(manager().performFileOperation(QVFileOperationSymbolicLinkAbsolute,
                                                {path(QStringLiteral("sources/item"))},
                                                path(QStringLiteral("destination"))));
    // Restored before the checks, so that the temporary folder can be removed later even if one of
    // them fails.
    QFile::setPermissions(path(QStringLiteral("destination/item")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(path(QStringLiteral("destination/item/inner"))), "kept");
    EXPECT_EQ(entries(path(QStringLiteral("destination"))), QStringList{QStringLiteral("item")});
}

// The root folder's path has no last component to name the link after, so a fixed name is used
// instead.
TEST_F(FileOperationManagerTest, RootFolderIsLinkedUnderAName)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationAlias, {QStringLiteral("/")},
                                               path(QStringLiteral("destination"))));
    EXPECT_EQ(linkContent(path(QStringLiteral("destination/File System"))), QStringLiteral("/"));
    EXPECT_EQ(entries(path(QStringLiteral("destination"))), QStringList{QStringLiteral("File System")});
}

// ---------------------------------------------------------------------------
// Moves and copies in the background.

TEST_F(FileOperationManagerTest, ThreeCopiesToOneFolderEndInOneNotificationAndOneSound)
{
    QStringList sources;
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        ASSERT_TRUE(writeFile(path(QStringLiteral("sources/") + name), name.toUtf8()));
        sources.append(path(QStringLiteral("sources/") + name));
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationCopy, sources, path(QStringLiteral("destination"))));
    // Returning true meant that the copies were started; the files are in place once the
    // notification has come.
    waitForNotifications(1);

    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].value(QStringLiteral("operation")).toLongLong(), QVFileOperationCopy);
    QStringList listed = notifications[0].value(QStringLiteral("sourcePaths")).toStringList();
    // The copies may finish in any order, so both lists are sorted before they are compared.
    listed.sort();
    QStringList expected = sources;
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(notifications[0].value(QStringLiteral("destinationFolder")).toString(),
              path(QStringLiteral("destination")));
    // One sound for the whole batch and not one for each item.
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(alerts.isEmpty());
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        EXPECT_EQ(readFile(path(QStringLiteral("destination/") + name)), name.toUtf8());
        // This is what tells a copy from a move: the sources are still there.
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("sources/") + name)));
    }
}

// A file and a folder with content go together, so the move is shown to take a whole tree along
// and to leave nothing in the old place.
TEST_F(FileOperationManagerTest, MovesEndInOneMoveNotification)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/file")), "file"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/folder/inner")), "inner"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    const QStringList sources{path(QStringLiteral("sources/file")), path(QStringLiteral("sources/folder"))};
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationMove, sources, path(QStringLiteral("destination"))));
    waitForNotifications(1);
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].value(QStringLiteral("operation")).toLongLong(), QVFileOperationMove);
    EXPECT_EQ(notifications[0].value(QStringLiteral("sourcePaths")).toStringList().size(), 2);
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(entries(path(QStringLiteral("sources"))).isEmpty());
    EXPECT_EQ(readFile(path(QStringLiteral("destination/folder/inner"))), "inner");
}

// The missing source stands between two good ones, so a batch that stopped at the first error
// would leave out the last.
TEST_F(FileOperationManagerTest, FailedCopyIsNotListedAndTheOthersStillComplete)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/first")), "first"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/last")), "last"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    const QString missing = path(QStringLiteral("sources/missing"));
    // True although one source does not exist: for a copy this is not checked beforehand but comes
    // out during the work and is reported by an alert.
    ASSERT_TRUE(manager().performFileOperation(
        QVFileOperationCopy, {path(QStringLiteral("sources/first")), missing, path(QStringLiteral("sources/last"))},
        path(QStringLiteral("destination"))));
    waitForNotifications(1);
    // The error's alert comes whichever item ends last.
    EXPECT_TRUE(QVTest::waitUntil([&] { return !alerts.isEmpty(); }));

    ASSERT_EQ(notifications.size(), 1);
    QStringList listed = notifications[0].value(QStringLiteral("sourcePaths")).toStringList();
    // Sorted because the order of completion is open.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{path(QStringLiteral("sources/first")), path(QStringLiteral("sources/last"))}));
    EXPECT_EQ(sounds, 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].style, QVAlertRequest::Style::informational);
    // The message names the item, so the user can tell which of the three failed.
    EXPECT_TRUE(alerts[0].messageText.contains(QStringLiteral("missing"))) << alerts[0].messageText.toStdString();
    EXPECT_EQ(alerts[0].buttonTitles, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(entries(path(QStringLiteral("destination"))),
              (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
}

TEST_F(FileOperationManagerTest, BatchWhereNothingWasDoneIsNotAnnounced)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("destination"))));
    // The copy starts and so the call succeeds, even though its only item fails afterwards.
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationCopy, {path(QStringLiteral("missing"))},
                                               path(QStringLiteral("destination"))));
    // The alert is the sign that the work has ended, as no notification will come; the further
    // turns would show one that came late.
    EXPECT_TRUE(QVTest::waitUntil([&] { return !alerts.isEmpty(); }, 20000));
    QVTest::spinEventLoop(100);
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_EQ(sounds, 0);
    // The folder's batch is closed: the next copy there is announced alone.
    ASSERT_TRUE(writeFile(path(QStringLiteral("present")), "x"));
    ASSERT_TRUE(manager().performFileOperation(QVFileOperationCopy, {path(QStringLiteral("present"))},
                                               path(QStringLiteral("destination"))));
    waitForNotifications(1);
    ASSERT_EQ(notifications.size(), 1);
    // The list holds the new item alone. Had the failed batch stayed open, the second copy would
    // have been counted into it.
    EXPECT_EQ(notifications[0].value(QStringLiteral("sourcePaths")).toStringList(),
              QStringList{path(QStringLiteral("present"))});
    EXPECT_EQ(sounds, 1);
}

} // namespace

} // namespace zinnor
