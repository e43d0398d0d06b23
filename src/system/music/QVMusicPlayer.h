// The user's music application, driven over its MPRIS interface
// ("org.mpris.MediaPlayer2" on the session bus): what the music items call to
// play songs and lists and to ask which song plays.
//
// The music application is the desktop's default application of
// "audio/x-mpegurl" (playlists), else of "audio/mpeg". Its player on the bus
// is the "org.mpris.MediaPlayer2.*" service whose "DesktopEntry" names that
// application, else the first one that takes "file" URIs. One song is handed
// over as its URI (Player.OpenUri); a list of songs is written as a private
// ".m3u8" playlist (readable by the user alone, in a folder of
// $XDG_RUNTIME_DIR of the user alone) whose URI is handed over. Streams are
// passed on only as http(s) URLs. When no player runs, the application's
// desktop entry is started with the song or the list as its argument.
//
// Main thread. Questions to the player wait at most two seconds.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace zinnor {

class QVMusicPlayer
{
public:
    static QVMusicPlayer &sharedPlayer();

    // The desktop entry of the music application, null when none; its
    // identifier (the entry's name without ".desktop") and display name.
    QString musicApplicationPath() const;
    QString musicApplicationIdentifier() const;
    QString musicApplicationName() const;

    // The bus name of the music application's player, null when none runs.
    QString playerService() const;
    bool isRunning() const { return !playerService().isNull(); }

    // Plays the URLs (files, or http(s) streams) in order: whether they were
    // handed to a player or to a started application.
    bool playURLs(const QList<QUrl> &urls);
    // The URL of the song that plays ("xesam:url" of the player's metadata);
    // empty when no player runs or it tells none.
    QUrl currentTrackURL() const;

    // The private list written for the URLs; null when it cannot be written.
    static QString writePrivatePlaylist(const QList<QUrl> &urls);

    // For tests: the bus to use instead of the session bus (nullopt: the
    // session bus again).
    static void setBusForTesting(std::optional<QDBusConnection> bus);

private:
    QVMusicPlayer() = default;
    QDBusConnection bus() const;
};

} // namespace zinnor
