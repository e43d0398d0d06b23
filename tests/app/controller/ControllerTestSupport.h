// What the tests of opening, the result list's delegate and the observers
// share: a main window with its real controller, a window manager that
// records what it is asked, desktop services that record instead of acting,
// a beep counter, and items whose open operation answers a chosen response.
#pragma once

#include "QVKeySynthesizer.h"
#include "QVUserDefaults.h"
#include "QVZRHabits.h"
#include "QVZRItem.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRPlainItemStore.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zinnor {

namespace QVControllerTest {

// An item with a name, an optional path and parent, children, and an open
// operation that answers the response and returns the items it is given.
class FakeItem : public QVZRItem
{
public:
    QString name;
    QString itemPath;
    // A weak reference, since childItems owns the children. With a strong one, a parent and child
    // that name each other would never be freed. parentItem() gives null once the parent is gone.
    std::weak_ptr<QVZRItem> parent;
    QVZRItemList childItems;
    qint64 response = QVZRActionResponseDone;
    // Handed out by an open only when the caller passes a list to fill, and whatever the response
    // is.
    QVZRItemList returned;
    bool revealable = false;
    // Called while the item opens (an action that keeps the window).
    std::function<void()> duringOpen;

    // What was asked of it.
    int opens = 0;
    int reveals = 0;
    std::shared_ptr<QVZRItem> lastArgument;
    // Shared by opening and revealing, so it holds the options of whichever came last.
    QVZRLaunchOptions lastOptions = 0;

    QString displayName() const override { return name; }
    QString path() const override { return itemPath; }
    std::shared_ptr<QVZRItem> parentItem() const override { return parent.lock(); }
    // The options make no difference, and the optional second argument is never written to.
    QVZRItemList children(quint64, std::shared_ptr<QVZRItem> * = nullptr) const override { return childItems; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const override
    {
        return !childItems.isEmpty();
    }
    bool canBeRevealed() const override { return revealable; }
    // Answers done whatever the chosen response is, which applies to opening alone.
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override
    {
        ++reveals;
        lastOptions = options;
        return QVZRActionResponseDone;
    }
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override
    {
        // The record is made before duringOpen runs, so the callback already sees this open
        // counted. The returned items and the response are read after it, so the callback can
        // still change both.
        ++opens;
        lastArgument = argument;
        lastOptions = options;
        if (duringOpen)
            duringOpen();
        if (items)
            *items = returned;
        return QVZRActionResponse(response);
    }
};

inline std::shared_ptr<FakeItem> makeItem(const QString &name, qint64 response = QVZRActionResponseDone)
{
    auto item = QVZRItem::create<FakeItem>(nullptr, QStringLiteral("fake:") + name);
    item->name = name;
    item->response = response;
    return item;
}

// Numbers start at 1: prefix "I" and count 3 give I1, I2 and I3. A count of zero gives an empty
// list.
inline QVZRItemList makeItems(const QString &prefix, int count)
{
    QVZRItemList items;
    for (int i = 1; i <= count; ++i)
        items.append(makeItem(prefix + QString::number(i)));
    return items;
}

inline QStringList namesOf(const QVZRItemList &items)
{
    QStringList names;
    // A null item becomes "<null>", so a wrong list fails as a readable difference instead of
    // crashing the test.
    for (const std::shared_ptr<QVZRItem> &item : items)
        names.append(item ? item->displayName() : QStringLiteral("<null>"));
    return names;
}

// Shows and hides nothing: records the requests and keeps a visible state.
class RecordingWindowManager : public QVZRWindowManager
{
public:
    QStringList calls;
    bool visible = true;
    void showZinnorWindow() override
    {
        calls.append(QStringLiteral("show"));
        visible = true;
    }
    void hideZinnorWindow() override
    {
        calls.append(QStringLiteral("hide window"));
        visible = false;
    }
    void hideZinnorApplication() override
    {
        calls.append(QStringLiteral("hide application"));
        visible = false;
    }
    bool isZinnorWindowVisible() const override { return visible; }
    // Focus follows visibility: a shown window counts as focused, and a hidden one does not.
    bool zinnorWindowHasFocus() const override { return visible; }
};

// Counts the features used.
class RecordingHabits : public QVZRHabits
{
public:
    QStringList features;
    void incrementAccessCountForFeature(const QString &featureKey) override { features.append(featureKey); }
};

class ControllerFixture : public ::testing::Test
{
protected:
    // The recorders are installed before the window is made, so that what the controller does
    // while it is created is recorded as well. The shared objects set here outlive the fixture and
    // are undone in TearDown.
    void SetUp() override
    {
        // Items made of text read their store; none is loaded here.
        if (!QVZRItemStore::hasSharedStore()) {
            m_store = std::make_shared<QVZRPlainItemStore>();
            QVZRItemStore::setSharedStore(m_store);
        }
        m_manager = std::make_shared<RecordingWindowManager>();
        QVZRWindowManager::setSharedInstance(m_manager);
        m_habits = std::make_shared<RecordingHabits>();
        QVZRHabits::setDefaultHabits(m_habits);
        // The handler refers to this fixture, so the previous one is kept and has to be put back
        // before the fixture goes away.
        m_previousBeep = QVSetBeepHandler([this] { ++m_beeps; });

        QVZRItemOpener::DesktopServices services;
        // Recorded as name and reason, such as "Folder:2". A null item leaves the name empty.
        services.registerHabits = [this](const std::shared_ptr<QVZRItem> &item, quint64 reason) {
            m_habitsRegistered.append(QStringLiteral("%1:%2").arg(item ? item->displayName() : QString()).arg(reason));
        };
        services.registerSendToTarget = [this](const std::shared_ptr<QVZRItem> &target,
                                               const std::shared_ptr<QVZRItem> &source) {
            m_sendToRecorded.append(target->displayName() + QStringLiteral(" for ") + source->displayName());
        };
        services.pasteInFrontmostApplication = [this](const QString &text) {
            m_pasted.append(text);
            return true;
        };
        // The marker tells a paste of the clipboard from a paste of given text, since both go to
        // the same list.
        services.hideAndPaste = [this] { m_pasted.append(QStringLiteral("<clipboard>")); };
        services.runOpenPanel = [this](const QString &title, const QString &prompt) {
            m_openPanels.append(title + QLatin1Char('|') + prompt);
            return m_openPanelAnswer;
        };
        services.activateApplication = [this](const QString &path) { m_activated.append(path); };
        services.playSound = [](const QString &) { };
        services.speak = [this](const QString &text, std::function<void()> finished) {
            m_spoken.append(text);
            // Kept and not called, so speech goes on until a test calls it.
            m_speechFinished = std::move(finished);
        };
        services.stopSpeaking = [] { };
        QVZRItemOpener::setDesktopServices(services);

        QVZRMainWindowController::Environment environment;
        // Reads the member at the time of the call, so a test changes the held modifiers by
        // assigning m_held, also after the controller exists.
        environment.heldModifiers = [this] { return m_held; };
        environment.keyRepeatDelay = [] { return 0.3; };
        environment.screenLocked = [] { return false; };
        environment.isNonactivatingPanel = [this] { return m_nonactivatingPanel; };
        // Has to come before the window is made, because the controller is then taken from the
        // window as its delegate. The cast gives null for a delegate of another type, and the
        // ASSERT reports that.
        QVZRMainWindowController::install({}, environment);
        m_window = std::make_unique<QVZRWindow>();
        m_controller = dynamic_cast<QVZRMainWindowController *>(m_window->delegate());
        ASSERT_TRUE(m_controller);
    }

    void TearDown() override
    {
        // The window goes first, while the services and recorders that the controller may still
        // call are in place. m_controller is not to be used after this.
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRItemOpener::setDesktopServices({});
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRHabits::setDefaultHabits(nullptr);
        QVSetBeepHandler(m_previousBeep);
        // Clears just a store this fixture installed. One that a derived fixture set beforehand is
        // left for that fixture to clear.
        if (m_store)
            QVZRItemStore::setSharedStore(nullptr);
        for (const char *key : {"ItemListVisibleRows", "ItemListVisibleRowsWhileBrowsing", "Autohide",
                                "SpeechSynthesisEnabled", "InstantOpenDuringSubsearch", "KeepItemListOpen"})
            QVUserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
    }

    QVZRMainItemListManager &list() const { return m_controller->mainItemListManager(); }
    QVZRMainWindowController &controller() const { return *m_controller; }

    // Shows the items with the row selected, in the list mode.
    void show(const QVZRItemList &items, qsizetype selected = 0, qint64 mode = QVZRMainItemListManager::DefaultMode)
    {
        list().setItemListContent(items, selected, mode, true);
        // Showing the list showed the window; the tests count from here.
        m_manager->calls.clear();
    }
    // The window manager's calls that hid the window or the application.
    QStringList hidings() const
    {
        // Works on a copy, so the record itself stays complete. The order of the remaining calls
        // is kept.
        QStringList calls = m_manager->calls;
        calls.removeAll(QStringLiteral("show"));
        return calls;
    }

    // Stays null when a shared store was already set before SetUp.
    std::shared_ptr<QVZRPlainItemStore> m_store;
    std::shared_ptr<RecordingWindowManager> m_manager;
    std::shared_ptr<RecordingHabits> m_habits;
    std::function<void()> m_previousBeep;
    int m_beeps = 0;
    QStringList m_habitsRegistered;
    QStringList m_sendToRecorded;
    QStringList m_pasted;
    QStringList m_openPanels;
    // What the open panel returns. Left empty, it answers with no paths.
    QStringList m_openPanelAnswer;
    QStringList m_activated;
    QStringList m_spoken;
    std::function<void()> m_speechFinished;
    Qt::KeyboardModifiers m_held;
    bool m_nonactivatingPanel = true;
    std::unique_ptr<QVZRWindow> m_window;
    // Not owned: it is the delegate of m_window and is valid only as long as that window is.
    QVZRMainWindowController *m_controller = nullptr;
};

} // namespace QVControllerTest

} // namespace zinnor
