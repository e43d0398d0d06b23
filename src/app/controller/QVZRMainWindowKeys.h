// The keys of the main window: the window hands every key press and release
// to the controller, which passes it here, to the key handling
// (QVZRKeyHandling). The key handling collects the abbreviation (each change
// runs the search) and calls back through its target for what the other
// keys do: the selection moves, opening, the commands, the action menu's key
// equivalents. Also Assign Abbreviation, which goes through the habit
// registration the keys use too.
//
// The main window's controller owns it. Main thread only.
#pragma once

#include <QObject>
#include <memory>

class QKeyEvent;

namespace zinnor {

class QVZRKeyHandling;
class QVZRKeyHandlingTarget;
class QVZRMainWindowController;

class QVZRMainWindowKeys : public QObject
{
    Q_OBJECT
public:
    explicit QVZRMainWindowKeys(QVZRMainWindowController &controller);
    ~QVZRMainWindowKeys() override;

    bool handleKeyDownEvent(QKeyEvent &event);
    bool handleKeyUpEvent(QKeyEvent &event);
    bool performKeyEquivalent(QKeyEvent &event);
    void cancelOperation(Qt::KeyboardModifiers modifiers);
    bool isCollectingAbbreviations();
    // Tab: send-to, or the text input's completion.
    void handleTabKeyEvent();
    bool canAssignAbbreviation() const;
    void assignAbbreviation();

    QVZRKeyHandling &keyHandling() const { return *m_keyHandling; }
    // The controller as the key handling and instant send see it.
    QVZRKeyHandlingTarget &keyTarget() const { return *m_keyTarget; }
    // The key event being handled, for the action menu's key equivalents.
    QKeyEvent *currentKeyEvent() const { return m_currentKeyEvent; }

private:
    QVZRMainWindowController &m_controller;
    std::unique_ptr<QVZRKeyHandlingTarget> m_keyTarget;
    std::unique_ptr<QVZRKeyHandling> m_keyHandling;
    QKeyEvent *m_currentKeyEvent = nullptr;
};

} // namespace zinnor
