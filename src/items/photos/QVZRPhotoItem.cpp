/*
 * Turns an image path and a title into a photo item, then answers later questions from the path
 * alone. photoWithParent() drops a name that the path already gives and takes the identifier from
 * a FolderHeads, which the caller passes along from photo to photo so that heads are shared.
 * Validity, opening and sending use the file as it is on disk at the time of the call.
 */
#include "QVZRPhotoItem.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVSmallBlockPool.h"
#include "QVWorkspace.h"

#include <QFileInfo>

namespace zinnor {

QVZRPhotoItem::QVZRPhotoItem(const QString &name)
    : QVZRNamedItem(name)
{
}

QVZRItemIdentifier QVZRPhotoItem::FolderHeads::identifierForPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QVZRItemIdentifier(staticClassName(), path);
    // The head keeps its trailing slash, so head and file name join to the exact path:
    // "/p/trip/a.jpg" splits into "/p/trip/" and "a.jpg".
    const QStringView folder = QStringView(path).first(slash + 1);
    // A run of photos from one folder ends here, without the string copy and hash lookup below.
    // Mixed order only costs more lookups.
    if (!m_lastHead.hasLocatorHead(folder)) {
        // A new folder gets a null head inserted, which is filled through this reference; adding
        // to m_heads while it is in use could leave it dangling.
        QVZRItemIdentifier::Head &head = m_heads[folder.toString()];
        if (head.isNull()) {
            const QString *prefix = QVZRItemIdentifier::internedString(staticClassName());
            head = QVZRItemIdentifier::Head(prefix, folder);
        }
        m_lastHead = head;
    }
    return QVZRItemIdentifier(m_lastHead, path.sliced(slash + 1));
}

std::shared_ptr<QVZRPhotoItem> QVZRPhotoItem::photoWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &path, const QString &name,
                                                              FolderHeads &heads)
{
    // Called by its file name, it answers the identifier's.
    const qsizetype slash = path.lastIndexOf(u'/');
    // The comparison is exact: for "/p/a.jpg" the name "a.jpg" is dropped, while "A.jpg" or
    // "Beach" is stored.
    const bool namedByFile = !name.isEmpty() && slash >= 0 && QStringView(path).sliced(slash + 1) == name;
    auto photo = std::allocate_shared<QVZRPhotoItem>(QVSmallBlockPool::Allocator<QVZRPhotoItem>(),
                                                     namedByFile ? QString() : name);
    photo->initWithParent(parent, heads.identifierForPath(path));
    return photo;
}

QString QVZRPhotoItem::originalName() const
{
    if (!storedNameIsNull())
        return storedName();
    const QString path = imagePath();
    // Without a slash lastIndexOf() gives -1, so the slice starts at 0 and yields the whole path.
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

void QVZRPhotoItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    const auto *twin = dynamic_cast<const QVZRPhotoItem *>(item.get());
    // With no stored name on either side and equal identifiers, both names come from the same
    // path, so the named item's merge is bypassed. A title on either side takes the full merge.
    if (twin && storedNameIsNull() && twin->storedNameIsNull() && twin->itemIdentifier() == itemIdentifier()) {
        QVZRItem::mergeWithItem(item, registeredObjects);
        return;
    }
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
}

QString QVZRPhotoItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Photo");
}

QString QVZRPhotoItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

QString QVZRPhotoItem::inspectorDetailsString() const
{
    return localizedFilePath(QFileInfo(imagePath()).absolutePath());
}

bool QVZRPhotoItem::isValid() const
{
    return QFileInfo::exists(imagePath());
}

QUrl QVZRPhotoItem::URL() const
{
    return QUrl::fromLocalFile(imagePath());
}

std::shared_ptr<QVZRItem> QVZRPhotoItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return QVZRItem::itemWithPath(imagePath(), QString());
}

QVZRActionResponse QVZRPhotoItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument)
        return QVZRActionResponseFailed;
    // The file item does the opening, and the workspace is asked directly only when itemWithPath()
    // gives null.
    if (const std::shared_ptr<QVZRItem> file = QVZRItem::itemWithPath(imagePath(), QString()))
        return file->openInDisplayContext(context, nullptr, options, items);
    return QVWorkspace::sharedWorkspace().openFile(imagePath()).isNull() ? QVZRActionResponseFailed
                                                                          : QVZRActionResponseDone;
}

QString QVZRPhotoItem::revealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealActionName();
}

QString QVZRPhotoItem::shiftRevealActionName() const
{
    return QVFileBrowserServices::sharedInstance().revealInCurrentWindowActionName();
}

} // namespace zinnor
