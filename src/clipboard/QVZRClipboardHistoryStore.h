// The clipboard history of the application (QVZRClipboardHistory.h is what
// the rest of the program sees of it). While enabled it samples the general
// clipboard after each change it announces, turns each new content into an entry
// (QVZRClipboardHistoryItem), finds out which application copied it, drops
// content of password managers and ignored applications and what the history
// wrote itself, moves repeated content to the front, merges a copy into the
// previous entry when the user asks with a quick second copy key or a
// Shift-click ("ReriZazer"), keeps the list within its capacity, and keeps it
// across launches in the cache "ClipboardHistory".
//
// On X11 the sampling compares the clipboard's change count with the one it
// last saw. Wayland hands the clipboard to an application only while it has
// the keyboard focus; where the compositor lets Zinnor watch the clipboard
// from the background (QVBackgroundClipboard), the history samples that as
// it does the X11 clipboard, else it looks when Zinnor's window gains the
// focus. On Wayland it records copies without an originator and has no
// ReriZazer.
//
// The cache is written five seconds after every change and at quit,
// atomically and readable by the user alone; clearing the history, switching
// it off or switching persistence off deletes it. The history cannot be made
// again: a file the cache's crash guard set aside (when two reads of it did
// not finish, or it could not be decoded) is offered back once the history
// runs, in an alert that blocks nothing. Restoring puts its entries before
// the present ones and removes the file once the whole history is saved;
// "Keep Aside" leaves it, and it is not offered again ("ClipboardHistoryKeptAside"
// holds the names of such files). Main thread only.
#pragma once

#include "QVHotKeyResponder.h"
#include "QVProcess.h"
#include "QVTimestamp.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardOriginator.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVBackgroundClipboard;
class QVPasteboard;
class QVZRClipboardHistoryItem;
class QVZRReriZazerRequirementsController;

class QVZRClipboardHistoryStore : public QObject, public QVZRClipboardHistory, public QVHotKeyResponder
{
    Q_OBJECT
public:
    // What the store asks of the desktop; tests put their own in its place.
    struct Environment
    {
        // The originator of the current clipboard content, given the process
        // that had the keyboard at the copy key (or the one named by a
        // key-window change), null when none (see QVZRClipboardOriginator).
        std::function<QVZRClipboardOriginator(const QVProcessPtr &process)> originator;
        // The process in front now (kept at the first copy key).
        std::function<QVProcessPtr()> frontProcess;
        // The modifier keys held now.
        std::function<Qt::KeyboardModifiers()> modifiers;
        // Sends the paste key to the front application.
        std::function<void()> triggerPaste;
        // The merge sound.
        std::function<void()> playMergeSound;
        // Whether the desktop lets the history watch the clipboard and the
        // keys (X11), or only look while it has the focus (Wayland).
        bool canSample = true;
        // On Wayland, the clipboard as watched from the background, where the
        // compositor allows it (null elsewhere): sampled in place of the
        // general pasteboard.
        QVBackgroundClipboard *backgroundClipboard = nullptr;
        // Whether the store hooks itself to the desktop: hot keys, the key
        // and mouse monitors, key-window changes and the trust alert. Tests
        // drive those by hand.
        bool installsHooks = true;

        static Environment system();
    };

    // The registered defaults (also what tests start from).
    static QVariantMap registeredDefaults();
    static void registerDefaults();

    explicit QVZRClipboardHistoryStore(Environment environment = Environment::system(), QObject *parent = nullptr);
    ~QVZRClipboardHistoryStore() override;

    // The cache's name.
    static QString cacheName() { return QStringLiteral("ClipboardHistory"); }
    // Reads the stored entries on a pool thread, for the next store made to
    // take in place of reading them itself: the launcher begins it early in
    // its start, so that its main loop is free while the entries are read.
    // The store takes the entries only while the file is the one that was
    // read (same size, date and inode), else it reads the file again. Nothing
    // is read when the history is off or not kept across launches.
    static void beginReadingCache();
    // Waits for a read begun and not taken, and drops it.
    static void dropCacheRead();
    // Calls `then` on the context's thread, in a pass of the event loop of
    // its own, once a read begun is done (soon when none is under way): a
    // store made then takes the entries without waiting for them.
    static void whenCacheReadDone(QObject *context, std::function<void()> then);

    // QVZRClipboardHistory.
    QList<std::shared_ptr<QVZRItem>> items() const override;
    void ignoreNextChange() override { m_ignoreNextChange = true; }
    void dontIgnoreNextChange() override { m_ignoreNextChange = false; }
    void pasteAndRemoveLastItemFromHistory() override;
    void clearHistory() override;
    void removeItems(const QList<std::shared_ptr<QVZRItem>> &items) override;
    void promoteItem(const std::shared_ptr<QVZRItem> &item) override;
    bool isReriZazerEnabled() const override;
    bool isAccessibilityEnabled() const override;
    QString limitations() const override;

    // The entries, oldest first.
    const QList<std::shared_ptr<QVZRClipboardHistoryItem>> &entries() const { return m_items; }
    bool isEnabled() const { return m_enabled; }
    qint64 capacity() const;

    // The sampling step: looks at the clipboard once (the timer calls it).
    void checkPasteboard(const QVProcessPtr &process = nullptr);
    // A press of the copy key (from the key monitor).
    void copyKeyPressed(bool isARepeat);
    // A mouse button released anywhere.
    void mouseUp();
    // The held modifiers changed.
    void modifierFlagsChanged();
    // Saves the list (quit).
    void applicationWillTerminate();

    // QVHotKeyResponder.
    void hotKeyDown(QVHotKey &hotKey) override;
    void hotKeyUp(QVHotKey &hotKey) override;

    QVZRReriZazerRequirementsController &requirementsController() const { return *m_requirements; }

signals:
    // The list changed.
    void itemsChanged();

private:
    void setEnabled(bool enabled);
    void updateCopyObservation();
    std::shared_ptr<QVZRClipboardHistoryItem> reriZazer(std::shared_ptr<QVZRClipboardHistoryItem> entry,
                                                        const QString &bundleIdentifier);
    qsizetype indexOfEqualEntry(const QVZRClipboardHistoryItem &entry) const;
    void trimToCapacity();
    void noteChanged();
    void readCache();
    void offerSetAsideHistory();
    void restoreSetAsideHistory(const QString &path);
    QVZRClipboardOriginator currentOriginator(const QVProcessPtr &process) const;
    // The pasteboard sampled: the background clipboard where there is one,
    // else the general pasteboard.
    const QVPasteboard &sampledPasteboard() const;

    Environment m_environment;
    std::unique_ptr<QVZRReriZazerRequirementsController> m_requirements;
    // The observations of the key window and the modifiers while enabled.
    QList<QMetaObject::Connection> m_hookConnections;
    QTimer *m_timer = nullptr;
    QList<std::shared_ptr<QVZRClipboardHistoryItem>> m_items;
    QVProcessPtr m_keyDownCopyFrontProcess;
    qint64 m_changeCount = 0;
    qsizetype m_indexOfMostRecentDuplicate = -1;
    std::optional<QVTimestamp> m_shiftClickTimestamp;
    bool m_enabled = false;
    bool m_ignoreNextChange = false;
    QVTimestamp m_copyTimestamp;
    qint32 m_copyEventRepeatCount = 0;
    bool m_reriZazerPending = false;
    bool m_observingCopyEvents = false;
    bool m_loggedWayland = false;
    // A set-aside history is being offered or restored.
    bool m_offeringSetAside = false;
};

} // namespace zinnor
