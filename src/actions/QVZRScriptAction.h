// The action made from one action bundle (QVZRScriptActionInfo). It is listed
// among the actions like the built-in ones and turns each way of using an
// action into a run of one of the bundle's scripts: opening it (with or
// without an argument, in the foreground or in the background), browsing
// into it, typing text into its text input (commit and live feedback) and
// action URLs. It picks the script entry, turns launch options into runner
// options, asks a script runner to run the script, waits for the result with
// the main window's busy indicator, shows run errors in an alert and answers
// the action response the main window acts on.
//
// With the actions rule's signature switch on, every run first checks the
// bundle again as it is on disk (an edit after the scan counts) and refuses,
// with the invalid-signature alert, a bundle that is neither built in nor
// approved unchanged.
//
// The scanner makes script actions on the indexing thread; afterwards they
// are used on the main thread.
#pragma once

#include "QVError.h"
#include "QVZRAction.h"
#include "QVZRScriptActionInfo.h"

#include <functional>

namespace zinnor {

class QVZRScriptRunner;

class QVZRScriptAction : public QVZRAction
{
public:
    // The action of the bundle at the path, or null when it does not load.
    static std::shared_ptr<QVZRScriptAction> scriptActionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                    const QString &path,
                                                                    bool performCodeSignatureCheck);
    // The action of a loaded bundle model.
    static std::shared_ptr<QVZRScriptAction> scriptActionWithInfo(const std::shared_ptr<QVZRObject> &parent,
                                                                  std::shared_ptr<QVZRScriptActionInfo> info);
    // The indexed script action of the identifier, null for none.
    static std::shared_ptr<QVZRScriptAction> actionForBundleIdentifier(const QString &bundleIdentifier);

    ~QVZRScriptAction() override;

    static QString staticClassName() { return QStringLiteral("QVZRScriptAction"); }
    QString className() const override { return staticClassName(); }

    const std::shared_ptr<QVZRScriptActionInfo> &scriptActionInfo() const { return m_scriptActionInfo; }
    void setScriptActionInfo(std::shared_ptr<QVZRScriptActionInfo> info) { m_scriptActionInfo = std::move(info); }

    bool isBuiltInAction() const override;
    QString subcategoryName() const override;
    QString nonLocalizedActionName() const override;
    QString originalName() const override;
    QString searchPrefix() const override;
    QString textSearchTitle() const override;
    QString associatedApplication() const override;
    QVZRActionDescription actionDescription() const override;
    std::optional<QVariantMap> codeSignatureCheckResults() const override;
    // With the switch on: the bundle is checked again now.
    bool checkCodeSignature() override;
    QString reviewableBundlePath() const override;
    QString reviewableBundleIdentifier() const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    bool isScriptAction() const override { return true; }
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override;
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QVZRItemList contentItems() const override;
    QList<QAction *> additionalContextMenuItems() const override;
    // Opens the bundle with the component editor; false without a bundle.
    bool showInOrvelle() const;

    QString defaultTextInputHandlerClass() const override;
    bool allowsInstantReuseOfLastTextInputString() const override;
    bool canProvideTextInputLiveFeedback() const;
    bool textInputLiveFeedbackAreSuggestions() const;
    void prepareForTextInputLiveFeedback();
    using LiveFeedbackHandler = std::function<void(const QVZRItemList &items, const QVError &error)>;
    // Runs the live-feedback entry with the text; the handler gets the
    // result on the main thread (never without a runner). With approvals
    // required, the bundle is checked before each run: a refused one shows
    // the alert and drops the runner, so nothing runs until the next text
    // input.
    void liveFeedbackItemsForTextInputString(const QString &string, LiveFeedbackHandler completionHandler);
    void cleanUpAfterTextInputLiveFeedback();
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;

    QVZRLaunchOptions launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override;

    bool canHandleActionURLs() const;
    bool handleActionURL(const QUrl &url, QVZRItemList *items);

    // Runner options of a request: the modifier bits of the launch options,
    // 32 for their background bit (0x800), the hierarchy options' low five
    // bits; then the launch mode (the argument result item's own, else the
    // entry's) sets (1) or clears (2) bit 32.
    static quint64 scriptRunnerOptions(QVZRLaunchOptions launchOptions, quint64 hierarchyOptions,
                                       const std::shared_ptr<QVZRItem> &argument, const QVZRScriptInfo &scriptInfo);
    // The run-error alert's informative text: description and recovery
    // suggestion, each ending in ".", joined by a space.
    static QString runErrorInformativeText(const QVError &error);

    // Makes the runners of this action's runs; the default is
    // QVZRScriptRunner::scriptRunnerWithScriptAction (tests put fakes in).
    using RunnerFactory = std::function<std::shared_ptr<QVZRScriptRunner>(
        const std::shared_ptr<QVZRScriptAction> &action, QVZRScriptType type, QVError *error)>;
    static void setRunnerFactoryForTesting(RunnerFactory factory);

private:
    QVZRActionResponse openWithArgument(const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        quint64 hierarchyOptions, QVZRItemList *items, bool *refused = nullptr);
    std::optional<QVZRItemList> runScript(const std::shared_ptr<QVZRScriptInfo> &scriptInfo,
                                          const std::shared_ptr<QVZRItem> &argument, quint64 runnerOptions);
    void showRunError(const QVError &error) const;
    bool mayRun();

    std::shared_ptr<QVZRScriptActionInfo> m_scriptActionInfo;
    std::shared_ptr<QVZRScriptRunner> m_textInputLiveFeedbackScriptRunner;
    // The check made before the last run when the switch is on.
    std::optional<QVariantMap> m_recheckedCodeSignatureResults;
};

} // namespace zinnor
