#include "QVZREmptyFolderItem.h"

#include "QVFileType.h"

namespace zinnor {

bool QVZREmptyFolderItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                       quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

std::shared_ptr<QVZRItem> QVZREmptyFolderItem::parentItem() const
{
    return QVZRItem::itemWithPath(path(), QVFileTypeFolder);
}

} // namespace zinnor
