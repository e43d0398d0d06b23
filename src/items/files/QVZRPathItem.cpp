/*
 * Turns file paths into items and gives them their identity, names, search characters, icons,
 * children, information and behaviour on opening. A path is kept as a locator inside the
 * identifier, so path() rebuilds it on each call, and the file type is kept as a small number for
 * an interned string, on which many methods branch. Creation sets the locator first, then the
 * type, then the flags derived from both; setPath() goes through the same order again. The tables
 * of types and subcategories are shared between threads under locks, while recently used
 * identifier heads are kept for each thread.
 */
#include "QVZRPathItem.h"

#include "QVApplicationUtilities.h"
#include "QVAssociatedObjects.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVEventModifierFlags.h"
#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileEnumerator.h"
#include "QVFileOperationManager.h"
#include "QVFileSystemNames.h"
#include "QVFileTagSettings.h"
#include "QVFileType.h"
#include "QVFileTypeSets.h"
#include "QVIconProvider.h"
#include "QVIniFile.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVMetadataQuery.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRecentDocuments.h"
#include "QVRecentDocumentsManager.h"
#include "QVRegularFile.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRAppDocumentGroup.h"
#include "QVZRAppInfoCache.h"
#include "QVZRApplicationSupport.h"
#include "QVZRBaseRatings.h"
#include "QVZRCloudFolderDescriptions.h"
#include "QVZRContentItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemGroup.h"
#include "QVZRItemIdentifier.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRItemsLogging.h"
#include "QVZRPathInfoItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRPropertyListNodeItem.h"
#include "QVZRScripting.h"
#include "QVZRSearchCharacterCountSteps.h"
#include "QVZRTextInputHandler.h"
#include "QVZRURLItem.h"
#include "QVZRWorkWhileBusy.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <cstdlib>
#include <sys/stat.h>

namespace zinnor {

namespace {

// At most this many characters at the end of the search characters are
// scanned for a file-name extension (a dot and up to 32 letters and digits).
constexpr qsizetype extensionScanLength = 33;
// Abbreviations shorter than this never match inside the extension (the
// search relies on the length: see QVZRSearchCharactersProvider).
constexpr qsizetype shortAbbreviationLength = QVZRExtensionSearchedFromLength;

// The home folder comes from HOME alone; its cleaned form is made again
// only when the variable changed, not for each of a hundred thousand paths.
QString homeFolder()
{
    // An unset and an empty variable both stand for the root folder.
    thread_local QByteArray variable;
    // Each thread has its own cache, so walks on several threads need no lock here.
    thread_local QString home;
    thread_local bool known = false;
    const char *now = std::getenv("HOME");
    // The raw bytes of HOME are compared, so an unchanged variable costs one comparison. The known
    // flag covers the first call, when an empty HOME would equal the empty cached value and leave
    // the home folder unset.
    const QByteArrayView current(now ? now : "");
    if (!known || current != QByteArrayView(variable)) {
        variable = current.toByteArray();
        home = QDir::homePath();
        known = true;
    }
    return home;
}

// Only a leading "~" that stands alone or before a slash is expanded: with the home /home/ann,
// "~/Music" becomes "/home/ann/Music", while "~bob/x" comes back unchanged.
QString expandingTildeWithHomeFolder(const QString &path)
{
    if (path == u'~')
        return homeFolder();
    if (path.startsWith(QLatin1String("~/")))
        return homeFolder() + path.mid(1);
    return path;
}

// The result is used as a token: equal types share one address, so the number table can use the
// pointer itself as its key.
const QString *internedType(const QString &type)
{
    return QVZRItemIdentifier::internedString(QVFile::uniqueFileType(type));
}

// The numbers of the type tokens that path items keep instead of the
// tokens' addresses. A number is given once and for good, like the interned
// token; 0 stands for no type, and the last number for a token kept beside
// the item (QVAssociatedObjects) once the numbers have run out: a home may
// hold more odd file-name extensions than there are numbers.
constexpr quint16 NoTypeNumber = 0;
// Also the size of typeOfNumber, whose last index is therefore 0xFFFE. This number must never be
// used as an index into the array.
constexpr quint16 OverflowTypeNumber = 0xFFFF;
// Only the address of this constant matters: it is the key under which QVAssociatedObjects keeps
// the token.
const char overflowTypeKey = 0;

// Read without a lock: a number is published before any item keeps it.
std::array<std::atomic<const QString *>, OverflowTypeNumber> typeOfNumber{};

// The mutex guards the other members. The numbers given out run from 1 to limit - 1, which is
// 65534 with the normal limit.
struct TypeNumbers
{
    std::mutex mutex;
    QHash<const QString *, quint16> numbers;
    int next = NoTypeNumber + 1;
    int limit = OverflowTypeNumber;
};

// Never destroyed: items may go after the program's other statics.
TypeNumbers &typeNumbers()
{
    static TypeNumbers *const instance = new TypeNumbers;
    return *instance;
}

// Gives a token its number, and the same one on every later call. Null needs no lock and gives 0.
// A new token that comes after the numbers have run out gets the overflow number and is not
// entered in the table, so the caller has to keep the token itself.
quint16 numberOfType(const QString *token)
{
    if (!token)
        return NoTypeNumber;
    TypeNumbers &table = typeNumbers();
    std::lock_guard locker(table.mutex);
    const auto found = table.numbers.constFind(token);
    if (found != table.numbers.cend())
        return *found;
    if (table.next >= table.limit)
        return OverflowTypeNumber;
    const quint16 number = quint16(table.next++);
    // The slot is filled before the number leaves the lock, and the release store pairs with the
    // acquire load in typeToken(), so a thread that holds a number finds its pointer in place.
    typeOfNumber[number].store(token, std::memory_order_release);
    table.numbers.insert(token, number);
    return number;
}

// The main categories of desktop entries and the subcategory each stands for.
// The category scan of the index reads these names, so they are fixed keys.
const QHash<QString, QString> &applicationCategoryTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("AudioVideo"), QStringLiteral("Video Application")},
        {QStringLiteral("Audio"), QStringLiteral("Music Application")},
        {QStringLiteral("Video"), QStringLiteral("Video Application")},
        {QStringLiteral("Development"), QStringLiteral("Developer Tool")},
        {QStringLiteral("Education"), QStringLiteral("Education Application")},
        {QStringLiteral("Game"), QStringLiteral("Game")},
        {QStringLiteral("Graphics"), QStringLiteral("Graphics Application")},
        {QStringLiteral("Network"), QStringLiteral("Network Application")},
        {QStringLiteral("Office"), QStringLiteral("Office Application")},
        {QStringLiteral("Science"), QStringLiteral("Science Application")},
        {QStringLiteral("Settings"), QStringLiteral("Settings Application")},
        {QStringLiteral("System"), QStringLiteral("System Application")},
        {QStringLiteral("Utility"), QStringLiteral("Utility")},
    };
    return table;
}

// The subcategory answers live for the process; the display (main thread)
// and the category scan (indexing thread) both ask, so each table has a lock.
struct SubcategoryTable
{
    QMutex lock;
    QHash<QString, QString> answers; // a null string: no subcategory
};

// Keyed by file type. The function-local static is constructed once, even when two threads ask for
// it first at the same time.
SubcategoryTable &typeSubcategories()
{
    static SubcategoryTable table;
    return table;
}

// Keyed by the application's path, as two applications share a type but not a subcategory.
SubcategoryTable &applicationSubcategories()
{
    static SubcategoryTable table;
    return table;
}

// A null result stands for no subcategory, and subcategoryName() caches it like any other answer.
// An entry that cannot be read gives the same result as one without a known category.
QString applicationSubcategoryForPath(const QString &path)
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (!entry)
            return QString();
        // The order within the entry decides: "GTK;AudioVideo;Audio" skips GTK, which the table
        // lacks, and gives "Video Application" for AudioVideo, before Audio is looked at.
        for (const QString &category : entry->listValue(QStringLiteral("Categories"))) {
            const auto it = applicationCategoryTable().constFind(category);
            if (it != applicationCategoryTable().cend())
                return *it;
        }
        return QString();
    }
    // A directory bundle names no category this system describes.
    return QString();
}

// The identifier of a path item's locator, its head (the prefix, ":" and the
// folder's locator) shared with the items made before it on this thread
// whose folder is one of the last few: items made one by one, as a cache
// read back makes them, then keep only their names.
QVZRItemIdentifier identifierWithSharedHead(const QString &prefix, const QString &locator)
{
    // For the locator "~/Music/a.mp3" the head covers "~/Music/" and the item keeps "a.mp3". A
    // locator without a slash, such as "~", has no folder to share and gets a complete identifier.
    const qsizetype slash = locator.lastIndexOf(u'/');
    if (slash < 0)
        return QVZRItemIdentifier(prefix, locator);
    const QString *interned = QVZRItemIdentifier::internedString(prefix);
    const QStringView folder = QStringView(locator).first(slash + 1);
    struct RecentHeads
    {
        std::array<QVZRItemIdentifier::Head, 8> heads;
        size_t next = 0;
    };
    thread_local RecentHeads recent;
    // Prefixes are interned, so comparing their addresses is enough; the folder is compared by its
    // characters.
    for (const QVZRItemIdentifier::Head &head : recent.heads) {
        if (head.prefix() == interned && head.hasLocatorHead(folder))
            return QVZRItemIdentifier(head, locator.sliced(slash + 1));
    }
    // The slots are reused in turn: the ninth new folder takes the place of the first. The
    // reference writes the new head into its slot, where the next item of the same folder finds
    // it.
    QVZRItemIdentifier::Head &head = recent.heads[recent.next++ % recent.heads.size()];
    head = QVZRItemIdentifier::Head(interned, folder);
    return QVZRItemIdentifier(head, locator.sliced(slash + 1));
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and identity.

QString QVZRPathItem::normalizedPath(const QString &path)
{
    // One trailing slash is cut, and the size test keeps the root "/" whole. Identity depends on
    // this, since "/a" and "/a/" would otherwise make two different items.
    if (path.size() >= 2 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

// A file whose type cannot be told gets the unknown type rather than null, because null is what
// pathDidChange() reads as a request to look the type up.
std::shared_ptr<QVZRPathItem> QVZRPathItem::pathItemWithFile(const std::shared_ptr<QVZRObject> &parent,
                                                             const QVFile &file)
{
    QString type = file.typeOfResolvedFile();
    if (type.isNull())
        type = QVFileTypeUnknown;
    return pathItem(parent, file.path(), type, nullptr);
}

// Gathers what is the same for the files of one walk: the interned prefix, the home folder and the
// locator of the install tree. They are read once, so a change of HOME during the walk does not
// reach this context.
QVZRPathItem::WalkContext::WalkContext()
    : m_prefix(QVZRItemIdentifier::internedString(QVZRPathItem::staticClassName()))
    , m_home(homeFolder())
{
    const QString tree = installTreePath();
    // The slash at the end keeps a neighbour such as "/usrlocal" from matching the tree "/usr".
    // Without a tree, or with "/" as the tree, the member stays null, which switches the "@" form
    // off.
    if (!tree.isEmpty() && tree != u'/')
        m_treeLocator = stringByAbbreviatingWithTildeInPath(tree) + u'/';
}

// Tries the last type used, then the types met earlier in this walk, and only then the shared
// tables with their lock. The token test keeps the empty starting state from matching.
QVZRPathItem::WalkContext::Type QVZRPathItem::WalkContext::internedType(const QString &type)
{
    // Files of one folder mostly share their type.
    if (m_lastType.token && type == m_lastTypeKey)
        return m_lastType;
    auto found = m_types.constFind(type);
    if (found == m_types.cend()) {
        // The qualified name is needed, as the member function of the same name hides the free
        // function.
        const QString *token = zinnor::internedType(type);
        found = m_types.insert(type, {token, numberOfType(token)});
    }
    m_lastTypeKey = type;
    m_lastType = *found;
    return m_lastType;
}

// Has to give the same identifier as itemIdentifierWithPrefix() for the same path, or one file
// would appear as two items. The path must be absolute and normalized, which pathItem() sees to.
// The method is const and yet updates m_lastHead, so a context may serve only one thread at a
// time.
QVZRItemIdentifier QVZRPathItem::WalkContext::identifierForPath(const QString &path) const
{
    // The locator is "~" and the rest of the path below the home folder, or
    // the path; then "@" and the rest below the install tree. Built in one
    // string with the prefix.
    QStringView lead;
    QStringView rest = path;
    // The home folder itself has the locator "~" with nothing after it.
    if (path == m_home) {
        lead = u"~";
        rest = QStringView();
    } else if (m_home != u'/' && hasPathPrefix(path, m_home)) {
        // With the home /home/ann, "/home/ann/Music/a.mp3" leaves the rest "/Music/a.mp3". A home
        // of "/" is kept out of this case, as cutting it would also take the slash that has to
        // follow the "~".
        lead = u"~";
        rest = QStringView(path).sliced(m_home.size());
    }
    if (!m_treeLocator.isNull()) {
        const QStringView tree = m_treeLocator;
        // The rest has already lost its home part, so a tree below the home folder is compared
        // without its "~". A path below the home folder cannot match a tree outside it, nor the
        // other way round.
        const bool below
            = lead.isEmpty() ? rest.startsWith(tree) : tree.startsWith(u'~') && rest.startsWith(tree.sliced(1));
        if (below) {
            // Cuts the tree but keeps its last slash. With the tree "/usr/" and the rest
            // "/usr/share/x", 5 - 1 - 0 = 4 leaves "/share/x". With the tree "~/app/" and the rest
            // "/app/lib/x", 6 - 1 - 1 = 4 leaves "/lib/x".
            rest = rest.sliced(tree.size() - 1 - lead.size());
            lead = u"@";
        }
    }
    // The files of a folder share the head of their identifiers: the
    // prefix, ":" and the folder's locator up to its last "/".
    const qsizetype slash = rest.lastIndexOf(u'/');
    const QStringView folder = slash < 0 ? QStringView() : rest.first(slash + 1);
    const QStringView name = slash < 0 ? rest : rest.sliced(slash + 1);
    // Measures the parts first and then copies them into a single allocation. The string starts
    // uninitialized and is filled completely, since its size is the sum of the same parts.
    const auto join = [](std::initializer_list<QStringView> parts) {
        qsizetype size = 0;
        for (QStringView part : parts)
            size += part.size();
        QString characters(size, Qt::Uninitialized);
        QChar *out = characters.data();
        for (QStringView part : parts)
            out = std::copy(part.cbegin(), part.cend(), out);
        return characters;
    };
    // This is the case of the home folder alone; the rest of any other absolute path holds at
    // least one slash.
    if (folder.isEmpty())
        return QVZRItemIdentifier(m_prefix, join({*m_prefix, u":", lead, rest}));
    // A walk meets the files of a folder together, so one remembered head is enough for a run of
    // them. It is replaced as soon as the folder differs.
    if (!m_lastHead.hasLocatorHead(lead, folder))
        m_lastHead = QVZRItemIdentifier::Head(m_prefix, lead, folder);
    return QVZRItemIdentifier(m_lastHead, name.toString());
}

std::shared_ptr<QVZRPathItem> QVZRPathItem::pathItemWithFile(const std::shared_ptr<QVZRObject> &parent,
                                                             const QVFile &file, WalkContext &context)
{
    // A path that is not absolute may read as a locator ("~…", "@…"): the
    // item's own derivation takes it.
    if (!file.path().startsWith(u'/'))
        return pathItemWithFile(parent, file);
    QString type = file.typeOfResolvedFile();
    if (type.isNull())
        type = QVFileTypeUnknown;
    return pathItem(parent, file.path(), type, nullptr, context);
}

// The form for walks, which takes the prefix, the home folder and the tree from the context. A
// relative path or a null type goes to the general form, as the context can neither shorten the
// first nor supply the second.
std::shared_ptr<QVZRPathItem> QVZRPathItem::pathItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                                     const QString &type, const QVZRPathItemAppInfo *appInfo,
                                                     WalkContext &context)
{
    const QString normalized = normalizedPath(path);
    if (!normalized.startsWith(u'/') || type.isNull())
        return pathItem(parent, normalized, type, appInfo);
    // The object and its control block come out of the pool as one block. The constructor gets no
    // arguments, so the item is not usable until the calls below have run.
    auto item = std::allocate_shared<QVZRPathItem>(QVSmallBlockPool::Allocator<QVZRPathItem>());
    item->initWithParent(parent, context.identifierForPath(normalized));
    const WalkContext::Type interned = context.internedType(type);
    // The token has to be set before deriveFlags(), which dereferences it.
    item->setTypeToken(interned.token, interned.number);
    item->deriveFlags(normalized, context.m_home, appInfo);
    return item;
}

// The folder under which the program is installed, derived from its resource bundle:
// "/usr/share/zinnor" gives "/usr". A bundle that lies elsewhere gives its own path. Without a
// bundle the result is null, which the code that builds identifiers takes as having no tree.
QString QVZRPathItem::installTreePath()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    if (!bundle)
        return QString();
    QString path = bundle->bundlePath();
    if (path.endsWith(QLatin1String("/share/zinnor")))
        path.chop(int(QStringLiteral("/share/zinnor").size()));
    return path;
}

// Abbreviates twice, first by the home folder and then by the install tree: with the tree "/usr",
// "/usr/share/x" becomes "@/share/x". A file of the installation thereby has the same identifier
// wherever the tree lies. The tree's own path lacks the slash after it and is not marked.
QVZRItemIdentifier QVZRPathItem::itemIdentifierWithPrefix(const QString &prefix, const QString &path)
{
    QString suffix = stringByAbbreviatingWithTildeInPath(path);
    const QString tree = installTreePath();
    if (!tree.isEmpty() && tree != u'/') {
        const QString treePrefix = stringByAbbreviatingWithTildeInPath(tree) + u'/';
        if (suffix.startsWith(treePrefix))
            suffix = u'@' + suffix.mid(treePrefix.size() - 1);
    }
    return identifierWithSharedHead(prefix, suffix);
}

QVZRItemIdentifier QVZRPathItem::createItemIdentifierForResourceLocator(const QString &resourceLocator) const
{
    return itemIdentifierWithPrefix(itemIdentifierPrefix(), resourceLocator);
}

// Undoes the abbreviation: with the tree "/usr", "@/share/x" gives "/usr/share/x". The tree and
// the home folder are those of now, not those of the time when the identifier was made.
QString QVZRPathItem::pathForResourceLocator(const QString &resourceLocator)
{
    if (resourceLocator.startsWith(u'@'))
        return installTreePath() + resourceLocator.mid(1);
    return expandingTildeWithHomeFolder(resourceLocator);
}

// True for direct children of the actions folder alone; a file in one of its subfolders does not
// count. When no folder is known, nothing matches.
bool QVZRPathItem::isActionFolderPath(const QString &path)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().actionsFolder();
    return !folder.isEmpty() && stringByDeletingLastPathComponent(path) == normalizedPath(folder);
}

QString QVZRPathItem::featureKey() const
{
    // A key from the base class wins. The choice below is made for items that have none.
    const QString ruleKey = QVZRItem::featureKey();
    if (!ruleKey.isNull())
        return ruleKey;
    // The type comes first: an application in any folder is launched, not
    // opened. A file that a sync client keeps (the folders of the cloud
    // documents rule) counts as a cloud document, any other path as a
    // document.
    const QString type = itemType();
    if (type == QVFileTypeApplication)
        return QStringLiteral("LaunchingApplications");
    if (type == QLatin1String("prefpane"))
        return QStringLiteral("SystemPreferences");
    if (!QVZRCloudFolderDescriptions::descriptionForPath(path()).isNull())
        return QStringLiteral("iCloudDocuments");
    return QStringLiteral("OpeningDocuments");
}

QString QVZRPathItem::path() const
{
    return pathForResourceLocator(resourceLocator());
}

// The locator is set first because pathDidChange() reads it back through path(). The null type
// makes that method ask the file system, since the file at the new path may be of another kind.
// The search characters are dropped because they were built from the old name.
void QVZRPathItem::setPath(const QString &path)
{
    setResourceLocator(normalizedPath(path));
    invalidateSearchCharacters();
    pathDidChange(QString(), nullptr);
}

QUrl QVZRPathItem::URL() const
{
    const QString itemPath = path();
    return itemPath.isEmpty() ? QUrl() : QVFileURLForPath(itemPath);
}

bool QVZRPathItem::isValid() const
{
    // A file, or a link whatever it points to.
    struct stat status;
    const QString itemPath = path();
    return !itemPath.isEmpty() && ::lstat(QVEncodeFileName(itemPath).constData(), &status) == 0;
}

// Follows a move of the file itself or of a folder above it, and returns whether this item was
// affected. After a move of "/a/b" to "/c", the item "/a/b/x.txt" becomes "/c/x.txt".
bool QVZRPathItem::notePathsDidMove(const QString &oldPath, const QString &newPath)
{
    const QString itemPath = path();
    if (itemPath == oldPath) {
        setPath(newPath);
        return true;
    }
    if (hasPathPrefix(itemPath, oldPath)) {
        // The old path is normalized before its length is used. With "/a/b/" as it stands, the cut
        // would also take the slash, and "/c" and "x.txt" would run together.
        setPath(newPath + itemPath.mid(normalizedPath(oldPath).size()));
        return true;
    }
    return false;
}

// Handles items that were themselves moved, matched by their exact path; a file deeper inside a
// moved folder is not recognised here. The name is kept, so "/a/x.txt" moved to "/b/" becomes
// "/b/x.txt".
bool QVZRPathItem::notePathsDidMoveToFolder(const QStringList &movedPaths, const QString &destinationFolder)
{
    const QString itemPath = path();
    if (!movedPaths.contains(itemPath))
        return false;
    setPath(normalizedPath(destinationFolder) + u'/' + lastPathComponent(itemPath));
    return true;
}

// Brings the type and the flags in line with the current path. A given type saves the file lookup.
// A null one is read from the file, with the unknown type as the fallback, so that deriveFlags()
// has a type to look at.
void QVZRPathItem::pathDidChange(const QString &type, const QVZRPathItemAppInfo *appInfo)
{
    const QString itemPath = path();
    if (!type.isNull()) {
        setTypeToken(internedType(type));
    } else {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(itemPath);
        const QString fileType = file ? file->typeOfResolvedFile() : QString();
        setTypeToken(internedType(fileType.isNull() ? QVFileTypeUnknown : fileType));
    }
    // Only the folder branch of deriveFlags() uses the home folder, so other types pass an empty
    // string and spare the lookup.
    deriveFlags(itemPath, *typeToken() == QVFileTypeFolder ? homeFolder() : QString(), appInfo);
    // The kind decides the item's base rating.
    noteSearchedPropertiesChanged();
}

// Expects a type token that is not null. The flags are all cleared first, because an item whose
// path has changed still carries those of its former path, and several branches below set none or
// return early.
void QVZRPathItem::deriveFlags(const QString &itemPath, const QString &home, const QVZRPathItemAppInfo *appInfo)
{
    m_isHomeFolder = m_isRootFolder = m_isSharedFolder = false;
    m_isEssentialApplication = m_isAppStoreApplication = m_isScriptableApplication = false;
    m_isIOSApplication = m_isSafariWebApplication = false;

    const QString &type = *typeToken();
    if (type == QVFileTypeFolder) {
        const qsizetype slash = itemPath.lastIndexOf(u'/');
        if (slash < 0)
            return;
        // "/Users/Shared" is 13 characters long, so a last slash at 13 means a direct child:
        // "/Users/Shared/Music" matches, while "/Users/Shared" itself has its last slash at 6 and
        // does not.
        if (slash == 13 && itemPath.startsWith(QLatin1String("/Users/Shared"))) {
            m_isSharedFolder = true;
        } else if (slash == 0) {
            // A folder directly under "/" counts when its name begins with a capital letter from A
            // to Z: "/Applications" does, "/usr" and "/" do not.
            m_isRootFolder = itemPath.size() >= 2 && itemPath.at(1) >= u'A' && itemPath.at(1) <= u'Z';
        } else {
            // True for a folder that lies directly in the home folder, not for the home folder
            // itself. With /home/ann, which is 9 characters long, "/home/ann/Music" has its last
            // slash at 9 and matches, while "/home/ann/Music/Old" has it at 15 and does not.
            m_isHomeFolder = slash == home.size() && itemPath.startsWith(home);
        }
    } else if (type == QVFileTypeApplication) {
        // A caller that already knows the facts of the application passes them in; otherwise they
        // are worked out here from the path.
        const QVZRPathItemAppInfo info = appInfo ? *appInfo : QVZRPathItemAppInfo(itemPath, QVariant());
        m_isEssentialApplication = info.isEssentialApplication();
        m_isAppStoreApplication = info.isAppStoreApplication();
        m_isScriptableApplication = info.isScriptableApplication();
        m_isIOSApplication = info.isIOSApplication();
        m_isSafariWebApplication = info.isSafariWebApplication();
    }
}

bool QVZRPathItem::isNonAppStoreApplication() const
{
    // An item without a type has a null token, which gives false here instead of being
    // dereferenced. The type tests that follow do the same.
    const QString *type = typeToken();
    return type && *type == QVFileTypeApplication && !m_isAppStoreApplication;
}

bool QVZRPathItem::isContainer() const
{
    const QString *type = typeToken();
    return type && QVFileTypeIsContainer(*type);
}

bool QVZRPathItem::isAppleScript() const
{
    const QString *type = typeToken();
    return type && QVFileTypeIsAppleScript(*type);
}

bool QVZRPathItem::isExecutable() const
{
    const QString *type = typeToken();
    return type && *type == QVFileTypeExecutable;
}

bool QVZRPathItem::isWorkflow() const
{
    const QString *type = typeToken();
    return type && *type == QLatin1String("workflow");
}

QVZRPathItem::~QVZRPathItem()
{
    // The token of an overflow type is kept outside the object under the object's address. It has
    // to go together with the object, or a later item at the same address could find it.
    if (m_typeNumber == OverflowTypeNumber)
        QVAssociatedObjects::remove(this, &overflowTypeKey);
}

// Number 0 reads the first slot, which is never written, so an item without a type gets null with
// no case of its own.
const QString *QVZRPathItem::typeToken() const
{
    if (m_typeNumber != OverflowTypeNumber) [[likely]]
        return typeOfNumber[m_typeNumber].load(std::memory_order_acquire);
    return QVAssociatedObjects::get<const QString *>(this, &overflowTypeKey);
}

void QVZRPathItem::setTypeToken(const QString *token)
{
    setTypeToken(token, numberOfType(token));
}

// Keeps the number and the entry beside the item in step: the overflow number has an entry and any
// other number has none. The second branch looks at the former number, so m_typeNumber may be
// changed only after it.
void QVZRPathItem::setTypeToken(const QString *token, quint16 number)
{
    if (number == OverflowTypeNumber)
        QVAssociatedObjects::set(this, &overflowTypeKey, token);
    else if (m_typeNumber == OverflowTypeNumber)
        QVAssociatedObjects::remove(this, &overflowTypeKey);
    m_typeNumber = number;
}

// Returns the former limit, so that a test can put it back. The lowest limit, 1, leaves no number
// to give to new tokens, while tokens that already have a number keep it.
int QVZRPathItem::setTypeNumberLimitForTesting(int limit)
{
    TypeNumbers &table = typeNumbers();
    std::lock_guard locker(table.mutex);
    return std::exchange(table.limit, std::clamp(limit, 1, int(OverflowTypeNumber)));
}

// ---------------------------------------------------------------------------
// Names and search characters.

QString QVZRPathItem::originalName() const
{
    const QString itemPath = path();
    const QString fileName = lastPathComponent(itemPath);
    // A file whose name counts as an index name is shown with its folder in front, in the form
    // "Widgets ▸ index.html". For a file in a folder named ObjC_classic, the folder above that one
    // is used.
    if (QVZRIsIndexFileName(fileName)) {
        QString folder = stringByDeletingLastPathComponent(itemPath);
        if (folder.endsWith(QLatin1String("/ObjC_classic")))
            folder = stringByDeletingLastPathComponent(folder);
        return localizedFileName(folder) + QVStringWithFormat(QStringLiteral(" ▸ %@"), {fileName});
    }
    QString name = localizedFileName(itemPath);
    // Leading spaces are cut. A name of nothing but spaces ends up empty, as the loop stops at the
    // size of the name.
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u' ')
        ++start;
    return start ? name.mid(start) : name;
}

// Extra words for an application: the keywords of its desktop entry joined with spaces, or the
// keyword string of its bundle. Finding them means reading a file, so the type test comes first
// and other items return at once.
QString QVZRPathItem::searchSuffix() const
{
    const QString *type = typeToken();
    if (!type || *type != QVFileTypeApplication)
        return QString();
    const QString itemPath = path();
    if (itemPath.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(itemPath);
        if (!entry)
            return QString();
        const QStringList keywords = entry->listValue(QStringLiteral("Keywords"));
        return keywords.isEmpty() ? QString() : keywords.join(u' ');
    }
    if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(itemPath)) {
        const QVariant keywords = bundle->infoDictionary().value(QStringLiteral("MDItemKeywords"));
        if (keywords.typeId() == QMetaType::QString)
            return keywords.toString();
    }
    return QString();
}

// Lets the base class build the characters and then measures the extension at their end, once for
// each build. For "photo.jpg" the scan passes g, p and j, meets the dot at index 5 and stores 9 -
// 1 - 5 = 3.
void QVZRPathItem::initSearchCharacters() const
{
    if (hasSearchCharacters())
        return;
    QVZRItem::initSearchCharacters();
    // Reset here because the early returns below, and a scan that meets no dot, both mean that
    // there is no extension.
    m_filenameExtensionLength = 0;

    // The characters are held in units of either 8 or 16 bits; the small function below reads both
    // kinds as 16-bit values.
    const QVSearchCharacterRun run = getSearchCharacters();
    const auto at = [&run](qsizetype index) -> char16_t {
        return run.eightBit ? char16_t(static_cast<const quint8 *>(run.characters)[index])
                            : static_cast<const char16_t *>(run.characters)[index];
    };
    const qsizetype n = run.count;
    // The scan covers at most 33 characters and never reaches index 0, so a leading dot as in
    // ".profile" begins no extension. For its 8 characters the bound is max(max(8, 34) - 33, 1) =
    // 1; for 50 characters it is 17.
    const qsizetype lowest = std::max<qsizetype>(std::max(n, extensionScanLength + 1) - extensionScanLength, 1);
    bool sawLetter = false;
    for (qsizetype index = n - 1; index >= lowest; --index) {
        const char16_t c = at(index);
        if (c == u'.') {
            // At least one letter is required: the digits of "report.2024" are no extension, and
            // the name keeps its full length for every abbreviation.
            if (sawLetter)
                m_filenameExtensionLength = quint8((n - 1 - index) & 0x1F);
            return;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        // A space or another sign met before a dot shows that the end of the name is no extension,
        // as in "v1.2 final copy".
        if (!letter && !digit)
            return;
        sawLetter = sawLetter || letter;
    }
}

void QVZRPathItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    // Hides the extension and its dot from short abbreviations: for "photo.jpg", 9 - (3 + 1)
    // leaves the 5 characters of "photo". The lower bound of 0 covers a count that is already
    // smaller than the part to be cut. The base class then adjusts what is left.
    if (abbreviationLength < shortAbbreviationLength && m_filenameExtensionLength > 0)
        count = std::max<qsizetype>(count - (m_filenameExtensionLength + 1), 0);
    QVZRItem::adjustSearchCharacterCount(count, abbreviationLength);
}

// ---------------------------------------------------------------------------
// Categories.

QString QVZRPathItem::categoryName() const
{
    return QVFile::localizedTypeDescriptionForFileType(itemType());
}

QString QVZRPathItem::subcategoryName() const
{
    const QString type = itemType();
    if (type != QVFileTypeApplication) {
        // The answer depends on the type alone, so one entry serves all files of that type. Null
        // answers are stored as well, which spares the set lookups the next time.
        SubcategoryTable &table = typeSubcategories();
        QMutexLocker locker(&table.lock);
        const auto it = table.answers.constFind(type);
        if (it != table.answers.cend())
            return *it;
        QString answer;
        // The sets are asked in this order, and the first one that contains the type decides.
        if (QVImageFileTypes().contains(type))
            answer = QStringLiteral("Image File");
        else if (QVMovieFileTypes().contains(type))
            answer = QStringLiteral("Movie File");
        else if (QVSoundFileTypes().contains(type))
            answer = QStringLiteral("Audio File");
        else if (QVTextFileTypes().contains(type))
            answer = QStringLiteral("Text File");
        else if (type == QLatin1String("savedsearch"))
            answer = QStringLiteral("Smart Folder");
        table.answers.insert(type, answer);
        return answer;
    }
    const QString itemPath = path();
    SubcategoryTable &table = applicationSubcategories();
    {
        // The lock is given up between the lookup and the insertion. Two threads may therefore
        // both miss and both read the entry; the second insertion then simply replaces the first.
        QMutexLocker locker(&table.lock);
        const auto it = table.answers.constFind(itemPath);
        if (it != table.answers.cend())
            return *it;
    }
    // Read outside the lock: the entry is a file.
    const QString answer = applicationSubcategoryForPath(itemPath);
    QMutexLocker locker(&table.lock);
    table.answers.insert(itemPath, answer);
    return answer;
}

QStringList QVZRPathItem::categoryNames(qsizetype maxCount) const
{
    // No application here comes from a store, is scriptable or wrapped, so
    // none of the names of those facts is added.
    return QVZRItem::categoryNames(maxCount);
}

float QVZRPathItem::baseRatingAdjustment() const
{
    // The interned type itself: a copy would count its shared characters up
    // and down, which the threads of a parallel fill would contend for.
    static const QString none;
    const QString *token = typeToken();
    const QString &type = token ? *token : none;
    // Applications and folders have separate tests for being essential, and the type chooses which
    // of the two is passed on to the rating.
    const bool essential = type == QVFileTypeApplication ? isEssentialApplication() : isEssentialFolder();
    return QVZRPathItemBaseRating(type, essential);
}

// Volumes get higher numbers than other containers, and those higher numbers than files. Among the
// volumes a removable one gets 5, one other than the boot volume 4, and the boot volume 3. The
// volume types have to be tested before the general container test.
qint64 QVZRPathItem::sortPrecedence() const
{
    const QString type = itemType();
    if (type == QVFileTypeRemovableVolume)
        return 5;
    if (type == QVFileTypeVolume)
        return QVPathIsOnNonBootVolume(path()) ? 4 : 3;
    if (QVFileTypeIsContainer(type))
        return 2;
    return 0;
}

// ---------------------------------------------------------------------------
// Display.

QVImage QVZRPathItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return QVIconProvider::sharedInstance().iconForFile(path(), itemType()).toImage();
}

QString QVZRPathItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    if (const QString cloud = QVZRCloudFolderDescriptions::descriptionForPath(path()); !cloud.isNull())
        return cloud;
    const QString parent = stringByDeletingLastPathComponent(path());
    // A file that lies directly in the home folder shows the full path of that folder; other
    // parents are abbreviated.
    if (parent == homeFolder())
        return parent;
    return abbreviatedLocalizedFilePath(parent);
}

QList<QColor> QVZRPathItem::labelColors() const
{
    const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path());
    const std::optional<QStringList> tags = file ? file->tags() : std::nullopt;
    if (!tags)
        return {};
    QList<QColor> colors;
    // The tags are read from last to first, so the colour of the last tag comes first. A tag
    // without a valid colour, or with a fully transparent one, adds nothing.
    for (auto it = tags->crbegin(); it != tags->crend(); ++it) {
        const QColor color = QVFileTagSettings::sharedInstance().colorForTagName(*it);
        if (color.isValid() && color.alpha() > 0)
            colors.append(color);
    }
    return colors;
}

QString QVZRPathItem::tableDetailsString() const
{
    // The editable form shows the path with "~", which setTableDetailsString() turns back into a
    // full path.
    if (isTableDetailsStringEditable())
        return stringByAbbreviatingWithTildeInPath(path());
    return QVZRItem::tableDetailsString();
}

void QVZRPathItem::setTableDetailsString(const QString &string)
{
    // Text that is empty after trimming is ignored, so clearing the field leaves the item at its
    // old path.
    const QString newPath = expandingTildeWithHomeFolder(string.trimmed());
    if (newPath.isEmpty())
        return;
    setPath(newPath);
}

QString QVZRPathItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

QString QVZRPathItem::inspectorDetailsString() const
{
    // A locator that begins with "@" lies in the install tree, and the name of the program is
    // shown in place of the folder. The locator is tested because path() has already expanded the
    // mark.
    if (resourceLocator().startsWith(u'@'))
        return QStringLiteral("Zinnor");
    if (const QString cloud = QVZRCloudFolderDescriptions::descriptionForPath(path()); !cloud.isNull())
        return cloud;
    return localizedFilePath(stringByDeletingLastPathComponent(path()));
}

QString QVZRPathItem::accessibilityTitleNameComponent() const
{
    QString name = QVZRItem::accessibilityTitleNameComponent();
    // The type serves as the suffix to remove: with the type pdf, "Report.PDF" is read out as
    // "Report".
    const QString suffix = u'.' + itemType();
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return name;
}

QString QVZRPathItem::accessibilityTitleDescriptionComponent() const
{
    if (itemType() == QLatin1String("prefpane"))
        return QVLocalizedString(QStringLiteral("Settings"));
    return QVZRItem::accessibilityTitleDescriptionComponent();
}

QString QVZRPathItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    const QString type = itemType();
    if (QVFileTypeIsContainer(type)) {
        // The entries are counted by walking through the folder, so the cost of each call grows
        // with the size of the folder.
        QVFileEnumerator walker(resolvedPath(), 0, QVFileEnumeratorMergeSystemApplications);
        quint64 count = 0;
        while (walker.nextObject())
            ++count;
        // For an empty folder or volume the text says everything, and the flag tells the caller to
        // leave the description out. Other containers without entries go on to the ordinary
        // summary with a count of 0.
        if (count == 0 && (type == QVFileTypeFolder || type == QVFileTypeVolume)) {
            if (omitsDescription)
                *omitsDescription = true;
            return QVLocalizedString(type == QVFileTypeFolder ? QStringLiteral("Empty Folder")
                                                              : QStringLiteral("Empty Volume"));
        }
        return QVZRItemGroup::itemSummaryForCount(count, QStringLiteral("item"), true);
    }
    if (type == QVFileTypeApplication) {
        const QString applicationPath = path();
        // Having no record at all and having an empty one are treated alike: the result is null,
        // not a count of 0.
        const std::optional<QStringList> documents
            = QVRecentDocumentsManager::defaultManager().recentDocumentsOfApplication(applicationPath);
        if (!documents || documents->isEmpty())
            return QString();
        // The file manager's recent entries are folders as much as documents.
        const bool isFileManager
            = applicationPath == QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("inode/directory"));
        return QVZRItemGroup::itemSummaryForCount(
            quint64(documents->size()),
            isFileManager ? QStringLiteral("recent item") : QStringLiteral("recent document"), true);
    }
    return QString();
}

void QVZRPathItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRItem::mergeWithItem(item, registeredObjects);
    if (!item)
        return;
    const QString newType = item->itemType();
    // The result of searchSuffix() depends on the type, so search characters built under the old
    // type are dropped along with it.
    if (newType != itemType()) {
        invalidateSearchCharacters();
        setTypeToken(internedType(newType));
    }
}

// ---------------------------------------------------------------------------
// How path items are browsed: a folder's entries, an application's recent
// documents, and the information of any file (path, dates, sizes, version,
// link target, the contents of text and property-list files). The folder
// listing is also the folder-contents rule's.

namespace {

// Invisible items after the visible ones, disabled rules included.
constexpr qint64 subsearchEnumerationOptions = 10;
// The shortest file that is sniffed before it is parsed as a property list.
constexpr qsizetype propertyListSniffLength = 6;
// The largest file whose text and structured contents are read on the main
// thread; a larger one is read while the window shows it is busy
// (QVZRWorkWhileBusy): one near the size limit takes seconds. Settings
// files, Info.plist and package manifests are far smaller and read in
// milliseconds.
constexpr qint64 foregroundContentsMaximumSize = 256 * 1024;

bool userDefaultOr(const QString &key, bool fallback)
{
    // Asks first whether the key is set, since an unset key has to give the fallback and not the
    // false that stands for a user's choice.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    return defaults.objectForKey(key).isValid() ? defaults.boolForKey(key) : fallback;
}

QString downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Whether the bytes may begin a property list: the binary magic, an XML
// declaration, or a quotation mark or bracket (also in UTF-16 either way).
bool mayBePropertyList(const QByteArray &data)
{
    // Data this short is not judged here but left to the parser. The test also makes sure that the
    // bytes at index 0 to 3, read below, exist.
    if (data.size() < propertyListSniffLength)
        return true;
    if (data.startsWith("bplist") || data.startsWith("<?xml "))
        return true;
    auto isOpening = [](char c) { return c == '"' || c == '[' || c == '{'; };
    if (isOpening(data.at(0)))
        return true;
    const auto b0 = quint8(data.at(0)), b1 = quint8(data.at(1));
    // A byte-order mark tells which byte of a unit comes first. After FE FF an opening "{" arrives
    // as 00 7B at index 2 and 3, after FF FE as 7B 00. In both cases the other byte has to be 0.
    if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
        const char c = b0 == 0xFE ? data.at(3) : data.at(2);
        const char other = b0 == 0xFE ? data.at(2) : data.at(3);
        return other == 0 && isOpening(c);
    }
    // This is UTF-16 without a mark and with the high byte first: 00 and then the bracket. In the
    // other byte order the bracket is at index 0 and has been found above.
    return b0 == 0 && isOpening(data.at(1));
}

// Chooses the parser by the file's extension and tries a property list for the rest. An invalid
// value stands for a type without structure, a file that cannot be read and a syntax error alike,
// and contentItems() then adds no entry.
QVariant structuredContents(const QString &path, const QString &type)
{
    const QString extension = pathExtension(path).toLower();
    if (type == QLatin1String("webloc"))
        return QVariant();
    if (extension == QLatin1String("ini")) {
        const std::optional<QVariantMap> map = dictionaryWithContentsOfIniFile(path);
        return map ? QVariant(*map) : QVariant();
    }
    // Browsed files are anyone's: read only regular files, and only up to
    // the size that property lists are read to anywhere else.
    const std::optional<QByteArray> contents = QVReadRegularFile(path, QVPropertyList::MaximumFileSize);
    if (!contents)
        return QVariant();
    const QByteArray &data = *contents;
    if (extension == QLatin1String("json") || extension == QLatin1String("onepassword-item-metadata")) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        return error.error == QJsonParseError::NoError ? document.toVariant() : QVariant();
    }
    // Browsing reaches files of many kinds, and this look at the first bytes keeps most of the
    // unsuitable ones away from the property list parser.
    if (!mayBePropertyList(data))
        return QVariant();
    return QVPropertyList::fromData(data);
}

} // namespace

// ---------------------------------------------------------------------------
// Children.

QVZRItemList QVZRPathItem::childrenForPath(quint64 browseOptions, const QString &folderPath,
                                           const std::shared_ptr<QVZRItemStore> &indexDataSource)
{
    // With the descendants option the walk includes invisible files and enters packages. Without
    // it the system applications are merged in instead.
    const unsigned walkOptions = (browseOptions & QVZRBrowseOptionDescendants)
        ? unsigned(QVFileEnumeratorIncludeInvisibleFiles | QVFileEnumeratorEnterPackages)
        : unsigned(QVFileEnumeratorMergeSystemApplications);
    QVFileEnumerator walker(folderPath, 0, walkOptions);
    QVZRItemList entries;
    // An empty optional ends the walk. A null pointer inside an optional is an entry without a
    // file and is skipped, without ending the loop.
    while (std::optional<std::shared_ptr<QVFile>> file = walker.nextObject()) {
        if (*file)
            entries.append(QVZRItemFactories::itemWithFile(**file));
    }

    // The downloads folder is sorted by the date added, unless the caller asks for modification
    // dates or the user has switched this default off. Both paths are normalized, so a trailing
    // slash on one of them makes no difference.
    quint64 options = browseOptions;
    if (!(options & QVZRBrowseOptionSortByModificationDate)
        && userDefaultOr(QStringLiteral("SortDownloadFolderContentsByDateAdded"), true)
        && normalizedPath(folderPath) == normalizedPath(downloadsFolder()))
        options |= QVZRBrowseOptionSortByDateAdded;
    QVZRItemList items = QVZRSortChildrenForOptions(entries, options);

    // A subsearch adds indexed items from deeper inside the folder after the folder's own entries.
    // Identifiers decide what lies inside: for ~/Music the prefix ends in "~/Music/", and its last
    // slash keeps "~/Musical/x" out.
    if ((browseOptions & QVZRBrowseOptionSubsearch) && indexDataSource) {
        QString prefix = itemIdentifierWithPrefix(QVZRPathItem::staticClassName(), folderPath).toString();
        if (!prefix.endsWith(u'/'))
            prefix += u'/';
        // Holds the identifiers of what is already listed and grows with each item added, so a
        // file that is both in the folder and in the index, or twice in the index, appears once.
        QSet<QString> listed;
        for (const std::shared_ptr<QVZRItem> &entry : std::as_const(entries))
            listed.insert(entry->itemIdentifier().toString());
        std::unique_ptr<QVZRItemEnumerator> walk = indexDataSource->indexEnumeratorWithOptions(subsearchEnumerationOptions);
        while (std::optional<std::shared_ptr<QVZRItem>> next = walk->nextObject()) {
            const std::shared_ptr<QVZRItem> &item = *next;
            if (!dynamic_cast<const QVZRPathItem *>(item.get()))
                continue;
            const QString identifier = item->itemIdentifier().toString();
            // Equal items have equal identifiers; a folder's own entries have
            // no parent, so the identifier alone tells them apart.
            if (!identifier.startsWith(prefix) || listed.contains(identifier))
                continue;
            listed.insert(identifier);
            items.append(item);
        }
    }

    // The list is never returned empty: a placeholder stands for an empty folder. Code that acts
    // on the children, such as openFolderContents(), has to skip it.
    if (items.isEmpty())
        items.append(QVZRItemFactories::emptyFolderItemWithPath(folderPath));
    return items;
}

bool QVZRPathItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    if (isContainer())
        return true;
    if (browseOptions & QVZRBrowseOptionDescendants)
        return QFileInfo(path()).isDir();
    // A saved search is taken to have children as long as it is a file; the query is not run to
    // find out whether it has results.
    if (QVMetadataQuery::isSavedSearchPath(path()))
        return QFileInfo(path()).isFile();
    // With no list and no title asked for, this is the plain question that the cache can answer.
    if (itemType() == QVFileTypeApplication)
        return getApplicationChildren(nullptr, nullptr, browseOptions, nullptr);
    return false;
}

// Runs the query with a time limit and turns the paths found into items. Files that no longer
// exist are left out, and a query without a result list gives an empty list, without the
// placeholder that an empty folder gets.
QVZRItemList QVZRPathItem::savedSearchChildren(quint64 browseOptions) const
{
    const std::optional<QStringList> paths
        = QVMetadataQuery::resultPathsOfSavedSearchFile(resolvedPath(), SavedSearchTimeoutMs);
    if (!paths)
        return {};
    QVZRItemList entries;
    for (const QString &found : *paths) {
        if (const std::shared_ptr<QVFile> file = QVFile::fileWithPath(found); file && file->exists())
            entries.append(QVZRItemFactories::itemWithFile(*file));
    }
    return QVZRSortChildrenForOptions(entries, browseOptions);
}

bool QVZRPathItem::hasDescendants() const
{
    return isContainer();
}

QVZRItemList QVZRPathItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (!(browseOptions & QVZRBrowseOptionDescendants) && QVMetadataQuery::isSavedSearchPath(path()))
        return savedSearchChildren(browseOptions);
    // With the descendants option the file system is listed whatever the type, which is how the
    // contents of an application package can be shown. Without it an application lists its recent
    // documents.
    if ((browseOptions & QVZRBrowseOptionDescendants) || itemType() != QVFileTypeApplication) {
        const QString resolved = resolvedPath();
        // What is not a folder returns here, before childrenForPath() would add the placeholder
        // for an empty folder to it.
        if (!QFileInfo(resolved).isDir())
            return {};
        // The index is handed over only when a shared store exists; without one the list holds
        // just the folder's own entries, even for a subsearch.
        return childrenForPath(browseOptions, resolved,
                               QVZRItemStore::hasSharedStore() ? configuration() : nullptr);
    }
    QVZRItemList items;
    getApplicationChildren(&items, nullptr, browseOptions, preferred);
    return items;
}

// Answers three questions in one: whether the application has children, under which title, and
// which they are. A null pointer leaves that answer out. True means that the application may have
// recent documents, so the list can still turn out empty.
bool QVZRPathItem::getApplicationChildren(QVZRItemList *children, QString *actionName, quint64 browseOptions,
                                          std::shared_ptr<QVZRItem> *preferred) const
{
    const QString applicationPath = path();
    QVZRAppInfoCache &cache = QVZRAppInfoCache::sharedCache();
    const bool spaceKey = browseOptions & QVZRBrowseOptionSpaceKey;
    // The cache can answer only the bare question, as it holds neither a list nor a title. A
    // request by the space key passes it by in both directions: it is not read here and not
    // written at the end.
    if (!children && !actionName && !spaceKey) {
        if (const std::optional<bool> known = cache.applicationHasChildren(applicationPath))
            return *known;
    }
    // Three sources are tried for the identifier, each one only when those before it gave nothing.
    // Without an identifier the answer is false and is not cached, so the next call tries again.
    QString identifier = cache.bundleIdentifierForApplication(applicationPath);
    if (identifier.isEmpty())
        identifier = QVDesktopApplications::bundleIdentifierOfDesktopEntry(applicationPath);
    if (identifier.isEmpty()) {
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(applicationPath))
            identifier = bundle->bundleIdentifier();
    }
    if (identifier.isEmpty())
        return false;

    // Rules and actions that belong to an application are not indexed yet:
    // an application browses its recent documents.
    bool hasChildren = QVApplicationMayHaveRecentDocuments(identifier,
                                                           cache.applicationProvidesRecentDocuments(applicationPath));
    if (hasChildren) {
        if (actionName)
            *actionName = QVLocalizedString(QStringLiteral("Browse Recent Documents"));
        if (children) {
            qsizetype preferredIndex = -1;
            *children = QVZRItemFactories::recentItemsOfApplication(applicationPath, true, &preferredIndex);
            // The index stays at -1 when no item is preferred, and it is checked against the list
            // before it is used.
            if (preferred && preferredIndex >= 0 && preferredIndex < children->size())
                *preferred = children->at(preferredIndex);
        }
    }
    if (!spaceKey)
        cache.setApplicationHasChildren(applicationPath, hasChildren);
    return hasChildren;
}

// An item that is no container gets a subsearch whatever keys are held. A container gets one only
// while Shift, Control, Alt or Meta is held; other flags, such as that of the keypad, are masked
// out.
quint64 QVZRPathItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    const Qt::KeyboardModifiers held
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (held || !isContainer()) ? quint64(QVZRBrowseOptionSubsearch) : 0;
}

std::shared_ptr<QVZRItem> QVZRPathItem::parentItem() const
{
    const QString itemPath = path();
    // For a volume, cutting off the last component would give the folder in which it is mounted,
    // so the root of the file system is its parent instead. The path "/" has no component left to
    // cut.
    if (QVFileTypeIsVolume(itemType()) || itemPath == QLatin1String("/Network") || itemPath == u'/')
        return QVZRItemFactories::filesystemRootItemWithParent(
            QVZRItemStore::hasSharedStore() ? configuration() : nullptr);
    return QVZRItemFactories::itemWithPath(stringByDeletingLastPathComponent(itemPath));
}

QString QVZRPathItem::showChildrenActionName() const
{
    if (isContainer())
        return QVLocalizedString(QStringLiteral("Browse Folder Contents"));
    // Asking for the title makes getApplicationChildren() pass its cache by, since the title is
    // filled in only further down.
    if (itemType() == QVFileTypeApplication) {
        QString title;
        return getApplicationChildren(nullptr, &title, 0, nullptr) ? title : QString();
    }
    if (QVIsTextFileType(itemType()))
        return QVLocalizedString(QStringLiteral("Browse File Contents"));
    return QVZRItem::showChildrenActionName();
}

QString QVZRPathItem::showDescendantsActionName() const
{
    if (isContainer())
        return QVLocalizedString(QStringLiteral("Browse Hidden Folder Contents"));
    // A directory that is no container by its type is a package, so its contents get a name of
    // their own.
    if (QFileInfo(path()).isDir())
        return QVLocalizedString(QStringLiteral("Browse Package Contents"));
    return QString();
}

// ---------------------------------------------------------------------------
// Information.

std::shared_ptr<QVZRItem> QVZRPathItem::nameInfoItem() const
{
    return QVZRInfoItem::infoItemWithString(originalName(), QVLocalizedString(QStringLiteral("Name")),
                                            QVZRInfoItemTypeFileName, nullptr);
}

// Lists what can be browsed inside the file. A symbolic link is resolved first, and its target
// supplies the type, the text and the structure; the target itself is added as the last item.
QVZRItemList QVZRPathItem::contentItems() const
{
    QVZRItemList items;
    const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path());
    if (!file)
        return items;
    std::shared_ptr<QVFile> target = file;
    QString linkLabel;
    if (file->isSymlink()) {
        target = file->fileByResolvingSymlinksInPath();
        linkLabel = QStringLiteral("Original of Symbolic Link");
    }
    const QString targetPath = target->path();
    QString type = target->typeOfResolvedFile();

    if (type == QVFileTypeApplication) {
        auto group = QVZRAppDocumentGroup::appDocumentGroupForApplicationAtPath(targetPath);
        if (group->hasChildren())
            items.append(group);
    }
    // The plain file type does not tell text from other data, so the lowercase extension stands in
    // for it: "NOTES.TXT" is looked up as "txt".
    const QString textType = type == QVFileTypePlainFile ? pathExtension(targetPath).toLower() : type;
    const bool isText = !type.isNull() && QVIsTextFileType(textType);
    const bool isPlainFile = target->isPlainFile();
    struct Contents
    {
        QString text;
        QVariant value;
    };
    // What the work needs is captured by value, so it refers neither to this item nor to the
    // locals of the method while it runs elsewhere. Text and structure are read together, so that
    // a large file makes the user wait once.
    std::function<Contents()> readContents = [isText, isPlainFile, targetPath, textType, type] {
        Contents contents;
        if (isText)
            contents.text = QVTextContentOfFile(targetPath, textType);
        if (isPlainFile)
            contents.value = structuredContents(targetPath, type);
        return contents;
    };
    // A cancelled wait shows neither.
    const std::optional<Contents> contents
        = (isText || isPlainFile) && QFileInfo(targetPath).size() > foregroundContentsMaximumSize
        ? QVZRResultOfWorkWhileBusy(std::move(readContents))
        : readContents();
    if (contents && !contents->text.isNull())
        items.append(QVZRInfoItem::infoItemWithString(contents->text,
                                                      QVLocalizedString(QStringLiteral("Plain Text Contents")),
                                                      QVZRInfoItemTypeTextContents, nullptr));
    // A bare string has no nodes to browse, so only other kinds of value are added.
    if (contents && contents->value.isValid() && !contents->value.isNull()
        && contents->value.typeId() != QMetaType::QString)
        items.append(QVZRPropertyListNodeItem::nodeItem(nullptr, contents->value,
                                                        QVLocalizedString(QStringLiteral("Property List"))));
    // The content items below point back to this item and carry the descendants option, so opening
    // one of them comes round to children() and its listing of the file system.
    if (target->isDirectory()) {
        // The content item takes a shared pointer that is not const, hence the two casts. The item
        // must already be owned by a shared pointer, or shared_from_this() throws.
        const std::shared_ptr<QVZRItem> self
            = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
        if (!target->isPackage()) {
            items.append(QVZRContentItem::contentItemWithItem(
                self, QVLocalizedString(QStringLiteral("Hidden Folder Contents")), QVZRBrowseOptionDescendants));
        } else {
            items.append(QVZRContentItem::contentItemWithItem(
                self, QVLocalizedString(QStringLiteral("Package Contents")), QVZRBrowseOptionDescendants));
            if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(targetPath, true)) {
                const QVariantMap info = bundle->infoDictionary();
                if (!info.isEmpty())
                    items.append(QVZRPropertyListNodeItem::nodeItem(nullptr, info, QStringLiteral("Info.plist")));
            }
        }
    }
    if (!linkLabel.isNull())
        items.append(QVZRPathInfoItem::infoItemWithPath(targetPath, QVLocalizedString(linkLabel),
                                                        QVZRItemIconImageNamed(QStringLiteral("InfoBrowsing/LinkArrow"))));
    return items;
}

// The path is listed even when the file is missing; everything after it needs the file. Which
// details follow depends on whether the path is a folder, a volume, a bundle or a file.
QVZRItemList QVZRPathItem::additionalInfoItems() const
{
    QVZRItemList items;
    const QString itemPath = path();
    const QString shownPath = userDefaultOr(QStringLiteral("AbbreviateFilePaths"), false)
        ? stringByAbbreviatingWithTildeInPath(itemPath)
        : itemPath;
    items.append(QVZRInfoItem::infoItemWithString(shownPath, QVLocalizedString(QStringLiteral("Path")),
                                                  QVZRInfoItemTypePath, nullptr));

    const QFileInfo info(itemPath);
    if (info.exists()) {
        // Dates to the minute; a later label replaces an earlier one of the
        // same minute, and the dates are listed oldest first.
        QMap<qint64, QString> dates;
        auto addDate = [&dates](const QDateTime &date, const QString &label) {
            if (date.isValid())
                dates.insert(date.toSecsSinceEpoch() / 60, label);
        };
        // Modified goes into the map before Created, so a file last changed within the minute of
        // its creation shows Created alone. An invalid date, as on a file system that keeps no
        // creation time, is left out.
        addDate(info.lastModified(), QStringLiteral("Modified"));
        addDate(info.birthTime(), QStringLiteral("Created"));
        // The map is sorted by its key, the minute. Multiplying by 60 gives the start of that
        // minute: 125 seconds have the key 2 and are shown as 120 seconds.
        for (auto it = dates.cbegin(); it != dates.cend(); ++it)
            items.append(QVZRInfoItem::infoItemWithDate(QDateTime::fromSecsSinceEpoch(it.key() * 60),
                                                        QVLocalizedString(it.value())));
        const QLocale locale;
        auto detail = [&items](const QString &text, const QString &label) {
            items.append(QVZRInfoItem::infoItemWithString(text, QVLocalizedString(label), QVZRInfoItemTypeDetail,
                                                          nullptr));
        };
        if (info.isDir()) {
            if (QVFileTypeIsVolume(itemType())) {
                const QStorageInfo volume(itemPath);
                detail(locale.formattedDataSize(volume.bytesTotal()), QStringLiteral("Capacity"));
                detail(locale.formattedDataSize(volume.bytesAvailable()), QStringLiteral("Available"));
                // Used is whatever is not available to the user, so space that the file system
                // holds in reserve is counted as used.
                detail(locale.formattedDataSize(volume.bytesTotal() - volume.bytesAvailable()), QStringLiteral("Used"));
                detail(QString::fromUtf8(volume.fileSystemType()), QStringLiteral("Format"));
            }
            if (itemType() != QVFileTypeApplication) {
                // The walk has the same options as ordinary browsing, so the count goes with the
                // list that browsing shows. Applications are left out, as browsing them lists
                // documents and not files.
                QVFileEnumerator walker(itemPath, 0, QVFileEnumeratorMergeSystemApplications);
                quint64 count = 0;
                while (walker.nextObject())
                    ++count;
                detail(QVZRLocalizedItemCountString(count), QStringLiteral("Count"));
            }
        } else {
            detail(locale.formattedDataSize(info.size()), QStringLiteral("Size"));
        }
    }
    if (info.isDir()) {
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(itemPath, true)) {
            const QVariantMap dictionary = bundle->infoDictionary();
            QString version = dictionary.value(QStringLiteral("CFBundleShortVersionString")).toString();
            // The build version stands in only when the short version is missing or empty.
            if (version.isEmpty())
                version = dictionary.value(QStringLiteral("CFBundleVersion")).toString();
            if (!version.isEmpty())
                items.append(QVZRInfoItem::infoItemWithString(version, QVLocalizedString(QStringLiteral("Version")),
                                                              QVZRInfoItemTypeDetail, nullptr));
            const QString copyright = dictionary.value(QStringLiteral("NSHumanReadableCopyright")).toString();
            if (!copyright.isEmpty())
                items.append(QVZRInfoItem::infoItemWithString(copyright, QVLocalizedString(QStringLiteral("Copyright")),
                                                              QVZRInfoItemTypeDetail, nullptr));
        }
    } else if (info.isFile()) {
        items.append(QVZRInfoItem::infoItemsForImageAtURL(QUrl::fromLocalFile(itemPath)));
    }
    return items;
}

// ---------------------------------------------------------------------------
// How path items open, receive what is sent to them and take typed text.
//
// Documents open with their default application through the workspace,
// folders in the file manager, executables run (in a terminal, or in the
// background with Option), and a drop on a folder copies or moves with the
// held keys. A desktop entry outside the application folders is a document
// too; Control launches it, which asks the user first. Scripts and workflows
// of the other system have no runner here: they open as documents. Typed
// text never reaches a shell: it is split into arguments as a command line
// would be, without any expansion, and handed to the program as its
// argument vector.

namespace {

// The desktop file id of the program that mounts disk images when they are
// opened: opening one means waiting for the new volume.
const QString diskImageMounterIdentifier = QStringLiteral("gnome-disk-image-mounter");

// Compares the desktop file identifier and not the path, so the mounter is recognised wherever its
// entry is installed. An empty path, as after a failed opening, is never the mounter.
bool isDiskImageMounter(const QString &applicationPath)
{
    return !applicationPath.isEmpty()
        && QVDesktopApplications::bundleIdentifierOfDesktopEntry(applicationPath) == diskImageMounterIdentifier;
}

bool hideOthers(QVZRLaunchOptions options)
{
    return options & QVZRLaunchOptionHideOthers;
}

// The largest number of items that opens without a question: with the default of 8, nine items
// bring up the alert. A value set by the user replaces the default, 0 included.
qint64 openFolderContentsWarningThreshold()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("OpenFolderContentsWarningThreshold");
    return defaults.objectForKey(key).isValid() ? defaults.integerForKey(key) : 8;
}

// Runs the program with the arguments and waits for it: its exit status, or
// -1 when it could not start or crashed.
int runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With the null device as its input, a program that reads from there meets the end of the
    // input instead of waiting for something to be typed. What it writes goes to this program's
    // own output channels.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The value -1 sets no time limit, so the calling thread is blocked until the program ends.
    // The exit status is tested before the code is read, because the code means nothing after a
    // crash.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Waits for a started background process; its exit status, or -1.
int waitForProcess(const QPointer<QProcess> &process)
{
    if (!process)
        return -1;
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(-1);
    // The pointer is tested a second time because signals are delivered during the wait, and a
    // slot may delete the process; the QPointer is then null.
    if (!process || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

// Whether the application's desktop entry takes the URL: it lists the URL's
// MIME type (file URLs) or the scheme's handler type.
bool applicationAcceptsURL(const QString &applicationPath, const QUrl &url)
{
    if (!applicationPath.endsWith(QLatin1String(".desktop")))
        return false;
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
    if (!entry)
        return false;
    const QStringList types = entry->mimeTypes();
    // A local file is matched by its MIME type, for example text/plain. Any other URL is matched
    // by its scheme: one with the scheme https needs "x-scheme-handler/https" among the types of
    // the entry.
    if (url.isLocalFile())
        return types.contains(QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name());
    return types.contains(QStringLiteral("x-scheme-handler/") + url.scheme().toLower());
}

// A desktop entry file that is no application item: one outside the
// application folders, which opens as a document and launches only on
// request.
bool isLauncherDocument(const QVZRPathItem &item)
{
    const QString type = item.itemType();
    return type != QVFileTypeApplication && !QVFileTypeIsContainer(type)
        && QVDesktopEntry::isDesktopEntryPath(item.path());
}

} // namespace

bool QVZRPathItem::prepareToOpen()
{
    // Symbolic links stand in for aliases. Whoever opens the path follows a
    // link by itself, so only a link whose original is gone (missing target,
    // broken link in a chain, a loop) needs saying: it stops the opening with
    // an alert. A missing plain file is left to shouldOpenWithApplication(),
    // which reports it once.
    const QString itemPath = path();
    const QFileInfo info(itemPath);
    // exists() follows the link while isSymLink() looks at the link itself, so the two together
    // single out a link whose target cannot be reached.
    if (!info.isSymLink() || info.exists())
        return true;
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = QVStringWithFormat(QVLocalizedString(QStringLiteral("The original of “%@” can’t be found.")),
                                             {stringByAbbreviatingWithTildeInPath(itemPath)});
    request.informativeText = QVStringWithFormat(
        QVLocalizedString(QStringLiteral("The symbolic link points to “%@”, which does not exist.")),
        {info.symLinkTarget()});
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
    qCInfo(lcItems).noquote() << QStringLiteral("Original of symbolic link not found: %1").arg(itemPath);
    return false;
}

bool QVZRPathItem::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    // A null verified path stops the opening. The application and the options have no part in the
    // decision.
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return !verifiedPath().isNull();
}

// Decides in a fixed order what opening means. An argument sent to the item comes first and is
// handled by the item's type. Without one, containers come next, then desktop entries under
// Control, then executables, and last the default application. The test for desktop entries stands
// before the one for executables, so Control launches the entry even if the file could also be
// run.
QVZRActionResponse QVZRPathItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                      const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument) {
        const QString type = itemType();
        if (type == QVFileTypeApplication)
            return openApplicationWithArgument(argument, options, items);
        if (isExecutable())
            return openExecutableWithArgument(argument, options, items);
        if (isContainer())
            return dragToFolder(argument, options, items);
        return QVZRItem::openInDisplayContext(context, argument, options, items);
    }

    const QString itemPath = path();
    if (isContainer() && !isMailbox()) {
        // The option to browse wins over Control when both are set, and without either of them the
        // folder goes to the file manager.
        if (options & QVZRLaunchOptionBrowseFolders)
            return QVZRActionResponseBrowseChildren;
        if (options & QVZRLaunchOptionControl)
            return openFolderContents();
        const QString browser = QVFileBrowserServices::sharedInstance().openFolder(
            itemPath, options & QVZRLaunchOptionUseCurrentBrowserWindow, hideOthers(options));
        return browser.isNull() ? QVZRActionResponseNone : QVZRActionResponseDone;
    }
    if ((options & QVZRLaunchOptionControl) && isLauncherDocument(*this))
        return QVWorkspace::sharedWorkspace().launchDesktopEntryFile(itemPath).isNull() ? QVZRActionResponseNone
                                                                                           : QVZRActionResponseDone;
    if (isExecutable())
        return runExecutable(options);

    const QString application = QVWorkspace::sharedWorkspace().openFile(itemPath, QString(), hideOthers(options));
    if (application.isNull())
        return QVZRActionResponseNone; // the workspace told the user why
    // After a disk image the new volume has yet to appear, so the caller is told to wait for it
    // instead of being told that all is done.
    return isDiskImageMounter(application) ? QVZRActionResponseAwaitMountedVolume : QVZRActionResponseDone;
}

// An action script runs in the background whatever the options are. Without Option it is also
// waited for: exit status 1 leads to the result items, and any other status, including the -1 of a
// process that did not end normally, hides the application. With Option nothing is waited for and
// the application hides at once.
QVZRActionResponse QVZRPathItem::runExecutable(QVZRLaunchOptions options)
{
    const QString executable = resolvedPath();
    const bool isActionScript = isActionFolderPath(executable);
    const bool alternate = options & QVZRLaunchOptionAlternate;
    const bool inBackground = isActionScript || alternate;
    const QPointer<QProcess> process
        = QVTerminalServices::sharedInstance().runUnixExecutable(executable, {}, inBackground);
    if (isActionScript && !alternate)
        return waitForProcess(process) == 1 ? QVZRActionResponseShowResultItems
                                            : QVZRActionResponseDoneHideApplication;
    return inBackground ? QVZRActionResponseDoneHideApplication : QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::openApplicationWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                             QVZRLaunchOptions options, QVZRItemList *items)
{
    const QString applicationPath = path();
    // Files go before URLs: an argument that has paths is opened through them, and its URLs are
    // not looked at.
    const QStringList argumentPaths = argument->paths();
    if (!argumentPaths.isEmpty()) {
        QVWorkspace::sharedWorkspace().openFiles(argumentPaths, applicationPath, hideOthers(options));
        return QVZRActionResponseDone;
    }
    const QList<QUrl> urls = argument->URLs();
    const QUrl templateURL = argument->sendToSourceTemplateURL();
    // Unless the application's entry accepts the template URL of the argument, the base class is
    // tried first. Any answer from it except Failed is final; after Failed the URLs themselves are
    // opened below.
    if (urls.isEmpty() || templateURL.isEmpty() || !applicationAcceptsURL(applicationPath, templateURL)) {
        const QVZRActionResponse response = QVZRItem::openInDisplayContext(nullptr, argument, options, items);
        if (response != QVZRActionResponseFailed)
            return response;
    }
    if (urls.isEmpty())
        return QVZRActionResponseFailed;
    if (urls.size() == 1) {
        // One URL opens as a URL item opens it: a command URL goes to the
        // scripting interface with the trust of the argument's source, never
        // to the application, and any other URL has its encoding completed.
        // A URL item's own string is used unencoded, so that a command URL
        // reaches the scripting interface as it was written.
        const auto urlItem = std::dynamic_pointer_cast<QVZRURLItem>(argument);
        const bool ownString = urlItem && urlItem->URL() == urls.first();
        const QString string = ownString ? urlItem->URLString() : urls.first().toString(QUrl::FullyEncoded);
        // An argument that is no URL item has no source of its own to pass on, so it counts as
        // outside data.
        const QVZRItemSource source = urlItem ? urlItem->source() : QVZRItemSource::OutsideData;
        return QVZRURLItem::openURLString(string, applicationPath, options, source);
    }
    // Several URLs go to the application at once; command URLs are never
    // among them.
    QList<QUrl> openable;
    for (const QUrl &url : urls) {
        // The scheme is compared without regard to case, as URL schemes have no case, so no
        // spelling of the command scheme gets into the list.
        if (url.scheme().compare(QVZRScripting::commandURLScheme(), Qt::CaseInsensitive) != 0)
            openable.append(url);
    }
    if (openable.isEmpty())
        return QVZRActionResponseFailed;
    QVWorkspace::sharedWorkspace().openURLs(openable, applicationPath, hideOthers(options));
    return QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::openExecutableWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                            QVZRLaunchOptions options, QVZRItemList *items)
{
    const QStringList argumentPaths = argument->paths();
    if (argumentPaths.isEmpty())
        return QVZRItem::openInDisplayContext(nullptr, argument, options, items);
    const QString executable = path();
    // The resolved path is tested, so a link to a script in the actions folder is treated as an
    // action script too, while the program is started under the link's own path.
    const bool isActionScript = isActionFolderPath(resolvedPath());
    const bool inBackground = (options & QVZRLaunchOptionAlternate) || isActionScript;
    const QPointer<QProcess> process
        = QVTerminalServices::sharedInstance().runUnixExecutableWithPaths(executable, argumentPaths, inBackground);
    // Unlike runExecutable(), this waits for an action script even when Option is held. The exit
    // status is read in the same way: 1 shows the result items and any other value hides the
    // application.
    if (isActionScript)
        return waitForProcess(process) == 1 ? QVZRActionResponseShowResultItems
                                            : QVZRActionResponseDoneHideApplication;
    return inBackground ? QVZRActionResponseDoneHideApplication : QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::dragToFolder(const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                              QVZRItemList *items)
{
    Q_UNUSED(items)
    const QStringList sources = argument->paths();
    if (sources.isEmpty())
        return QVZRActionResponseFailed;
    // The launch options are turned back into modifier keys, as it is by the keys that the
    // operation manager chooses. sendToActionNameForSourceItem() asks in the same way, so the
    // title and the action agree.
    const Qt::KeyboardModifiers modifiers = modifierFlagsFromLaunchOptions(options);
    const qint64 operation
        = QVFileOperationManager::fileOperationForModifierFlags(QVEventModifierFlagsFromQtModifiers(modifiers));
    if (operation != QVFileOperationNone) {
        QVFileOperationManager::defaultManager().performFileOperation(operation, sources, path());
        return QVZRActionResponseShowResultItems;
    }
    // The user chooses among the file operation actions.
    const FileOperationActionsMaker &make = fileOperationActionsMaker();
    // The drop fails when no maker has been set, or when the maker offers nothing for this folder.
    // Otherwise the actions replace the contents of the caller's list, if there is one.
    if (!make)
        return QVZRActionResponseFailed;
    const QVZRItemList actions = make(path());
    if (actions.isEmpty())
        return QVZRActionResponseFailed;
    if (items)
        *items = actions;
    return QVZRActionResponseShowSendToTargets;
}

// One maker serves the whole process, and it is empty until setFileOperationActionsMaker() is
// called. It is returned by reference so that the setter can replace it.
QVZRPathItem::FileOperationActionsMaker &QVZRPathItem::fileOperationActionsMaker()
{
    static FileOperationActionsMaker maker;
    return maker;
}

void QVZRPathItem::setFileOperationActionsMaker(FileOperationActionsMaker maker)
{
    fileOperationActionsMaker() = std::move(maker);
}

QVZRActionResponse QVZRPathItem::openFolderContents()
{
    QStringList contentPaths;
    // The browse options are 0, so the list is the ordinary one, without the descendants option
    // that brings in invisible files.
    for (const std::shared_ptr<QVZRItem> &child : children(0)) {
        // An empty folder lists its placeholder, which is no content.
        if (child->singleItemListBehavior() != 0)
            continue;
        const QString childPath = child->path();
        if (!childPath.isEmpty())
            contentPaths.append(childPath);
    }
    if (contentPaths.size() > openFolderContentsWarningThreshold()) {
        QVAlertRequest request;
        request.messageText = QVLocalizedString(QStringLiteral("Open Folder Contents"));
        request.informativeText
            = QVStringWithFormat(QVLocalizedString(QStringLiteral("Do you want to open all %lu items contained in this folder?")),
                                 {qint64(contentPaths.size())});
        request.buttonTitles = {QVLocalizedString(QStringLiteral("Open")), QVLocalizedString(QStringLiteral("Cancel"))};
        // Open is the first button and has the index 0; any other answer leaves the items closed
        // and keeps the result list.
        if (QVRunModalAlert(request) != 0)
            return QVZRActionResponseShowResultItems;
    }
    if (contentPaths.isEmpty())
        return QVZRActionResponseDone;
    QVWorkspace::sharedWorkspace().openFiles(contentPaths, QString(), false);
    return QVZRActionResponseDone;
}

// Opens several items with a single request to the workspace. An argument is refused, null items
// and items without a path are left out, and the call fails when no path remains.
QVZRActionResponse QVZRPathItem::openPathItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                               const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                               QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    QStringList itemPaths;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const QString itemPath = item ? item->path() : QString();
        if (!itemPath.isEmpty())
            itemPaths.append(itemPath);
    }
    if (itemPaths.isEmpty())
        return QVZRActionResponseFailed;
    const QString application = QVWorkspace::sharedWorkspace().openFiles(itemPaths, QString(), hideOthers(options));
    // A single disk image leads to one volume that can be waited for; several lead to the list of
    // volumes instead.
    if (isDiskImageMounter(application))
        return itemPaths.size() == 1 ? QVZRActionResponseAwaitMountedVolume : QVZRActionResponseShowVolumes;
    return QVZRActionResponseDone;
}

// ---------------------------------------------------------------------------
// Titles.

QString QVZRPathItem::openActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    // The names have to go with what openInDisplayContext() does for the same keys. A null string
    // means that no action is offered for them.
    const QVZRLaunchOptions options = launchOptionsForModifierFlags(modifiers);
    const bool anyModifier = options & QVZRLaunchOptionModifierMask;
    // Control is looked at before the executable test, as it is when the item is opened. It opens
    // the contents of a folder or launches a desktop entry, and offers nothing for other files.
    if (options & QVZRLaunchOptionControl) {
        if (isContainer())
            return QVLocalizedString(QStringLiteral("Open Folder Contents"));
        return isLauncherDocument(*this) ? QVLocalizedString(QStringLiteral("Launch…")) : QString();
    }
    if (isExecutable()) {
        // For an executable, Shift offers nothing even together with Option, because it is tested
        // first.
        if (options & QVZRLaunchOptionShift)
            return QString();
        return QVLocalizedString(options & QVZRLaunchOptionAlternate ? QStringLiteral("Execute in Background")
                                                                     : QStringLiteral("Execute"));
    }
    return anyModifier ? QString() : QVLocalizedString(QStringLiteral("Open"));
}

QString QVZRPathItem::openActionName() const
{
    return openActionNameForModifierFlags(Qt::NoModifier);
}

QString QVZRPathItem::optionOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::AltModifier);
}

QString QVZRPathItem::shiftOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::ShiftModifier);
}

QString QVZRPathItem::controlOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::ControlModifier);
}

QString QVZRPathItem::indexTableActionName() const
{
    if (isExecutable() || isAppleScript())
        return QString();
    return QVZRItem::indexTableActionName();
}

// ---------------------------------------------------------------------------
// Sending.

bool QVZRPathItem::isPotentialSendToTargetItem() const
{
    const QString type = itemType();
    // These are the kinds that can do something with an argument: containers take a drop, and the
    // others are handed the item. A document is no target.
    return type == QVFileTypeApplication || isAppleScript() || isContainer() || isExecutable()
        || type == QLatin1String("zraction");
}

QString QVZRPathItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                    Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    const QString type = itemType();
    // A container is named after the operation that the held keys select. When there is no name
    // for that operation, the neutral text about dragging is used.
    if (isContainer()) {
        const qint64 operation
            = QVFileOperationManager::fileOperationForModifierFlags(QVEventModifierFlagsFromQtModifiers(modifiers));
        const QString name = QVFileOperationManager::actionNameForFileOperation(operation, path());
        if (!name.isNull())
            return name;
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Drag to “%@”")), {shortTitle()});
    }
    if (isAppleScript() || isExecutable() || type == QLatin1String("zraction"))
        return shortTitle();
    if (type == QVFileTypeApplication)
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Open with %@")), {shortTitle()});
    return QString();
}

std::shared_ptr<QVZRItem> QVZRPathItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

// ---------------------------------------------------------------------------
// Typed text.

QString QVZRPathItem::textSearchTitle() const
{
    // The actions folder is tested before the general case of executables, so a script in it shows
    // its bare name and not its path.
    if (isAppleScript() || isActionFolderPath(path()))
        return stringByDeletingPathExtension(shortTitle());
    if (isExecutable())
        return stringByAbbreviatingWithTildeInPath(path());
    return QString();
}

QString QVZRPathItem::defaultTextInputHandlerClass() const
{
    if (isExecutable())
        return QVZRItemTextInputHandler::staticClassName();
    return QString();
}

std::shared_ptr<QVZRTextInputHandler> QVZRPathItem::alternativeTextInputHandler() const
{
    auto self = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
    return QVZRTextInputHandlerFactory::sharedFactory().fileContentSearchHandlerForItem(self);
}

quint64 QVZRPathItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                QVZRItemList *items)
{
    // Only executables take typed text. Empty text gives a beep, and both that case and any other
    // kind of item return 0x1 without starting anything.
    Q_UNUSED(items)
    const QString text = string.trimmed();
    if (text.isEmpty()) {
        QVBeep();
        return 0x1;
    }
    if (isExecutable()) {
        const QString executable = resolvedPath();
        // A script in the actions folder gets the whole text as one argument, so "a b" arrives as
        // one string, and it is waited for. Exit status 1 gives 0x1; any other result, -1
        // included, gives the answer that hides the application.
        if (isActionFolderPath(executable))
            return runAndWait(executable, {text}) == 1 ? 0x1 : int(QVZRTextInputCommitHideApplication);
        // Split as a command line is split (quotes group words), but with no
        // shell: no expansion, no command separators, pipes or redirection.
        const QStringList arguments = QProcess::splitCommand(text);
        // The text -n "a b" c gives the program three arguments: -n, a b and c. Nothing waits for
        // the program here, so its exit status has no influence on the answer.
        const bool inBackground = options & QVZRLaunchOptionAlternate;
        QVTerminalServices::sharedInstance().runUnixExecutable(executable, arguments, inBackground);
        return inBackground ? QVZRTextInputCommitHideApplication : QVZRTextInputCommitDone;
    }
    return 0x1;
}

QVZRSpaceKeyAction QVZRPathItem::spaceKeyActionForChildren(bool hasChildren,
                                                           const QVZRTextInputHandler *textInputHandler) const
{
    // With children present, an application shows them at once, while a file that is neither
    // container, script nor executable gets a quick look instead. Everything else is decided by
    // the base class.
    if (hasChildren) {
        if (itemType() == QVFileTypeApplication)
            return QVZRSpaceKeyActionShowChildren;
        if (!isContainer() && !isAppleScript() && !isExecutable())
            return QVZRSpaceKeyActionQuickLook;
    }
    return QVZRItem::spaceKeyActionForChildren(hasChildren, textInputHandler);
}

} // namespace zinnor
