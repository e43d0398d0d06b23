// One browser's bookmarks. The rule's path names the browser's data (a
// bookmarks file, Firefox's places database, a Chrome-format data folder,
// or any exported HTML bookmarks file); from it the rule decides which
// browser it serves, which scanner of the indexing engine reads the data,
// how the data is observed and under which token ("_firefoxBookmarksPath",
// …) the path is stored, so that a new profile is found without any change
// to the configuration. It carries the user's options for its items (the
// folder and host names in abbreviation search, search template detection,
// the favourites bar scope) and shows its bookmark folders when browsed.
//
// Persisted properties: "considerHostName", "considerFolderName",
// "detectSearchTemplates" and "scope" (0 all bookmarks, 1 the favourites
// bar only).
#pragma once

#include "QVZRMutablePathRule.h"

class QVZRDisplayContext;

class QVZRBookmarksRule : public QVZRMutablePathRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRBookmarksRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 2; }
    qint64 indexingPriority() const override { return 2; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("page-web-browsers"); }
    // The browser's data files: every profile's "Bookmarks" file of a
    // Chrome-format folder, an OmniWeb 5 or 6 file with its "Favorites.html".
    QStringList paths() const override;
    QString associatedApplication() const override;
    QString indexScannerClass() const override;
    // An SQLite observer of the database when the scanner reads one.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Enabled for the default browser, valid and enabled.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    // The full-disk-access check's error when the data exists but cannot be
    // read (QVZRFullDiskAccessCheck).
    QVError indexUpdatePreconditionError() const override;
    // "Bookmarks" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString revealActionName() const override;
    void reveal() override;
    QString ruleDescription() const override;
    QString localizedInvalidityInfo() const override;
    bool hasDescendants() const override { return true; }
    // The top-level bookmark folders (unless sub-searching), else the base's.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QVariantList inspectorUIConfiguration() const override;

    // A recognised browser path is stored as its token.
    void setAbbreviatedPath(const QString &abbreviatedPath) override;
    const QHash<QString, PathOperation> &pathOperations() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool considerHostName() const { return m_considerHostName; }
    bool considerFolderName() const { return m_considerFolderName; }
    // A change makes the listed items build their search characters again.
    void setConsiderHostName(bool consider);
    void setConsiderFolderName(bool consider);
    bool detectSearchTemplates() const { return m_detectSearchTemplates; }
    void setDetectSearchTemplates(bool detect);
    quint64 scope() const { return m_scope; }
    void setScope(quint64 scope);
    // Only the Safari bookmarks have a favourites bar.
    bool browserHasFavoritesBar() const;

private:
    bool m_considerHostName = false;
    bool m_considerFolderName = false;
    bool m_detectSearchTemplates = false;
    quint64 m_scope = 0;
};

// Makes every visible item of the rule build its search characters again.
void QVZRInvalidateSearchCharactersOfItems(const QVZRIndexingRule &rule);
