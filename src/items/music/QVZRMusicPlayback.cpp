/*
 * Turns music items into what the player and the file manager take. A playlist becomes its tracks,
 * tracks become URLs or persistent identifiers, and a path becomes a reveal. No state is kept
 * between calls, and the lists built here keep the order of their input.
 */
#include "QVZRMusicPlayback.h"

#include "QVFileBrowserServices.h"
#include "QVMusicPlayer.h"
#include "QVUserDefaults.h"
#include "QVZRPlaylist.h"
#include "QVZRTrackItem.h"

namespace zinnor {

qint64 QVZRSongPlaybackMode()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("SongPlaybackMode");
    // Just a missing value becomes 1; a stored 0 is returned as 0.
    return defaults.objectForKey(key).isValid() ? defaults.integerForKey(key) : 1;
}

bool QVZRPlayTracks(const QList<std::shared_ptr<QVZRTrackItem>> &tracks)
{
    QList<QUrl> urls;
    for (const std::shared_ptr<QVZRTrackItem> &track : tracks) {
        const QUrl url = track->URL();
        // A track with an empty URL is left out, so three tracks may hand over two URLs.
        if (!url.isEmpty())
            urls.append(url);
    }
    return QVMusicPlayer::sharedPlayer().playURLs(urls);
}

QList<std::shared_ptr<QVZRTrackItem>> QVZRPlaylistTracks(const QVZRPlaylist &playlist)
{
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const std::shared_ptr<QVZRItem> &member : playlist.items()) {
        if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member))
            tracks.append(std::move(track));
    }
    return tracks;
}

QStringList QVZRTrackIDs(const QList<std::shared_ptr<QVZRTrackItem>> &tracks)
{
    QStringList ids;
    for (const std::shared_ptr<QVZRTrackItem> &track : tracks)
        ids.append(track->persistentID());
    return ids;
}

QVZRActionResponse QVZRRevealMusicPath(const QString &path, QVZRLaunchOptions options)
{
    if (path.isEmpty())
        return QVZRActionResponseFailed;
    // A path that belongs to an item is revealed by the item code, whose response is passed on;
    // other paths go straight to the file browser.
    if (const std::shared_ptr<QVZRItem> item = QVZRItem::itemWithPath(path, QString()))
        return QVZRItem::revealItems({item}, options);
    QVFileBrowserServices::sharedInstance().revealPaths({path}, options & QVZRLaunchOptionUseCurrentBrowserWindow,
                                                        options & QVZRLaunchOptionHideOthers);
    return QVZRActionResponseDone;
}

} // namespace zinnor
