// Keeping the main window in step with the rest of the system: the result
// list's selection and content, settings, quits of other applications, file
// operations and the trash, mounted volumes, finished index scans, the end of
// a Large Type display (which continues a calculation), the window's own key
// and ordering events, the preview panel, and speech of the selected item.
// Everything arrives on the main thread.
//
// Mounts and unmounts come from the mounted-volumes observer of the index,
// which reads the kernel's mount table, with the mount point under
// "NSDevicePath"; speech is the shared speech synthesizer (the speech dispatcher).
//
// The main window's controller owns it; it observes from its construction
// to its destruction. Main thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <memory>

class QWidget;

namespace zinnor {

class QVQuickLookPreviewPanelDelegate;
class QVZRIndexingRule;
class QVZRItem;
class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRMainWindowObservers : public QObject
{
    Q_OBJECT
public:
    explicit QVZRMainWindowObservers(QVZRMainWindowController &controller);
    ~QVZRMainWindowObservers() override;

    void focusedItemListSelectionDidChange();
    void focusedItemListContentDidChange();
    void applicationWillHide();
    void applicationDidTerminate();
    void fileOperationDidComplete(qint64 operation, const QStringList &sources, const QString &destination);
    void fileBrowserServicesDidMoveToTrash(const QStringList &paths);
    void fileBrowserServicesDidUndoMoveToTrash(const QStringList &paths);
    // A volume was mounted (or unmounted) at the path.
    void mountedVolumesDidChange(bool mounted, const QString &devicePath);
    void indexingCompleted(const std::shared_ptr<QVZRIndexingRule> &rule);
    void largeTypeDidClose(const QVariantMap &userInfo);
    void windowWillHide();
    void windowDidHide();
    void windowDidGainFocus();
    void windowDidLoseFocus(QWidget *newActiveWindow);
    void speakSelectedItem();
    void sharedSpeechSynthesizerDidFinishSpeaking();
    // The clipboard history's entries changed.
    void clipboardHistoryItemsDidChange();
    // The attached text input handler's row limit, -1 without one.
    qint64 maxVisibleTextInputResultItems() const;

    // The entries last selected in the clipboard history and the snippets,
    // selected again when those lists show next.
    std::shared_ptr<QVZRItem> recentClipboardHistoryItem() const { return m_recentClipboardHistoryItem; }
    std::shared_ptr<QVZRItem> recentSnippetItem() const { return m_recentSnippetItem; }

private:
    void speakSelectedItemNow();
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    QTimer m_speakTimer;
    std::unique_ptr<QVQuickLookPreviewPanelDelegate> m_previewPanelDelegate;
    std::shared_ptr<QVZRItem> m_recentClipboardHistoryItem;
    std::shared_ptr<QVZRItem> m_recentSnippetItem;
};

} // namespace zinnor
