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

#include "QVError.h"
#include "QVZRBrowserDataRule.h"

namespace zinnor {

class QVZRDisplayContext;

class QVZRBookmarksRule : public QVZRBrowserDataRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("WebBookmarks"); }
    static QString staticClassName() { return QStringLiteral("QVZRBookmarksRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 2; }
    qint64 indexingPriority() const override { return 2; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("page-web-browsers"); }
    // The browser's scanner; for a file of no browser, the older Opera's
    // text format or exported HTML.
    QString indexScannerClass() const override;
    // The full-disk-access check's error when the data exists but cannot be
    // read (QVZRReadAccessCheck).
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


    // Also the read-only "browserHasFavoritesBar".
    QVariant valueForKey(const QString &key) const override;

    static inline const QString ConsiderFolderNameKey = QStringLiteral("considerFolderName");
    static inline const QString DetectSearchTemplatesKey = QStringLiteral("detectSearchTemplates");

    bool considerFolderName() const { return switchValue(ConsiderFolderNameKey); }
    // A change makes the listed items build their search characters again.
    void setConsiderFolderName(bool consider) { setSwitchValue(ConsiderFolderNameKey, consider); }
    bool detectSearchTemplates() const { return switchValue(DetectSearchTemplatesKey); }
    void setDetectSearchTemplates(bool detect) { setSwitchValue(DetectSearchTemplatesKey, detect); }
    // Only the Safari bookmarks have a favourites bar.
    bool browserHasFavoritesBar() const;

protected:
    QVZRBrowserDataKind dataKind() const override { return QVZRBrowserDataKind::Bookmarks; }
    const QList<Switch> &switches() const override;
};

} // namespace zinnor
