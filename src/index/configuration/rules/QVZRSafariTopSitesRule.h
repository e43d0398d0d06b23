// The top sites of the Safari browser: a path rule with a fixed file, read
// by QVZRSafariTopSitesScanner. The browser does not exist on this system,
// so the rule stays invalid here; it is kept so that a configuration that
// names it reads and writes it unchanged.
#pragma once

#include "QVError.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRPathRule.h"

namespace zinnor {

class QVZRDisplayContext;

class QVZRSafariTopSitesRule : public QVZRPathRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSafariTopSitesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Safari Top Sites"); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 4; }
    qint64 indexingPriority() const override { return 2; }
    QString ruleIconName(const QVariant &variant) const override;
    QString path() const override;
    QString associatedApplication() const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::SafariTopSitesScanner; }
    // The "cannot read" error when the file exists but cannot be read.
    QVError indexUpdatePreconditionError() const override;
    // "Top Sites" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString revealActionName() const override;
    // Opens "topsites:" with the browser.
    void reveal() override;
    // The items in the order of the top sites (their order numbers, ascending);
    // an item without one keeps its place after them.
    QVZRItemList sortedItems() const override;
};

} // namespace zinnor
