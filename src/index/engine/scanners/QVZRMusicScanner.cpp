/*
 * Turns one reading of the music library into items handed to addItem. The constructor copies the
 * library pointer and the options out of the rule; scanItems reloads the library, takes its
 * records over and walks the songs once, making each group on first need and counting the song in
 * it. What needs the whole set is settled after that walk: same-named songs and albums, best-of
 * names, missing album artists and, last, the playlists, which find their songs by ID. The lookup
 * tables tying these steps together live for one scan.
 */
#include "QVZRMusicScanner.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVZRAlbum.h"
#include "QVZRDebugOptions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRMusicRule.h"
#include "QVZRPlaylist.h"
#include "QVZRTrackGroup.h"

#include <QHash>

namespace zinnor {

namespace {

QString stage(const QString &key)
{
    return stringByAppendingEllipsis(QVLocalizedString(key));
}

// Lets groupFor skip normalization for plain keys: text with no code unit above 127 is the same in
// form KC.
bool isASCII(const QString &string)
{
    for (QChar character : string) {
        if (character.unicode() > 127)
            return false;
    }
    return true;
}

// Kinds that are no music: booklets, applications, course material, books.
bool isSkippedKind(int kind)
{
    switch (kind) {
    case 1:
    case 6:
    case 9:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
        return true;
    default:
        return false;
    }
}

// Finds a group again by the key it was stored under, so that later songs join it instead of
// making a second one.
template<class Group> using GroupTable = QHash<QString, std::shared_ptr<Group>>;

} // namespace

QVZRMusicScanner::QVZRMusicScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    // A rule of another type leaves the library null, which makes scanItems fail.
    if (const auto music = std::dynamic_pointer_cast<QVZRMusicRule>(rule)) {
        m_library = music->musicLibrary();
        m_options.includeSongs = music->includeSongs();
        m_options.includeArtists = music->includeArtists();
        m_options.includeAlbums = music->includeAlbums();
        m_options.includeComposers = music->includeComposers();
        m_options.includeGenres = music->includeGenres();
        m_options.includePlaylists = music->includePlaylists();
        m_options.includeBestOfLists = music->includeBestOfLists();
        m_options.includePrimaryArtists = music->includePrimaryArtists();
        m_options.bestOfListRating = music->bestOfListRating();
    }
}

// The distinguished kind decides first; the plain kind counts only when the first switch has no
// case for it. So (3, 1) gives 14, (0, 4) gives 9 and (0, 0) falls through both to 13.
qint64 QVZRMusicScanner::playlistType(int distinguishedKind, int kind)
{
    switch (distinguishedKind) {
    case 1:
        return 5;
    case 2:
        return 6;
    case 3:
    case 48:
        return 14;
    case 4:
        return 2;
    case 5:
        return 8;
    case 7:
        return 3;
    case 16:
        return 10;
    case 47:
    case 49:
    case 50:
        return 4;
    case 51:
        return 7;
    default:
        break;
    }
    switch (kind) {
    case 1:
        return 12;
    case 2:
    case 4:
        return 9;
    case 3:
        return 11;
    default:
        return 13;
    }
}

// Returns false only when there is no library. After a stop in the song loop the later steps still
// complete the groups of the songs seen so far, and the playlist loop leaves at its first check.
bool QVZRMusicScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                 const std::atomic<bool> *stop)
{
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    if (!m_library)
        return false;
    // The center may be null; the scan then runs without progress text.
    auto details = [center](const QString &text) {
        if (center)
            center->setDetailsString(text);
    };
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    details(stage(QStringLiteral("Reading Music Library")));
    enterBackgroundPriority();
    // Has to come before the three reads below, which pick up what this reload leaves in the
    // library: unreadable files, songs and playlists.
    m_library->reloadData(stop);
    // A player's library that cannot be read leaves the songs without its
    // plays and ratings and the player's playlists out; the songs of the
    // folder are listed all the same, with an alert item beside them.
    for (const QString &path : m_library->unreadablePlayerFiles())
        addAlertItemForUnreadableFile(path);
    // Taken over: the tracks keep the records they show, the rest goes with
    // this scan rather than staying in the library until the next one.
    const QList<QVMusicMediaItemPointer> mediaItems = m_library->takeMediaItems();
    const QList<QVMusicPlaylist> playlists = m_library->takePlaylists();

    const Options &options = m_options;
    const QVZRTrackPredicate predicate(options.bestOfListRating);
    const std::shared_ptr<QVZRObject> rule = indexingRule();
    details(stage(QStringLiteral("Indexing Songs")));
    if (QVZRDebugOptions::isOn())
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("> indexing %1 tracks").arg(mediaItems.size());

    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    tracks.reserve(mediaItems.size());
    // Filled by the song loop and read by the playlists. A song without a persistent ID is not in
    // it, so no playlist can pick it up.
    QHash<quint64, std::shared_ptr<QVZRTrackItem>> tracksByID;
    GroupTable<QVZRAlbum> albums;
    GroupTable<QVZRGenre> genres;
    GroupTable<QVZRArtist> artists;
    GroupTable<QVZRComposer> composers;
    // Gets each album once, when it is made, so a list longer than one means different albums with
    // the same title.
    QHash<QString, QList<std::shared_ptr<QVZRAlbum>>> albumsByTitle;
    QSet<QString> ambiguousTitles;
    QHash<QString, QList<std::shared_ptr<QVZRTrackItem>>> tracksWithoutAlbumArtist;
    // Album keys in the order first met, since the hash above has no dependable order to walk.
    QStringList albumKeysWithoutArtist;
    // A shortcut from the trimmed artist name to its list, which saves the group lookup for every
    // further song of that name.
    QHash<QString, QVZRSharedArtistList> artistListsByName;
    // Keyed by the group pointers, so two spellings that end in the same group also end in the
    // same list. The pointers stay valid because the lists hold the groups.
    QHash<QList<const void *>, QVZRSharedArtistList> distinctArtistLists;
    // The tracks of an album with the same artists, composer and genre keep
    // one block of these links.
    QVZRTrackItem::LinksTable linksTable;
    // One table per kind: the same name as artist and as composer gets two separate best-of lists,
    // which are told apart after the song loop.
    GroupTable<QVZRBestOfList> genreBestOf, composerBestOf, artistBestOf;
    auto lovedTracks = QVZRItem::create<QVZRLovedTracks>(rule, QString(), QVLocalizedString(QStringLiteral("Loved Songs")));
    lovedTracks->setInvisible(!options.includeBestOfLists);

    // The group of the key, made when missing; its count rises by one.
    auto groupFor = [this, &rule](auto &table, const QString &key, const QString &name, bool visible,
                                  auto *typeTag, bool *isNew) {
        using Group = std::remove_pointer_t<decltype(typeTag)>;
        if (isNew)
            *isNew = false;
        // A song without this tag gets a null group, and no item is made for it.
        if (key.isEmpty())
            return std::shared_ptr<Group>();
        auto found = table.value(key);
        QString usedKey = key;
        QString usedName = name;
        // New groups are stored under the form KC key, so a full-width "ＡＢＣ" finds the group
        // "ABC". The raw key is tried first, which spares the normalization when it is already in
        // that form.
        if (!found && !isASCII(key)) {
            usedKey = key.normalized(QString::NormalizationForm_KC);
            usedName = name.normalized(QString::NormalizationForm_KC);
            found = table.value(usedKey);
        }
        if (!found) {
            found = QVZRItem::create<Group>(rule, usedKey, usedName);
            found->setInvisible(!visible);
            // Added before it is counted; this song and later ones raise the count on the same
            // object.
            addItem(found);
            table.insert(usedKey, found);
            if (isNew)
                *isNew = true;
        }
        found->incrementNumberOfItems();
        return found;
    };
    auto bestOfFor = [this](const std::shared_ptr<QVZRTrackGroup> &group, GroupTable<QVZRBestOfList> &table,
                            bool visible) {
        if (!group)
            return;
        // The parent group's locator is the key, so an artist and a composer of the same name can
        // be matched across the tables later.
        const QString key = group->resourceLocator();
        std::shared_ptr<QVZRBestOfList> list = table.value(key);
        if (!list) {
            list = QVZRItem::create<QVZRBestOfList>(
                group, key, QVStringWithFormat(QVLocalizedString(QStringLiteral("Best Of %@")), {key}));
            // Visibility is set when the list is made; the flag passed with later songs has no
            // effect.
            list->setInvisible(!visible);
            addItem(list);
            table.insert(key, list);
        }
        list->incrementNumberOfItems();
    };

    // Looked up once for the whole scan rather than for each untitled track.
    const QVZRTrackItem::UntitledNames untitledNames = QVZRTrackItem::UntitledNames::localized();
    for (const QVMusicMediaItemPointer &record : mediaItems) {
        if (stopped())
            break;
        // Skipped before a track is made, so these entries are also missing from the playlists
        // that name them.
        if (isSkippedKind(record->mediaKind))
            continue;
        auto track = QVZRTrackItem::trackWithParent(rule, record, false, untitledNames);
        tracks.append(track);
        if (record->hasPersistentID)
            tracksByID.insert(record->persistentID, track);
        // Hidden songs are still added, as the groups and playlists below are built from them.
        track->setInvisible(!options.includeSongs);
        addItem(track);
        // Such a track gets no album, genre, artist or composer and counts in no best-of list, but
        // it is already in the tables that playlists and same-named songs use.
        if (track->trackType() == 2)
            continue;

        // Album.
        const bool untitled = record->albumTitle().isEmpty();
        const QString title = untitled ? untitledNames.unknownAlbum : record->albumTitle();
        // Albums are told apart by ID and not by title. Untitled songs all use the key made from 0
        // and so share one album.
        const QString albumKey = QVZRPersistentIDString(untitled ? 0 : record->albumPersistentID());
        bool newAlbum = false;
        std::shared_ptr<QVZRAlbum> album;
        // Done by hand because groupFor would make a plain album here, not the unknown-album type.
        if (untitled) {
            album = albums.value(albumKey);
            if (!album) {
                album = QVZRItem::create<QVZRUnknownAlbum>(rule, albumKey, title);
                album->setInvisible(!options.includeAlbums);
                addItem(album);
                albums.insert(albumKey, album);
                newAlbum = true;
            }
            album->incrementNumberOfItems();
        } else {
            album = groupFor(albums, albumKey, title, options.includeAlbums, static_cast<QVZRAlbum *>(nullptr),
                             &newAlbum);
        }
        if (newAlbum) {
            QList<std::shared_ptr<QVZRAlbum>> &sameTitle = albumsByTitle[title];
            sameTitle.append(album);
            // Two albums titled "Greatest Hits" with different IDs bring the list to 2 and mark
            // the title; a third finds it already in the set.
            if (sameTitle.size() > 1)
                ambiguousTitles.insert(title);
        }
        const QString albumArtist = record->albumArtist();
        if (albumArtist.isEmpty() || albumArtist == QLatin1String("Various Artists")) {
            // Must be checked before the append below, which creates the entry; the other way
            // round the key would never be noted.
            if (!tracksWithoutAlbumArtist.contains(albumKey))
                albumKeysWithoutArtist.append(albumKey);
            tracksWithoutAlbumArtist[albumKey].append(track);
        } else if (newAlbum) {
            // Only the song that made the album names its artist; later songs leave it alone.
            album->setAlbumArtist(albumArtist);
        }
        track->setAlbum(album);

        // Genre.
        track->setGenre(groupFor(genres, record->genre().trimmed(), record->genre().trimmed(), options.includeGenres,
                                 static_cast<QVZRGenre *>(nullptr), nullptr));

        // Artists: one list object per distinct list of artist groups.
        const QString artistName = record->artist().trimmed();
        if (!artistName.isEmpty()) {
            QVZRSharedArtistList list = artistListsByName.value(artistName);
            if (list) {
                // groupFor is not called on this path, so the counts are raised here. Without this
                // an artist with three songs would stay at 1.
                for (const std::shared_ptr<QVZRArtist> &artist : *list)
                    artist->incrementNumberOfItems();
            } else {
                QVZRArtistList groups{groupFor(artists, artistName, artistName, options.includeArtists,
                                               static_cast<QVZRArtist *>(nullptr), nullptr)};
                QList<const void *> key;
                for (const auto &group : groups)
                    key.append(group.get());
                // A miss by name can still be a hit by group, when this spelling was normalized to
                // an artist already known.
                list = distinctArtistLists.value(key);
                if (!list) {
                    list = std::make_shared<const QVZRArtistList>(std::move(groups));
                    distinctArtistLists.insert(key, list);
                }
                artistListsByName.insert(artistName, list);
            }
            track->setArtists(list);
        }

        // Composer.
        track->setComposer(groupFor(composers, record->composer().trimmed(), record->composer().trimmed(),
                                    options.includeComposers, static_cast<QVZRComposer *>(nullptr), nullptr));

        // Best-of lists.
        const QList<std::shared_ptr<QVZRTrackGroup>> primary = track->primaryArtists();
        // A song that fails the rating test has already been counted in its groups; it just adds
        // nothing to their best-of lists.
        if (predicate.evaluateTrackItem(*track)) {
            // Left empty unless primary artists are included. It lets a primary artist's best-of
            // list show even when artists or composers as a whole are switched off.
            const QList<std::shared_ptr<QVZRTrackGroup>> counted
                = options.includePrimaryArtists ? primary : QList<std::shared_ptr<QVZRTrackGroup>>();
            bestOfFor(track->genre(), genreBestOf, options.includeGenres && options.includeBestOfLists);
            if (track->composer())
                bestOfFor(track->composer(), composerBestOf,
                          options.includeBestOfLists
                              && (options.includeComposers || counted.contains(track->composer())));
            if (track->artists()) {
                for (const std::shared_ptr<QVZRArtist> &artist : *track->artists())
                    bestOfFor(artist, artistBestOf,
                              options.includeBestOfLists && (options.includeArtists || counted.contains(artist)));
            }
        }
        if (track->isLoved())
            lovedTracks->incrementNumberOfItems();
        // Undoes the hiding done in groupFor for those groups that are the primary artist of some
        // song.
        if (options.includePrimaryArtists) {
            for (const std::shared_ptr<QVZRTrackGroup> &group : primary)
                group->setInvisible(false);
        }
        // Comes after the album, genre, artists and composer are set, since equal links are what
        // lets tracks share a block.
        track->shareLinks(linksTable);
    }

    // Added only now that its count is known; with no loved song the item is dropped.
    if (lovedTracks->numberOfItems())
        addItem(lovedTracks);

    // Songs of one name, a bracketed suffix aside. Each name is made once
    // (tracks keep their names compactly, not as strings).
    QList<std::pair<QString, std::shared_ptr<QVZRTrackItem>>> named;
    named.reserve(tracks.size());
    for (const std::shared_ptr<QVZRTrackItem> &track : std::as_const(tracks))
        named.append({track->originalName(), track});
    // Sorting brings equal names together, so one pass over neighbours finds the groups. It
    // ignores case, and being stable it keeps library order among equal names.
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QList<std::shared_ptr<QVZRTrackItem>> byName;
    byName.reserve(named.size());
    for (auto &entry : named)
        byName.append(std::move(entry.second));
    named.clear();
    QString runName;
    std::shared_ptr<QVZRIdenticallyNamedTracks> runGroup;
    qsizetype runLength = 0;
    for (const std::shared_ptr<QVZRTrackItem> &track : std::as_const(byName)) {
        // Compares with the first name of the run, not with the previous song.
        if (runLength > 0 && QVZRTrackNamesAreEquivalent(runName, track->trackName())) {
            ++runLength;
            // The group is made at the second song of a run, hence the count of 2; a third raises
            // it to 3. A name that occurs once never gets a group.
            if (!runGroup) {
                const QString name = QVZRTrackNameWithoutBracketedSuffix(runName);
                runGroup = QVZRItem::create<QVZRIdenticallyNamedTracks>(rule, name, name);
                runGroup->setInvisible(true);
                runGroup->setNumberOfItems(2);
            } else {
                runGroup->incrementNumberOfItems();
            }
            continue;
        }
        // The run has ended: its group is added with the final count before the next run starts.
        if (runGroup)
            addItem(runGroup);
        runGroup = nullptr;
        runName = track->trackName();
        runLength = 1;
    }
    // The last run has no following song to close it.
    if (runGroup)
        addItem(runGroup);

    // Album titles that several albums carry.
    QStringList sortedTitles(ambiguousTitles.cbegin(), ambiguousTitles.cend());
    // A set has no dependable order; sorting gives the groups the same order on every scan.
    sortedTitles.sort();
    for (const QString &title : std::as_const(sortedTitles)) {
        QVZRItemList members;
        for (const std::shared_ptr<QVZRAlbum> &album : albumsByTitle.value(title))
            members.append(album);
        auto group = QVZRItem::create<QVZRIdenticallyNamedAlbums>(rule, title, title, members);
        group->setInvisible(true);
        addItem(group);
    }

    // An artist that is also a composer of best-of songs: both lists say
    // which they are.
    for (auto it = artistBestOf.cbegin(); it != artistBestOf.cend(); ++it) {
        // Only names found in both tables change; an artist without a composer list keeps the
        // plain name.
        if (const std::shared_ptr<QVZRBestOfList> composerList = composerBestOf.value(it.key())) {
            it.value()->appendKindToName();
            composerList->appendKindToName();
        }
    }

    // Albums without a usable album artist: the one first artist of all
    // their songs, else "Unknown Artist".
    for (const QString &key : std::as_const(albumKeysWithoutArtist)) {
        std::shared_ptr<QVZRTrackGroup> common;
        bool differ = false;
        bool seenArtist = false;
        for (const std::shared_ptr<QVZRTrackItem> &track : tracksWithoutAlbumArtist.value(key)) {
            const QList<std::shared_ptr<QVZRTrackGroup>> primary = track->primaryArtists();
            const std::shared_ptr<QVZRTrackGroup> first = primary.isEmpty() ? nullptr : primary.constFirst();
            if (!seenArtist) {
                if (!first)
                    continue;
                common = first;
                seenArtist = true;
            } else if (first != common) {
                // Compares the shared groups, not their names. One song by another first artist is
                // enough to settle the album as "Unknown Artist", so the loop ends there.
                differ = true;
                break;
            }
        }
        const std::shared_ptr<QVZRAlbum> album = albums.value(key);
        if (!album)
            continue;
        // Runs after the song loop because the answer depends on every song of the album: all by
        // one artist gives that artist's name.
        album->setAlbumArtist(common && !differ ? common->originalName() : untitledNames.unknownArtist);
    }

    // Playlists.
    details(stage(QStringLiteral("Indexing Playlists")));
    if (QVZRDebugOptions::isOn())
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("> indexing %1 playlists").arg(playlists.size());
    QHash<QString, std::shared_ptr<QVZRPlaylist>> playlistsByKey;
    QList<QPair<std::shared_ptr<QVZRPlaylist>, QString>> parentKeys;
    for (const QVMusicPlaylist &record : playlists) {
        if (stopped())
            break;
        // A playlist left out here is not in the key table either, so its children end up without
        // a parent.
        if (record.name.isEmpty() || record.isMaster)
            continue;
        QVZRItemList members;
        // Keeps the order of the playlist and any repeats in it; an ID without a track is passed
        // over.
        for (const quint64 id : record.itemIDs) {
            if (const std::shared_ptr<QVZRTrackItem> track = tracksByID.value(id))
                members.append(track);
        }
        const QString key = QVZRPersistentIDString(record.persistentID);
        auto playlist = QVZRItem::create<QVZRPlaylist>(rule, key, record.name, members);
        playlist->setPlaylistType(playlistType(record.distinguishedKind, record.kind));
        playlist->setFilePath(record.path);
        playlist->setInvisible(!options.includePlaylists);
        playlistsByKey.insert(key, playlist);
        // Only noted for now, since a child may be listed before its parent. A parent ID of 0
        // means top level.
        if (record.parentID)
            parentKeys.append({playlist, QVZRPersistentIDString(record.parentID)});
        addItem(playlist);
    }
    // By now every playlist made is in the table, so the order of the records no longer matters.
    for (const auto &[playlist, parentKey] : std::as_const(parentKeys)) {
        if (stopped())
            break;
        if (const std::shared_ptr<QVZRPlaylist> parent = playlistsByKey.value(parentKey))
            playlist->setParentPlaylist(parent);
    }
    return true;
}

} // namespace zinnor
