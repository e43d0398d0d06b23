// The rule of the file managers' services (QVFileManagerServices): the
// actions of their service menus and their scripts, read by
// QVZRServicesScanner. It watches the folders they lie in and the installed
// applications, which bring service menus along. One per configuration.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRServicesRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRServicesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Services"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRServicesScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-services"); }
    bool canEditUpdateOptions() const override { return true; }
    // The service menu folders and the scripts folder.
    QStringList observedPaths() const override;
    // A path observer of those folders and an installed-applications observer.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
};

} // namespace zinnor
