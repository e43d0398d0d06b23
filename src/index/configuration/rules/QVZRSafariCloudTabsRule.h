// The tabs open in Safari on the user's other devices: one group per device
// holding its tabs in their order, read from Safari's "CloudTabs.db". No
// browser of this system keeps other devices' tabs where they can be read,
// so the rule is not available here; it is kept so that a configuration that
// names it reads and writes it unchanged, and its scanner reads such a
// database wherever one lies.
#pragma once

#include "QVError.h"
#include "QVZRPathRule.h"

namespace zinnor {

class QVZRDisplayContext;

class QVZRSafariCloudTabsRule : public QVZRPathRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSafariCloudTabsRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Safari iCloud Tabs"); }
    bool isAvailable() const override { return false; }
    // With the all-descendants option (32): every tab, one per URL,
    // sorted by name; otherwise the device groups, sorted by name.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    qint64 comparingPrecedence() const override { return 5; }
    // The sandboxed browser's database when it exists, else the plain one.
    QString path() const override;
    QString ruleIconName(const QVariant &variant) const override;
    QString associatedApplication() const override;
    // The database and its log.
    QStringList observedPaths() const override;
    QString indexScannerClass() const override;
    qint64 indexingPriority() const override { return 2; }
    QVError indexUpdatePreconditionError() const override;
    // "iCloud Tabs" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
};

} // namespace zinnor
