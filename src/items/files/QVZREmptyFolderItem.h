// The one entry of an empty folder's listing (QVZRPathItem::childrenForPath):
// it has the folder's own path, cannot be selected, opened into or browsed,
// and going back from it shows the folder.
#pragma once

#include "QVZRTemporaryPathItem.h"

namespace zinnor {

class QVZREmptyFolderItem : public QVZRTemporaryPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREmptyFolderItem"); }
    QString className() const override { return staticClassName(); }

    // 2: the list's only entry is a placeholder.
    qint64 singleItemListBehavior() const override { return 2; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The folder itself.
    std::shared_ptr<QVZRItem> parentItem() const override;
};

} // namespace zinnor
