// The rule of the mounted volumes, scanned by QVZRMountedVolumeScanner and
// rescanned whenever a volume is mounted or unmounted (a volume observer in
// place of path observers). Its children list the volumes by sort
// precedence. One per configuration.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRMountedVolumesRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRMountedVolumesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Mounted Volumes"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::MountedVolumeScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-mounted-volumes"); }
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // The rule base's children, higher sort precedence first, then by name.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
};

} // namespace zinnor
