// The application object of zinnor. Before Qt's application object is built
// it prepares what must exist before any window: the support folder (made and
// migrated), the type-description replacements read from it, and the
// registered defaults. Every event passes through QVZRApplicationEvents
// (notify()); activation can be skipped once; the Quit command asks first
// when its key equivalent was typed; and the operations that scripts ask of
// the application are forwarded to the main window's controller and manager.
//
// main() makes one; shared() answers it (null in tests, which use
// QVZRApplicationEvents directly). Main thread only.
#pragma once

#include <QApplication>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace zinnor {

class QVZRIndexingRule;

class QVZRApplication : public QApplication
{
    Q_OBJECT
public:
    QVZRApplication(int &argc, char **argv);
    ~QVZRApplication() override;

    static QVZRApplication *shared();

    bool notify(QObject *receiver, QEvent *event) override;

    // Flags for the current and coming events (QVZRApplicationEvents).
    void setKeyUpInvocation(std::function<void()> invocation);
    void suppressSubsequentKeyRepeatEvents();
    void preventUserInputNotificationForCurrentEvent();
    void preventNextActivation();

    // Activates the program's window in front (unless the previous call
    // asked to skip this one).
    void activateIgnoringOtherApps(bool flag);
    // Hides the application, then the main window.
    void hide();
    // Asks for the user's attention to the window (the taskbar's flash),
    // except while an alert opens.
    void requestUserAttention(QWidget *window);

    // The Quit command: asks first when "AlternativeQuitKeyEquivalent" is off
    // and its key equivalent was typed, then quits.
    void askAndQuit();
    // Whether quitting goes on: asks first when "AlternativeQuitKeyEquivalent"
    // is off and the event being delivered is a key press.
    static bool confirmQuit();
    // What quitting does once confirmed (the start-up's termination, which
    // asks about unsaved index changes); quits at once by default.
    void setTerminationHandler(std::function<void()> handler) { m_terminationHandler = std::move(handler); }
    // The Quit menu item, its key equivalent kept up to date.
    QAction *quitMenuItem();
    void validateQuitMenuItem();

    // What scripts ask of the application.
    QVariant selection() const;
    void setSelection(const QVariant &selection);
    QString selectionAsText() const;
    void setSelectionAsText(const QString &text);
    QVariantList selectionAsList() const;
    void setSelectionAsList(const QVariantList &list);
    bool expectsAbbreviationInput() const;
    bool hasKeyboardFocus() const;
    QList<std::shared_ptr<QVZRIndexingRule>> orderedIndexingRules() const;
    void handleHideCommand();
    void handleRemainActiveCommand();
    void handlePlaySoundEffectCommand(quint32 soundIdentifier);

    // Returns when Option (Alt) is not held: polls every 0.1 s for at most
    // 5 s, then logs and returns. Without a way to ask the keyboard
    // (no X11), at once. The query answers whether Alt is held (nothing when
    // it cannot tell); sleep waits the interval. Both default to the real ones.
    struct OptionKeyWait
    {
        std::function<std::optional<bool>()> isOptionKeyDown;
        std::function<void(std::chrono::milliseconds)> sleep;
        std::chrono::milliseconds interval{100};
        std::chrono::milliseconds limit{5000};
    };
    // Whether Alt was released (false: the limit passed, or no way to ask).
    static bool waitUntilOptionKeyUp(const OptionKeyWait &wait);
    static bool waitUntilOptionKeyUp() { return waitUntilOptionKeyUp(OptionKeyWait{}); }

private:
    // Runs the start-up steps that precede the base application object and
    // passes the argument count on to it.
    static int &prepare(int &argc);

    QAction *m_quitMenuItem = nullptr;
    std::function<void()> m_terminationHandler;
};

} // namespace zinnor
