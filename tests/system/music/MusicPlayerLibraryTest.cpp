/*
 * Checks that the libraries kept by Rhythmbox and Elisa are read, merged and joined with the files
 * of a music folder. Small builders write XML or SQLite input in the players' formats, a parser
 * turns it into a library of songs keyed by local path plus playlists of URLs, and helpers turn
 * those URLs back into titles for comparison. The parser tests work on bytes in memory with a
 * fixed clock. The last tests put files where the application looks for them and load a whole
 * music library, so what they leave there has to be removed again.
 */
#include "../DesktopFixtures.h"
#include "../MusicTestFiles.h"
#include "QVMusicLibrary.h"
#include "QVMusicPlayerLibrary.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

// The parser is given this moment as the current time, so criteria such as "within the last hour"
// select the same songs whenever the tests run. UTC keeps the seconds since the epoch, 1714564800,
// independent of the machine's time zone.
const QDateTime Now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Gives a last-played value in seconds since the epoch, relative to the fixed clock:
// secondsBefore(100) is 1714564700.
qint64 secondsBefore(qint64 seconds)
{
    return Now.toSecsSinceEpoch() - seconds;
}

// A day number as the player writes "date": days from 1 January of year 1.
qint64 dayNumber(int year, int month, int day)
{
    // The Julian day of 1 January of year 1 is 1721426, so that day gets number 1, not 0. 1
    // January 1993 becomes 727564 and 5 July 1993 becomes 727749.
    return QDate(year, month, day).toJulianDay() - 1721425;
}

// The fixtures fill this by position, so the order of the members matters. A null string gives an
// empty element, not a missing one.
struct Song
{
    QString title;
    QString artist;
    QString album;
    QString genre;
    // Goes into the entry unescaped, so it has to be well-formed XML. Whatever is not written
    // here, such as a rating or a duration, is absent from the entry.
    QString extra; // more elements as written
};

QByteArray entryXML(const QString &type, const QString &location, const Song &song)
{
    // All the texts go in through one arg() call, which fills the markers in a single pass, so the
    // %20 of an encoded location stays as it is. The location is not escaped here: callers pass
    // URLs without & or <.
    return QStringLiteral("  <entry type=\"%1\">\n    <title>%2</title>\n    <artist>%3</artist>\n"
                          "    <album>%4</album>\n    <genre>%5</genre>\n    <location>%6</location>\n%7  </entry>\n")
        .arg(type, song.title.toHtmlEscaped(), song.artist.toHtmlEscaped(), song.album.toHtmlEscaped(),
             song.genre.toHtmlEscaped(), location, song.extra)
        .toUtf8();
}

// Four songs of /music and a radio station: the records the rules below
// select from.
QByteArray fixtureDatabase()
{
    // The order of the entries matters: automatic playlists without a sort key are expected in
    // this order.
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<rhythmdb version=\"2.0\">\n";
    // Alpha has the most plays of the songs and was played 100 seconds ago, which puts it inside
    // the one-hour window that the time criteria use.
    xml += entryXML(QStringLiteral("song"), QStringLiteral("file:///music/a.wav"),
                    {QStringLiteral("Alpha"), QStringLiteral("Björk"), QStringLiteral("Debut"), QStringLiteral("Pop"),
                     QStringLiteral("    <play-count>9</play-count>\n    <rating>5</rating>\n"
                                    "    <last-played>%1</last-played>\n    <duration>200</duration>\n"
                                    "    <file-size>3145728</file-size>\n    <date>%2</date>\n")
                         .arg(secondsBefore(100))
                         .arg(dayNumber(1993, 7, 5))});
    // The encoded space checks that locations are decoded to paths, and the rating written as
    // 4.000000 checks that it equals a criterion of 4. The last play lies 30 days back, far
    // outside an hour.
    xml += entryXML(QStringLiteral("song"), QStringLiteral("file:///music/b%20b.wav"),
                    {QStringLiteral("Beta"), QStringLiteral("Bjorn Again"), QStringLiteral("Debut"),
                     QStringLiteral("Rock"),
                     QStringLiteral("    <play-count>2</play-count>\n    <rating>4.000000</rating>\n"
                                    "    <last-played>%1</last-played>\n    <duration>300</duration>\n"
                                    "    <file-size>2097152</file-size>\n    <date>%2</date>\n")
                         .arg(secondsBefore(30 * 86400))
                         .arg(dayNumber(2001, 1, 1))});
    // Has plays but no last-played element, so it counts as never played in the time criteria. Its
    // date is the last day of 1993, which shows that a year criterion covers the whole year.
    xml += entryXML(QStringLiteral("song"), QStringLiteral("file:///music/c.wav"),
                    {QStringLiteral("Gamma Ray"), QStringLiteral("Carol"), QString(), QStringLiteral("Pop"),
                     QStringLiteral("    <play-count>5</play-count>\n    <rating>3</rating>\n"
                                    "    <duration>100</duration>\n    <file-size>1048576</file-size>\n"
                                    "    <date>%1</date>\n")
                         .arg(dayNumber(1993, 12, 31))});
    // Without further elements this song shows what missing values mean: no plays, no rating, no
    // date and no length.
    xml += entryXML(QStringLiteral("song"), QStringLiteral("file:///music/d.wav"),
                    {QStringLiteral("Delta"), QStringLiteral("Dave"), QString(), QString(), QString()});
    // With 40 plays the station would lead a playlist sorted by play count, so its absence there
    // shows that the type criterion was applied.
    xml += entryXML(QStringLiteral("iradio"), QStringLiteral("http://radio.example/one"),
                    {QStringLiteral("Radio One"), QString(), QString(), QStringLiteral("Pop"),
                     QStringLiteral("    <play-count>40</play-count>\n")});
    return xml + "</rhythmdb>\n";
}

QString titleOf(const QUrl &url)
{
    // The keys are fully encoded URLs, so the lookup has to encode the same way: the decoded form
    // of b%20b.wav would not be found. A URL that is not listed comes back as text, which makes a
    // failed comparison readable.
    static const QHash<QString, QString> titles{
        {QStringLiteral("file:///music/a.wav"), QStringLiteral("Alpha")},
        {QStringLiteral("file:///music/b%20b.wav"), QStringLiteral("Beta")},
        {QStringLiteral("file:///music/c.wav"), QStringLiteral("Gamma Ray")},
        {QStringLiteral("file:///music/d.wav"), QStringLiteral("Delta")},
        {QStringLiteral("http://radio.example/one"), QStringLiteral("Radio One")},
    };
    return titles.value(url.toString(QUrl::FullyEncoded), url.toString());
}

QStringList titlesOf(const QVMusicPlayerPlaylist &playlist)
{
    QStringList titles;
    for (const QUrl &url : playlist.entries)
        titles.append(titleOf(url));
    return titles;
}

// The pointer leads into the library's own list, so it holds only while that library lives and its
// playlists are unchanged. Null means that no playlist has the name, which is how a left-out
// playlist shows.
const QVMusicPlayerPlaylist *playlistNamed(const QVMusicPlayerLibrary &library, const QString &name)
{
    for (const QVMusicPlayerPlaylist &playlist : library.playlists) {
        if (playlist.name == name)
            return &playlist;
    }
    return nullptr;
}

// The criteria and attributes are raw XML, and the name is not escaped either, so it must not
// contain a double quote, & or <. With no attributes the playlist has neither sort key nor limit.
QByteArray automatic(const QString &name, const QString &criteria, const QString &attributes = QString())
{
    return QStringLiteral("  <playlist name=\"%1\" show-browser=\"false\" browser-position=\"180\" "
                          "search-type=\"search-match\" type=\"automatic\" %2>\n    <conjunction>%3</conjunction>\n"
                          "  </playlist>\n")
        .arg(name, attributes, criteria)
        .toUtf8();
}

QByteArray playlistsXML(const QByteArray &playlists)
{
    return "<?xml version=\"1.0\"?>\n<rhythmdb-playlists>\n" + playlists + "</rhythmdb-playlists>\n";
}

TEST(RhythmboxLibrary, ReadsPlayCountsRatingsAndLastPlaysOfSongs)
{
    QString error;
    // Empty playlist data stands for a player without playlists: it gives an empty list and is not
    // an error.
    const std::optional<QVMusicPlayerLibrary> library
        = QVMusicPlayerLibraries::parseRhythmbox(fixtureDatabase(), QByteArray(), Now, &error);
    ASSERT_TRUE(library) << error.toStdString();
    ASSERT_EQ(library->songs.size(), 4); // the radio station is no song
    const QVMusicPlayerSong alpha = library->songs.value(QStringLiteral("/music/a.wav"));
    EXPECT_EQ(alpha.playCount, 9u);
    // Stars become a rating from 0 to 100 at 20 a star: 5 gives 100, and 4.000000 gives 80 for
    // Beta below.
    EXPECT_EQ(alpha.rating, 100);
    EXPECT_EQ(alpha.lastPlayed, QDateTime::fromSecsSinceEpoch(secondsBefore(100), Qt::UTC));
    // The key is the decoded local path, with a real space where the database has %20.
    const QVMusicPlayerSong beta = library->songs.value(QStringLiteral("/music/b b.wav"));
    EXPECT_EQ(beta.playCount, 2u);
    EXPECT_EQ(beta.rating, 80);
    const QVMusicPlayerSong delta = library->songs.value(QStringLiteral("/music/d.wav"));
    EXPECT_EQ(delta.playCount, 0u);
    EXPECT_EQ(delta.rating, -1); // no stars: the file's own rating may stand
    EXPECT_FALSE(delta.lastPlayed.isValid());
    EXPECT_TRUE(library->playlists.isEmpty());
}

TEST(RhythmboxLibrary, ListsStaticPlaylistsAndEvaluatesAutomaticOnes)
{
    const QByteArray playlists = playlistsXML(
        "  <playlist name=\"Play Queue\" type=\"queue\"><location>file:///music/a.wav</location></playlist>\n"
        "  <playlist name=\"Road Trip\" type=\"static\">\n"
        "    <location>file:///music/c.wav</location>\n    <location>http://radio.example/one</location>\n"
        "    <location>file:///music/a.wav</location>\n  </playlist>\n"
        + automatic(QStringLiteral("Most Played"), QStringLiteral("<equals prop=\"type\">song</equals>"),
                    QStringLiteral("sort-key=\"PlayCount\" sort-direction=\"1\" limit-count=\"2\"")));
    QString error;
    // The playlists are evaluated against the songs of the same call, so both files are needed
    // together.
    const std::optional<QVMusicPlayerLibrary> library
        = QVMusicPlayerLibraries::parseRhythmbox(fixtureDatabase(), playlists, Now, &error);
    ASSERT_TRUE(library) << error.toStdString();
    ASSERT_EQ(library->playlists.size(), 2); // the play queue is no playlist
    const QVMusicPlayerPlaylist &trip = library->playlists.at(0);
    EXPECT_EQ(trip.name, QStringLiteral("Road Trip"));
    EXPECT_FALSE(trip.isSmart);
    // A static playlist keeps its written order, and a station may stand in it even though it is
    // not among the library's songs.
    EXPECT_EQ(titlesOf(trip), (QStringList{QStringLiteral("Gamma Ray"), QStringLiteral("Radio One"),
                                           QStringLiteral("Alpha")}));
    const QVMusicPlayerPlaylist &most = library->playlists.at(1);
    EXPECT_TRUE(most.isSmart);
    EXPECT_EQ(most.player, QStringLiteral("rhythmbox"));
    // The most played first: 9 plays, then 5.
    EXPECT_EQ(titlesOf(most), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma Ray")}));
}

TEST(RhythmboxLibrary, AutomaticPlaylistsSelectAsThePlayerDoes)
{
    // Restricts a rule to songs. Without it the radio station is a candidate too, so cases that
    // leave it out use criteria the station fails by itself.
    const QString song = QStringLiteral("<equals prop=\"type\">song</equals>");
    // Used where the expected order should not depend on the database: Alpha, Beta, Delta, Gamma
    // Ray.
    const QString byTitle = QStringLiteral("sort-key=\"Title\" sort-direction=\"0\"");
    // One automatic playlist and the titles it must select.
    struct Case
    {
        // Serves as the playlist's name as well as the trace text, so it has to be unique: the
        // lookup by name returns the first match.
        const char *name;
        QString criteria;
        QString attributes;
        // The expected titles in order, or the single entry "(left out)" when the library must not
        // contain the playlist.
        QStringList titles;
    };
    QString deep = QStringLiteral("<equals prop=\"title\">Alpha</equals>");
    // The innermost criterion would match Alpha, so nothing but the nesting, two levels past the
    // limit, can keep this playlist out.
    for (int i = 0; i < QVMusicPlayerLibraries::MaximumQueryDepth + 2; ++i)
        deep = QStringLiteral("<subquery><conjunction>%1</conjunction></subquery>").arg(deep);
    QString many;
    // The <= makes one criterion more than the limit. Each is valid and has matches, so only their
    // number can exclude the playlist.
    for (int i = 0; i <= QVMusicPlayerLibraries::MaximumQueryCriteria; ++i)
        many += QStringLiteral("<greater prop=\"play-count\">0</greater>");
    // Limits take songs in sorted order and stop at the first that does not fit. For limit-time
    // 500, Alpha and Beta use 200 + 300 seconds, Delta adds 0, and Gamma Ray would make 600. For
    // limit-size 4, Alpha takes 3 megabytes and Beta would make 5. Gamma Ray, with 1 megabyte,
    // would still fit but is not taken. Alternatives do not change the order: Dave or Carol gives
    // Gamma Ray before Delta. Text is sorted without marks, so Björk comes before Bjorn Again and
    // is last when descending.
    const QList<Case> cases{
        {"every song, in the file's order", song, QString(),
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma Ray"), QStringLiteral("Delta")}},
        {"greater includes the value", song + QStringLiteral("<greater prop=\"rating\">4</greater>"), byTitle,
         {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {"less includes the value, no rating is 0", song + QStringLiteral("<less prop=\"rating\">3</less>"), byTitle,
         {QStringLiteral("Delta"), QStringLiteral("Gamma Ray")}},
        {"numbers equal as numbers", QStringLiteral("<equals prop=\"rating\">4</equals>"), QString(),
         {QStringLiteral("Beta")}},
        {"folded text ignores case and marks", QStringLiteral("<like prop=\"artist-folded\">BJO</like>"), QString(),
         {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {"text as written", QStringLiteral("<like prop=\"artist\">Bjö</like>"), QString(), {QStringLiteral("Alpha")}},
        {"not-like", song + QStringLiteral("<not-like prop=\"genre\">Pop</not-like>"), QString(),
         {QStringLiteral("Beta"), QStringLiteral("Delta")}},
        {"prefix", QStringLiteral("<prefix prop=\"title\">Gam</prefix>"), QString(), {QStringLiteral("Gamma Ray")}},
        {"suffix", QStringLiteral("<suffix prop=\"title\">ta</suffix>"), QString(),
         {QStringLiteral("Beta"), QStringLiteral("Delta")}},
        {"a disjunction gives alternatives",
         QStringLiteral("<equals prop=\"artist\">Dave</equals><disjunction/><equals prop=\"artist\">Carol</equals>"),
         QString(), {QStringLiteral("Gamma Ray"), QStringLiteral("Delta")}},
        {"a subquery", song + QStringLiteral("<equals prop=\"genre\">Pop</equals><subquery><conjunction>"
                                             "<equals prop=\"title\">Gamma Ray</equals><disjunction/>"
                                             "<greater prop=\"play-count\">6</greater></conjunction></subquery>"),
         QString(), {QStringLiteral("Alpha"), QStringLiteral("Gamma Ray")}},
        {"played within the last hour", QStringLiteral("<current-time-within prop=\"last-played\">3600</current-time-within>"),
         QString(), {QStringLiteral("Alpha")}},
        {"not played within the last hour (never played counts)",
         song + QStringLiteral("<current-time-not-within prop=\"last-played\">3600</current-time-not-within>"),
         QString(), {QStringLiteral("Beta"), QStringLiteral("Gamma Ray"), QStringLiteral("Delta")}},
        {"a year", QStringLiteral("<equals prop=\"date\">%1</equals>").arg(dayNumber(1993, 1, 1)), QString(),
         {QStringLiteral("Alpha"), QStringLiteral("Gamma Ray")}},
        {"not a year", song + QStringLiteral("<not-equal prop=\"date\">%1</not-equal>").arg(dayNumber(1993, 1, 1)),
         QString(), {QStringLiteral("Beta"), QStringLiteral("Delta")}},
        {"a year or later", QStringLiteral("<greater prop=\"date\">%1</greater>").arg(dayNumber(1995, 1, 1)),
         QString(), {QStringLiteral("Beta")}},
        {"a year or earlier", song + QStringLiteral("<less prop=\"date\">%1</less>").arg(dayNumber(1995, 1, 1)),
         QString(), {QStringLiteral("Alpha"), QStringLiteral("Gamma Ray"), QStringLiteral("Delta")}},
        {"search-match finds every word in some field",
         QStringLiteral("<like prop=\"search-match\">bjork DEBUT</like>"), QString(), {QStringLiteral("Alpha")}},
        {"sorted by a text, descending", song, QStringLiteral("sort-key=\"Artist\" sort-direction=\"1\""),
         {QStringLiteral("Delta"), QStringLiteral("Gamma Ray"), QStringLiteral("Beta"), QStringLiteral("Alpha")}},
        {"limited by time (a song without a length takes none)", song, byTitle + QStringLiteral(" limit-time=\"500\""),
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")}},
        {"limited by size", song, byTitle + QStringLiteral(" limit-size=\"4\""), {QStringLiteral("Alpha")}},
        {"an unknown property leaves the playlist out", QStringLiteral("<equals prop=\"nonsense\">x</equals>"),
         QString(), {QStringLiteral("(left out)")}},
        {"an unknown criterion leaves it out", QStringLiteral("<matches prop=\"title\">x</matches>"), QString(),
         {QStringLiteral("(left out)")}},
        {"too deep leaves it out", deep, QString(), {QStringLiteral("(left out)")}},
        {"too many criteria leave it out", many, QString(), {QStringLiteral("(left out)")}},
    };
    QByteArray rules;
    // The rules share one document, so a rule that cannot be evaluated must drop only its own
    // playlist: the other cases fail if it takes them along.
    for (const Case &c : cases)
        rules += automatic(QString::fromUtf8(c.name), c.criteria, c.attributes);
    QString error;
    const std::optional<QVMusicPlayerLibrary> library
        = QVMusicPlayerLibraries::parseRhythmbox(fixtureDatabase(), playlistsXML(rules), Now, &error);
    ASSERT_TRUE(library) << error.toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVMusicPlayerPlaylist *playlist = playlistNamed(*library, QString::fromUtf8(c.name));
        EXPECT_EQ(playlist ? titlesOf(*playlist) : QStringList{QStringLiteral("(left out)")}, c.titles);
    }
}

// Either file being unreadable must refuse the whole library: no songs are returned beside broken
// playlists, and no entries from before the break.
TEST(RhythmboxLibrary, RefusesDamagedAndHostileFilesWhole)
{
    struct Case
    {
        const char *what;
        QByteArray database;
        QByteArray playlists;
        // A part of the message that must occur in it. Most name the file concerned, so an error
        // blamed on the other file fails the case.
        const char *error;
    };
    // The title would expand to only 10 × 10 = 100 characters, so the amount of text is no reason
    // to refuse it.
    const QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE rhythmdb [\n <!ENTITY a \"aaaaaaaaaa\">\n"
                            " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<rhythmdb version=\"2.0\">"
                            "<entry type=\"song\"><title>&b;</title><location>file:///music/a.wav</location>"
                            "</entry></rhythmdb>";
    // Cutting 40 bytes ends the database inside its last entry, after four complete songs. Cutting
    // 30 bytes takes the root's end tag and part of the playlist's, so what remains is not
    // well-formed.
    const QList<Case> cases{
        {"a database declaring entities", bomb, QByteArray(), "rhythmdb.xml:"},
        {"a cut-off database", fixtureDatabase().chopped(40), QByteArray(), "rhythmdb.xml:"},
        {"no database", "<playlist/>", QByteArray(), "expected <rhythmdb>"},
        {"cut-off playlists", fixtureDatabase(),
         playlistsXML(automatic(QStringLiteral("x"), QStringLiteral("<equals prop=\"type\">song</equals>"))).chopped(30),
         "playlists.xml:"},
        {"playlists declaring entities", fixtureDatabase(),
         "<!DOCTYPE x [<!ENTITY e \"e\">]><rhythmdb-playlists/>", "entity declarations are not allowed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(QVMusicPlayerLibraries::parseRhythmbox(c.database, c.playlists, Now, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
    }
}

TEST(RhythmboxLibrary, ReadsOnlyRegularFilesOfAtMostTheirLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("rhythmdb.xml")), fixtureDatabase()));
    QVError error;
    // The database is required, but a folder without playlists.xml still gives a library.
    EXPECT_TRUE(QVMusicPlayerLibraries::readRhythmbox(folder.path(), Now, &error)); // no playlists file: none

    // A file past the limit (sparse: it takes no room) is refused unread.
    QFile huge(folder.filePath(QStringLiteral("playlists.xml")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over is the smallest size that must be refused, so this also pins the limit itself.
    // Resizing extends the file without writing its contents.
    ASSERT_TRUE(huge.resize(QVMusicPlayerLibraries::MaximumRhythmboxPlaylistsSize + 1));
    huge.close();
    // Starts from a null error, so the check below cannot be satisfied by one left from an earlier
    // call.
    error = QVError();
    EXPECT_FALSE(QVMusicPlayerLibraries::readRhythmbox(folder.path(), Now, &error));
    EXPECT_FALSE(error.isNull());

    // A FIFO is not waited for.
    ASSERT_TRUE(QFile::remove(huge.fileName()));
    // The old file has to be gone first, as mkfifo fails on an existing path. Nothing opens the
    // FIFO for writing, so a reader that opened it in the usual blocking way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(huge.fileName()).constData(), 0600), 0);
    error = QVError();
    EXPECT_FALSE(QVMusicPlayerLibraries::readRhythmbox(folder.path(), Now, &error));
    EXPECT_FALSE(error.isNull());
}

// Elisa's database as the player makes it, with the columns read.
void writeElisaDatabase(const QString &path, const QByteArray &rows)
{
    // SQLite creates the database file but not the folders above it.
    QDir().mkpath(QFileInfo(path).path());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The rows for TracksData are inserted by position, so the order of its seven columns has to
    // match the values in the test.
    const QByteArray sql = "CREATE TABLE Tracks (ID INTEGER PRIMARY KEY, FileName VARCHAR(255) NOT NULL, "
                           "Title TEXT, Rating INTEGER NOT NULL DEFAULT 0);"
                           "CREATE TABLE TracksData (DiscoverID INTEGER NOT NULL, FileName VARCHAR(255) NOT NULL, "
                           "FileModifiedTime DATETIME NOT NULL, ImportDate INTEGER NOT NULL, FirstPlayDate INTEGER, "
                           "LastPlayDate INTEGER, PlayCounter INTEGER NOT NULL);"
        + rows;
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closes the database before the reader opens it and before the test overwrites the file.
    sqlite3_close(db);
}

TEST(ElisaLibrary, ReadsRatingsPlayCountsAndLastPlays)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("elisaDatabase.db"));
    // The two tables overlap only in a b.wav: c.wav has just a rating and new.wav just plays.
    // Three songs therefore result only if rows from either table are taken and joined by file
    // name.
    writeElisaDatabase(path,
                       "INSERT INTO Tracks (FileName, Title, Rating) VALUES ('file:///music/a b.wav', 'A', 8);"
                       "INSERT INTO Tracks (FileName, Title, Rating) VALUES ('file:///music/c.wav', 'C', 0);"
                       "INSERT INTO TracksData VALUES (1, 'file:///music/a b.wav', 0, 0, 0, 1714564800000, 7);"
                       "INSERT INTO TracksData VALUES (1, 'file:///music/new.wav', 0, 0, 0, NULL, 2);");
    QVError error;
    const std::optional<QVMusicPlayerLibrary> library = QVMusicPlayerLibraries::readElisa(path, &error);
    ASSERT_TRUE(library) << error.localizedDescription().toStdString();
    ASSERT_EQ(library->songs.size(), 3);
    const QVMusicPlayerSong a = library->songs.value(QStringLiteral("/music/a b.wav"));
    // Elisa's rating is multiplied by 10, so 8 gives 80. A stored 0 means no rating and becomes
    // -1, as for c.wav below.
    EXPECT_EQ(a.rating, 80);
    EXPECT_EQ(a.playCount, 7u);
    // The column holds milliseconds, not seconds as in Rhythmbox. The value is noon UTC on 1 May
    // 2024.
    EXPECT_EQ(a.lastPlayed, QDateTime::fromMSecsSinceEpoch(1714564800000, Qt::UTC));
    EXPECT_EQ(library->songs.value(QStringLiteral("/music/c.wav")).rating, -1);
    EXPECT_EQ(library->songs.value(QStringLiteral("/music/new.wav")).playCount, 2u);

    // Replaces the database with plain text: a file that exists but is not SQLite must give no
    // library.
    ASSERT_TRUE(QVTest::writeFile(path, "not a database"));
    EXPECT_FALSE(QVMusicPlayerLibraries::readElisa(path, &error));
}

// Merging takes the higher play count and the later last play, while the rating stays with the
// library merged into unless it has none. Playlists are appended.
TEST(MusicPlayerLibrary, MergesWhatTwoPlayersKnowOfASong)
{
    const QString song = QStringLiteral("/music/a.wav");
    const QDateTime earlier = Now.addDays(-2);
    QVMusicPlayerLibrary first;
    first.songs.insert(song, {.playCount = 3, .lastPlayed = earlier, .rating = -1});
    first.playlists.append({.player = QStringLiteral("rhythmbox"), .name = QStringLiteral("One")});
    QVMusicPlayerLibrary second;
    second.songs.insert(song, {.playCount = 5, .lastPlayed = Now, .rating = 60});
    second.songs.insert(QStringLiteral("/music/b.wav"), {.playCount = 1});
    second.playlists.append({.player = QStringLiteral("elisa"), .name = QStringLiteral("Two")});
    first.merge(second);
    ASSERT_EQ(first.songs.size(), 2);
    const QVMusicPlayerSong merged = first.songs.value(song);
    // The counts are 3 and 5, so a sum would give 8.
    EXPECT_EQ(merged.playCount, 5u); // each player counted the plays it saw
    EXPECT_EQ(merged.lastPlayed, Now);
    EXPECT_EQ(merged.rating, 60); // the first without one takes the second's
    EXPECT_EQ(first.playlists.size(), 2);

    // The same merge with the larger count and a rating on the receiving side: 9 plays and the
    // rating 20 stay, though the other library has 60, and only the last play moves forward.
    QVMusicPlayerLibrary rated;
    rated.songs.insert(song, {.playCount = 9, .lastPlayed = earlier, .rating = 20});
    rated.merge(second);
    EXPECT_EQ(rated.songs.value(song).playCount, 9u);
    EXPECT_EQ(rated.songs.value(song).lastPlayed, Now);
    EXPECT_EQ(rated.songs.value(song).rating, 20);
}

// The installed players' libraries joined with the music folder's files.
class PlayerLibraryJoinTest : public ::testing::Test
{
protected:
    // Writes three tagged files and a player library that refers to them, but no desktop entry, so
    // the player does not yet count as installed. The database also lists d.wav, for which there
    // is no file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        music = folder.filePath(QStringLiteral("Music"));
        // Encoded because it is pasted into locations that are encoded already, such as b%20b.wav.
        const QString url = QUrl::fromLocalFile(music).toString(QUrl::FullyEncoded);
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/a.wav"),
                                                   {.title = QStringLiteral("Alpha"), .popularimeter = 64}));
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/b b.wav"), {.title = QStringLiteral("Beta")}));
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/c.wav"), {.title = QStringLiteral("Gamma")}));
        QByteArray database = fixtureDatabase();
        // Points the fixture's songs at the temporary folder. Songs are joined by location, so
        // with the old paths none would meet a file.
        database.replace("file:///music/", (url + QStringLiteral("/")).toUtf8());
        const QString rhythmbox = QVMusicPlayerLibraries::rhythmboxFolder();
        ASSERT_TRUE(QVTest::writeFile(rhythmbox + QStringLiteral("/rhythmdb.xml"), database));
        QByteArray playlists = playlistsXML(
            "  <playlist name=\"Road Trip\" type=\"static\"><location>file:///music/c.wav</location>"
            "<location>file:///elsewhere/x.wav</location><location>http://radio.example/one</location></playlist>\n"
            + automatic(QStringLiteral("Most Played"), QStringLiteral("<equals prop=\"type\">song</equals>"),
                        QStringLiteral("sort-key=\"PlayCount\" sort-direction=\"1\" limit-count=\"2\"")));
        // Moves only the locations under /music/. The file under /elsewhere/ stays outside the
        // music folder.
        playlists.replace("file:///music/", (url + QStringLiteral("/")).toUtf8());
        ASSERT_TRUE(QVTest::writeFile(rhythmbox + QStringLiteral("/playlists.xml"), playlists));
    }
    // The player's folder and the desktop entry do not lie in the temporary folder and would
    // outlast the test. If the entry or the cached application list remained, the test for a
    // player that is not installed could find one.
    void TearDown() override
    {
        QDir(QVMusicPlayerLibraries::rhythmboxFolder()).removeRecursively();
        QFile::remove(DesktopFixtures::applicationsFolder() + QStringLiteral("/org.gnome.Rhythmbox3.desktop"));
        QVDesktopApplications::invalidateCache();
    }
    // Builds a new library on each call, so a second call reads the player's files as they are
    // then. The tag cache path is set before loading, which keeps the cache inside the temporary
    // folder.
    std::shared_ptr<QVMusicLibrary> reloaded()
    {
        QVError error;
        auto library = QVMusicLibrary::libraryWithFolder(music, &error);
        library->setTagCachePath(folder.filePath(QStringLiteral("cache/MusicTags.cache")));
        library->reloadData();
        return library;
    }
    // Finds the first item with the title, or null. The pointer is not owning, so the caller has
    // to keep the library alive while using it.
    const QVMusicMediaItem *titled(const QVMusicLibrary &library, const QString &title)
    {
        for (const QVMusicMediaItemPointer &item : library.allMediaItems()) {
            if (item->title() == title)
                return item.get();
        }
        return nullptr;
    }

    QTemporaryDir folder;
    QString music;
};

// The player's database and playlists are on disk here as well. Without the desktop entry they
// must not be used.
TEST_F(PlayerLibraryJoinTest, APlayerThatIsNotInstalledAddsNothing)
{
    const auto library = reloaded();
    const QVMusicMediaItem *alpha = titled(*library, QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->playCount, 0u);
    EXPECT_EQ(alpha->rating, 25); // the file's own: 64 × 100 / 255
    EXPECT_TRUE(library->allPlaylists().isEmpty());
}

TEST_F(PlayerLibraryJoinTest, TheInstalledPlayersCountsRatingsAndPlaylistsJoinTheFiles)
{
    // The entry is what makes the player count as installed, and it has to exist before the
    // library is loaded.
    DesktopFixtures::writeEntry(QStringLiteral("org.gnome.Rhythmbox3"), QStringLiteral("rhythmbox %U"),
                                QStringLiteral("Name=Rhythmbox\n"));
    const auto library = reloaded();
    const QVMusicMediaItem *alpha = titled(*library, QStringLiteral("Alpha"));
    const QVMusicMediaItem *beta = titled(*library, QStringLiteral("Beta"));
    // The file's tag says Gamma and the player's database Gamma Ray. The file's title stays, and
    // the plays still arrive because the path decides the match.
    const QVMusicMediaItem *gamma = titled(*library, QStringLiteral("Gamma"));
    ASSERT_TRUE(alpha && beta && gamma);
    EXPECT_EQ(alpha->playCount, 9u);
    EXPECT_EQ(alpha->rating, 100); // the player's rating over the file's
    EXPECT_EQ(alpha->lastPlayedDate, QDateTime::fromSecsSinceEpoch(secondsBefore(100), Qt::UTC));
    EXPECT_EQ(beta->playCount, 2u);
    EXPECT_EQ(beta->rating, 80);
    EXPECT_EQ(gamma->playCount, 5u);

    // Looked up by name so that the checks do not depend on the order in which playlists are
    // listed.
    QHash<QString, QVMusicPlaylist> byName;
    for (const QVMusicPlaylist &playlist : library->allPlaylists())
        byName.insert(playlist.name, playlist);
    ASSERT_EQ(byName.size(), 2);
    const QVMusicPlaylist trip = byName.value(QStringLiteral("Road Trip"));
    // A static playlist has kind 0; the automatic one below has kind 1.
    EXPECT_EQ(trip.kind, 0);
    EXPECT_EQ(trip.distinguishedKind, 3); // read, never written
    EXPECT_TRUE(trip.path.isEmpty());
    // Of three locations, c.wav and the station remain, so an entry may refer to something other
    // than a file of the folder.
    ASSERT_EQ(trip.itemIDs.size(), 2); // the file outside the folder is left out
    EXPECT_EQ(trip.itemIDs.at(0), gamma->persistentID);
    const QVMusicPlaylist most = byName.value(QStringLiteral("Most Played"));
    EXPECT_EQ(most.kind, 1);
    // Alpha with 9 plays, then Gamma with 5; Beta's 2 fall outside the limit of two.
    EXPECT_EQ(most.itemIDs, (QList<quint64>{alpha->persistentID, gamma->persistentID}));
    EXPECT_NE(most.persistentID, trip.persistentID);

    // A damaged library of the player adds nothing, and the files stay.
    ASSERT_TRUE(QVTest::writeFile(QVMusicPlayerLibraries::rhythmboxFolder() + QStringLiteral("/rhythmdb.xml"),
                                  "<rhythmdb><entry"));
    const auto again = reloaded();
    ASSERT_EQ(again->allMediaItems().size(), 3);
    EXPECT_EQ(titled(*again, QStringLiteral("Alpha"))->playCount, 0u);
    // The playlists file is still intact, yet its playlists go too, because a damaged database
    // refuses the player's library as a whole.
    EXPECT_TRUE(again->allPlaylists().isEmpty());
}

} // namespace

} // namespace zinnor
