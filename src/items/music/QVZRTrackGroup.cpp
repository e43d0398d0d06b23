/*
 * Forms song groups such as artists, composers, genres, collaborations and best-of lists by
 * filtering the index of a shared rule. Each kind answers containsTrackItem() in its own way,
 * mostly by comparing object addresses, and isGroupMember() and children() build on that answer.
 * children() puts lists by album, artist, composer or genre above the songs, and best-of lists and
 * collaborations reach the group they belong to through parentObject(). For playing,
 * trackItemsFromItems() flattens groups, playlists and songs into one list, which openItems()
 * hands to the player, with a question first if it is long.
 */
#include "QVZRTrackGroup.h"

#include "QVApplicationUtilities.h"
#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVShuffle.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVZRAlbum.h"
#include "QVZRCategory.h"
#include "QVZRCategoryNames.h"
#include "QVZRDisplayContext.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRItemRule.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRMusicPlayback.h"
#include "QVZRPlaylist.h"
#include "QVZRTrackItem.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace zinnor {

namespace {

bool sortTracksByRating()
{
    // Read at each listing and not cached, so a changed setting takes effect the next time
    // children are built.
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SortTracksByRating"));
}

// Tracks by rating, higher first, equal ratings by name; stable.
void sortByRating(QVZRItemList &items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        const auto ta = std::dynamic_pointer_cast<QVZRTrackItem>(a);
        const auto tb = std::dynamic_pointer_cast<QVZRTrackItem>(b);
        // An item that is not a track counts as rating 0 and sinks to the end: 80, no track, 100
        // becomes 100, 80, no track.
        const quint64 ra = ta ? ta->rating() : 0;
        const quint64 rb = tb ? tb->rating() : 0;
        if (ra != rb)
            return ra > rb;
        return QVZRItemCompareByName(*a, *b) == QVComparisonResult::Ascending;
    });
}

// The identity of an artist list: its members' addresses, so that lists of
// the same artist objects count as one.
QList<const void *> artistKey(const QVZRArtistList &artists)
{
    // The order of the artists is part of the key, so A, B and B, A are two different lists. Two
    // artist objects with the same name differ as well, since names are not looked at.
    QList<const void *> key;
    for (const std::shared_ptr<QVZRArtist> &artist : artists)
        key.append(artist.get());
    return key;
}

} // namespace

QString QVZRTrackNameWithoutBracketedSuffix(const QString &name)
{
    const QString stripped = stringByDeletingSuffixEnclosedInBrackets(name);
    // If nothing is left after the deletion, the full name is kept. Otherwise all names that
    // consist of brackets alone would become empty and count as equal.
    return stripped.isEmpty() ? name : stripped;
}

bool QVZRTrackNamesAreEquivalent(const QString &a, const QString &b)
{
    // Names that differ just in letter case or in a bracketed suffix count as the same song.
    return QVZRTrackNameWithoutBracketedSuffix(a).compare(QVZRTrackNameWithoutBracketedSuffix(b), Qt::CaseInsensitive)
        == 0;
}

// A required rating of 0 matches no track at all, although each rating is at least 0. With 80
// required, a track rated 80 passes and one rated 60 does not.
bool QVZRTrackPredicate::evaluateTrackItem(const QVZRTrackItem &track) const
{
    // Loved songs and albums never count: the library keeps no such mark.
    return m_requiredRating != 0 && track.rating() >= m_requiredRating;
}

// ---------------------------------------------------------------------------

std::shared_ptr<QVZRItemRule> QVZRTrackGroup::musicRule() const
{
    // The result can be null, so callers test it before they enumerate.
    return indexingRule();
}

bool QVZRTrackGroup::containsTrackItem(const QVZRTrackItem &track) const
{
    // The default claims no track; a kind of group has to override this for children() to find
    // songs for it.
    Q_UNUSED(track)
    return false;
}

bool QVZRTrackGroup::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                   const std::shared_ptr<QVZRObject> &iterationContext) const
{
    Q_UNUSED(iterationContext)
    const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(item);
    // Items that are not tracks are no members. The context is of no use here, but QVZRBestOfList
    // receives its rating predicate through it.
    return track && containsTrackItem(*track);
}

// Writes the category name, such as that of an album, if the group is shown beneath a track, where
// the user sees groups of several kinds side by side. In other cases the caller's string is left
// untouched.
void QVZRTrackGroup::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                             const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (details && showCategoryNameDuringTrackBrowsing() && context
        && std::dynamic_pointer_cast<QVZRTrackItem>(context->parentItem()))
        *details = localizedCategoryName();
}

void QVZRTrackGroup::appendKindToName()
{
    setName(storedName() + QStringLiteral(" (%1)").arg(localizedKindToAppend()));
}

std::shared_ptr<QVZRItem> QVZRTrackGroup::parentItem() const
{
    // categoryName() is virtual, so each kind of group lands in its own category. Without a store
    // or a category of that name the base class decides.
    if (const std::shared_ptr<QVZRItemStore> store = configuration()) {
        if (std::shared_ptr<QVZRItem> category = store->categoryWithName(categoryName()))
            return category;
    }
    return QVZRLazyItemGroup::parentItem();
}

// One walk over the index collects the songs and the distinct albums, artists, composers and
// genres they refer to. The result then lists the best-of list, the collaborations, the filtered
// lists and last the songs themselves.
QVZRItemList QVZRTrackGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    Q_UNUSED(browseOptions)
    const bool byRating = sortTracksByRating();
    // One set serves all four lists because it holds object addresses. The pointers stay valid, as
    // each object entered is also held by the list it is appended to.
    QSet<QVZRItem *> seen;
    QVZRItemList albums, artists, composers, genres, tracks;
    auto addOnce = [&seen](QVZRItemList &list, const std::shared_ptr<QVZRItem> &item) {
        // The null test lets tracks without an album, composer or genre pass through without
        // adding an entry.
        if (item && !seen.contains(item.get())) {
            seen.insert(item.get());
            list.append(item);
        }
    };
    std::shared_ptr<QVZRItem> bestOf;
    const std::shared_ptr<QVZRItemRule> rule = musicRule();
    if (rule) {
        const std::unique_ptr<QVZRItemEnumerator> enumerator = rule->indexEnumeratorWithOptions(2);
        while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
            if (const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(*item)) {
                // The index also holds the songs of other groups, so each track has to pass the
                // group's own test before it counts.
                if (!containsTrackItem(*track))
                    continue;
                tracks.append(track);
                // A filter that is off leaves its list empty, and addList() then adds no entry for
                // it.
                if (filterByAlbum())
                    addOnce(albums, track->album());
                if (filterByArtist() && track->artists()) {
                    for (const std::shared_ptr<QVZRArtist> &artist : *track->artists())
                        addOnce(artists, artist);
                }
                if (filterByComposer())
                    addOnce(composers, track->composer());
                if (filterByGenre())
                    addOnce(genres, track->genre());
            } else if (!bestOf) {
                // Best-of lists come from the same index as the songs. The first one whose parent
                // is this group is taken, and the search for others stops there.
                const auto list = std::dynamic_pointer_cast<QVZRBestOfList>(*item);
                if (list && list->parentObject().get() == this)
                    bestOf = list;
            }
        }
    }
    QVZRItemList children;
    if (bestOf)
        children.append(bestOf);
    // Collaborations exist for artists alone. They are gathered under one entry, which is left out
    // when there are none.
    if (const auto *artist = dynamic_cast<const QVZRArtist *>(this)) {
        const QVZRItemList collaborations = artist->artistCollaborations();
        if (!collaborations.isEmpty())
            children.append(QVZRGenericItemGroup::groupWithName(
                QVLocalizedString(QStringLiteral("Collaborations")), collaborations,
                QVZRItemIconImageNamed(QStringLiteral("Music/ArtistCollaboration"))));
    }
    const bool isGenre = dynamic_cast<const QVZRGenre *>(this) != nullptr;
    // The filtered lists need a parent that is not const, while this method is const, so the
    // constness of the shared pointer is cast away.
    const std::shared_ptr<QVZRObject> self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    auto addList = [&](const QVZRItemList &members, const QString &kind, bool counted) {
        if (members.isEmpty())
            return;
        QString name;
        // Counted lists carry their number: 1 album gives "Name (1 Album)" and 12 give "Name (12
        // Albums)". Lists that are not counted, and all lists of a genre, are named like "Rock
        // Albums".
        if (counted && !isGenre) {
            const quint64 count = quint64(members.size());
            name = QStringLiteral("%1 (%2 %3)").arg(originalName()).arg(count).arg(
                count == 1 ? QVZRLocalizedCategoryName(kind) : QVZRPluralCategoryName(kind));
        } else {
            name = QStringLiteral("%1 %2").arg(originalName(), QVZRPluralCategoryName(kind));
        }
        children.append(QVZRItem::create<QVZRFilteredTracks>(self, kind, name, QVZRSortItemsByName(members)));
    };
    addList(albums, QStringLiteral("Album"), true);
    addList(artists, QStringLiteral("Artist"), false);
    addList(composers, QStringLiteral("Composer"), false);
    addList(genres, QStringLiteral("Genre"), true);
    // The setting affects the songs only; members of the filtered lists are sorted by name in
    // either case.
    if (byRating)
        sortByRating(tracks);
    else
        tracks = QVZRSortItemsByName(tracks);
    children += tracks;
    return children;
}

bool QVZRTrackGroup::canBeRevealed() const
{
    // A level of 0 marks a group that has no folder to show.
    return revealEnclosingFolderLevel() != 0 && !path().isNull();
}

// Shows the folder that holds most of the group's songs. Each song votes for the folder the given
// number of levels above its file: /m/A/B/1.mp3 votes for /m/A/B at level 1 and for /m/A at level
// 2.
QVZRActionResponse QVZRTrackGroup::revealWithOptions(QVZRLaunchOptions options)
{
    const int levels = revealEnclosingFolderLevel();
    QHash<QString, int> counts;
    // A QHash has no dependable order, so the folders are also kept in the order they were first
    // met.
    QStringList order;
    for (const std::shared_ptr<QVZRItem> &child : items()) {
        QString folder = child->path();
        if (folder.isEmpty())
            continue;
        for (int level = 0; level < levels; ++level)
            folder = QFileInfo(folder).absolutePath();
        if (!counts.contains(folder))
            order.append(folder);
        ++counts[folder];
    }
    QString chosen;
    int best = 0;
    for (const QString &folder : std::as_const(order)) {
        // The strict comparison lets the earlier folder win a tie: with 3 songs in each of two
        // folders, the one met first is shown.
        if (counts.value(folder) > best) {
            best = counts.value(folder);
            chosen = folder;
        }
    }
    // Reached when no member has a path, as each counted folder has at least one vote.
    if (chosen.isEmpty())
        return QVZRActionResponseFailed;
    QVZRRevealMusicPath(chosen, options);
    return QVZRActionResponseDone;
}

QString QVZRTrackGroup::revealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

QString QVZRTrackGroup::shiftRevealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealInCurrentWindowActionName();
}

QList<std::shared_ptr<QVZRTrackItem>> QVZRTrackGroup::sortedTrackItems(bool sorted) const
{
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(item))
            tracks.append(std::move(track));
    }
    // Sorts by album name, then by track number within it, so that whole albums play one after the
    // other. Tracks without an album compare with an empty name and come first.
    if (sorted) {
        std::stable_sort(tracks.begin(), tracks.end(), [](const auto &a, const auto &b) {
            const QString albumA = a->album() ? a->album()->originalName() : QString();
            const QString albumB = b->album() ? b->album()->originalName() : QString();
            if (const int order = albumA.compare(albumB); order != 0)
                return order < 0;
            return a->compareTrackNumber(*b) == QVComparisonResult::Ascending;
        });
    }
    return tracks;
}

// ---------------------------------------------------------------------------

QString QVZRArtist::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/Artist");
}

bool QVZRArtist::containsTrackItem(const QVZRTrackItem &track) const
{
    if (!track.artists())
        return false;
    for (const std::shared_ptr<QVZRArtist> &artist : *track.artists()) {
        // Any place in the list counts, so a song belongs to each of its artists and not just to
        // the first.
        if (artist.get() == this)
            return true;
    }
    return false;
}

// Counts the artist's songs for each distinct list of two or more artists and makes one
// collaboration per list. For artist A, songs by A+B, A, A+B and A+C give A+B with 2 songs and A+C
// with 1.
QVZRItemList QVZRArtist::artistCollaborations() const
{
    const std::shared_ptr<QVZRItemRule> rule = musicRule();
    if (!rule)
        return {};
    // Maps each artist list to its position in counted, which keeps the order of first appearance
    // that the hash alone would lose.
    QHash<QList<const void *>, qsizetype> indexes;
    QList<QPair<QVZRSharedArtistList, quint64>> counted;
    const std::unique_ptr<QVZRItemEnumerator> enumerator = rule->indexEnumeratorWithOptions(2);
    while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
        const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(*item);
        if (!track || !track->artists() || track->artists()->size() < 2 || !containsTrackItem(*track))
            continue;
        const QList<const void *> key = artistKey(*track->artists());
        const auto found = indexes.constFind(key);
        if (found == indexes.constEnd()) {
            // Must come before the append: the size at this moment is the position the new entry
            // is about to take.
            indexes.insert(key, counted.size());
            counted.append({track->artists(), 1});
        } else {
            ++counted[*found].second;
        }
    }
    QVZRItemList collaborations;
    const auto self = std::dynamic_pointer_cast<QVZRArtist>(std::const_pointer_cast<QVZRObject>(shared_from_this()));
    for (const auto &[artists, count] : std::as_const(counted)) {
        auto collaboration = QVZRArtistCollaboration::collaborationWithParent(self, artists);
        collaboration->setNumberOfItems(count);
        collaborations.append(collaboration);
    }
    return collaborations;
}

std::shared_ptr<QVZRArtistCollaboration>
QVZRArtistCollaboration::collaborationWithParent(const std::shared_ptr<QVZRArtist> &parent,
                                                 const QVZRSharedArtistList &artists)
{
    // The joined names, such as "A,B", become the stored name, while originalName() builds the
    // readable form from the artists. Both parent and artists are dereferenced, so neither may be
    // null.
    QStringList names;
    for (const std::shared_ptr<QVZRArtist> &artist : *artists)
        names.append(artist->originalName());
    auto collaboration = QVZRItem::create<QVZRArtistCollaboration>(parent, names.join(QLatin1Char(',')));
    collaboration->m_artists = artists;
    collaboration->m_rule = parent->indexingRule();
    return collaboration;
}

QString QVZRArtistCollaboration::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/ArtistCollaboration");
}

bool QVZRArtistCollaboration::containsTrackItem(const QVZRTrackItem &track) const
{
    // Comparing the shared pointers first avoids building two keys when track and collaboration
    // hold the same list. Otherwise lists with the same artists in the same order match too.
    return track.artists() && m_artists
        && (track.artists() == m_artists || artistKey(*track.artists()) == artistKey(*m_artists));
}

QString QVZRArtistCollaboration::originalName() const
{
    if (!m_artists || m_artists->isEmpty())
        return QString();
    // Sorts a copy, because the list is shared with the tracks it came from.
    QVZRArtistList sorted = *m_artists;
    const std::shared_ptr<QVZRObject> parent = parentObject();
    std::stable_sort(sorted.begin(), sorted.end(), [&parent](const auto &a, const auto &b) {
        // Puts the parent artist in front and the others after it by display name: for parent B,
        // the artists A, B, C give "B & A, C". When both sides are the parent the answer is false,
        // as a sort needs for equal elements.
        if (a.get() == parent.get() || b.get() == parent.get())
            return a.get() == parent.get() && b.get() != parent.get();
        return a->displayName().compare(b->displayName()) < 0;
    });
    QStringList others;
    for (qsizetype i = 1; i < sorted.size(); ++i)
        others.append(sorted.at(i)->displayName());
    // With a single artist there is nothing to join, so the name stands without the ampersand.
    if (others.isEmpty())
        return sorted.constFirst()->displayName();
    return QStringLiteral("%1 & %2").arg(sorted.constFirst()->displayName(), others.join(QStringLiteral(", ")));
}

std::unique_ptr<QVZRItemEnumerator> QVZRArtistCollaboration::unfilteredItemsEnumerator() const
{
    // The rule is held weakly, so a collaboration does not keep it alive. Once the rule is gone
    // the enumeration is empty.
    if (const std::shared_ptr<QVZRItemRule> rule = m_rule.lock())
        return rule->indexEnumeratorWithOptions(2);
    return QVZREmptyItemEnumerator();
}

QString QVZRComposer::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/Composer");
}

bool QVZRComposer::containsTrackItem(const QVZRTrackItem &track) const
{
    return track.composer().get() == this;
}

QString QVZRGenre::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/Genre");
}

bool QVZRGenre::containsTrackItem(const QVZRTrackItem &track) const
{
    return track.genre().get() == this;
}

// ---------------------------------------------------------------------------

std::shared_ptr<QVZRTrackGroup> QVZRBestOfList::ratedGroup() const
{
    // Null when the parent is gone or is not a track group; the methods below handle that case.
    return std::dynamic_pointer_cast<QVZRTrackGroup>(parentObject());
}

QString QVZRBestOfList::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/Star");
}

QString QVZRBestOfList::itemIdentifierPrefix() const
{
    const std::shared_ptr<QVZRTrackGroup> group = ratedGroup();
    // The prefix of the rated group is included so that the best-of lists of different kinds of
    // groups can be told apart.
    return QStringLiteral("%1:%2").arg(staticClassName(), group ? group->itemIdentifierPrefix() : QString());
}

QString QVZRBestOfList::localizedKindToAppend() const
{
    // Names the kind of the rated group, for example the genre category, so that the text added by
    // appendKindToName() says what the list was made from.
    const std::shared_ptr<QVZRTrackGroup> group = ratedGroup();
    return group ? group->localizedCategoryName() : localizedCategoryName();
}

std::shared_ptr<QVZRObject> QVZRBestOfList::groupMemberIterationContext() const
{
    const std::shared_ptr<QVZRItemRule> rule = musicRule();
    if (const auto *music = dynamic_cast<const QVZRMusicRuleInterface *>(rule.get()))
        return music->bestOfListPredicate();
    // Without a music rule there is no rating limit to ask for, and a predicate of 0 matches no
    // track, so the list is empty.
    return std::make_shared<QVZRTrackPredicate>(0);
}

bool QVZRBestOfList::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                   const std::shared_ptr<QVZRObject> &iterationContext) const
{
    const std::shared_ptr<QVZRTrackGroup> group = ratedGroup();
    // The song must first belong to the rated group and then pass the rating predicate. The group
    // gets a null context because the track group test does not use it.
    if (!group || !group->isGroupMember(item, nullptr))
        return false;
    const auto predicate = std::dynamic_pointer_cast<QVZRTrackPredicate>(iterationContext);
    const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(item);
    // A context of another type yields no predicate and thus no members.
    return predicate && track && predicate->evaluateTrackItem(*track);
}

QString QVZRBestOfList::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QVZRItemGroup::itemSummary(*this);
}

QVZRItemList QVZRBestOfList::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // The base class finds the members in its own order; they are sorted again just when the
    // rating setting is on.
    QVZRItemList children = QVZRLazyItemGroup::children(browseOptions, preferred);
    if (sortTracksByRating())
        sortByRating(children);
    return children;
}

QString QVZRLovedTracks::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/LovedSongs");
}

QString QVZRIdenticallyNamedTracks::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/IdenticallyNamedSong");
}

bool QVZRIdenticallyNamedTracks::containsTrackItem(const QVZRTrackItem &track) const
{
    // Belongs by name, not by object address, so the same title on different albums or by
    // different artists ends up in one group.
    return QVZRTrackNamesAreEquivalent(originalName(), track.trackName());
}

QString QVZRIdenticallyNamedTracks::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    if (!numberOfItems())
        return QString();
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu identically named songs")), {numberOfItems()});
}

QString QVZRIdenticallyNamedTracks::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                                 QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    const QString label = QVZRItemGroup::labelWithCategoryName(QStringLiteral("Song"), numberOfItems());
    // The range covers the whole label. Callers that do not need it may pass null.
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, label.size()};
    return label;
}

QString QVZRIdenticallyNamedAlbums::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Music/IdenticallyNamedAlbum");
}

QString QVZRIdenticallyNamedAlbums::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    if (!numberOfItems())
        return QString();
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu identically named albums")), {numberOfItems()});
}

QString QVZRIdenticallyNamedAlbums::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                                 QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    const QString label = QVZRItemGroup::labelWithCategoryName(QStringLiteral("Album"), numberOfItems());
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, label.size()};
    return label;
}

QString QVZRFilteredTracks::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return resourceLocator() + QStringLiteral("Template");
}

QString QVZRFilteredTracks::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // children() names the lists of a genre without a count, so these get a summary of their items
    // as subtitle. Lists of other groups have none.
    Q_UNUSED(context)
    if (std::dynamic_pointer_cast<QVZRGenre>(parentObject()))
        return QVZRItemGroup::itemSummary(*this);
    return QString();
}

QVZRActionResponse QVZRTrackGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    // A single group takes the same way as a selection of several items, so shuffling and the
    // question before long lists work alike for both.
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

// Flattens a mixed list in the order given, dropping items that are neither groups, playlists nor
// tracks. Duplicates stay: a song chosen both alone and through its album is in the result twice.
QList<std::shared_ptr<QVZRTrackItem>> QVZRTrackGroup::trackItemsFromItems(const QVZRItemList &items, bool shuffled)
{
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        // Groups are sorted by album and track unless the result is shuffled anyway, which would
        // undo the sorting. Playlists keep their own order.
        if (const auto group = std::dynamic_pointer_cast<QVZRTrackGroup>(item))
            tracks += group->sortedTrackItems(!shuffled);
        else if (const auto playlist = std::dynamic_pointer_cast<QVZRPlaylist>(item))
            tracks += QVZRPlaylistTracks(*playlist);
        else if (auto track = std::dynamic_pointer_cast<QVZRTrackItem>(item))
            tracks.append(std::move(track));
    }
    // Shuffles after everything is gathered, so the songs of two albums mix with each other
    // instead of each album being shuffled by itself.
    if (shuffled && tracks.size() >= 2)
        shuffle(tracks);
    return tracks;
}

QStringList QVZRTrackGroup::trackIDsFromItems(const QVZRItemList &items, bool shuffled)
{
    return QVZRTrackIDs(trackItemsFromItems(items, shuffled));
}

QVZRActionResponse QVZRTrackGroup::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    // The option flag asks for random order, matching the name given by optionOpenActionName().
    const QList<std::shared_ptr<QVZRTrackItem>> tracks = trackItemsFromItems(items, options & QVZRLaunchOptionOption);
    // Exactly 100 songs play at once; from 101 on the user is asked.
    if (tracks.size() > QVZRMaximumTracksPlayedWithoutAsking) {
        QVAlertRequest alert;
        alert.messageText
            = QVStringWithFormat(QVLocalizedString(QStringLiteral("_playLargeNumberOfTracksAlert.messageTextFormat %@")),
                                 {QVZRLocalizedNumberString(quint64(tracks.size()))});
        alert.informativeText = QVLocalizedString(QStringLiteral("_playLargeNumberOfTracksAlert.informativeText"));
        // The order of the titles matters: the check below takes 0, the first button, as consent.
        // A changed order would make "Cancel" start the music.
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("Play")), QVLocalizedString(QStringLiteral("Cancel"))};
        // After any other answer nothing is played, and the response asks for the result items to
        // be shown instead of hiding the application.
        if (QVRunModalAlert(alert) != 0)
            return QVZRActionResponseShowResultItems;
    }
    QVZRPlayTracks(tracks);
    return QVZRActionResponseDoneHideApplication;
}

} // namespace zinnor
