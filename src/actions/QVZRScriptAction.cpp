/*
 * Answers questions about a bundle's action from its model and turns the uses of the action into
 * script runs. Opening, browsing, committed text and action URLs each work out runner options,
 * pass mayRun() and meet in runScript(), which returns at once for a background run and blocks on
 * the busy indicator for a foreground one. Live feedback takes its own path: one runner is held in
 * a member from prepareForTextInputLiveFeedback() until the matching cleanup. The bundle model may
 * be null, so the getters guard it and fall back to an empty or base-class answer.
 */
#include "QVZRScriptAction.h"

#include "QVApplicationUtilities.h"
#include "QVDispatchQueue.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVWorkspace.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"
#include "QVZRPathInfoItem.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRScriptActionTextInputHandler.h"
#include "QVZRScriptRunner.h"
#include "QVZRWindowManager.h"

#include <QAction>
#include <QApplication>

namespace zinnor {

namespace {

// Function-local, so it is built on first use and starts out empty; returning a reference lets the
// setter replace the one shared instance.
QVZRScriptAction::RunnerFactory &runnerFactory()
{
    static QVZRScriptAction::RunnerFactory factory;
    return factory;
}

// Through the factory that tests set, else the runner for the script type.
std::shared_ptr<QVZRScriptRunner> makeScriptRunner(const std::shared_ptr<QVZRScriptAction> &action, QVZRScriptType type,
                                                   QVError *error)
{
    // An empty std::function tests false, which is the state until a test sets a factory. Setting
    // an empty one brings the real runners back.
    if (const QVZRScriptAction::RunnerFactory &factory = runnerFactory())
        return factory(action, type, error);
    return QVZRScriptRunner::scriptRunnerWithScriptAction(action, type, error);
}

// The cast fails in a process without a widgets application, where QApplication::beep() has
// nothing to work with. The log line is written in both cases.
void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    qCInfo(lcActions) << "beep";
}

// Empty text stays empty, so that runErrorInformativeText() can still leave the part out. "Failed"
// becomes "Failed." and "Failed." stays as it is.
QString withFinalPeriod(QString text)
{
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    return text;
}

} // namespace

void QVZRScriptAction::setRunnerFactoryForTesting(RunnerFactory factory)
{
    runnerFactory() = std::move(factory);
}

// A bundle that does not load gives a null info, which scriptActionWithInfo() turns into a null
// action, so no test is needed between the two calls.
std::shared_ptr<QVZRScriptAction> QVZRScriptAction::scriptActionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                           const QString &path,
                                                                           bool performCodeSignatureCheck)
{
    return scriptActionWithInfo(parent,
                                QVZRScriptActionInfo::scriptActionInfoWithPath(path, performCodeSignatureCheck));
}

std::shared_ptr<QVZRScriptAction> QVZRScriptAction::scriptActionWithInfo(const std::shared_ptr<QVZRObject> &parent,
                                                                         std::shared_ptr<QVZRScriptActionInfo> info)
{
    if (!info || info->bundleIdentifier().isEmpty())
        return nullptr;
    // The identifier is read here, before the next line moves info away; in the other order info
    // would already be null.
    auto action = QVZRItem::create<QVZRScriptAction>(parent, info->bundleIdentifier());
    action->m_scriptActionInfo = std::move(info);
    return action;
}

// Walks the items of the first actions rule in order, so of two actions with the same identifier
// the first one wins. Before the configuration is initialized the answer is null, the same as for
// no match.
std::shared_ptr<QVZRScriptAction> QVZRScriptAction::actionForBundleIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty() || !QVZRConfiguration::isConfigurationInitialized())
        return nullptr;
    const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
    if (!rule)
        return nullptr;
    for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
        // The cast gives null for items that are not script actions, and the test below skips
        // them.
        auto action = std::dynamic_pointer_cast<QVZRScriptAction>(item);
        if (action && action->m_scriptActionInfo && action->m_scriptActionInfo->bundleIdentifier() == bundleIdentifier)
            return action;
    }
    return nullptr;
}

// The action can go away while a live-feedback runner is still held, so that runner is cleaned up
// here too. After cleanUpAfterTextInputLiveFeedback() the pointer is null and nothing is left to
// do.
QVZRScriptAction::~QVZRScriptAction()
{
    if (m_textInputLiveFeedbackScriptRunner)
        m_textInputLiveFeedbackScriptRunner->cleanUp();
}

bool QVZRScriptAction::isBuiltInAction() const
{
    return m_scriptActionInfo && m_scriptActionInfo->isBuiltInAction();
}

QString QVZRScriptAction::subcategoryName() const
{
    return isBuiltInAction() ? QVZRAction::subcategoryName() : QStringLiteral("Custom Action");
}

QString QVZRScriptAction::nonLocalizedActionName() const
{
    return m_scriptActionInfo ? m_scriptActionInfo->nonLocalizedBundleName() : QString();
}

QString QVZRScriptAction::originalName() const
{
    return m_scriptActionInfo ? m_scriptActionInfo->localizedBundleName() : QString();
}

QString QVZRScriptAction::searchPrefix() const
{
    return m_scriptActionInfo ? m_scriptActionInfo->abbreviation() : QString();
}

// A bundle without a title of its own for text input shows the action's display name there.
QString QVZRScriptAction::textSearchTitle() const
{
    const QString title = m_scriptActionInfo ? m_scriptActionInfo->textInputTitle() : QString();
    return title.isEmpty() ? displayName() : title;
}

QString QVZRScriptAction::associatedApplication() const
{
    return m_scriptActionInfo ? m_scriptActionInfo->associatedApplication() : QString();
}

QVZRActionDescription QVZRScriptAction::actionDescription() const
{
    return m_scriptActionInfo ? QVZRActionDescription(*m_scriptActionInfo) : QVZRAction::actionDescription();
}

// The last recheck wins over the result of the scan, which may describe an older state of the
// bundle. nullopt means that there is neither.
std::optional<QVariantMap> QVZRScriptAction::codeSignatureCheckResults() const
{
    if (m_recheckedCodeSignatureResults)
        return m_recheckedCodeSignatureResults;
    return m_scriptActionInfo ? m_scriptActionInfo->codeSignatureCheckResult() : std::nullopt;
}

bool QVZRScriptAction::checkCodeSignature()
{
    // Edits since the scan count: the bundle is checked as it is now.
    if (isCodeSignatureRequired() && m_scriptActionInfo)
        m_recheckedCodeSignatureResults = m_scriptActionInfo->checkCodeSignature();
    // Comes after the member is refreshed, so that codeSignatureCheckResults() already answers
    // with the new result while the base class checks. With the switch off, or without a bundle
    // model, the older results stand.
    return QVZRAction::checkCodeSignature();
}

// The gate each run passes before its script starts. It is more than a query: it can check the
// bundle on disk again, store the new result and show the alert, so callers ask it once per run.
bool QVZRScriptAction::mayRun()
{
    return checkCodeSignature();
}

// Takes over the bundle model of another item for this action, so that this object stays in place
// while its bundle changes. A model that is the same or equal is not taken over, and the last
// recheck result is then kept too.
void QVZRScriptAction::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRAction::mergeWithItem(item, registeredObjects);
    const auto other = std::dynamic_pointer_cast<QVZRScriptAction>(item);
    if (!other || !other->m_scriptActionInfo || other->m_scriptActionInfo == m_scriptActionInfo)
        return;
    if (m_scriptActionInfo && m_scriptActionInfo->isEqualToScriptActionInfo(*other->m_scriptActionInfo))
        return;
    m_scriptActionInfo = other->m_scriptActionInfo;
    // The recheck belongs to the model just replaced. If kept, it would hide the new model's own
    // result in codeSignatureCheckResults().
    m_recheckedCodeSignatureResults.reset();
    // The name and the abbreviation may differ in the new model, so search data made from the old
    // ones must not be used any longer.
    invalidateSearchCharacters();
}

// Says yes to any item. Whether the argument suits the script is decided later in
// openWithArgument(), which can answer with an open panel or text input instead of running.
bool QVZRScriptAction::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    Q_UNUSED(argument)
    return true;
}

QString QVZRScriptAction::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                        Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    return shortTitle();
}

// Gives the action itself, not a copy. shared_from_this() yields a pointer to const in this const
// method, hence the const cast.
std::shared_ptr<QVZRItem> QVZRScriptAction::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

QVImage QVZRScriptAction::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    const QVImage icon = m_scriptActionInfo ? m_scriptActionInfo->icon(highlighted) : QVImage();
    // Covers both an action without a bundle model and a bundle whose icon cannot be found.
    return icon.isNull() ? QVZRItemIconImageNamed(QStringLiteral("ActionTemplate")) : icon;
}

// Only a custom action shows its bundle as content; a built-in one lists nothing.
QVZRItemList QVZRScriptAction::contentItems() const
{
    if (!m_scriptActionInfo || isBuiltInAction())
        return {};
    return {QVZRPathInfoItem::infoItemWithPath(m_scriptActionInfo->bundlePath(), QString())};
}

QList<QAction *> QVZRScriptAction::additionalContextMenuItems() const
{
    // Made without a parent, so whoever receives the list has to take care of deleting it.
    auto *action = new QAction(QVLocalizedString(QStringLiteral("Show in Orvelle")));
    action->setShortcut(QKeySequence(Qt::META | Qt::Key_E));
    // A weak pointer, so that an open menu does not keep the action alive; if the action has gone
    // when the entry is triggered, nothing happens. The QAction is also the context object, so the
    // connection ends with it.
    const std::weak_ptr<const QVZRObject> weak = shared_from_this();
    QObject::connect(action, &QAction::triggered, action, [weak] {
        if (const auto self = std::static_pointer_cast<const QVZRScriptAction>(weak.lock()))
            self->showInOrvelle();
    });
    return {action};
}

bool QVZRScriptAction::showInOrvelle() const
{
    if (!m_scriptActionInfo || m_scriptActionInfo->bundlePath().isEmpty())
        return false;
    const QString editor = QVZROrvellePath();
    QVWorkspace::sharedWorkspace().openFile(m_scriptActionInfo->bundlePath(), editor);
    return true;
}

// Text input is offered when the default script takes strings or when the bundle can give live
// feedback. A bundle whose default script takes no string can therefore still get the handler.
QString QVZRScriptAction::defaultTextInputHandlerClass() const
{
    if (!m_scriptActionInfo)
        return QString();
    const auto entry = m_scriptActionInfo->defaultScriptInfo();
    if ((entry && entry->stringArgumentAcceptance() == QVZRArgumentAcceptanceAccepted)
        || m_scriptActionInfo->canProvideTextInputLiveFeedback())
        return QVZRScriptActionTextInputHandler::staticClassName();
    return QString();
}

bool QVZRScriptAction::allowsInstantReuseOfLastTextInputString() const
{
    return m_scriptActionInfo && m_scriptActionInfo->allowsInstantReuseOfLastTextInputString();
}

bool QVZRScriptAction::canProvideTextInputLiveFeedback() const
{
    return m_scriptActionInfo && m_scriptActionInfo->canProvideTextInputLiveFeedback();
}

bool QVZRScriptAction::textInputLiveFeedbackAreSuggestions() const
{
    return m_scriptActionInfo && m_scriptActionInfo->textInputLiveFeedbackAreSuggestions();
}

// Text input comes before children: for a script that takes text, the space key opens the text
// input even if hasChildren is true. The first condition matches the one in
// defaultTextInputHandlerClass(); if the two drift apart, space could ask for text input where no
// handler class is named.
QVZRSpaceKeyAction QVZRScriptAction::spaceKeyActionForChildren(bool hasChildren,
                                                               const QVZRTextInputHandler *textInputHandler) const
{
    const auto entry = m_scriptActionInfo ? m_scriptActionInfo->defaultScriptInfo() : nullptr;
    if (canProvideTextInputLiveFeedback()
        || (entry && entry->stringArgumentAcceptance() == QVZRArgumentAcceptanceAccepted))
        return QVZRSpaceKeyActionTextInput;
    if (hasChildren)
        return QVZRSpaceKeyActionShowChildren;
    return QVZRAction::spaceKeyActionForChildren(hasChildren, textInputHandler);
}

// Makes the one runner that serves the keystrokes that follow. Calling it again while a runner is
// held changes nothing. A missing entry or a refused bundle leaves the member null, and
// liveFeedbackItemsForTextInputString() then does nothing.
void QVZRScriptAction::prepareForTextInputLiveFeedback()
{
    if (m_textInputLiveFeedbackScriptRunner || !m_scriptActionInfo)
        return;
    const auto entry = m_scriptActionInfo->textInputLiveFeedbackScriptInfo();
    if (!entry || !mayRun())
        return;
    QVError error;
    m_textInputLiveFeedbackScriptRunner
        = makeScriptRunner(std::static_pointer_cast<QVZRScriptAction>(shared_from_this()), entry->type(), &error);
    // A failure is logged without an alert, unlike in runScript(), and text input goes on without
    // feedback.
    if (!m_textInputLiveFeedbackScriptRunner)
        qCWarning(lcActions).noquote()
            << QStringLiteral("ScriptActionError: %1 %2").arg(originalName(), error.localizedDescription());
}

void QVZRScriptAction::liveFeedbackItemsForTextInputString(const QString &string, LiveFeedbackHandler completionHandler)
{
    if (!m_textInputLiveFeedbackScriptRunner)
        return;
    // Every keystroke runs the bundle as it is now: one changed since the
    // user approved it is refused like any other run, and the live feedback
    // ends with that one alert.
    if (!mayRun()) {
        // With the runner gone, the null test at the top stops the next keystroke before mayRun()
        // could show the alert again.
        cleanUpAfterTextInputLiveFeedback();
        return;
    }
    m_textInputLiveFeedbackScriptRunner->runWithArgument(
        QVZRItemFactories::itemWithString(string),
        QVZRScriptRunnerOptionLiveFeedback | QVZRScriptRunnerOptionRunInBackground,
        [completionHandler](QVZRScriptRunner *, const std::optional<QVZRItemList> &items, const QVError &error) {
            // A run without items hands the handler an empty list, so a failure can be told from
            // an empty result only by the error.
            const QVZRItemList result = items.value_or(QVZRItemList());
            // The handler is called from the main queue, whichever thread the runner reports on.
            // Items and error are captured by value because the references end with this callback.
            QVDispatchQueue::performAsyncOnMainQueue([completionHandler, result, error] {
                if (completionHandler)
                    completionHandler(result, error);
            });
        });
}

// May be called with no runner held, or twice in a row. cleanUp() comes before the reset, since
// this may be the last reference to the runner.
void QVZRScriptAction::cleanUpAfterTextInputLiveFeedback()
{
    if (m_textInputLiveFeedbackScriptRunner)
        m_textInputLiveFeedbackScriptRunner->cleanUp();
    m_textInputLiveFeedbackScriptRunner.reset();
}

// Runs the default script with the trimmed text: "  abc " runs with "abc", while blank input beeps
// and runs nothing. Blank or refused input leaves items as the caller passed it. A run that yields
// at least one item returns 1; one that yields none, which includes any background run, returns
// 64.
quint64 QVZRScriptAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                    QVZRItemList *items)
{
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty()) {
        beep();
        return 1;
    }
    const std::shared_ptr<QVZRItem> argument = QVZRItemFactories::itemWithString(trimmed);
    const auto entry = m_scriptActionInfo ? m_scriptActionInfo->defaultScriptInfo() : nullptr;
    // Without a default entry an empty one is passed, so that the launch options are still mapped
    // to runner options.
    const quint64 runnerOptions = entry ? scriptRunnerOptions(options, 0, argument, *entry)
                                        : scriptRunnerOptions(options, 0, argument, QVZRScriptInfo({}, {}, {}));
    if (!mayRun())
        return 1;
    const std::optional<QVZRItemList> result = runScript(entry, argument, runnerOptions);
    if (items)
        *items = result.value_or(QVZRItemList());
    return result && !result->isEmpty() ? 1 : 64;
}

QVZRLaunchOptions QVZRScriptAction::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers,
                                                                  bool instantOpen) const
{
    return QVZRItem::compactLaunchOptionsForModifierFlags(modifiers, instantOpen);
}

QVZRActionResponse QVZRScriptAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                          const std::shared_ptr<QVZRItem> &argument,
                                                          QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    return openWithArgument(argument, options, 0, items);
}

// Answers from the entry alone, without running anything. children() passes no argument, so an
// entry that requires one is not offered for browsing.
bool QVZRScriptAction::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    const auto entry = m_scriptActionInfo ? m_scriptActionInfo->defaultScriptInfo() : nullptr;
    return entry && entry->returnsResult() && !entry->requiresArgument();
}

// Each call is a fresh run and nothing is cached here, so it can block and can show the signature
// or error alert. A refusal, a failure and a background run all give an empty list.
QVZRItemList QVZRScriptAction::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    QVZRItemList items;
    // Browsing runs the script: the action is not changed by it.
    const_cast<QVZRScriptAction *>(this)->openWithArgument(nullptr, 0, browseOptions, &items);
    return items;
}

// Empty for a built-in action, whereas reviewableBundleIdentifier() answers for built-in and
// custom actions alike.
QString QVZRScriptAction::reviewableBundlePath() const
{
    return m_scriptActionInfo && !m_scriptActionInfo->isBuiltInAction() ? m_scriptActionInfo->bundlePath() : QString();
}

QString QVZRScriptAction::reviewableBundleIdentifier() const
{
    return m_scriptActionInfo ? m_scriptActionInfo->bundleIdentifier() : QString();
}

bool QVZRScriptAction::canHandleActionURLs() const
{
    return m_scriptActionInfo && m_scriptActionInfo->actionURLScriptInfo();
}

// The return value tells whether the bundle has a script for action URLs, not whether it ran well:
// a refused or failed run still returns true. items is cleared first, so no return leaves older
// items in it.
bool QVZRScriptAction::handleActionURL(const QUrl &url, QVZRItemList *items)
{
    if (items)
        items->clear();
    const auto entry = m_scriptActionInfo ? m_scriptActionInfo->actionURLScriptInfo() : nullptr;
    if (!entry)
        return false;
    // Fully encoded, so the script gets a URL in which a space, for example, is still "%20".
    const std::shared_ptr<QVZRItem> argument = QVZRItemFactories::itemWithURLString(url.toString(QUrl::FullyEncoded));
    const quint64 runnerOptions = scriptRunnerOptions(0, 0, argument, *entry);
    if (!mayRun())
        return true;
    const std::optional<QVZRItemList> result = runScript(entry, argument, runnerOptions);
    if (items)
        *items = result.value_or(QVZRItemList());
    return true;
}

quint64 QVZRScriptAction::scriptRunnerOptions(QVZRLaunchOptions launchOptions, quint64 hierarchyOptions,
                                              const std::shared_ptr<QVZRItem> &argument,
                                              const QVZRScriptInfo &scriptInfo)
{
    // The parts overlap in the low bits, so a flag set in either source is set in the result.
    // 0x800 shifted right by 6 is 32: launch options 0x802 give 2 | 32 = 34, and with hierarchy
    // options 1 the result is 35.
    quint64 options = (launchOptions & 15) | ((launchOptions >> 6) & 32) | (hierarchyOptions & 31);
    QVZRScriptLaunchMode mode = scriptInfo.launchMode();
    // A result item can carry a launch mode of its own, which beats the entry's. An unspecified
    // one leaves the entry's mode standing.
    if (const auto result = std::dynamic_pointer_cast<QVZRScriptActionResultItem>(argument);
        result && result->actionLaunchMode() != QVZRScriptLaunchModeUnspecified)
        mode = result->actionLaunchMode();
    // Foreground turns 34 into 2 and background turns 2 into 34. Any other mode keeps what the
    // launch options asked for.
    if (mode == QVZRScriptLaunchModeForeground)
        options &= ~quint64(QVZRScriptRunnerOptionRunInBackground);
    else if (mode == QVZRScriptLaunchModeBackground)
        options |= QVZRScriptRunnerOptionRunInBackground;
    return options;
}

// Shared by opening and browsing. The order matters: the required application and a missing
// argument are dealt with before mayRun(), so asking the user for a file or text does not first
// check, or raise an alert about, a bundle that is not going to run yet.
QVZRActionResponse QVZRScriptAction::openWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options, quint64 hierarchyOptions,
                                                      QVZRItemList *items, bool *refused)
{
    if (items)
        items->clear();
    if (!m_scriptActionInfo || !m_scriptActionInfo->isRequiredApplicationAvailable())
        return QVZRActionResponseFailed;
    const std::shared_ptr<QVZRScriptInfo> entry = m_scriptActionInfo->defaultScriptInfo();
    const quint64 runnerOptions = entry
        ? scriptRunnerOptions(options, hierarchyOptions, argument, *entry)
        : scriptRunnerOptions(options, hierarchyOptions, argument, QVZRScriptInfo(QVZRScriptTypeDefault, {}, {}));

    // The argument is not examined for a usable result item, with the Shift option set, or when
    // the entry requires none. The script then runs with whatever it was given, a null argument
    // included.
    if (entry && !QVZRScriptRunner::isUsableActionResultItem(argument) && !(runnerOptions & QVZRScriptRunnerOptionShift)
        && entry->requiresArgument()) {
        const QStringList paths = argument ? argument->paths() : QStringList();
        const QString text = argument ? argument->pasteboardString() : QString();
        const bool pathAccepted = entry->pathArgumentAcceptance() == QVZRArgumentAcceptanceAccepted;
        const bool stringAccepted = entry->stringArgumentAcceptance() == QVZRArgumentAcceptanceAccepted;
        // An argument fits if it has paths and the script takes paths, or has text and the script
        // takes strings. Otherwise the open panel goes first: opened with null, a script that
        // takes both answers RunOpenPanel, and one that takes only strings answers EnterText. If
        // the entry accepts neither, no branch applies and the run goes on.
        if (!((!paths.isEmpty() && pathAccepted) || (!text.isEmpty() && stringAccepted))) {
            if (pathAccepted && paths.isEmpty())
                return QVZRActionResponseRunOpenPanel;
            if (stringAccepted && text.isEmpty())
                return QVZRActionResponseEnterText;
        }
    }
    if (!mayRun()) {
        // Lets a caller tell a refusal from the other outcomes. The flag is written only here and
        // not reset on entry, so the caller has to initialize it.
        if (refused)
            *refused = true;
        return QVZRActionResponseNone;
    }
    const std::optional<QVZRItemList> result = runScript(entry, argument, runnerOptions);
    if (items)
        *items = result.value_or(QVZRItemList());
    // A background run arrives here with nullopt, so the application is hidden at once unless the
    // entry asks to keep the window active.
    if (result && !result->isEmpty())
        return QVZRActionResponseShowResultItems;
    return entry && entry->keepWindowActive() ? QVZRActionResponseShowResultItems
                                              : QVZRActionResponseDoneHideApplication;
}

// Uses one new runner per run and cleans it up on each path that started it. nullopt stands alike
// for a background run, a failure, a cancelled wait and an empty result. Errors are shown here, so
// callers need not report them.
std::optional<QVZRItemList> QVZRScriptAction::runScript(const std::shared_ptr<QVZRScriptInfo> &scriptInfo,
                                                        const std::shared_ptr<QVZRItem> &argument,
                                                        quint64 runnerOptions)
{
    QVError error;
    const auto self = std::static_pointer_cast<QVZRScriptAction>(shared_from_this());
    const std::shared_ptr<QVZRScriptRunner> runner
        = makeScriptRunner(self, scriptInfo ? scriptInfo->type() : QVZRScriptTypeDefault, &error);
    if (!runner) {
        showRunError(error);
        return std::nullopt;
    }

    if (runnerOptions & QVZRScriptRunnerOptionRunInBackground) {
        // The handler keeps the runner until the run has ended.
        runner->runWithArgument(
            argument, runnerOptions,
            [runner, self](QVZRScriptRunner *, const std::optional<QVZRItemList> &, const QVError &error) {
                // Cleanup and alert both happen on the main thread. Capturing self keeps the
                // action alive, so an error can still be shown after the caller has let go of it.
                QVDispatchQueue::performAsyncOnMainQueue([runner, self, error] {
                    runner->cleanUp();
                    if (!error.isNull())
                        self->showRunError(error);
                });
            });
        return std::nullopt;
    }

    // Shared by this call and the completion handler. It is held by shared_ptr because a cancelled
    // wait returns from here while the handler may still come later, when this call's locals are
    // gone.
    struct Wait
    {
        bool cancelled = false;
        std::optional<QVZRItemList> items;
        QVError error;
    };
    const auto wait = std::make_shared<Wait>();
    // Started before the indicator is shown. Even a run that ends at once only queues its
    // completion on the main queue, so it cannot end the indicator before it is up.
    runner->runWithArgument(argument, runnerOptions,
                            [wait](QVZRScriptRunner *, const std::optional<QVZRItemList> &items, const QVError &error) {
                                // Read on the main thread only after the wait has ended, which
                                // this hop to the main thread brings about.
                                const std::optional<QVZRItemList> copy = items;
                                QVDispatchQueue::performAsyncOnMainQueue([wait, copy, error] {
                                    // Drops the late result of a cancelled run, which could
                                    // otherwise end the indicator of a later one. The flag is set
                                    // and read on the main thread, so it needs no lock.
                                    if (wait->cancelled)
                                        return;
                                    wait->items = copy;
                                    wait->error = error;
                                    // Must come after the two assignments, because ending the
                                    // indicator lets the waiting call return and read them.
                                    QVZRWindowManager::windowManager().endShowingIndeterminateProgressIndicator();
                                });
                            });
    // Blocks until the completion above ends the indicator. false means that there was no wait to
    // its end; the run is then given up without an alert.
    if (!QVZRWindowManager::windowManager().showIndeterminateProgressIndicator()) {
        wait->cancelled = true;
        runner->cleanUp();
        return std::nullopt;
    }
    runner->cleanUp();
    if (!wait->error.isNull())
        showRunError(wait->error);
    if (wait->items && !wait->items->isEmpty())
        return wait->items;
    return std::nullopt;
}

// Empty parts are left out, so no stray space remains. "Disk full" with the suggestion "Free some
// space." gives "Disk full. Free some space.", and a description alone ends at its period.
QString QVZRScriptAction::runErrorInformativeText(const QVError &error)
{
    QStringList parts;
    const QString description = withFinalPeriod(error.localizedDescription());
    const QString suggestion
        = withFinalPeriod(error.userInfo().value(QVLocalizedRecoverySuggestionErrorKey).toString());
    if (!description.isEmpty())
        parts.append(description);
    if (!suggestion.isEmpty())
        parts.append(suggestion);
    return parts.join(u' ');
}

void QVZRScriptAction::showRunError(const QVError &error) const
{
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::critical;
    // The localized text marks the name with %@, which QString::arg() does not recognize, so
    // replace() puts the name in.
    request.messageText = QVZRScriptRunnerError::localizeString(QStringLiteral("errorAlertMessage_errorRunning %@"))
                              .replace(QStringLiteral("%@"), originalName());
    request.informativeText = runErrorInformativeText(error);
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    // Logged before the alert, since the modal alert holds up this call until it is closed.
    qCWarning(lcActions).noquote() << request.messageText << request.informativeText;
    QVRunModalAlert(request);
}

} // namespace zinnor
