#include "QVZRBookmarkItem.h"

QStringList QVZRBookmarkItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRURLItem::categoryNames(maxCount);
    if (names.size() < maxCount && !names.contains(QVZRURLItem::categoryName()))
        names.append(QVZRURLItem::categoryName());
    return names;
}
