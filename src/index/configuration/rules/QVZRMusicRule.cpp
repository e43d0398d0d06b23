/*
 * Presents the music library as an indexing rule: it answers for the settings by key, describes
 * them to the inspector, names the paths and observers to watch, and assembles the children shown
 * when the rule is browsed. Settings pass through valueForKey() and setValueForKey(), which hand
 * keys they don't know to QVZRIndexingRule. The library object is made lazily in musicLibrary()
 * and kept behind a mutex, so the factory check and the observed paths share one instance.
 * Browsing, the current track and the ambiguous album names draw on indexed items, not on that
 * library object.
 */
#include "QVZRMusicRule.h"

#include "QVFileBrowserServices.h"
#include "QVZRIndexConfigurationLogging.h"
#include "QVLocalization.h"
#include "QVMusicPlayer.h"
#include "QVMusicPlayerLibrary.h"
#include "QVStringFormat.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexObserver.h"

#include <QFileInfo>

namespace zinnor {

namespace {

// These strings serve as stored property names, as keys of valueForKey() and setValueForKey(), and
// as key paths in the inspector. Changing one would leave values already stored under the old name
// unread.
const QString IncludeSongsKey = QStringLiteral("includeSongs");
const QString IncludeArtistsKey = QStringLiteral("includeArtists");
const QString IncludeAlbumsKey = QStringLiteral("includeAlbums");
const QString IncludeComposersKey = QStringLiteral("includeComposers");
const QString IncludeGenresKey = QStringLiteral("includeGenres");
const QString IncludePlaylistsKey = QStringLiteral("includePlaylists");
const QString IncludeBestOfListsKey = QStringLiteral("includeBestOfLists");
const QString IncludePrimaryArtistsKey = QStringLiteral("includePrimaryArtists");
const QString BestOfListThresholdKey = QStringLiteral("bestOfListThreshold");

// Options of the library interface of the other platform that this library
// has no use for: always false, never stored.
const QStringList FixedOptions{QStringLiteral("splitArtists"), QStringLiteral("removeFormationFromArtistName"),
                               QStringLiteral("removeParenthesizedTextFromArtistName"),
                               QStringLiteral("includeLovedSongsInBestOfLists"),
                               QStringLiteral("includeLovedAlbumsInBestOfLists")};

QString localized(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZRMusicRule::localizationTable());
}

} // namespace

QString QVZRMusicRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Music/MusicLibrary");
}

QString QVZRMusicRule::associatedApplication() const
{
    return QVMusicPlayer::sharedPlayer().musicApplicationIdentifier();
}

// Tests for an empty name rather than an error, so the caller gets a usable, non-empty string even
// without a music application.
QString QVZRMusicRule::musicAppName()
{
    const QString name = QVMusicPlayer::sharedPlayer().musicApplicationName();
    return name.isEmpty() ? staticNonLocalizedRuleName() : name;
}

// Asking this loads the library if nothing has done so yet; a failed load counts as "no library".
bool QVZRMusicRule::shouldBeIncludedInFactoryConfiguration() const
{
    return musicLibrary() != nullptr;
}

QStringList QVZRMusicRule::observedPaths() const
{
    // Without a library nothing is observed, not even the players' data files, although those
    // don't depend on the music folder.
    const std::shared_ptr<QVMusicLibrary> library = musicLibrary();
    if (!library)
        return {};
    return QStringList{library->folder()} + QVMusicPlayerLibraries::dataFilesOfInstalledPlayers();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRMusicRule::indexObservers()
{
    QList<std::shared_ptr<QVZRIndexObserver>> observers = QVZRIndexingRule::indexObservers();
    // An empty identifier means there is no application whose life cycle could be followed, so
    // only the base observers are returned. Otherwise the observer is handed a shared pointer to
    // this rule, which requires the rule to be owned by a shared_ptr already.
    const QString application = associatedApplication();
    if (!application.isEmpty())
        observers.append(QVZRIndexObserverFactory::sharedFactory().appLifeCycleObserver(
            std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this()), application, 1, 0.0));
    return observers;
}

QVariantList QVZRMusicRule::inspectorUIConfiguration() const
{
    const QVariantMap bestOf{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Best Of Lists: Include songs whose rating is"))},
        {QStringLiteral("QVZRInspector_PopUpButtonTitles"),
         QVariantList{localized(QStringLiteral("Ignore rating")), QString(), localized(QStringLiteral("1 star or better")),
                      localized(QStringLiteral("2 stars or better")), localized(QStringLiteral("3 stars or better")),
                      localized(QStringLiteral("4 stars or better")), localized(QStringLiteral("5 stars"))}},
        {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), BestOfListThresholdKey},
    };
    // Titles and key paths are two separate lists in the same order: the fourth title, "Primary
    // Artists", belongs to the fourth key, IncludePrimaryArtistsKey. An entry added, moved or
    // removed in one must be changed in the other too, or a checkbox would switch a different
    // option than it names.
    const QVariantMap directAccess{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Direct Access"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixToolTip"),
         localized(QStringLiteral("Select a category to make its items directly accessible via Abbreviation Search"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Albums")), localized(QStringLiteral("Artists")),
                      localized(QStringLiteral("Composers")), localized(QStringLiteral("Primary Artists")),
                      localized(QStringLiteral("Songs")), localized(QStringLiteral("Genres")),
                      localized(QStringLiteral("Playlists")), localized(QStringLiteral("Best Of Lists"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{IncludeAlbumsKey, IncludeArtistsKey, IncludeComposersKey, IncludePrimaryArtistsKey,
                      IncludeSongsKey, IncludeGenresKey, IncludePlaylistsKey, IncludeBestOfListsKey}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTwoColumnLayout"), true},
    };
    return {bestOf, directAccess};
}

// The version alone tells whether the shift is still due: a stored 3 from version 15 becomes 4,
// while the same 3 from version 16 stays 3. The method must therefore be given the version the
// properties were written with, and applying it twice with an old version would add 2. Properties
// without a threshold come back unchanged.
QVariantMap QVZRMusicRule::migrateProperties(const QVariantMap &properties, qint64 configurationVersion)
{
    if (configurationVersion >= 16 || !properties.contains(BestOfListThresholdKey))
        return properties;
    QVariantMap migrated = properties;
    migrated.insert(BestOfListThresholdKey, properties.value(BestOfListThresholdKey).toLongLong() + 1);
    return migrated;
}

QVariant QVZRMusicRule::valueForKey(const QString &key) const
{
    if (key == IncludeSongsKey)
        return m_includeSongs;
    if (key == IncludeArtistsKey)
        return m_includeArtists;
    if (key == IncludeAlbumsKey)
        return m_includeAlbums;
    if (key == IncludeComposersKey)
        return m_includeComposers;
    if (key == IncludeGenresKey)
        return m_includeGenres;
    if (key == IncludePlaylistsKey)
        return m_includePlaylists;
    if (key == IncludeBestOfListsKey)
        return m_includeBestOfLists;
    if (key == IncludePrimaryArtistsKey)
        return m_includePrimaryArtists;
    // The unsigned threshold is handed out as a signed 64-bit value, the type in which
    // migrateProperties() and setValueForKey() also read it.
    if (key == BestOfListThresholdKey)
        return qint64(m_bestOfListThreshold);
    // Derived from the threshold and not a setting of its own: the default threshold of 4 gives 8,
    // and 0 gives 0. setValueForKey() has no branch for this key and passes it to the base class.
    if (key == QLatin1String("bestOfListRating"))
        return qint64(bestOfListRating());
    if (FixedOptions.contains(key))
        return false;
    return QVZRIndexingRule::valueForKey(key);
}

// The key picks the setter, so a value set by key takes the same way as a direct call. The fixed
// options are swallowed without effect; only keys that are neither known nor fixed reach the base
// class.
void QVZRMusicRule::setValueForKey(const QVariant &value, const QString &key)
{
    // Clamped as a signed number before the cast: -2 becomes 0 and 9 becomes 5. Cast first, -2
    // would turn into a huge unsigned value and end up as 5 stars.
    if (key == IncludeSongsKey)
        setIncludeSongs(value.toBool());
    else if (key == IncludeArtistsKey)
        setIncludeArtists(value.toBool());
    else if (key == IncludeAlbumsKey)
        setIncludeAlbums(value.toBool());
    else if (key == IncludeComposersKey)
        setIncludeComposers(value.toBool());
    else if (key == IncludeGenresKey)
        setIncludeGenres(value.toBool());
    else if (key == IncludePlaylistsKey)
        setIncludePlaylists(value.toBool());
    else if (key == IncludeBestOfListsKey)
        setIncludeBestOfLists(value.toBool());
    else if (key == IncludePrimaryArtistsKey)
        setIncludePrimaryArtists(value.toBool());
    else if (key == BestOfListThresholdKey)
        setBestOfListThreshold(quint64(qBound<qint64>(qint64(0), value.toLongLong(), qint64(5))));
    else if (!FixedOptions.contains(key))
        QVZRIndexingRule::setValueForKey(value, key);
}

// Like the other setters, hands the field, the new value and the key to changeValue() instead of
// assigning the field itself; key and field must belong together.
void QVZRMusicRule::setIncludeSongs(bool include)
{
    changeValue(m_includeSongs, include, IncludeSongsKey);
}

void QVZRMusicRule::setIncludeArtists(bool include)
{
    changeValue(m_includeArtists, include, IncludeArtistsKey);
}

void QVZRMusicRule::setIncludeAlbums(bool include)
{
    changeValue(m_includeAlbums, include, IncludeAlbumsKey);
}

void QVZRMusicRule::setIncludeComposers(bool include)
{
    changeValue(m_includeComposers, include, IncludeComposersKey);
}

void QVZRMusicRule::setIncludeGenres(bool include)
{
    changeValue(m_includeGenres, include, IncludeGenresKey);
}

void QVZRMusicRule::setIncludePlaylists(bool include)
{
    changeValue(m_includePlaylists, include, IncludePlaylistsKey);
}

void QVZRMusicRule::setIncludeBestOfLists(bool include)
{
    changeValue(m_includeBestOfLists, include, IncludeBestOfListsKey);
}

void QVZRMusicRule::setIncludePrimaryArtists(bool include)
{
    changeValue(m_includePrimaryArtists, include, IncludePrimaryArtistsKey);
}

// Stores the number as given. The range 0 to 5 is enforced in setValueForKey(), so direct callers
// have to keep to it themselves.
void QVZRMusicRule::setBestOfListThreshold(quint64 threshold)
{
    changeValue(m_bestOfListThreshold, threshold, BestOfListThresholdKey);
}

std::shared_ptr<QVMusicLibrary> QVZRMusicRule::musicLibrary() const
{
    // The lock is held while the library is being made, so threads that ask at the same time wait
    // and then receive the same object instead of each making one.
    const std::lock_guard lock(m_libraryMutex);
    if (!m_didLoadMusicLibrary) {
        // Set before the attempt and regardless of its result. The flag, not the pointer, tells
        // whether a load was tried, because a null pointer also stands for a failed one.
        m_didLoadMusicLibrary = true;
        QVError error;
        m_musicLibrary = QVMusicLibrary::libraryWithFolder(m_musicFolder, &error);
        if (!m_musicLibrary)
            qCWarning(lcIndexConfiguration).noquote() << "Unable to access Music Library:" << error.localizedDescription();
    }
    return m_musicLibrary;
}

void QVZRMusicRule::setMusicFolderForTesting(const QString &folder)
{
    // Clearing the flag together with the pointer makes the next musicLibrary() call load from the
    // new folder, even after an earlier failure. Callers that already hold the old library keep it
    // through their own shared pointer.
    const std::lock_guard lock(m_libraryMutex);
    m_musicFolder = folder;
    m_didLoadMusicLibrary = false;
    m_musicLibrary = nullptr;
}

QString QVZRMusicRule::showInMusicAppActionName()
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

// Finds the song by walking the rule's items until one's media item lies at the playing URL, so
// the cost grows with the number of items. The result is a clone, which leaves the indexed song
// itself unchanged.
std::shared_ptr<QVZRTrackItem> QVZRMusicRule::currentTrackItem() const
{
    const QUrl playing = QVMusicPlayer::sharedPlayer().currentTrackURL();
    if (playing.isEmpty())
        return nullptr;
    // The enumerator is requested through a non-const pointer, hence the cast away from this const
    // method; the dynamic cast comes first because shared_from_this() yields a base type.
    auto self = std::const_pointer_cast<QVZRMusicRule>(
        std::dynamic_pointer_cast<const QVZRMusicRule>(shared_from_this()));
    const std::unique_ptr<QVZRItemEnumerator> enumerator = self->indexEnumeratorWithOptions(2);
    while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
        // Items that aren't tracks, tracks without a media item and "Now Playing" items are passed
        // over. Skipping the last kind keeps the clone from being made from an earlier clone
        // instead of the indexed song.
        const auto track = std::dynamic_pointer_cast<QVZRTrackItem>(*item);
        if (track && !std::dynamic_pointer_cast<QVZRCurrentTrackItem>(track) && track->mediaItem()
            && track->mediaItem()->isLocatedAt(playing))
            return track->cloneAs<QVZRCurrentTrackItem>();
    }
    return nullptr;
}

// Searches invisible items as well, since groups whose option is off are still built, only hidden.
// Each such group contributes its resource locator as the album title.
QSet<QString> QVZRMusicRule::ambiguousAlbumNames() const
{
    QSet<QString> names;
    for (const QVZRItemList *list : {&items(), &invisibleItems()}) {
        for (const std::shared_ptr<QVZRItem> &item : *list) {
            if (std::dynamic_pointer_cast<QVZRIdenticallyNamedAlbums>(item))
                names.insert(item->resourceLocator());
        }
    }
    return names;
}

// Returns the first match, with visible items searched before invisible ones, or null when there
// is none.
std::shared_ptr<QVZRLovedTracks> QVZRMusicRule::lovedTracks() const
{
    for (const QVZRItemList *list : {&items(), &invisibleItems()}) {
        for (const std::shared_ptr<QVZRItem> &item : *list) {
            if (auto loved = std::dynamic_pointer_cast<QVZRLovedTracks>(item))
                return loved;
        }
    }
    return nullptr;
}

QVZRItemList QVZRMusicRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (browseOptions & 0x20)
        return QVZRIndexingRule::children(browseOptions, preferred);
    QVZRItemList children;
    if (!(browseOptions & 0x400)) {
        if (std::shared_ptr<QVZRTrackItem> current = currentTrackItem())
            children.append(current);
    }
    // The categories belong to another rule, reached through the configuration. If either is
    // absent, the category steps add nothing, but the current track and the loved songs can still
    // appear.
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(QVZRIndexingRule::configuration());
    const std::shared_ptr<QVZRCategoriesRule> categories = configuration ? configuration->categoriesRule() : nullptr;
    auto addCategories = [&](std::initializer_list<const char *> names) {
        if (!categories)
            return;
        for (const char *name : names)
            categories->addNonEmptyCategoryWithName(QString::fromLatin1(name), children);
    };
    // The calls are split in two so that the loved songs land between "Song" and "Identically
    // Named Songs"; the order of the calls is the order of the children.
    addCategories({"Best Of List", "Playlist", "Artist", "Album", "Loved Album", "Identically Named Albums", "Song"});
    if (std::shared_ptr<QVZRLovedTracks> loved = lovedTracks())
        children.append(loved);
    addCategories({"Identically Named Songs", "Genre", "Composer"});
    return children;
}

} // namespace zinnor
