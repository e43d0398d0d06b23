// A new user's first minutes with the built zinnor on the virtual display.
// It starts in a home folder of its own that has no index settings yet, so it
// indexes what a new user gets: the applications and the home folder. Then
// Super+Space, a few letters and Return open a document in the desktop's
// default text editor, and the first letters of an application launch it;
// each time the window goes away.
//
// The applications of the fixture are desktop entries whose command is a
// small script that writes its arguments to a file of its own, so the test
// sees exactly what was opened and with which arguments.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kIndexingTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 60000;

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_NO_FATAL_FAILURE(makeFixture());
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                         m_errors.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString homeFile(const QString &relative) const { return home() + u'/' + relative; }
    // The file in which the application of that desktop file name writes its
    // arguments when it is started.
    QString argumentsFile(const QString &application) const
    {
        return m_root.filePath(QStringLiteral("opened/") + application);
    }

    // A desktop entry whose command records its arguments.
    void writeApplication(const QString &id, const QString &name, const QString &fieldCode,
                          const QString &mimeTypes = {})
    {
        QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3 %4\n")
                            .arg(name, m_root.filePath(QStringLiteral("tools/record")), argumentsFile(id), fieldCode);
        if (!mimeTypes.isEmpty())
            entry += QStringLiteral("MimeType=%1\n").arg(mimeTypes);
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".local/share/applications/%1.desktop").arg(id)),
                                      entry.toUtf8()));
    }

    void makeFixture()
    {
        // The recording script lives outside the home folder, so that the
        // index does not list it among the user's files.
        const QString record = m_root.filePath(QStringLiteral("tools/record"));
        ASSERT_TRUE(QVTest::writeFile(record, "#!/bin/sh\n"
                                              "out=\"$1\"\n"
                                              "shift\n"
                                              "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n"));
        ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("opened")));
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));

        ASSERT_NO_FATAL_FAILURE(writeApplication(QStringLiteral("quillpad"), QStringLiteral("Quillpad"),
                                                 QStringLiteral("%F"),
                                                 QStringLiteral("text/plain;text/markdown;")));
        ASSERT_NO_FATAL_FAILURE(
            writeApplication(QStringLiteral("zebrafinch"), QStringLiteral("Zebrafinch"), QStringLiteral("%U")));
        // Quillpad is the text editor of this desktop.
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                      "[Default Applications]\n"
                                      "text/plain=quillpad.desktop\n"
                                      "text/markdown=quillpad.desktop\n"));

        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/report.pdf")), "%PDF-1.4\n%%EOF\n"));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/notes.md")), "# Notes\n"));

        // Settings of this settings generation: windows come and go without
        // animation, and the indexing engine logs each finished rule, which
        // is how the test knows that indexing is done. No index settings:
        // this is a first start.
        ASSERT_TRUE(QVPropertyList::writeFile(homeFile(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
                                              QVariantMap{
                                                  {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                                  {QStringLiteral("_AutohideAnimation"), 0},
                                                  {QStringLiteral("DebugOptions"), 1},
                                              },
                                              QVPropertyList::Format::XML));
        ASSERT_FALSE(QFileInfo::exists(homeFile(QStringLiteral(".local/share/Zinnor/Configuration.plist"))));
    }

    void start()
    {
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Desktop-specific mimeapps.list files would outrank the fixture's.
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
    }

    void readOutput()
    {
        m_output += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
    }

    // Waits until zinnor wrote the text to its output (out) or its log
    // (errors); whether it did before it ended or the time ran out.
    bool waitForText(const QByteArray &text, bool inLog, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            readOutput();
            if ((inLog ? m_errors : m_output).contains(text))
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

    // Starts zinnor, waits for its start-up and its first indexing of the
    // applications and the folders, then lets another window take the focus,
    // which sends zinnor's window away if it was shown at start.
    void startAndWaitForTheIndex(QWidget &other)
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForText("instance: ", false, kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
        for (const QByteArray &rule : {QByteArrayLiteral("Applications"), QByteArrayLiteral("Home Folder"),
                                       QByteArrayLiteral("Documents")}) {
            ASSERT_TRUE(waitForText("indexing " + rule + " completed", true, kIndexingTimeoutMs))
                << "the factory configuration's rule \"" << rule.constData() << "\" was not indexed";
        }
        other.resize(200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        // On a bare virtual display the focus does not always move, so this
        // is tried, not required; Super+Space then finds the window shown.
        QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, 5000);
    }

    // The output of an xdotool query.
    // Runs an xdotool command that must succeed.
    static void xdotoolAction(const QStringList &arguments)
    {
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), arguments), 0)
            << "xdotool " << qPrintable(arguments.join(u' '));
    }

    // The visible windows of zinnor. Only named ones: a search by process
    // also answers the root window, which has no name.
    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    // Super+Space, as the user presses it; the window of zinnor that then
    // holds the keyboard focus.
    QString bringUpTheWindow()
    {
        QString focused;
        [&] {
            xdotoolAction({QStringLiteral("key"), QStringLiteral("super+space")});
            ASSERT_TRUE(QVTest::waitUntil(
                [&] {
                    focused = X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")});
                    return visibleWindows().contains(focused);
                },
                kStepTimeoutMs))
                << "Super+Space did not bring up zinnor's window with the keyboard focus";
        }();
        return focused;
    }

    // Types the text into the focused window and presses Return.
    static void typeAndReturn(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("type"), QStringLiteral("--delay"),
                                               QStringLiteral("60"), text}));
        ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("key"), QStringLiteral("Return")}));
    }

    // What the application wrote when it was started: its arguments, one a
    // line; nullopt when it was not started in time.
    std::optional<QStringList> waitForArguments(const QString &application) const
    {
        const QString path = argumentsFile(application);
        if (!QVTest::waitUntil([&] { return QFileInfo::exists(path); }, kStepTimeoutMs))
            return std::nullopt;
        return QString::fromUtf8(QVTest::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Which of the fixture's applications were started, for the messages.
    QString startedApplications() const
    {
        const QStringList started = QDir(m_root.filePath(QStringLiteral("opened"))).entryList(QDir::Files);
        QStringList lines;
        for (const QString &name : started)
            lines.append(name + QStringLiteral(": ") + QString::fromUtf8(QVTest::readFile(argumentsFile(name))).trimmed());
        return lines.isEmpty() ? QStringLiteral("none") : lines.join(QStringLiteral("; "));
    }

    // Firefox as the default browser (it records the URLs it is given) with
    // a profile named by installs.ini whose places database, in
    // write-ahead-log mode as Firefox keeps it, holds the bookmark "Example
    // Domain".
    void makeFirefoxProfile()
    {
        ASSERT_NO_FATAL_FAILURE(writeApplication(QStringLiteral("firefox"), QStringLiteral("Firefox"),
                                                 QStringLiteral("%u"),
                                                 QStringLiteral("x-scheme-handler/http;x-scheme-handler/https;")));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                      "[Default Applications]\n"
                                      "text/plain=quillpad.desktop\n"
                                      "x-scheme-handler/http=firefox.desktop\n"
                                      "x-scheme-handler/https=firefox.desktop\n"));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".mozilla/firefox/installs.ini")),
                                      "[4F96D1932A9F858E]\nDefault=abc.default-release\nLocked=1\n"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(placesDatabase()).absolutePath()));
        ASSERT_NO_FATAL_FAILURE(writePlaces(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT, hidden INTEGER DEFAULT 0);"
            "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
            " title TEXT, guid TEXT);"
            "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, place_id INTEGER, visit_date INTEGER);"
            "INSERT INTO moz_places VALUES (1, 'https://example.com/', 'Example Domain', 0);"
            "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, '', 'root________'),"
            " (2, 2, NULL, 1, 'menu', 'menu________'), (3, 2, NULL, 1, 'toolbar', 'toolbar_____'),"
            " (10, 1, 1, 3, 'Example Domain', 'bookmark0001');"));
    }
    QString placesDatabase() const
    {
        return homeFile(QStringLiteral(".mozilla/firefox/abc.default-release/places.sqlite"));
    }
    // Runs the statements on the places database, as the browser does; its
    // log stays beside it.
    void writePlaces(const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(placesDatabase()).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        char *error = nullptr;
        const int written = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(written, SQLITE_OK) << message;
    }
    // Waits for the n-th completed indexing of the rule in zinnor's log.
    bool waitForIndexing(const QByteArray &rule, qsizetype count)
    {
        const QByteArray line = "indexing " + rule + " completed";
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            readOutput();
            if (m_errors.count(line) >= count)
                return true;
            if (timer.elapsed() > kIndexingTimeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_F(EndToEnd, FirstLettersAndReturnOpenADocumentInTheEditorThenLaunchAnApplication)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));

    // "readm" matches readme.txt, not report.pdf nor a built-in action
    // ("Remove Duplicate Lines" comes first for "rd", "Convert to
    // dromedaryCase" for "rdm"), and Return opens it in the default text
    // editor.
    const QString window = bringUpTheWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("readm")));
    const std::optional<QStringList> editorArguments = waitForArguments(QStringLiteral("quillpad"));
    ASSERT_TRUE(editorArguments) << "Return after \"readm\" did not open anything in the text editor; started: "
                                 << qPrintable(startedApplications());
    EXPECT_EQ(*editorArguments, QStringList{homeFile(QStringLiteral("Documents/readme.txt"))})
        << "readme.txt should have been the first row for \"readm\"";
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(window); }, kStepTimeoutMs))
        << "the window stayed on screen after opening the document";

    // The first letters of an application's name, and Return launches it.
    const QString again = bringUpTheWindow();
    ASSERT_FALSE(again.isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("zebr")));
    const std::optional<QStringList> applicationArguments = waitForArguments(QStringLiteral("zebrafinch"));
    ASSERT_TRUE(applicationArguments) << "Return after \"zebr\" did not launch Zebrafinch; started: "
                                      << qPrintable(startedApplications());
    EXPECT_EQ(*applicationArguments, QStringList()) << "the application was launched with arguments";
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(again); }, kStepTimeoutMs))
        << "the window stayed on screen after launching the application";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(EndToEnd, FilesDeepInTheUserFoldersAreFoundByTheirFirstLetters)
{
    // A report and a photo a few folders down in Documents and Pictures, and
    // the viewer that the desktop opens both with.
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/Reports/2023/Q1 Report.pdf")),
                                  "%PDF-1.4\n%%EOF\n"));
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Pictures/2023/IMG_0001.jpg")), "\xFF\xD8\xFF\xD9"));
    ASSERT_NO_FATAL_FAILURE(writeApplication(QStringLiteral("leafview"), QStringLiteral("Leafview"),
                                             QStringLiteral("%F"), QStringLiteral("application/pdf;image/jpeg;")));
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                  "[Default Applications]\n"
                                  "text/plain=quillpad.desktop\n"
                                  "text/markdown=quillpad.desktop\n"
                                  "application/pdf=leafview.desktop\n"
                                  "image/jpeg=leafview.desktop\n"));

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(waitForText("indexing Pictures completed", true, kIndexingTimeoutMs))
        << "a new configuration has no rule for the Pictures folder";

    const struct
    {
        QString typed;
        QString opened;
    } cases[] = {
        {QStringLiteral("q1rep"), homeFile(QStringLiteral("Documents/Reports/2023/Q1 Report.pdf"))},
        {QStringLiteral("img0001"), homeFile(QStringLiteral("Pictures/2023/IMG_0001.jpg"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        QFile::remove(argumentsFile(QStringLiteral("leafview")));
        ASSERT_FALSE(bringUpTheWindow().isEmpty());
        ASSERT_NO_FATAL_FAILURE(typeAndReturn(c.typed));
        const std::optional<QStringList> arguments = waitForArguments(QStringLiteral("leafview"));
        ASSERT_TRUE(arguments) << "Return after \"" << qPrintable(c.typed)
                               << "\" opened nothing in the viewer; started: " << qPrintable(startedApplications());
        EXPECT_EQ(*arguments, QStringList{c.opened});
    }
}


// A Firefox user's bookmark: the first start finds the profile and indexes
// its bookmarks, because Firefox is the default browser; a few letters of the
// bookmark's name and Return open it in the browser.
TEST_F(EndToEnd, ABookmarkOfTheDefaultBrowserOpensInIt)
{
    ASSERT_NO_FATAL_FAILURE(makeFirefoxProfile());
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(waitForIndexing("Firefox Bookmarks", 1))
        << "the first start did not add and index the default browser's bookmarks";

    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("exd")));
    const std::optional<QStringList> arguments = waitForArguments(QStringLiteral("firefox"));
    ASSERT_TRUE(arguments) << "Return after \"exd\" opened nothing in the browser; started: "
                           << qPrintable(startedApplications());
    EXPECT_EQ(*arguments, QStringList{QStringLiteral("https://example.com/")});
}

// A bookmark added while the browser runs is found once the user leaves the
// browser's window: then zinnor looks at the browser's database again. The
// browser is a window of its own, started from its desktop entry; a window
// manager tells which window is active.
TEST_F(EndToEnd, ABookmarkAddedInTheBrowserIsFoundAfterLeavingIt)
{
    X11TestWindowManager windowManager;
    QString reason;
    ASSERT_TRUE(windowManager.start(&reason)) << qPrintable(reason);
    ASSERT_NO_FATAL_FAILURE(makeFirefoxProfile());
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(waitForIndexing("Firefox Bookmarks", 1));

    // The browser comes to the front.
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
                       homeFile(QStringLiteral(".local/share/applications/firefox.desktop")));
    browser.setProcessEnvironment(environment);
    browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    browser.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                              QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=$$; "
                                                             "export GIO_LAUNCHED_DESKTOP_FILE_PID; exec \"$0\""),
                                              QVTest::pasteTargetProgram()});
    const auto stopBrowser = qScopeGuard([&] {
        browser.closeWriteChannel();
        if (!browser.waitForFinished(3000))
            browser.kill();
        browser.waitForFinished();
    });
    ASSERT_TRUE(QVTest::waitUntil([&] { return browser.readAllStandardOutput().contains("ready"); }, kStepTimeoutMs))
        << "the browser's window did not get the focus";

    // A bookmark is added there, then the user goes elsewhere.
    ASSERT_NO_FATAL_FAILURE(writePlaces(
        "INSERT INTO moz_places VALUES (2, 'https://zinnia.example/', 'Zinnia Garden', 0);"
        "INSERT INTO moz_bookmarks VALUES (11, 1, 2, 2, 'Zinnia Garden', 'bookmark0002');"));
    other.activateWindow();
    ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("windowactivate"), QString::number(other.winId())}));
    ASSERT_TRUE(waitForIndexing("Firefox Bookmarks", 2))
        << "leaving the browser did not index its bookmarks again";

    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("zinniag")));
    const std::optional<QStringList> arguments = waitForArguments(QStringLiteral("firefox"));
    ASSERT_TRUE(arguments) << "Return after \"zinniag\" opened nothing in the browser; started: "
                           << qPrintable(startedApplications());
    EXPECT_EQ(*arguments, QStringList{QStringLiteral("https://zinnia.example/")});
}
