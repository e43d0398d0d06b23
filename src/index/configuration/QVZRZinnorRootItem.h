// The top of browsing: browsing upwards from a rule item arrives here, and its
// children are the file system's root and the rule items of all enabled rules
// of the configuration. Made anew for each such browse, with the
// configuration as its parent (rootItemWithParent).
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRConfiguration;

class QVZRZinnorRootItem : public QVZRItem
{
public:
    // A root item of the configuration.
    static std::shared_ptr<QVZRItem> rootItemWithParent(const std::shared_ptr<QVZRConfiguration> &configuration);

    static QString staticClassName() { return QStringLiteral("QVZRZinnorRootItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Zinnor"); }
    QString originalName() const override { return QStringLiteral("Zinnor"); }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The file system's root item, then the rule items of the enabled rules,
    // the rules sorted by precedence and name.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
};

} // namespace zinnor
