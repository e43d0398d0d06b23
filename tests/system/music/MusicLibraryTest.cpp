/*
 * Exercises the music code from the bottom up: tags and playlists of single files, then the
 * records that hold one track, then a library scanned from a temporary folder, and last the
 * handing of songs to a player on a private bus. The library tests write tagged WAV files, call
 * reloadData() and compare the records with what was written. A second library object over the
 * same folder stands for a new run of the application, because the tag cache file is the state the
 * two share. Many tests therefore go through their checks twice, in a fixed order: the first pass
 * fills the cache and the second is answered from it.
 */
#include "../FakeMprisPlayer.h"
#include "../MusicTestFiles.h"
#include "QVDesktopApplications.h"
#include "QVMusicLibrary.h"
#include "QVMusicPlayer.h"
#include "QVMusicPlaylistFile.h"
#include "QVMusicTrackTags.h"
#include "QVSmallBlockPool.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace zinnor {

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened. A caller that
// waits for a file to appear can therefore poll this without checking first that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first record with this title, or null. The pointer is borrowed from the library's
// own list, so the tests look a record up again after a reload instead of keeping it. QString's ==
// counts null and empty as equal, so a null title finds a track without one.
const QVMusicMediaItem *findTitle(const QVMusicLibrary &library, const QString &title)
{
    for (const QVMusicMediaItemPointer &item : library.allMediaItems()) {
        if (item->title() == title)
            return item.get();
    }
    return nullptr;
}

// Writes each tag with a value of its own, so that two swapped fields cannot pass unnoticed. The
// title's percent sign and accented letter also have to survive the round trip.
TEST(MusicTrackTags, ReadsWhatTagLibWroteIntoAWAV)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("song.wav"));
    // The last argument is the length in milliseconds, read back below as 1500. The
    // popularimeter's byte runs to 255 while the rating is a percentage, and 153 was written
    // because it converts without a remainder.
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(
        path, {.title = QStringLiteral("Blue 100% Café"), .artist = QStringLiteral("Ann"),
               .album = QStringLiteral("Days"), .albumArtist = QStringLiteral("Ann & Co"),
               .genre = QStringLiteral("Jazz"), .composer = QStringLiteral("Bo"), .track = 7, .disc = 2,
               .popularimeter = 153},
        1500));
    const std::optional<QVMusicTrackTags> tags = QVReadMusicTrackTags(path);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->title, QStringLiteral("Blue 100% Café"));
    EXPECT_EQ(tags->artist, QStringLiteral("Ann"));
    EXPECT_EQ(tags->album, QStringLiteral("Days"));
    EXPECT_EQ(tags->albumArtist, QStringLiteral("Ann & Co"));
    EXPECT_EQ(tags->genre, QStringLiteral("Jazz"));
    EXPECT_EQ(tags->composer, QStringLiteral("Bo"));
    EXPECT_EQ(tags->trackNumber, 7u);
    EXPECT_EQ(tags->discNumber, 2u);
    EXPECT_EQ(tags->rating, 60u); // 153 × 100 / 255
    EXPECT_EQ(tags->lengthMilliseconds, 1500u);
}

// Each refusal is an empty optional, which differs from tags that are present but blank.
TEST(MusicTrackTags, RefusesWhatIsNoRegularAudioFile)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.mp3"));
    // Opening a FIFO for reading normally blocks until a writer turns up, and none does here. A
    // reader that opened the path without looking at its type first would hang the test, not fail
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(QVReadMusicTrackTags(fifo)); // refused, never waited on
    const QString text = folder.filePath(QStringLiteral("notes.mp3"));
    // The name ends like an audio file's, so only the content can give the file away.
    ASSERT_TRUE(QVTest::writeFile(text, "just some text, no audio"));
    EXPECT_FALSE(QVReadMusicTrackTags(text));
    // The parser that works on bytes refuses empty data. In a library scan an empty file is
    // nevertheless a track, as AnEmptyFileIsATrackWithoutTags shows, so the scan has to deal with
    // that case before parsing.
    EXPECT_FALSE(QVParseMusicTrackTags(QByteArray(), QString()));
}

// The nine lines give five entries: the two that start with # and the blank one are skipped, and
// the ftp address is dropped for its scheme. The last line ends in a bare line feed, so both kinds
// of line break occur in one file.
TEST(MusicPlaylistFile, ReadsEntriesOfEveryForm)
{
    const QByteArray m3u = "#EXTM3U\r\n#EXTINF:1,Comment\r\nsub/a.mp3\r\n/abs/b.flac\r\nfile:///abs/c%20d.ogg\r\n"
                           "http://radio.example/stream\r\nftp://nope.example/x.mp3\r\n\r\n../up.mp3\n";
    // The second argument is the folder against which relative entries are resolved.
    const QList<QUrl> entries = QVMusicPlaylistFile::parseM3U(m3u, QStringLiteral("/music/lists"), false);
    // QUrl::fromLocalFile keeps dot segments as they are, so "../up.mp3" matches only if the
    // parser cleans the joined path: /music/lists/../up.mp3 becomes /music/up.mp3. The %20 of the
    // file URL is decoded, while a plain path is taken literally.
    const QList<QUrl> expected{QUrl::fromLocalFile(QStringLiteral("/music/lists/sub/a.mp3")),
                               QUrl::fromLocalFile(QStringLiteral("/abs/b.flac")),
                               QUrl::fromLocalFile(QStringLiteral("/abs/c d.ogg")),
                               QUrl(QStringLiteral("http://radio.example/stream")),
                               QUrl::fromLocalFile(QStringLiteral("/music/up.mp3"))};
    EXPECT_EQ(entries, expected);
}

// In UTF-8 the é is the two bytes C3 A9. A lone E9 followed by a full stop is not valid UTF-8, so
// the second case has to fall back to Latin-1, where E9 is that same letter.
TEST(MusicPlaylistFile, DecodesM3UAsUTF8WhenValidElseLatin1)
{
    const struct
    {
        // The full stop after the escape matters: a C++ hex escape takes in as many hex digits as
        // follow, so a name that went on with a letter from a to f would be read as a different
        // escape.
        QByteArray bytes;
        // Handed on as parseM3U's third argument. It is set only for bytes that are valid UTF-8,
        // so the cases do not fix what forcing does to other bytes.
        bool forceUTF8;
        QString path;
    } cases[] = {
        {"Caf\xC3\xA9.mp3", false, QStringLiteral("/m/Café.mp3")},
        {"Caf\xE9.mp3", false, QStringLiteral("/m/Café.mp3")},
        {"Caf\xC3\xA9.mp3", true, QStringLiteral("/m/Café.mp3")},
    };
    for (const auto &testCase : cases) {
        const QList<QUrl> entries = QVMusicPlaylistFile::parseM3U(testCase.bytes, QStringLiteral("/m"), testCase.forceUTF8);
        // The size is asserted, not merely expected, because constFirst() below needs an entry to
        // refer to.
        ASSERT_EQ(entries.size(), 1) << testCase.bytes.constData();
        EXPECT_EQ(entries.constFirst().toLocalFile(), testCase.path) << testCase.bytes.constData();
    }
}

// Three tracks give three entries. The first track names two locations and only its first is
// taken; the second has its title skipped and its relative location decoded and resolved against
// the folder passed in.
TEST(MusicPlaylistFile, ReadsXSPFLocations)
{
    const QByteArray xspf = "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>"
                            "<track><location>file:///m/a%20b.mp3</location><location>file:///alt.mp3</location></track>"
                            "<track><title>x</title><location>rel/c%C3%A9.mp3</location></track>"
                            "<track><location>https://radio.example/live</location></track>"
                            "</trackList></playlist>";
    const QList<QUrl> expected{QUrl::fromLocalFile(QStringLiteral("/m/a b.mp3")),
                               QUrl::fromLocalFile(QStringLiteral("/lists/rel/cé.mp3")),
                               QUrl(QStringLiteral("https://radio.example/live"))};
    EXPECT_EQ(QVMusicPlaylistFile::parseXSPF(xspf, QStringLiteral("/lists")), expected);
    // A document that breaks off inside an element gives an empty list.
    EXPECT_TRUE(QVMusicPlaylistFile::parseXSPF("<playlist><trackList><track><location>", QStringLiteral("/")).isEmpty());
}

TEST(MusicPlaylistFile, XSPFThatDeclaresEntitiesGivesNoEntries)
{
    // NAME is a placeholder that both halves of the test replace, so the two playlists differ only
    // in the declarations and the name.
    const QByteArray xspf = "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>"
                            "<track><location>file:///m/NAME.mp3</location></track></trackList></playlist>";
    // The replacement works on a copy, since QByteArray::replace changes the array it is called on
    // and the template is needed again below. The second, readable playlist shows that the empty
    // result comes from the declarations and not from a mistake in the markup.
    const QByteArray bomb = QVTest::entityBombDocumentType("playlist")
        + QByteArray(xspf).replace("NAME", QVTest::entityBombReferences());
    EXPECT_TRUE(QVMusicPlaylistFile::parseXSPF(bomb, QStringLiteral("/lists")).isEmpty());
    // The same playlist without the declarations is read.
    EXPECT_EQ(QVMusicPlaylistFile::parseXSPF(QByteArray(xspf).replace("NAME", "laugh"), QStringLiteral("/lists")),
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/m/laugh.mp3"))});
}

// Entries are appended as text. A file below the playlist's folder is written relative to it, as
// in new/a.mp3, and one outside it with its full path.
TEST(MusicPlaylistFile, AppendsLinesAndKeepsTheRestByteForByte)
{
    QTemporaryDir folder;
    const QString playlist = folder.filePath(QStringLiteral("Mix.m3u"));
    // Because the last line is left open, a line break has to come before the first new entry;
    // otherwise it would run on as "old.mp3new/a.mp3". The file uses CRLF, and the added lines
    // follow it.
    const QByteArray original = "#EXTM3U\r\n#EXTINF:10,Old\r\nold.mp3"; // no final line break
    ASSERT_TRUE(QVTest::writeFile(playlist, original));
    ASSERT_TRUE(QVMusicPlaylistFile::appendFiles(
        playlist, {folder.filePath(QStringLiteral("new/a.mp3")), QStringLiteral("/elsewhere/b.mp3")}));
    EXPECT_EQ(readAll(playlist), original + "\r\nnew/a.mp3\r\n/elsewhere/b.mp3\r\n");

    // A name with a line break would smuggle in another entry: refused, the
    // file untouched.
    const QByteArray before = readAll(playlist);
    QVError error;
    // The bad name has to be found before anything is written, since the file is compared byte for
    // byte afterwards.
    EXPECT_FALSE(QVMusicPlaylistFile::appendFiles(playlist, {folder.filePath(QStringLiteral("x\n/etc/passwd"))}, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(readAll(playlist), before);
    // XSPF playlists are never written.
    const QString xspf = folder.filePath(QStringLiteral("List.xspf"));
    ASSERT_TRUE(QVTest::writeFile(xspf, "<playlist/>"));
    EXPECT_FALSE(QVMusicPlaylistFile::appendFiles(xspf, {folder.filePath(QStringLiteral("a.mp3"))}));
    // Compared as a whole, because a refusal must leave the content as it was and not merely
    // return false.
    EXPECT_EQ(readAll(xspf), QByteArray("<playlist/>"));
}

// A record keeps a file's location as its path: what it answers is what the
// URL it was given answers, for every kind of URL.
TEST(MusicMediaItem, AnswersTheLocationItWasGiven)
{
    // The list mixes URLs that a bare path can stand for with some it cannot, such as one with a
    // fragment or a host. The percent, hash and question marks must not be taken for URL syntax.
    // The last three names in the Ωmega folder start with U+266A, U+266B and U+00FF: the first two
    // differ only in their low byte, and the third alone fits in one byte.
    const QUrl urls[] = {
        QUrl::fromLocalFile(QStringLiteral("/music/Ann/01 One.wav")),
        QUrl::fromLocalFile(QStringLiteral("/music/100% #1 Café?.flac")),
        QUrl(QStringLiteral("file:///music/a.wav#part")),
        QUrl(QStringLiteral("file://server/share/a.wav")),
        QUrl(QStringLiteral("file:")),
        QUrl::fromLocalFile(QStringLiteral("/top.wav")),
        QUrl::fromLocalFile(QStringLiteral("/music/Ωmega/♪ Song.flac")),
        QUrl::fromLocalFile(QStringLiteral("/music/Ωmega/♫ Song.flac")),
        QUrl::fromLocalFile(QStringLiteral("/music/Ωmega/ÿ Song.flac")),
        QUrl(QStringLiteral("http://radio.example/live?x=1")),
        QUrl(),
    };
    for (const QUrl &url : urls) {
        QVMusicMediaItem item;
        item.setLocation(url);
        EXPECT_EQ(item.location(), url) << url.toString().toStdString();
        // The encoded text is compared as well as the URL, so that a difference in the spelling
        // shows too.
        EXPECT_EQ(item.location().toString(QUrl::FullyEncoded), url.toString(QUrl::FullyEncoded))
            << url.toString().toStdString();
        EXPECT_EQ(item.isFile(), url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(item.filePath(), url.toLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(item.hasLocation(), !url.isEmpty()) << url.toString().toStdString();
        // Compares the record with the whole list: 11 URLs give 121 pairs, of which only those
        // with equal URLs may match. Near neighbours such as the ♪ and ♫ songs catch a comparison
        // that looks at too little of the name.
        for (const QUrl &other : urls)
            EXPECT_EQ(item.isLocatedAt(other), url == other) << url.toString().toStdString() << " at "
                                                              << other.toString().toStdString();
    }
    QVMusicMediaItem stream;
    stream.setLocation(QUrl(QStringLiteral("http://radio.example/live")));
    const QString path = QStringLiteral("/music/b c.wav");
    stream.setFilePath(path); // a path replaces the URL
    EXPECT_EQ(stream.location(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(stream.isFile());
    EXPECT_EQ(stream.filePath(), path);
}

// Records share the values their album repeats and their folder's path;
// a record given a value or a folder of its own answers it, and the others
// keep theirs.
TEST(MusicMediaItem, RecordsSharingValuesAnswerTheirOwnOnceOneChanges)
{
    // This is only a template on the stack. The reference-counted block that the records share is
    // the heap copy made from it below.
    QVMusicMediaItem::SharedValues values;
    values.artist = QStringLiteral("Ann");
    values.albumTitle = QStringLiteral("Days");
    // With all 64 bits set, an ID cut down anywhere on its way would show.
    values.albumPersistentID = 0xFFFFFFFFFFFFFFFF;
    values.folder = QVMusicCompactPath(u"/music/Ann");
    // The test keeps a reference of its own, so the original block outlives the records' changes
    // and can be inspected after both have gone their own way.
    const QExplicitlySharedDataPointer<QVMusicMediaItem::SharedValues> block(
        new QVMusicMediaItem::SharedValues(values));
    QVMusicMediaItem one;
    QVMusicMediaItem two;
    // The block goes in before the path. setFilePath then finds that the file's folder equals the
    // block's and keeps the block; with another folder it has to part from it, as happens further
    // down.
    one.setSharedValues(block);
    two.setSharedValues(block);
    one.setFilePath(QStringLiteral("/music/Ann/01 One.wav"));
    two.setFilePath(QStringLiteral("/music/Ann/02 Two.wav"));
    EXPECT_EQ(&one.sharedValues(), &two.sharedValues()); // a file of the shared folder keeps sharing
    EXPECT_EQ(one.filePath(), QStringLiteral("/music/Ann/01 One.wav"));
    EXPECT_EQ(two.location(), QUrl::fromLocalFile(QStringLiteral("/music/Ann/02 Two.wav")));
    EXPECT_TRUE(two.isLocatedAt(QUrl::fromLocalFile(QStringLiteral("/music/Ann/02 Two.wav"))));
    EXPECT_FALSE(two.isLocatedAt(QUrl::fromLocalFile(QStringLiteral("/music/Ann/01 One.wav"))));
    // The path is one letter shorter than the real one, so a comparison that accepted a matching
    // beginning would fail here.
    EXPECT_FALSE(two.isLocatedAt(QUrl::fromLocalFile(QStringLiteral("/music/Ann/02 Two.wa"))));

    // Changing a shared value is copy on write: this record gets a block of its own with the other
    // values carried over, and the first record still sees the old artist.
    two.setArtist(QStringLiteral("Bo"));
    EXPECT_EQ(one.artist(), QStringLiteral("Ann"));
    EXPECT_EQ(two.artist(), QStringLiteral("Bo"));
    EXPECT_EQ(two.albumTitle(), QStringLiteral("Days"));
    EXPECT_EQ(two.albumPersistentID(), quint64(0xFFFFFFFFFFFFFFFF));
    EXPECT_EQ(two.filePath(), QStringLiteral("/music/Ann/02 Two.wav"));

    // A new folder separates the record from the shared block just as a new artist does. The
    // block's own folder must stay, since it describes the other holders.
    one.setFilePath(QStringLiteral("/elsewhere/03 Three.wav"));
    EXPECT_EQ(one.filePath(), QStringLiteral("/elsewhere/03 Three.wav"));
    EXPECT_EQ(one.artist(), QStringLiteral("Ann"));
    EXPECT_EQ(block->folder.toString(), QStringLiteral("/music/Ann"));
    EXPECT_EQ(two.filePath(), QStringLiteral("/music/Ann/02 Two.wav"));
    // A path without a slash has no folder to share, yet it still counts as a file.
    one.setFilePath(QStringLiteral("relative.wav"));
    EXPECT_EQ(one.filePath(), QStringLiteral("relative.wav"));
    EXPECT_TRUE(one.isFile());
}

// A folder's picture is null when there is none, and an empty path stays
// an empty one; the folder's path is null for a file path without one.
TEST(MusicMediaItem, KeepsNullAndEmptyPathsApart)
{
    // The accented Été fits in Latin-1 and Ωmega does not, so folders of both kinds are kept and
    // read back. The last file name is an emoji, which takes two UTF-16 units.
    const struct
    {
        QString picture;
        QString filePath;
    } cases[] = {
        {QString(), QStringLiteral("relative.wav")},
        {QLatin1String(""), QStringLiteral("/top.wav")},
        {QStringLiteral("/music/Ωmega/cover.jpg"), QStringLiteral("/music/Ωmega/a.wav")},
        {QStringLiteral("/music/Été/cover.jpg"), QStringLiteral("/music/Été/🎵.wav")},
    };
    for (const auto &testCase : cases) {
        QVMusicMediaItem item;
        item.setFolderArtworkPath(testCase.picture);
        item.setFilePath(testCase.filePath);
        const QString picture = item.folderArtworkPath();
        EXPECT_EQ(picture, testCase.picture) << testCase.filePath.toStdString();
        // Checked apart from equality, because QString's == treats null and empty as the same and
        // would let one turn into the other.
        EXPECT_EQ(picture.isNull(), testCase.picture.isNull()) << testCase.filePath.toStdString();
        EXPECT_EQ(item.filePath(), testCase.filePath) << testCase.filePath.toStdString();
        // The folder is null only for "relative.wav". "/top.wav" does have one, the root, so it
        // must not be mistaken for a path without a folder.
        EXPECT_EQ(item.sharedValues().folder.isNull(), !testCase.filePath.contains(u'/'))
            << testCase.filePath.toStdString();
    }
}

// The values an album folder's tracks share are blocks of the small-block
// pool, and so are the copies that records given values of their own make;
// a copy keeps sharing the folder's path with the block it came from.
TEST(MusicMediaItem, SharedValuesComeFromTheSmallBlockPool)
{
    using SharedValues = QVMusicMediaItem::SharedValues;
    // This block counts as one reference held by the test, which is what the count of 1 further
    // down refers to.
    QExplicitlySharedDataPointer<SharedValues> block(new SharedValues);
    block->artist = QStringLiteral("Ann");
    block->folder = QVMusicCompactPath(u"/music/Ωmega");
    block->folderArtworkPath = QVMusicCompactPath(u"/music/Ωmega/cover.jpg");
    // Enough blocks to fill several pages of the pool.
    constexpr int Count = 2000;
    // Pages left empty by earlier work are given back first. Otherwise they would be part of the
    // baseline, and the new blocks could fill them without the mapped size growing.
    QVSmallBlockPool::releaseEmptyPages();
    const std::size_t before = QVSmallBlockPool::mappedBytes();
    {
        // The records live in an inner scope so that their blocks are freed before the pool is
        // measured again.
        std::vector<QVMusicMediaItem> records(Count);
        for (int i = 0; i < Count; ++i) {
            // Sharing alone would allocate nothing. It is the artist set next that makes each
            // record copy the block, which gives 2000 separate ones.
            records[i].setSharedValues(block);
            records[i].setArtist(QString::number(i));
        }
        // (Less the room that pages of the pool had left before.)
        EXPECT_GE(QVSmallBlockPool::mappedBytes(), before + Count * sizeof(SharedValues) / 2);
        // Each record let go of the original when it made its copy, so only the test's reference
        // is left.
        EXPECT_EQ(block->ref.loadRelaxed(), 1);
        EXPECT_EQ(block->artist, QStringLiteral("Ann"));
        // Samples the records 0, 499, 998, 1497 and 1996, which lie spread over the pages, instead
        // of testing all 2000.
        for (int i = 0; i < Count; i += 499) {
            const SharedValues &own = records[i].sharedValues();
            EXPECT_NE(&own, block.data()) << i;
            EXPECT_EQ(own.artist, QString::number(i));
            // The copy has a block of its own but not a second copy of the folder's characters;
            // both blocks refer to the same ones.
            EXPECT_TRUE(own.folder.sharesCharactersWith(block->folder)) << i;
            EXPECT_EQ(records[i].folderArtworkPath(), QStringLiteral("/music/Ωmega/cover.jpg")) << i;
        }
    }
    // Freed into the pool: its pages empty again.
    QVSmallBlockPool::releaseEmptyPages();
    EXPECT_LE(QVSmallBlockPool::mappedBytes(), before);
}

// A record keeps its title as it was given: one byte a character while all
// lie below U+0100, else UTF-16 units; no title and an empty one read as none.
TEST(MusicMediaItem, KeepsItsTitleAsGiven)
{
    // The lone surrogate is not valid UTF-16 and would be lost in a detour through UTF-8, so the
    // units have to be stored as they are. The title of 300 characters has a length that does not
    // fit in one byte, and its ÿ, U+00FF, is the last character that still does.
    const struct
    {
        const char *what;
        QString title;
        bool eightBit;
    } cases[] = {
        {"none", QString(), true},
        {"empty", QStringLiteral(""), true},
        {"ASCII", QStringLiteral("Sonata"), true},
        {"Latin-1", QStringLiteral("Café ÿ"), true},
        {"beyond Latin-1", QStringLiteral("Ωmega"), false},
        {"emoji", QStringLiteral("Song 😀"), false},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xDC00), false},
        {"300 characters", QString(300, u'ÿ'), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVMusicMediaItem record;
        // A title is set beforehand so that null and empty have something to clear; on a fresh
        // record they would pass even if setTitle ignored them.
        record.setTitle(QStringLiteral("Before"));
        record.setTitle(c.title);
        EXPECT_EQ(record.title(), c.title);
        EXPECT_EQ(record.title().size(), c.title.size());
        EXPECT_EQ(record.titleIsEmpty(), c.title.isEmpty());
        EXPECT_EQ(record.titleIsEightBit(), c.eightBit);
        // The size counts UTF-16 units, not visible characters. "Song 😀" is 5 units plus 2 for the
        // emoji, so 14 bytes, while "Café ÿ" takes 6.
        EXPECT_EQ(record.titleBytes().size(), c.eightBit ? c.title.size() : 2 * c.title.size());
    }
}

// Gives each test a temporary folder with a Music folder to scan and room beside it for the tag
// cache, which therefore lies outside the scanned tree. GoogleTest makes a new fixture for each
// test, so no cache passes from one to the next.
class MusicLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        music = folder.filePath(QStringLiteral("Music"));
        QDir().mkpath(music);
    }
    // Makes a new library object on each call, with no records until reloadData() is called. The
    // cache path is the same each time, so a second call behaves like a restarted application that
    // finds the earlier cache. Returns null when the library cannot be made.
    std::shared_ptr<QVMusicLibrary> library()
    {
        QVError error;
        auto made = QVMusicLibrary::libraryWithFolder(music, &error);
        if (made)
            made->setTagCachePath(folder.filePath(QStringLiteral("cache/MusicTags.cache")));
        return made;
    }
    QTemporaryDir folder;
    QString music;
};

// Of the five files only three become records: the text file is no audio, and the other lies in a
// folder whose name starts with a dot.
TEST_F(MusicLibraryTest, MakesRecordsWithStableIDsKindsAndAlbums)
{
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Ann/Days/01.wav"),
                                               {.title = QStringLiteral("One"), .artist = QStringLiteral("Ann"),
                                                .album = QStringLiteral("Days")}));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Ann/Days/02.wav"),
                                               {.title = QStringLiteral("Two"), .artist = QStringLiteral("Ann"),
                                                .album = QStringLiteral("Days")}));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/loose.wav"),
                                               {.title = QStringLiteral("Loose"), .artist = QStringLiteral("Ann")}));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Ann/Days/notes.txt")));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/.hidden/x.wav")));
    const auto made = library();
    ASSERT_TRUE(made);
    made->reloadData();
    ASSERT_EQ(made->allMediaItems().size(), 3);
    const QVMusicMediaItem *one = findTitle(*made, QStringLiteral("One"));
    const QVMusicMediaItem *two = findTitle(*made, QStringLiteral("Two"));
    const QVMusicMediaItem *loose = findTitle(*made, QStringLiteral("Loose"));
    // The three pointers are used without further checks below, so the test has to stop here if
    // one is null.
    ASSERT_TRUE(one && two && loose);
    // The ID is derived from the path relative to the music folder, without a leading slash, so it
    // does not depend on where that folder lies.
    EXPECT_EQ(one->persistentID, QVMusicLibrary::persistentIDForString(QStringLiteral("Ann/Days/01.wav")));
    EXPECT_EQ(one->mediaKind, QVMusicMediaKindSong);
    EXPECT_EQ(one->locationType, QVMusicLocationFile);
    EXPECT_NE(one->albumPersistentID(), 0u);
    // The ID is the same for two files with the same album and artist. The loose song has an
    // artist but no album tag, and that alone leaves it at 0.
    EXPECT_EQ(one->albumPersistentID(), two->albumPersistentID());
    EXPECT_EQ(loose->albumPersistentID(), 0u); // the unknown album
}

// filesReadByLastReload() counts the files whose tags were really read, which is how the test
// tells an answer from the cache from a fresh one.
TEST_F(MusicLibraryTest, RescanReadsOnlyChangedFilesAndSurvivesABadCache)
{
    const QString song = music + QStringLiteral("/a.wav");
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("First")}));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/b.wav"), {.title = QStringLiteral("Other")}));
    auto made = library();
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 2);

    made = library(); // a new run reads the cache
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 0);
    EXPECT_TRUE(findTitle(*made, QStringLiteral("First")));

    // The file is written again under its old name. The cache entry holds the size and
    // modification time of the old content, and a rewrite shows against these. The other file
    // still matches its entry, so the count is 1.
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("Changed")}, 300));
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 1);
    EXPECT_TRUE(findTitle(*made, QStringLiteral("Changed")));

    const QString cache = folder.filePath(QStringLiteral("cache/MusicTags.cache"));
    ASSERT_TRUE(QVTest::writeFile(cache, "damaged"));
    // A new object is needed for the damage to be met the way a new run would meet it. Nothing in
    // the cache is usable, so both files are read again.
    made = library();
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 2);
    const QStringList aside = QDir(folder.filePath(QStringLiteral("cache")))
                                  .entryList({QStringLiteral("MusicTags.cache-disabled-*")}, QDir::Files);
    // The damaged file is moved aside under a new name, with its content intact, and not simply
    // overwritten.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("cache/")) + aside.constFirst()), QByteArray("damaged"));
}

// The tag table lives in its file between reloads: a reload of the same
// library reads it again and still reads only the files that changed.
TEST_F(MusicLibraryTest, TheTagTableStaysInItsFileBetweenReloads)
{
    const QString song = music + QStringLiteral("/a.wav");
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("First")}));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/b.wav"), {.title = QStringLiteral("Other")}));
    const auto made = library();
    // The steps build on one another and cannot be reordered. Each change runs just before a
    // reload, and the last step proves that the table written after the change holds the new
    // title.
    const struct
    {
        const char *step;
        std::function<bool()> change;
        qsizetype filesRead;
        const char *title;
    } steps[] = {
        {"first reload", [] { return true; }, 2, "First"},
        {"nothing changed", [] { return true; }, 0, "First"},
        {"one file changed",
         [&] { return MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("Changed")}, 300); }, 1,
         "Changed"},
        {"nothing changed since", [] { return true; }, 0, "Changed"},
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(step.change()) << step.step;
        made->reloadData();
        EXPECT_EQ(made->filesReadByLastReload(), step.filesRead) << step.step;
        // No entries stay in memory after a reload, so the zeros in the count above can only come
        // from reading the cache file again.
        EXPECT_EQ(made->tagCacheEntriesHeld(), 0) << step.step;
        EXPECT_EQ(made->allMediaItems().size(), 2) << step.step;
        EXPECT_TRUE(findTitle(*made, QLatin1String(step.title))) << step.step;
    }
}

// The cache's reader takes back what its writer wrote, to the null strings
// and the numbers; a cache cut anywhere short reads as none.
TEST_F(MusicLibraryTest, TheTagCacheReadsBackWhatItWrote)
{
    const QString tagged = music + QStringLiteral("/Café/01 One.wav");
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(
        tagged, {.title = QStringLiteral("Blue 100% Café"), .artist = QStringLiteral("Ann"),
                 .album = QStringLiteral("Days"), .albumArtist = QStringLiteral("Ann & Co"),
                 .genre = QStringLiteral("Jazz"), .composer = QStringLiteral("Bo"), .track = 7, .disc = 2,
                 .popularimeter = 153},
        1500));
    const QString bare = music + QStringLiteral("/bare.wav");
    // A file with no tags at all gives null strings, which the cache has to keep apart from empty
    // ones.
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(bare, {}));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/empty.flac"), QByteArray()));
    // The temporary library is gone at the end of this statement, so what follows sees only what
    // reached the file.
    library()->reloadData();
    const QByteArray bytes = readAll(folder.filePath(QStringLiteral("cache/MusicTags.cache")));
    const auto entries = QVMusicLibrary::parseTagCache(bytes);
    ASSERT_TRUE(entries);
    // The empty file has an entry too, with default tags.
    ASSERT_EQ(entries->size(), 3);
    const struct
    {
        // The key in the cache: the path relative to the music folder.
        QString name;
        QString path;
    } files[] = {{QStringLiteral("Café/01 One.wav"), tagged}, {QStringLiteral("bare.wav"), bare}};
    for (const auto &file : files) {
        ASSERT_TRUE(entries->contains(file.name)) << file.name.toStdString();
        const QVMusicLibrary::CachedTags &cached = entries->value(file.name);
        // The tags are read afresh from the file as the reference, so the cache is measured
        // against the reader itself and not against a list repeated by hand.
        const std::optional<QVMusicTrackTags> tags = QVReadMusicTrackTags(file.path);
        ASSERT_TRUE(tags);
        EXPECT_EQ(cached.tags, *tags) << file.name.toStdString();
        // Pointers to the string members let one loop test each for null. The comparison of the
        // whole structures above cannot do that, because QString's == does not tell null from
        // empty.
        const QString QVMusicTrackTags::*fields[] = {&QVMusicTrackTags::title, &QVMusicTrackTags::artist,
                                                     &QVMusicTrackTags::album, &QVMusicTrackTags::albumArtist,
                                                     &QVMusicTrackTags::genre, &QVMusicTrackTags::composer};
        for (const auto field : fields)
            EXPECT_EQ((cached.tags.*field).isNull(), ((*tags).*field).isNull()) << file.name.toStdString();
        EXPECT_EQ(cached.size, QFileInfo(file.path).size()) << file.name.toStdString();
        EXPECT_EQ(cached.modified, QFileInfo(file.path).lastModified().toMSecsSinceEpoch()) << file.name.toStdString();
    }
    EXPECT_EQ(entries->value(QStringLiteral("empty.flac")).tags, QVMusicTrackTags{});
    // Tries each shorter length from 0 up to one byte less than the whole, so a cut between two
    // entries counts as damage too, although each entry before it is complete.
    for (qsizetype length = 0; length < bytes.size(); ++length)
        ASSERT_FALSE(QVMusicLibrary::parseTagCache(bytes.first(length))) << length;
}

// The records' titles are the files' titles, read from the files or from the
// tag cache alike, whatever their characters.
TEST_F(MusicLibraryTest, RecordTitlesAreTheSameFromTheFilesAndFromTheTagCache)
{
    // The last title has 280 characters of Latin-1 and then one beyond it, 281 in all. A choice of
    // encoding made from the first characters alone would lose the Ω at the end.
    const QString titles[] = {QStringLiteral("Plain"), QStringLiteral("Blue 100% Café ÿ"), QStringLiteral("Ωmega"),
                              QStringLiteral("Song 😀"), QString(280, u'é') + QStringLiteral("Ω")};
    const qsizetype count = std::size(titles);
    // Keyed by path, since the files are named 0.wav, 1.wav and so on and a record's name says
    // nothing about its title.
    QHash<QString, QString> expected;
    for (qsizetype i = 0; i < count; ++i) {
        const QString path = music + QStringLiteral("/%1.wav").arg(i);
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(path, {.title = titles[i]}));
        expected.insert(path, titles[i]);
    }
    // The order matters: the pass that reads the files writes the cache that the second pass
    // depends on.
    for (const bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache ? "from the cache" : "from the files");
        const auto made = library();
        made->reloadData();
        EXPECT_EQ(made->filesReadByLastReload(), fromCache ? 0 : count);
        ASSERT_EQ(made->allMediaItems().size(), count);
        for (const QVMusicMediaItemPointer &item : made->allMediaItems())
            EXPECT_EQ(item->title(), expected.value(item->filePath())) << item->filePath().toStdString();
    }
}

// A number that does not fit a record's 32 bits (a broken or hostile tag)
// reads as the largest 32-bit value, not as its low bits; the tag cache keeps
// the tag's own value, and every value that fits is kept as it is.
TEST_F(MusicLibraryTest, ANumberTooLargeForARecordReadsAsTheLargestItKeeps)
{
    // Keeping just the low 32 bits would turn 4294967296 into 0 and 4294967297 into 1; both must
    // read as 4294967295 instead. The case of exactly 4294967295 is the largest that fits and must
    // come through unchanged.
    const struct
    {
        const char *text;
        quint64 tagged;
        quint64 kept;
    } cases[] = {
        {"120", 120, 120},
        {"4294967295", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"4294967296", quint64(1) << 32, 0xFFFFFFFFu},
        {"4294967297", (quint64(1) << 32) + 1, 0xFFFFFFFFu},
        {"18446744073709551615", ~quint64(0), 0xFFFFFFFFu},
    };
    for (const auto &number : cases) {
        const QString text = QString::fromLatin1(number.text);
        // The number's text serves as file name, title and tag value at once, so the record can be
        // found by title and the cache entry by name.
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(
            music + QLatin1Char('/') + text + QStringLiteral(".wav"),
            {.title = text,
             .properties = {{"BPM", text}, {"DISCNUMBER", text}, {"FMPS_PLAYCOUNT", text}}}));
    }
    const auto made = library();
    made->reloadData();
    const auto cached = QVMusicLibrary::parseTagCache(readAll(folder.filePath(QStringLiteral("cache/MusicTags.cache"))));
    ASSERT_TRUE(cached);
    for (const auto &number : cases) {
        const QString text = QString::fromLatin1(number.text);
        const QVMusicMediaItem *record = findTitle(*made, text);
        ASSERT_TRUE(record) << number.text;
        EXPECT_EQ(quint64(record->beatsPerMinute), number.kept) << number.text;
        EXPECT_EQ(quint64(record->discNumber), number.kept) << number.text;
        EXPECT_EQ(quint64(record->playCount), number.kept) << number.text;
        // The same number is checked on the other side of the limit: the cache still has the full
        // 64 bits, so the clamping takes place when the record is made and not when the tag is
        // read or stored.
        const QVMusicTrackTags tags = cached->value(text + QStringLiteral(".wav")).tags;
        EXPECT_EQ(tags.beatsPerMinute, number.tagged) << number.text;
        EXPECT_EQ(tags.discNumber, number.tagged) << number.text;
        EXPECT_EQ(tags.playCount, number.tagged) << number.text;
    }
}

// A cache file that cannot be written: the table stays in memory, so that
// rescans still read only the files that changed.
TEST_F(MusicLibraryTest, AnUnwritableTagCacheKeepsItsTableInMemory)
{
    const QString song = music + QStringLiteral("/a.wav");
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("First")}));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/b.wav"), {.title = QStringLiteral("Other")}));
    // A regular file where the cache's folder should be: no folder, no file
    // (whoever runs the test).
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    // Since a regular file stands where a folder is needed, even a user with full rights cannot
    // create the cache, which removed write permission would not guarantee.
    ASSERT_TRUE(QVTest::writeFile(blocker, "not a folder"));
    QVError error;
    // Built by hand, because library() would set the cache path that works.
    const auto made = QVMusicLibrary::libraryWithFolder(music, &error);
    ASSERT_TRUE(made);
    made->setTagCachePath(blocker + QStringLiteral("/MusicTags.cache"));

    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 2);
    // Both entries are held in memory, where a library with a writable cache reports 0 after a
    // reload.
    EXPECT_EQ(made->tagCacheEntriesHeld(), 2);
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 0);
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("Changed")}, 300));
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 1);
    EXPECT_TRUE(findTitle(*made, QStringLiteral("Changed")));
    // One more reload after the change shows that the entry in memory was replaced as well; with
    // the old one still there, the song would be read again each time.
    made->reloadData();
    EXPECT_EQ(made->filesReadByLastReload(), 0);
    EXPECT_EQ(made->tagCacheEntriesHeld(), 2);
    EXPECT_TRUE(findTitle(*made, QStringLiteral("Changed")));
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

// The names tracks repeat (album, artists, genre, composer) are one string
// per distinct value, whether read from the files or from the tag cache;
// the values stay what the tags say.
TEST_F(MusicLibraryTest, TracksOfOneAlbumShareTheirNames)
{
    // Has no title, since that is the one tag in which the two tracks of the album differ.
    const MusicTestTags days{.artist = QStringLiteral("Ann"), .album = QStringLiteral("Days"),
                                    .albumArtist = QStringLiteral("Ann & Co"), .genre = QStringLiteral("Jazz"),
                                    .composer = QStringLiteral("Bo")};
    for (const char *title : {"One", "Two"}) {
        MusicTestTags tags = days;
        tags.title = QLatin1String(title);
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Days/") + QLatin1String(title)
                                                       + QStringLiteral(".wav"),
                                                   tags));
    }
    // Another folder, album and artist, with only the genre in common, so sharing across albums
    // can be told from sharing within one.
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Other/x.wav"),
                                               {.title = QStringLiteral("X"), .artist = QStringLiteral("Cy"),
                                                .album = QStringLiteral("Nights"), .genre = QStringLiteral("Jazz")}));
    for (int run = 0; run < 2; ++run) { // read, then answered from the tag cache
        const auto made = library();
        made->reloadData();
        EXPECT_EQ(made->filesReadByLastReload(), run == 0 ? 3 : 0);
        const QVMusicMediaItem *one = findTitle(*made, QStringLiteral("One"));
        const QVMusicMediaItem *two = findTitle(*made, QStringLiteral("Two"));
        const QVMusicMediaItem *x = findTitle(*made, QStringLiteral("X"));
        ASSERT_TRUE(one && two && x);
        // These getters return references, so isSharedWith() below looks at the strings inside the
        // records and not at copies made for the call.
        const std::pair<const QString &(QVMusicMediaItem::*)() const, QString> fields[] = {
            {&QVMusicMediaItem::artist, days.artist},           {&QVMusicMediaItem::albumTitle, days.album},
            {&QVMusicMediaItem::albumArtist, days.albumArtist}, {&QVMusicMediaItem::genre, days.genre},
            {&QVMusicMediaItem::composer, days.composer},
        };
        for (const auto &[field, value] : fields) {
            EXPECT_EQ((one->*field)(), value) << run << value.toStdString();
            EXPECT_EQ((two->*field)(), value) << run << value.toStdString();
            // Equal text is not enough here: both records must refer to the same string data.
            EXPECT_TRUE((one->*field)().isSharedWith((two->*field)())) << run << value.toStdString();
        }
        // The genre is one string across the whole library, although the two tracks have different
        // blocks of shared values.
        EXPECT_TRUE(x->genre().isSharedWith(one->genre())) << run;
        EXPECT_EQ(x->albumTitle(), QStringLiteral("Nights")) << run;
        EXPECT_EQ(x->artist(), QStringLiteral("Cy")) << run;
        EXPECT_TRUE(x->composer().isEmpty()) << run;
        EXPECT_NE(one->albumPersistentID(), x->albumPersistentID()) << run;
        // One block for the album's folder; each keeps its own path.
        EXPECT_EQ(&one->sharedValues(), &two->sharedValues()) << run;
        EXPECT_EQ(one->filePath(), music + QStringLiteral("/Days/One.wav")) << run;
        EXPECT_EQ(two->filePath(), music + QStringLiteral("/Days/Two.wav")) << run;
        EXPECT_EQ(x->filePath(), music + QStringLiteral("/Other/x.wav")) << run;
    }
}

// Each record reads back its own file's path, URL and folder picture,
// whatever characters the folder's path holds; the tracks of one folder
// share one block of values, those of another folder with the same tags
// (and a path of the same length) do not.
TEST_F(MusicLibraryTest, RecordsReadBackTheirFoldersWhateverTheirCharacters)
{
    QByteArray png;
    {
        // The inner scope ends the buffer and the image before the bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    // The first two files share a folder. The Bob folder has a path of the same length as Ann's,
    // the same album folder name and the same tags, so only a comparison of the paths' characters
    // tells them apart. The last file lies directly in the music folder.
    const struct
    {
        QString file; // below the music folder
        bool picture;
    } cases[] = {
        {QStringLiteral("/Ann/Days/01.wav"), false},
        {QStringLiteral("/Ann/Days/02.wav"), false},
        {QStringLiteral("/Bob/Days/01.wav"), true},
        {QStringLiteral("/Café/Été/a.wav"), true},
        {QStringLiteral("/Ωmega/Λ/a.wav"), true},
        {QStringLiteral("/🎵 Mix/a.wav"), false},
        {QStringLiteral("/root.wav"), false},
    };
    const MusicTestTags tags{.artist = QStringLiteral("Ann"), .album = QStringLiteral("Days"),
                             .albumArtist = QStringLiteral("Ann & Co")};
    for (const auto &testCase : cases) {
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + testCase.file, tags));
        const QString folderPath = QFileInfo(music + testCase.file).absolutePath();
        if (testCase.picture) {
            // The content is PNG although the name says JPEG, and the artwork is expected to load
            // all the same.
            ASSERT_TRUE(QVTest::writeFile(folderPath + QStringLiteral("/cover.jpg"), png));
        }
    }
    for (int run = 0; run < 2; ++run) { // read, then answered from the tag cache
        const auto made = library();
        made->reloadData();
        ASSERT_EQ(made->allMediaItems().size(), std::size(cases));
        std::vector<const QVMusicMediaItem *> records;
        for (const auto &testCase : cases) {
            const QString path = music + testCase.file;
            // The tracks have no titles, so findTitle() cannot tell them apart and they are looked
            // up by the ID of their path.
            const std::optional<quint64> id = made->persistentIDForPath(path);
            ASSERT_TRUE(id);
            const QVMusicMediaItem *record = nullptr;
            for (const QVMusicMediaItemPointer &item : made->allMediaItems())
                record = item->persistentID == *id ? item.get() : record;
            ASSERT_TRUE(record) << path.toStdString();
            // Filled in the order of the cases, so that an index means the same file in both lists
            // further down.
            records.push_back(record);
            const std::string trace = std::to_string(run) + " " + path.toStdString();
            EXPECT_EQ(record->filePath(), path) << trace;
            EXPECT_EQ(record->location(), QUrl::fromLocalFile(path)) << trace;
            EXPECT_EQ(record->artist(), tags.artist) << trace;
            const QString picture = QFileInfo(path).absolutePath() + QStringLiteral("/cover.jpg");
            EXPECT_EQ(record->folderArtworkPath(), testCase.picture ? picture : QString()) << trace;
            // The comparison above would also accept an empty path; this one insists on null where
            // there is no picture.
            EXPECT_EQ(record->folderArtworkPath().isNull(), !testCase.picture) << trace;
            EXPECT_EQ(record->artwork(QSize(8, 8)).isNull(), !testCase.picture) << trace;
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Takes each pair in both directions, and each record with itself. Apart from a record
            // with itself, only the first two files may share a block.
            for (std::size_t j = 0; j < records.size(); ++j) {
                const QUrl url = QUrl::fromLocalFile(music + cases[j].file);
                EXPECT_EQ(records[i]->isLocatedAt(url), i == j) << run << " " << i << " at " << j;
                const bool sameFolder = QFileInfo(cases[i].file).path() == QFileInfo(cases[j].file).path();
                EXPECT_EQ(&records[i]->sharedValues() == &records[j]->sharedValues(), sameFolder)
                    << run << " " << i << " with " << j;
            }
        }
    }
}

// An empty file is a track without tags, and is not handed to TagLib; a
// tagged file that was emptied loses its cached tags.
TEST_F(MusicLibraryTest, AnEmptyFileIsATrackWithoutTags)
{
    const QString song = music + QStringLiteral("/a.wav");
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(song, {.title = QStringLiteral("First")}));
    // The name promises FLAC, but with no bytes there is nothing to parse.
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/b.flac"), QByteArray()));
    const auto made = library();
    made->reloadData();
    ASSERT_EQ(made->allMediaItems().size(), 2);
    // Two records but one file read: the empty one is not counted, since its tags were not read.
    EXPECT_EQ(made->filesReadByLastReload(), 1);
    EXPECT_TRUE(findTitle(*made, QStringLiteral("First")));
    EXPECT_TRUE(findTitle(*made, QString()));

    QFile emptied(song);
    // Cuts the file to nothing under its old name, so a cached entry for that name exists and must
    // not be used any more.
    ASSERT_TRUE(emptied.resize(0));
    made->reloadData();
    ASSERT_EQ(made->allMediaItems().size(), 2);
    // No file is read at all: the emptied one has nothing to read, and the other was empty before.
    EXPECT_EQ(made->filesReadByLastReload(), 0);
    EXPECT_FALSE(findTitle(*made, QStringLiteral("First")));
    for (const QVMusicMediaItemPointer &item : made->allMediaItems())
        EXPECT_TRUE(item->title().isEmpty()) << item->filePath().toStdString();
}

// The library reads a file's times without QFileInfo's conversions to
// local time and back: the date added is still the birth time, else the
// modification time, as QFileInfo gives them in UTC, to the millisecond,
// whether the time falls in summer or winter, before 1970 or with a
// fraction that rounds up.
TEST_F(MusicLibraryTest, DateAddedIsTheFilesBirthElseItsModificationInUTC)
{
    // The fraction of a negative time counts forward, so the early file lies half a second after
    // the moment 400 days before 1970. The summer file's 999999999 nanoseconds fall just short of
    // the next second, where truncating and rounding to milliseconds give different results.
    const struct
    {
        const char *name;
        timespec modified;
    } files[] = {
        {"/winter.wav", {1700000000, 123456789}},
        {"/summer.wav", {1690000000, 999999999}},
        {"/early.wav", {-86400 * 400, 500000000}},
        {"/whole.wav", {946684800, 0}},
    };
    for (const auto &file : files) {
        const QString path = music + QLatin1String(file.name);
        // Adding 1 skips the slash, so the title is "winter.wav" and the like.
        ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(path, {.title = QLatin1String(file.name + 1)}));
        // utimensat takes the access time first and then the modification time; both get the same
        // value.
        const timespec times[2] = {file.modified, file.modified};
        // Set only after the file is written, because writing would replace the modification time.
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    for (int run = 0; run < 2; ++run) { // read, then answered from the tag cache
        const auto made = library();
        made->reloadData();
        EXPECT_EQ(made->filesReadByLastReload(), run == 0 ? 4 : 0);
        for (const auto &file : files) {
            const QVMusicMediaItem *item = findTitle(*made, QLatin1String(file.name + 1));
            ASSERT_TRUE(item) << file.name;
            const QFileInfo info(music + QLatin1String(file.name));
            const QDateTime birth = info.birthTime().toUTC();
            // utimensat cannot set a birth time. Where the file system reports one it is therefore
            // the moment the test made the file, and the times in the table count only where there
            // is none.
            const QDateTime expected = birth.isValid() ? birth : info.lastModified().toUTC();
            EXPECT_EQ(item->addedDate, expected) << file.name;
            // QDateTime's == compares moments, so an equal time kept in local time would pass the
            // check above; the zone needs a check of its own.
            EXPECT_EQ(item->addedDate.timeSpec(), Qt::UTC) << file.name;
        }
    }
}

// Folders that contain playlists become entries of the playlist list themselves, and each entry
// points to its parent by ID: Mix to Party, Party to Lists. Top.m3u8 lies directly in the music
// folder and has the parent 0.
TEST_F(MusicLibraryTest, FindsPlaylistsFoldersOfPlaylistsAndStreams)
{
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/a.wav"), {.title = QStringLiteral("A")}));
    // Two levels up from Lists/Party is the music folder, so the first entry names the same a.wav
    // that the scan finds, and the playlist refers to that record by its ID.
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Party/Mix.m3u"),
                                  "../../a.wav\nhttp://radio.example/live\nmissing.wav\n"));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Party/Old.xspf"), "<playlist/>"));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Top.m3u8"), "a.wav\n"));
    const auto made = library();
    made->reloadData();
    QHash<QString, QVMusicPlaylist> byName;
    for (const QVMusicPlaylist &playlist : made->allPlaylists())
        byName.insert(playlist.name, playlist);
    ASSERT_TRUE(byName.contains(QStringLiteral("Party")));
    ASSERT_TRUE(byName.contains(QStringLiteral("Lists")));
    const QVMusicPlaylist party = byName.value(QStringLiteral("Party"));
    const QVMusicPlaylist mix = byName.value(QStringLiteral("Mix"));
    EXPECT_EQ(party.kind, 3);
    EXPECT_EQ(party.parentID, byName.value(QStringLiteral("Lists")).persistentID);
    EXPECT_EQ(mix.parentID, party.persistentID);
    EXPECT_EQ(byName.value(QStringLiteral("Old")).distinguishedKind, 3);
    EXPECT_EQ(byName.value(QStringLiteral("Top")).parentID, 0u);
    ASSERT_EQ(mix.itemIDs.size(), 2); // the missing file is left out
    EXPECT_EQ(mix.itemIDs.at(0), QVMusicLibrary::persistentIDForString(QStringLiteral("a.wav")));
    // The stream has no file for the scan to find. Its record exists because the playlist names
    // it, and it is reached through the playlist's second ID.
    const QVMusicMediaItem *stream = nullptr;
    for (const QVMusicMediaItemPointer &item : made->allMediaItems()) {
        if (item->persistentID == mix.itemIDs.at(1))
            stream = item.get();
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->locationType, QVMusicLocationStream);
    EXPECT_EQ(stream->location(), QUrl(QStringLiteral("http://radio.example/live")));
}

// The folder is neither created nor scanned as an empty one; the caller gets null and an error
// that says why.
TEST_F(MusicLibraryTest, AMissingFolderGivesNoLibrary)
{
    QVError error;
    EXPECT_FALSE(QVMusicLibrary::libraryWithFolder(folder.filePath(QStringLiteral("none")), &error));
    EXPECT_FALSE(error.isNull());
}

// The music application is the fixture's desktop entry, which writes its
// arguments to a file when it starts.
class MusicPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid());
        // Held in an optional so that the directory is made here, once per test, and is removed
        // together with the fixture.
        runtime.emplace();
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        arguments = runtime->filePath(QStringLiteral("arguments"));
        // With sh -c the first word after the script becomes $0, so "tunes" takes that place and
        // "$@" holds just what %U expands to; without it the first song would be swallowed. The
        // four backslashes are two in the file, and the desktop entry's own escaping leaves printf
        // a single one.
        ASSERT_TRUE(QVTest::writeFile(applications + QStringLiteral("/org.example.Tunes.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Tunes\nMimeType=audio/x-mpegurl;\n"
                                      "Exec=sh -c 'printf \"%s\\\\n\" \"$@\" > "
                                          + arguments.toUtf8() + "' tunes %U\n"));
        ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                                      "[Default Applications]\naudio/x-mpegurl=org.example.Tunes.desktop\n"));
        // Comes after both files are written, so that answers remembered from an earlier test do
        // not hide the new application and its default.
        QVDesktopApplications::invalidateCache();
        QVMusicPlayer::setBusForTesting(bus.connect(QStringLiteral("music-client")));
    }
    void TearDown() override
    {
        // The player is shared by the whole process, so it has to let go of the connection before
        // this fixture's bus is destroyed.
        QVMusicPlayer::setBusForTesting(std::nullopt);
        qunsetenv("XDG_RUNTIME_DIR");
    }
    PrivateBus bus;
    std::optional<QTemporaryDir> runtime;
    QString arguments;
};

// Two players are on the bus and the one that is not the default is started first, so choosing
// simply the first one found would fail. One song is passed as it is, and several go through a
// playlist file.
TEST_F(MusicPlayerTest, HandsOneSongAsItsURIAndAListAsAPrivatePlaylist)
{
    FakeMprisPlayer other(bus, QStringLiteral("other"), QStringLiteral("org.example.Other"), {});
    FakeMprisPlayer tunes(bus, QStringLiteral("tunes"), QStringLiteral("org.example.Tunes"));
    ASSERT_TRUE(tunes.isValid() && other.isValid());
    QVMusicPlayer &player = QVMusicPlayer::sharedPlayer();
    EXPECT_EQ(player.musicApplicationIdentifier(), QStringLiteral("org.example.Tunes"));
    EXPECT_EQ(player.playerService(), QStringLiteral("org.mpris.MediaPlayer2.tunes"));

    const QUrl song = QUrl::fromLocalFile(QStringLiteral("/music/a b.wav"));
    ASSERT_TRUE(player.playURLs({song}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return tunes.openedURIs().size() == 1; }));
    EXPECT_EQ(tunes.openedURIs().constFirst(), song.toString(QUrl::FullyEncoded));

    const QUrl stream(QStringLiteral("https://radio.example/live"));
    // Of the three addresses the smb one is left out of the list. The local song is written there
    // as a plain path with its space, and the stream as a URL.
    ASSERT_TRUE(player.playURLs({song, stream, QUrl(QStringLiteral("smb://host/x.mp3"))}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return tunes.openedURIs().size() == 2; }));
    const QString list = QUrl(tunes.openedURIs().at(1)).toLocalFile();
    EXPECT_TRUE(list.endsWith(QStringLiteral(".m3u8")));
    EXPECT_EQ(readAll(list), QByteArray("#EXTM3U\n/music/a b.wav\nhttps://radio.example/live\n"));
    // Qt's permission flags use one hex digit each for owner, user, group and others. Reading and
    // writing for owner and user make 0x6600, and the mask covers the other digits too, so a right
    // for the group or others would show.
    EXPECT_EQ(QFileInfo(list).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadUser | QFileDevice::WriteUser);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(list).absolutePath()).constData(), &status), 0);
    // The folder has to be closed to others as well as the file: 0700 leaves access to its owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(other.openedURIs().isEmpty());
}

// No player is put on the bus, so the song can only get through by starting the desktop entry.
TEST_F(MusicPlayerTest, WithoutAPlayerStartsTheApplicationWithTheSong)
{
    const QUrl song = QUrl::fromLocalFile(QStringLiteral("/music/song.wav"));
    ASSERT_TRUE(QVMusicPlayer::sharedPlayer().playURLs({song}));
    // The shell creates the file empty before printf fills it, so its mere existence is not enough
    // to wait for; the final line break marks the complete output.
    ASSERT_TRUE(QVTest::waitUntil([&] { return readAll(arguments).endsWith('\n'); }));
    // The song reaches the program as a plain path, not as a file URL.
    EXPECT_EQ(readAll(arguments), QByteArray("/music/song.wav\n"));
}

// The URL is empty while the player reports no track. After the change it is asked for at once,
// with no wait in between, so an answer remembered from the first question would fail.
TEST_F(MusicPlayerTest, TellsTheURLOfTheSongThatPlays)
{
    FakeMprisPlayer tunes(bus, QStringLiteral("tunes"), QStringLiteral("org.example.Tunes"));
    EXPECT_TRUE(QVMusicPlayer::sharedPlayer().currentTrackURL().isEmpty());
    tunes.setPlayingURL(QStringLiteral("file:///music/a.wav"));
    EXPECT_EQ(QVMusicPlayer::sharedPlayer().currentTrackURL(), QUrl(QStringLiteral("file:///music/a.wav")));
}

} // namespace

} // namespace zinnor
