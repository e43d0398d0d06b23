// The root of a result list's browsing path: the item list manager of the
// main window wraps the items of every new list in one, with no parent, no
// resource locator and no name, and drops it with the list.
#pragma once

#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

class QVZRBrowsingRootItems : public QVZRSortedDistinctItemGroup
{
public:
    static std::shared_ptr<QVZRBrowsingRootItems> browsingRootWithItems(const QVZRItemList &items);

    using QVZRSortedDistinctItemGroup::QVZRSortedDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRBrowsingRootItems"); }
    QString className() const override { return staticClassName(); }
};

} // namespace zinnor
