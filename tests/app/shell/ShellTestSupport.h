// Fakes of the shell's tests: a window controller target that records what
// the keys asked of it and moves the selection of a plain item list, a window
// manager and a window controller that record, items with a name and a
// feature, and an alert presenter that answers with a chosen button.
#pragma once

#include "QVModalAlert.h"
#include "QVPropertyList.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRItem.h"
#include "QVZRItemListManager.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindowManager.h"

#include <QStringList>
#include <memory>

namespace zinnor {

// The display name and the search string are the same field, so a test that changes the name
// changes what is shown and what is searched together.
class ShellTestItem : public QVZRItem
{
public:
    QString name = QStringLiteral("Item");
    QString feature;
    QString displayName() const override { return name; }
    QString searchString() const override { return name; }
    QString featureKey() const override { return feature; }
};

// The name goes into the string passed to create() as well as into the field, so "A" gives
// "shelltest:A". Two items made with the same name therefore share that string.
inline std::shared_ptr<ShellTestItem> makeShellItem(const QString &name, const QString &feature = QString())
{
    auto item = QVZRItem::create<ShellTestItem>(nullptr, QStringLiteral("shelltest:") + name);
    item->name = name;
    item->feature = feature;
    return item;
}

// Names count from zero: three items are "Item 0", "Item 1" and "Item 2". A count of zero gives an
// empty list.
inline QVZRItemListManager::ItemList makeShellItems(int count)
{
    QVZRItemListManager::ItemList items;
    for (int i = 0; i < count; ++i)
        items.append(makeShellItem(QStringLiteral("Item %1").arg(i)));
    return items;
}

// The value as a binary property list.
inline QByteArray binaryPlist(const QVariant &value)
{
    return QVPropertyList::toData(value, QVPropertyList::Format::Binary);
}

// Adds only a public constructor, so tests work with the behaviour of the base class unchanged.
class PlainItemListManager : public QVZRItemListManager
{
public:
    PlainItemListManager() = default;
};

// Records every operation by name; selection moves act on the manager.
class RecordingTarget : public QVZRKeyHandlingTarget
{
public:
    // The manager must not be null, as select() uses it without a check. It is shared with the
    // test, which sees each move of the selection through its own pointer.
    explicit RecordingTarget(std::shared_ptr<QVZRItemListManager> manager)
        : m_manager(std::move(manager))
    { }

    // Entries stand in call order, so a test can compare the whole sequence. Some carry their
    // argument, such as "scrollPage -1"; the state queries and closeQuickLookPanel() leave no
    // entry.
    QStringList calls;
    // This and the flags below are the answers to the target's queries. A test sets them
    // beforehand to put the target into the state it needs.
    std::optional<QVZRFieldEditorState> field;
    std::shared_ptr<QVZRTextInputHandler> handler;
    // Keeps each handler ever attached, also after a detach, so the handlers stay alive and can
    // still be examined once the current one is cleared.
    QList<std::shared_ptr<QVZRTextInputHandler>> attached;
    bool listOpen = true;
    bool quickLookOpen = false;
    quint64 hotKeyModifiers = 0;
    // Holds one value for each "showChildren" entry in calls, in the same order.
    QList<quint64> childrenFlags;

    std::optional<QVZRFieldEditorState> fieldEditorState() const override { return field; }
    std::shared_ptr<QVZRTextInputHandler> textInputHandler() const override { return handler; }
    quint64 zinnorHotKeyModifierFlags() const override { return hotKeyModifiers; }
    bool isItemListOpen() const override { return listOpen; }
    bool isQuickLookPanelOpen() const override { return quickLookOpen; }

    // Reads the manager's count and current index, works out the new index and hands it back to
    // the manager. Only the wrap-around move goes past the start of the list; the plain moves stop
    // at the ends.
    void select(Selection selection) override
    {
        const qsizetype count = m_manager->numberOfItems();
        qsizetype index = m_manager->indexOfSelectedItem();
        switch (selection) {
        case Selection::Next:
            calls.append(QStringLiteral("selectNext"));
            // With three items, moving on from index 2 gives min(3, 2), so the last item stays
            // selected.
            index = std::min(index + 1, count - 1);
            break;
        case Selection::Previous:
            calls.append(QStringLiteral("selectPrevious"));
            // The type is named because the index and the literal 0 differ in type. From index 0
            // the result is max(-1, 0), so the first item stays selected.
            index = std::max<qsizetype>(index - 1, 0);
            break;
        case Selection::PreviousWrapAround:
            calls.append(QStringLiteral("selectPreviousWrapAround"));
            // With three items, index 2 moves to 1, and index 0 wraps to 2.
            index = index > 0 ? index - 1 : count - 1;
            break;
        case Selection::First:
            calls.append(QStringLiteral("selectFirst"));
            index = 0;
            break;
        case Selection::Last:
            calls.append(QStringLiteral("selectLast"));
            index = count - 1;
            break;
        }
        m_manager->selectItemAtIndex(index);
    }
    void scrollPage(int direction) override { calls.append(QStringLiteral("scrollPage %1").arg(direction)); }
    void showChildrenOfSelectedItem(quint64 flags) override
    {
        calls.append(QStringLiteral("showChildren"));
        childrenFlags.append(flags);
    }
    void showParentsOfSelectedItem(quint64) override { calls.append(QStringLiteral("showParents")); }
    void abbreviationDidChange(const QString &abbreviation) override
    {
        // An empty abbreviation is recorded as well, as the word followed by a single space.
        calls.append(QStringLiteral("abbreviation ") + abbreviation);
    }
    void closeItemListAndResetMode() override
    {
        calls.append(QStringLiteral("closeList"));
        // The flag changes with the call, so later isItemListOpen() queries see the list closed.
        // No method here opens it again; a test has to set it.
        listOpen = false;
    }
    void openSelectedItem(const QVKeyEvent &) override { calls.append(QStringLiteral("open")); }
    void performSelectedItemInstantOpen(const QVKeyEvent &) override { calls.append(QStringLiteral("instantOpen")); }
    void performSendTo() override { calls.append(QStringLiteral("sendTo")); }
    void hideApplication() override { calls.append(QStringLiteral("hide")); }
    void closeQuickLookPanel() override { quickLookOpen = false; }
    void beep() override { calls.append(QStringLiteral("beep")); }
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &attach) override
    {
        calls.append(QStringLiteral("attach"));
        attached.append(attach);
        // The new handler becomes the one textInputHandler() returns, replacing an earlier one
        // without a "detach" entry.
        handler = attach;
    }
    void detachTextInputHandler() override
    {
        calls.append(QStringLiteral("detach"));
        handler = nullptr;
    }
    void preventShowingZinnorWindowOnHotKeyUp() override { calls.append(QStringLiteral("preventShowOnHotKeyUp")); }
    // Reports success whatever the pasteboard holds, and keeps neither the pasteboard nor the
    // flag.
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &, bool) override
    {
        calls.append(QStringLiteral("selectFromPasteboard"));
        return true;
    }
    void showZinnorWindow() override { calls.append(QStringLiteral("showWindow")); }
    void toggleAutohide() override { calls.append(QStringLiteral("toggleAutohide")); }
    void copySelectedItemWithModifierFlags(quint64) override { calls.append(QStringLiteral("copyItem")); }
    void popUpZinnorMenu() override { calls.append(QStringLiteral("zinnorMenu")); }

private:
    std::shared_ptr<QVZRItemListManager> m_manager;
};

class RecordingWindowManager : public QVZRWindowManager
{
public:
    // Counts the requests only. Showing the window does not change keyWindow or visible, which a
    // test sets itself.
    int shown = 0;
    bool keyWindow = false;
    bool visible = false;
    void showZinnorWindow() override { ++shown; }
    bool zinnorWindowHasFocus() const override { return keyWindow; }
    bool isZinnorWindowVisible() const override { return visible; }
};

class RecordingWindowController : public QVZRApplicationWindowController
{
public:
    // Lets each key event through unless a test puts in its own function.
    std::function<bool(const QVKeyEvent &)> keyDown = [](const QVKeyEvent &) { return true; };
    QList<quint64> flagChanges;
    QList<QStringList> pasted;
    // Holds just the latest value, unlike flagChanges and pasted, which keep each call.
    bool indication = false;
    bool shouldSendKeyDownEvent(const QVKeyEvent &event) override { return keyDown(event); }
    // Answers whether keys must wait; keeps the call that lets them go on.
    std::function<bool()> keysWait = [] { return false; };
    // Stays empty until keysMustWait() has answered true once. A test calls it to let the waiting
    // keys go on, and must not do so before then, as calling an empty function throws.
    std::function<void()> resumeKeys;
    bool keysMustWait(std::function<void()> resume) override
    {
        // When keys need not wait, the given function is dropped and resumeKeys keeps its earlier
        // value. When they must, the new function replaces the one kept before.
        if (!keysWait())
            return false;
        resumeKeys = std::move(resume);
        return true;
    }
    void handleApplicationKeyEquivalentModifierFlagsChanged(quint64 flags) override { flagChanges.append(flags); }
    void pastePaths(const QStringList &paths) override { pasted.append(paths); }
    void setShowsInstantSendIndication(bool shows) override { indication = shows; }
};

// Installs the window manager and controller fakes for a test, and removes them.
class InstalledWindowFakes
{
public:
    // The fakes are held here as well as by the shared instances, so a test can set their answers
    // and read their records through the two members.
    InstalledWindowFakes()
        : manager(std::make_shared<RecordingWindowManager>())
        , controller(std::make_shared<RecordingWindowController>())
    {
        QVZRWindowManager::setSharedInstance(manager);
        QVZRApplicationWindowController::setSharedInstance(controller);
    }
    // Clears the shared instances instead of restoring earlier ones, so two of these objects must
    // not overlap: the end of the inner one would leave the outer without its fakes.
    ~InstalledWindowFakes()
    {
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRApplicationWindowController::setSharedInstance(nullptr);
    }
    std::shared_ptr<RecordingWindowManager> manager;
    std::shared_ptr<RecordingWindowController> controller;
};

// Answers every alert with the button, and keeps what was asked.
class AnsweringAlerts
{
public:
    explicit AnsweringAlerts(int button)
    {
        // The presenter keeps a pointer to this object, which must therefore stay where it is
        // until the destructor takes the presenter out again. The button is copied into it.
        m_previous = QVSetAlertPresenter([this, button](const QVAlertRequest &request) {
            asked.append(request.messageText);
            informative.append(request.informativeText);
            return button;
        });
    }
    // Puts back the presenter found at construction, so nested objects work as long as they end in
    // reverse order.
    ~AnsweringAlerts() { QVSetAlertPresenter(m_previous); }
    // Each alert adds one entry here and one to informative, so the same index in both belongs to
    // the same alert.
    QStringList asked;
    QStringList informative;

private:
    QVAlertPresenter m_previous;
};

} // namespace zinnor
