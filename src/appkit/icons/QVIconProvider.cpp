/*
 * Hands out small icons along two separate paths. File requests take m_lock, load the saved tables
 * if caching is on, settle the file type, and then look by path for kinds with an icon of their
 * own or by type for the rest; a miss is made with the lock released, filtered and passed to
 * writeIcon(), which stores it and notes a save. Identifier requests use m_identifierLock and
 * their own table, and try the identifier schemes in a fixed order. Placeholders and failed
 * identifier look-ups are not stored, so such a request is tried again.
 */
#include "QVIconProvider.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVEmoji.h"
#include "QVFile.h"
#include "QVFontAwesome.h"
#include "QVIconTheme.h"
#include "QVPathExtensions.h"
#include "QVStringExtensions.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVWorkspaceIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrlQuery>

#include <mutex>

namespace zinnor {

namespace {

const QString kCacheFileIconsKey = QStringLiteral("CacheFileIcons");
const QString kCleanUpKey = QStringLiteral("CleanUpIconCacheAtStartup");
const QString kCacheByTypeKey = QStringLiteral("cacheByType");
const QString kCacheByPathKey = QStringLiteral("cacheByPath");
const QString kVersionKey = QStringLiteral("version");
const QString kCharacterPrefix = QStringLiteral("character:");
const QString kFontAwesomePrefix = QStringLiteral("font-awesome:");
const QString kDataPrefix = QStringLiteral("data:");

// The body runs once per process. cachesFileIcons() calls this too, so the defaults are in place
// even when the preference is read before initSharedInstance() has run.
void registerDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QVUserDefaults::standardUserDefaults().registerDefaults({{kCacheFileIconsKey, false}, {kCleanUpKey, true}});
    });
}

// The icon of a settings pane bundle: the image resource named by the first
// of its icon keys that has a value (later keys are not tried).
QVIconImage settingsPaneIcon(const QString &path)
{
    const auto bundle = QVBundle::bundleWithPath(path, true);
    if (!bundle)
        return QVIconImage();
    const QVariantMap info = bundle->infoDictionary();
    for (const char *key : {"CFBundleIconName", "NSPrefPaneIconName", "CFBundleIconFile", "NSPrefPaneIconFile"}) {
        const QString value = info.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            return QVIconTheme::imageResource(*bundle, QFileInfo(value).completeBaseName());
    }
    return QVIconImage();
}

QVariantMap archivedTable(const QHash<QString, QVIconImage> &table)
{
    QVariantMap archived;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QVariant icon = it.value().archived();
        if (icon.isValid())
            archived.insert(it.key(), icon);
    }
    return archived;
}

// Anything that is not a map gives an empty table, and an entry that cannot be read is dropped, so
// that icon is made again when next asked for.
QHash<QString, QVIconImage> unarchivedTable(const QVariant &archived)
{
    QHash<QString, QVIconImage> table;
    const QVariantMap map = archived.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVIconImage icon = QVIconImage::fromArchive(it.value());
        if (!icon.isNull())
            table.insert(it.key(), icon);
    }
    return table;
}

// Takes integer types and refuses the rest before converting, since toLongLong() would also turn
// the string "2" into a match. A missing version is an invalid variant and fails too.
bool isCurrentVersion(const QVariant &version)
{
    const int type = version.typeId();
    return (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong)
        && version.toLongLong() == QVIconProvider::CacheVersion;
}

// Icons drawn from text, in the small icon size, on the calling thread: an
// emoji in the colour emoji font (not a template), and any other character as
// a glyph (a template). Null when there is nothing to draw (QVEmoji.h).
QVIconImage emojiIcon(const QString &emoji)
{
    const QSizeF side(QVIconImage::SmallIconSide, QVIconImage::SmallIconSide);
    return QVIconImage::drawnFromImage(emojiImageWithSize(emoji, side));
}

QVIconImage characterIcon(const QString &character, const QString &fontName, bool bordered)
{
    const QSizeF side(QVIconImage::SmallIconSide, QVIconImage::SmallIconSide);
    return QVIconImage::drawnFromImage(characterImageWithSize(character, side, fontName, bordered));
}

// The "<bundle part>[:<resource>]" identifiers: bundles, applications,
// image files and named images. Main thread (applications and named images
// come from the icon theme).
QVIconImage iconForNamedIdentifier(const QString &identifier, const std::shared_ptr<QVBundle> &resourceBundle)
{
    // With one colon the identifier splits in two: "/opt/tool:badge" gives the path and "badge".
    // With two or more, no resource name is taken and the whole text is the bundle part.
    const QStringList parts = identifier.split(u':');
    const bool hasResourceName = parts.size() == 2;
    const QString bundlePart = hasResourceName ? parts.first() : identifier;
    const QString resourceName = hasResourceName ? parts.last() : QString();

    std::shared_ptr<QVBundle> bundle;
    QString applicationEntry; // an application's desktop entry: a bundle without resources
    QVIconImage image;
    const QString expanded = stringByExpandingTildeInPath(bundlePart);
    if (QDir::isAbsolutePath(expanded)) {
        const QFileInfo info(expanded);
        if (info.isDir()) {
            bundle = QVBundle::bundleWithPath(expanded);
        } else if (QVDesktopEntry::isDesktopEntryPath(expanded)) {
            if (const auto entry = QVDesktopEntry::read(expanded);
                entry && QVDesktopApplications::isApplicationEntry(*entry))
                applicationEntry = expanded;
        }
        if (!bundle && applicationEntry.isEmpty())
            image = QVIconImage::fromFile(expanded);
    } else if (bundlePart.contains(u'.')) {
        const QString application = QVDesktopApplications::applicationPathForBundleIdentifier(bundlePart);
        if (QFileInfo(application).isDir())
            bundle = QVBundle::bundleWithPath(application);
        else if (!application.isEmpty())
            applicationEntry = application;
    }

    const bool foundBundle = bundle || !applicationEntry.isEmpty();
    if (bundle) {
        bundle->invalidateCache();
        if (hasResourceName)
            image = QVIconTheme::imageResource(*bundle, resourceName);
        else
            image = QVWorkspaceIcons::iconForFile(bundle->bundlePath());
    } else if (!applicationEntry.isEmpty() && !hasResourceName) {
        image = QVWorkspaceIcons::iconForFile(applicationEntry);
    }

    // The name to fall back on depends on what was found. With a bundle or entry it is the
    // resource name, and if none was given the fallback is skipped. Otherwise it is the bundle
    // part: for "gear:large", "gear" is looked up and "large" is ignored.
    const QString name = foundBundle ? resourceName : bundlePart;
    if (image.isNull() && !name.isEmpty()) {
        if (resourceBundle)
            image = QVIconTheme::imageResource(*resourceBundle, name);
        if (image.isNull())
            image = QVIconTheme::namedImage(name);
    }
    return image.isNull() ? image : image.smallIcon();
}

} // namespace

void QVIconProvider::initSharedInstance()
{
    QVShared<QVIconProvider>::initSharedInstance();
    registerDefaults();
}

bool QVIconProvider::cachesFileIcons()
{
    registerDefaults();
    return QVUserDefaults::standardUserDefaults().boolForKey(kCacheFileIconsKey);
}

QVIconImage QVIconProvider::smallIconFilter(const QVIconImage &icon)
{
    return icon.smallIcon();
}

// Built from plain pixels, so it needs neither the icon theme nor the main thread. The fill is
// needed because a new QImage starts with undefined pixels.
QVIconImage QVIconProvider::placeholderIcon()
{
    const int side = QVIconImage::SmallIconSide;
    QList<QImage> representations;
    for (const int scale : {1, 2}) {
        QImage image(side * scale, side * scale, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        representations.append(image);
    }
    return QVIconImage(representations, QSize(side, side));
}

// Must be entered with the lock held, and returns with it held again, also when no answer came.
// Waiting with m_lock held would block a main thread that is itself asking for a file icon, and
// neither could go on until the wait ended. Other threads may change the tables meanwhile, so
// callers must not carry table iterators across this call.
std::optional<QVIconImage> QVIconProvider::makeUnlocked(QMutexLocker<QMutex> &locker,
                                                        const std::function<QVIconImage()> &make)
{
    locker.unlock();
    const std::optional<QVIconImage> made = QVIconTheme::onMainThread(make);
    locker.relock();
    return made;
}

void QVIconProvider::noteCacheChanged()
{
    // The provider lives for the process: the cache manager holds it without owning it.
    std::shared_ptr<QVCacheOwner> owner(static_cast<QVCacheOwner *>(this), [](QVCacheOwner *) {});
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop: a delayed save could never run
    if (QThread::currentThread() == app->thread())
        QVCacheManager::noteCacheChanged(CacheName, owner);
    else
        QMetaObject::invokeMethod(
            app, [owner] { QVCacheManager::noteCacheChanged(CacheName, owner); }, Qt::QueuedConnection);
}

// Call with m_lock held. It does nothing once the tables exist or while caching is off. Loaded
// tables go on answering look-ups even if caching is switched off afterwards; writeIcon() then
// just stops adding to them.
void QVIconProvider::loadTablesIfNeeded()
{
    if (m_iconCacheByType || !cachesFileIcons())
        return;
    const QVariantMap cache = QVCacheManager::cacheNamed(CacheName, QMetaType::QVariantMap).toMap();
    if (isCurrentVersion(cache.value(kVersionKey))) {
        m_iconCacheByType = unarchivedTable(cache.value(kCacheByTypeKey));
        m_iconCacheByPath = unarchivedTable(cache.value(kCacheByPathKey));
    }
    // Without a usable cache the tables start empty. Both are filled in together, which is why the
    // test at the top can look at just one of them.
    if (!m_iconCacheByType)
        m_iconCacheByType.emplace();
    if (!m_iconCacheByPath)
        m_iconCacheByPath.emplace();
    if (QVUserDefaults::standardUserDefaults().boolForKey(kCleanUpKey)) {
        // Paths are collected first because removing an entry during the walk would invalidate the
        // iterator. The type table needs no such pass, as its keys are not paths.
        QStringList gone;
        for (auto it = m_iconCacheByPath->cbegin(); it != m_iconCacheByPath->cend(); ++it) {
            if (!QFileInfo::exists(it.key()))
                gone.append(it.key());
        }
        for (const QString &path : std::as_const(gone))
            m_iconCacheByPath->remove(path);
        if (!gone.isEmpty())
            noteCacheChanged();
    }
}

// Decides whether an icon is looked up by path or by type. It reads no fields of the provider, so
// iconForFile() can call it with the lock released.
bool QVIconProvider::hasIconOfItsOwn(const QString &path, const QString &fileType) const
{
    if (QVFileTypeIsVolume(fileType) || QVFileTypeIsApplication(fileType) || QVFileTypeIsAppleScript(fileType)
        || fileType == QLatin1String("prefpane") || fileType == QLatin1String("appex"))
        return true;
    if (fileType != QVFileTypeFolder)
        return false;
    // Special folders: at the top of the disk, home folders, the folders
    // directly inside a home folder, and folders with an icon of their own.
    const QString folder = QDir::cleanPath(path);
    // With the home folder "/home/user", homesFolder is "/home". "/usr" matches by its parent "/",
    // "/home/user" by its parent, and "/home/user/Music" by its parent's parent;
    // "/home/user/Music/Live" matches none and needs a custom icon. A trailing slash would make
    // path() return the folder itself, hence cleanPath() above.
    const QString parent = QFileInfo(folder).path();
    const QString homesFolder = QFileInfo(QDir::cleanPath(QDir::homePath())).path();
    if (parent == QLatin1String("/") || parent == homesFolder || QFileInfo(parent).path() == homesFolder)
        return true;
    return !QVWorkspaceIcons::customFolderIconName(folder).isEmpty();
}

QVIconImage QVIconProvider::iconForFile(const QString &path, const QString &typeHint)
{
    QMutexLocker locker(&m_lock);
    loadTablesIfNeeded();
    Table *byType = m_iconCacheByType ? &*m_iconCacheByType : nullptr;
    Table *byPath = m_iconCacheByPath ? &*m_iconCacheByPath : nullptr;
    if (!path.isEmpty())
        return iconForFile(path, typeHint, smallIconFilter, byType, byPath, false, locker);
    return iconForFileType(typeHint, smallIconFilter, byType, false, locker);
}

void QVIconProvider::refreshIconForFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // Under the lock like every look-up: a refresh writes the same tables.
    // Absent tables (caching switched on after the first look-up) stay
    // absent: nothing is stored, and nothing is noted for a save.
    QMutexLocker locker(&m_lock);
    Table *byType = m_iconCacheByType ? &*m_iconCacheByType : nullptr;
    Table *byPath = m_iconCacheByPath ? &*m_iconCacheByPath : nullptr;
    iconForFile(path, QString(), smallIconFilter, byType, byPath, true, locker);
}

QVIconImage QVIconProvider::iconForFile(const QString &path, const QString &typeHint, const Filter &filter,
                                        Table *byType, Table *byPath, bool refresh, QMutexLocker<QMutex> &locker)
{
    // The file system is asked without the lock.
    locker.unlock();
    const QString fileType = typeHint.isEmpty() ? QVFile::typeOfResolvedFileAtPath(path) : typeHint;
    const bool ownIcon = !fileType.isEmpty() && hasIconOfItsOwn(path, fileType);
    locker.relock();

    if (fileType.isEmpty()) {
        // Nothing at the path.
        const auto notFound
            = makeUnlocked(locker, [] { return QVIconTheme::namedImage(QStringLiteral("NotFoundTemplate")); });
        // Filtered but not stored, so a file that appears at the path later is looked up afresh.
        // The placeholder stands in when the main thread gave no answer or there is no such image.
        return notFound && !notFound->isNull() ? filter(*notFound) : placeholderIcon();
    }
    // An entry left by path would be saved again, and would be returned as it was if the folder
    // later got a different custom icon.
    if (fileType == QVFileTypeFolder && !ownIcon) {
        // An ordinary folder (perhaps one that lost its custom icon) takes the folder icon.
        if (byPath && cachesFileIcons() && byPath->remove(path))
            noteCacheChanged();
    } else if (ownIcon) {
        if (!refresh && byPath) {
            if (const auto found = byPath->constFind(path); found != byPath->cend())
                return *found;
        }
        const auto made = makeUnlocked(locker, [path, fileType] {
            return fileType == QLatin1String("prefpane") ? settingsPaneIcon(path) : QVWorkspaceIcons::iconForFile(path);
        });
        if (!made)
            return placeholderIcon();
        // When no icon could be made for the path, control falls through to the type's icon, which
        // is stored by type and not under the path.
        if (!made->isNull()) {
            // Looked up after the icon was made, since another thread may have stored one
            // meanwhile; writeIcon() compares against this value.
            std::optional<QVIconImage> current;
            if (byPath) {
                if (const auto found = byPath->constFind(path); found != byPath->cend())
                    current = *found;
            }
            return writeIcon(filter(*made), byPath, path, current);
        }
    }
    return iconForFileType(fileType, filter, byType, refresh, locker);
}

QVIconImage QVIconProvider::iconForFileType(const QString &fileType, const Filter &filter, Table *cache, bool refresh,
                                            QMutexLocker<QMutex> &locker)
{
    if (!refresh && cache) {
        if (const auto found = cache->constFind(fileType); found != cache->cend())
            return *found;
    }
    // A type without an icon takes the one for the empty type. It is still stored under the type
    // asked for, so the next look-up finds it at once.
    const auto made = makeUnlocked(locker, [fileType] {
        const QVIconImage icon = QVWorkspaceIcons::iconForFileType(fileType);
        return icon.isNull() ? QVWorkspaceIcons::iconForFileType(QString()) : icon;
    });
    if (!made || made->isNull())
        return placeholderIcon();
    std::optional<QVIconImage> current;
    if (cache) {
        if (const auto found = cache->constFind(fileType); found != cache->cend())
            current = *found;
    }
    return writeIcon(filter(*made), cache, fileType, current);
}

// Stores into the table given, but notes a save just for the provider's own two tables, told apart
// by address, and just when the entry is new or its icon differs. Icons are compared by their
// pixels, so a refresh that changes nothing asks for no save.
QVIconImage QVIconProvider::writeIcon(const QVIconImage &icon, Table *cache, const QString &key,
                                      const std::optional<QVIconImage> &currentIcon)
{
    if (!cachesFileIcons() || !cache)
        return icon;
    cache->insert(key, icon);
    const bool ownTable
        = (m_iconCacheByType && cache == &*m_iconCacheByType) || (m_iconCacheByPath && cache == &*m_iconCacheByPath);
    if (!ownTable || (currentIcon && *currentIcon == icon))
        return icon;
    noteCacheChanged();
    return icon;
}

QVariant QVIconProvider::provideDataForCacheNamed(const QString &)
{
    Table byType;
    Table byPath;
    {
        // QHash copies share their data until one side changes, so the lock is held briefly
        // whatever the table size, and a later insert leaves these copies as they are.
        QMutexLocker locker(&m_lock);
        if (!m_iconCacheByType || !m_iconCacheByPath)
            return QVariant();
        byType = *m_iconCacheByType;
        byPath = *m_iconCacheByPath;
    }
    // The copies share their pixels with the tables; encoding needs no lock.
    return QVariantMap{{kCacheByTypeKey, archivedTable(byType)},
                       {kCacheByPathKey, archivedTable(byPath)},
                       {kVersionKey, CacheVersion}};
}

QVIconImage QVIconProvider::iconForIdentifier(const QString &identifier)
{
    return iconForIdentifier(identifier, QVBundle::resourceBundle());
}

QVIconImage QVIconProvider::iconForIdentifier(const QString &identifier,
                                              const std::shared_ptr<QVBundle> &resourceBundle)
{
    if (identifier.isNull())
        return QVIconImage();
    {
        // The lock covers the look-up and, further down, the insert, but not the making. Two
        // threads may therefore make the same icon at once; the later insert replaces the earlier.
        QMutexLocker locker(&m_identifierLock);
        if (const auto found = m_identifierIcons.constFind(identifier); found != m_identifierIcons.cend())
            return *found;
    }
    // A failed look-up is not remembered: it is tried again next time.
    const QVIconImage icon = makeIconForIdentifier(identifier, resourceBundle);
    if (!icon.isNull()) {
        QMutexLocker locker(&m_identifierLock);
        m_identifierIcons.insert(identifier, icon);
    }
    return icon;
}

// The order matters: data URLs and the two prefixed schemes contain a colon, so they must be
// settled before the last step, which splits at colons. Only that step goes to the main thread;
// the others draw or decode on the calling thread.
QVIconImage QVIconProvider::makeIconForIdentifier(const QString &identifier,
                                                  const std::shared_ptr<QVBundle> &resourceBundle)
{
    if (identifier.startsWith(kDataPrefix))
        return QVIconImage::fromDataURI(identifier);
    if (const QString emoji = firstEmojiCharacter(identifier); !emoji.isNull())
        return emojiIcon(emoji);
    if (isCharacterIconIdentifier(identifier)) {
        const CharacterIcon character = characterIconOfIdentifier(identifier);
        if (isSingleEmojiCharacter(character.character))
            return emojiIcon(character.character);
        return characterIcon(character.character, character.fontName, true);
    }
    if (identifier.startsWith(kFontAwesomePrefix)) {
        const QString name = identifier.mid(kFontAwesomePrefix.size());
        const QString glyph = QVIsFontAwesomeGlyph(name) ? name : QVFontAwesomeCharacterForIdentifier(name);
        if (glyph.isEmpty() || !QVFontAwesomeFontIsAvailable())
            return QVIconImage();
        return characterIcon(glyph, QVFontAwesomeFontFamily, false);
    }
    // No answer from the main thread becomes a null icon, which iconForIdentifier() does not
    // store.
    return QVIconTheme::onMainThread(
               [identifier, resourceBundle] { return iconForNamedIdentifier(identifier, resourceBundle); })
        .value_or(QVIconImage());
}

bool QVIconProvider::isCharacterIconIdentifier(const QString &string)
{
    return string.startsWith(kCharacterPrefix);
}

QString QVIconProvider::identifierForCharacterIconWithCharacter(const QString &character, const QString &fontName)
{
    if (character.isEmpty())
        return QString();
    // For "A" and the font "Serif" the result is "character:A?font=Serif". Passing that back in
    // without a font returns it unchanged, as the prefix is not added twice.
    QString identifier = isCharacterIconIdentifier(character) ? character : kCharacterPrefix + character;
    if (!fontName.isNull())
        identifier += QStringLiteral("?font=") + stringByAddingPercentEncoding(fontName);
    return identifier;
}

QVIconProvider::CharacterIcon QVIconProvider::characterIconOfIdentifier(const QString &identifier)
{
    CharacterIcon result;
    if (!isCharacterIconIdentifier(identifier))
        return result;
    const QString rest = identifier.mid(kCharacterPrefix.size());
    // For "character:A?font=Serif" the rest is "A?font=Serif": the character is "A" and the query
    // starts after the "?" at index 1.
    result.character = firstComposedCharacterSequence(rest);
    if (rest == QLatin1String("?"))
        return result;
    // "??…" is the question mark followed by the query.
    const QString left = rest.startsWith(QLatin1String("??")) ? rest.mid(1) : rest;
    const qsizetype query = left.indexOf(u'?');
    if (query < 0)
        return result;
    const QUrlQuery items(left.mid(query + 1));
    if (items.hasQueryItem(QStringLiteral("font")))
        result.fontName = items.queryItemValue(QStringLiteral("font"), QUrl::FullyDecoded);
    return result;
}

// The locks are taken one after the other, not nested. No file look-up may be in progress: it
// holds pointers into the tables while the lock is released, and reset() destroys them.
void QVIconProvider::resetForTesting()
{
    {
        QMutexLocker locker(&m_lock);
        m_iconCacheByType.reset();
        m_iconCacheByPath.reset();
    }
    QMutexLocker locker(&m_identifierLock);
    m_identifierIcons.clear();
}

} // namespace zinnor
