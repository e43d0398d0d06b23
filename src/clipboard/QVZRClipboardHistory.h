// The clipboard history as the rest of the program sees it: the main
// window's controller receives its hot keys and lists its entries, the
// clipboard-history actions paste and remove them, the settings window
// clears it and asks for the ReriZazer state, and anything that writes the
// general clipboard for its own purposes asks it to skip that change.
//
// The clipboard library (src/clipboard) installs the real history with
// setClipboardHistory() at start-up. Until then (and in programs without it,
// such as the tests of the libraries below it) the inert default keeps no
// entries, skips nothing and beeps when asked to paste the newest entry.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRClipboardHistory;
class QVZRItem;

// Tells of each change of whichever history is installed, so that an
// observer made before the history, or kept while it is replaced, hears it.
class QVZRClipboardHistoryAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The entries of the history changed.
    void itemsDidChange(QVZRClipboardHistory *history);
};

// The refusal beep (src/system).
void QVBeep();

// Receives the clipboard-history hot keys; the main window's controller.
class QVZRClipboardHistoryHotKeyResponder
{
public:
    virtual ~QVZRClipboardHistoryHotKeyResponder() = default;
    virtual void showClipboardHistory() = 0;
    virtual void selectFromClipboardHistory() = 0;
    virtual void pasteAndRemoveFromClipboardHistory() = 0;
};

class QVZRClipboardHistory
{
public:
    virtual ~QVZRClipboardHistory() = default;

    // The installed history, or the inert default.
    static QVZRClipboardHistory &clipboardHistory()
    {
        std::shared_ptr<QVZRClipboardHistory> &history = installed();
        static QVZRClipboardHistory fallback;
        return history ? *history : fallback;
    }
    static void setClipboardHistory(std::shared_ptr<QVZRClipboardHistory> history)
    {
        installed() = std::move(history);
    }

    // Where the changes of the entries are told.
    static QVZRClipboardHistoryAnnouncements &announcements()
    {
        // Lives until the process ends, like the installed history.
        static auto *announcements = new QVZRClipboardHistoryAnnouncements;
        return *announcements;
    }

    // The entries, newest first; empty while the history is disabled.
    virtual QList<std::shared_ptr<QVZRItem>> items() const { return {}; }
    // The hot keys go to the responder, held weakly by its owner's life:
    // the owner clears it (null) before it goes away.
    virtual void setHotKeyResponder(QVZRClipboardHistoryHotKeyResponder *responder) { m_responder = responder; }
    QVZRClipboardHistoryHotKeyResponder *hotKeyResponder() const { return m_responder; }

    // The next change of the general clipboard is not recorded: callers that
    // write the clipboard themselves call it just before writing, and the
    // second when the write did not happen after all.
    virtual void ignoreNextChange() { }
    virtual void dontIgnoreNextChange() { }

    // Pastes the newest entry into the front application and removes it;
    // an empty history beeps.
    virtual void pasteAndRemoveLastItemFromHistory() { QVBeep(); }
    // Removes every entry and the stored history.
    virtual void clearHistory() { }
    virtual void removeItems(const QList<std::shared_ptr<QVZRItem>> &items) { Q_UNUSED(items) }
    // Moves an entry of the history to the newest position.
    virtual void promoteItem(const std::shared_ptr<QVZRItem> &item) { Q_UNUSED(item) }

    virtual bool isReriZazerEnabled() const { return false; }
    virtual bool isAccessibilityEnabled() const { return false; }
    // What the history cannot do on this desktop, for the settings window;
    // empty when nothing is missing.
    virtual QString limitations() const { return QString(); }

protected:
    QVZRClipboardHistory() = default;

private:
    static std::shared_ptr<QVZRClipboardHistory> &installed()
    {
        static std::shared_ptr<QVZRClipboardHistory> history;
        return history;
    }
    QVZRClipboardHistoryHotKeyResponder *m_responder = nullptr;
};

} // namespace zinnor
