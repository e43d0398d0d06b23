// The user's music library on this system: the audio and video files below
// the music folder (XDG_MUSIC_DIR), their tags read through TagLib
// (QVMusicTrackTags), and the playlist files among them
// (QVMusicPlaylistFile). The music rule keeps one library and its scanner
// reloads it on the scan thread; the records it answers (QVMusicRecords.h)
// are what the track items wrap.
//
// Identity: an entry's persistent ID is the first 64 bits of the SHA-256 of
// its path below the music folder (a stream's: of its URL), so it stays the
// same across scans and machines with the same folder layout. An album's ID
// is made the same way from the album artist (else the file's folder) and
// the album title; entries without album title share the unknown album, ID
// 0. Kinds: audio files are songs (2), "audio/x-m4b" audiobooks (5), video
// files music videos (7).
//
// Playlists: every ".m3u", ".m3u8" and ".xspf" file; a folder that holds
// only playlists (and such folders) is a playlist folder, the parent of the
// playlists in it. http(s) entries of playlists are streams, entries of
// their own.
//
// The players: what the installed music players keep of the songs
// (QVMusicPlayerLibrary, read at every reload) is joined with the files by
// their paths: a player's play count stands when it is larger than the
// file's, its rating and last play over the file's; its playlists (smart
// ones with what their rules select) are playlists of the library, never
// written to.
//
// Tag cache: the tags of each file are kept with its size and modification
// time in "MusicTags.cache" in the cache folder, written atomically after a
// reload that read new tags, so that a rescan reads only changed files. A
// cache that cannot be read is moved aside ("-disabled-<time>") and the
// library reads every file again. Between reloads the table stays in the file
// only (each reload reads it again, a few milliseconds for tens of thousands
// of songs); only a table the file could not take is kept in memory, so that
// an unwritable cache does not make every rescan read every file.
#pragma once

#include "QVError.h"
#include "QVMusicRecords.h"
#include "QVMusicTrackTags.h"

#include <QHash>
#include <atomic>
#include <optional>
#include <utility>

namespace zinnor {

class QVMusicLibrary
{
public:
    // The library of the folder (null: the user's music folder); null and the
    // error when the folder is not there.
    static std::shared_ptr<QVMusicLibrary> libraryWithFolder(const QString &folder, QVError *error);
    explicit QVMusicLibrary(QString folder);

    const QString &folder() const { return m_folder; }
    // The tag cache's file; the cache folder's "MusicTags.cache" unless set.
    QString tagCachePath() const;
    void setTagCachePath(const QString &path) { m_tagCachePath = path; }

    // Reads the folder again (scan thread); the stop flag ends the walk early,
    // keeping what was read.
    void reloadData(const std::atomic<bool> *stop = nullptr);
    const QList<QVMusicMediaItemPointer> &allMediaItems() const { return m_mediaItems; }
    const QList<QVMusicPlaylist> &allPlaylists() const { return m_playlists; }
    // The records of the last reload, handed over: the library holds none
    // afterwards (until the next reload), so that they are kept only by what
    // was made of them.
    QList<QVMusicMediaItemPointer> takeMediaItems() { return std::exchange(m_mediaItems, {}); }
    QList<QVMusicPlaylist> takePlaylists() { return std::exchange(m_playlists, {}); }
    // The files of the installed players that the last reload found and
    // could not read (their play counts, ratings and playlists are missing).
    const QStringList &unreadablePlayerFiles() const { return m_unreadablePlayerFiles; }
    // How many files the last reload read the tags of (not from the cache).
    qsizetype filesReadByLastReload() const { return m_filesRead; }
    // How many files' tags the library holds in memory between reloads: none
    // unless the cache file could not be written.
    qsizetype tagCacheEntriesHeld() const { return m_tagCache.size(); }

    // The ID of a text (a path below the folder, a URL).
    static quint64 persistentIDForString(const QString &string);
    // The ID of the file at the absolute path, when it lies below the folder.
    std::optional<quint64> persistentIDForPath(const QString &path) const;

    // The largest tag cache read: a library of a hundred thousand songs
    // writes some tens of megabytes.
    static constexpr qint64 MaximumTagCacheSize = qint64(256) * 1024 * 1024;

    // A file's tags as the cache keeps them, with the size and modification
    // time (milliseconds since 1970) they were read at.
    struct CachedTags
    {
        qint64 size = 0;
        qint64 modified = 0;
        QVMusicTrackTags tags;
    };
    // The table of a tag cache's bytes, by path below the music folder;
    // nothing when the bytes are not a whole cache of this version (the fuzz
    // target's entry).
    static std::optional<QHash<QString, CachedTags>> parseTagCache(const QByteArray &data);

private:
    void readTagCache();
    // Whether the file took the table.
    bool writeTagCache() const;

    QString m_folder;
    QString m_tagCachePath;
    QList<QVMusicMediaItemPointer> m_mediaItems;
    QList<QVMusicPlaylist> m_playlists;
    // The cache's table: read at the start of a reload, let go at its end
    // once the file holds it.
    QHash<QString, CachedTags> m_tagCache;
    // Whether m_tagCache is the table to use (else the file is read).
    bool m_holdsTagCache = false;
    qsizetype m_filesRead = 0;
    QStringList m_unreadablePlayerFiles;
};

} // namespace zinnor
