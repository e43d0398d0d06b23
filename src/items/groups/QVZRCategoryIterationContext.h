// One pass of finding the members of a category (QVZRCategory::items()): the
// category name looked for and the items taken so far, so that an item the
// candidates bring twice is a member once.
#pragma once

#include "QVZRItemSet.h"
#include "QVZRObject.h"

namespace zinnor {

class QVZRCategoryIterationContext : public QVZRObject
{
public:
    explicit QVZRCategoryIterationContext(QString categoryName)
        : m_categoryName(std::move(categoryName))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRCategoryIterationContext"); }
    QString className() const override { return staticClassName(); }

    const QString &categoryName() const { return m_categoryName; }
    QVZRItemSet &items() { return m_items; }

private:
    QString m_categoryName;
    QVZRItemSet m_items;
};

} // namespace zinnor
