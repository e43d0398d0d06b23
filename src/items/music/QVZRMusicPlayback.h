// Playing music items in the user's music application (QVMusicPlayer) and
// showing their files: how songs, albums, artists and playlists become the
// lists of songs handed over, the song playback mode, the question before a
// very long list, the offline check of remote songs and adding songs to a
// playlist file. The open operations of QVZRTrackItem, QVZRTrackGroup and
// QVZRPlaylist build on these.
//
// User default "SongPlaybackMode" (registered 1): 2 plays a chosen song
// alone; 1 plays it in its context (the playlist it was chosen in, else the
// rest of its album), but a song of the unknown album alone; any other value
// in its context.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRPlaylist;
class QVZRTrackItem;

// Lists longer than this ask first.
inline constexpr qsizetype QVZRMaximumTracksPlayedWithoutAsking = 100;

// Shows the file or folder at the path in the file manager.
QVZRActionResponse QVZRRevealMusicPath(const QString &path, QVZRLaunchOptions options);

// The "SongPlaybackMode" default, 1 when unset.
qint64 QVZRSongPlaybackMode();
// Hands the songs' URLs to the music player in this order.
bool QVZRPlayTracks(const QList<std::shared_ptr<QVZRTrackItem>> &tracks);
// The songs of the playlist, in its order.
QList<std::shared_ptr<QVZRTrackItem>> QVZRPlaylistTracks(const QVZRPlaylist &playlist);
// The songs' persistent identifiers, in their order.
QStringList QVZRTrackIDs(const QList<std::shared_ptr<QVZRTrackItem>> &tracks);

} // namespace zinnor
