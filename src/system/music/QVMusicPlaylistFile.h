// Playlist files of the music folder: ".m3u" and ".m3u8" lists of paths and
// URLs, and XSPF (".xspf") XML playlists. The music library reads them as its
// playlists; "Add to" a playlist appends to an M3U file.
//
// Entries are relative paths (to the playlist's folder), absolute paths,
// "file:" URLs and http(s) streams; other URLs and comment lines are passed
// over. An ".m3u" file is UTF-8 when its bytes are valid UTF-8, else
// Latin-1, as older players wrote it; ".m3u8" is always UTF-8.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zinnor {

namespace QVMusicPlaylistFile {

// The largest playlist file read: a list of a hundred thousand songs is a
// few megabytes.
inline constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

// Whether the path names a playlist file by its extension, and whether that
// playlist can be written to.
bool isPlaylistPath(const QString &path);
bool isWritablePlaylistPath(const QString &path);

// The entries of a playlist's bytes: local files as file URLs (paths
// cleaned, relative ones resolved against the folder), streams as their
// http(s) URLs, in order.
QList<QUrl> parseM3U(const QByteArray &data, const QString &folder, bool forceUTF8);
QList<QUrl> parseXSPF(const QByteArray &data, const QString &folder);
// Reads the playlist file at the path (by its extension); nothing when it
// cannot be read.
QList<QUrl> read(const QString &path, QVError *error = nullptr);

// Appends the files to the M3U playlist at the path, written anew
// atomically: the lines already there stay byte for byte, each file becomes
// one line (relative to the playlist's folder when it lies below it). A
// path holding a line break is refused and the file left untouched, as is a
// playlist that is no M3U file or cannot be read.
bool appendFiles(const QString &playlistPath, const QStringList &files, QVError *error = nullptr);

} // namespace QVMusicPlaylistFile

} // namespace zinnor
