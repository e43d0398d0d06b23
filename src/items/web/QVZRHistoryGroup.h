// A list of history pages in the order the history rule gave them (newest
// first): all history, or one day's visits. Made by the history rule.
#pragma once

#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

class QVZRHistoryGroup : public QVZRSortedDistinctItemGroup
{
public:
    using QVZRSortedDistinctItemGroup::QVZRSortedDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRHistoryGroup"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Web History"); }
    QString iconName(bool highlighted) const override
    {
        Q_UNUSED(highlighted)
        return QStringLiteral("History");
    }
};

} // namespace zinnor
