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
// Tag cache: the tags of each file are kept with its size and modification
// time in "MusicTags.cache" in the cache folder, written atomically after a
// reload that read new tags, so that a rescan reads only changed files. A
// cache that cannot be read is moved aside ("-disabled-<time>") and the
// library reads every file again.
#pragma once

#include "QVError.h"
#include "QVMusicRecords.h"
#include "QVMusicTrackTags.h"

#include <QHash>
#include <atomic>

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
    // How many files the last reload read the tags of (not from the cache).
    qsizetype filesReadByLastReload() const { return m_filesRead; }

    // The ID of a text (a path below the folder, a URL).
    static quint64 persistentIDForString(const QString &string);
    // The ID of the file at the absolute path, when it lies below the folder.
    std::optional<quint64> persistentIDForPath(const QString &path) const;

    // The largest tag cache read: a library of a hundred thousand songs
    // writes some tens of megabytes.
    static constexpr qint64 MaximumTagCacheSize = qint64(256) * 1024 * 1024;

private:
    struct CachedTags
    {
        qint64 size = 0;
        qint64 modified = 0;
        QVMusicTrackTags tags;
    };
    void readTagCache();
    void writeTagCache() const;

    QString m_folder;
    QString m_tagCachePath;
    QList<QVMusicMediaItemPointer> m_mediaItems;
    QList<QVMusicPlaylist> m_playlists;
    QHash<QString, CachedTags> m_tagCache;
    bool m_didReadTagCache = false;
    qsizetype m_filesRead = 0;
};
