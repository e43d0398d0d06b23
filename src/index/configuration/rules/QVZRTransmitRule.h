// The rule of the favourites of a file-transfer client that has no build for
// this system (the saved sites of this system's client are the FileZilla
// Sites rule's): not available. A stored one loads and is written back
// unchanged, and it says why it indexes nothing.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRTransmitRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("ThirdParty"); }
    static QString staticClassName() { return QStringLiteral("QVZRTransmitRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Transmit Favorites"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 4; }
    qint64 comparingPrecedence() const override { return 11; }
    bool isAvailable() const override { return false; }
    bool shouldBeIncludedInFactoryConfiguration() const override { return false; }
    bool isValid() const override { return false; }
    QString localizedInvalidityInfo() const override;
};

} // namespace zinnor
