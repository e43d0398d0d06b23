/*
 * Adds the URL item's category by a qualified call, which bypasses this class's own categoryName()
 * override.
 */
#include "QVZRBookmarkItem.h"

namespace zinnor {

QStringList QVZRBookmarkItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRURLItem::categoryNames(maxCount);
    if (names.size() < maxCount && !names.contains(QVZRURLItem::categoryName()))
        names.append(QVZRURLItem::categoryName());
    return names;
}

} // namespace zinnor
