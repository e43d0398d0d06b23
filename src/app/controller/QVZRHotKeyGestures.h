// The main window's hot keys and modifier gestures: it receives the five
// global hot keys ("ZinnorHotKey" brings up the window, "SpotlightHotKey",
// "CalculatorHotKey", "SnippetsHotKey" and "EmojiHotKey" start their lists),
// the clipboard history's hot keys and the modifier taps, and runs the main
// hot key's gestures: hold it for instant send, press it again with its
// modifiers held to switch between running applications, release the
// modifiers to open the selected one (auto activation). It also keeps the
// instant-send indication and what the last gesture waits for.
//
// What the gestures start are the controller's Targets; the desktop is
// asked through its Environment. Modifier flags are Qt's (Command = Super,
// Option = Alt). The main window's controller owns it. Main thread only.
#pragma once

#include "QVHotKeyResponder.h"
#include "QVZRClipboardHistory.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace zinnor {

class QVHotKeyCenter;
class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRHotKeyGestures : public QObject, public QVHotKeyResponder, public QVZRClipboardHistoryHotKeyResponder
{
    Q_OBJECT
public:
    // The five hot keys, in the order they are registered.
    static const QStringList &hotKeyIdentifiers();

    explicit QVZRHotKeyGestures(QVZRMainWindowController &controller);
    ~QVZRHotKeyGestures() override;

    // Registers the five hot keys with the centre. A hot key that cannot be
    // taken (another program holds its combination) is reported on standard
    // error, with its shortcut, the error and its setting; the others work.
    void registerHotKeys(QVHotKeyCenter &center);

    // QVHotKeyResponder
    void hotKeyDown(QVHotKey &hotKey) override;
    void hotKeyRepeat(QVHotKey &hotKey) override;
    void hotKeyUp(QVHotKey &hotKey) override;

    // QVZRClipboardHistoryHotKeyResponder
    void showClipboardHistory() override;
    void selectFromClipboardHistory() override;
    void pasteAndRemoveFromClipboardHistory() override;

    // The key-equivalent modifiers (Shift, Control, Alt, Super) changed,
    // in any window of the application or, for a released hot key, on the
    // keyboard.
    void handleApplicationKeyEquivalentModifierFlagsChanged(Qt::KeyboardModifiers modifiers);
    // The modifiers changed while the main window has the focus.
    void handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers);
    // A modifier tap: the tapped modifier as event modifier flags, and the
    // count of taps in a row.
    void modifierTap(quint64 modifierFlags, qint64 tapCount);
    // The observed modifiers of the tap settings changed.
    void updateModifierTaps();

    // Releasing these modifiers opens the selected item (none: off).
    void autoActivateWithModifierFlags(Qt::KeyboardModifiers flags, bool updateIndication = true);
    void resetAutoActivation() { autoActivateWithModifierFlags(Qt::NoModifier); }
    bool isAutoActivationInProgress() const { return m_autoActivationModifierFlags != Qt::NoModifier; }
    void setPreserveAutoActivation(bool preserve) { m_preserveAutoActivation = preserve; }
    void resetZinnorHotKeyCount() { m_zinnorHotKeyCount = 0; }
    void setModifierKeyActionInProgress() { m_modifierKeyActionInProgress = true; }
    void preventShowingZinnorWindowOnHotKeyUp();
    // Any click or key ends what the last gesture waited for.
    void resetAwaitFlags();
    // Whether the instant-send indication is shown: the next result becomes
    // the send-to targets.
    void setShowsInstantSendIndication(bool shows);
    bool showsInstantSendIndication() const { return m_showsInstantSendIndication; }

    // The state the gestures keep (read by the key handling and tests).
    quint64 zinnorHotKeyCount() const { return m_zinnorHotKeyCount; }
    Qt::KeyboardModifiers zinnorHotKeyModifierFlags() const { return m_zinnorHotKeyModifierFlags; }
    int zinnorHotKeyCode() const { return m_zinnorHotKeyCode; }
    Qt::KeyboardModifiers autoActivationModifierFlags() const { return m_autoActivationModifierFlags; }
    bool isZinnorHotKeyDown() const { return m_zinnorHotKeyIsDown; }
    bool isModifierKeyActionInProgress() const { return m_modifierKeyActionInProgress; }
    bool enforcesShowSubtitles() const { return m_enforceShowSubtitles; }
    bool isInstantSendPending() const { return m_instantSendTimer.isActive(); }

    // A tap setting: the modifier (event modifier flags, 0 for none) and the
    // number of taps (21 is two taps of Super).
    static quint64 modifierOfTapSetting(qint64 setting);
    static qint64 tapCountOfTapSetting(qint64 setting) { return setting / 10; }

private:
    void zinnorHotKeyDown(QVHotKey &hotKey);
    void zinnorHotKeyUp();
    void prepareActivation();
    void performAutoActivation();
    void updateEnforceShowSubtitlesForModifierFlags(Qt::KeyboardModifiers flags);
    void selectNextItemWrappingAround();
    double instantSendDelay() const;
    bool isWindowKey() const;
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    QTimer m_instantSendTimer;
    QPointer<QVHotKeyCenter> m_hotKeyCenter;

    quint64 m_zinnorHotKeyCount = 0;
    Qt::KeyboardModifiers m_zinnorHotKeyModifierFlags;
    int m_zinnorHotKeyCode = 0;
    Qt::KeyboardModifiers m_autoActivationModifierFlags;
    bool m_additionalModifiersPressed = false;
    bool m_showsInstantSendIndication = false;
    bool m_zinnorHotKeyIsDown = false;
    bool m_preventShowingZinnorWindowOnHotKeyUp = false;
    bool m_preserveAutoActivation = false;
    bool m_enforceShowSubtitles = false;
    bool m_modifierKeyActionInProgress = false;
    bool m_shiftWasDown = false;
};

} // namespace zinnor
