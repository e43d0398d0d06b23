#include "QVZRItemFactories.h"

#include "QVClassRegistry.h"
#include "QVFile.h"
#include "QVPathExtensions.h"
#include "QVRecentDocumentsManager.h"
#include "QVZRAppDocumentGroup.h"
#include "QVZRAppDocumentItem.h"
#include "QVZREmptyFolderItem.h"
#include "QVZRFilesystemRootItem.h"
#include "QVZRHomeDirectoryItem.h"
#include "QVZRItemSorting.h"
#include "QVZRNamedPathItem.h"
#include "QVZRStringItem.h"
#include "QVZRTemporaryPathItem.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace {

QString expandTilde(const QString &path)
{
    if (path == u'~')
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The item model's road to path items from the base (QVZRItem::itemWithPath).
// Registered when this file is linked in, and again by install(): a program
// that calls no factory directly would otherwise leave the file out of its
// static library and the base would make no path items.
const bool registered = [] {
    QVZRItemFactories::install();
    return true;
}();

bool isRemovableMount(const QString &mountPoint)
{
    return mountPoint.startsWith(QLatin1String("/run/media/")) || mountPoint.startsWith(QLatin1String("/media/"));
}

} // namespace

void QVZRItemFactories::install()
{
    QVClassRegistry<QVZRItem, QString, QString>::registerClass(
        QStringLiteral("QVZRPathItem"),
        [](QString path, QString type) { return QVZRItemFactories::itemWithPath(path, type); });
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithPath(const QString &path, const QString &type)
{
    Q_UNUSED(registered)
    if (path.isEmpty())
        return nullptr;
    return QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, path, type, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithFile(const QVFile &file)
{
    QString type = file.typeOfResolvedFile();
    if (type.isNull())
        type = QVFileTypeUnknown;
    return QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, file.path(), type, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithHomeDirectory(const QString &path)
{
    return QVZRPathItem::pathItem<QVZRHomeDirectoryItem>(nullptr, path, QVFileTypeFolder, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::emptyFolderItemWithPath(const QString &path)
{
    return QVZRPathItem::pathItem<QVZREmptyFolderItem>(nullptr, path, QVFileTypeFolder, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::filesystemRootItemWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRItem::create<QVZRFilesystemRootItem>(parent, QString());
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithString(const QString &string,
                                                            const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRStringItem::stringItem(string, parent);
}

QVZRItemList QVZRItemFactories::itemsWithPaths(const QStringList &paths)
{
    QVZRItemList items;
    for (const QString &path : paths) {
        if (std::shared_ptr<QVZRItem> item = itemWithPath(expandTilde(path)))
            items.append(std::move(item));
    }
    return items;
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemFromStringOrPathOrURLString(
    const QString &string, const std::shared_ptr<QVZRObject> &parent)
{
    const QString expanded = expandTilde(string);
    std::shared_ptr<QVZRItem> item;
    if (expanded.startsWith(u'/') && expanded != u'/' && (QFileInfo::exists(expanded) || QFileInfo(expanded).isSymLink()))
        item = QVZRNamedPathItem::namedPathItem(nullptr, expanded, string);
    else
        item = itemWithString(string);
    item->setParentObject(parent);
    return item;
}

QVZRItemList QVZRItemFactories::itemsFromLinesOfString(const QString &string,
                                                       const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRStringItem::itemsFromLinesOfString(string, parent);
}

QVZRItemList QVZRItemFactories::recentItemsOfApplication(const QString &applicationPath, bool appendAppDocuments,
                                                         qsizetype *preferred)
{
    const QStringList recentPaths
        = QVRecentDocumentsManager::defaultManager().recentDocumentsOfApplication(applicationPath).value_or(QStringList());
    QVZRItemList items = QVZRAppDocumentItem::appDocumentItemsWithPaths(recentPaths, applicationPath);
    const qsizetype recentCount = items.size();
    if (!appendAppDocuments && recentCount > 0)
        return items;

    const std::shared_ptr<QVZRAppDocumentGroup> group
        = QVZRAppDocumentGroup::appDocumentGroupForApplicationAtPath(applicationPath);
    QList<std::shared_ptr<QVZRAppDocumentItem>> documents = group->documentItems();
    std::stable_sort(documents.begin(), documents.end(), [](const auto &a, const auto &b) {
        return a->accessTimestamp() > b->accessTimestamp();
    });
    const QSet<QString> recent(recentPaths.cbegin(), recentPaths.cend());
    for (const auto &document : documents) {
        if (!recent.contains(document->path()))
            items.append(document);
    }
    if (preferred && items.size() > recentCount)
        *preferred = recentCount;
    return items;
}

QVZRItemList QVZRItemFactories::volumeItemsWithParent(const std::shared_ptr<QVZRObject> &parent, bool sorted)
{
    QVZRItemList items;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString mountPoint = volume.rootPath();
        const QString type = isRemovableMount(mountPoint) ? QVFileTypeRemovableVolume : QVFileTypeVolume;
        items.append(QVZRPathItem::pathItem(parent, mountPoint, type, nullptr));
    }
    return sorted ? QVZRSortItemsByPrecedence(items) : items;
}
