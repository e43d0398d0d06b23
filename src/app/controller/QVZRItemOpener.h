// Opening items and their responses: what Return, a double click, a
// committed text input or a switcher gesture's release does in the main
// window. It chooses what to open (the selected item, the staged items, or a
// send-to target with its source), derives the launch options from the
// modifier keys, records the use, lets the item open itself, and then acts
// on the item's response code (QVZRActionResponse): hide the window or the
// application, show the returned items, start a text input, show children or
// siblings, wait for a volume, or keep the window up. Also copying items and
// Quick Look.
//
// The main window's controller owns it; the keys, the result list, the
// commands and the drops open through it. Main thread only.
#pragma once

#include "QVZRItem.h"
#include "QVZRLaunchOptions.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRMainItemListManager;
class QVZRMainWindowController;
class QVZRTextInputHandler;

class QVZRItemOpener : public QObject
{
    Q_OBJECT
public:
    // What opening and the observers ask of the desktop; tests replace
    // members, a null member is the desktop's own.
    struct DesktopServices
    {
        // Records a use of the item (habits, recent items, feature counts).
        std::function<void(const std::shared_ptr<QVZRItem> &item, quint64 reason)> registerHabits;
        // Records the target chosen for the source of a send-to.
        std::function<void(const std::shared_ptr<QVZRItem> &target, const std::shared_ptr<QVZRItem> &source)>
            registerSendToTarget;
        // Pastes the text into the application in front.
        std::function<bool(const QString &text)> pasteInFrontmostApplication;
        // Hides the launcher and pastes the clipboard into the application in front.
        std::function<void()> hideAndPaste;
        // Asks for files and folders; the chosen paths, none when cancelled.
        std::function<QStringList(const QString &title, const QString &prompt)> runOpenPanel;
        // Brings the running application of the path (a desktop entry) to
        // the front unless it is the file manager.
        std::function<void(const QString &applicationPath)> activateApplication;
        // Plays a sound file.
        std::function<void(const QString &path)> playSound;
        // Speaks the text; finished runs when the speech ends (not when
        // it is stopped or cannot start).
        std::function<void(const QString &text, std::function<void()> finished)> speak;
        std::function<void()> stopSpeaking;
    };
    static void setDesktopServices(DesktopServices services);
    static const DesktopServices &desktopServices();

    explicit QVZRItemOpener(QVZRMainWindowController &controller);

    // Return with the modifiers: commits an attached text input, else opens
    // the selection.
    void openSelectedItem(Qt::KeyboardModifiers modifiers);
    void openSelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen = false);
    void performSelectedItemInstantOpen(Qt::KeyboardModifiers modifiers);
    void openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument,
                  QVZRLaunchOptions options);
    bool prepareToOpenItem(const std::shared_ptr<QVZRItem> &item);
    void handleActionResponse(qint64 response, std::shared_ptr<QVZRItem> item,
                              const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                              const QVZRItemList &returnedItems);
    void commitTextInput(QVZRTextInputHandler &handler, const QString &string, QVZRLaunchOptions options);
    void runOpenPanelForItem(const std::shared_ptr<QVZRItem> &item);
    void copy();
    void copySelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers);
    bool copyItem(const std::shared_ptr<QVZRItem> &item, Qt::KeyboardModifiers modifiers);
    bool openQuickLookForItem(const std::shared_ptr<QVZRItem> &item, bool fullscreen);
    void playInstantOpenSoundEffect();
    void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason);
    void registerHabitsForSelectedItem(quint64 reason);

    // Keeps the window after the action being run (cleared by the next open
    // or commit).
    void preventHidingZinnorForCurrentAction() { m_preventHidingZinnorForCurrentAction = true; }
    bool shouldPreventHidingZinnorForCurrentAction() const { return m_preventHidingZinnorForCurrentAction; }
    void resetPreventHiding() { m_preventHidingZinnorForCurrentAction = false; }
    // The window takes the key status back whenever it loses it in the next
    // seconds.
    void preserveActiveWindow(double seconds);
    bool shouldPreserveActiveWindow() const { return m_preserveActiveWindow; }
    void resetPreserveActiveWindow() { m_preserveActiveWindow = false; }
    // A response asked to browse the next volume mounted; any click or key
    // ends the wait.
    bool isAwaitingMountedVolume() const { return m_awaitMountedVolume; }
    void setAwaitingMountedVolume(bool awaiting) { m_awaitMountedVolume = awaiting; }

private:
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    bool m_preventHidingZinnorForCurrentAction = false;
    bool m_preserveActiveWindow = false;
    bool m_awaitMountedVolume = false;
    QTimer m_preserveActiveWindowTimer;
};

} // namespace zinnor
