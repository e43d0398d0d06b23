#include "QVZRPhotoScanner.h"

#include "QVLocalization.h"
#include "QVPhotoLibrary.h"
#include "QVStringTransformations.h"
#include "QVZRDebugOptions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRPhotoGroups.h"
#include "QVZRPhotoItem.h"
#include "QVZRPhotoRule.h"

#include <QHash>

namespace zinnor {

QVZRPhotoScanner::QVZRPhotoScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto photos = std::dynamic_pointer_cast<QVZRPhotoRule>(rule)) {
        m_includeEvents = photos->includeEvents();
        m_includeAlbums = photos->includeAlbums();
        m_includePhotos = photos->includePhotos();
    }
}

bool QVZRPhotoScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                 const std::atomic<bool> *stop)
{
    Q_UNUSED(usingCache)
    if (!m_includeEvents && !m_includeAlbums && !m_includePhotos)
        return true;
    auto details = [center](const QString &key) {
        if (center)
            center->setDetailsString(stringByAppendingEllipsis(QVLocalizedString(key)));
    };
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const QString source = QVPhotoLibrary::sourcePath();
    if (QVZRDebugOptions::isOn())
        qCInfo(lcIndexEngine).noquote() << "> Photo Library:" << source;
    details(QStringLiteral("Reading Photo Library"));
    enterBackgroundPriority();
    QVError error;
    std::optional<QVPhotoLibraryContents> contents = QVPhotoLibrary::read(stop, &error);
    if (!contents) {
        // A library that is there and cannot be read fails the scan, so that
        // the rule keeps its photos, and says so beside them.
        if (!source.isNull()) {
            qCWarning(lcIndexEngine).noquote()
                << QStringLiteral("Unable to parse Photo Library at %1 - Reason: %2").arg(source, error.localizedDescription());
            addAlertItemForUnreadableFile(source);
            return false;
        }
        return true;
    }
    const std::shared_ptr<QVZRObject> rule = indexingRule();
    details(QStringLiteral("Indexing Photos"));
    QHash<QString, std::shared_ptr<QVZRPhotoItem>> photosByPath;
    QVZRPhotoItem::FolderHeads folderHeads;
    for (const QVPhotoRecord &record : contents->photos) {
        if (stopped())
            return true;
        auto photo = QVZRPhotoItem::photoWithParent(rule, record.path, record.title, folderHeads);
        if (m_includePhotos)
            addItem(photo);
        photosByPath.insert(record.path, photo);
        if (showDetails && showDetails->exchange(false) && center)
            center->setDetailsString(record.title);
    }
    std::vector<std::shared_ptr<QVZRDistinctItemGroup>> groupsMade;
    auto addGroups = [&](const QList<QVPhotoGroupRecord> &groups, auto *typeTag, const QString &stage) {
        using Group = std::remove_pointer_t<decltype(typeTag)>;
        details(stage);
        for (const QVPhotoGroupRecord &record : groups) {
            if (stopped())
                return;
            // (Room for them all at once: a group keeps the list as it is.)
            QVZRItemList members;
            members.reserve(record.photoPaths.size());
            for (const QString &path : record.photoPaths) {
                if (const std::shared_ptr<QVZRPhotoItem> photo = photosByPath.value(path))
                    members.append(photo);
            }
            const QString locator = record.identifier.isEmpty() ? record.name : record.identifier;
            auto group = QVZRItem::create<Group>(rule, locator, record.name, members);
            addItem(group);
            groupsMade.push_back(std::move(group));
        }
    };
    if (m_includeAlbums)
        addGroups(contents->albums, static_cast<QVZRPhotoAlbum *>(nullptr), QStringLiteral("Indexing Albums"));
    if (m_includeEvents)
        addGroups(contents->events, static_cast<QVZRPhotoEvent *>(nullptr), QStringLiteral("Indexing Events"));
    // The groups' lists were made among the library's records, which are
    // let go of now: each list alone would then keep a page of the heap in
    // memory for as long as the index lives. Copied once the records are
    // gone, they lie side by side in the room the records leave.
    contents.reset();
    photosByPath = {};
    for (const std::shared_ptr<QVZRDistinctItemGroup> &group : groupsMade)
        group->moveItemsToFreshBlock();
    return true;
}

} // namespace zinnor
