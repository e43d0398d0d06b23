// Whether a key that types waits among the application's own events: the
// abbreviation search asks it where the display's raw key presses cannot be
// read (Wayland, an X server without XInput 2, no display at all), so that
// the next key ends a long search there as QVTypedKeyPeek lets it on X11.
//
// Qt cannot look into its event queue without taking the events out. So,
// every few milliseconds of a search, the peek lets the event loop deliver
// what is waiting (timers and socket notifiers stay for later) and holds the
// input events back as they arrive: keys, shortcuts, input method, mouse,
// wheel and touch. When the peek
// goes, it hands them to their receivers again in their order, behind what
// waits already, so the window takes them after the search as if they had
// waited all along. A key counts as QVTypedKeyPeek's do: it types a
// character (Backspace and Delete too) with neither Control nor Super held.
// Main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <vector>

class QKeyEvent;

namespace zinnor {

class QVPendingKeyEvents : public QObject
{
    Q_OBJECT
public:
    // How long a search runs between two looks at the event queue: short
    // against the interval of typed keys, long against a pass of the event
    // loop. A search shorter than this never looks.
    static constexpr std::chrono::milliseconds passInterval{15};
    // Tests look at every question.
    static void setPassIntervalForTesting(std::chrono::milliseconds interval);

    QVPendingKeyEvents();
    // Hands the held events back.
    ~QVPendingKeyEvents() override;

    // True once a typing key has come; looks at the event queue when the
    // pass interval has gone by since the last look (or the start).
    bool keyTyped();
    // Whether the key event types into an abbreviation.
    static bool isTypingKey(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_sinceLastPass;
    bool m_typed = false;
    bool m_passing = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

} // namespace zinnor
