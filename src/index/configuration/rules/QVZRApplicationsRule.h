// The rule that indexes the applications: the applications scanner of the
// indexing engine (QVZRApplicationScanner) finds them everywhere (the XDG
// application folders, the desktop's application registry and, where the
// user asks for it, a file search) or only in the places the user listed.
// The rule holds these choices, decides which folders are observed, learns
// the folders in which the scans found applications (so that exactly those
// are observed afterwards) and gives the index window's inspector the derived
// switches it binds to. One per configuration.
//
// Scope: 0 everywhere, 1 the specific places only; any other value observes
// nothing. A specific place on a removable medium ("/media/…", "/run/media/…")
// is kept while the medium is not mounted; any other place that does not
// exist is dropped when the list is stored.
//
// Persisted properties: "scope", "useSpotlightIndex",
// "useLaunchServicesDatabase", "includeLibraryApps" and
// "abbreviatedSpecificPlaces".
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

#include <optional>

namespace zinnor {

class QVZRApplicationsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRApplicationsRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 0; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Applications"); }
    QString ruleIconName(const QVariant &variant) const override;
    bool canEditUpdateOptions() const override { return true; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::ApplicationScanner; }
    // Taken before the rules of lower priority.
    qint64 indexingPriority() const override { return 4; }
    // A folder path rule item for the system's applications folder, made anew
    // at every call.
    std::shared_ptr<QVZRItem> ruleItem() override;
    // Scope 0: the learned folders (the default folders before the first
    // scan); scope 1: the effective specific places; else none.
    QStringList observedPaths() const override;
    // The rule base's, then (scope 0) learns the folders of the applications.
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    // Does more than the merge: taken at once.
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *) override { return nullptr; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-applications"); }

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool useSpotlightIndex() const { return m_useSpotlightIndex; }
    void setUseSpotlightIndex(bool use);
    bool includeLibraryApps() const { return m_includeLibraryApps; }
    void setIncludeLibraryApps(bool include);
    quint64 scope() const { return m_scope; }
    void setScope(quint64 scope);

    // The stored choice, forced on for an "everywhere" rule without the file
    // search.
    bool useLaunchServicesDatabase() const;
    void setUseLaunchServicesDatabase(bool use);
    // Whether the user may switch the option, and what its check box shows.
    bool isLaunchServicesOptionEnabled() const;
    bool isLaunchServicesOptionChecked() const;
    void setLaunchServicesOptionChecked(bool checked) { setUseLaunchServicesDatabase(checked); }
    // "specific" or "everywhere".
    QString scopeTabViewIdentifier() const;

    QStringList abbreviatedSpecificPlaces() const { return m_abbreviatedSpecificPlaces; }
    // Keeps the places that exist (or lie on removable media), abbreviated
    // with "~" and sorted.
    void setAbbreviatedSpecificPlaces(const QStringList &places);
    // The stored places expanded.
    QStringList specificPlaces() const;
    void setSpecificPlaces(const QStringList &places) { setAbbreviatedSpecificPlaces(places); }
    // The places the scanner searches: the stored places expanded, the
    // system's separate applications folder after "/Applications" where it
    // exists.
    QStringList effectiveSpecificPlaces() const;

    // The folders observed before the first scan of an "everywhere" rule: the
    // XDG application folders.
    static QStringList defaultApplicationFolders();
    // The folders learned from the last scan; none before it.
    std::optional<QStringList> appFolderPaths() const { return m_appFolderPaths; }

private:
    std::optional<QStringList> m_appFolderPaths;
    bool m_useSpotlightIndex = false;
    bool m_useLaunchServicesDatabase = false;
    bool m_includeLibraryApps = false;
    quint64 m_scope = 0;
    QStringList m_abbreviatedSpecificPlaces;
};

} // namespace zinnor
