// Starting at login: the autostart entry that turning it on writes (read
// back as the session's launcher reads it, for programs at paths a shell or
// an Exec line would take apart), what counts as on, and the failures that
// leave things as they were.
#include "QVApplicationLauncher.h"
#include "QVDesktopEntry.h"
#include "QVLoginItem.h"

#include "EnvironmentGuard.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// All tests share one login item and one entry path, so the entry is cleared before and after each
// of them. A file left by one test would make the next begin switched on.
class LoginItem : public ::testing::Test
{
protected:
    void SetUp() override { removeEntry(); }
    void TearDown() override { removeEntry(); }

    static void removeEntry()
    {
        // The path is asked for anew on each call because it follows XDG_CONFIG_HOME. A guard
        // local to a test body is gone by TearDown, so a test that moves the configuration home
        // has to remove its entry there itself.
        const QString path = QVLoginItem::entryPath();
        // Two tests put a folder in the entry's place, and QFile::remove does not delete folders.
        // When there is nothing at the path both steps do nothing, and the result is ignored on
        // purpose.
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        QFile::remove(path);
    }
    static QVLoginItem &item() { return QVLoginItem::shared(); }
};

} // namespace

TEST_F(LoginItem, TheEntryLiesInTheAutostartFolderOfTheConfigurationHome)
{
    const QString config = QVTest::homePath() + QStringLiteral("/elsewhere");
    // Set before the path is asked for: the expectations below hold only if the variable is looked
    // up while the program runs.
    QVTest::EnvironmentGuard guard("XDG_CONFIG_HOME", config.toUtf8());
    EXPECT_EQ(QVLoginItem::entryPath(), config + QStringLiteral("/autostart/org.zinnor.Zinnor.desktop"));
    ASSERT_TRUE(item().setEnabled(true));
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/autostart/org.zinnor.Zinnor.desktop")));
    // Switched off while the guard still holds, as TearDown looks under the usual configuration
    // home and would miss this entry.
    EXPECT_TRUE(item().setEnabled(false));
}

TEST_F(LoginItem, OnWritesAnEntryThatStartsTheProgramAndOffRemovesIt)
{
    // Each path brings another hazard: none, a space, both kinds of quotes, command substitution,
    // a backslash with percent signs (%U is a field code in an Exec line), and a letter outside
    // ASCII.
    const QString paths[] = {
        QStringLiteral("/home/user/.local/bin/zinnor"),
        QStringLiteral("/home/two words/bin/zinnor"),
        QStringLiteral("/home/it's \"quoted\"/bin/zinnor"),
        QStringLiteral("/home/$(touch x)/`id`/bin/zinnor"),
        QStringLiteral("/home/back\\slash/100%/%U/bin/zinnor"),
        QStringLiteral("/home/jürgen/bin/zinnor"),
    };
    for (const QString &program : paths) {
        SCOPED_TRACE(program.toStdString());
        // A new spy for each path starts counting at zero, so one signal is expected after
        // switching on and a second after switching off.
        QSignalSpy changes(&item(), &QVLoginItem::enabledChanged);
        QVError error;
        ASSERT_TRUE(item().setEnabled(true, &error, program)) << error.toString().toStdString();
        EXPECT_TRUE(item().isEnabled());
        ASSERT_EQ(changes.size(), 1);
        EXPECT_TRUE(changes.at(0).at(0).toBool());

        // The entry is read back through the parser instead of being compared as text. How the
        // path is quoted may change as long as the launcher gets the same program out of it.
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(QVLoginItem::entryPath());
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->isApplication());
        EXPECT_EQ(entry->value(QStringLiteral("X-GNOME-Autostart-enabled")), QStringLiteral("true"));
        // Nothing that lets the session skip it: no TryExec, no Hidden, for every desktop.
        EXPECT_TRUE(entry->value(QStringLiteral("TryExec")).isNull());
        EXPECT_TRUE(entry->value(QStringLiteral("Hidden")).isNull());
        EXPECT_TRUE(entry->value(QStringLiteral("OnlyShowIn")).isNull());
        EXPECT_TRUE(entry->value(QStringLiteral("NotShowIn")).isNull());
        // The session runs the program itself, by its full path, with no argument.
        const auto commands = QVApplicationLauncher::commandsForDesktopEntry(*entry, {}, &error);
        ASSERT_TRUE(commands) << error.toString().toStdString();
        ASSERT_EQ(commands->size(), 1);
        // The whole path has to be a single argument. Split at its space, "/home/two
        // words/bin/zinnor" would give two, and an expanded %U would drop part of the fifth path.
        EXPECT_EQ(commands->at(0).arguments, QStringList{program});

        ASSERT_TRUE(item().setEnabled(false, &error)) << error.toString().toStdString();
        // Off means that the file is gone, not that it stays with a key that disables it.
        EXPECT_FALSE(QFileInfo::exists(QVLoginItem::entryPath()));
        EXPECT_FALSE(item().isEnabled());
        ASSERT_EQ(changes.size(), 2);
        EXPECT_FALSE(changes.at(1).at(0).toBool());
    }
    // Off when it is already off.
    EXPECT_TRUE(item().setEnabled(false));
}

TEST_F(LoginItem, WithoutAProgramItStartsThisOne)
{
    ASSERT_TRUE(item().setEnabled(true));
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(QVLoginItem::entryPath());
    ASSERT_TRUE(entry);
    const auto commands = QVApplicationLauncher::commandsForDesktopEntry(*entry, {});
    ASSERT_TRUE(commands && commands->size() == 1);
    // The default program is the running executable, which here is the test binary itself.
    EXPECT_EQ(commands->at(0).arguments, QStringList{QCoreApplication::applicationFilePath()});
}

TEST_F(LoginItem, AnEntrySwitchedOffOrUnreadableCountsAsOff)
{
    // The first case has no X-GNOME-Autostart-enabled key, so a missing key counts as on and only
    // an explicit false switches the entry off.
    const struct
    {
        const char *name;
        QByteArray content;
        bool on;
    } cases[] = {
        {"on", "[Desktop Entry]\nType=Application\nExec=/usr/bin/zinnor\n", true},
        {"hidden", "[Desktop Entry]\nType=Application\nExec=/usr/bin/zinnor\nHidden=true\n", false},
        {"GNOME switched it off", "[Desktop Entry]\nType=Application\nExec=/usr/bin/zinnor\nX-GNOME-Autostart-enabled=false\n", false},
        {"no entry group", "Exec=/usr/bin/zinnor\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QVTest::writeFile(QVLoginItem::entryPath(), c.content));
        EXPECT_EQ(item().isEnabled(), c.on);
    }
    // The file of the last case has to go first, since mkpath cannot make a folder where a file of
    // that name stands.
    removeEntry();
    ASSERT_TRUE(QDir().mkpath(QVLoginItem::entryPath()));
    // Something exists at the path but cannot be read as an entry, so existence alone must not
    // count as on.
    EXPECT_FALSE(item().isEnabled());
}

TEST_F(LoginItem, APathAnEntryCannotCarryIsRefusedAndTheOldEntryStays)
{
    ASSERT_TRUE(item().setEnabled(true, nullptr, QStringLiteral("/usr/bin/zinnor")));
    const QByteArray before = QVTest::readFile(QVLoginItem::entryPath());
    // Created after the first setEnabled, so the signal of that call is not counted and the spy
    // has to stay empty.
    QSignalSpy changes(&item(), &QVLoginItem::enabledChanged);
    // A relative path, a line break, which would end the Exec line early, and a tab.
    for (const QString &program : {QStringLiteral("bin/zinnor"), QStringLiteral("/home/line\nbreak/zinnor"),
                                   QStringLiteral("/home/tab\there/zinnor")}) {
        SCOPED_TRACE(program.toStdString());
        QVError error;
        EXPECT_FALSE(item().setEnabled(true, &error, program));
        EXPECT_FALSE(error.isNull());
        // Compared byte for byte after each refusal, so an entry emptied or half rewritten before
        // the path was turned down would show.
        EXPECT_EQ(QVTest::readFile(QVLoginItem::entryPath()), before);
    }
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(LoginItem, FailuresToWriteOrRemoveAreReported)
{
    // The configuration home is a file: the autostart folder cannot be made.
    const QString blocked = QVTest::homePath() + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(QVTest::writeFile(blocked, "x"));
    {
        QVTest::EnvironmentGuard guard("XDG_CONFIG_HOME", blocked.toUtf8());
        QSignalSpy changes(&item(), &QVLoginItem::enabledChanged);
        QVError error;
        EXPECT_FALSE(item().setEnabled(true, &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_EQ(QVTest::readFile(blocked), "x");
    }
    // A folder in the entry's place is not removed.
    ASSERT_TRUE(QVTest::writeFile(QVLoginItem::entryPath() + QStringLiteral("/keep"), "x"));
    QVError error;
    // Writing "keep" below the entry path made that path a folder. Switching off has to fail and
    // name the path, and the file inside shows that nothing was removed recursively.
    EXPECT_FALSE(item().setEnabled(false, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QVLoginItem::entryPath()));
    EXPECT_TRUE(QFileInfo::exists(QVLoginItem::entryPath() + QStringLiteral("/keep")));
}

} // namespace zinnor
