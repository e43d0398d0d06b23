// The rule of what a developer looks up on this machine: the development
// libraries (pkg-config's modules, each by its header folder), their header
// files, and the installed manuals (the HTML reference pages of
// "/usr/share/doc", gtk-doc, Devhelp's books and Zeal's docsets). The
// scanner (QVZRDevelopmentResourceScanner) reads the folders this rule
// names; browsing the rule shows its non-empty categories.
//
// The scope keeps the nine values of stored configurations; on this system
// only the "essential" ones narrow anything: 2 and 8 list only the modules of
// the bundle's "EssentialFrameworks", 3 to 5 (the other platform only) find
// nothing, the others every module.
//
// Persisted properties: "scope" and the five "include…" switches.
#pragma once

#include "QVZRIndexingRule.h"

#include <QSet>

namespace zinnor {

class QVZRDevelopmentResourcesRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("DevelopmentResources"); }
    static QString staticClassName() { return QStringLiteral("QVZRDevelopmentResourcesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Development Resources"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 12; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRDevelopmentResourceScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-development"); }
    // The module folders: a library installed or removed rescans.
    QStringList observedPaths() const override { return frameworkFolders(); }
    // A new configuration holds the rule only where a gtk-doc, Devhelp or
    // Zeal folder exists.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    bool hasDescendants() const override { return true; }
    // The non-empty categories of manuals, header files and libraries; as a
    // sub-search (or with none) the base children.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // "Search Scope" and "Search for".
    QVariantList inspectorUIConfiguration() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    qint64 scope() const { return m_scope; }
    void setScope(qint64 scope);
    bool includeFrameworkFolders() const { return m_includeFrameworkFolders; }
    bool includeHeaderFiles() const { return m_includeHeaderFiles; }
    bool includeReference() const { return m_includeReference; }
    bool includeGuides() const { return m_includeGuides; }
    bool includeReleaseNotes() const { return m_includeReleaseNotes; }
    void setIncludeFrameworkFolders(bool include);
    void setIncludeHeaderFiles(bool include);
    void setIncludeReference(bool include);
    void setIncludeGuides(bool include);
    void setIncludeReleaseNotes(bool include);

    // Whether the scope looks at this system's resources at all (not 3-5),
    // and whether it keeps only the essential libraries (2 and 8).
    bool scopeIncludesThisSystem() const { return m_scope < 3 || m_scope > 5; }
    bool scopeIsEssentialOnly() const { return m_scope % 3 == 2; }

    // pkg-config's search path (folders of ".pc" files), none for scopes 3-5.
    QStringList frameworkFolders() const;
    // The user default "DocumentationSets" when it is a non-empty array of
    // strings, else the manual folders that exist: "/usr/share/doc",
    // "/usr/share/gtk-doc/html", Devhelp's book folders (the user's and the
    // system's) and Zeal's docsets folder. None for scopes 3-5.
    QStringList documentationSetFolders() const;
    // The module names of the bundle's "EssentialFrameworks" list.
    static QSet<QString> essentialFrameworks();
    // Where Devhelp and Zeal keep their manuals (existing or not).
    static QStringList developerManualFolders();

    // The platform of this system's manuals and the subcategory suffixes of
    // the manuals' items; not localized.
    static QString documentationPlatform() { return QStringLiteral("Developer Tools"); }
    static QString referenceSuffix() { return QStringLiteral(" Reference File"); }
    static QString guideSuffix() { return QStringLiteral(" Developer Guide"); }
    static QString releaseNotesSuffix() { return QStringLiteral(" Release Notes"); }
    // The type token of a library item.
    static QString frameworkType() { return QStringLiteral("<framework>"); }

private:
    qint64 m_scope = 1;
    bool m_includeFrameworkFolders = true;
    bool m_includeHeaderFiles = false;
    bool m_includeReference = true;
    bool m_includeGuides = true;
    bool m_includeReleaseNotes = false;
};

} // namespace zinnor
