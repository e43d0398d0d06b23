// The groups a song belongs to: its artists, composer and genre, the
// best-rated songs of each (best-of lists), the songs that share a name,
// the albums that share a title, and the sub-lists that browsing builds.
// Each is found by name, plays as a whole (QVZRMusicPlayback.h) and browses
// into: an artist, composer or genre shows its best-of list, an artist's
// collaborations and the lists of the albums, artists, composers or genres
// of its songs before the songs, so the library narrows step by step.
//
// Track groups are lazy (QVZRLazyItemGroup): the music scanner counts their
// members, and browsing finds them by walking the music rule's items with
// containsTrackItem(). Albums are in QVZRAlbum.h, playlists in
// QVZRPlaylist.h.
#pragma once

#include "QVZRDistinctItemGroup.h"
#include "QVZRLazyItemGroup.h"
#include "QVZRSortedDistinctItemGroup.h"
#include "QVZRTrackItem.h"

namespace zinnor {

// The name without a trailing bracketed suffix ("Song (Live)" gives "Song");
// the name itself when nothing would remain.
QString QVZRTrackNameWithoutBracketedSuffix(const QString &name);
// Equal ignoring case once both lost their bracketed suffix.
bool QVZRTrackNamesAreEquivalent(const QString &a, const QString &b);

// What makes a track a best-of track: a rating of at least the rule's
// (half stars; 0 admits none by rating).
class QVZRTrackPredicate : public QVZRObject
{
public:
    explicit QVZRTrackPredicate(quint64 requiredRating)
        : m_requiredRating(requiredRating)
    {
    }
    QString className() const override { return QStringLiteral("QVZRTrackPredicate"); }
    bool evaluateTrackItem(const QVZRTrackItem &track) const;
    quint64 requiredRating() const { return m_requiredRating; }

private:
    quint64 m_requiredRating = 0;
};

// The music rule as its items see it: the music rule implements it.
class QVZRMusicRuleInterface
{
public:
    virtual ~QVZRMusicRuleInterface() = default;
    // The best-of threshold in half stars.
    virtual quint64 bestOfListRating() const = 0;
    std::shared_ptr<QVZRTrackPredicate> bestOfListPredicate() const
    {
        return std::make_shared<QVZRTrackPredicate>(bestOfListRating());
    }
};

class QVZRTrackGroup : public QVZRLazyItemGroup
{
public:
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRTrackGroup"); }
    QString className() const override { return staticClassName(); }

    QString itemNotation() const override { return QStringLiteral("track"); }
    virtual bool containsTrackItem(const QVZRTrackItem &track) const;
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
    virtual bool showCategoryNameDuringTrackBrowsing() const { return false; }
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    virtual QString localizedKindToAppend() const { return localizedCategoryName(); }
    // Appends " (<kind>)" to the name.
    void appendKindToName();
    virtual bool filterByAlbum() const { return false; }
    virtual bool filterByArtist() const { return false; }
    virtual bool filterByComposer() const { return false; }
    virtual bool filterByGenre() const { return false; }
    // The category of the group's kind.
    std::shared_ptr<QVZRItem> parentItem() const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // How many folder levels above a song's file the group's folder lies; 0
    // when the group has none.
    virtual int revealEnclosingFolderLevel() const { return 0; }
    bool canBeRevealed() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    QString shiftRevealActionName() const override;
    // The members; sorted by album name, then disc and track, with the flag.
    QList<std::shared_ptr<QVZRTrackItem>> sortedTrackItems(bool sorted) const;

    // Playing (QVZRMusicPlayback.cpp).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString optionOpenActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override { return staticClassName(); }
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
    // The tracks of the items: groups' members, playlists' entries, tracks.
    static QList<std::shared_ptr<QVZRTrackItem>> trackItemsFromItems(const QVZRItemList &items, bool shuffled);
    static QStringList trackIDsFromItems(const QVZRItemList &items, bool shuffled = false);

protected:
    // The music rule that owns the group.
    std::shared_ptr<QVZRItemRule> musicRule() const;
};

class QVZRArtist : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRArtist"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Artist"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    bool showCategoryNameDuringTrackBrowsing() const override { return true; }
    bool filterByAlbum() const override { return true; }
    bool filterByGenre() const override { return true; }
    int revealEnclosingFolderLevel() const override { return 2; }
    QVZRItemList artistCollaborations() const;
};

class QVZRArtistCollaboration : public QVZRTrackGroup
{
public:
    static std::shared_ptr<QVZRArtistCollaboration> collaborationWithParent(const std::shared_ptr<QVZRArtist> &parent,
                                                                            const QVZRSharedArtistList &artists);
    static QString staticClassName() { return QStringLiteral("QVZRArtistCollaboration"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Artist Collaboration"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    // "A & B, C", the browsed artist first.
    QString originalName() const override;
    std::unique_ptr<QVZRItemEnumerator> unfilteredItemsEnumerator() const override;

private:
    QVZRSharedArtistList m_artists;
    std::weak_ptr<QVZRItemRule> m_rule;
};

class QVZRComposer : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRComposer"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Composer"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    bool showCategoryNameDuringTrackBrowsing() const override { return true; }
    bool filterByAlbum() const override { return true; }
    bool filterByGenre() const override { return true; }
};

class QVZRGenre : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRGenre"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Genre"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    bool showCategoryNameDuringTrackBrowsing() const override { return true; }
    bool filterByAlbum() const override { return true; }
    bool filterByArtist() const override { return true; }
    bool filterByComposer() const override { return true; }
};

// The best-rated songs of a group (its parent object).
class QVZRBestOfList : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRBestOfList"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Best Of List"); }
    QString iconName(bool highlighted) const override;
    // "QVZRBestOfList:QVZRArtist" and the like.
    QString itemIdentifierPrefix() const override;
    QString localizedKindToAppend() const override;
    std::shared_ptr<QVZRObject> groupMemberIterationContext() const override;
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    std::shared_ptr<QVZRTrackGroup> ratedGroup() const;
};

class QVZRLovedTracks : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRLovedTracks"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Loved Song"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override { return track.isLoved(); }
};

class QVZRIdenticallyNamedTracks : public QVZRTrackGroup
{
public:
    using QVZRTrackGroup::QVZRTrackGroup;
    static QString staticClassName() { return QStringLiteral("QVZRIdenticallyNamedTracks"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Identically Named Songs"); }
    QString iconName(bool highlighted) const override;
    bool containsTrackItem(const QVZRTrackItem &track) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
};

class QVZRIdenticallyNamedAlbums : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;
    static QString staticClassName() { return QStringLiteral("QVZRIdenticallyNamedAlbums"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Identically Named Albums"); }
    QString itemNotation() const override { return QStringLiteral("album"); }
    QString iconName(bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
};

// A sub-list that browsing builds: the albums, artists, composers or genres
// of a group's songs (its resource locator names which).
class QVZRFilteredTracks : public QVZRSortedDistinctItemGroup
{
public:
    using QVZRSortedDistinctItemGroup::QVZRSortedDistinctItemGroup;
    static QString staticClassName() { return QStringLiteral("QVZRFilteredTracks"); }
    QString className() const override { return staticClassName(); }
    QString iconName(bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
};

} // namespace zinnor
