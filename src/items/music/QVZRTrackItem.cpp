/*
 * Wraps one record of the music library as a song item that can be listed, browsed, merged and
 * played. The factory fixes identifier and name from the record; album, artists, composer and
 * genre come later through setters and live in a links block that tracks may share, so writes go
 * through mutableLinks(), which unshares it first. Reads go through links() and accept a missing
 * record or block, giving 0, a null string or an empty list. Names, subtitles, children and the
 * tracks to play are worked out from these two on each call, so a merge that swaps them shows at
 * once. Two subclasses change only how a song is titled, in its album and as the current track.
 */
#include "QVZRTrackItem.h"

#include "QVFileBrowserServices.h"
#include "QVFont.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVSmallBlockPool.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVZRAlbum.h"
#include "QVZRBaseRatings.h"
#include "QVZRCategory.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "QVZRItemRule.h"
#include "QVZRItemsLogging.h"
#include "QVZRMusicPlayback.h"
#include "QVZRPathInfoItem.h"
#include "QVZRPlaylist.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRTrackGroup.h"

#include <QFileInfo>
#include <QSet>

namespace zinnor {

namespace {

// Where the name's artist placeholder stands: the stored name of a track
// whose artists lead its name begins with it.
const QString ArtistPlaceholder = QStringLiteral("%@: ");

// A template because it joins both the plain artist list and the QVZRTrackGroup list of
// primaryArtists(), which can hold a composer.
template<class List> QString joinedNames(const List &artists)
{
    QStringList names;
    for (const auto &artist : artists)
        names.append(artist->originalName());
    return names.join(QStringLiteral(", "));
}

} // namespace

// The fixed width of sixteen upper-case digits gives each number exactly one spelling, so IDs can
// be compared as text: 255 becomes "00000000000000FF".
QString QVZRPersistentIDString(quint64 persistentID)
{
    return QStringLiteral("%1").arg(persistentID, 16, 16, QLatin1Char('0')).toUpper();
}

QVZRTrackItem::UntitledNames QVZRTrackItem::UntitledNames::localized()
{
    // The values fill the fields by position: album, podcast, artist. All are strings, so a
    // changed order would still compile and mix up the labels.
    return {QVLocalizedString(QStringLiteral("Unknown Album")), QVLocalizedString(QStringLiteral("Untitled Podcast")),
            QVLocalizedString(QStringLiteral("Unknown Artist"))};
}

// For a single track. The UntitledNames made here ends with the call, so names are shared between
// tracks only when a caller passes one object to the other overload for all of them.
std::shared_ptr<QVZRTrackItem> QVZRTrackItem::trackWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              QVMusicMediaItemPointer mediaItem,
                                                              bool prefixSongTitleWithArtistName)
{
    // The names are looked up only for a track that needs them.
    const UntitledNames names = mediaItem->titleIsEmpty() ? UntitledNames::localized() : UntitledNames();
    // The record is moved away here, so the check for an empty title has to come before.
    return trackWithParent(parent, std::move(mediaItem), prefixSongTitleWithArtistName, names);
}

std::shared_ptr<QVZRTrackItem> QVZRTrackItem::trackWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              QVMusicMediaItemPointer mediaItem,
                                                              bool prefixSongTitleWithArtistName,
                                                              const UntitledNames &untitledNames)
{
    // Stays null without a persistent ID, and that null later selects the identifier form that
    // does not use the shared head.
    QString locator;
    if (mediaItem->hasPersistentID)
        locator = QVZRPersistentIDString(mediaItem->persistentID);
    else
        qCWarning(lcItems).noquote() << "Track has no persistent ID:" << mediaItem->location().toString();
    // The identifiers share their head, the prefix and ":", each keeping
    // only its sixteen digits.
    static const QVZRItemIdentifier::Head head(QVZRItemIdentifier::internedString(staticClassName()),
                                               QStringView());
    // allocate_shared takes the object and its reference count from the pool as one block, so a
    // large library costs one small allocation per track for both.
    auto track = std::allocate_shared<QVZRTrackItem>(QVSmallBlockPool::Allocator<QVZRTrackItem>());
    track->initWithParent(parent, locator.isNull() ? QVZRItemIdentifier(staticClassName(), locator)
                                                   : QVZRItemIdentifier(head, locator));
    // A track without a title is named after artist and album, each replaced by its "unknown"
    // label when empty. With neither, a podcast episode becomes "Unknown Artist: Untitled Podcast"
    // before translation. This comes before the prefix case, so such a name never gets the artist
    // placeholder.
    if (mediaItem->titleIsEmpty()) {
        QString albumTitle = mediaItem->albumTitle();
        if (albumTitle.isEmpty())
            albumTitle = mediaItem->mediaKind == QVMusicMediaKindPodcast ? untitledNames.untitledPodcast
                                                                         : untitledNames.unknownAlbum;
        const QString artist = mediaItem->artist().isEmpty() ? untitledNames.unknownArtist : mediaItem->artist();
        const QString name = artist + QStringLiteral(": ") + albumTitle;
        // The tracks called alike share one block of the name.
        auto made = untitledNames.madeNames.constFind(name);
        // The first track of a name builds the compact text, later ones take the stored bytes. The
        // table grows although the names arrive as a const reference, which is what carries the
        // blocks from one call to the next.
        if (made == untitledNames.madeNames.constEnd()) {
            UntitledNames::Name compact;
            compact.bytes = QVSearchCharacterBuffer::compactText(name, &compact.eightBit);
            made = untitledNames.madeNames.insert(name, std::move(compact));
        }
        track->setCompactName(made->bytes, made->eightBit);
    } else if (prefixSongTitleWithArtistName) {
        // The artists are not linked yet, so the placeholder is stored and originalName() fills it
        // in when asked. The name thereby follows later changes to the artist list.
        track->setName(ArtistPlaceholder + mediaItem->title());
    } else {
        // Called by its title, the track keeps the record's block of it.
        track->setCompactName(mediaItem->titleBytes(), mediaItem->titleIsEightBit());
    }
    // Comes last because it gives the record away, and everything above still reads from it.
    track->initTrack(std::move(mediaItem));
    return track;
}

void QVZRTrackItem::initTrack(QVMusicMediaItemPointer mediaItem)
{
    m_mediaItem = std::move(mediaItem);
}

// The copy shares the record and the links block instead of duplicating them. A setter called on
// either one later detaches its block first, so the other keeps its links.
void QVZRTrackItem::copyInto(QVZRTrackItem &copy) const
{
    copy.initWithParent(parentObject(), itemIdentifier());
    copy.setNameSharing(*this);
    copy.m_mediaItem = m_mediaItem;
    copy.m_links = m_links;
}

// A track without a block reads as one with empty links, which spares callers a null check. The
// reference may point into the block, so don't hold it across a change of m_links.
const QVZRTrackItem::Links &QVZRTrackItem::links() const
{
    static const Links none;
    return m_links ? *m_links : none;
}

// An explicitly shared pointer does not copy on write by itself. Without detach(), setting the
// album of one track would set it for each track sharing the block.
QVZRTrackItem::Links &QVZRTrackItem::mutableLinks()
{
    if (!m_links)
        m_links = new Links;
    else
        m_links.detach();
    return *m_links;
}

// Makes tracks with equal links use one block. The first to arrive leaves its block in the table,
// and a later track with equal links drops its own for that one. Run it once the links are set,
// since a setter that changes a link afterwards splits the track off again.
void QVZRTrackItem::shareLinks(LinksTable &table)
{
    if (!m_links)
        return;
    QExplicitlySharedDataPointer<Links> &shared = table[*m_links];
    if (shared)
        m_links = shared;
    else
        shared = m_links;
}

// The comparison avoids splitting a shared block, or allocating one, for a value that is already
// there. Setting null on a track without links therefore leaves it without a block.
void QVZRTrackItem::setAlbum(std::shared_ptr<QVZRAlbum> album)
{
    if (links().album != album)
        mutableLinks().album = std::move(album);
}

// Compares the list objects, not their contents: an equal list held in another object still
// replaces the current one.
void QVZRTrackItem::setArtists(QVZRSharedArtistList artists)
{
    if (links().artists != artists)
        mutableLinks().artists = std::move(artists);
}

void QVZRTrackItem::setComposer(std::shared_ptr<QVZRComposer> composer)
{
    if (links().composer != composer)
        mutableLinks().composer = std::move(composer);
}

std::shared_ptr<QVZRTrackItem> QVZRTrackItem::albumTrackItem() const
{
    return cloneAs<QVZRAlbumTrackItem>();
}

const QSet<QString> &QVZRTrackItem::classicalGenreNames()
{
    // The names the music applications of this desktop file classical
    // music and film scores under, in English and German.
    static const QSet<QString> names{QStringLiteral("Classical"), QStringLiteral("Klassik"),
                                     QStringLiteral("Soundtrack"), QStringLiteral("Filmmusik")};
    return names;
}

void QVZRTrackItem::setGenre(std::shared_ptr<QVZRGenre> genre)
{
    if (links().genre != genre)
        mutableLinks().genre = std::move(genre);
}

// 1 is a file, 2 a stream and 3 a song that needs the Internet to play. Any other type in the
// record becomes 1 when the record is a file, else 0, which also stands for a missing record.
quint64 QVZRTrackItem::trackType() const
{
    if (!m_mediaItem)
        return 0;
    const int type = m_mediaItem->locationType;
    if (type >= 1 && type <= 3)
        return quint64(type);
    return m_mediaItem->isFile() ? 1 : 0;
}

// Whole seconds, rounded down: 1999 ms gives 1, and anything below a second gives 0, which
// duration() shows as no duration.
quint64 QVZRTrackItem::totalTime() const
{
    return m_mediaItem ? quint64(m_mediaItem->totalTimeMilliseconds) / 1000 : 0;
}

quint64 QVZRTrackItem::discNumber() const
{
    return m_mediaItem ? quint64(m_mediaItem->discNumber) : 0;
}

quint64 QVZRTrackItem::trackNumber() const
{
    return m_mediaItem ? quint64(m_mediaItem->trackNumber) : 0;
}

// In half stars, so a stored 80 gives 8, shown as four stars. A rating the library computed itself
// counts as none, which keeps such songs from showing stars.
quint64 QVZRTrackItem::rating() const
{
    if (!m_mediaItem || m_mediaItem->ratingIsComputed)
        return 0;
    return m_mediaItem->rating / 10;
}

bool QVZRTrackItem::isVideoTrack() const
{
    return m_mediaItem && m_mediaItem->isVideo;
}

QUrl QVZRTrackItem::URL() const
{
    return m_mediaItem ? m_mediaItem->location() : QUrl();
}

// Matches the genre's resource locator exactly, including case, so "classical" does not count.
bool QVZRTrackItem::isClassical() const
{
    return links().genre && classicalGenreNames().contains(links().genre->resourceLocator());
}

// The groups a song is credited to: for classical music the composer alone, otherwise the artists.
// A classical song without a composer falls back to its artists. The names and subtitles built on
// combinedArtistName() follow this choice.
QList<std::shared_ptr<QVZRTrackGroup>> QVZRTrackItem::primaryArtists() const
{
    if (isClassical() && links().composer)
        return {links().composer};
    QList<std::shared_ptr<QVZRTrackGroup>> artists;
    if (links().artists) {
        for (const std::shared_ptr<QVZRArtist> &artist : *links().artists)
            artists.append(artist);
    }
    return artists;
}

// Album order: disc, then track, then name. Disc 1 track 12 comes before disc 2 track 1. A missing
// number is 0 and so sorts ahead of the numbered ones.
QVComparisonResult QVZRTrackItem::compareTrackNumber(const QVZRTrackItem &other) const
{
    if (discNumber() != other.discNumber())
        return discNumber() < other.discNumber() ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    if (trackNumber() != other.trackNumber())
        return trackNumber() < other.trackNumber() ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return compareNameAscending(other);
}

// Null, not merely empty, means that nobody is credited. The callers test isNull() to choose their
// fallback.
QString QVZRTrackItem::combinedArtistName() const
{
    const QList<std::shared_ptr<QVZRTrackGroup>> primary = primaryArtists();
    return primary.isEmpty() ? QString() : joinedNames(primary);
}

QString QVZRTrackItem::artistOrAlbumName() const
{
    const QString artists = combinedArtistName();
    if (!artists.isNull())
        return artists;
    return links().album ? links().album->originalName() : QString();
}

QString QVZRTrackItem::artistAndAlbumName() const
{
    const QString artists = combinedArtistName();
    if (artists.isNull())
        return links().album ? links().album->originalName() : QString();
    if (!links().album)
        return artists;
    return artists + QStringLiteral(" (%1)").arg(links().album->originalName());
}

// 3725 seconds give "1:02:05" and 65 give "01:05": hours are unpadded and appear only from one
// hour on. An unknown or zero length gives a null string rather than "00:00".
QString QVZRTrackItem::duration(bool spoken) const
{
    const quint64 seconds = totalTime();
    if (!seconds)
        return QString();
    const quint64 s = seconds % 60;
    const quint64 m = (seconds / 60) % 60;
    const quint64 h = seconds / 3600;
    if (!spoken) {
        if (seconds >= 3600)
            return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    }
    QStringList parts;
    if (seconds >= 3600)
        parts.append(QVStringWithFormat(QVLocalizedString(QStringLiteral("%luhr")), {h}));
    // Once hours are given, minutes are too, even when 0, while zero seconds are dropped: 3605
    // seconds read as 1 hour, 0 minutes, 5 seconds, and 3600 as 1 hour, 0 minutes.
    if (seconds >= 3600 || m != 0)
        parts.append(QVStringWithFormat(QVLocalizedString(QStringLiteral("%lumin")), {m}));
    if (s != 0)
        parts.append(QVStringWithFormat(QVLocalizedString(QStringLiteral("%lusec")), {s}));
    return parts.join(QLatin1Char(' '));
}

// Walks the rule's index until a group's name equals this song's name without its bracketed
// suffix, ignoring case, so "Song (Live)" finds the group "song". The cost grows with the index.
// Null when the track has no indexing rule or no group matches.
std::shared_ptr<QVZRIdenticallyNamedTracks> QVZRTrackItem::identicallyNamedTracks() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return nullptr;
    const QString name = QVZRTrackNameWithoutBracketedSuffix(trackName());
    const std::unique_ptr<QVZRItemEnumerator> enumerator = rule->indexEnumeratorWithOptions(2);
    while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
        auto group = std::dynamic_pointer_cast<QVZRIdenticallyNamedTracks>(*item);
        if (group && group->originalName().compare(name, Qt::CaseInsensitive) == 0)
            return group;
    }
    return nullptr;
}

QStringList QVZRTrackItem::categoryNames(qsizetype maxCount) const
{
    QStringList names;
    static const char *const kinds[] = {"Song",        "Movie",         "Podcast",    "Audiobook",   "Booklet",
                                        "Music Video", "TV Show",       "Booklet",    "Importing…", "Importing…",
                                        "Home Video",  "Importing…",   "Ringtone",   "Booklet",     "iOS Application",
                                        "Voice Memo",  "iTunes U",      "Book",       "PDF Book",    "Alert Tone"};
    const int kind = m_mediaItem ? m_mediaItem->mediaKind : 0;
    // Kinds 2 to 21 map to the twenty entries from index 0, so 2 is "Song" and 21 "Alert Tone".
    // Anything else, including the 0 of a missing record, counts as still importing. The range
    // check guards the array access, so change it together with the table.
    names.append(kind >= 2 && kind <= 21 ? QString::fromUtf8(kinds[kind - 2]) : QStringLiteral("Importing…"));
    if (m_mediaItem) {
        if (m_mediaItem->isPurchased)
            names.append(QStringLiteral("Purchased Song"));
        if (m_mediaItem->isDRMProtected)
            names.append(QStringLiteral("DRM Protected Song"));
        if (m_mediaItem->playCount == 0)
            names.append(QStringLiteral("Unplayed Song"));
        if (m_mediaItem->hasLocation())
            names.append(QStringLiteral("Downloaded Song"));
    }
    // The kind was added first and so survives the smallest positive limit. The clamp matters
    // because mid() takes a length of -1 as everything to the end.
    return names.mid(0, qMax<qsizetype>(0, maxCount));
}

float QVZRTrackItem::baseRatingAdjustment() const
{
    return QVZRBaseRating::trackItem;
}

QString QVZRTrackItem::originalName() const
{
    const QString &name = storedName();
    // Cuts the two characters "%@" and keeps the colon, so "%@: Title" with artists A and B reads
    // "A, B: Title". This uses the artist list even where primaryArtists() would give the
    // composer.
    if (name.startsWith(ArtistPlaceholder) && links().artists && !links().artists->isEmpty())
        return joinedNames(*links().artists) + name.mid(2);
    return name;
}

// Only a file can be checked, and each call looks at the disk. Streams and other tracks count as
// valid without a test.
bool QVZRTrackItem::isValid() const
{
    if (trackType() == 1)
        return QFileInfo::exists(path());
    return true;
}

QString QVZRTrackItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

// A local file is shown as a readable path, any other location as its URL, and a track without a
// location gives a null string.
QString QVZRTrackItem::inspectorDetailsString() const
{
    const QUrl url = URL();
    if (url.isLocalFile())
        return localizedFilePath(url.toLocalFile());
    return url.isEmpty() ? QString() : url.toString();
}

QVOrderedDictionary<QString, QVariant> QVZRTrackItem::labeledProperties() const
{
    QVOrderedDictionary<QString, QVariant> properties = QVZRNamedItem::labeledProperties();
    if (links().album)
        properties.setObject(links().album->originalName(), QVLocalizedString(QStringLiteral("Album")));
    const QString artists = combinedArtistName();
    if (!artists.isNull())
        properties.setObject(artists, QVLocalizedString(QStringLiteral("Artist")));
    return properties;
}

void QVZRTrackItem::addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::addToRegisteredObjects(registeredObjects);
}

// Takes links and record over from a newer item for the same song, pointing each link at the
// registered group so that equal groups are not kept twice. When the item is not a track, the
// track's own links are brought up to date in the same way and its record stays.
void QVZRTrackItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    const auto twin = std::dynamic_pointer_cast<QVZRTrackItem>(item);
    const Links &source = twin ? twin->links() : links();
    auto registered = [&registeredObjects](const auto &group) {
        using Group = typename std::decay_t<decltype(group)>::element_type;
        return std::static_pointer_cast<Group>(registeredObjects.enforcedMember(group));
    };
    // Built separately because source may refer to this track's own block, which has to stay alive
    // and unchanged until the last link has been read.
    Links merged;
    if (source.album)
        merged.album = registered(source.album);
    // Equal artist lists end up as one shared object: every member replaced
    // by its registered equal, the list kept where it holds those already.
    if (source.artists && !source.artists->isEmpty()) {
        QVZRArtistList artists;
        for (const std::shared_ptr<QVZRArtist> &artist : *source.artists)
            artists.append(registered(artist));
        // Prefers the source's list, then the one this track holds, and makes a new list only when
        // neither has exactly the registered artists.
        if (*source.artists == artists)
            merged.artists = source.artists;
        else if (links().artists && *links().artists == artists)
            merged.artists = links().artists;
        else
            merged.artists = std::make_shared<const QVZRArtistList>(std::move(artists));
    }
    if (source.composer)
        merged.composer = registered(source.composer);
    if (source.genre)
        merged.genre = registered(source.genre);
    // The block kept where it holds these links already (the twin's is
    // shared with the other tracks of its scan).
    if (twin && twin->m_links && *twin->m_links == merged)
        m_links = twin->m_links;
    else if (links() != merged)
        m_links = merged == Links() ? QExplicitlySharedDataPointer<Links>()
                                    : QExplicitlySharedDataPointer<Links>(new Links(merged));
    // Play count, rating, location and the other record values follow the newer item from here on.
    if (twin)
        m_mediaItem = twin->m_mediaItem;
}

QVImage QVZRTrackItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    if (m_mediaItem) {
        // Asks for twice the size so that the thumbnail stays sharp: 16 by 16 requests 32 by 32.
        // The minimum is applied before doubling, so an empty size still requests 2 by 2 pixels.
        const QImage artwork = m_mediaItem->artwork(size.toSize().expandedTo(QSize(1, 1)) * 2);
        if (!artwork.isNull())
            return QVImage(artwork).roundedThumbnailWithSize(size);
    }
    return QVZRNamedItem::iconWithSize(size, highlighted);
}

// A stream keeps the stream icon even when it is also a video, since the type is tested first.
QString QVZRTrackItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    if (trackType() == 2)
        return QStringLiteral("Music/AudioStream");
    if (isVideoTrack())
        return QStringLiteral("Music/TVShow");
    return QStringLiteral("Music/Song");
}

// Categories, playlists and lists of equal names mix songs of different artists, so there the
// subtitle is needed to tell them apart.
bool QVZRTrackItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context) {
        const std::shared_ptr<QVZRItem> &parent = context->parentItem();
        if (std::dynamic_pointer_cast<QVZRCategory>(parent) || std::dynamic_pointer_cast<QVZRPlaylist>(parent)
            || std::dynamic_pointer_cast<QVZRIdenticallyNamedTracks>(parent))
            return true;
    }
    return QVZRNamedItem::shouldShowItemListSubtitleForDisplayContext(context);
}

// In a list of equally named songs the artist alone may not tell two entries apart. If another
// member has the same artists, the album is added: the song by A on albums X and Y shows "A (X)"
// and "A (Y)". Otherwise the artist is shown, or the album when nobody is credited.
QString QVZRTrackItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context) {
        if (auto group = std::dynamic_pointer_cast<QVZRIdenticallyNamedTracks>(context->parentItem())) {
            for (const std::shared_ptr<QVZRItem> &member : group->items()) {
                auto other = std::dynamic_pointer_cast<QVZRTrackItem>(member);
                // The song is recognised by its identifier, since the group may hold it as another
                // object. Compared with itself, it would always seem to need the album.
                if (!other || other->itemIdentifier() == itemIdentifier())
                    continue;
                const QVZRSharedArtistList &otherArtists = other->links().artists;
                // The first test also covers two tracks that both lack artists. The second
                // compares contents, since equal lists may be separate objects.
                const bool sameArtists = otherArtists == links().artists
                    || (otherArtists && links().artists && *otherArtists == *links().artists);
                if (sameArtists)
                    return artistAndAlbumName();
            }
        }
    }
    const QString name = artistOrAlbumName();
    return name.isNull() ? QVZRNamedItem::subtitleForDisplayContext(context) : name;
}

QString QVZRTrackItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                    QVRange *deemphasizedRange) const
{
    Q_UNUSED(deemphasizedRange)
    if (context && context->parentItem())
        return duration(false);
    return QString();
}

void QVZRTrackItem::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                            const QVZRDisplayContext *context) const
{
    // Below two half stars there is no full star to draw. Half stars are dropped: a rating of 7
    // shows three stars.
    if (!context || !context->parentItem() || rating() < 2)
        return;
    if (details)
        *details = QString(int(rating() / 2), QChar(0x2605));
    if (truncatability)
        *truncatability = 0;
    if (!proposedAttributes)
        return;
    // The stars are drawn in a font that has them at a size that matches the
    // row; the symbol font of this desktop is DejaVu Sans.
    const QString fontName = QStringLiteral("DejaVu Sans");
    const QFont proposed = proposedAttributes->value(QStringLiteral("font")).value<QFont>();
    // A font sized in pixels reports a point size of -1, so 13 stands in. The enlargement changes
    // at 12: 11 points become 21, and 13 become 24.5.
    const qreal proposedSize = proposed.pointSizeF() > 0 ? proposed.pointSizeF() : 13;
    const std::optional<QFont> font = fontWithName(fontName, proposedSize + (proposedSize < 12 ? 10.0 : 11.5));
    // The stars are already in details at this point, so without the font they are still shown,
    // with the attributes left as proposed.
    if (!font) {
        logMissingFontWithName(fontName);
        return;
    }
    proposedAttributes->insert(QStringLiteral("font"), *font);
    proposedAttributes->insert(QStringLiteral("baselineOffset"), -1.5);
    proposedAttributes->insert(QStringLiteral("kerning"), -1.0);
}

QString QVZRTrackItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    Q_UNUSED(omitsDescription)
    return duration(true);
}

QString QVZRTrackItem::showChildrenActionName() const
{
    return QVLocalizedString(QStringLiteral("Browse Song Details"));
}

// Answered without calling children(), whose search for equally named songs walks the index.
bool QVZRTrackItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

// The order is the order shown: songs of the same name, album, artists, genre, composer. Links
// that are not set are left out.
QVZRItemList QVZRTrackItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList children;
    if (const auto sameName = identicallyNamedTracks(); sameName && sameName->numberOfItems() >= 1)
        children.append(sameName);
    if (links().album)
        children.append(links().album);
    if (links().artists) {
        for (const std::shared_ptr<QVZRArtist> &artist : *links().artists)
            children.append(artist);
    }
    if (links().genre)
        children.append(links().genre);
    if (links().composer)
        children.append(links().composer);
    return children;
}

std::shared_ptr<QVZRItem> QVZRTrackItem::parentItem() const
{
    if (links().album)
        return links().album;
    return QVZRNamedItem::parentItem();
}

// The play count is listed even when 0, as "Never played". Tempo and bit rate are left out at 0
// and dates when invalid, since those values mean the record does not know them.
QVZRItemList QVZRTrackItem::additionalInfoItems() const
{
    QVZRItemList items;
    if (!m_mediaItem)
        return items;
    const QVMusicMediaItem &record = *m_mediaItem;
    QString plays;
    if (record.playCount == 0)
        plays = QVLocalizedString(QStringLiteral("Never played"));
    else if (record.playCount == 1)
        plays = QVLocalizedString(QStringLiteral("Played once"));
    else
        plays = QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu times played")), {quint64(record.playCount)});
    items.append(QVZRInfoItem::infoItemWithString(plays, QVLocalizedString(QStringLiteral("Play Count"))));
    if (record.beatsPerMinute)
        items.append(QVZRInfoItem::infoItemWithString(QStringLiteral("%1 BPM").arg(quint64(record.beatsPerMinute)),
                                                      QVLocalizedString(QStringLiteral("Tempo"))));
    if (record.bitRate)
        items.append(QVZRInfoItem::infoItemWithString(
            QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu kbps")), {quint64(record.bitRate)}),
            QVLocalizedString(QStringLiteral("Bitrate"))));
    if (record.lastPlayedDate.isValid())
        items.append(QVZRInfoItem::infoItemWithDate(record.lastPlayedDate, QVLocalizedString(QStringLiteral("Last Played"))));
    if (record.addedDate.isValid())
        items.append(QVZRInfoItem::infoItemWithDate(record.addedDate, QVLocalizedString(QStringLiteral("Added"))));
    if (record.isFile())
        items.append(QVZRPathInfoItem::infoItemWithPath(record.filePath(),
                                                        QVLocalizedString(QStringLiteral("Song File"))));
    return items;
}

// Track 3 gives "03 - Name", or "02/03 - Name" on disc 2 of an album with several discs. With only
// a disc number the disc takes that place, and with neither the name stands alone. Number 0 means
// not known.
QString QVZRAlbumTrackItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    const QString name = originalName();
    const quint64 track = trackNumber();
    const quint64 disc = discNumber();
    auto twoDigits = [](quint64 number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    if (track) {
        const std::shared_ptr<QVZRAlbum> owner = album();
        const QString number = owner && owner->isMultiDiscAlbum()
            ? twoDigits(disc) + QLatin1Char('/') + twoDigits(track)
            : twoDigits(track);
        return number + QStringLiteral(" - ") + name;
    }
    if (disc)
        return twoDigits(disc) + QStringLiteral(" - ") + name;
    return name;
}

QString QVZRAlbumTrackItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                              QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return QString();
}

QString QVZRCurrentTrackItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    // Both texts go into one arg() call, which replaces them in a single pass. With chained calls,
    // a title containing "%2" would be changed.
    return QStringLiteral("%1:  %2")
        .arg(QVLocalizedString(QStringLiteral("Now Playing")), QVZRTrackItem::titleForDisplayContext(context));
}

bool QVZRCurrentTrackItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return true;
}

// Only type 3 needs the network, so the connection is not queried for other tracks. Offline, this
// shows a modal alert and returns false after it is closed, so call it before starting playback
// and stop without a second message.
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

// This song first, then the album's songs from its position on, in the order of the album's
// children. From disc 1 track 11, disc 1 track 12 and disc 2 track 1 follow, but track 10 does
// not.
QStringList QVZRTrackItem::remainingAlbumTrackIDs() const
{
    QStringList ids{persistentID()};
    const std::shared_ptr<QVZRAlbum> owner = album();
    if (!owner)
        return ids;
    for (const std::shared_ptr<QVZRItem> &child : owner->children()) {
        const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(child);
        // The song is already at the head of the list, so skipping its ID keeps it from playing
        // twice.
        if (!track || track->persistentID() == persistentID())
            continue;
        // Equal track numbers count as following, so in an album without numbers, where each is 0,
        // the other songs are all included.
        if (track->discNumber() > discNumber()
            || (track->discNumber() == discNumber() && track->trackNumber() >= trackNumber()))
            ids.append(track->persistentID());
    }
    return ids;
}

// Plays the song and what follows it: the rest of the playlist it was opened from, or else the
// rest of its album. An argument is refused, as a song takes none. When the song cannot be played
// offline, the alert has already told the user, so the response is none rather than a failure.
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
    const qint64 mode = QVZRSongPlaybackMode();
    // Streams play alone in every mode. Mode 2 plays each song alone, mode 1 only those of an
    // unknown album, whose songs need not belong together.
    const bool alone = trackType() == 2 || mode == 2 || (mode == 1 && album() && album()->isUnknownAlbum());
    if (!alone) {
        const auto playlist = context ? std::dynamic_pointer_cast<QVZRPlaylist>(context->parentItem()) : nullptr;
        if (playlist) {
            // Played within the playlist: from this song on, as it goes on.
            const QList<std::shared_ptr<QVZRTrackItem>> members = QVZRPlaylistTracks(*playlist);
            // A song that is in the playlist twice starts at its first entry. If it is not found,
            // the list keeps only the song itself.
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
            // The IDs give the order and byID the objects. For its own ID the song uses itself, so
            // it plays even if the album's items lack it.
            const QStringList ids = remainingAlbumTrackIDs();
            QHash<QString, std::shared_ptr<QVZRTrackItem>> byID;
            for (const std::shared_ptr<QVZRItem> &member : album()->items()) {
                if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member))
                    byID.insert(track->persistentID(), track);
            }
            tracks.clear();
            for (const QString &id : ids)
                tracks.append(id == persistentID() ? self : byID.value(id));
            // The IDs come from the album's children and the objects from its items. An ID without
            // an object leaves a null, which must not reach the player.
            tracks.removeAll(nullptr);
        }
    }
    QVZRPlayTracks(tracks);
    return QVZRActionResponseDoneHideApplication;
}

QString QVZRTrackItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Play"));
}

// Several selected songs go to the group class, whose openItems() accepts tracks, groups and
// playlists together and can play them as one list.
QString QVZRTrackItem::actionHandlerClassForMultipleSelection() const
{
    return QVZRTrackGroup::staticClassName();
}

// Other applications receive the file, not the song. A track without a path has nothing to send
// and gives null.
std::shared_ptr<QVZRItem> QVZRTrackItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    const QString file = path();
    return file.isEmpty() ? nullptr : QVZRItem::itemWithPath(file, QString());
}

// Only type 1 has a file that the file manager can show.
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

} // namespace zinnor
