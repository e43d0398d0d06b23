// A path rule whose path the user chooses in the index window (or the rule
// factory sets for a dropped folder): the folder contents rule and the browser
// bookmarks and history rules derive from it. The path is stored in the
// configuration file as "abbreviatedPath", with the home folder written as
// "~", and expanded again each time the rule is read, so a configuration
// moves with its home folder.
//
// A stored path that begins with "_" is no path but the name of a path
// operation of the rule kind: each kind has a fixed table of them
// (pathOperations(); the folder rule's names the user folders, the browser
// rules' name their browsers' files), looked up by name and run to find the
// path each time the rule is read. A name the table does not hold gives no
// path and runs nothing; the rule is then invalid.
//
// The rule follows whether its path exists ("valid", observable) at four
// moments: when it is made from its properties, after every index update
// request, after every scan result it takes and just before it is enabled.
//
// Persisted property: "abbreviatedPath" (string).
#pragma once

#include "QVZRPathRule.h"

#include <QHash>
#include <functional>

namespace zinnor {

class QVZRMutablePathRule : public QVZRPathRule
{
public:
    // The name of the observable validity.
    static inline const QString ValidKey = QStringLiteral("valid");
    static inline const QString AbbreviatedPathKey = QStringLiteral("abbreviatedPath");

    static QString staticClassName() { return QStringLiteral("QVZRMutablePathRule"); }
    QString className() const override { return staticClassName(); }
    bool allowsMultipleInstances() const override { return true; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Files & Folders"); }

    // Also "path" and "valid", and the read-only "acceptsFolders" and
    // "acceptsFiles" (what the index window's path chooser asks).
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // ---------------------------------------------------------------------------
    // The path.

    QString abbreviatedPath() const { return m_abbreviatedPath; }
    // Expands the string into the path, stores it, makes a new rule item on
    // next use and renews the index observers. Validity is not checked here.
    virtual void setAbbreviatedPath(const QString &abbreviatedPath);
    QString path() const override { return m_path; }
    // Stores the path abbreviated with "~".
    void setPath(const QString &path);

    // A path operation: the current path of a named place, null when it has
    // none on this computer.
    using PathOperation = std::function<QString()>;
    // The rule kind's table of path operations by name ("_…"); empty here.
    virtual const QHash<QString, PathOperation> &pathOperations() const;
    // The path of a stored string: a "_" name through the table (null when
    // it names no operation), anything else with a leading "~" expanded; an
    // empty string gives no path.
    virtual QString expandAbbreviatedPath(const QString &abbreviatedPath) const;

    // ---------------------------------------------------------------------------
    // Validity.

    bool isValid() const override { return m_valid; }
    void setValid(bool valid);

    // ---------------------------------------------------------------------------
    // Overrides of the rule base.

    // The rule's base initialisation, then the validity check.
    void initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                               const QVariantMap &properties) override;
    void updateIndexForReason(const QString &reason) override;
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    // The merge in steps, and the validity check after its last step.
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner) override;
    // Enabling checks the validity first.
    void setEnabled(bool enabled) override;
    QString ruleItemResourceLocator() const override { return path(); }
    // The kind's name of the path, which an alias leaves alone: the rule
    // item's identifier, which habits store, survives a renamed rule.
    QString ruleItemIdentifierName() const override { return originalRuleName(); }
    // The human-readable name of the stored path (the bundle's
    // "HumanReadableNames.plist", localized through the table of that name),
    // else the localized file name of the path.
    QString originalRuleName() const override;
    // A factory rule whose path does not exist here is left out.
    bool shouldBeIncludedInFactoryConfiguration() const override { return isValid(); }
    // The same class on the same path.
    bool isSimilarToRule(const QVZRIndexingRule &rule) const override;

    // What the index window's path chooser lets the user pick.
    virtual bool acceptsFolders() const { return false; }
    virtual bool acceptsFiles() const { return true; }

    // For logs: "<class> path=<path>".
    QString description() const;

    // The path rule item of a rule (a rule item that is a folder's path item
    // at the same time), made by the factory registered as "QVZRPathRuleItem"
    // in QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString,
    // QString> (parent, path, type token); a plain rule item with the path as
    // its locator when it makes none (no path).
    static std::shared_ptr<QVZRItem> pathRuleItem(const std::shared_ptr<QVZRObject> &rule, const QString &path,
                                                  const QString &type);

protected:
    void updateValidity();

private:
    QString m_path;
    bool m_valid = false;
    QString m_abbreviatedPath;
};

// The string with a leading "~" (alone or before "/") replaced by the home
// folder; other strings unchanged.
QString QVZRStringByExpandingTildeInPath(const QString &path);

} // namespace zinnor
