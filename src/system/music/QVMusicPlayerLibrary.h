// What the desktop's music players keep of their own about the songs of the
// music folder: how often and when each was played, how the user rated it,
// and the players' playlists. QVMusicLibrary joins it with the folder's
// tracks at every reload: a song's play count, rating and last play come
// from here where a player knows the song, and the players' playlists are
// playlists of the library beside the folder's playlist files.
//
// Players read, each only when its desktop entry is installed (a player
// that is not installed adds nothing, whatever files it left behind):
//   - Rhythmbox: "$XDG_DATA_HOME/rhythmbox/rhythmdb.xml", one <entry> per
//     song with its "play-count", "last-played" (seconds since 1970) and
//     "rating" (0-5 stars), and "playlists.xml", whose static playlists list
//     their songs' locations and whose automatic (smart) playlists keep only
//     their rule: a query, a sort and a limit. The player does not store
//     what a rule selects, so the rule is evaluated here over the player's
//     own records, as the player would (QVRhythmboxLibrary.cpp);
//   - Elisa, KDE's music player: its SQLite database
//     "$XDG_DATA_HOME/elisa/elisaDatabase.db", opened read-only in a private
//     view (the player holds the file exclusively while it runs), its rating
//     (0-10) of each track and the play count and last play (milliseconds
//     since 1970) of each file. It keeps no playlists of its own (it saves
//     playlist files, which the folder holds).
//
// Outside files: every file goes through the regular-file reader with a size
// limit, XML through the outside-XML reader (no entity declarations); a file
// that is damaged, refused or too large gives nothing from that player
// (logged once per reload), never a part of it. Any thread.
#pragma once

#include "QVError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zinnor {

struct QVMusicPlayerSong
{
    quint64 playCount = 0;
    // UTC; invalid when the player never played it.
    QDateTime lastPlayed;
    // 0-100 as the library's records count; -1 when the player keeps none.
    int rating = -1;

    bool operator==(const QVMusicPlayerSong &other) const = default;
};

struct QVMusicPlayerPlaylist
{
    // Which player's ("rhythmbox"); with the name it makes the playlist's ID.
    QString player;
    QString name;
    // A playlist the player fills by a rule; its entries are what the rule
    // selects now, in the rule's order.
    bool isSmart = false;
    // Files as file URLs, streams as their URLs, in the player's order.
    QList<QUrl> entries;
};

struct QVMusicPlayerLibrary
{
    // By the song's file path (absolute, cleaned).
    QHash<QString, QVMusicPlayerSong> songs;
    QList<QVMusicPlayerPlaylist> playlists;

    // Takes another player's library in: of a song both know, the larger
    // play count (each counted the plays it saw), the later last play and
    // this library's rating when it has one; the playlists of both.
    void merge(const QVMusicPlayerLibrary &other);
};

namespace QVMusicPlayerLibraries {

// No player's files come near these: a library of a hundred thousand songs
// is some 150 MB of XML, a playlist file of that many a few megabytes.
constexpr qint64 MaximumRhythmboxDatabaseSize = qint64(512) * 1024 * 1024;
constexpr qint64 MaximumRhythmboxPlaylistsSize = qint64(64) * 1024 * 1024;
// The work a rule file may cause: every smart playlist's rule is tried on
// every record, so a file of thousands of rules, or of rules of thousands
// of criteria nested deep, would make each reload take hours. A playlist
// past these is left out (the others stay).
constexpr qsizetype MaximumSmartPlaylists = 200;
constexpr int MaximumQueryCriteria = 256;
constexpr int MaximumQueryDepth = 16;

// "$XDG_DATA_HOME/rhythmbox" and Elisa's database path.
QString rhythmboxFolder();
QString elisaDatabasePath();
// Whether the player's desktop entry is installed.
bool isRhythmboxInstalled();
bool isElisaInstalled();

// Rhythmbox's library from the bytes of its two files (an empty array: no
// such file); "now" is the moment a rule's "played in the last N seconds"
// counts back from. Nothing, and where and what in error ("rhythmdb.xml:3:7:
// …"), when a file is damaged or is no such file.
std::optional<QVMusicPlayerLibrary> parseRhythmbox(const QByteArray &database, const QByteArray &playlists,
                                                   const QDateTime &now, QString *error = nullptr);
// The same read from the folder (files missing there count as empty); the
// error's user info names the file that failed under "path".
std::optional<QVMusicPlayerLibrary> readRhythmbox(const QString &folder, const QDateTime &now,
                                                  QVError *error = nullptr);
// Elisa's library from its database file.
std::optional<QVMusicPlayerLibrary> readElisa(const QString &databasePath, QVError *error = nullptr);

// The libraries of the installed players, merged (Rhythmbox's first). The
// file of a player that is there and could not be read (damaged, refused,
// too large, no file) goes to unreadable.
QVMusicPlayerLibrary readInstalledPlayers(const QDateTime &now = QDateTime::currentDateTimeUtc(),
                                          QStringList *unreadable = nullptr);
// The files the installed players keep their libraries in: what to watch.
QStringList dataFilesOfInstalledPlayers();

} // namespace QVMusicPlayerLibraries

} // namespace zinnor
