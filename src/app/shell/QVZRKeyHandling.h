// What every key pressed while the main window is key does: part of the
// abbreviation (handed to the collector), a navigation or command key for
// the result list, or text for the input field. It also stages items with
// the keyboard (Shift-arrows, Command-arrows, comma), translates the Control
// navigation schemes (the user default "ControlKeyNavigationMode" and the
// Emacs keys that work in every mode), and answers the application-switching
// list's Hide, Quit and Kill keys.
//
// The main window's controller owns one, asks it for every key press and
// release and for key equivalents, and is its target for what the keys do.
// Tests drive it with key-event values and a fake target. Main thread only.
#pragma once

#include "QVKeyEvent.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRAbbreviationCollector;
class QVZRApplicationEvents;
class QVZRItemListManager;
class QVZRKeyHandlingTarget;

// Character codes of the keys without a character of their own.
namespace QVZRFunctionKey {
enum : char16_t {
    Enter = 3,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    BackTab = 25,
    Escape = 27,
    Delete = 127,
    Up = 0xF700,
    Down = 0xF701,
    Left = 0xF702,
    Right = 0xF703,
    Home = 0xF729,
    Begin = 0xF72A,
    End = 0xF72B,
    PageUp = 0xF72C,
    PageDown = 0xF72D,
    F10 = 0xF70D,
};
}

class QVZRKeyHandling
{
public:
    // Seconds on a monotonic scale (the time of key presses).
    using Clock = std::function<double()>;

    // Within this time a second Right press is taken by the field.
    static constexpr double rightArrowRepeatInterval = 0.3;

    QVZRKeyHandling(QVZRKeyHandlingTarget &target, std::shared_ptr<QVZRItemListManager> itemListManager,
                    QVZRApplicationEvents *events = nullptr, Clock clock = {});
    ~QVZRKeyHandling();

    QVZRAbbreviationCollector &abbreviationCollector() const { return *m_collector; }
    bool isCollectingAbbreviations() const;

    // Before dispatch: false when the key was consumed (copy in text input,
    // the application-switching list's keys).
    bool shouldSendKeyDownEvent(const QVKeyEvent &event);
    // True when handled here; false lets the input field take the key.
    bool handleKeyDownEvent(const QVKeyEvent &event);
    bool handleKeyUpEvent(const QVKeyEvent &event);
    bool performKeyEquivalent(const QVKeyEvent &event);
    // Escape in the text field (with the event's modifier flags), and Cancel.
    void cancelOperation(quint64 modifierFlags);
    void cancel();

    // The character code and key-equivalent flags of the event, the Control
    // navigation applied; wrapAround (when given) tells the
    // application-switching list's hot-key wrap.
    void getCharacterCode(const QVKeyEvent &event, char16_t *character, quint64 *flags, bool *wrapAround = nullptr);

    // Staging.
    void toggleStagingOfSelectedItem();
    void stageSelectedItem();
    void unstageAllItems();
    void dismissStagedItems();
    void resetStagingDirection() { m_stagingDirection = 0; }
    void modifyStagedItems(int direction);
    void rearrangeStagedItems(int direction);
    int stagingDirection() const { return m_stagingDirection; }

    // What Tab does: commits a text input's completion, then starts or
    // moves on in a send-to (the Send to menu entry does the same).
    void handleTabKey();

private:
    void handleNonAbbreviationKey(const QVKeyEvent &event, char16_t character, quint64 flags, bool wrapAround);
    void handleUpDownArrowKey(char16_t character, quint64 flags, bool isARepeat, bool wrapAround);
    void handleRightArrowKey(quint64 flags, bool isARepeat);
    void handleBackTabKey();
    void handleSpaceKey(quint64 flags);
    // Whether the words typed so far, each whole, lead on to a further word
    // of the name of an item in the list.
    bool typedWordsLeadOnInAListedName() const;
    void handleEscapeKey(quint64 flags);
    QVZRApplicationEvents &events() const;

    QVZRKeyHandlingTarget &m_target;
    std::shared_ptr<QVZRItemListManager> m_itemListManager;
    QVZRApplicationEvents *m_events;
    Clock m_clock;
    std::unique_ptr<QVZRAbbreviationCollector> m_collector;
    // Owns the delayed calls, which end with the key handling.
    std::unique_ptr<QObject> m_timerContext;
    qsizetype m_stagingStartIndex = -1;
    int m_stagingDirection = 0;
    bool m_stagingActionStages = true;
    bool m_instantInfoBrowsingInProgress = false;
    double m_lastRightArrowEventTimestamp = 0;
};

} // namespace zinnor
