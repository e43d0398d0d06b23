/*
 * Makes path items tied to one application and paints that application's icon over theirs when the
 * file's default application is another. Items from either factory method go through
 * itemWithPath(), which reads the access time once, so later accesses do not show in it. Whether a
 * badge is due is worked out again for each icon requested.
 */
#include "QVZRAppDocumentItem.h"

#include "QVDesktopApplications.h"
#include "QVFileSystemNames.h"
#include "QVIconProvider.h"
#include "QVPathExtensions.h"
#include "QVUserDefaults.h"

#include <QFile>
#include <QMimeDatabase>
#include <QPainter>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Up to this height the icon is too small to show a badge.
constexpr qreal smallestBadgedIconHeight = 16;

// Follows symbolic links, so a link reports its target's time. 5 s and 500000000 ns give 5.5; for
// present-day times a double resolves roughly a quarter of a microsecond, not single nanoseconds.
double accessTimeOfPath(const QString &path)
{
    struct stat status {};
    if (::stat(QVEncodeFileName(path).constData(), &status) != 0)
        return 0;
    return double(status.st_atim.tv_sec) + double(status.st_atim.tv_nsec) * 1e-9;
}

} // namespace

std::shared_ptr<QVZRAppDocumentItem> QVZRAppDocumentItem::itemWithPath(const QString &path, const QString &type,
                                                                       const QString &applicationPath)
{
    auto item = pathItem<QVZRAppDocumentItem>(nullptr, path, type, nullptr);
    item->m_application = applicationPath;
    item->m_accessTimestamp = accessTimeOfPath(item->path());
    return item;
}

QVZRItemList QVZRAppDocumentItem::appDocumentItemsWithPaths(const QStringList &paths, const QString &applicationPath)
{
    QVZRItemList items;
    for (const QString &path : paths) {
        if (path.isEmpty() || isTrashFolderSubPath(path))
            continue;
        // No type is at hand here, unlike in the document group, so a null one is passed. Repeated
        // paths are not filtered: the same path twice gives two items.
        items.append(itemWithPath(path, QString(), applicationPath));
    }
    return items;
}

bool QVZRAppDocumentItem::showsApplicationBadgeAtHeight(qreal height) const
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("_AddBadgeToAppDocuments");
    // An unset default counts as on; only a stored false value turns the badges off.
    if (defaults.objectForKey(key).isValid() && !defaults.boolForKey(key))
        return false;
    // The limit itself is excluded: 16 gets no badge, 17 may. This comes before the MIME lookup,
    // which may have to read the file's content.
    if (height <= smallestBadgedIconHeight)
        return false;
    const QString mimeType = QMimeDatabase().mimeTypeForFile(path()).name();
    // This compares path strings, so the same application reached by another path counts as a
    // different one.
    return QVDesktopApplications::defaultApplicationPathForMimeType(mimeType) != m_application;
}

QVImage QVZRAppDocumentItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const QVImage icon = QVZRPathItem::iconWithSize(size, highlighted);
    if (!showsApplicationBadgeAtHeight(size.height()))
        return icon;
    const QVImage badge = QVIconProvider::sharedInstance().iconForFile(m_application).toImage();
    // Not flipped: the badge's rectangle shares the origin and sits in the
    // lower left quarter.
    return QVImage::imageWithSize(size, false, [icon, badge](QPainter &painter, const QRectF &rect) {
        // The icon has to be drawn first, as the badge covers part of it. In a 32 by 32 rectangle
        // at the origin the badge starts at (0, 16) and measures 16 by 16. Both images are
        // captured by value, so drawing does not depend on the locals above.
        icon.draw(painter, rect);
        badge.draw(painter, QRectF(rect.left(), rect.top() + rect.height() / 2, rect.width() / 2, rect.height() / 2));
        return true;
    });
}

} // namespace zinnor
