/*
 * Plays, lists, extends and reveals one playlist, with the playlist type deciding which of these
 * apply. Opening it without an argument plays its tracks, while opening it with one appends the
 * sent tracks to the playlist's file, which only type 13 allows. Sent items, be they songs,
 * groups, playlists or a multiple selection, are flattened by
 * QVZRTrackGroup::trackItemsFromItems(), both when a drop is judged and when it is carried out. A
 * folder finds its playlists by walking the rule's index for items whose parent it is.
 */
#include "QVZRPlaylist.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVMusicPlaylistFile.h"
#include "QVShuffle.h"
#include "QVZRItemRule.h"
#include "QVZRItemsLogging.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRMusicPlayback.h"
#include "QVZRTrackGroup.h"
#include "QVZRTrackItem.h"

namespace zinnor {

QString QVZRPlaylist::categoryName() const
{
    return isPlaylistFolder() ? QStringLiteral("Playlist Folder") : staticCategoryName();
}

QStringList QVZRPlaylist::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRDistinctItemGroup::categoryNames(maxCount);
    // A folder calls itself "Playlist Folder" in categoryName(), so the plain playlist name is
    // added here if maxCount leaves room.
    if (isPlaylistFolder() && names.size() < maxCount)
        names.append(staticCategoryName());
    return names;
}

QString QVZRPlaylist::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    switch (m_playlistType) {
    case 2:
        return QStringLiteral("Music/Audiobook");
    case 3:
        return QStringLiteral("Music/Podcast");
    case 4:
    case 5:
        return QStringLiteral("Music/Movie");
    case 6:
        return QStringLiteral("Music/TVShow");
    case 7:
        return QStringLiteral("ApplicationTemplate");
    case 8:
        return QStringLiteral("Music/Ringtone");
    case 9:
        return QStringLiteral("Music/Genius");
    case 10:
        return QStringLiteral("Music/PurchasedMusic");
    case 11:
        return QStringLiteral("Music/PlaylistFolder");
    case 12:
        return QStringLiteral("Music/SmartPlaylist");
    // Types 13 and 14 end here, as does a type not listed above.
    default:
        return QStringLiteral("Music/Playlist");
    }
}

QVZRItemList QVZRPlaylist::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // With bit 0x20 set, a folder is listed by the base class like the other playlist types.
    if (isPlaylistFolder() && !(browseOptions & 0x20)) {
        const std::shared_ptr<QVZRItemRule> rule = indexingRule();
        QVZRItemList children;
        if (rule) {
            const std::unique_ptr<QVZRItemEnumerator> enumerator = rule->indexEnumeratorWithOptions(0);
            while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
                // Takes direct children only: a playlist in a nested folder has that folder as its
                // parent and shows up when that one is listed. Without a rule the list stays
                // empty.
                if ((*item)->parentObject().get() == this)
                    children.append(*item);
            }
        }
        // Items that compare equal stay in the order of the index because the sort is stable.
        std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) {
            return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
        });
        return children;
    }
    return QVZRDistinctItemGroup::children(browseOptions, preferred);
}

bool QVZRPlaylist::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    if (!isUserPlaylist() || !argument)
        return false;
    QVZRItemList items{argument};
    // A multiple selection is one item that wraps several, so it is opened up before its tracks
    // are looked for.
    if (const auto selection = std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(argument))
        items = selection->items();
    // One track among the items is enough: a selection of a song and something without tracks is
    // accepted, and the rest is dropped when adding.
    return !QVZRTrackGroup::trackItemsFromItems(items, false).isEmpty();
}

QString QVZRPlaylist::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                    Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    if (!acceptsArgument(sourceItem))
        return QString();
    return QStringLiteral("Add to \u201C%1\u201D").arg(displayName());
}

QVZRActionResponse QVZRPlaylist::revealWithOptions(QVZRLaunchOptions options)
{
    return QVZRRevealMusicPath(m_filePath, options);
}

QString QVZRPlaylist::revealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

QString QVZRPlaylist::actionHandlerClassForMultipleSelection() const
{
    // The track group class is named because its trackItemsFromItems() handles playlists next to
    // groups and single tracks.
    return QVZRTrackGroup::staticClassName();
}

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
        // The type is tested here as well, so a call that did not ask acceptsArgument() first
        // still cannot write to a smart or generated list.
        if (tracks.isEmpty() || !isUserPlaylist())
            return QVZRActionResponseFailed;
        QStringList entries;
        for (const std::shared_ptr<QVZRTrackItem> &track : tracks) {
            const QUrl url = track->URL();
            entries.append(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
        }
        QVError error;
        // All entries go to the file in one call, and a failure is logged and reported to the
        // caller instead of hiding the application.
        if (!QVMusicPlaylistFile::appendFiles(m_filePath, entries, &error)) {
            qCWarning(lcItems).noquote() << "Unable to add to the playlist" << m_filePath << error.localizedDescription();
            return QVZRActionResponseFailed;
        }
        return QVZRActionResponseDoneHideApplication;
    }
    QList<std::shared_ptr<QVZRTrackItem>> tracks = QVZRPlaylistTracks(*this);
    // Shuffles the local list of tracks; the order of the playlist itself does not change.
    if (options & QVZRLaunchOptionOption)
        shuffle(tracks);
    QVZRPlayTracks(tracks);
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

} // namespace zinnor
