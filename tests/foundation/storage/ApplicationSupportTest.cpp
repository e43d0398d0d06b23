/*
 * Runs the code that finds, makes and migrates the Application Support folder, and the functions
 * that read, write and back up files in it, on real folders. Tests of the folder itself each build
 * their own support object in a temporary data home; tests of the file functions go through the
 * shared instance and so all use one folder. Results are checked on disk, in captured log messages
 * and in the alerts presented. User defaults, the alert presenter, the umask and the resource
 * limits belong to the whole process, so a test that changes one must put it back or make the
 * change in a child process.
 */
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zinnor {

namespace {

using QVTest::entries;
using QVTest::readFile;
using QVTest::writeFile;

// The data home is the parent in which the "Zinnor" folder is made. TearDown clears the default
// and the presenter because both outlive the test: a default left set would send the next test's
// folder elsewhere, and a presenter left set would refer to a list on a stack frame that is gone.
class ApplicationSupportFolder : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test builds its paths on a
    // temporary folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dataHome.isValid()); }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ApplicationSupportFolder"));
        QVZRApplicationSupport::setAlertPresenter(nullptr);
    }
    QString at(const QString &name) const { return dataHome.filePath(name); }

    QTemporaryDir dataHome;
};

TEST_F(ApplicationSupportFolder, IsMadeWithItsActionsAndCalculatorFolders)
{
    QVZRApplicationSupport support(dataHome.path());
    const QString folder = at(QStringLiteral("Zinnor"));
    EXPECT_EQ(support.applicationSupportFolder(), folder);
    // Checked before the other getters are called, so it shows what the first call makes: these
    // two folders, and no Snippets, Themes or Sounds.
    EXPECT_EQ(entries(folder), (QStringList {QStringLiteral("Actions"), QStringLiteral("Calculator")}));
    EXPECT_EQ(support.actionsFolder(), folder + QStringLiteral("/Actions"));
    EXPECT_EQ(support.snippetsFolder(), folder + QStringLiteral("/Snippets"));
    EXPECT_EQ(support.themesFolder(), folder + QStringLiteral("/Themes"));
    EXPECT_EQ(support.soundsFolder(), folder + QStringLiteral("/Sounds"));
    EXPECT_EQ(support.calculatorHistoryFile(), folder + QStringLiteral("/Calculator/history.plist"));
}

TEST_F(ApplicationSupportFolder, FolderFromTheUserDefaultsHasItsTildeExpandedAndMigratesNothing)
{
    // Bait for the migration: without the default set below, this folder would be copied, as the
    // next test shows.
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor 4/Configuration.plist")), "fourth"));
    QVUserDefaults::standardUserDefaults().setString(QStringLiteral("~/custom support"),
                                                     QStringLiteral("ApplicationSupportFolder"));
    QVZRApplicationSupport support(dataHome.path());
    EXPECT_EQ(support.applicationSupportFolder(), QDir::homePath() + QStringLiteral("/custom support"));
    EXPECT_EQ(entries(support.applicationSupportFolder()),
              (QStringList {QStringLiteral("Actions"), QStringLiteral("Calculator")}));
    // Nothing was copied and no "Zinnor" folder was made beside the old one.
    EXPECT_EQ(entries(dataHome.path()), QStringList {QStringLiteral("Zinnor 4")});
    // The custom folder lies in the home folder, outside the temporary data home, so it does not
    // go away with the fixture.
    QDir(QDir::homePath() + QStringLiteral("/custom support")).removeRecursively();
}

TEST_F(ApplicationSupportFolder, NewUserGetsACopyOfTheFourthGenerationFolder)
{
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor 4/Configuration.plist")), "fourth"));
    // A file two folders down, so that a copy of the top level alone would not pass.
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor 4/Themes/Dark/Info.plist")), "theme"));
    QVZRApplicationSupport support(dataHome.path());
    const QString folder = support.applicationSupportFolder();
    EXPECT_EQ(readFile(folder + QStringLiteral("/Configuration.plist")), "fourth");
    EXPECT_EQ(readFile(folder + QStringLiteral("/Themes/Dark/Info.plist")), "theme");
    EXPECT_EQ(readFile(at(QStringLiteral("Zinnor 4/Configuration.plist"))), "fourth") << "the old folder stays";
    EXPECT_EQ(entries(dataHome.path()), (QStringList {QStringLiteral("Zinnor"), QStringLiteral("Zinnor 4")}))
        << "no temporary copy is left";
}

TEST_F(ApplicationSupportFolder, ThirdGenerationLayoutIsMovedAsideOnceBeforeTheCopy)
{
    // Setup.plist stands for the third-generation layout. A "Zinnor" folder that holds
    // Configuration.plist instead is used as it is, as the test after this one shows.
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor/Setup.plist")), "third"));
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor 4/Configuration.plist")), "fourth"));
    {
        // The scope ends this object before the second one is built, so the second launch can rely
        // only on what is on disk.
        QVZRApplicationSupport firstLaunch(dataHome.path());
        const QString folder = firstLaunch.applicationSupportFolder();
        EXPECT_EQ(readFile(at(QStringLiteral("Zinnor 3/Setup.plist"))), "third");
        EXPECT_EQ(readFile(folder + QStringLiteral("/Configuration.plist")), "fourth");
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Setup.plist")));
    }
    // Puts a user's file into the new folder. If the second launch moved "Zinnor" aside again, the
    // file would be gone from here and the listing of "Zinnor 3" below would change.
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor/Habits.plist")), "mine"));
    QVZRApplicationSupport secondLaunch(dataHome.path());
    // Called for its effect, since migration happens when the folder is asked for; the returned
    // path is not needed.
    secondLaunch.applicationSupportFolder();
    EXPECT_EQ(readFile(at(QStringLiteral("Zinnor/Habits.plist"))), "mine");
    EXPECT_EQ(entries(at(QStringLiteral("Zinnor 3"))), QStringList {QStringLiteral("Setup.plist")});
}

TEST_F(ApplicationSupportFolder, ExistingFolderIsUsedUnchanged)
{
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor/Configuration.plist")), "current"));
    // An older folder is present as well; the contents "current" below show that it is not copied
    // over the one in use.
    ASSERT_TRUE(writeFile(at(QStringLiteral("Zinnor 4/Configuration.plist")), "fourth"));
    QVZRApplicationSupport support(dataHome.path());
    EXPECT_EQ(readFile(support.applicationSupportFolder() + QStringLiteral("/Configuration.plist")), "current");
}

TEST_F(ApplicationSupportFolder, FailureIsAlertedOnceAfterTheCallHasReturned)
{
    // A file where a folder should be.
    ASSERT_TRUE(writeFile(at(QStringLiteral("blocked")), "a file"));
    QList<QVLocalizedAlertContent> alerts;
    // The presenter answers with the index of a button. The titles checked below are Quit and
    // Continue, so 1 lets the process go on and 0 would choose Quit.
    QVZRApplicationSupport::setAlertPresenter([&](const QVLocalizedAlertContent &alert) {
        alerts.append(alert);
        return 1; // Continue
    });
    QVTest::LogCapture log;
    QVZRApplicationSupport support(at(QStringLiteral("blocked")));
    EXPECT_TRUE(support.applicationSupportFolder().isNull());
    // The alert waits for the event loop, so the caller has its null path back before anything is
    // shown. Spinning the loop below lets it appear.
    EXPECT_TRUE(alerts.isEmpty());
    QVTest::spinEventLoop(20);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText,
              QStringLiteral("Failed to create Application Support folder. Configuration files cannot be saved."));
    EXPECT_EQ(alerts[0].buttonTitles, (QStringList {QStringLiteral("Quit"), QStringLiteral("Continue")}));
    // The system's own reason is passed on: making a folder below a plain file fails with ENOTDIR.
    EXPECT_TRUE(alerts[0].informativeText.contains(QStringLiteral("Not a directory")));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Unable to create Application Support folder: ")));

    // Without a folder the process goes on: nothing more is tried or shown.
    EXPECT_TRUE(support.applicationSupportFolder().isNull());
    EXPECT_TRUE(support.actionsFolder().isNull());
    QVTest::spinEventLoop(20);
    // Three calls have failed by now, yet there is still the one alert.
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ApplicationSupportFolder, IsTheUsersAloneWhateverTheUmask)
{
    // With umask 022 a plainly made folder would get mode 0755, so 0700 shows that the mode is set
    // on purpose. The object must have a name: an unnamed temporary would end with its own
    // statement.
    const QVTest::Umask umask(022);
    {
        QVZRApplicationSupport support(at(QStringLiteral("share")));
        const QString folder = support.applicationSupportFolder();
        // The parent "share" did not exist either; folders made on the way are as narrow as the
        // last one.
        EXPECT_EQ(QVTest::fileMode(at(QStringLiteral("share"))), 0700);
        EXPECT_EQ(QVTest::fileMode(folder), 0700);
    }
    // A folder made readable by others before is narrowed, and says so.
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("old/Zinnor"))));
    // These flags add up to 0755: everything for the owner, reading and entering for group and
    // others.
    ASSERT_TRUE(QFile::setPermissions(at(QStringLiteral("old/Zinnor")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QVTest::LogCapture log;
    QVZRApplicationSupport support(at(QStringLiteral("old")));
    EXPECT_EQ(QVTest::fileMode(support.applicationSupportFolder()), 0700);
    EXPECT_EQ(log.messages().size(), 1);
}

// The plain functions work in the shared folder of the test's home.
class ApplicationSupportFiles : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const QString folder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
        for (const QString &name : entries(folder)) {
            if (name != QLatin1String("Actions") && name != QLatin1String("Calculator"))
                QDir(folder + u'/' + name).removeRecursively() || QFile::remove(folder + u'/' + name);
        }
    }
    // Asks the shared instance each time, so the tests use the same path as the functions under
    // test.
    static QString folder() { return QVZRApplicationSupport::sharedInstance().applicationSupportFolder(); }
};

TEST_F(ApplicationSupportFiles, ValuesRoundTripByName)
{
    EXPECT_EQ(QVZRApplicationSupportPath(QStringLiteral("Habits.plist")), folder() + QStringLiteral("/Habits.plist"));
    const QVariantMap habits {{QStringLiteral("abbreviation"), QStringLiteral("zi")},
                              {QStringLiteral("count"), qint64(3)}};
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Habits.plist"), habits));
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("Habits.plist"), QMetaType::QVariantMap), habits);
    // Maps are stored as XML property lists, readable as text on disk.
    EXPECT_TRUE(readFile(folder() + QStringLiteral("/Habits.plist")).startsWith("<?xml"));

    ASSERT_TRUE(
        QVZRWriteApplicationSupportFile(QStringLiteral("list.plist"), QVariantList {qint64(1), QStringLiteral("b")}));
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("list.plist"), QMetaType::QVariantList),
              (QVariantList {qint64(1), QStringLiteral("b")}));
    // Strings and byte arrays are not wrapped in a property list. The backup tests below rely on
    // this when they compare raw file contents.
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("note.txt"), QStringLiteral("grüß")));
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("note.txt"), QMetaType::QString), QStringLiteral("grüß"));
    // The length is given because the data starts with a NUL byte; taken as a C string it would be
    // empty.
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("blob"), QByteArray("\0\1", 2)));
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("blob"), QMetaType::QByteArray), QByteArray("\0\1", 2));
    EXPECT_TRUE(QVZRReadApplicationSupportFile(QStringLiteral("absent.plist"), QMetaType::QVariantMap).isNull());
}

TEST_F(ApplicationSupportFiles, WritingNothingDeletesOnlyWhatIsThere)
{
    // A null value asks for the file to be deleted. With no file there the answer is false, and no
    // empty file is made; the same call further down returns true because it removes something.
    EXPECT_FALSE(QVZRWriteApplicationSupportFile(QStringLiteral("Missing.plist"), QVariant()));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Missing.plist")));
    ASSERT_TRUE(
        QVZRWriteApplicationSupportFile(QStringLiteral("Present.plist"), QVariantMap {{QStringLiteral("a"), true}}));
    EXPECT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Present.plist"), QVariant()));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Present.plist")));
}

TEST_F(ApplicationSupportFiles, UnreadableFileIsMovedAsideInsteadOfBeingOverwritten)
{
    // Three ways to be unreadable: broken XML, a sound property list whose root is an array where
    // a map is asked for, and bytes that are not UTF-8 where text is asked for.
    const struct
    {
        const char *contents;
        QMetaType::Type type;
    } cases[] = {
        {"<plist><dict><key>broken", QMetaType::QVariantMap},
        {"<plist version=\"1.0\"><array/></plist>", QMetaType::QVariantMap},
        {"\xff\xfe\xfd", QMetaType::QString},
    };
    for (const auto &c : cases) {
        const QString path = folder() + QStringLiteral("/Configuration.plist");
        ASSERT_TRUE(writeFile(path, c.contents));
        QVTest::LogCapture log;
        EXPECT_TRUE(QVZRReadApplicationSupportFile(QStringLiteral("Configuration.plist"), c.type).isNull())
            << c.contents;
        EXPECT_FALSE(QFileInfo::exists(path));
        // The name ends in a part that the test does not know, hence the pattern.
        QStringList aside = QDir(folder()).entryList({QStringLiteral("Configuration.plist.unreadable-*")});
        ASSERT_EQ(aside.size(), 1) << c.contents;
        EXPECT_EQ(readFile(folder() + u'/' + aside[0]), QByteArray(c.contents));
        EXPECT_EQ(log.messages().size(), 1);
        // Removed so that the next case again finds exactly one file moved aside.
        QFile::remove(folder() + u'/' + aside[0]);
    }
}

TEST_F(ApplicationSupportFiles, ConfigurationSurvivesWhatXmlCannotHoldAndWhatOtherWritersPutInIt)
{
    // File names may hold any character but NUL and "/".
    const QString odd = QStringLiteral("QVZRFileItem:/home/user/odd") + QChar(0xFFFF) + QStringLiteral("name\x01.txt");
    const QVariantMap configuration{
        {QStringLiteral("version"), qint64(20)},
        {QStringLiteral("aliasNames"), QVariantMap{{odd, QString(QChar(0xFFFE))}}},
        {QStringLiteral("disabledItems"), QVariantList{odd}},
    };
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), configuration));
    QVTest::LogCapture log;
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("Configuration.plist"), QMetaType::QVariantMap),
              configuration);

    // The byte E9 is é in ISO-8859-1 but broken as UTF-8, so the declared encoding has to be
    // followed. The integer is 2^64 - 1, too large for qint64, and is expected back as a double
    // instead of making the whole file unreadable.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Configuration.plist"),
                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>version</key><integer>18446744073709551615</integer>"
                          "<key>disabledItems</key><array><string>QVZRFileItem:/tmp/caf\xE9</string></array>"
                          "</dict></plist>\n"));
    EXPECT_EQ(
        QVZRReadApplicationSupportFile(QStringLiteral("Configuration.plist"), QMetaType::QVariantMap),
        (QVariantMap{{QStringLiteral("version"), 18446744073709551615.0},
                     {QStringLiteral("disabledItems"), QVariantList{QString::fromUtf8("QVZRFileItem:/tmp/café")}}}));

    // Covers both reads above: neither logged anything or moved the file aside.
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("Configuration.plist.unreadable-*")}).isEmpty());
}

TEST_F(ApplicationSupportFiles, KilledWriterLeavesTheOldFileWhole)
{
    const QVariantMap old {{QStringLiteral("version"), qint64(1)}};
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), old));
    // 1 << 20 is 1,048,576 characters, far above the 65,536 bytes the child may write, so the
    // limit is hit before the write is done.
    const QVariantMap large {{QStringLiteral("text"), QString(1 << 20, u'x')}};

    // The writer is killed by the file-size limit in the middle of its write.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // SIGXFSZ ends a process with a core dump by default; a core size of 0 keeps that file
        // from being made.
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        // A child inherits ignored signals. Were this one ignored, the write would fail with an
        // error and the child would live on.
        signal(SIGXFSZ, SIG_DFL);
        QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), large);
        // Reached only if the writer was not killed. It leaves at once, without running the
        // parent's exit handlers or the remaining tests in the child, and the parent's WIFSIGNALED
        // check then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("Configuration.plist"), QMetaType::QVariantMap), old);
}

TEST_F(ApplicationSupportFiles, FilesAreTheUsersAloneWhateverTheUmask)
{
    const QVTest::Umask umask(022);
    // Written by an earlier version, readable by all.
    QFile::remove(folder() + QStringLiteral("/Configuration.plist"));
    // The file has to be a new one, because the umask shapes the mode only when a file is made:
    // 0666 without 022 is 0644. An existing file would keep its old mode.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Configuration.plist"), "old"));
    ASSERT_EQ(QVTest::fileMode(folder() + QStringLiteral("/Configuration.plist")), 0644);

    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Habits.plist"),
                                                QVariantMap{{QStringLiteral("abbreviation"), QStringLiteral("sk")}}));
    // Replaces the 0644 file, so this call has to narrow an existing file and not only make new
    // ones with the right mode. The calls around it cover the other kinds of value.
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), QVariantList{qint64(1)}));
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("note.txt"), QStringLiteral("api key sk-123")));
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("blob"), QByteArray("\0\1", 2)));
    QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 7);
    for (const char *name :
         {"Habits.plist", "Configuration.plist", "note.txt", "blob", "Backup/Configuration_v7.plist"})
        EXPECT_EQ(QVTest::fileMode(folder() + u'/' + QLatin1String(name)), 0600) << name;
}

TEST_F(ApplicationSupportFiles, WriteThatFailsForWantOfSpaceLeavesTheOldFile)
{
    const struct
    {
        const char *name;
        QVariant value; // small enough to wait in the file's buffer, larger than files may grow
    } cases[] = {
        {"a property list", QVariantMap{{QStringLiteral("abbreviation"), QString(3000, u'a')}}},
        {"text", QString(3000, u't')},
        {"bytes", QByteArray(3000, 'b')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap old{{QStringLiteral("version"), qint64(1)}};
        ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Habits.plist"), old));
        {
            // Files may grow to 1024 bytes while each value needs over 3000. The error can come as
            // late as the flush, so a write that reported success before flushing would return
            // true here. The scope lifts the limit before the next case writes.
            const QVTest::FileSizeLimit limit(1024);
            EXPECT_FALSE(QVZRWriteApplicationSupportFile(QStringLiteral("Habits.plist"), c.value));
        }
        EXPECT_EQ(QVZRReadApplicationSupportFile(QStringLiteral("Habits.plist"), QMetaType::QVariantMap), old);
        // The "?" asks for at least one more character, so Habits.plist itself does not match.
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("Habits.plist?*")}).isEmpty())
            << "no temporary file or file moved aside is left";
    }

    // A backup made while writes fail is not made at all, and the next one is whole.
    const QByteArray large(3000, 'c');
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), large));
    {
        const QVTest::FileSizeLimit limit(1024);
        QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 3);
    }
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Backup/Configuration_v3.plist")));
    // The first copy of a version is kept for good. A torn backup left by the failed call would
    // therefore block this one, and its contents would never be put right.
    QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 3);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/Backup/Configuration_v3.plist")), large);
}

TEST_F(ApplicationSupportFiles, BackupKeepsTheFirstCopyOfEachVersion)
{
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), QStringLiteral("v5 first")));
    QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 5);
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), QStringLiteral("v5 second")));
    // Version 5 has its backup already, so this call must leave "v5 first" in place although the
    // file has changed.
    QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 5);
    ASSERT_TRUE(QVZRWriteApplicationSupportFile(QStringLiteral("Configuration.plist"), QStringLiteral("v6")));
    QVZRBackupApplicationSupportFile(QStringLiteral("Configuration.plist"), 6);

    const QString backup = folder() + QStringLiteral("/Backup");
    EXPECT_EQ(entries(backup),
              (QStringList {QStringLiteral("Configuration_v5.plist"), QStringLiteral("Configuration_v6.plist")}));
    EXPECT_EQ(readFile(backup + QStringLiteral("/Configuration_v5.plist")), "v5 first");
    EXPECT_EQ(readFile(backup + QStringLiteral("/Configuration_v6.plist")), "v6");

    QVTest::LogCapture log;
    QVZRBackupApplicationSupportFile(QStringLiteral("Missing.plist"), 1);
    ASSERT_EQ(log.messages().size(), 1);
    // The version goes before the extension: Missing.plist with version 1 becomes
    // Missing_v1.plist.
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Failed to create backup file at ") + backup
                                             + QStringLiteral("/Missing_v1.plist (")));
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("/Missing_v1.plist")));
}

} // namespace

} // namespace zinnor
