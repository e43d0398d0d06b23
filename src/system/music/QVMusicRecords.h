// The records of the music library as the item model reads them: one entry
// (a song, a video, an audiobook, a stream), one playlist. They stand in for
// the library interface of the other platform, with its numbering of kinds
// kept, so that the tracks, groups and the music scanner speak of a record
// the same way whatever reads the library (QVMusicLibrary).
//
// A record is made once per scan and not changed afterwards; it is shared by
// the track item of that scan and read from any thread.
#pragma once

#include "QVMusicCompactPath.h"
#include "QVSearchCharacterBuffer.h"
#include "QVSmallBlockPool.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSharedData>
#include <QSize>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <memory>

namespace zinnor {

// The library's media kinds (the numbering of the other platform's library
// interface, which the scanner's skip list and the categories follow).
enum QVMusicMediaKind : int {
    QVMusicMediaKindUnspecified = 1,
    QVMusicMediaKindSong = 2,
    QVMusicMediaKindPodcast = 4,
    QVMusicMediaKindAudiobook = 5,
    QVMusicMediaKindMusicVideo = 7,
};

// Where a record's media lie: 0 unknown, 1 a file, 2 a stream URL, 3 remote.
enum QVMusicLocationType : int {
    QVMusicLocationUnknown = 0,
    QVMusicLocationFile = 1,
    QVMusicLocationStream = 2,
    QVMusicLocationRemote = 3,
};

// A number of a record (a length in milliseconds, a track's or disc's
// number, a tempo, a bit rate, a count of plays) kept in 32 bits: tags hold
// far smaller values, and a library holds tens of thousands of records. A
// larger value (a broken or hostile tag) is kept as the largest 32-bit value
// rather than cut to its low bits, so that it still reads as very large.
// It reads as the quint64 that the tags hold.
class QVMusicRecordNumber
{
public:
    static constexpr quint32 Largest = 0xFFFFFFFF;

    constexpr QVMusicRecordNumber() = default;
    constexpr QVMusicRecordNumber(quint64 value)
        : m_value(value > Largest ? Largest : quint32(value))
    {
    }
    constexpr operator quint64() const { return m_value; }

private:
    quint32 m_value = 0;
};

struct QVMusicMediaItem
{
    // The values that the tracks of one album in one folder repeat: kept
    // once, shared by their records (a library holds tens of thousands of
    // records, and each would otherwise carry eight strings of its own).
    // The blocks live as long as the index, one per album folder: they come
    // from the small-block pool (copies made to detach one too), away from
    // the short-lived blocks of the scan that makes them.
    struct SharedValues : QSharedData
    {
        QString artist;
        QString composer;
        QString genre;
        QString albumTitle;
        QString albumArtist;
        // The album's key, 0 for the unknown album.
        quint64 albumPersistentID = 0;
        // The picture beside the file ("cover.jpg", "folder.jpg"), null when
        // none; embedded artwork is read from the file when asked.
        QVMusicCompactPath folderArtworkPath;
        // A file's folder: its path up to its last "/".
        QVMusicCompactPath folder;

        static void *operator new(std::size_t size) { return QVSmallBlockPool::allocate(size); }
        static void operator delete(void *block, std::size_t size) noexcept
        {
            QVSmallBlockPool::deallocate(block, size);
        }

        bool operator==(const SharedValues &other) const
        {
            return artist == other.artist && composer == other.composer && genre == other.genre
                && albumTitle == other.albumTitle && albumArtist == other.albumArtist
                && albumPersistentID == other.albumPersistentID && folderArtworkPath == other.folderArtworkPath
                && folder == other.folder;
        }
    };

    // The first 64 bits of the SHA-256 of the path below the music folder
    // (of the URL for a stream); hasPersistentID false for none.
    quint64 persistentID = 0;
    QVMusicRecordNumber totalTimeMilliseconds;
    QVMusicRecordNumber trackNumber;
    QVMusicRecordNumber discNumber;
    QVMusicRecordNumber beatsPerMinute;
    QVMusicRecordNumber bitRate;
    QVMusicRecordNumber playCount;
    QDateTime lastPlayedDate;
    QDateTime addedDate;
    // (The small fields side by side in one word: the kinds are QVMusicMediaKind
    // and QVMusicLocationType, small numbers both; the flags a bit each.)
    quint8 mediaKind = QVMusicMediaKindSong;
    quint8 locationType = QVMusicLocationUnknown;
    // 0-100; computed ratings (derived from the album) never occur here.
    quint8 rating = 0;
    bool hasPersistentID : 1 = true;
    bool ratingIsComputed : 1 = false;
    bool isVideo : 1 = false;
    bool isPurchased : 1 = false;
    bool isDRMProtected : 1 = false;

private:
    // Whether the location is a file's path (m_fileName), and whether that
    // file name's characters are kept as one byte each.
    bool m_isFilePath : 1 = false;
    bool m_fileNameIsEightBit : 1 = false;
    // Whether the title's characters are kept as one byte each (m_title).
    bool m_titleIsEightBit : 1 = true;

public:
    // The title of the entry's tags (a stream's: its URL as shown), null
    // when it has none.
    QString title() const { return m_title.isEmpty() ? QString() : m_title.text(m_titleIsEightBit); }
    bool titleIsEmpty() const { return m_title.isEmpty(); }
    void setTitle(QStringView title);
    // The title's characters as kept (QVSearchCharacterBuffer::compactText()):
    // a track called by the title shares them.
    const QVSearchCharacterBuffer &titleBytes() const { return m_title; }
    bool titleIsEightBit() const { return m_titleIsEightBit; }

    // The shared values, one by one. Setting one gives the record values of
    // its own (the others as they were).
    const QString &artist() const { return sharedValues().artist; }
    const QString &composer() const { return sharedValues().composer; }
    const QString &genre() const { return sharedValues().genre; }
    // The album: its title, album artist and key (0 for the unknown album).
    const QString &albumTitle() const { return sharedValues().albumTitle; }
    const QString &albumArtist() const { return sharedValues().albumArtist; }
    quint64 albumPersistentID() const { return sharedValues().albumPersistentID; }
    QString folderArtworkPath() const { return sharedValues().folderArtworkPath.toString(); }
    void setArtist(const QString &value) { mutableSharedValues().artist = value; }
    void setComposer(const QString &value) { mutableSharedValues().composer = value; }
    void setGenre(const QString &value) { mutableSharedValues().genre = value; }
    void setAlbumTitle(const QString &value) { mutableSharedValues().albumTitle = value; }
    void setAlbumArtist(const QString &value) { mutableSharedValues().albumArtist = value; }
    void setAlbumPersistentID(quint64 value) { mutableSharedValues().albumPersistentID = value; }
    void setFolderArtworkPath(const QString &value)
    {
        mutableSharedValues().folderArtworkPath = QVMusicCompactPath(value);
    }
    // All of them at once: a block that other records hold too.
    const SharedValues &sharedValues() const;
    void setSharedValues(QExplicitlySharedDataPointer<SharedValues> values) { m_shared = std::move(values); }

    // Where the media lie: a file's URL, a stream's. A file's location is
    // kept as its path (as a URL it would take some 200 bytes more per
    // record) and made into its URL when asked; the path's folder is one of
    // the shared values, so that the records of a folder keep it once.
    QUrl location() const { return !m_isFilePath ? m_location : QUrl::fromLocalFile(filePath()); }
    void setLocation(const QUrl &url);
    void setFilePath(const QString &path);
    bool isFile() const { return !m_isFilePath ? m_location.isLocalFile() : !filePathIsEmpty(); }
    // Whether there is a location (a file's or a stream's).
    bool hasLocation() const { return !m_isFilePath ? !m_location.isEmpty() : !filePathIsEmpty(); }
    // The local file's path; empty for other locations.
    QString filePath() const;
    // Whether location() == url, without making a URL unless the paths
    // match (a search through every track for the one that plays).
    bool isLocatedAt(const QUrl &url) const;
    // The artwork, scaled to fit the size: the picture embedded in the file,
    // else the folder's picture; a null image when there is none. Reads the
    // file (main thread, when an icon is drawn).
    QImage artwork(const QSize &size) const;

private:
    SharedValues &mutableSharedValues();
    bool filePathIsEmpty() const { return m_fileName.isEmpty() && sharedValues().folder.isEmpty(); }

    QExplicitlySharedDataPointer<SharedValues> m_shared;
    // The title, as one byte a character when all are below U+0100, else as
    // UTF-16 units, in a block of its size.
    QVSearchCharacterBuffer m_title;
    // A file's path after its folder (from its last "/" on, the whole path
    // when it has none; the location being its URL), else the location
    // itself: as one byte a character when all are below U+0100 (as file
    // names mostly are), else as UTF-16 units, in a block of their size.
    QVSearchCharacterBuffer m_fileName;
    QUrl m_location;
};

// Every album folder of the library keeps one; the pool serves blocks of up
// to QVSmallBlockPool::MaxBlockSize bytes.
static_assert(sizeof(QVMusicMediaItem::SharedValues) <= QVSmallBlockPool::MaxBlockSize,
              "the shared values outgrew the small-block pool");

// A record with the reference counts of its shared pointer fills a block of
// 104 bytes of the small-block pool; one per track of the library.
static_assert(sizeof(void *) != 8 || sizeof(QVMusicMediaItem) <= 88,
              "a music record grew: every track of the library carries it");

size_t qHash(const QVMusicMediaItem::SharedValues &values, size_t seed = 0) noexcept;

using QVMusicMediaItemPointer = std::shared_ptr<const QVMusicMediaItem>;

struct QVMusicPlaylist
{
    quint64 persistentID = 0;
    // The enclosing playlist folder's ID; 0 for none.
    quint64 parentID = 0;
    QString name;
    // The library's kinds: 0 a plain playlist, 3 a folder of playlists.
    int kind = 0;
    // 3: a playlist read but never written (a ".xspf" file).
    int distinguishedKind = 0;
    bool isMaster = false;
    // The entries' IDs, in the playlist's order.
    QList<quint64> itemIDs;
    // The playlist file, null for a folder.
    QString path;
};

} // namespace zinnor
