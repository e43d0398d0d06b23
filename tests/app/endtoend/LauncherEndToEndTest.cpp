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
#include "RunningZinnor.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zinnor {

namespace {

class EndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeFixture());
    }

    // The file in which the application of that desktop file name writes its
    // arguments when it is started.
    QString argumentsFile(const QString &application) const { return recordFile(application); }

    // A desktop entry whose command records its arguments.
    void writeApplication(const QString &id, const QString &name, const QString &fieldCode,
                          const QString &mimeTypes = {})
    {
        ASSERT_TRUE(writeRecordingEntry(id, name, id, fieldCode,
                                        mimeTypes.isEmpty() ? QString() : QStringLiteral("MimeType=%1\n").arg(mimeTypes)));
    }

    void makeFixture()
    {
        ASSERT_TRUE(writeRecorder());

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

        // The indexing engine logs each finished rule, which is how the test
        // knows that indexing is done. No index settings: this is a first
        // start.
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
        ASSERT_FALSE(QFileInfo::exists(homeFile(QStringLiteral(".local/share/Zinnor/Configuration.plist"))));
    }

    // Starts zinnor, waits for its first indexing of the applications and
    // the folders, and sends its window away behind another one.
    void startAndWaitForTheIndex(QWidget &other)
    {
        ASSERT_NO_FATAL_FAILURE(startAndWaitForRules(
            {QByteArrayLiteral("Applications"), QByteArrayLiteral("Home Folder"), QByteArrayLiteral("Documents")}));
        ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    }

    // Types the text into the focused window and presses Return.
    static void typeAndReturn(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(type(text));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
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
        const QStringList started = QDir(outsideFile(QStringLiteral("opened"))).entryList(QDir::Files);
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
        return waitForText("indexing " + rule + " completed", true, kIndexingTimeoutMs, int(count));
    }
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

} // namespace zinnor
