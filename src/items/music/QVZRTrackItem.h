// One entry of the user's music library (a song, a music video, an
// audiobook, a stream), wrapping the library's record (QVMusicMediaItem).
// The music scanner makes one per entry and links it to its album, artists,
// composer and genre (QVZRTrackGroup.h, QVZRAlbum.h). Typing its name finds
// it, Return plays it in the music application (QVZRMusicPlayback.h),
// browsing into it shows its groups and information.
//
// Two copies present the same track in a particular place: the album track
// (listed inside its album, titled by disc and track number) and the current
// track (the song that plays now, "Now Playing"). All three share one
// identifier ("QVZRTrackItem:" and the 16-digit persistent ID), so they share
// one habit record.
#pragma once

#include "QVMusicRecords.h"
#include "QVZRNamedItem.h"

#include <QHash>
#include <QSharedData>

namespace zinnor {

class QVZRAlbum;
class QVZRArtist;
class QVZRComposer;
class QVZRGenre;
class QVZRIdenticallyNamedTracks;
class QVZRTrackGroup;

using QVZRArtistList = QList<std::shared_ptr<QVZRArtist>>;
using QVZRSharedArtistList = std::shared_ptr<const QVZRArtistList>;

// A persistent ID as exactly 16 upper-case hexadecimal digits.
QString QVZRPersistentIDString(quint64 persistentID);

class QVZRTrackItem : public QVZRNamedItem
{
public:
    // Made by the scanner through create(): the parent (the music rule) and
    // the record; with the flag the artists' names lead the name.
    static std::shared_ptr<QVZRTrackItem> trackWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                          QVMusicMediaItemPointer mediaItem,
                                                          bool prefixSongTitleWithArtistName);
    // The names an untitled track is called by, localized: a scan looks
    // them up once for all its tracks, whose untitled names ("Artist:
    // Album") are then one block per distinct name.
    struct UntitledNames
    {
        QString unknownAlbum;
        QString untitledPodcast;
        QString unknownArtist;
        struct Name
        {
            QVSearchCharacterBuffer bytes;
            bool eightBit = true;
        };
        mutable QHash<QString, Name> madeNames;
        static UntitledNames localized();
    };
    static std::shared_ptr<QVZRTrackItem> trackWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                          QVMusicMediaItemPointer mediaItem,
                                                          bool prefixSongTitleWithArtistName,
                                                          const UntitledNames &untitledNames);
    QVZRTrackItem() = default;

    static QString staticClassName() { return QStringLiteral("QVZRTrackItem"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Song"); }

    // Links, set by the scanner and the merge.
    const QVMusicMediaItemPointer &mediaItem() const { return m_mediaItem; }
    // The groups the track belongs to, in one block that the tracks of one
    // album with the same artists, composer and genre share (shareLinks()).
    struct Links : QSharedData
    {
        std::shared_ptr<QVZRAlbum> album;
        QVZRSharedArtistList artists;
        std::shared_ptr<QVZRComposer> composer;
        std::shared_ptr<QVZRGenre> genre;
        bool operator==(const Links &other) const
        {
            return album == other.album && artists == other.artists && composer == other.composer
                && genre == other.genre;
        }
        friend size_t qHash(const Links &links, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, static_cast<const void *>(links.album.get()),
                              static_cast<const void *>(links.artists.get()),
                              static_cast<const void *>(links.composer.get()),
                              static_cast<const void *>(links.genre.get()));
        }
    };
    using LinksTable = QHash<Links, QExplicitlySharedDataPointer<Links>>;
    // Takes the table's block of links equal to the track's, or enters the
    // track's own (the tracks of a scan share them).
    void shareLinks(LinksTable &table);
    std::shared_ptr<QVZRAlbum> album() const { return links().album; }
    void setAlbum(std::shared_ptr<QVZRAlbum> album);
    // The artists; tracks of the same artists share one list object.
    const QVZRSharedArtistList &artists() const { return links().artists; }
    void setArtists(QVZRSharedArtistList artists);
    std::shared_ptr<QVZRComposer> composer() const { return links().composer; }
    void setComposer(std::shared_ptr<QVZRComposer> composer);
    std::shared_ptr<QVZRGenre> genre() const { return links().genre; }
    void setGenre(std::shared_ptr<QVZRGenre> genre);

    // A copy of the track as another track class, sharing record and links.
    template<class T> std::shared_ptr<T> cloneAs() const
    {
        auto copy = std::make_shared<T>();
        copyInto(*copy);
        return copy;
    }
    std::shared_ptr<QVZRTrackItem> albumTrackItem() const;

    // Values read from the record.
    QString persistentID() const { return resourceLocator(); }
    // 0 unknown, 1 local file, 2 stream, 3 remote.
    quint64 trackType() const;
    quint64 totalTime() const;
    quint64 discNumber() const;
    quint64 trackNumber() const;
    // 0-10 (half stars).
    quint64 rating() const;
    bool isVideoTrack() const;
    bool isLoved() const { return false; }
    QUrl URL() const override;
    // Whether the genre is one of the classical genres.
    bool isClassical() const;
    // The composer alone for a classical track with composer, else the
    // artists.
    QList<std::shared_ptr<QVZRTrackGroup>> primaryArtists() const;
    // The stored name as it is.
    QString trackName() const { return storedName(); }
    // Disc, then track number, then name.
    QVComparisonResult compareTrackNumber(const QVZRTrackItem &other) const;

    QString combinedArtistName() const;
    QString artistOrAlbumName() const;
    QString artistAndAlbumName() const;
    // "03:05", "1:02:05"; spoken: "1 hr 2 min 5 sec". Null for 0 s.
    QString duration(bool spoken) const;
    std::shared_ptr<QVZRIdenticallyNamedTracks> identicallyNamedTracks() const;

    // Item operations.
    QString categoryName() const override { return staticCategoryName(); }
    QStringList categoryNames(qsizetype maxCount) const override;
    float baseRatingAdjustment() const override;
    QString originalName() const override;
    QString searchSuffix() const override { return combinedArtistName(); }
    bool isValid() const override;
    QString itemIdentifierPrefix() const override { return staticClassName(); }
    QString inspectorDetailsLabel() const override;
    QString inspectorDetailsString() const override;
    QVOrderedDictionary<QString, QVariant> labeledProperties() const override;
    void addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects) override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString iconName(bool highlighted) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListSubtitleVisibilityDiscriminator() const override { return staticCategoryName(); }
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString accessibilityTitleDescriptionComponent() const override { return artistOrAlbumName(); }
    QString accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const override;
    QString showChildrenActionName() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    std::shared_ptr<QVZRItem> parentItem() const override;
    QVZRItemList additionalInfoItems() const override;

    // Playing and revealing (QVZRMusicPlayback.cpp).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // A song's file is shown in the file manager.
    bool canBeRevealed() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    // Whether a remote track can be reached; an alert says so when not.
    bool checkInternetConnection() const;
    // The track's ID, then those of the rest of its album from this track on.
    QStringList remainingAlbumTrackIDs() const;

    // The class-wide set of classical genre names, made on first use.
    static const QSet<QString> &classicalGenreNames();

protected:
    void initTrack(QVMusicMediaItemPointer mediaItem);
    void copyInto(QVZRTrackItem &copy) const;

private:
    const Links &links() const;
    // The track's own block (copied from a shared one first).
    Links &mutableLinks();

    QVMusicMediaItemPointer m_mediaItem;
    QExplicitlySharedDataPointer<Links> m_links;
};

// One per track of the library: the named item, the record and the links.
static_assert(sizeof(void *) != 8 || sizeof(QVZRTrackItem) <= 96,
              "QVZRTrackItem grew: every track takes a larger pool block");

// A track listed inside its album: "02/07 - Song" on multi-disc albums,
// "07 - Song" on others.
class QVZRAlbumTrackItem : public QVZRTrackItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRAlbumTrackItem"); }
    QString className() const override { return staticClassName(); }
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
};

// The song that the music application plays: "Now Playing:  Title".
class QVZRCurrentTrackItem : public QVZRTrackItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCurrentTrackItem"); }
    QString className() const override { return staticClassName(); }
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString accessibilityTitleNameComponent() const override { return titleForDisplayContext(nullptr); }
};

} // namespace zinnor
