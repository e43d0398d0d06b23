// The search examples of the manual, read from docs/manual.md itself and tried on
// the built zinnor in a new user's home: each "`letters` finds NAME" (and
// ("NAME": `letters`)) must give NAME as the first result, which Return then
// opens. So an example that stops holding, or a new one without a fixture
// here, fails this test instead of misleading a reader.
//
// The home holds what the examples name: the documents, a Firefox profile
// with its bookmark (Firefox is the default browser), and a GNOME settings
// panel. The applications that open them are desktop entries whose command
// records its arguments, so the test sees what Return opened. Everything else
// a new user's index holds on this machine is there too: its applications,
// libraries and manuals compete as they would for the reader.
#include "RunningZinnor.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zinnor {

namespace {

struct ManualExample
{
    QString letters;
    QString name;
};

// The examples of the manual's search, in its order.
QList<ManualExample> manualSearchExamples(const QString &manual)
{
    // "`rd` finds `readme.txt`", "`exd` finds the bookmark "Example Domain"",
    // and the other way round, ("Example Domain": `exd`).
    static const QRegularExpression finds(
        QStringLiteral("`([^`]+)`\\s+finds\\s+(?:the\\s+\\w+\\s+)?(?:`([^`]+)`|\"([^\"]+)\")"));
    static const QRegularExpression named(QStringLiteral("\\(\"([^\"]+)\":\\s+`([^`]+)`\\)"));
    QList<ManualExample> examples;
    for (auto it = finds.globalMatch(manual); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        examples.append({match.captured(1), match.hasCaptured(2) ? match.captured(2) : match.captured(3)});
    }
    for (auto it = named.globalMatch(manual); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        examples.append({match.captured(2), match.captured(1)});
    }
    return examples;
}

// The manual's other "finds" examples, which this home cannot show: the emoji
// list has its own window (EmojiEndToEnd types "grin"), the libraries are the
// machine's own, and the Calculator is an action that asks for text.
const QStringList kExamplesShownElsewhere = {QStringLiteral("grin"), QStringLiteral("glib-2.0"),
                                             QStringLiteral("=")};

class ManualSearchExamples : public RunningZinnor
{
protected:
    // What Return on a found item starts: the recording program and the
    // argument it is given.
    struct Opened
    {
        QString program;
        QString argument;
    };

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(writeRecorder());

        // The documents, and one program that opens them all.
        for (const QString &document : {QStringLiteral("readme.txt"), QStringLiteral("Quarterly Sales Report.pdf")}) {
            ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/") + document), "Read me.\n"));
            m_fixtures.insert(document, {QStringLiteral("viewer"), homeFile(QStringLiteral("Documents/") + document)});
        }
        ASSERT_NO_FATAL_FAILURE(writeEntry(QStringLiteral("viewer"), QStringLiteral("Leafview"), QStringLiteral("%F"),
                                           QStringLiteral("MimeType=text/plain;application/pdf;\n")));

        // Firefox, the default browser, with the bookmark.
        ASSERT_NO_FATAL_FAILURE(
            writeEntry(QStringLiteral("firefox"), QStringLiteral("Firefox"), QStringLiteral("%u"),
                       QStringLiteral("MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")));
        ASSERT_NO_FATAL_FAILURE(writeFirefoxProfile());
        m_fixtures.insert(QStringLiteral("Example Domain"), {QStringLiteral("firefox"), QStringLiteral("https://example.com/")});

        // The Wi-Fi panel of GNOME's settings.
        ASSERT_NO_FATAL_FAILURE(writeEntry(QStringLiteral("gnome-wifi-panel"), QStringLiteral("Wi-Fi"),
                                           QStringLiteral("wifi"),
                                           QStringLiteral("NoDisplay=true\nOnlyShowIn=GNOME;\n"
                                                          "Categories=GNOME;GTK;Settings;X-GNOME-Settings-Panel;\n")));
        m_fixtures.insert(QStringLiteral("Wi-Fi Settings"), {QStringLiteral("gnome-wifi-panel"), QStringLiteral("wifi")});

        const QByteArray defaults = "[Default Applications]\n"
                                    "text/plain=viewer.desktop\n"
                                    "application/pdf=viewer.desktop\n"
                                    "x-scheme-handler/http=firefox.desktop\n"
                                    "x-scheme-handler/https=firefox.desktop\n";
        // The desktop's own list comes first where it names the desktop.
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")), defaults));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/gnome-mimeapps.list")), defaults));

        // The indexing engine logs each finished rule, which is how the test
        // knows that indexing is done.
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
    }

    QProcessEnvironment environment() const override
    {
        QProcessEnvironment environment = RunningZinnor::environment();
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        return environment;
    }

    // A desktop entry whose command records its arguments.
    void writeEntry(const QString &id, const QString &name, const QString &arguments, const QString &more)
    {
        ASSERT_TRUE(writeRecordingEntry(id, name, id, arguments, more));
    }

    // A profile named by installs.ini whose places database holds the
    // bookmark "Example Domain".
    void writeFirefoxProfile()
    {
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".mozilla/firefox/installs.ini")),
                                      "[4F96D1932A9F858E]\nDefault=abc.default-release\nLocked=1\n"));
        const QString places = homeFile(QStringLiteral(".mozilla/firefox/abc.default-release/places.sqlite"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(places).absolutePath()));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(places).constData(), &db), SQLITE_OK);
        char *error = nullptr;
        const int written = sqlite3_exec(
            db,
            "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT, hidden INTEGER DEFAULT 0);"
            "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,"
            " title TEXT, guid TEXT);"
            "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, place_id INTEGER, visit_date INTEGER);"
            "INSERT INTO moz_places VALUES (1, 'https://example.com/', 'Example Domain', 0);"
            "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, '', 'root________'),"
            " (2, 2, NULL, 1, 'menu', 'menu________'), (3, 2, NULL, 1, 'toolbar', 'toolbar_____'),"
            " (10, 1, 1, 3, 'Example Domain', 'bookmark0001');",
            nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(written, SQLITE_OK) << message;
    }

    // What the recording programs were started with so far, for the messages.
    QString everythingOpened() const
    {
        QStringList lines;
        for (const QString &name : QDir(outsideFile(QStringLiteral("opened"))).entryList(QDir::Files))
            lines.append(name + QStringLiteral(": ") + QString::fromUtf8(QVTest::readFile(recordFile(name))).trimmed());
        return lines.isEmpty() ? QStringLiteral("nothing") : lines.join(QStringLiteral("; "));
    }

    QHash<QString, Opened> m_fixtures;
};

} // namespace

TEST_F(ManualSearchExamples, EachExampleFindsWhatTheManualSays)
{
    const QString manual = QString::fromUtf8(QVTest::readFile(QVTest::sourcePath(u"docs/manual.md")));
    ASSERT_FALSE(manual.isEmpty()) << "docs/manual.md was not read";
    const QList<ManualExample> examples = manualSearchExamples(manual);
    ASSERT_FALSE(examples.isEmpty()) << "the manual gives no search example any more";
    // Every "finds" of the manual is an example read above or one of those.
    static const QRegularExpression anyFinds(QStringLiteral("`([^`]+)`\\s+finds\\b"));
    for (auto it = anyFinds.globalMatch(manual); it.hasNext();) {
        const QString letters = it.next().captured(1);
        const bool read = std::any_of(examples.cbegin(), examples.cend(),
                                      [&](const ManualExample &example) { return example.letters == letters; });
        EXPECT_TRUE(read || kExamplesShownElsewhere.contains(letters))
            << "the manual's example `" << qPrintable(letters) << "` finds … is not tried here";
    }
    for (const ManualExample &example : examples)
        ASSERT_TRUE(m_fixtures.contains(example.name))
            << "the manual's example `" << qPrintable(example.letters) << "` finds \"" << qPrintable(example.name)
            << "\", which this test's home does not hold";

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForRules({QByteArrayLiteral("Applications"), QByteArrayLiteral("Documents"),
                                                  QByteArrayLiteral("Firefox Bookmarks")}));
    ASSERT_TRUE(waitForLogLine(QRegularExpression(QStringLiteral("indexing (System )?Settings completed")),
                               kIndexingTimeoutMs))
        << "the settings panels were not indexed";
    ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));

    for (const ManualExample &example : examples) {
        SCOPED_TRACE(qPrintable(QStringLiteral("`%1` finds \"%2\"").arg(example.letters, example.name)));
        const Opened expected = m_fixtures.value(example.name);
        QDir(outsideFile(QStringLiteral("opened"))).removeRecursively();
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("opened")));
        ASSERT_FALSE(bringUpTheWindow().isEmpty());
        ASSERT_NO_FATAL_FAILURE(type(example.letters));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
        const bool opened
            = QVTest::waitUntil([&] { return QFileInfo::exists(recordFile(expected.program)); }, kStepTimeoutMs);
        EXPECT_TRUE(opened) << "Return opened " << qPrintable(everythingOpened()) << ", not the first result named";
        if (opened) {
            EXPECT_EQ(QString::fromUtf8(QVTest::readFile(recordFile(expected.program))).trimmed(), expected.argument);
        }
        if (!QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs)) {
            ADD_FAILURE() << "the window stayed up";
            ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape Escape Escape")));
            ASSERT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs));
        }
    }
}

} // namespace zinnor
