// A group built on the fly with a name, members and a fixed icon, for lists
// that actions and the window assemble; it has no parent and no resource
// locator and lives as long as the list that shows it.
#pragma once

#include "QVImage.h"
#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

class QVZRGenericItemGroup : public QVZRSortedDistinctItemGroup
{
public:
    static std::shared_ptr<QVZRGenericItemGroup> groupWithName(const QString &name, const QVZRItemList &items,
                                                               const QVImage &icon);

    QVZRGenericItemGroup(const QString &name, const QVZRItemList &items, QVImage icon);

    static QString staticClassName() { return QStringLiteral("QVZRGenericItemGroup"); }
    QString className() const override { return staticClassName(); }

    // The icon, whatever the size and highlight.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;

private:
    QVImage m_icon;
};

} // namespace zinnor
