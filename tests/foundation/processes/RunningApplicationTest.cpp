// The running applications of this system, read from /proc: real child
// processes started from copies of a small program in a temporary folder.
#include "QVProcess.h"
#include "QVRunningApplication.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Copies the system's sleep program to a path of the test's choosing.
bool installSleeper(const QString &path)
{
    // Resolves links so that the program file itself is copied. If no sleep program is found the
    // path is empty, and the function returns false.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    QDir().mkpath(QFileInfo(path).path());
    // QFile::copy() does not overwrite, so each path can be installed once. The owner needs the
    // execute permission to start the copy.
    return !sleep.isEmpty() && QFile::copy(sleep, path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A child process that runs until the test ends it.
class Child
{
public:
    explicit Child(const QString &program, const QStringList &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each entry is NAME=value and is split at the first equals sign; further ones stay in the
        // value.
        for (const QString &assignment : environment)
            env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        m_process.start(program, {QStringLiteral("60")});
        // Returns after the process has started, so that its pid is known to the test.
        m_process.waitForStarted();
    }
    ~Child() { stop(); }
    // Does nothing when the child has already ended, so the destructor can call it again. Waiting
    // after the kill also collects the child, which would otherwise stay in /proc as a zombie.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    pid_t pid() const { return pid_t(m_process.processId()); }

private:
    QProcess m_process;
};

// Looks in a full listing, so tests can check that way of finding a process apart from
// runningApplication(). Returns null when the pid is not listed.
std::shared_ptr<QVRunningApplication> findIn(const QList<std::shared_ptr<QVRunningApplication>> &applications,
                                             pid_t pid)
{
    for (const auto &application : applications) {
        if (application->processIdentifier() == pid)
            return application;
    }
    return nullptr;
}

class RunningApplications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, which needs the
        // folder.
        ASSERT_TRUE(folder.isValid());
        source = QVRunningApplicationSource::systemSource();
    }

    // Deleted with its content when the fixture goes. Children are locals of the test body, so
    // they have ended by then.
    QTemporaryDir folder;
    std::shared_ptr<QVRunningApplicationSource> source;
};

TEST_F(RunningApplications, ThisProcessHasTheResourceBundle)
{
    const auto self = source->runningApplication(getpid());
    ASSERT_TRUE(self);
    // The link that the kernel keeps for the running program gives the expected path independently
    // of the source.
    EXPECT_EQ(self->executablePath(), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(self->bundleIdentifier(), QStringLiteral("org.zinnor.Zinnor"));
    EXPECT_EQ(self->localizedName(), QStringLiteral("Zinnor"));
    EXPECT_TRUE(findIn(source->runningApplications(), getpid()));
    // Compares pointers: asking twice for an unchanged process must return the same object, not an
    // equal copy.
    EXPECT_EQ(source->runningApplication(getpid()), self) << "a known process is the same value";
}

TEST_F(RunningApplications, PlainProgramHasNoBundleAndItsFileName)
{
    const QString program = folder.filePath(QStringLiteral("zinnor-sleeper"));
    ASSERT_TRUE(installSleeper(program));
    Child child(program);
    const auto application = findIn(source->runningApplications(), child.pid());
    ASSERT_TRUE(application);
    EXPECT_EQ(application->executablePath(), program);
    EXPECT_TRUE(application->bundlePath().isNull());
    EXPECT_TRUE(application->bundleIdentifier().isNull());
    EXPECT_EQ(application->localizedName(), QStringLiteral("zinnor-sleeper"));
    // Having neither a bundle nor a desktop entry makes it a background application.
    EXPECT_TRUE(application->isBackgroundOnly());

    child.stop();
    EXPECT_FALSE(findIn(source->runningApplications(), child.pid()));
    EXPECT_FALSE(source->runningApplication(child.pid()));
}

TEST_F(RunningApplications, ProgramInsideADirectoryBundleHasThatBundle)
{
    const QString bundle = folder.filePath(QStringLiteral("Sleeper.app"));
    const QString program = bundle + QStringLiteral("/Contents/Linux/sleeper");
    // This also creates the Contents folder, so it has to come before Info.plist is written there.
    ASSERT_TRUE(installSleeper(program));
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>org.example.Sleeper</string>"
               "<key>CFBundleName</key><string>Sleeper</string></dict></plist>\n");
    info.close();

    Child child(program);
    const auto application = source->runningApplication(child.pid());
    ASSERT_TRUE(application);
    // The bundle is the directory ending in .app above the program, not the folder the program
    // lies in.
    EXPECT_EQ(application->bundlePath(), bundle);
    EXPECT_EQ(application->bundleIdentifier(), QStringLiteral("org.example.Sleeper"));
    EXPECT_EQ(application->localizedName(), QStringLiteral("Sleeper"));
    EXPECT_FALSE(application->isBackgroundOnly()) << "without a window manager a bundle makes a regular application";
}

TEST_F(RunningApplications, ProgramOfADesktopEntryHasThatEntry)
{
    const QString program = folder.filePath(QStringLiteral("bin/zinnor-desktop-sleeper"));
    ASSERT_TRUE(installSleeper(program));
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // The entry lies in a subfolder on purpose: its identifier joins the relative path with a dash
    // and drops the extension, so "org.example/DesktopSleeper.desktop" gives
    // "org.example-DesktopSleeper".
    const QString entryPath = applications + QStringLiteral("/org.example/DesktopSleeper.desktop");
    QDir().mkpath(QFileInfo(entryPath).path());
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The entry has things a reader must get past: a translated name, a leading env with an
    // assignment, quotes around the path, a %u field code, and a second group with its own Name.
    // The literal is broken before "fer" because f and e are hexadecimal digits and would
    // otherwise be read as part of the \xa4 escape.
    entry.write("[Desktop Entry]\nType=Application\nName=Desktop Sleeper\nName[de]=Schl\xc3\xa4"
                "fer\n"
                "Exec=env LANG=C \""
                + program.toUtf8() + "\" %u\n\n[Desktop Action New]\nName=Other\n");
    entry.close();

    Child child(program);
    const auto application = source->runningApplication(child.pid());
    ASSERT_TRUE(application);
    EXPECT_EQ(application->bundlePath(), entryPath);
    EXPECT_EQ(application->bundleIdentifier(), QStringLiteral("org.example-DesktopSleeper"));
    EXPECT_EQ(application->localizedName(), QStringLiteral("Desktop Sleeper"));
    // The applications folder is not inside the temporary folder, so the entry has to be removed
    // by hand or later look-ups would find it.
    QFile::remove(entryPath);
}

TEST_F(RunningApplications, DesktopEntryNamedInTheLaunchEnvironmentWinsOnlyForTheLaunchedProcess)
{
    const QString program = folder.filePath(QStringLiteral("zinnor-launched-sleeper"));
    ASSERT_TRUE(installSleeper(program));
    const QString entryPath = folder.filePath(QStringLiteral("launched.desktop"));
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Exec does not name the program and the file is outside the applications folder, so the
    // launch environment is what leads to this entry.
    entry.write("[Desktop Entry]\nType=Application\nName=Launched\nExec=whatever\n");
    entry.close();

    // The shell hands its own identifier to the program it turns into, once
    // the test has seen the shell itself.
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Just the entry's path is set here. The identifier that must go with it is added by the shell
    // at the moment it runs the program.
    env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entryPath);
    shell.setProcessEnvironment(env);
    // The shell waits at read until a line arrives. Then $$ gives its own pid, and exec replaces
    // the shell with the program in $0 while keeping that pid, so the variable names the right
    // process.
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("read go; GIO_LAUNCHED_DESKTOP_FILE_PID=$$ exec \"$0\" 60"), program});
    ASSERT_TRUE(shell.waitForStarted());
    const auto before = source->runningApplication(pid_t(shell.processId()));
    ASSERT_TRUE(before);
    EXPECT_NE(before->executablePath(), program);
    EXPECT_TRUE(before->bundlePath().isNull()) << "the shell's own identifier is not in its environment";
    // An inherited entry whose identifier names another process does not count.
    Child inherited(
        program,
        {QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE=") + entryPath, QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=1")});

    shell.write("go\n");
    // The exec happens some time after the line is written, so the test polls until the executable
    // path has changed.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        const auto application = source->runningApplication(pid_t(shell.processId()));
        return application && application->executablePath() == program;
    }));
    // Having replaced its program, the process is another application.
    const auto application = source->runningApplication(pid_t(shell.processId()));
    // The pid is the same and exec does not change the start time, so the difference has to come
    // from the program itself.
    EXPECT_FALSE(application->isEqual(*before));
    EXPECT_EQ(application->bundlePath(), entryPath);
    // For an entry outside the applications folders the identifier is the file name without its
    // extension.
    EXPECT_EQ(application->bundleIdentifier(), QStringLiteral("launched"));
    EXPECT_EQ(application->localizedName(), QStringLiteral("Launched"));
    const auto other = source->runningApplication(inherited.pid());
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->bundlePath().isNull());
    shell.kill();
    shell.waitForFinished();
}

TEST_F(RunningApplications, ProcessIdentifiersForExecutablePathStopAtTheCapacity)
{
    const QString program = folder.filePath(QStringLiteral("zinnor-counted-sleeper"));
    ASSERT_TRUE(installSleeper(program));
    Child first(program);
    Child second(program);
    pid_t found[8] = {};
    ASSERT_EQ(QVProcessIdentifiersForExecutablePath(program, found, 8), 2u);
    // Compared as sets, because the order in which the two are found is not fixed.
    EXPECT_EQ(QSet<pid_t>({found[0], found[1]}), QSet<pid_t>({first.pid(), second.pid()}));

    pid_t one[1] = {};
    // Two processes match, but there is room for one: the result is the number written, not the
    // number running.
    EXPECT_EQ(QVProcessIdentifiersForExecutablePath(program, one, 1), 1u);
    EXPECT_TRUE(one[0] == first.pid() || one[0] == second.pid());

    // The whole path has to match; one extra character finds nothing.
    EXPECT_EQ(QVProcessIdentifiersForExecutablePath(program + QStringLiteral("x"), found, 8), 0u);
}

TEST_F(RunningApplications, WithoutAWindowManagerTheFrontApplicationIsUnknown)
{
    // With a display there may be a window manager, and the answers below would depend on the
    // desktop in use.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "a display is available";
    EXPECT_EQ(source->frontProcessIdentifier(), 0);
    EXPECT_EQ(source->nextToFrontProcessIdentifier(), 0);
    EXPECT_FALSE(source->activate(getpid()));
    EXPECT_FALSE(QVProcess::frontProcess());
    EXPECT_FALSE(QVProcess::nextToCurrentProcess());
}

TEST_F(RunningApplications, TerminatedChildIsNoLongerRunning)
{
    const QString program = folder.filePath(QStringLiteral("zinnor-terminated-sleeper"));
    ASSERT_TRUE(installSleeper(program));
    // A plain QProcess instead of Child, because the test needs the exit status and must let
    // terminate() end the process.
    QProcess child;
    child.start(program, {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    QVProcessPtr sleeper;
    for (const QVProcessPtr &candidate : QVProcess::allProcesses()) {
        if (candidate->pid() == pid_t(child.processId()))
            sleeper = candidate;
    }
    ASSERT_TRUE(sleeper);
    EXPECT_TRUE(sleeper->isRunning());
    sleeper->terminate();
    // Waits for the end and collects the child before isRunning() is asked. QProcess reports a
    // process ended by a signal as a crash.
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // ended by SIGTERM
    EXPECT_FALSE(sleeper->isRunning());
}

} // namespace

// The start time tells a process from a later one with its identifier; the
// command name in /proc/<pid>/stat may hold spaces and parentheses that look
// like the fields after it.
TEST_F(RunningApplications, StartTimeIsReadPastACommandNameOfSpacesAndParentheses)
{
    // The kernel writes the name in parentheses, so the line holds "(a) 1 2 (b) 3)". A reader that
    // stopped at the first closing parenthesis would take the 1 and 2 for fields.
    const QString program = folder.filePath(QStringLiteral("a) 1 2 (b) 3"));
    ASSERT_TRUE(installSleeper(program));
    Child child(program);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(child.pid()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray text = stat.readAll();
    // Starting two characters after the last closing parenthesis skips it and the space. Index 0
    // is then the third field of the line, the state, so index 19 is field 22, the start time.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).simplified().split(' ');
    ASSERT_GT(fields.size(), 19);
    const quint64 expected = fields.at(19).toULongLong();
    // toULongLong() gives 0 for text it cannot convert, so this makes sure that a real number is
    // compared.
    ASSERT_GT(expected, 0u);

    const auto listed = findIn(source->runningApplications(), child.pid());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->startTime(), expected);
    EXPECT_EQ(listed->executablePath(), program);
    // The listing and the single look-up must agree on the object, even with such a name.
    EXPECT_EQ(source->runningApplication(child.pid()), listed) << "the same process is the same value";
}

} // namespace zinnor
