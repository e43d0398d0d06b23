/*
 * Gives an album its names, icon, subtitle, song list and place in the hierarchy. Membership goes
 * by object identity: a track belongs when its album() is this very object, a test the icon lookup
 * repeats while it walks the rule's index. Listing the children also refreshes the multi-disc
 * flag, so isMultiDiscAlbum() tells the outcome of the last listing, merge or setter call. Where
 * the album has no answer of its own, the QVZRTrackGroup version is used.
 */
#include "QVZRAlbum.h"

#include "QVZRCategory.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemEnumerator.h"
#include "QVZRItemRule.h"

namespace zinnor {

QStringList QVZRAlbum::categoryNames(qsizetype maxCount) const
{
    // The base names come first and the loved name only takes a free place: with maxCount 1 and
    // one base name, 1 < 1 fails and the list stays as it is.
    QStringList names = QVZRTrackGroup::categoryNames(maxCount);
    if (m_isLoved && names.size() < maxCount)
        names.append(QStringLiteral("Loved Album"));
    return names;
}

QVImage QVZRAlbum::iconWithSize(const QSizeF &size, bool highlighted) const
{
    if (const std::shared_ptr<QVZRItemRule> rule = musicRule()) {
        const std::unique_ptr<QVZRItemEnumerator> enumerator = rule->indexEnumeratorWithOptions(2);
        while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
            const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(*item);
            if (!track || track->album().get() != this || !track->mediaItem())
                continue;
            // Asks for twice the icon size in whole pixels and at least 1 x 1 before doubling, so
            // 32 x 32 asks for 64 x 64 and an empty size for 2 x 2. The first track with usable
            // artwork ends the search.
            const QImage artwork = track->mediaItem()->artwork(size.toSize().expandedTo(QSize(1, 1)) * 2);
            if (!artwork.isNull())
                return QVImage(artwork).roundedThumbnailWithSize(size);
        }
    }
    return QVZRTrackGroup::iconWithSize(size, highlighted);
}

QString QVZRAlbum::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_isLoved ? QStringLiteral("Music/LovedAlbum") : QStringLiteral("Music/Album");
}

bool QVZRAlbum::containsTrackItem(const QVZRTrackItem &track) const
{
    return track.album().get() == this;
}

void QVZRAlbum::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRTrackGroup::mergeWithItem(item, registeredObjects);
    if (const auto twin = std::dynamic_pointer_cast<QVZRAlbum>(item)) {
        // The other album's values replace those held here, they are not combined: a twin that is
        // not loved clears the mark.
        m_isLoved = twin->m_isLoved;
        m_isMultiDiscAlbum = twin->m_isMultiDiscAlbum;
        m_albumArtist = twin->m_albumArtist;
    }
}

bool QVZRAlbum::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && std::dynamic_pointer_cast<QVZRCategory>(context->parentItem()))
        return true;
    return QVZRTrackGroup::shouldShowItemListSubtitleForDisplayContext(context);
}

QString QVZRAlbum::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_albumArtist;
}

QVZRItemList QVZRAlbum::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QList<std::shared_ptr<QVZRTrackItem>> copies;
    // Lists what albumTrackItem() returns for each track in place of the member itself, and leaves
    // out members that are not tracks.
    for (const std::shared_ptr<QVZRItem> &member : items()) {
        if (const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member))
            copies.append(track->albumTrackItem());
    }
    bool multiDisc = false;
    // One disc number unlike the first is enough: discs 1, 1, 2 set the flag at the third copy.
    // With no copies the body is not entered, so constFirst() is not reached on an empty list.
    for (const std::shared_ptr<QVZRTrackItem> &copy : std::as_const(copies)) {
        if (copy->discNumber() != copies.constFirst()->discNumber()) {
            multiDisc = true;
            break;
        }
    }
    m_isMultiDiscAlbum = multiDisc;
    std::stable_sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) {
        return a->compareTrackNumber(*b) == QVComparisonResult::Ascending;
    });
    return QVZRItemList(copies.cbegin(), copies.cend());
}

std::shared_ptr<QVZRItem> QVZRAlbum::parentItem() const
{
    std::shared_ptr<QVZRArtist> artist;
    bool found = false;
    for (const std::shared_ptr<QVZRItem> &member : items()) {
        const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(member);
        // Just the first artist of a track counts, so a song by X and Y and a song by X alone
        // agree on X. Two songs with different first artists send the album to its category.
        const std::shared_ptr<QVZRArtist> first
            = track && track->artists() && !track->artists()->isEmpty() ? track->artists()->constFirst() : nullptr;
        if (!found) {
            if (!first)
                continue;
            artist = first;
            found = true;
        } else if (first != artist) {
            return QVZRTrackGroup::parentItem();
        }
    }
    if (artist)
        return artist;
    return QVZRTrackGroup::parentItem();
}

} // namespace zinnor
