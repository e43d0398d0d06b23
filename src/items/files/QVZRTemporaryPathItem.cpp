#include "QVZRTemporaryPathItem.h"

#include "QVPathExtensions.h"
#include "QVZRDisplayContext.h"

QString QVZRTemporaryPathItem::originalName() const
{
    return localizedFileName(path());
}

bool QVZRTemporaryPathItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return enforceShowItemListSubtitles();
    return QVZRPathItem::shouldShowItemListSubtitleForDisplayContext(context);
}
