/*
 * Names a path item from its sync client or its file name, and lets the list's enforced setting
 * decide on subtitles among siblings.
 */
#include "QVZRTemporaryPathItem.h"

#include "QVPathExtensions.h"
#include "QVZRCloudFolderDescriptions.h"
#include "QVZRDisplayContext.h"

namespace zinnor {

QString QVZRTemporaryPathItem::originalName() const
{
    // A sync client's folder goes by the client's name for it.
    if (itemType() == QVFileTypeFolder) {
        // An empty name means that no client names this folder, so the localized file name below
        // is used.
        if (const QString name = QVZRCloudFolderDescriptions::folderNameForPath(path()); !name.isEmpty())
            return name;
    }
    return localizedFileName(path());
}

bool QVZRTemporaryPathItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return enforceShowItemListSubtitles();
    return QVZRPathItem::shouldShowItemListSubtitleForDisplayContext(context);
}

} // namespace zinnor
