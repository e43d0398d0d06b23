// The rule of the dock's items, read by QVZRDockScanner from the dock's
// preferences file: always the entries of "persistent-others", with
// "includeApplications" also those of "persistent-apps". This system has no
// such dock, so the rule is not available (a stored one is kept as it is).
//
// Persisted property: "includeApplications".
#pragma once

#include "QVZRIndexingRule.h"
#include "QVZRStoredClassNames.h"

class QVZRDockRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRDockRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Dock"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::DockScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-dock"); }
    bool isAvailable() const override { return false; }
    QStringList observedPaths() const override { return {preferenceFilePath()}; }
    // One check box, "Include applications".
    QVariantList inspectorUIConfiguration() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool includeApplications() const { return m_includeApplications; }
    void setIncludeApplications(bool include);

    static QString preferenceFilePath();

private:
    bool m_includeApplications = false;
};
