// An item store without a configuration behind it: every item is enabled and
// has no alias. For programs that make items outside the launcher (tests,
// benchmarks, fuzz targets), where the default store would refuse to answer.
#pragma once

#include "QVZRItemStore.h"

namespace zinnor {

class QVZRPlainItemStore : public QVZRItemStore
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRPlainItemStore"); }
    QString className() const override { return staticClassName(); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
};

} // namespace zinnor
