// The rule of the password manager's items. This system's build of the
// password manager writes no item metadata for other programs, and its
// command line asks the user to allow each new caller, so an index read in
// the background would raise prompts at random: the rule is not available.
// A stored one loads and is written back unchanged, and it says why it
// indexes nothing.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZROnePasswordRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("ThirdParty"); }
    static QString staticClassName() { return QStringLiteral("QVZROnePasswordRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("1Password Items"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 4; }
    qint64 comparingPrecedence() const override { return 8; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-1password"); }
    bool isAvailable() const override { return false; }
    bool shouldBeIncludedInFactoryConfiguration() const override { return false; }
    bool isValid() const override { return false; }
    QString localizedInvalidityInfo() const override;
};

} // namespace zinnor
