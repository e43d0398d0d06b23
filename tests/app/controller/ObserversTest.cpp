// The main window keeping in step with the system: losing the key status,
// Large Type closing on a calculator result, mounts and unmounts, the
// trash and its undo, and speech.
#include "ControllerTestSupport.h"
#include "FakeSpeechDispatcher.h"

#include "QVEventModifierFlags.h"
#include "QVFileBrowserServices.h"
#include "QVFileOperationManager.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVSingleLineTextField.h"
#include "QVSpeechSynthesizer.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemFactories.h"
#include "QVZRItemOpener.h"
#include "QVZRLargeType.h"
#include "QVZRLargeTypeDisplay.h"
#include "QVZRLargeTypeViewerWindow.h"
#include "QVZRMainWindowManager.h"
#include "QVZRRecentItems.h"
#include "QVZRTextInputHandler.h"
#include "QVZRVolumeObserver.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

namespace zinnor {

namespace QVControllerTest {

namespace {

// Drives the controller from outside: a test emits a signal of one of the shared announcement
// objects, or calls windowDidLoseFocus, and then reads the list, the window and the calls recorded
// in m_manager.
class Observers : public ControllerFixture
{
protected:
    // Plays the notice of a closing panel. The shown string is fixed at 42, so the expected texts
    // in the tests below are built from it; the defaults stand for a calculator result closed by a
    // key without modifiers.
    void closeLargeType(const QString &characters, quint64 modifierFlags = 0,
                        const QString &context = QStringLiteral("Calculator"),
                        const QString &reason = QStringLiteral("keyDown"))
    {
        emit QVZRLargeType::announcements().didClose({{QStringLiteral("string"), QStringLiteral("42")},
                                                      {QStringLiteral("characters"), characters},
                                                      {QStringLiteral("modifierFlags"), modifierFlags},
                                                      {QStringLiteral("context"), context},
                                                      {QStringLiteral("reason"), reason}});
    }
    // Compares items by path, for lists whose items were built separately and are different
    // objects.
    QStringList mountPaths(const QVZRItemList &items) const
    {
        QStringList paths;
        for (const std::shared_ptr<QVZRItem> &item : items)
            paths.append(item->path());
        return paths;
    }
    // Shows an ordinary item above the item of a mounted volume (the folder);
    // the ordinary item, or null when the volume's item could not be made.
    std::shared_ptr<QVZRItem> showOtherAboveVolume(const QTemporaryDir &volume)
    {
        // The type string makes a plain temporary folder a volume item, so no test needs a real
        // mount.
        const std::shared_ptr<QVZRItem> volumeItem
            = QVZRItemFactories::itemWithPath(volume.path(), QStringLiteral("<volume>"));
        // A fatal assertion needs a function returning void, so the failure goes back as null and
        // the caller asserts on it.
        if (!volumeItem)
            return nullptr;
        const auto other = makeItem(QStringLiteral("Other"));
        show({other, volumeItem});
        return other;
    }
};

// A handler that keeps the string set on it, with its selection.
class RecordingHandler : public QVZRTextInputHandler
{
public:
    RecordingHandler()
        : QVZRTextInputHandler(nullptr)
    { }
};

} // namespace

// The controller is made while its window manager is, before any manager is
// installed; it hears the hiding of the application all the same.
TEST_F(Observers, HidingTheApplicationClosesTheListAndLeavesItsMode)
{
    // Clipboard history mode is chosen because the check for DefaultMode would prove nothing if
    // the list had started in it.
    show(makeItems(QStringLiteral("I"), 2), 0, QVZRMainItemListManager::ClipboardHistoryMode);
    ASSERT_TRUE(controller().isItemListOpen());
    // No event loop runs between this signal and the checks, so the controller has to react within
    // the emit.
    emit QVZRMainWindowManager::announcements().applicationWillHide();
    EXPECT_FALSE(controller().isItemListOpen());
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::DefaultMode);
}

TEST_F(Observers, FocusLostToAnotherApplicationResetsTheListAndRecordsStagedItems)
{
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("Autohide"));
    const QVZRItemList items = makeItems(QStringLiteral("I"), 3);
    // These result items start a subsearch, as asserted below, so that its ending on focus loss
    // can be seen.
    list().setActionResultItems(items, 0, 0, true, true);
    list().stageItems({items.at(0), items.at(2)});
    ASSERT_TRUE(list().isSubsearchInProgress());
    // The recent items are shared by the whole process and may hold entries from earlier tests,
    // hence a count to compare with instead of a fixed number.
    const qsizetype recentBefore = QVZRRecentItems::sharedInstance().items().size();

    // Null means that none of this program's windows received the focus.
    controller().windowDidLoseFocus(nullptr);

    EXPECT_FALSE(list().isSubsearchInProgress());
    EXPECT_EQ(list().numberOfStagedItems(), 0);
    EXPECT_FALSE(controller().isItemListOpen());
    EXPECT_EQ(controller().gestures().zinnorHotKeyCount(), 0u);
    // Two items were staged but the count grows by one: the staged pair is recorded as a single
    // recent entry.
    EXPECT_EQ(QVZRRecentItems::sharedInstance().items().size(), recentBefore + 1);
}

// The counterpart of the test before: a similar subsearch and staging, with a send-to on top, but
// the focus goes to the program's own preview panel, so nothing is reset or recorded.
TEST_F(Observers, FocusLostToThePreviewKeepsEverything)
{
    const QVZRItemList items = makeItems(QStringLiteral("I"), 3);
    list().setActionResultItems(items, 0, 0, true, true);
    list().stageItems({items.at(0), items.at(2)});
    list().setSendToTargetItems(makeItems(QStringLiteral("T"), 2), nullptr, QString(), true);
    const qsizetype recentBefore = QVZRRecentItems::sharedInstance().items().size();

    controller().windowDidLoseFocus(&QVQuickLookPreviewPanel::sharedPreviewPanel().previewPanel());

    EXPECT_TRUE(list().isSubsearchInProgress());
    EXPECT_TRUE(list().isSendToInProgress());
    EXPECT_EQ(list().stagedItems().size(), 2);
    EXPECT_EQ(QVZRRecentItems::sharedInstance().items().size(), recentBefore);
}

// Calls windowDidLoseFocus(nullptr) twice with the same list. The first call must change nothing
// because the active window is preserved; the second, after the preservation is reset, ends the
// send-to.
TEST_F(Observers, FocusKeptWhilePreservedAndSendToEndsOnFocusLoss)
{
    show(makeItems(QStringLiteral("I"), 2));
    list().setSendToTargetItems(makeItems(QStringLiteral("T"), 2), nullptr, QString(), false);
    // The argument is a duration, long enough here to cover the first focus loss. The explicit
    // reset below ends it, so the test does not have to wait for it to run out.
    controller().opener().preserveActiveWindow(5);
    controller().windowDidLoseFocus(nullptr);
    EXPECT_TRUE(list().isSendToInProgress());
    controller().opener().resetPreserveActiveWindow();
    controller().windowDidLoseFocus(nullptr);
    EXPECT_FALSE(list().isSendToInProgress());
}

TEST_F(Observers, LargeTypeOfACalculatorResultContinuesTheCalculation)
{
    // One closing key, the text the input must then hold, and whether that whole text is selected.
    struct Case
    {
        QString key;
        QString text;
        bool selected;
    };
    // Operators are appended to the result, with x turned into * and = into +, so x gives 42*. A
    // digit or letter starts a new text in place of the result. Either kind of bracket, even a
    // closing one, wraps it as (42). Tab, space and Return put 42 back selected, so that typing
    // replaces it.
    const QList<Case> cases = {
        {QStringLiteral("+"), QStringLiteral("42+"), false}, {QStringLiteral("/"), QStringLiteral("42/"), false},
        {QStringLiteral("x"), QStringLiteral("42*"), false}, {QStringLiteral("="), QStringLiteral("42+"), false},
        {QStringLiteral("7"), QStringLiteral("7"), false},   {QStringLiteral("a"), QStringLiteral("a"), false},
        {QStringLiteral("("), QStringLiteral("(42)"), false}, {QStringLiteral("]"), QStringLiteral("(42)"), false},
        {QStringLiteral("\t"), QStringLiteral("42"), true},  {QStringLiteral(" "), QStringLiteral("42"), true},
        {QStringLiteral("\r"), QStringLiteral("42"), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.key.toStdString());
        // A new handler for each case, so that no text is carried over from the case before.
        auto handler = std::make_shared<RecordingHandler>();
        controller().abbreviationSearch().attachTextInputHandler(handler);
        // The handler is attached through the abbreviation search but must arrive at the window:
        // Return without a text input hides the application instead, as the next test shows.
        ASSERT_EQ(m_window->textInputHandler(), handler.get());
        // Cleared after attaching, so that what is examined below comes from the closing alone.
        m_manager->calls.clear();
        closeLargeType(test.key);
        QVSingleLineTextField *field = m_window->textInputTextField();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), test.text);
        // An unselected text gives an empty selection; a selected one must be selected from end to
        // end.
        EXPECT_EQ(field->selectedText(), test.selected ? test.text : QString());
        // Looks for the hiding alone, so other recorded calls, such as showing the window, are
        // allowed.
        EXPECT_FALSE(m_manager->calls.contains(QStringLiteral("hide application")));
        // Detached while the handler is still held here, and before the next case attaches its
        // own.
        m_window->detachTextInputHandler();
    }
}

// The remaining outcomes of a closing panel: hide the application, paste the result, or do
// nothing. Which one follows depends on the reason, the modifier, the context and whether a text
// input is attached.
TEST_F(Observers, LargeTypeClosedWithoutCalculationHidesOrPastes)
{
    // Another key hides the application.
    closeLargeType(QStringLiteral("q"));
    EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide application")});
    // Return without a text input: the same.
    m_manager->calls.clear();
    // With a handler attached, the same key put 42 into the field, selected, in the case table
    // above.
    closeLargeType(QStringLiteral("\r"));
    EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide application")});
    // Copying the result hides the application.
    m_manager->calls.clear();
    // No characters are sent with a copy: the reason alone has to lead to the hiding.
    closeLargeType(QString(), 0, QStringLiteral("Calculator"), QStringLiteral("copy"));
    EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide application")});
    // Shift-Return pastes the result, whatever showed it.
    m_manager->calls.clear();
    // The context is deliberately not the calculator's, which shows that Shift-Return is decided
    // before the context matters. What is pasted is the string carried by the notice.
    closeLargeType(QStringLiteral("\r"), QVEventModifierFlag::shift, QStringLiteral("Other"));
    EXPECT_EQ(m_pasted, QStringList{QStringLiteral("42")});
    EXPECT_TRUE(m_manager->calls.isEmpty());
    // Large Type of anything else closed with a key: nothing.
    closeLargeType(QStringLiteral("+"), 0, QStringLiteral("Other"));
    EXPECT_TRUE(m_manager->calls.isEmpty());
    // With the calculator's context the + key would have begun a text input holding 42+, so the
    // window must still have none.
    EXPECT_EQ(m_window->textInputHandler(), nullptr);
}

// The panel's closing as the controller receives it: the keys pressed on the
// shown panel, not a notification made up by the test.
TEST_F(Observers, KeysOnTheLargeTypePanelReachTheController)
{
    // A fixed screen of 1280 by 800 with 30 rows kept free, so that the panel does not depend on
    // the display of the machine running the test.
    QVZRLargeTypeViewerWindow::setMainScreenSource([] {
        return std::optional(QVZRLargeTypeViewerWindow::Screen{.frame = QRect(0, 0, 1280, 800),
                                                               .visibleFrame = QRect(0, 0, 1280, 770)});
    });
    // A guard and not a last statement, because the ASSERT further down leaves the function early
    // when it fails and the source is static.
    const auto restoreScreen = qScopeGuard([] { QVZRLargeTypeViewerWindow::setMainScreenSource(nullptr); });
    // This display is never handed to the controller, so whatever reaches the controller has to
    // travel over a shared object.
    QVZRLargeTypeDisplay display;
    // Shows the panel anew for each key, because each of these keys closes it. sendEvent delivers
    // the event before it returns, so the closing can be checked at once.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        display.displayString(QStringLiteral("42"), QString(), QString(), QStringLiteral("Calculator"));
        EXPECT_TRUE(display.viewerWindow().isVisible());
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&display.viewerWindow(), &event);
        EXPECT_FALSE(display.viewerWindow().isVisible());
    };

    // Shift-Return, and Shift-Enter of the keypad, paste the result.
    press(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    // Enter on the keypad carries KeypadModifier besides Shift; the additional flag must not keep
    // Shift from being recognised.
    press(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, QStringLiteral("\r"));
    // One paste from each of the two presses, since m_pasted is not cleared between them.
    EXPECT_EQ(m_pasted, (QStringList{QStringLiteral("42"), QStringLiteral("42")}));
    EXPECT_TRUE(m_manager->calls.isEmpty());

    // Command-C and the desktop's Copy key copy the result, and copying a
    // result hides the application.
    for (const Qt::KeyboardModifier modifier : {Qt::MetaModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(int(modifier));
        // Without a different text put there first, the 42 left by the first pass would satisfy
        // the check of the second even if nothing were copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        m_manager->calls.clear();
        // With Control held, the text of the event is the control character 3 and not the letter,
        // so the shortcut has to be recognised by its key.
        press(Qt::Key_C, modifier, modifier == Qt::ControlModifier ? QStringLiteral("\x03") : QStringLiteral("c"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide application")});
    }

    // A plain key goes on with the calculation.
    m_manager->calls.clear();
    press(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    ASSERT_TRUE(m_window->textInputTextField());
    EXPECT_EQ(m_window->textInputTextField()->text(), QStringLiteral("42+"));
    EXPECT_EQ(hidings(), QStringList());
}

TEST_F(Observers, UnmountedVolumeLeavesAMixedList)
{
    QTemporaryDir volume;
    const std::shared_ptr<QVZRItem> other = showOtherAboveVolume(volume);
    ASSERT_TRUE(other);
    // A path that belongs to no shown item comes first and must leave both rows in place.
    emit QVZRVolumeObserver::announcements().didUnmount(QStringLiteral("/elsewhere"));
    EXPECT_EQ(list().items().size(), 2);
    emit QVZRVolumeObserver::announcements().didUnmount(volume.path());
    // Compares pointers: the ordinary item stays the same object, so the row of the volume was
    // taken out and the rest left alone.
    EXPECT_EQ(list().items(), QVZRItemList{other});
}

// The mount table may be read on another thread: an unmount told there
// changes the list on the main thread, when the loop runs, not at once on
// the thread that told it.
TEST_F(Observers, AnUnmountToldOnAnotherThreadIsHandledOnTheMainThread)
{
    QTemporaryDir volume;
    const std::shared_ptr<QVZRItem> other = showOtherAboveVolume(volume);
    ASSERT_TRUE(other);
    // The threads on which the content of the list was reported as changed, in order.
    QList<QThread *> changedOn;
    // Declared after changedOn and so destroyed before it, which cuts the connection before the
    // captured list goes away.
    QObject probe;
    // The direct connection runs the lambda on whichever thread emits. An automatic one would be
    // queued to the thread of the probe, and a change made on the wrong thread would go unnoticed.
    QObject::connect(
        &QVZRItemListManager::announcements(), &QVZRItemListAnnouncements::focusedItemListContentDidChange, &probe,
        [&changedOn] { changedOn.append(QThread::currentThread()); }, Qt::DirectConnection);
    // The captures by reference are sound because the thread is joined before anything they refer
    // to can go out of scope.
    std::thread teller([&] { emit QVZRVolumeObserver::announcements().didUnmount(volume.path()); });
    teller.join();
    // The emit has returned by now, yet both rows are still there: the work waits for the event
    // loop of the main thread.
    EXPECT_EQ(list().items().size(), 2);
    EXPECT_TRUE(changedOn.isEmpty());
    ASSERT_TRUE(QVTest::waitUntil([&] { return list().items().size() == 1; }));
    EXPECT_EQ(list().items(), QVZRItemList{other});
    // Without this check an empty record would let the loop below pass without comparing a single
    // thread.
    ASSERT_FALSE(changedOn.isEmpty());
    for (QThread *thread : std::as_const(changedOn))
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

// With no ordinary item in it, the list counts as the list of volumes, and an unmount replaces it
// with a freshly made one instead of removing a row.
TEST_F(Observers, AListOfVolumesOnlyIsRebuilt)
{
    QTemporaryDir volume;
    const std::shared_ptr<QVZRItem> gone = QVZRItemFactories::itemWithPath(volume.path(), QStringLiteral("<volume>"));
    ASSERT_TRUE(gone);
    show({gone});
    emit QVZRVolumeObserver::announcements().didUnmount(volume.path());
    // The expected volumes are asked for at the moment of the check, so the test holds on whatever
    // the machine has mounted. The rebuilt items are new objects, hence the comparison by path.
    EXPECT_EQ(mountPaths(list().items()), mountPaths(QVZRItemFactories::volumeItemsWithParent(nullptr, true)));
}

TEST_F(Observers, UndoneTrashingShowsTheFilesStaged)
{
    QTemporaryDir folder;
    QStringList paths;
    // Four files exist but the undo names the first three; d.txt shows that the staging follows
    // the announced paths and not the content of the folder.
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        paths.append(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(QVTest::writeFile(paths.last()));
    }
    show({makeItem(QStringLiteral("Other"))});
    emit QVFileBrowserServices::sharedInstance().didUndoMoveToTrash(paths.mid(0, 3));
    QStringList staged;
    for (const std::shared_ptr<QVZRItem> &item : list().stagedItems())
        staged.append(item->path());
    // The order of staging is not under test. The expected paths are in alphabetical order
    // already, as they share one folder.
    staged.sort();
    EXPECT_EQ(staged, paths.mid(0, 3));
    // Staging is not enough: each staged item must also be among the items shown, in place of the
    // ordinary item listed before.
    for (const std::shared_ptr<QVZRItem> &item : list().stagedItems())
        EXPECT_TRUE(list().items().contains(item));
}

TEST_F(Observers, TrashedFilesLeaveTheList)
{
    QTemporaryDir folder;
    const QString a = QDir(folder.path()).filePath(QStringLiteral("a.txt"));
    const QString b = QDir(folder.path()).filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(QVTest::writeFile(a) && QVTest::writeFile(b));
    const QVZRItemList items = QVZRItemFactories::itemsWithPaths({a, b});
    show(items);
    // Staging b.txt as well shows that a trashed file leaves both the list and the staged items.
    list().stageItem(items.at(1));
    // The file itself stays on disk, so the removal has to follow from the announced path.
    emit QVFileBrowserServices::sharedInstance().didMoveToTrash({b});
    EXPECT_EQ(mountPaths(list().items()), QStringList{a});
    EXPECT_EQ(list().numberOfStagedItems(), 0);
}

// A stopped utterance must stop: the speech goes to the speech dispatcher
// on this program's connection, and a new selection cancels it there (only
// what this program said).
TEST_F(Observers, SpeechOfTheSelectionIsCancelledAtTheSpeechDispatcher)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("speechd.sock"));
    FakeSpeechDispatcher dispatcher(socket);
    // The client library of the speech dispatcher reads this variable when it connects, which
    // leads the program to the fake server.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + socket.toLocal8Bit());
    // Created after the folder and the dispatcher, so it runs before they are destroyed: the
    // connection is closed while its server still exists, and later tests do not inherit the
    // address.
    const auto restore = qScopeGuard([] {
        QVSpeechSynthesizer::sharedSpeechSynthesizer().disconnect();
        qunsetenv("SPEECHD_ADDRESS");
    });
    // The synthesizer is shared, so a connection left from earlier would keep its old address.
    // Dropping it makes the next speech connect to the fake.
    QVSpeechSynthesizer::sharedSpeechSynthesizer().disconnect();
    // The program's own speech, not the fixture's recorder.
    QVZRItemOpener::DesktopServices services = QVZRItemOpener::desktopServices();
    services.speak = nullptr;
    services.stopSpeaking = nullptr;
    // The current services were copied and two entries cleared, so the fixture's other
    // replacements stay in force.
    QVZRItemOpener::setDesktopServices(services);
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SpeechSynthesisEnabled"));

    show(makeItems(QStringLiteral("I"), 2));
    list().selectItemAtIndex(1);
    // The fake marks spoken text with the prefix data:, which separates it from the protocol
    // commands it also records.
    const auto said = [&] { return dispatcher.commands().filter(QStringLiteral("data:")).join(u'|'); };
    // Waits until the text has arrived before selecting again. Otherwise the first utterance might
    // be dropped before it is sent, as quick selections are, and there would be nothing to cancel.
    ASSERT_TRUE(QVTest::waitUntil([&] { return said().contains(QStringLiteral("I2")); }, 5000))
        << qPrintable(dispatcher.commands().join(u'|'));
    list().selectItemAtIndex(0);
    EXPECT_TRUE(QVTest::waitUntil(
        [&] { return dispatcher.commands().contains(QStringLiteral("CANCEL self"), Qt::CaseInsensitive); }, 5000))
        << qPrintable(dispatcher.commands().join(u'|'));
    // Cancelling for all would silence the speech of other programs on the same server as well.
    for (const QString &command : dispatcher.commands())
        EXPECT_FALSE(command.startsWith(QStringLiteral("CANCEL all"), Qt::CaseInsensitive));
}

TEST_F(Observers, SpeechSpeaksOnlyTheLastOfQuickSelections)
{
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SpeechSynthesisEnabled"));
    show(makeItems(QStringLiteral("I"), 5));
    // The five selections are made without running the event loop, so they fall within the delay
    // that precedes speaking.
    for (int row = 0; row < 5; ++row)
        list().selectItemAtIndex(row);
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_spoken.isEmpty(); }, 2000));
    // Having heard one utterance is not enough; this pause gives a late one from rows 0 to 3 the
    // time to show up in the count.
    QVTest::spinEventLoop(400);
    ASSERT_EQ(m_spoken.size(), 1);
    // makeItems numbers from 1, so row 4, the last one selected, is I5.
    EXPECT_TRUE(m_spoken.first().contains(QStringLiteral("I5")));
    // The same item again soon after: not spoken twice.
    list().selectItemAtIndex(4);
    QVTest::spinEventLoop(500);
    EXPECT_EQ(m_spoken.size(), 1);
}

} // namespace QVControllerTest

} // namespace zinnor
