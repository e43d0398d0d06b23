/*
 * Chooses an item, lets it run and turns its numeric answer into changes of the list, the text
 * input and the window. Return enters at openSelectedItem, which either commits the attached text
 * input or picks an item and passes it to openItem. openItem runs the item while list changes are
 * deferred, then gives the response and any returned items to handleActionResponse. A commit acts
 * on its own result bits instead, but may end in openItem as well. The flag that keeps the window
 * up is cleared before an item or handler runs, may be set meanwhile, and is read when hiding is
 * decided. Calls that reach the desktop go through one replaceable set of functions, with a
 * built-in fallback for the null ones used here.
 */
#include "QVZRItemOpener.h"

#include "QVDesktopApplications.h"
#include "QVFileType.h"
#include "QVInterApplicationServices.h"
#include "QVKeySynthesizer.h"
#include "QVPasteboard.h"
#include "QVProcess.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRActionCodeSignature.h"
#include "QVZRApplicationEvents.h"
#include "QVZRApplicationSupport.h"
#include "QVZRAppLogging.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRControllerSettings.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHabits.h"
#include "QVZRHabitsStore.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemFactories.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRLargeType.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;
using QVZRControllerSettings::defaults;

// Bits of a text input's commit result.
enum CommitResult : quint64 {
    CommitDetachHandler = 0x1,
    // Looked at only when the commit returned items; with none, this bit makes the commit beep.
    CommitOpenFirstReturnedItem = 0x2,
    // Looked at only when the commit returned nothing, so returned items take precedence over the
    // selection.
    CommitOpenSelectedItem = 0x4,
    CommitShowLastAmongSiblings = 0x8,
    // Has an effect only when the commit returned nothing, as returned items replace the list
    // anyway.
    CommitReloadList = 0x10,
    CommitHideWindow = 0x20,
    CommitHideApplication = 0x40,
    CommitResetAbbreviation = 0x80,
    CommitKeepBrowsingPath = 0x100,
    CommitRegisterFirstReturnedItem = 0x200,
    CommitHideWhenPanel = 0x400,
};

// Browse options of children shown for an instant open (a rule's children
// also show their descendants).
constexpr quint64 instantChildrenOptions = 128;
// 160 is 128 + 32, so a rule's children keep the instant option and gain one further bit.
constexpr quint64 instantRuleChildrenOptions = 160;

QVZRItemOpener::DesktopServices &installedServices()
{
    // One set for the whole process, built on first use with all members null, so callers test a
    // member before calling it.
    static QVZRItemOpener::DesktopServices services;
    return services;
}

void countFeature(const QString &feature)
{
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(feature);
}

QStringList runDesktopOpenPanel(const QString &title, const QString &prompt)
{
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    // Cancelling gives an empty list, which runOpenPanelForItem takes as nothing to open.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// The running application of the desktop entry comes to the front; the file
// manager never does (it would cover what was just opened in it).
void activateDesktopApplication(const QString &applicationPath)
{
    if (applicationPath == QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("inode/directory")))
        return;
    // Only a process that is already running is brought forward; when none is found, nothing is
    // started.
    if (const QVProcessPtr process = QVProcess::processWithPath(applicationPath))
        process->activateAndHideOtherApplications(false);
}

void playSoundFile(const QString &path)
{
    // The first player found in this order is used. With only aplay installed, the first two
    // lookups come back empty and the third starts it; a player that starts but cannot play the
    // file is not followed by another.
    for (const char *player : {"pw-play", "paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!program.isEmpty()) {
            // Started detached, so opening the item does not wait for the sound. The path is one
            // list element, so spaces in it need no quoting.
            QProcess::startDetached(program, {path});
            return;
        }
    }
}

// The file a sound setting names: the file itself, or one file of the folder.
QString soundFileForSetting(const QString &setting)
{
    const QFileInfo info(setting);
    if (info.isFile())
        return info.absoluteFilePath();
    if (!info.isDir())
        return QString();
    // Sorting by name makes the choice repeatable: a folder with b.wav and a.wav gives a.wav.
    // Subfolders are not searched, and an empty folder gives an empty string, which means no
    // sound.
    const QFileInfoList files = QDir(setting).entryInfoList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

// The habit registration's view of the controller: the instant-send
// indication, the beep and text input.
class HabitTarget : public QVZRKeyHandlingTarget
{
public:
    explicit HabitTarget(QVZRMainWindowController &controller)
        : m_controller(controller)
    { }
    void setShowsInstantSendIndication(bool shows) override
    {
        m_controller.gestures().setShowsInstantSendIndication(shows);
    }
    void beep() override { QVBeep(); }
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler) override
    {
        m_controller.abbreviationSearch().attachTextInputHandler(handler);
    }

private:
    // Held by reference, so the controller must outlive this object; registerHabitsForItem creates
    // one on the stack for each registration.
    QVZRMainWindowController &m_controller;
};

} // namespace

void QVZRItemOpener::setDesktopServices(DesktopServices services)
{
    // Replaces the whole set, not single members: a function left null in the new set goes back to
    // the desktop's own, even if an earlier set had it.
    installedServices() = std::move(services);
}

const QVZRItemOpener::DesktopServices &QVZRItemOpener::desktopServices()
{
    return installedServices();
}

QVZRItemOpener::QVZRItemOpener(QVZRMainWindowController &controller)
    : m_controller(controller)
{ }

QVZRMainItemListManager &QVZRItemOpener::list() const
{
    return m_controller.mainItemListManager();
}

void QVZRItemOpener::registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason)
{
    // An installed function stands in for the entire registration, so neither the habit target nor
    // the habit registration is created.
    if (installedServices().registerHabits) {
        installedServices().registerHabits(item, reason);
        return;
    }
    // Lives only until this method returns, so nothing that runs later may keep a reference to it.
    HabitTarget target(m_controller);
    QVZRHabitRegistration(target, m_controller.sharedMainItemListManager()).registerHabitsForItem(item, reason);
}

void QVZRItemOpener::registerHabitsForSelectedItem(quint64 reason)
{
    registerHabitsForItem(list().selectedItem(), reason);
}

// ----------------------------------------------------------------------
// Return and the choice of what to open.

void QVZRItemOpener::openSelectedItem(Qt::KeyboardModifiers modifiers)
{
    // With a handler attached there are three cases: its result is showing and Return opens the
    // selected result, the overlay is showing and Return inserts text, or neither is and Return
    // commits the typed string.
    QVZRTextInputHandler *handler = m_controller.window().textInputHandler();
    if (handler && !list().isShowingTextInputResult()) {
        if (list().isShowingTextInputOverlay()) {
            // An emoji, snippet or clipboard entry offered over a text input
            // goes into the text at the insertion point.
            const std::shared_ptr<QVZRItem> selected = list().selectedItem();
            const QString text = selected ? selected->pasteboardString() : QString();
            QVSingleLineTextField *field = m_controller.window().textInputTextField();
            if (!text.isEmpty() && field)
                field->insert(text);
            else
                QVBeep();
            // The overlay closes even when there was nothing to insert and only the beep was
            // heard.
            list().resetTextInputOverlayAndRestoreVisibility();
            return;
        }
        QVSingleLineTextField *field = m_controller.window().textInputTextField();
        // Without a text field an empty string is committed, so the handler still gets to answer.
        commitTextInput(*handler, field ? field->text() : QString(),
                        QVZRItem::launchOptionsForModifierFlags(modifiers));
        return;
    }
    openSelectedItemWithModifierFlags(modifiers);
}

// Picks one item to open, records its use and passes it to openItem. The order matters: the item
// is read from the staged items before they are unstaged, and the options are asked of the item
// finally chosen.
void QVZRItemOpener::openSelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen)
{
    QVZRMainItemListManager &list = this->list();
    const bool sending = list.isSendToInProgress();
    // Masking first lets the comparison with Shift below succeed although modifiers outside the
    // mask are also held.
    const Qt::KeyboardModifiers keys = modifiers & keyEquivalentMask;

    std::shared_ptr<QVZRItem> item;
    // Shift alone and a send-to open the selected item, even when items are staged.
    if (keys == Qt::ShiftModifier || sending) {
        m_controller.browsing().fetchStagedItems();
        item = list.selectedItem();
    } else if (list.numberOfStagedItems() > 0) {
        // The list's own multiple selection item is preferred; one is built from the staged items
        // only when the list has none.
        item = list.multipleSelectionItem();
        if (!item)
            item = QVZRItemFactories::multipleSelectionItemWithItems(list.stagedItems());
        const auto *multiple = dynamic_cast<const QVZRMultipleSelectionItem *>(item.get());
        // If the staged items can neither be revealed nor opened directly with these modifiers,
        // only the selected item is opened. An item that is not a multiple selection skips this
        // test and is kept.
        if (multiple && !(multiple->launchOptionsForModifierFlags(modifiers, instantOpen) & QVZRLaunchOptionReveal)
            && !multiple->canBeOpenedDirectlyWithModifierFlags(modifiers))
            item = list.selectedItem();
    } else {
        item = list.selectedItem();
    }
    // Done before the null check, so the staged items are cleared even when nothing can be opened.
    m_controller.browsing().unstageAllItems();
    if (!item)
        return;

    const QVZRLaunchOptions options = item->launchOptionsForModifierFlags(modifiers, instantOpen);
    if (options & QVZRLaunchOptionInstantOpen)
        countFeature(QStringLiteral("InstantOpen"));
    if (list.itemListMode() == QVZRMainItemListManager::RunningApplicationsMode)
        countFeature(QStringLiteral("ApplicationSwitching"));
    if (list.itemListMode() == QVZRMainItemListManager::RecentItemsMode)
        countFeature(QStringLiteral("RecentItems"));

    std::shared_ptr<QVZRItem> argument;
    // In a send-to the selected item is the target, and the source becomes its argument. Without a
    // source the target's use is still recorded, but the argument stays null and openItem opens
    // the target like any other item.
    if (sending) {
        registerHabitsForItem(item, QVZRHabitReasonSendToTarget);
        countFeature(QStringLiteral("SendTo"));
        argument = list.selectedSourceItem();
        if (argument) {
            if (installedServices().registerSendToTarget)
                installedServices().registerSendToTarget(item, argument);
            else
                QVZRHabitsStore::sharedStore().registerSendToTargetItem(*item, *argument);
        }
    } else {
        registerHabitsForItem(item, (options & QVZRLaunchOptionReveal) ? quint64(16) : quint64(QVZRHabitReasonOpen));
        // With Shift, an item that allows it receives the last text input as its argument. If
        // there is no such text, the argument stays null and the item opens normally.
        if ((options & QVZRLaunchOptionShift) && item->allowsInstantReuseOfLastTextInputString()) {
            const QString last = QVZRTextInputHandler::lastTextInputString();
            if (!last.isEmpty())
                argument = QVZRItemFactories::itemFromStringOrURLString(last);
        }
    }
    // Comes before openItem, because handling the response in there can already hide the window.
    m_controller.window().applyHideDelay();
    openItem(item, argument, options);
}

void QVZRItemOpener::performSelectedItemInstantOpen(Qt::KeyboardModifiers modifiers)
{
    // The setting counts as on when it is absent, so only an explicit off blocks an instant open
    // during a subsearch.
    if (list().isSubsearchInProgress() && !boolDefault(QStringLiteral("InstantOpenDuringSubsearch"), true))
        return;
    // Played before anything is chosen, so the sound does not tell that an item was found or
    // opened.
    playInstantOpenSoundEffect();
    openSelectedItemWithModifierFlags(modifiers, true);
}

void QVZRItemOpener::playInstantOpenSoundEffect()
{
    // Without a setting, the sound is looked up under the application support folder, again as
    // either a file or a folder of files.
    QString setting = defaults().stringForKey(QStringLiteral("InstantOpenSoundEffect"));
    if (setting.isEmpty())
        setting = QDir(QVZRApplicationSupport::sharedInstance().applicationSupportFolder())
                      .filePath(QStringLiteral("Sounds/Instant Open"));
    const QString file = soundFileForSetting(setting);
    if (file.isEmpty())
        return;
    if (installedServices().playSound)
        installedServices().playSound(file);
    else
        playSoundFile(file);
}

// ----------------------------------------------------------------------
// Opening one item.

bool QVZRItemOpener::prepareToOpenItem(const std::shared_ptr<QVZRItem> &item)
{
    // The null test comes first, so callers may pass a missing item and get false.
    if (!item || !item->prepareToOpen())
        return false;
    // The window is a panel of its own: taking the key status back needs no
    // activation of the application.
    return true;
}

void QVZRItemOpener::openItem(const std::shared_ptr<QVZRItem> &item,
                                        const std::shared_ptr<QVZRItem> &givenArgument, QVZRLaunchOptions options)
{
    if (!item)
        return;
    // An action whose signature fails its check has told the user; it does not run.
    if (!QVZRActionCodeSignature::sharedInstance().passesCheck(*item))
        return;

    QVZRMainItemListManager &list = this->list();
    // The shared pointer keeps the context alive while the item runs, even if the browsing path
    // changes meanwhile.
    const std::shared_ptr<QVZRDisplayContext> context = list.displayContext();
    // Cleared before the item runs, so that a request made by this action is the one
    // handleActionResponse sees.
    m_preventHidingZinnorForCurrentAction = false;
    // From here until the deferral is switched off there must be no early return, or the list
    // would stay deferred.
    list.deferItemListContentChanges(true);

    std::shared_ptr<QVZRItem> argument = givenArgument;
    QVZRItemList returned;
    qint64 response = QVZRActionResponseFailed;
    // With an argument the item acts as the target: the reveal option, preparation, the preferred
    // application and didOpenWithApplication are all left out.
    if (argument) {
        response = item->openInDisplayContext(context.get(), argument, options, &returned);
    } else {
        const QString application = item->preferredApplication();
        if (list.isShowingTextInputOverlay())
            options |= QVZRLaunchOptionTextInputOverlay;
        // Reveal comes before preparation, so a revealed item is not asked whether it may open. An
        // item that can neither be revealed nor names a control-reveal action fails, which beeps.
        if (options & QVZRLaunchOptionReveal) {
            response = item->canBeRevealed() || !item->controlRevealActionName().isNull()
                ? item->revealWithOptions(options)
                : QVZRActionResponseFailed;
        } else if (!prepareToOpenItem(item) || !item->shouldOpenWithApplication(application, options)) {
            response = QVZRActionResponseNone;
        } else {
            // The test is for null, not empty: an empty but non-null name would still take the
            // application branch.
            if (!application.isNull()) {
                // The roles turn around here: the application is opened with the item's send-to
                // argument. If either of the two is missing, the response is a failure.
                argument = item->sendToArgumentForTargetApplication(application);
                const std::shared_ptr<QVZRItem> applicationItem
                    = argument ? QVZRItem::itemWithPath(application, QVFileTypeApplication) : nullptr;
                response = applicationItem
                    ? applicationItem->openInDisplayContext(context.get(), argument, options, &returned)
                    : QVZRActionResponseFailed;
            } else {
                response = item->openInDisplayContext(context.get(), nullptr, options, &returned);
            }
            // A negative response does not count as opened, so the item is not notified.
            if (response >= 0)
                item->didOpenWithApplication(application);
        }
    }
    // Items the action gave to the list instead of returning them count as its result. They are
    // fetched while the deferral is still on.
    if (returned.isEmpty())
        returned = list.deferredItems();
    list.deferItemListContentChanges(false);
    handleActionResponse(response, item, argument, options, returned);
}

// ----------------------------------------------------------------------
// The response.

void QVZRItemOpener::handleActionResponse(qint64 response, std::shared_ptr<QVZRItem> item,
                                                    const std::shared_ptr<QVZRItem> &argument,
                                                    QVZRLaunchOptions options, const QVZRItemList &returnedItems)
{
    QVZRMainItemListManager &list = this->list();
    QVZRItemList items = returnedItems;
    // A single returned item takes the place of the opened one in the cases below. For
    // BrowseChildren, for example, its children are shown; with none or several returned, the
    // opened item stays.
    if (items.size() == 1)
        item = items.first();

    std::shared_ptr<QVZRTextInputHandler> textInput;
    bool subsearch = false;
    qsizetype selectedIndex = 0;
    qint64 mode = QVZRMainItemListManager::DefaultMode;
    switch (response) {
    case QVZRActionResponseFailed:
        QVBeep();
        break;
    case QVZRActionResponseDone:
        // An application that was given something comes to the front; one opened without an
        // argument is not activated here.
        if (argument && item && !item->path().isEmpty() && item->itemType() == QVFileTypeApplication) {
            if (installedServices().activateApplication)
                installedServices().activateApplication(item->path());
            else
                activateDesktopApplication(item->path());
        }
        break;
    case QVZRActionResponseShowResultItems:
        // One result is shown as it is; two or more are marked as a subsearch.
        subsearch = items.size() >= 2;
        break;
    case QVZRActionResponseReloadList:
        m_controller.browsing().reloadItemList();
        m_controller.browsing().noteSelectedItemDidChange();
        break;
    case QVZRActionResponseEnterText:
        // If there is no handler to attach, the branch further down detaches the one still in
        // place.
        textInput = item ? item->defaultTextInputHandler() : nullptr;
        break;
    case QVZRActionResponseRunOpenPanel: {
        QPointer<QVZRItemOpener> self(this);
        // Put off to the event loop, since the panel blocks until it is closed and this response
        // must be finished first. The lambda shares ownership of the item; the opener is checked
        // because it may be gone by then.
        QTimer::singleShot(0, this, [self, item] {
            if (self)
                self->runOpenPanelForItem(item);
        });
        break;
    }
    case QVZRActionResponseBrowseChildren:
        // This case returns at once, so neither the result list nor the hiding below is touched.
        // An instant open passes 160 for a rule and 128 for other items; otherwise the options are
        // 0.
        if (items.size() <= 1) {
            quint64 browseOptions = 0;
            if (options & QVZRLaunchOptionInstantOpen)
                browseOptions = item && item->isRuleItem() ? instantRuleChildrenOptions : instantChildrenOptions;
            list.showChildrenOfItem(item, browseOptions, true);
            return;
        }
        // Several items contradict a request for one item's children; it is logged, and the items
        // are then shown as an ordinary result list.
        qCWarning(lcApp).noquote() << QStringLiteral("Internal Inconsistency: %1")
                                          .arg(QStringLiteral("Request to show children with items count > 1!"));
        break;
    case QVZRActionResponseShowSiblings:
        if (item) {
            // An item without siblings is shown as a list of itself.
            items = item->siblings(0);
            if (items.isEmpty())
                items = {item};
            // Keeps the item selected among its siblings: as the third of three it gives index 2.
            // If the list lacks it, indexOf gives -1, which is raised to 0.
            selectedIndex = std::max<qsizetype>(0, items.indexOf(item));
        }
        mode = QVZRMainItemListManager::BrowsingMode;
        break;
    case QVZRActionResponseAwaitMountedVolume:
        // The click or key that follows would end the wait at once: this
        // event does not count as the user's.
        m_awaitMountedVolume = true;
        QVZRApplicationEvents::sharedInstance().preventUserInputNotificationForCurrentEvent();
        break;
    case QVZRActionResponseShowVolumes:
        // Replaces whatever was returned. The list is opened for this response even with fewer
        // than two volumes.
        items = QVZRItemFactories::volumeItemsWithParent(nullptr, true);
        break;
    case QVZRActionResponseRename:
        textInput = QVZRTextInputHandlerFactory::sharedFactory().renameHandlerForItem(item);
        break;
    default:
        break;
    }

    const bool preventHiding = m_preventHidingZinnorForCurrentAction;
    bool openList = items.size() >= 2;
    // Two or more items always open the list. With fewer, it opens for a send-to that keeps the
    // window, for volumes, and for a reload if it was open before.
    if (!openList)
        openList = (preventHiding && list.isSendToInProgress())
            || (response == QVZRActionResponseReloadList && m_controller.isItemListOpen())
            || response == QVZRActionResponseShowVolumes;

    if (textInput) {
        // Attaching a handler may fill the list itself. The copy taken before reveals that, and
        // the early return keeps the result items below from overwriting the handler's list.
        const QVZRItemList before = list.items();
        m_controller.abbreviationSearch().attachTextInputHandler(textInput);
        if (list.items() != before)
            return;
    } else if (response != QVZRActionResponseDone && m_controller.window().textInputHandler()) {
        m_controller.window().detachTextInputHandler();
    }

    if (response == QVZRActionResponseShowSendToTargets) {
        // Only a drop hands its argument on to the send-to list; in other cases null is passed.
        list.setSendToTargetItems(items, (options & QVZRLaunchOptionDrop) ? argument : nullptr, QString(), true);
    } else {
        list.setActionResultItems(items, selectedIndex, mode, openList, subsearch);
    }

    // Lists that clear themselves return their own item: no indication.
    if (response != 12 && response != QVZRActionResponseShowSendToTargets && items.size() == 1)
        m_controller.gestures().setShowsInstantSendIndication(true);

    m_controller.window().update();

    // Hiding needs an empty result and no request to keep the window. Done hides the window and
    // DoneHideApplication the application; other responses leave both as they are.
    if (items.isEmpty() && !preventHiding) {
        if (response == QVZRActionResponseDone)
            QVZRWindowManager::windowManager().hideZinnorWindow();
        else if (response == QVZRActionResponseDoneHideApplication)
            QVZRWindowManager::windowManager().hideZinnorApplication();
    } else if (items.size() == 1 && dynamic_cast<const QVZRStringItem *>(items.first().get())
               && (options & (QVZRLaunchOptionInstantOpen | QVZRLaunchOptionShift))) {
        // A single text result of an instant or Shift open is also pasted, after it has been set
        // in the list above.
        const QString text = items.first()->pasteboardString();
        if (installedServices().pasteInFrontmostApplication)
            installedServices().pasteInFrontmostApplication(text);
        else
            QVInterApplicationServices::pasteInFrontmostApplication(text);
    }
}

void QVZRItemOpener::runOpenPanelForItem(const std::shared_ptr<QVZRItem> &item)
{
    if (!item)
        return;
    const QString name = item->displayName();
    const QString title = name;
    // The item's name is both the panel's title and, with a space on each side, its accept button.
    const QString prompt = QStringLiteral(" %1 ").arg(name);
    const QStringList paths = installedServices().runOpenPanel ? installedServices().runOpenPanel(title, prompt)
                                                               : runDesktopOpenPanel(title, prompt);
    if (paths.isEmpty())
        return;
    // All chosen paths become one argument, so the item runs once however many files were picked.
    // The options are 0, as the modifiers of the first open no longer apply.
    if (const std::shared_ptr<QVZRItem> argument = QVZRItemFactories::itemWithPaths(paths))
        openItem(item, argument, 0);
}

// ----------------------------------------------------------------------
// Committing a text input.

void QVZRItemOpener::commitTextInput(QVZRTextInputHandler &handler, const QString &string,
                                               QVZRLaunchOptions options)
{
    QVZRMainItemListManager &list = this->list();
    // Cleared before the handler runs, so that it can ask during the commit to keep the window.
    m_preventHidingZinnorForCurrentAction = false;
    // Passed to the history before the commit, whatever the commit then answers.
    handler.registerTextInputHistoryString(string);

    QVZRItemList returned;
    bool returnedList = false;
    const quint64 result = handler.commitTextInputWithString(string, options, &returned);
    // The handler may be released by what follows; its answer is all that
    // is needed of it from here on.
    returnedList = !returned.isEmpty() || (result & (CommitOpenFirstReturnedItem | CommitShowLastAmongSiblings));

    if (returned.isEmpty()) {
        if (result & CommitReloadList)
            m_controller.browsing().reloadItemList();
        // Beeps when the result bits promised items but none came: 0x2 with an empty list beeps,
        // while 0x1 with an empty list stays silent.
        if (returnedList)
            QVBeep();
    } else {
        // The handler goes before its items are shown; from here on the handler reference must not
        // be used.
        m_controller.window().detachTextInputHandler();
        m_controller.browsing().unstageAllItems();
        if (result & CommitShowLastAmongSiblings) {
            list.showSiblingsOfItem(returned.last(), m_controller.isItemListOpen(), false);
        } else {
            if (!(result & CommitKeepBrowsingPath))
                list.appendActionResultItemsToBrowsingPath(returned);
            // Shown in the level just appended (or kept): setting them as
            // action results would append a level of its own.
            const bool several = returned.size() > 1;
            // One item is shown with the list closed; two or more open it.
            list.setItemListContent(returned, 0, QVZRMainItemListManager::BrowsingMode, several, QString(), several,
                                    false);
        }
    }
    // The second test is needed because the branch for returned items has already detached the
    // handler.
    if ((result & CommitDetachHandler) && m_controller.window().textInputHandler())
        m_controller.window().detachTextInputHandler();
    // Follows the list changes above, so the selection reported is the one in the new list.
    if (result & CommitResetAbbreviation) {
        list.resetAbbreviation();
        m_controller.browsing().noteSelectedItemDidChange();
    }

    // 0x400 hides a non-activating panel; it takes nothing from 32 and 64.
    const bool hide = (result & (CommitHideWindow | CommitHideApplication))
                      || ((result & CommitHideWhenPanel) && m_controller.environment().isNonactivatingPanel());
    // With 0x400 alone an ordinary window stays and a non-activating panel hides; with 0x420 both
    // hide, because 0x20 is enough by itself.
    if (hide) {
        // A kept window still loses its text input. Otherwise the application bit wins over the
        // window bit, so 0x60 hides the application.
        if (m_preventHidingZinnorForCurrentAction) {
            if (m_controller.window().textInputHandler())
                m_controller.window().detachTextInputHandler();
        } else if (result & CommitHideApplication) {
            QVZRWindowManager::windowManager().hideZinnorApplication();
        } else {
            QVZRWindowManager::windowManager().hideZinnorWindow();
        }
    }

    // Opening comes last because openItem clears the flag read just above and handles a response
    // of its own, which may show a new list or hide again.
    if (!returned.isEmpty()) {
        if (result & CommitRegisterFirstReturnedItem)
            registerHabitsForItem(returned.first(), QVZRHabitReasonTextInputCommitted);
        if (result & CommitOpenFirstReturnedItem)
            openItem(returned.first(), nullptr, options);
    } else if (result & CommitOpenSelectedItem) {
        openItem(list.selectedItem(), nullptr, options);
    }
}

// ----------------------------------------------------------------------
// Copy, Quick Look and the time-limited flags.

bool QVZRItemOpener::copyItem(const std::shared_ptr<QVZRItem> &item, Qt::KeyboardModifiers modifiers)
{
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    // A missing item counts as a failed copy, so it beeps and returns false.
    const bool copied = item
        && ((modifiers & Qt::AltModifier) ? item->writeAlternateContentToPasteboard(pasteboard)
                                          : item->writeToPasteboard(pasteboard, {}));
    if (!copied) {
        QVBeep();
        return false;
    }
    // Reached only after a successful copy; otherwise Shift would paste whatever the clipboard
    // held before.
    if (modifiers & Qt::ShiftModifier) {
        if (installedServices().hideAndPaste)
            installedServices().hideAndPaste();
        else
            QVInterApplicationServices::hideAndPaste();
    }
    return true;
}

void QVZRItemOpener::copySelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers)
{
    QVZRMainItemListManager &list = this->list();
    // Tries the list's multiple selection item, then one built from the staged items, then the
    // selected item. Unstaging has to wait until this choice is made.
    std::shared_ptr<QVZRItem> item = list.multipleSelectionItem();
    if (!item && list.numberOfStagedItems() > 0)
        item = QVZRItemFactories::multipleSelectionItemWithItems(list.stagedItems());
    if (!item)
        item = list.selectedItem();
    m_controller.browsing().unstageAllItems();
    if (item) {
        // Recorded before the copy is attempted, so a copy that fails counts as a use too.
        registerHabitsForItem(item, QVZRHabitReasonCopy);
        copyItem(item, modifiers);
    }
    // A subsearch ends with the copy only if the list still shows exactly its items.
    if (list.isSubsearchInProgress() && list.subsearchItems() == list.items())
        list.resetSubsearch();
}

void QVZRItemOpener::copy()
{
    copySelectedItemWithModifierFlags(Qt::NoModifier);
    // Checked after copying, so the item is still taken from the list as it was shown.
    if (m_controller.gestures().isAutoActivationInProgress())
        QVZRWindowManager::windowManager().hideZinnorApplication();
}

bool QVZRItemOpener::openQuickLookForItem(const std::shared_ptr<QVZRItem> &item, bool fullscreen)
{
    countFeature(QStringLiteral("QuickLook"));
    if (!item)
        return false;
    // Files to preview take precedence over large type. False means the item offers neither, and
    // no panel was shown.
    const QList<QUrl> urls = item->quickLookURLs();
    if (!urls.isEmpty()) {
        QVQuickLookPreviewPanel::sharedPreviewPanel().setURLs(urls, fullscreen);
        return true;
    }
    const QVariantMap largeType = item->quickLookLargeTypeProperties();
    if (largeType.isEmpty())
        return false;
    QVZRLargeType::sharedInstance().displayLargeTypeProperties(largeType);
    return true;
}

void QVZRItemOpener::preserveActiveWindow(double seconds)
{
    m_preserveActiveWindow = true;
    m_preserveActiveWindowTimer.setSingleShot(true);
    // Drops the connection of an earlier call; otherwise each call would add another one.
    m_preserveActiveWindowTimer.disconnect(this);
    connect(&m_preserveActiveWindowTimer, &QTimer::timeout, this, [this] { resetPreserveActiveWindow(); });
    // Starting a running timer restarts it, so the latest call sets the end. 1.5 seconds become
    // 1500 ms; a negative time becomes 0 and the flag falls as soon as the event loop runs.
    m_preserveActiveWindowTimer.start(std::max(0, int(seconds * 1000)));
}

} // namespace zinnor

#include "moc_QVZRItemOpener.cpp"
