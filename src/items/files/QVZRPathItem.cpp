#include "QVZRPathItem.h"

#include "QVFileSystemNames.h"
#include "QVZRSearchCharacterCountSteps.h"

#include "QVApplicationUtilities.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileEnumerator.h"
#include "QVFileTypeSets.h"
#include "QVFinderTagsPreferences.h"
#include "QVIconProvider.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVRecentDocumentsManager.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVZRApplicationSupport.h"
#include "QVZRBaseRatings.h"
#include "QVZRItemGroup.h"
#include "QVZRItemIdentifier.h"
#include "QVZRPathItemAppInfo.h"

#include <QDir>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace {

// At most this many characters at the end of the search characters are
// scanned for a file-name extension (a dot and up to 32 letters and digits).
constexpr qsizetype extensionScanLength = 33;
// Abbreviations shorter than this never match inside the extension (the
// search relies on the length: see QVZRSearchCharactersProvider).
constexpr qsizetype shortAbbreviationLength = QVZRExtensionSearchedFromLength;

QString homeFolder()
{
    return QDir::homePath();
}

QString expandTilde(const QString &path)
{
    if (path == u'~')
        return homeFolder();
    if (path.startsWith(QLatin1String("~/")))
        return homeFolder() + path.mid(1);
    return path;
}

const QString *internedType(const QString &type)
{
    return QVZRItemIdentifier::internedString(QVFile::uniqueFileType(type));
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

SubcategoryTable &typeSubcategories()
{
    static SubcategoryTable table;
    return table;
}

SubcategoryTable &applicationSubcategories()
{
    static SubcategoryTable table;
    return table;
}

QString applicationSubcategoryForPath(const QString &path)
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (!entry)
            return QString();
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

} // namespace

// ---------------------------------------------------------------------------
// Creation and identity.

QString QVZRPathItem::normalizedPath(const QString &path)
{
    if (path.size() >= 2 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

std::shared_ptr<QVZRPathItem> QVZRPathItem::pathItemWithFile(const std::shared_ptr<QVZRObject> &parent,
                                                             const QVFile &file)
{
    QString type = file.typeOfResolvedFile();
    if (type.isNull())
        type = QVFileTypeUnknown;
    return pathItem(parent, file.path(), type, nullptr);
}

QVZRPathItem::WalkContext::WalkContext()
    : m_prefix(QVZRItemIdentifier::internedString(QVZRPathItem::staticClassName()))
    , m_home(homeFolder())
{
    const QString tree = installTreePath();
    if (!tree.isEmpty() && tree != u'/')
        m_treeLocator = stringByAbbreviatingWithTildeInPath(tree) + u'/';
}

const QString *QVZRPathItem::WalkContext::internedType(const QString &type)
{
    // Files of one folder mostly share their type.
    if (m_lastType && type == m_lastTypeKey)
        return m_lastType;
    const auto found = m_types.constFind(type);
    const QString *interned = found != m_types.cend() ? *found : ::internedType(type);
    if (found == m_types.cend())
        m_types.insert(type, interned);
    m_lastTypeKey = type;
    m_lastType = interned;
    return interned;
}

QVZRItemIdentifier QVZRPathItem::WalkContext::identifierForPath(const QString &path) const
{
    // The locator is "~" and the rest of the path below the home folder, or
    // the path; then "@" and the rest below the install tree. Built in one
    // string with the prefix.
    QStringView lead;
    QStringView rest = path;
    if (path == m_home) {
        lead = u"~";
        rest = QStringView();
    } else if (m_home != u'/' && hasPathPrefix(path, m_home)) {
        lead = u"~";
        rest = QStringView(path).sliced(m_home.size());
    }
    if (!m_treeLocator.isNull()) {
        const QStringView tree = m_treeLocator;
        const bool below
            = lead.isEmpty() ? rest.startsWith(tree) : tree.startsWith(u'~') && rest.startsWith(tree.sliced(1));
        if (below) {
            rest = rest.sliced(tree.size() - 1 - lead.size());
            lead = u"@";
        }
    }
    QString characters(m_prefix->size() + 1 + lead.size() + rest.size(), Qt::Uninitialized);
    QChar *out = characters.data();
    const auto put = [&out](QStringView part) {
        std::copy(part.cbegin(), part.cend(), out);
        out += part.size();
    };
    put(*m_prefix);
    *out++ = u':';
    put(lead);
    put(rest);
    return QVZRItemIdentifier(m_prefix, std::move(characters));
}

std::shared_ptr<QVZRPathItem> QVZRPathItem::pathItemWithFile(const std::shared_ptr<QVZRObject> &parent,
                                                             const QVFile &file, WalkContext &context)
{
    const QString path = normalizedPath(file.path());
    // A path that is not absolute may read as a locator ("~…", "@…"): the
    // item's own derivation takes it.
    if (!path.startsWith(u'/'))
        return pathItemWithFile(parent, file);
    QString type = file.typeOfResolvedFile();
    if (type.isNull())
        type = QVFileTypeUnknown;
    auto item = std::make_shared<QVZRPathItem>();
    item->initWithParent(parent, context.identifierForPath(path));
    item->m_type = context.internedType(type);
    item->deriveFlags(path, context.m_home, nullptr);
    return item;
}

QString QVZRPathItem::installTreePath()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::mainBundle();
    if (!bundle)
        return QString();
    QString path = bundle->bundlePath();
    if (path.endsWith(QLatin1String("/share/zinnor")))
        path.chop(int(QStringLiteral("/share/zinnor").size()));
    return path;
}

QVZRItemIdentifier QVZRPathItem::itemIdentifierWithPrefix(const QString &prefix, const QString &path)
{
    QString suffix = stringByAbbreviatingWithTildeInPath(path);
    const QString tree = installTreePath();
    if (!tree.isEmpty() && tree != u'/') {
        const QString treePrefix = stringByAbbreviatingWithTildeInPath(tree) + u'/';
        if (suffix.startsWith(treePrefix))
            suffix = u'@' + suffix.mid(treePrefix.size() - 1);
    }
    return QVZRItemIdentifier(prefix, suffix);
}

QVZRItemIdentifier QVZRPathItem::createItemIdentifierForResourceLocator(const QString &resourceLocator) const
{
    return itemIdentifierWithPrefix(itemIdentifierPrefix(), resourceLocator);
}

QString QVZRPathItem::pathForResourceLocator(const QString &resourceLocator)
{
    if (resourceLocator.startsWith(u'@'))
        return installTreePath() + resourceLocator.mid(1);
    return expandTilde(resourceLocator);
}

bool QVZRPathItem::isActionFolderPath(const QString &path)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().actionsFolder();
    return !folder.isEmpty() && stringByDeletingLastPathComponent(path) == normalizedPath(folder);
}

QString QVZRPathItem::path() const
{
    return pathForResourceLocator(resourceLocator());
}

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

bool QVZRPathItem::notePathsDidMove(const QString &oldPath, const QString &newPath)
{
    const QString itemPath = path();
    if (itemPath == oldPath) {
        setPath(newPath);
        return true;
    }
    if (hasPathPrefix(itemPath, oldPath)) {
        setPath(newPath + itemPath.mid(normalizedPath(oldPath).size()));
        return true;
    }
    return false;
}

bool QVZRPathItem::notePathsDidMoveToFolder(const QStringList &movedPaths, const QString &destinationFolder)
{
    const QString itemPath = path();
    if (!movedPaths.contains(itemPath))
        return false;
    setPath(normalizedPath(destinationFolder) + u'/' + lastPathComponent(itemPath));
    return true;
}

void QVZRPathItem::pathDidChange(const QString &type, const QVZRPathItemAppInfo *appInfo)
{
    const QString itemPath = path();
    if (!type.isNull()) {
        m_type = internedType(type);
    } else {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(itemPath);
        const QString fileType = file ? file->typeOfResolvedFile() : QString();
        m_type = internedType(fileType.isNull() ? QVFileTypeUnknown : fileType);
    }
    deriveFlags(itemPath, *m_type == QVFileTypeFolder ? homeFolder() : QString(), appInfo);
    // The kind decides the item's base rating.
    noteSearchedPropertiesChanged();
}

void QVZRPathItem::deriveFlags(const QString &itemPath, const QString &home, const QVZRPathItemAppInfo *appInfo)
{
    m_isHomeFolder = m_isRootFolder = m_isSharedFolder = false;
    m_isEssentialApplication = m_isAppStoreApplication = m_isScriptableApplication = false;
    m_isIOSApplication = m_isSafariWebApplication = false;

    if (*m_type == QVFileTypeFolder) {
        const qsizetype slash = itemPath.lastIndexOf(u'/');
        if (slash < 0)
            return;
        if (slash == 13 && itemPath.startsWith(QLatin1String("/Users/Shared"))) {
            m_isSharedFolder = true;
        } else if (slash == 0) {
            m_isRootFolder = itemPath.size() >= 2 && itemPath.at(1) >= u'A' && itemPath.at(1) <= u'Z';
        } else {
            m_isHomeFolder = slash == home.size() && itemPath.startsWith(home);
        }
    } else if (*m_type == QVFileTypeApplication) {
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
    return m_type && *m_type == QVFileTypeApplication && !m_isAppStoreApplication;
}

bool QVZRPathItem::isContainer() const
{
    return m_type && QVFileTypeIsContainer(*m_type);
}

bool QVZRPathItem::isAppleScript() const
{
    return m_type && QVFileTypeIsAppleScript(*m_type);
}

bool QVZRPathItem::isExecutable() const
{
    return m_type && *m_type == QVFileTypeExecutable;
}

bool QVZRPathItem::isWorkflow() const
{
    return m_type && *m_type == QLatin1String("workflow");
}

// ---------------------------------------------------------------------------
// Names and search characters.

QString QVZRPathItem::originalName() const
{
    const QString itemPath = path();
    const QString fileName = lastPathComponent(itemPath);
    if (QVZRIsIndexFileName(fileName)) {
        QString folder = stringByDeletingLastPathComponent(itemPath);
        if (folder.endsWith(QLatin1String("/ObjC_classic")))
            folder = stringByDeletingLastPathComponent(folder);
        return localizedFileName(folder) + QVStringWithFormat(QStringLiteral(" ▸ %@"), {fileName});
    }
    QString name = localizedFileName(itemPath);
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u' ')
        ++start;
    return start ? name.mid(start) : name;
}

QString QVZRPathItem::searchSuffix() const
{
    if (!m_type || *m_type != QVFileTypeApplication)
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

void QVZRPathItem::initSearchCharacters() const
{
    if (hasSearchCharacters())
        return;
    QVZRItem::initSearchCharacters();
    m_filenameExtensionLength = 0;

    const QVSearchCharacterRun run = getSearchCharacters();
    const auto at = [&run](qsizetype index) -> char16_t {
        return run.eightBit ? char16_t(static_cast<const quint8 *>(run.characters)[index])
                            : static_cast<const char16_t *>(run.characters)[index];
    };
    const qsizetype n = run.count;
    const qsizetype lowest = std::max<qsizetype>(std::max(n, extensionScanLength + 1) - extensionScanLength, 1);
    bool sawLetter = false;
    for (qsizetype index = n - 1; index >= lowest; --index) {
        const char16_t c = at(index);
        if (c == u'.') {
            if (sawLetter)
                m_filenameExtensionLength = quint8((n - 1 - index) & 0x1F);
            return;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !digit)
            return;
        sawLetter = sawLetter || letter;
    }
}

void QVZRPathItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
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
        SubcategoryTable &table = typeSubcategories();
        QMutexLocker locker(&table.lock);
        const auto it = table.answers.constFind(type);
        if (it != table.answers.cend())
            return *it;
        QString answer;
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
    const QString type = itemType();
    const bool essential = type == QVFileTypeApplication ? isEssentialApplication() : isEssentialFolder();
    return QVZRPathItemBaseRating(type, essential);
}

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
    const QString parent = stringByDeletingLastPathComponent(path());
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
    for (auto it = tags->crbegin(); it != tags->crend(); ++it) {
        const QColor color = QVFinderTagsPreferences::sharedInstance().colorForTagName(*it);
        if (color.isValid() && color.alpha() > 0)
            colors.append(color);
    }
    return colors;
}

QString QVZRPathItem::tableDetailsString() const
{
    if (isTableDetailsStringEditable())
        return stringByAbbreviatingWithTildeInPath(path());
    return QVZRItem::tableDetailsString();
}

void QVZRPathItem::setTableDetailsString(const QString &string)
{
    const QString newPath = expandTilde(string.trimmed());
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
    if (resourceLocator().startsWith(u'@'))
        return QStringLiteral("Zinnor");
    return localizedFilePath(stringByDeletingLastPathComponent(path()));
}

QString QVZRPathItem::accessibilityTitleNameComponent() const
{
    QString name = QVZRItem::accessibilityTitleNameComponent();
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
        QVFileEnumerator walker(resolvedPath(), 0, QVFileEnumeratorMergeSystemApplications);
        quint64 count = 0;
        while (walker.nextObject())
            ++count;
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
    if (newType != itemType()) {
        invalidateSearchCharacters();
        m_type = internedType(newType);
    }
}
