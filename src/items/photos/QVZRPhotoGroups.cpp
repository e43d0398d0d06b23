/*
 * Collects the image paths of a photo group's valid members and hands them to the workspace in one
 * call; albums and events inherit this and differ here only in their icon names.
 */
#include "QVZRPhotoGroups.h"

#include "QVWorkspace.h"
#include "QVZRPhotoItem.h"

namespace zinnor {

QVZRActionResponse QVZRPhotoGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                        const std::shared_ptr<QVZRItem> &argument,
                                                        QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    QStringList paths;
    for (const std::shared_ptr<QVZRItem> &member : this->items()) {
        // A member that is not a photo item gives null here and is skipped.
        const auto photo = std::dynamic_pointer_cast<QVZRPhotoItem>(member);
        if (photo && photo->isValid())
            paths.append(photo->imagePath());
    }
    if (paths.isEmpty())
        return QVZRActionResponseFailed;
    // Of the caller's options, only the hide-others bit is passed on.
    const QString opened
        = QVWorkspace::sharedWorkspace().openFiles(paths, QString(), options & QVZRLaunchOptionHideOthers);
    // Only a null string means failure; an empty, non-null one counts as done.
    return opened.isNull() ? QVZRActionResponseFailed : QVZRActionResponseDone;
}

QString QVZRPhotoAlbum::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_iconName.isEmpty() ? QStringLiteral("PhotoAlbum") : m_iconName;
}

// Unlike an album, an event has no stored name that could replace this one.
QString QVZRPhotoEvent::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("PhotoEvent");
}

} // namespace zinnor
