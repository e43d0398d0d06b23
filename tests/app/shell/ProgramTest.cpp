// The program itself in a home folder of its own: one instance per user and
// display, the hand-off of a second start (refused files, a message too
// large), a socket left by a killed instance, a copy started from the
// Trash, and the index of a first start.
#include "QVPropertyList.h"
#include "QVZRAppDelegate.h"
#include "QVZRIndexCacheFile.h"
#include "QVZRSingleInstance.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class Program : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("run"))); }
    void TearDown() override
    {
        for (QProcess *process : std::as_const(m_processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            s_output.remove(process);
            delete process;
        }
    }

    QProcessEnvironment environment() const
    {
        const QString home = m_home.path();
        QProcessEnvironment environment = QVTest::programEnvironmentInHome(home, home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":shelltest"));
        return environment;
    }

    QProcess *start(const QStringList &arguments = {}, const QString &program = QVTest::zinnorProgram())
    {
        auto *process = new QProcess;
        m_processes.append(process);
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(m_home.path());
        process->start(program, arguments);
        return process;
    }

    // Waits until the process has run its start-up; whether it did.
    static bool waitForStartUp(QProcess *process) { return waitForOutput(process, "instance:"); }

    // Waits until the process wrote the text; whether it did.
    static bool waitForOutput(QProcess *process, const QByteArray &text)
    {
        return QVTest::waitForOutput(*process, s_output[process], text);
    }
    static inline QHash<QProcess *, QByteArray> s_output;

    // The exit code of a process that ends by itself; -1 when it does not.
    static int exitCode(QProcess *process)
    {
        if ((process->state() != QProcess::NotRunning && !process->waitForFinished(60'000))
            || process->exitStatus() != QProcess::NormalExit)
            return -1;
        return process->exitCode();
    }

    QString supportFile(const QString &name) const
    {
        return m_home.filePath(QStringLiteral(".local/share/Zinnor/") + name);
    }

    QTemporaryDir m_home;
    QList<QProcess *> m_processes;
};

} // namespace

TEST_F(Program, SecondStartMakesTheFirstShowItsWindowAndExitsWithSuccess)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    EXPECT_EQ(exitCode(start()), 0);
    EXPECT_TRUE(waitForOutput(first, "showing the main window"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

namespace {

// Symbols of another system's modifier keys (Control, Option, Shift,
// Command): no message here shows them.
bool showsForeignModifierSymbols(const QByteArray &output)
{
    for (const char *symbol : {"\u2303", "\u2325", "\u21E7", "\u2318"}) {
        if (output.contains(symbol))
            return true;
    }
    return false;
}

} // namespace

// A start that hands off to the running Zinnor (to show its window, or with
// files to send) ends without taking any hot key: they are the running one's.
TEST_F(Program, StartsThatHandOffTakeNoHotKeysAndNoMessageShowsForeignSymbols)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    const QString note = m_home.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(QVTest::writeFile(note, "a note\n"));
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("--send-to"), note}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess *second = start(arguments);
        EXPECT_EQ(exitCode(second), 0);
        const QByteArray output = s_output[second] + second->readAll();
        EXPECT_FALSE(output.toLower().contains("hotkey")) << output.constData();
        EXPECT_FALSE(output.toLower().contains("hot key")) << output.constData();
        EXPECT_FALSE(showsForeignModifierSymbols(output)) << output.constData();
    }
    // The running one names its hot keys, which this display cannot give
    // it, in the desktop's words.
    ASSERT_TRUE(waitForOutput(first, "Unable to register hotkey: Super+Space"));
    EXPECT_FALSE(showsForeignModifierSymbols(s_output[first] + first->readAll())) << s_output[first].constData();
}

// With its output on a pipe, the start-up lines arrive while it runs (not
// when it ends), and so does the line that sums up the first indexing.
TEST_F(Program, StartUpLinesArriveOnAPipeWhileItRunsAndTheFirstIndexingIsSummedUp)
{
    ASSERT_TRUE(QVTest::writeFile(m_home.filePath(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
    QProcess *process = start();
    ASSERT_TRUE(waitForOutput(process, "Zinnor ")) << s_output[process].constData();
    ASSERT_TRUE(waitForStartUp(process));
    ASSERT_TRUE(QVTest::waitUntil([&] {
        s_output[process] += process->readAll();
        return s_output[process].contains("First indexing done in") && s_output[process].endsWith('\n');
    }, 60'000)) << s_output[process].constData();
    const QByteArray output = s_output[process];
    const qsizetype at = output.indexOf("First indexing done in");
    const QByteArray line = output.mid(at, output.indexOf('\n', at) - at);
    EXPECT_TRUE(line.contains("Applications: ")) << line.constData();
    EXPECT_TRUE(line.contains("Home Folder: ")) << line.constData();
    EXPECT_EQ(output.count("First indexing done in"), 1);
    EXPECT_EQ(process->state(), QProcess::Running) << "nothing above waited for the end";

    // Only now is it asked to quit, and it does, with success: what it ran
    // ends cleanly, and nothing it made is left over (which a sanitized
    // build reports at exit, with exit code 1).
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_EQ(exitCode(process), 0) << (s_output[process] + process->readAll()).constData();
}

TEST_F(Program, HandedInURLsAreAnsweredAndUnsafeOnesRefused)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    EXPECT_NE(exitCode(start({QStringLiteral("javascript:alert(1)")})), 0);
    EXPECT_NE(exitCode(start({QStringLiteral("file:///etc/passwd")})), 0);
    EXPECT_NE(exitCode(start({QStringLiteral("/no/such/file")})), 0);
    QFile note(m_home.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    EXPECT_EQ(exitCode(start({QStringLiteral("note.txt")})), 0);
    EXPECT_TRUE(waitForOutput(first, "Refused a URL handed in: javascript:alert(1)"));
    EXPECT_TRUE(waitForOutput(first, "Refused a URL handed in: file:///etc/passwd"));
}

// The Large Type panel lives on after its text is gone; at the end it must
// go before the application object does, not at exit after it (a web page's
// large-type link was enough to crash every quit that followed).
TEST_F(Program, QuitAfterLargeTypeEndsWithSuccess)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    // Answered once the panel shows.
    EXPECT_EQ(exitCode(start({QStringLiteral("x-zinnor:large-type?string=hi")})), 0);
    ::kill(pid_t(first->processId()), SIGTERM);
    EXPECT_EQ(exitCode(first), 0) << (s_output[first] + first->readAll()).constData();
}

TEST_F(Program, TwoStartsAtOnceLeaveOneServer)
{
    QProcess *a = start();
    QProcess *b = start();
    ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
    // One of them hands over to the other and ends with success.
    QElapsedTimer timer;
    timer.start();
    while (a->state() == QProcess::Running && b->state() == QProcess::Running && timer.elapsed() < 60'000) {
        a->waitForFinished(50);
        b->waitForFinished(50);
    }
    QProcess *ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess *running = ended == a ? b : a;
    EXPECT_EQ(exitCode(ended), 0);
    EXPECT_EQ(running->state(), QProcess::Running);
    EXPECT_TRUE(waitForStartUp(running));
}

TEST_F(Program, KilledInstanceIsReplacedByTheNextStart)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished(10'000);
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral("run/zinnor/instance-_shelltest"))));
    QProcess *second = start();
    EXPECT_TRUE(waitForStartUp(second));
    EXPECT_EQ(exitCode(start()), 0) << "the new instance answers";
}

TEST_F(Program, CopyInTheTrashQuitsBeforeTheIndexAndHabitsLoad)
{
    const QString tree = m_home.filePath(QStringLiteral(".local/share/Trash/files/Zinnor"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/bin")));
    const QString copy = tree + QStringLiteral("/bin/zinnor");
    ASSERT_TRUE(QFile::copy(QVTest::zinnorProgram(), copy));
    const QString resources = QFileInfo(QVTest::zinnorProgram()).absolutePath() + QStringLiteral("/../share");
    ASSERT_TRUE(QFile::link(QDir::cleanPath(resources), tree + QStringLiteral("/share")));
    // Nobody can answer the alert without a screen: the copy does not run.
    EXPECT_EQ(exitCode(start({}, copy)), 0);
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("Configuration.plist"))));
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("Habits.plist"))));
}

TEST_F(Program, AHandOffTooLargeEndsTheSecondStartWithFailureAndSaysWhy)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForStartUp(first));
    // 300 URLs of 1000 characters: more than one message may carry.
    QStringList urls;
    for (int i = 0; i < 300; ++i) {
        const QString url = QStringLiteral("https://example.org/%1/").arg(i);
        urls.append(url + QString(1000 - url.size(), u'a'));
    }
    QProcess *second = start(urls);
    EXPECT_EQ(exitCode(second), 1);
    const QByteArray output = s_output[second] + second->readAll();
    EXPECT_TRUE(output.contains("more than can be handed to it")) << output.constData();
    EXPECT_FALSE(output.contains("instance:")) << "no second instance ran";
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(exitCode(start()), 0) << "the first still answers";
}

TEST_F(Program, ASecondStartWhoseFilesAreRefusedEndsWithFailure)
{
    // The running instance here is this test's own, still in its start-up:
    // it holds the first files handed in and refuses any further ones.
    QVZRAppDelegate::Options options;
    options.exit = [](int) {};
    QVZRAppDelegate running(options);
    QVZRSingleInstance server(m_home.filePath(QStringLiteral("run/zinnor")), QStringLiteral("instance-_shelltest"));
    server.setHandler([&](const QVZRHandOffMessage &message) { return running.handleHandOff(message); });
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    QFile note(m_home.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    // Waits for the process while the server answers on this thread's loop.
    auto finished = [](QProcess *process) {
        return QVTest::waitUntil([process] { return process->state() == QProcess::NotRunning; }, 60'000)
            && process->exitStatus() == QProcess::NormalExit;
    };
    QProcess *held = start({QStringLiteral("note.txt")});
    ASSERT_TRUE(finished(held));
    EXPECT_EQ(held->exitCode(), 0);
    ASSERT_EQ(running.heldFiles().size(), 1);
    EXPECT_EQ(QFileInfo(running.heldFiles().first()).canonicalFilePath(), QFileInfo(note).canonicalFilePath());

    QProcess *refused = start({QStringLiteral("note.txt")});
    ASSERT_TRUE(finished(refused));
    EXPECT_NE(refused->exitCode(), 0);
    EXPECT_EQ(running.heldFiles().size(), 1);
}

namespace {

// Every string in a property-list value, dictionary keys included.
void collectStrings(const QVariant &value, QStringList *strings)
{
    if (value.typeId() == QMetaType::QString) {
        strings->append(value.toString());
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : value.toList())
            collectStrings(element, strings);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            strings->append(entry.key());
            collectStrings(entry.value(), strings);
        }
    }
}

} // namespace

TEST_F(Program, FirstStartWithoutIndexSettingsIndexesTheApplicationsAndTheHomeFolder)
{
    // Until the welcome window asks a new user what to index, a first start
    // indexes the factory configuration as it is.
    const QString application = m_home.filePath(QStringLiteral(".local/share/applications/quillpad.desktop"));
    ASSERT_TRUE(QVTest::writeFile(application, "[Desktop Entry]\nType=Application\nName=Quillpad\nExec=true %F\n"));
    const QString letter = m_home.filePath(QStringLiteral("letter.txt"));
    const QString readme = m_home.filePath(QStringLiteral("Documents/readme.txt"));
    ASSERT_TRUE(QVTest::writeFile(letter, "Dear reader\n"));
    ASSERT_TRUE(QVTest::writeFile(readme, "Read me first.\n"));
    // The indexing engine logs each rule it finished.
    ASSERT_TRUE(QVPropertyList::writeFile(m_home.filePath(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
                                          QVariantMap{
                                              {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                              {QStringLiteral("DebugOptions"), 1},
                                          },
                                          QVPropertyList::Format::XML));

    QProcess *process = start();
    ASSERT_TRUE(waitForStartUp(process));
    for (const QByteArray &rule : {QByteArrayLiteral("Applications"), QByteArrayLiteral("Home Folder")})
        ASSERT_TRUE(waitForOutput(process, "indexing " + rule + " completed")) << s_output[process].constData();

    QStringList indexed;
    const QDir caches(m_home.filePath(QStringLiteral(".cache/org.zinnor.Zinnor/Index")));
    for (const QString &name : caches.entryList({QStringLiteral("*.cache")}, QDir::Files)) {
        // The scanners of path items keep their entries in the flat form.
        const std::optional<QVZRIndexCacheFile> file
            = QVZRIndexCacheFile::fromData(QVTest::readFile(caches.filePath(name)));
        if (file) {
            file->forEachEntry([&indexed](const QString &path, const QString &, quint32) {
                indexed.append(path);
                return true;
            });
        } else {
            collectStrings(QVPropertyList::readFile(caches.filePath(name)), &indexed);
        }
    }
    EXPECT_TRUE(indexed.contains(application)) << indexed.join(u'\n').toStdString();
    EXPECT_TRUE(indexed.contains(letter)) << indexed.join(u'\n').toStdString();
    EXPECT_TRUE(indexed.contains(readme)) << indexed.join(u'\n').toStdString();
    // Nothing was chosen, so nothing is written: the next start builds the
    // same configuration again, until the user changes it.
    EXPECT_FALSE(QFileInfo::exists(supportFile(QStringLiteral("Configuration.plist"))));
}

} // namespace zinnor
