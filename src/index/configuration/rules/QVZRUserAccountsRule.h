// The rule of the machine's user accounts, read by QVZRUserAccountScanner
// from the user database (NSS), which it watches through /etc/passwd. One per
// configuration.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRUserAccountsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRUserAccountsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("User Accounts"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRUserAccountScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-user-accounts"); }
    QStringList observedPaths() const override { return {QStringLiteral("/etc/passwd")}; }
};

} // namespace zinnor
