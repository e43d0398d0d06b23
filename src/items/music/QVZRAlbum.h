// The songs the music library files under one album: the group a track
// shows and browses to first. It lists its songs in disc and track order
// with their numbers in front, shows its album artist as subtitle and takes
// the artwork of one of its songs as its icon. Songs without album title
// are collected in the unknown album, which a song is played alone from.
#pragma once

#include "QVZRTrackGroup.h"

namespace zinnor {

class QVZRAlbum : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRAlbum"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Album"); }
    QString categoryName() const override { return staticCategoryName(); }
    QStringList categoryNames(qsizetype maxCount) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    virtual bool isUnknownAlbum() const { return false; }
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    bool showCategoryNameDuringTrackBrowsing() const override { return true; }
    bool isLoved() const { return m_isLoved; }
    void setIsLoved(bool loved) { m_isLoved = loved; }
    bool isMultiDiscAlbum() const { return m_isMultiDiscAlbum; }
    void setIsMultiDiscAlbum(bool multiDisc) { m_isMultiDiscAlbum = multiDisc; }
    const QString &albumArtist() const { return m_albumArtist; }
    void setAlbumArtist(const QString &albumArtist) { m_albumArtist = albumArtist; }
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // The album artist.
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // The album tracks in disc and track order.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The one artist of all its songs, else the "Album" category.
    std::shared_ptr<QVZRItem> parentItem() const override;
    int revealEnclosingFolderLevel() const override { return 1; }

private:
    // Browsing recomputes it from a const list.
    mutable bool m_isMultiDiscAlbum = false;
    bool m_isLoved = false;
    QString m_albumArtist;
};

class QVZRUnknownAlbum : public QVZRAlbum
{
public:
    using QVZRAlbum::QVZRAlbum;
    static QString staticClassName() { return QStringLiteral("QVZRUnknownAlbum"); }
    QString className() const override { return staticClassName(); }
    bool isUnknownAlbum() const override { return true; }
};

} // namespace zinnor
