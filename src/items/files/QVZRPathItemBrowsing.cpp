// How path items are browsed: a folder's entries, an application's recent
// documents, and the information of any file (path, dates, sizes, version,
// link target, the contents of text and property-list files). The browsing
// overrides of QVZRPathItem (declared in QVZRPathItem.h); the folder listing
// is also the folder-contents rule's.
#include "QVZRPathItem.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVFileEnumerator.h"
#include "QVFileTypeSets.h"
#include "QVIniFile.h"
#include "QVApplicationUtilities.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRecentDocuments.h"
#include "QVRegularFile.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVZRAppDocumentGroup.h"
#include "QVZRDisplayContext.h"
#include "QVZRAppInfoCache.h"
#include "QVZRContentItem.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRPathInfoItem.h"
#include "QVZRPropertyListNodeItem.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// Invisible items after the visible ones, disabled rules included.
constexpr qint64 subsearchEnumerationOptions = 10;
// The shortest file that is sniffed before it is parsed as a property list.
constexpr qsizetype propertyListSniffLength = 6;

// Tells a setting that was never stored from one stored as false, so a user's explicit false
// survives a fallback of true.
bool userDefaultOr(const QString &key, bool fallback)
{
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
    // Too short to judge, so the parser decides. This also guarantees the bytes at indexes 0 to 3
    // that are read below.
    if (data.size() < propertyListSniffLength)
        return true;
    if (data.startsWith("bplist") || data.startsWith("<?xml "))
        return true;
    auto isOpening = [](char c) { return c == '"' || c == '[' || c == '{'; };
    // Besides plain text this catches little-endian UTF-16 without a byte order mark, where { is
    // 7B 00.
    if (isOpening(data.at(0)))
        return true;
    const auto b0 = quint8(data.at(0)), b1 = quint8(data.at(1));
    if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE)) {
        // FE FF means big-endian, so the character is the second byte of its pair: FE FF 00 7B
        // gives c = 7B and other = 0. For FF FE the pair is turned round. A nonzero other byte
        // means a different character, such as U+5B7B.
        const char c = b0 == 0xFE ? data.at(3) : data.at(2);
        const char other = b0 == 0xFE ? data.at(2) : data.at(3);
        return other == 0 && isOpening(c);
    }
    return b0 == 0 && isOpening(data.at(1));
}

// Gives an invalid variant when there is nothing to show, be the file unreadable, unparsable or a
// webloc. The extension picks the ini and JSON parsers; what is left must pass
// mayBePropertyList(), so a file with an unlikely start is not parsed at all.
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
        // Broken JSON ends here and is not tried as a property list, although its opening bracket
        // would pass the sniff below.
        return error.error == QJsonParseError::NoError ? document.toVariant() : QVariant();
    }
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
    const unsigned walkOptions = (browseOptions & QVZRBrowseOptionDescendants)
        ? unsigned(QVFileEnumeratorIncludeInvisibleFiles | QVFileEnumeratorEnterPackages)
        : unsigned(QVFileEnumeratorMergeSystemApplications);
    QVFileEnumerator walker(folderPath, 0, walkOptions);
    QVZRItemList entries;
    // An empty optional ends the walk, while a null file inside it is only skipped. Testing the
    // pointer in the loop condition would cut the listing short.
    while (std::optional<std::shared_ptr<QVFile>> file = walker.nextObject()) {
        if (*file)
            entries.append(QVZRItemFactories::itemWithFile(**file));
    }

    // Date-added order is the default for the downloads folder only, and it gives way to a
    // requested sort by modification date.
    quint64 options = browseOptions;
    if (!(options & QVZRBrowseOptionSortByModificationDate)
        && userDefaultOr(QStringLiteral("SortDownloadFolderContentsByDateAdded"), true)
        && normalizedPath(folderPath) == normalizedPath(downloadsFolder()))
        options |= QVZRBrowseOptionSortByDateAdded;
    QVZRItemList items = QVZRSortChildrenForOptions(entries, options);

    // A subsearch adds the path items that the index holds below the folder. They follow the
    // sorted entries in the index's own order. Without a data source the step is left out.
    if ((browseOptions & QVZRBrowseOptionSubsearch) && indexDataSource) {
        QString prefix = itemIdentifierWithPrefix(QVZRPathItem::staticClassName(), folderPath).toString();
        // The slash limits matches to what lies inside: for the folder /home/a/doc,
        // /home/a/documents must not match. A prefix that already ends in one, as for /, must not
        // get a second.
        if (!prefix.endsWith(u'/'))
            prefix += u'/';
        // Starts with the folder's own entries and grows with each hit, so an item that the index
        // yields twice is added once.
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

    // Comes after the subsearch, so that an index hit also keeps the placeholder away. The result
    // is never empty, and a caller that wants real content has to skip the placeholder, as
    // openFolderContents() does.
    if (items.isEmpty())
        items.append(QVZRItemFactories::emptyFolderItemWithPath(folderPath));
    return items;
}

// Answers without listing a folder: a container counts as having children even when empty, which
// fits the placeholder from childrenForPath(). With the descendants option a directory that is no
// container, such as a package, can be entered too.
bool QVZRPathItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    if (isContainer())
        return true;
    if (browseOptions & QVZRBrowseOptionDescendants)
        return QFileInfo(path()).isDir();
    if (itemType() == QVFileTypeApplication)
        return getApplicationChildren(nullptr, nullptr, browseOptions, nullptr);
    return false;
}

bool QVZRPathItem::hasDescendants() const
{
    return isContainer();
}

// Takes one of two routes: a folder listing or an application's recent documents. The descendants
// option sends an application down the folder route as well. preferred is set only on the
// application route and otherwise stays as the caller left it.
QVZRItemList QVZRPathItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if ((browseOptions & QVZRBrowseOptionDescendants) || itemType() != QVFileTypeApplication) {
        const QString resolved = resolvedPath();
        if (!QFileInfo(resolved).isDir())
            return {};
        // Lists the link's target, not the link. Without a shared store the data source is null,
        // which turns off the index part of a subsearch.
        return childrenForPath(browseOptions, resolved,
                               QVZRItemStore::hasSharedStore() ? configuration() : nullptr);
    }
    QVZRItemList items;
    getApplicationChildren(&items, nullptr, browseOptions, preferred);
    return items;
}

// Answers whether the application has children, what they are and what browsing them is called. A
// caller passes null for an output it does not want, and outputs are written only on the way to a
// true result.
bool QVZRPathItem::getApplicationChildren(QVZRItemList *children, QString *actionName, quint64 browseOptions,
                                          std::shared_ptr<QVZRItem> *preferred) const
{
    const QString applicationPath = path();
    QVZRAppInfoCache &cache = QVZRAppInfoCache::sharedCache();
    const bool spaceKey = browseOptions & QVZRBrowseOptionSpaceKey;
    // The cache stores just yes or no, so it can answer only a caller that wants neither list nor
    // title. Space-key calls neither read this answer nor write it below.
    if (!children && !actionName && !spaceKey) {
        if (const std::optional<bool> known = cache.applicationHasChildren(applicationPath))
            return *known;
    }
    QString identifier = cache.bundleIdentifierForApplication(applicationPath);
    if (identifier.isEmpty())
        identifier = QVDesktopApplications::bundleIdentifierOfDesktopEntry(applicationPath);
    if (identifier.isEmpty()) {
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(applicationPath))
            identifier = bundle->bundleIdentifier();
    }
    // This return leaves the cache unwritten, so an application without an identifier is looked up
    // again at the next call.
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
            // Means no preferred entry while it is -1; the range test below then leaves the
            // caller's pointer untouched, as it does for an index outside the list.
            qsizetype preferredIndex = -1;
            *children = QVZRItemFactories::recentItemsOfApplication(applicationPath, true, &preferredIndex);
            if (preferred && preferredIndex >= 0 && preferredIndex < children->size())
                *preferred = children->at(preferredIndex);
        }
    }
    if (!spaceKey)
        cache.setApplicationHasChildren(applicationPath, hasChildren);
    return hasChildren;
}

quint64 QVZRPathItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    // Other flags are masked off, so that Enter on the keypad does not count as a held modifier
    // and turn on subsearch for a container.
    const Qt::KeyboardModifiers held
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (held || !isContainer()) ? quint64(QVZRBrowseOptionSubsearch) : 0;
}

std::shared_ptr<QVZRItem> QVZRPathItem::parentItem() const
{
    const QString itemPath = path();
    // Volumes, /Network and / lead to the filesystem root item, not to the folder that holds them
    // on disk: a volume at /media/disk does not go up to /media.
    if (QVFileTypeIsVolume(itemType()) || itemPath == QLatin1String("/Network") || itemPath == u'/')
        return QVZRItemFactories::filesystemRootItemWithParent(
            QVZRItemStore::hasSharedStore() ? configuration() : nullptr);
    return QVZRItemFactories::itemWithPath(stringByDeletingLastPathComponent(itemPath));
}

QString QVZRPathItem::showChildrenActionName() const
{
    if (isContainer())
        return QVLocalizedString(QStringLiteral("Browse Folder Contents"));
    if (itemType() == QVFileTypeApplication) {
        QString title;
        // title is filled only when the call returns true. Asking for it passes by the early
        // cached answer, which holds no title.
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

// Type, text, property list and folder contents are all taken from the file behind a link, and a
// last item leads to that original. The parts are independent, so one file can give several, as a
// JSON file may give both its text and its tree.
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
    // The plain-file type says nothing about the contents, so the lower-cased extension stands in:
    // NOTES.TXT is tested as txt.
    const QString textType = type == QVFileTypePlainFile ? pathExtension(targetPath).toLower() : type;
    if (!type.isNull() && QVIsTextFileType(textType)) {
        const QString text = QVTextContentOfFile(targetPath, textType);
        if (!text.isNull())
            items.append(QVZRInfoItem::infoItemWithString(text, QVLocalizedString(QStringLiteral("Plain Text Contents")),
                                                          QVZRInfoItemTypeTextContents, nullptr));
    }
    if (target->isPlainFile()) {
        const QVariant value = structuredContents(targetPath, type);
        if (value.isValid() && !value.isNull() && value.typeId() != QMetaType::QString)
            items.append(QVZRPropertyListNodeItem::nodeItem(nullptr, value,
                                                            QVLocalizedString(QStringLiteral("Property List"))));
    }
    if (target->isDirectory()) {
        const std::shared_ptr<QVZRItem> self
            = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
        // Both kinds carry the descendants option, without which children() would give an
        // application's recent documents instead of its package.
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

QVZRItemList QVZRPathItem::additionalInfoItems() const
{
    QVZRItemList items;
    const QString itemPath = path();
    const QString shownPath = userDefaultOr(QStringLiteral("AbbreviateFilePaths"), false)
        ? stringByAbbreviatingWithTildeInPath(itemPath)
        : itemPath;
    items.append(QVZRInfoItem::infoItemWithString(shownPath, QVLocalizedString(QStringLiteral("Path")),
                                                  QVZRInfoItemTypePath, nullptr));

    // QFileInfo follows links, so dates and size are the target's while the path above is the
    // link's. A broken link fails this test and is neither directory nor file, so it gets the path
    // item alone.
    const QFileInfo info(itemPath);
    if (info.exists()) {
        // Dates to the minute; a later label replaces an earlier one of the
        // same minute, and the dates are listed oldest first.
        QMap<qint64, QString> dates;
        // Modified at 130 s and created at 125 s both give key 2, so "Created", added last, wins
        // and the date listed is 120 s. Swapping the two calls would swap the winner. An invalid
        // date, as when the file system records no creation time, is left out.
        auto addDate = [&dates](const QDateTime &date, const QString &label) {
            if (date.isValid())
                dates.insert(date.toSecsSinceEpoch() / 60, label);
        };
        addDate(info.lastModified(), QStringLiteral("Modified"));
        addDate(info.birthTime(), QStringLiteral("Created"));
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
                // Space reserved by the file system counts as used, since bytesAvailable() is what
                // the current user may fill: of 100 GB with 30 free and 5 of these reserved, 25
                // are available and 75 used.
                detail(locale.formattedDataSize(volume.bytesTotal() - volume.bytesAvailable()), QStringLiteral("Used"));
                detail(QString::fromUtf8(volume.fileSystemType()), QStringLiteral("Format"));
            }
            // The walk uses the options of a plain browse, so it does not ask for hidden files. It
            // visits each entry, so the cost grows with the folder.
            if (itemType() != QVFileTypeApplication) {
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
            // The build version is used only when the short version is missing or empty, so 1.2
            // wins over 345.
            QString version = dictionary.value(QStringLiteral("CFBundleShortVersionString")).toString();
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
        // Each regular file is handed over without a type test here, and an empty list adds
        // nothing.
        items.append(QVZRInfoItem::infoItemsForImageAtURL(QUrl::fromLocalFile(itemPath)));
    }
    return items;
}
