#include "QVZRMusicPlayback.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVMusicPlayer.h"
#include "QVMusicPlaylistFile.h"
#include "QVShuffle.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVApplicationUtilities.h"
#include "QVUserDefaults.h"
#include "QVZRAlbum.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemsLogging.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRPlaylist.h"
#include "QVZRTrackGroup.h"

namespace {

qint64 songPlaybackMode()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("SongPlaybackMode");
    return defaults.objectForKey(key).isValid() ? defaults.integerForKey(key) : 1;
}

bool playTracks(const QList<std::shared_ptr<QVZRTrackItem>> &tracks)
{
    QList<QUrl> urls;
    for (const std::shared_ptr<QVZRTrackItem> &track : tracks) {
        const QUrl url = track->URL();
        if (!url.isEmpty())
            urls.append(url);
    }
    return QVMusicPlayer::sharedPlayer().playURLs(urls);
}

QList<std::shared_ptr<QVZRTrackItem>> playlistTracks(const QVZRPlaylist &playlist)
{
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const std::shared_ptr<QVZRItem> &member : playlist.items()) {
        if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member))
            tracks.append(std::move(track));
    }
    return tracks;
}

QStringList idsOf(const QList<std::shared_ptr<QVZRTrackItem>> &tracks)
{
    QStringList ids;
    for (const std::shared_ptr<QVZRTrackItem> &track : tracks)
        ids.append(track->persistentID());
    return ids;
}

} // namespace

QVZRActionResponse QVZRRevealMusicPath(const QString &path, QVZRLaunchOptions options)
{
    if (path.isEmpty())
        return QVZRActionResponseFailed;
    if (const std::shared_ptr<QVZRItem> item = QVZRItem::itemWithPath(path, QString()))
        return QVZRItem::revealItems({item}, options);
    QVFileBrowserServices::sharedInstance().revealPaths({path}, options & QVZRLaunchOptionUseCurrentBrowserWindow,
                                                        options & QVZRLaunchOptionHideOthers);
    return QVZRActionResponseDone;
}

// ---------------------------------------------------------------------------
// Tracks.

bool QVZRTrackItem::checkInternetConnection() const
{
    if (trackType() != 3 || QVIsInternetReachable())
        return true;
    QVAlertRequest alert;
    alert.messageText = QVLocalizedString(QStringLiteral("You are not connected to the Internet."));
    alert.informativeText
        = QVLocalizedString(QStringLiteral("This song can\u2019t be played because your computer is currently offline."));
    alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(alert);
    return false;
}

QStringList QVZRTrackItem::remainingAlbumTrackIDs() const
{
    QStringList ids{persistentID()};
    const std::shared_ptr<QVZRAlbum> owner = album();
    if (!owner)
        return ids;
    for (const std::shared_ptr<QVZRItem> &child : owner->children()) {
        const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(child);
        if (!track || track->persistentID() == persistentID())
            continue;
        if (track->discNumber() > discNumber()
            || (track->discNumber() == discNumber() && track->trackNumber() >= trackNumber()))
            ids.append(track->persistentID());
    }
    return ids;
}

QVZRActionResponse QVZRTrackItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    if (!checkInternetConnection())
        return QVZRActionResponseNone;
    const auto self = std::dynamic_pointer_cast<QVZRTrackItem>(shared_from_this());
    QList<std::shared_ptr<QVZRTrackItem>> tracks{self};
    const qint64 mode = songPlaybackMode();
    const bool alone = trackType() == 2 || mode == 2 || (mode == 1 && album() && album()->isUnknownAlbum());
    if (!alone) {
        const auto playlist = context ? std::dynamic_pointer_cast<QVZRPlaylist>(context->parentItem()) : nullptr;
        if (playlist) {
            // Played within the playlist: from this song on, as it goes on.
            const QList<std::shared_ptr<QVZRTrackItem>> members = playlistTracks(*playlist);
            qsizetype start = -1;
            for (qsizetype i = 0; i < members.size(); ++i) {
                if (members.at(i)->persistentID() == persistentID()) {
                    start = i;
                    break;
                }
            }
            if (start >= 0)
                tracks = members.mid(start);
        } else if (album()) {
            const QStringList ids = remainingAlbumTrackIDs();
            QHash<QString, std::shared_ptr<QVZRTrackItem>> byID;
            for (const std::shared_ptr<QVZRItem> &member : album()->items()) {
                if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member))
                    byID.insert(track->persistentID(), track);
            }
            tracks.clear();
            for (const QString &id : ids)
                tracks.append(id == persistentID() ? self : byID.value(id));
            tracks.removeAll(nullptr);
        }
    }
    playTracks(tracks);
    return QVZRActionResponseDoneHideApplication;
}

QString QVZRTrackItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Play"));
}

QString QVZRTrackItem::actionHandlerClassForMultipleSelection() const
{
    return QVZRTrackGroup::staticClassName();
}

std::shared_ptr<QVZRItem> QVZRTrackItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    const QString file = path();
    return file.isEmpty() ? nullptr : QVZRItem::itemWithPath(file, QString());
}

bool QVZRTrackItem::canBeRevealed() const
{
    return trackType() == 1;
}

QVZRActionResponse QVZRTrackItem::revealWithOptions(QVZRLaunchOptions options)
{
    // No player here shows a song of its library: the file manager shows the
    // file instead.
    return QVZRRevealMusicPath(path(), options);
}

QString QVZRTrackItem::revealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

// ---------------------------------------------------------------------------
// Groups and several items.

QVZRActionResponse QVZRTrackGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    return openItems({std::dynamic_pointer_cast<QVZRItem>(shared_from_this())}, context, argument, options, items);
}

QString QVZRTrackGroup::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Play"));
}

QString QVZRTrackGroup::optionOpenActionName() const
{
    return QVLocalizedString(QStringLiteral("Play in Random Order"));
}

QList<std::shared_ptr<QVZRTrackItem>> QVZRTrackGroup::trackItemsFromItems(const QVZRItemList &items, bool shuffled)
{
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        if (const auto group = std::dynamic_pointer_cast<QVZRTrackGroup>(item))
            tracks += group->sortedTrackItems(!shuffled);
        else if (const auto playlist = std::dynamic_pointer_cast<QVZRPlaylist>(item))
            tracks += playlistTracks(*playlist);
        else if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(item))
            tracks.append(std::move(track));
    }
    if (shuffled && tracks.size() >= 2)
        shuffle(tracks);
    return tracks;
}

QStringList QVZRTrackGroup::trackIDsFromItems(const QVZRItemList &items, bool shuffled)
{
    return idsOf(trackItemsFromItems(items, shuffled));
}

QVZRActionResponse QVZRTrackGroup::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    const QList<std::shared_ptr<QVZRTrackItem>> tracks = trackItemsFromItems(items, options & QVZRLaunchOptionOption);
    if (tracks.size() > QVZRMaximumTracksPlayedWithoutAsking) {
        QVAlertRequest alert;
        alert.messageText
            = QVStringWithFormat(QVLocalizedString(QStringLiteral("_playLargeNumberOfTracksAlert.messageTextFormat %@")),
                                 {QVZRLocalizedNumberString(quint64(tracks.size()))});
        alert.informativeText = QVLocalizedString(QStringLiteral("_playLargeNumberOfTracksAlert.informativeText"));
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("Play")), QVLocalizedString(QStringLiteral("Cancel"))};
        if (QVRunModalAlert(alert) != 0)
            return QVZRActionResponseShowResultItems;
    }
    playTracks(tracks);
    return QVZRActionResponseDoneHideApplication;
}

// ---------------------------------------------------------------------------
// Playlists.

QVZRActionResponse QVZRPlaylist::openInDisplayContext(const QVZRDisplayContext *context,
                                                     const std::shared_ptr<QVZRItem> &argument,
                                                     QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument) {
        QVZRItemList sent{argument};
        if (const auto selection = std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(argument))
            sent = selection->items();
        const QList<std::shared_ptr<QVZRTrackItem>> tracks = QVZRTrackGroup::trackItemsFromItems(sent, false);
        if (tracks.isEmpty() || !isUserPlaylist())
            return QVZRActionResponseFailed;
        QStringList entries;
        for (const std::shared_ptr<QVZRTrackItem> &track : tracks) {
            const QUrl url = track->URL();
            entries.append(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
        }
        QVError error;
        if (!QVMusicPlaylistFile::appendFiles(m_filePath, entries, &error)) {
            qCWarning(lcItems).noquote() << "Unable to add to the playlist" << m_filePath << error.localizedDescription();
            return QVZRActionResponseFailed;
        }
        return QVZRActionResponseDoneHideApplication;
    }
    QList<std::shared_ptr<QVZRTrackItem>> tracks = playlistTracks(*this);
    if (options & QVZRLaunchOptionOption)
        shuffle(tracks);
    playTracks(tracks);
    return QVZRActionResponseDoneHideApplication;
}

QString QVZRPlaylist::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Play"));
}

QString QVZRPlaylist::optionOpenActionName() const
{
    return QVLocalizedString(QStringLiteral("Play in Random Order"));
}
