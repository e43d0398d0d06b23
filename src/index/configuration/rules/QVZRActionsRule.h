// The rule that puts the actions into the index: the built-in actions that
// ship in the install tree ("share/zinnor/Actions"), the user's custom
// actions in the support folder's "Actions" folder, and the desktop's share
// services. The action scanner of the actions subsystem (QVZRActionScanner)
// builds the action items from actionFolders(); the rule decides which
// changes make it re-index and holds two security switches that the actions
// subsystem reads: whether action URLs from other applications and web sites
// are accepted (allowsActionURLs), and whether only actions built in or
// approved at install may run (isCodeSignatureRequired; no code signatures
// exist on this system, so no action ever passes for a signature). One per
// configuration; other code finds it with firstExistingRule().
//
// Persisted properties: "includeBuiltInActions", "includeCustomActions",
// "includeSharingServices", "allowsActionURLs" and "isCodeSignatureRequired".
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

#include <QObject>
#include <functional>
#include <optional>

namespace zinnor {

// What changes the actions the rule lists apart from their folders: the
// actions library tells it here, as it lies above the rule. Main thread.
class QVZRActionSourcesAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The approval of an action (what stands for its code signature) changed.
    void codeSignatureDidChange();
    // The share services the desktop offers changed; nothing here finds out
    // yet, so nothing emits it.
    void sharingServicesDidChange();
};

class QVZRActionsRule : public QVZRIndexingRule
{
public:
    // Where the changes of the actions' other sources are told.
    static QVZRActionSourcesAnnouncements &sourceAnnouncements();

    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("Actions"); }
    static QString staticClassName() { return QStringLiteral("QVZRActionsRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Actions"); }
    QString ruleIconName(const QVariant &variant) const override;
    bool canEditUpdateOptions() const override { return true; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::ActionScanner; }
    // Applications coming and going, tag rules starting or stopping, approvals
    // changing, the action folders (contents included) and, with share
    // services, the services' changes a second later.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // The rule base's, then the applications of the script actions forget
    // their children, and the observers follow new linked folders.
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    // Does more than the merge: taken at once.
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *) override { return nullptr; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-actions"); }
    // "Open Custom Actions Folder".
    QString revealActionName() const override;
    // Opens the custom actions folder in the file browser.
    void reveal() override;
    // Two sections: the scope check boxes and the security check boxes.
    QVariantList inspectorUIConfiguration() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool includeBuiltInActions() const { return m_includeBuiltInActions; }
    bool includeCustomActions() const { return m_includeCustomActions; }
    bool includeSharingServices() const { return m_includeSharingServices; }
    // The three include setters renew the observers: the folders change.
    void setIncludeBuiltInActions(bool include);
    void setIncludeCustomActions(bool include);
    void setIncludeSharingServices(bool include);
    bool allowsActionURLs() const { return m_allowsActionURLs; }
    void setAllowsActionURLs(bool allows);
    bool isCodeSignatureRequired() const { return m_isCodeSignatureRequired; }
    void setIsCodeSignatureRequired(bool required);

    // The install tree's "Actions" folder.
    static QString builtInActionsFolder();
    // The support folder's "Actions" folder.
    static QString customActionsFolder();
    // The folders the scanner reads: the built-in one, then the custom one,
    // each when included.
    QStringList actionFolders() const;
    // The action folders, then (with custom actions) the symbolic links to
    // folders inside the custom folder, sorted.
    QStringList pathsToObserve() const;

    // The bundle identifier of the application a script action belongs to;
    // the actions subsystem installs the reader (null: none, the default).
    using ScriptActionApplicationReader = std::function<QString(const QVZRItem &item)>;
    static void setScriptActionApplicationReader(ScriptActionApplicationReader reader);

private:
    static QStringList symlinkedFoldersToObserve();

    std::optional<QStringList> m_observedPaths;
    bool m_includeBuiltInActions = true;
    bool m_includeCustomActions = true;
    bool m_includeSharingServices = false;
    bool m_allowsActionURLs = false;
    bool m_isCodeSignatureRequired = true;
};

} // namespace zinnor
