// A browser bookmark: a URL item under the bookmark rule or a bookmark
// folder, counted both as a bookmark and as a URL. The bookmark scanners make
// it (through QVZRItemFactories::bookmarkItemWithParent, which applies the
// URL rule of command and mailto URLs); everything else is the URL item's.
#pragma once

#include "QVZRURLItem.h"

namespace zinnor {

class QVZRBookmarkItem : public QVZRURLItem
{
public:
    using QVZRURLItem::QVZRURLItem;

    static QString staticClassName() { return QStringLiteral("QVZRBookmarkItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Web Bookmark"); }
    // The base categories, then "URL" when there is room.
    QStringList categoryNames(qsizetype maxCount) const override;
};

} // namespace zinnor
