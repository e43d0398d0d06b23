// One playlist of the music library (a playlist file of the music folder,
// or a folder of such files): its songs as members in the playlist's order.
// It plays them in order or shuffled, takes songs and song groups sent to
// it when it is a writable playlist ("Add to"), and shows its file in the
// file manager. A playlist folder lists the playlists inside it.
//
// Types (set by the scanner): 2 audiobooks, 3 podcasts, 4 music and home
// videos, 5 movies, 6 TV shows, 7 applications, 8 ringtones, 9 generated
// mixes, 10 purchases, 11 a folder of playlists, 12 smart, 13 a plain
// playlist (one that can be added to), 14 the library's own lists (here:
// playlists read but never written).
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRDistinctItemGroup.h"

namespace zinnor {

class QVZRPlaylist : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;
    static QString staticClassName() { return QStringLiteral("QVZRPlaylist"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override
    {
        return isSmartPlaylist() ? QVZRBaseRating::smartPlaylist : QVZRBaseRating::playlist;
    }
    static QString staticCategoryName() { return QStringLiteral("Playlist"); }
    QString categoryName() const override;
    QStringList categoryNames(qsizetype maxCount) const override;
    bool isPlaylistFolder() const { return m_playlistType == 11; }
    bool isSmartPlaylist() const { return m_playlistType == 12; }
    bool isUserPlaylist() const { return m_playlistType == 13; }
    qint64 playlistType() const { return m_playlistType; }
    void setPlaylistType(qint64 type) { m_playlistType = type; }
    void setParentPlaylist(const std::shared_ptr<QVZRPlaylist> &playlist) { setParentObject(playlist); }
    // The playlist's file (a folder's path for a folder), set by the scanner.
    QString path() const override { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    QString itemNotation() const override { return QStringLiteral("track"); }
    QString iconName(bool highlighted) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    bool isPotentialSendToTargetItem() const override { return isUserPlaylist(); }
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override;
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    bool canBeRevealed() const override { return !m_filePath.isEmpty(); }
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString optionOpenActionName() const override;

private:
    qint64 m_playlistType = 13;
    QString m_filePath;
};

} // namespace zinnor
