// The records of the music library as the item model reads them: one entry
// (a song, a video, an audiobook, a stream), one playlist. They stand in for
// the library interface of the other platform, with its numbering of kinds
// kept, so that the tracks, groups and the music scanner speak of a record
// the same way whatever reads the library (QVMusicLibrary).
//
// A record is made once per scan and not changed afterwards; it is shared by
// the track item of that scan and read from any thread.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>
#include <memory>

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

struct QVMusicMediaItem
{
    // The first 64 bits of the SHA-256 of the path below the music folder
    // (of the URL for a stream); hasPersistentID false for none.
    quint64 persistentID = 0;
    QString title;
    QString artist;
    QString composer;
    QString genre;
    // The album: its title, album artist and key (0 for the unknown album).
    QString albumTitle;
    QString albumArtist;
    quint64 albumPersistentID = 0;
    quint64 totalTimeMilliseconds = 0;
    quint64 trackNumber = 0;
    quint64 discNumber = 0;
    quint64 beatsPerMinute = 0;
    quint64 bitRate = 0;
    // 0-100; computed ratings (derived from the album) never occur here.
    quint64 rating = 0;
    quint64 playCount = 0;
    QDateTime lastPlayedDate;
    QDateTime addedDate;
    // The picture beside the file ("cover.jpg", "folder.jpg"), null when none;
    // embedded artwork is read from the file when asked.
    QString folderArtworkPath;
    // (The small fields side by side: 16 bytes less per record than with
    // each in an 8-byte slot of its own.)
    int mediaKind = QVMusicMediaKindSong;
    int locationType = QVMusicLocationUnknown;
    bool hasPersistentID = true;
    bool ratingIsComputed = false;
    bool isVideo = false;
    bool isPurchased = false;
    bool isDRMProtected = false;

    // Where the media lie: a file's URL, a stream's. A file's location is
    // kept as its path (as a URL it would take some 200 bytes more per
    // record) and made into its URL when asked.
    QUrl location() const { return m_filePath.isNull() ? m_location : QUrl::fromLocalFile(m_filePath); }
    void setLocation(const QUrl &url);
    void setFilePath(const QString &path)
    {
        m_filePath = path;
        m_location = QUrl();
    }
    bool isFile() const { return m_filePath.isNull() ? m_location.isLocalFile() : !m_filePath.isEmpty(); }
    // Whether there is a location (a file's or a stream's).
    bool hasLocation() const { return m_filePath.isNull() ? !m_location.isEmpty() : !m_filePath.isEmpty(); }
    // The local file's path; empty for other locations.
    QString filePath() const { return m_filePath.isNull() ? m_location.toLocalFile() : m_filePath; }
    // Whether location() == url, without making a URL unless the paths
    // match (a search through every track for the one that plays).
    bool isLocatedAt(const QUrl &url) const
    {
        if (m_filePath.isEmpty())
            return location() == url;
        return url.isLocalFile() && url.toLocalFile() == m_filePath && QUrl::fromLocalFile(m_filePath) == url;
    }
    // The artwork, scaled to fit the size: the picture embedded in the file,
    // else the folder's picture; a null image when there is none. Reads the
    // file (main thread, when an icon is drawn).
    QImage artwork(const QSize &size) const;

private:
    // A file's path (the location being its URL), else null and the location
    // itself.
    QString m_filePath;
    QUrl m_location;
};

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
