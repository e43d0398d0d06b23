#include "QVZRMainWindowObservers.h"

#include "QVEventModifierFlags.h"
#include "QVFileBrowserServices.h"
#include "QVFileOperationManager.h"
#include "QVInterApplicationServices.h"
#include "QVPathExtensions.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVSpeechSynthesizer.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRAppLogging.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRConfiguration.h"
#include "QVZRControllerSettings.h"
#include "QVZRHabits.h"
#include "QVZRHabitsStore.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemOpener.h"
#include "QVZRLargeType.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowManager.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRRecentItems.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRResultListDelegate.h"
#include "QVZRRunningApplicationsPoller.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputHandler.h"
#include "QVZRVolumeObserver.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace zinnor {

namespace {

// The items as a set of objects (one item may be listed once only).
QSet<const QVZRItem *> identities(const QVZRItemList &items)
{
    QSet<const QVZRItem *> set;
    for (const std::shared_ptr<QVZRItem> &item : items)
        set.insert(item.get());
    return set;
}

using QVZRControllerSettings::boolDefault;
using QVZRControllerSettings::defaults;

constexpr int speakDelayMilliseconds = 300;
constexpr int lastSpokenMemoryMilliseconds = 1500;
// The part of modifier flags that keys answer to.
constexpr quint64 keyEquivalentFlags = 0x1e0000;
// Browse options of the index enumerator over all items, hidden ones too.
constexpr qint64 allIndexItemsOptions = 15;
constexpr qint64 indexItemsOptions = 2;

bool isVolume(const QVZRItem &item)
{
    const QString type = item.itemType();
    return type == QLatin1String("<volume>") || type == QLatin1String("<removable-volume>");
}

// The item spoken last, for the whole process: the same item is not spoken
// twice in a row within a short time.
struct LastSpoken
{
    std::weak_ptr<QVZRItem> item;
    quint64 generation = 0;
};
LastSpoken &lastSpoken()
{
    static LastSpoken last;
    return last;
}

// Speech through the shared synthesizer; one utterance at a time. The
// finished call of an utterance comes once, when it ends or is cancelled.
class SpeechDispatcher
{
public:
    static SpeechDispatcher &shared()
    {
        static SpeechDispatcher dispatcher;
        return dispatcher;
    }
    void speak(const QString &text, std::function<void()> finished)
    {
        QVSpeechSynthesizer &synthesizer = QVSpeechSynthesizer::sharedSpeechSynthesizer();
        QObject::disconnect(m_finished);
        if (!synthesizer.startSpeakingString(text))
            return;
        m_finished = QObject::connect(&synthesizer, &QVSpeechSynthesizer::didFinishSpeaking, &synthesizer,
                                      [this, finished = std::move(finished)] {
                                          QObject::disconnect(m_finished);
                                          if (finished)
                                              finished();
                                      });
    }
    void stop()
    {
        QObject::disconnect(m_finished);
        QVSpeechSynthesizer::sharedSpeechSynthesizer().stopSpeaking();
    }

private:
    QMetaObject::Connection m_finished;
};

void speak(const QString &text, std::function<void()> finished)
{
    const auto &services = QVZRItemOpener::desktopServices();
    if (services.speak)
        services.speak(text, std::move(finished));
    else
        SpeechDispatcher::shared().speak(text, std::move(finished));
}

void stopSpeaking()
{
    const auto &services = QVZRItemOpener::desktopServices();
    if (services.stopSpeaking)
        services.stopSpeaking();
    else
        SpeechDispatcher::shared().stop();
}

// The preview panel's questions, answered by the main window.
class PreviewPanelDelegate : public QVQuickLookPreviewPanelDelegate
{
public:
    explicit PreviewPanelDelegate(QVZRMainWindowController &controller)
        : m_controller(controller)
    { }
    // Keys go to the main window, so the arrows keep moving the list's
    // selection while the preview is open.
    std::optional<bool> previewPanelShouldHandleEvent(QVQuickLookPreviewPanel &, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            QCoreApplication::sendEvent(&m_controller.window(), event);
            return false;
        default:
            return true;
        }
    }
    std::optional<QRect> previewPanelFrameForURL(QVQuickLookPreviewPanel &, const QUrl &) override
    {
        QVZRWindow &window = m_controller.window();
        const QRectF frame = window.iconFrame();
        return QRect(window.mapToGlobal(frame.topLeft().toPoint()), frame.size().toSize());
    }
    void previewPanelWillClose(QVQuickLookPreviewPanel &) override
    {
        QWidget *key = QApplication::activeWindow();
        if (key != &m_controller.window() && !QVQuickLookPreviewPanel::isQuickLookWindow(key))
            QVZRWindowManager::windowManager().hideZinnorWindow();
    }

private:
    QVZRMainWindowController &m_controller;
};

} // namespace

QVZRMainWindowObservers::QVZRMainWindowObservers(QVZRMainWindowController &controller)
    : m_controller(controller)
{
    // When what Speak Text said ends, the Stop Speaking it offered goes.
    connect(&QVSpeechSynthesizer::sharedSpeechSynthesizer(), &QVSpeechSynthesizer::didFinishSpeaking, this,
            &QVZRMainWindowObservers::sharedSpeechSynthesizerDidFinishSpeaking);
    // The window's own list, among the lists of text input handlers and tests.
    const QVZRItemListManager *listManager = list().notificationObject();
    QVZRItemListAnnouncements &listAnnouncements = QVZRItemListManager::announcements();
    connect(&listAnnouncements, &QVZRItemListAnnouncements::focusedItemListSelectionDidChange, this,
            [this, listManager](const QVZRItemListManager *changed) {
                if (changed == listManager)
                    focusedItemListSelectionDidChange();
            });
    connect(&listAnnouncements, &QVZRItemListAnnouncements::focusedItemListContentDidChange, this,
            [this, listManager](const QVZRItemListManager *changed) {
                if (changed == listManager)
                    focusedItemListContentDidChange();
            });
    connect(&QVZRMainWindowManager::announcements(), &QVZRApplicationHidingAnnouncements::applicationWillHide, this,
            &QVZRMainWindowObservers::applicationWillHide);
    connect(&QVZRRunningApplicationsPoller::sharedPoller(), &QVZRRunningApplicationsPoller::applicationDidTerminate,
            this, &QVZRMainWindowObservers::applicationDidTerminate);
    connect(&QVFileOperationManager::defaultManager(), &QVFileOperationManager::didComplete, this,
            &QVZRMainWindowObservers::fileOperationDidComplete);
    connect(&QVFileBrowserServices::sharedInstance(), &QVFileBrowserServices::didMoveToTrash, this,
            &QVZRMainWindowObservers::fileBrowserServicesDidMoveToTrash);
    connect(&QVFileBrowserServices::sharedInstance(), &QVFileBrowserServices::didUndoMoveToTrash, this,
            &QVZRMainWindowObservers::fileBrowserServicesDidUndoMoveToTrash);
    // Volumes may be told on another thread: the calls come here queued.
    connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didMount, this,
            [this](const QString &path) { mountedVolumesDidChange(true, path); });
    connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didUnmount, this,
            [this](const QString &path) { mountedVolumesDidChange(false, path); });
    connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::indexingCompleted, this,
            &QVZRMainWindowObservers::indexingCompleted);
    connect(&QVZRLargeType::announcements(), &QVZRLargeTypeAnnouncements::didClose, this,
            &QVZRMainWindowObservers::largeTypeDidClose);
    QVZRWindow *window = &m_controller.window();
    connect(window, &QVZRWindow::willHide, this, &QVZRMainWindowObservers::windowWillHide);
    connect(window, &QVZRWindow::didHide, this, &QVZRMainWindowObservers::windowDidHide);
    connect(window, &QVZRWindow::itemListDidClose, this,
            [this] { m_controller.resultList().itemListViewControllerDidHide(); });

    connect(&defaults(), &QVUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("ShowAbbreviation")) {
            QTimer::singleShot(0, this, [this] { m_controller.browsing().noteSelectedItemDidChange(); });
        } else if (key == QLatin1String("AppendEnglishFilename")) {
            if (QVZRConfiguration::isConfigurationInitialized()) {
                const std::unique_ptr<QVZRItemEnumerator> items
                    = QVZRConfiguration::sharedConfiguration().indexEnumeratorWithOptions(allIndexItemsOptions);
                while (const std::optional<std::shared_ptr<QVZRItem>> item = items->nextObject())
                    if (*item)
                        (*item)->invalidateSearchCharacters();
            }
            for (const std::shared_ptr<QVZRItem> &item : list().items())
                item->invalidateSearchCharacters();
            invalidateLocalizedFilenames();
        }
    });

    connect(&QVZRClipboardHistory::announcements(), &QVZRClipboardHistoryAnnouncements::itemsDidChange, this,
            &QVZRMainWindowObservers::clipboardHistoryItemsDidChange);
    // The window shows the staged items as one while there are any.
    connect(&list(), &QVZRMainItemListManager::selectedItemsChanged, this, [this] {
        m_controller.window().setMultipleSelectionItem(list().numberOfStagedItems() > 0
                                              ? std::static_pointer_cast<QVZRMultipleSelectionItem>(
                                                    QVZRItem::create<QVZRMultipleSelectionItem>(
                                                        nullptr, QString(), list().selectedItems()))
                                              : nullptr);
    });

    m_speakTimer.setSingleShot(true);
    connect(&m_speakTimer, &QTimer::timeout, this, [this] { speakSelectedItemNow(); });

    m_previewPanelDelegate = std::make_unique<PreviewPanelDelegate>(m_controller);
    QVQuickLookPreviewPanel::sharedPreviewPanel().setDelegate(m_previewPanelDelegate.get());
}

QVZRMainWindowObservers::~QVZRMainWindowObservers()
{
    if (QVQuickLookPreviewPanel::sharedPreviewPanel().delegate() == m_previewPanelDelegate.get())
        QVQuickLookPreviewPanel::sharedPreviewPanel().setDelegate(nullptr);
}

// ----------------------------------------------------------------------
// The list's selection and content.

QVZRMainItemListManager &QVZRMainWindowObservers::list() const
{
    return m_controller.mainItemListManager();
}

qint64 QVZRMainWindowObservers::maxVisibleTextInputResultItems() const
{
    const QVZRTextInputHandler *handler = m_controller.window().textInputHandler();
    return handler ? handler->maxVisibleTextInputResultItems() : -1;
}

void QVZRMainWindowObservers::focusedItemListSelectionDidChange()
{
    QVZRMainItemListManager &list = this->list();
    if (QVZRItemListViewController *view = m_controller.window().itemListViewController())
        view->selectItemAtIndex(list.indexOfSelectedItem());
    m_controller.browsing().noteSelectedItemDidChange();

    const qint64 maxRows = maxVisibleTextInputResultItems();
    if (maxRows != m_controller.resultList().maxVisibleTextInputResultItems()) {
        m_controller.resultList().setMaxVisibleTextInputResultItems(maxRows);
        m_controller.window().updateWindowHeightAndDisplay(true);
    }
    if (boolDefault(QStringLiteral("SpeechSynthesisEnabled"), false))
        speakSelectedItem();

    QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    if (panel.isOpen()) {
        const std::shared_ptr<QVZRItem> item
            = list.isShowingTextInputResultOrSuggestions() ? list.selectedItem() : list.selectedSourceItem();
        const QList<QUrl> urls = item ? item->quickLookURLs() : QList<QUrl>();
        if (!urls.isEmpty())
            panel.setURLs(urls);
    }

    const std::shared_ptr<QVZRItem> source = list.selectedSourceItem();
    if (source && list.itemListMode() == QVZRMainItemListManager::ClipboardHistoryMode
        && source->className() == QVZRClipboardHistoryItem::staticClassName())
        m_recentClipboardHistoryItem = source;
    else if (source && list.itemListMode() == QVZRMainItemListManager::SnippetsMode
             && source->className() == QVZRSnippetItemBase::staticClassName())
        m_recentSnippetItem = source;
}

void QVZRMainWindowObservers::focusedItemListContentDidChange()
{
    focusedItemListSelectionDidChange();
    m_controller.browsing().reloadItemList();
}

// ----------------------------------------------------------------------
// Simple reactions.

void QVZRMainWindowObservers::clipboardHistoryItemsDidChange()
{
    m_recentClipboardHistoryItem.reset();
    const std::shared_ptr<QVZRItem> selected = list().selectedItem();
    const std::shared_ptr<QVZRItem> action = QVZRClipboardHistoryAction::sharedInstance();
    if (selected && action && selected == action) {
        m_controller.browsing().noteSelectedItemDidChange();
        return;
    }
    if (list().itemListMode() != QVZRMainItemListManager::ClipboardHistoryMode)
        return;
    const QVZRItemList entries = QVZRClipboardHistory::clipboardHistory().items();
    const QVZRItemList listed = list().items();
    const QSet<const QVZRItem *> entrySet = identities(entries);
    if (entrySet != identities(listed))
        list().refreshItemListContent(entries);
}

void QVZRMainWindowObservers::applicationWillHide()
{
    m_controller.closeItemListAndResetMode();
}

void QVZRMainWindowObservers::applicationDidTerminate()
{
    m_controller.browsing().updateRunningApps();
}

void QVZRMainWindowObservers::windowDidGainFocus()
{
    QVZRHabits::defaultHabits().resetAccessCountIncrementSuspension();
    if (QVZRHabits *habits = &QVZRHabits::defaultHabits(); auto *store = dynamic_cast<QVZRHabitsStore *>(habits))
        store->incrementInvocationCountAtNextFeatureAccess();
}

void QVZRMainWindowObservers::windowWillHide()
{
    QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    if (panel.isOpen())
        panel.close();
}

void QVZRMainWindowObservers::windowDidHide()
{
    QVZRItem::refreshIconsIfNeeded();
}

void QVZRMainWindowObservers::indexingCompleted(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const std::shared_ptr<QVZRItem> selected = list().selectedItem();
    if (!rule || !selected)
        return;
    if (const std::shared_ptr<QVZRItem> replacement = rule->replacementItemForSelectedItemAfterIndexUpdate(selected))
        list().replaceSelectedItemWithItems({replacement});
}

// ----------------------------------------------------------------------
// The window lost the key status.

void QVZRMainWindowObservers::windowDidLoseFocus(QWidget *newActiveWindow)
{
    if (m_controller.shouldPreserveActiveWindow()) {
        m_controller.window().showAndActivate();
        return;
    }
    // The preview of the selected item keeps the list as it is.
    if (newActiveWindow && QVQuickLookPreviewPanel::isQuickLookWindow(newActiveWindow))
        return;
    QVZRMainItemListManager &list = this->list();
    m_controller.gestures().resetZinnorHotKeyCount();
    m_controller.closeItemListAndResetMode();
    list.resetSubsearch();
    list.resetSendTo();
    if (list.numberOfStagedItems() > 0) {
        std::shared_ptr<QVZRItem> item = list.multipleSelectionItem();
        if (!item)
            item = QVZRItemFactories::multipleSelectionItemWithItems(list.stagedItems());
        if (item) {
            QVZRRecentItems::sharedInstance().addItem(item);
            QVZRRecentItemsRule::noteUsageOfItem(item);
        }
        list.dismissStagedItems();
        m_controller.resultList().refreshAllItems();
    }
    // With "Autohide" on the window hides itself and takes the indication
    // with it.
    const bool autohide = boolDefault(QStringLiteral("Autohide"), true);
    m_controller.gestures().autoActivateWithModifierFlags(Qt::NoModifier, !autohide);
    if (!autohide)
        m_controller.gestures().setShowsInstantSendIndication(false);
}

// ----------------------------------------------------------------------
// Files and volumes.

void QVZRMainWindowObservers::fileOperationDidComplete(qint64 operation, const QStringList &sources,
                                                       const QString &destination)
{
    if (operation != QVFileOperationMove)
        return;
    const std::shared_ptr<QVZRItem> selected = list().selectedSourceItem();
    bool changed = false;
    for (const QString &source : sources)
        if (selected && selected->notePathsDidMove(source, destination))
            changed = true;
    if (QVZRConfiguration::isConfigurationInitialized()) {
        const std::unique_ptr<QVZRItemEnumerator> items
            = QVZRConfiguration::sharedConfiguration().indexEnumeratorWithOptions(indexItemsOptions);
        while (const std::optional<std::shared_ptr<QVZRItem>> item = items->nextObject())
            if (*item && *item != selected)
                for (const QString &source : sources)
                    (*item)->notePathsDidMove(source, destination);
    }
    if (changed)
        list().showSiblingsOfItem(selected, false, true);
}

void QVZRMainWindowObservers::fileBrowserServicesDidMoveToTrash(const QStringList &paths)
{
    m_controller.browsing().removeItemsFromList(QVZRItemFactories::itemsWithPaths(paths), true);
    m_controller.browsing().unstageAllItems();
}

void QVZRMainWindowObservers::fileBrowserServicesDidUndoMoveToTrash(const QStringList &paths)
{
    const QVZRItemList items = QVZRItemFactories::itemsWithPaths(paths);
    if (items.isEmpty())
        return;
    list().showSiblingsOfItem(items.first(), true, true);
    if (items.size() >= 2) {
        m_controller.browsing().unstageAllItems();
        // The siblings are new items of the same files: stage those.
        const QVZRItemList listed = list().items();
        for (const std::shared_ptr<QVZRItem> &item : items) {
            const auto found
                = std::find_if(listed.cbegin(), listed.cend(), [&](const std::shared_ptr<QVZRItem> &other) {
                      return other == item || other->isEqual(*item)
                          || (!item->path().isEmpty() && other->path() == item->path());
                  });
            list().stageItem(found != listed.cend() ? *found : item);
        }
        m_controller.resultList().refreshAllItems();
    }
}

void QVZRMainWindowObservers::mountedVolumesDidChange(bool mounted, const QString &devicePath)
{
    QVZRMainItemListManager &list = this->list();
    const QVZRItemList items = list.items();
    if (std::all_of(items.cbegin(), items.cend(),
                    [](const std::shared_ptr<QVZRItem> &item) { return item && isVolume(*item); })) {
        list.refreshItemListContent(QVZRItemFactories::volumeItemsWithParent(nullptr, true));
        return;
    }
    if (!mounted) {
        const auto gone = std::find_if(items.cbegin(), items.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
            return item->path() == devicePath;
        });
        if (gone != items.cend())
            m_controller.browsing().removeItemsFromList({*gone}, true);
        return;
    }
    if (m_controller.opener().isAwaitingMountedVolume()) {
        m_controller.opener().setAwaitingMountedVolume(false);
        if (const std::shared_ptr<QVZRItem> volume = QVZRItemFactories::itemWithPath(devicePath)) {
            // The volume is browsed from the top of the file system.
            list.setItemListContentToSingleItem(QVZRItemFactories::filesystemRootItemWithParent(nullptr));
            list.showChildrenOfItem(volume, 0, true);
        }
    }
}

// ----------------------------------------------------------------------
// Large Type closed: a calculator's result goes on with the key that closed it.

void QVZRMainWindowObservers::largeTypeDidClose(const QVariantMap &userInfo)
{
    const QString characters = userInfo.value(QStringLiteral("characters")).toString();
    const QChar key = characters.size() == 1 ? characters.at(0) : QChar();
    const quint64 modifiers = userInfo.value(QStringLiteral("modifierFlags")).toULongLong() & keyEquivalentFlags;
    const QString result = userInfo.value(QStringLiteral("string")).toString();
    const bool returnKey = key == QChar(13) || key == QChar(3);

    if (modifiers == QVEventModifierFlag::shift && returnKey) {
        if (QVZRItemOpener::desktopServices().pasteInFrontmostApplication)
            QVZRItemOpener::desktopServices().pasteInFrontmostApplication(result);
        else
            QVInterApplicationServices::pasteInFrontmostApplication(result);
        return;
    }
    if (userInfo.value(QStringLiteral("context")).toString() != QLatin1String("Calculator"))
        return;
    const QString reason = userInfo.value(QStringLiteral("reason")).toString();
    if (reason == QLatin1String("copy")) {
        QVZRWindowManager::windowManager().hideZinnorApplication();
        return;
    }
    if (reason != QLatin1String("keyDown"))
        return;

    QVZRTextInputHandler *handler = m_controller.window().textInputHandler();
    QString text;
    bool selected = false;
    if (QStringLiteral("+*-/").contains(key) && !key.isNull()) {
        text = result + key;
    } else if (key == QLatin1Char('x')) {
        text = result + QLatin1Char('*');
    } else if (key == QLatin1Char('=')) {
        text = result + QLatin1Char('+');
    } else if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('a')) {
        text = key;
    } else if (QStringLiteral("()[]").contains(key) && !key.isNull()) {
        text = QStringLiteral("(%1)").arg(result);
    } else if (key == QChar(9) || key == QChar(32)) {
        text = result;
        selected = true;
    } else if (handler && returnKey) {
        text = result;
        selected = true;
    } else {
        QVZRWindowManager::windowManager().hideZinnorApplication();
        return;
    }
    const QVRange range = selected ? QVRange{0, text.size()} : QVRange{text.size(), 0};
    if (handler)
        handler->setString(text, range);
    else
        m_controller.abbreviationSearch().attachTextInputHandler(
            QVZRCalculatorTextInputHandler::handlerWithString(text, selected));
}

// ----------------------------------------------------------------------
// Speech of the selected item.

void QVZRMainWindowObservers::speakSelectedItem()
{
    stopSpeaking();
    m_speakTimer.start(speakDelayMilliseconds);
}

void QVZRMainWindowObservers::speakSelectedItemNow()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item || lastSpoken().item.lock() == item)
        return;
    QPointer<QVZRMainWindowObservers> self(this);
    speak(item->accessibilityTitle(), [self] {
        if (self)
            self->sharedSpeechSynthesizerDidFinishSpeaking();
    });
    lastSpoken().item = item;
    const quint64 generation = ++lastSpoken().generation;
    QTimer::singleShot(lastSpokenMemoryMilliseconds, [generation] {
        if (lastSpoken().generation == generation)
            lastSpoken().item.reset();
    });
}

void QVZRMainWindowObservers::sharedSpeechSynthesizerDidFinishSpeaking()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (item && item->className() == QVZRStopSpeakingAction::staticClassName() && !item->parentItem())
        QVZRWindowManager::windowManager().hideZinnorApplication();
}

} // namespace zinnor

#include "moc_QVZRMainWindowObservers.cpp"
