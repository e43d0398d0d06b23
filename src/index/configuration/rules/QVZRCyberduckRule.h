// The rule of the file-transfer client's saved sites, shown "FileZilla
// Sites": QVZRCyberduckScanner reads the client's Site Manager file, which
// the rule watches. Its stored class name is older than this system's client
// and stays, so that stored configurations keep their rule.
#pragma once

#include "QVZRIndexingRule.h"

#include <functional>

namespace zinnor {

class QVZRCyberduckRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("ThirdParty"); }
    static QString staticClassName() { return QStringLiteral("QVZRCyberduckRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("FileZilla Sites"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 4; }
    qint64 comparingPrecedence() const override { return 9; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRCyberduckScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-cyberduck"); }
    QString associatedApplication() const override;
    QStringList observedPaths() const override { return {bookmarksPath()}; }
    // When the client is installed, was used in the last 90 days (the newer
    // of its last-use date and the time it last wrote its settings, which it
    // does at each exit) and has a sites file.
    bool shouldBeIncludedInFactoryConfiguration() const override;

    // The client's settings folder: "$XDG_CONFIG_HOME/filezilla", else the
    // older "~/.filezilla" when only that one exists.
    static QString settingsFolder();
    // The Site Manager's file in that folder.
    static QString bookmarksPath();

    // Tests replace how the client is found (its desktop entry's path, or a
    // null string) and when it was last used.
    using ApplicationFinder = std::function<QString()>;
    static void setApplicationFinderForTesting(ApplicationFinder finder);
};

} // namespace zinnor
