// A distinct group whose members are shown in the order its maker gave them,
// whatever the browse options ask: the history group, filtered track lists,
// the generic groups built for display and the steps of the browsing path.
#pragma once

#include "QVZRDistinctItemGroup.h"

namespace zinnor {

class QVZRSortedDistinctItemGroup : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRSortedDistinctItemGroup"); }
    QString className() const override { return staticClassName(); }

    // The members as stored.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
};

} // namespace zinnor
