// The small helpers: the divider drag with its limits and live-resize
// pauses, pop-up items by represented object, toolbar and tab look-ups, the
// clicked progress indicator, the click-to-act label, Space in a read-only
// text view, and toolbar items validated along the responder chain.
#include "QVControlLookups.h"
#include "QVResponderChain.h"
#include "QVSmallControls.h"
#include "QVSplitView.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace {

// Ignores the proposed coordinate and the divider index, so any divider is held between 80 and
// 250. The drags below aim outside that range to hit both ends.
class LimitingDelegate : public QVSplitViewDelegate
{
public:
    qreal constrainMinCoordinate(QVSplitView *, qreal, int) override { return 80; }
    qreal constrainMaxCoordinate(QVSplitView *, qreal, int) override { return 250; }
};

// A window with a split view of three panes, 150, 150 and 100 wide.
struct SplitWindow
{
    SplitWindow()
    {
        window.resize(400, 200);
        split = new QVSplitView(&window);
        // Without handle width the panes fill the 400 exactly, 150 + 150 + 100. The first divider
        // then lies at x 150, and the expected sizes need no allowance for handles.
        split->setHandleWidth(0);
        for (int pane = 0; pane < 3; ++pane)
            split->addWidget(new QWidget);
        split->setGeometry(0, 0, 400, 200);
        split->setSizes({150, 150, 100});
        split->setDelegate(&delegate);
    }
    // Events of the window, at x in it (the window is its own scene).
    QMouseEvent *mouse(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local(x, 10);
        // The event is created on the heap and belongs to the caller: the post functions hand it
        // to Qt's event queue, while drag() keeps its press in a unique_ptr.
        return new QMouseEvent(type, local, local, window.mapToGlobal(local), button, buttons, Qt::NoModifier);
    }
    void postMove(int x)
    {
        // A posted event waits in the queue until an event loop fetches it, so a test can line up
        // moves before the drag starts. A move has no button of its own; the left one is only
        // listed as held.
        QApplication::postEvent(&window, mouse(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton));
    }
    void postRelease(int x)
    {
        // On release the left button is the one that changed, and none is held any more.
        QApplication::postEvent(&window, mouse(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton));
    }
    void drag(int pressX)
    {
        std::unique_ptr<QMouseEvent> press(mouse(QEvent::MouseButtonPress, pressX, Qt::LeftButton, Qt::LeftButton));
        // The press is passed in directly, not posted. The tests read the sizes as soon as this
        // returns, so the whole drag, from the first move to the release, has to run inside the
        // call.
        split->resizeSubviewAtIndex(0, *press);
    }

    QWidget window;
    QVSplitView *split;
    LimitingDelegate delegate;
};

// Serves both as a window controller reached through the chain and as a direct target. The flag
// lets a test change the validator's answer without changing the target.
class Controller : public QObject
{
    Q_OBJECT
public:
    int shown = 0;
    QObject *sender = nullptr;
    bool allowToolbarItem = true;

public slots:
    void showIndexingDetails(QObject *from)
    {
        ++shown;
        sender = from;
    }
    Q_INVOKABLE bool validateToolbarItem(QObject *) { return allowToolbarItem; }
};

// Performs the same action as Controller, but takes no sender and has no validator, so an item
// aimed at it has nobody to refuse it.
class Plain : public QObject
{
    Q_OBJECT
public slots:
    void showIndexingDetails() { }
};

} // namespace

TEST(SplitView, DraggingBeyondTheLimitsStopsAtThemAndTheNextPaneGivesWay)
{
    SplitWindow w;
    QSignalSpy live(w.split, &QVSplitView::liveResizeChanged);
    // Pressed on the divider at x 150; dragged far right, then far left.
    w.postMove(390);
    w.postRelease(390);
    w.drag(150);
    // The pointer goes to 390 but the divider stops at 250. The last pane keeps its 100, so the
    // middle one is left with 400 - 250 - 100 = 50.
    EXPECT_EQ(w.split->sizes(), QList<int>({250, 50, 100}));

    w.postMove(20);
    w.postRelease(20);
    // The press is at 250 because the first drag left the divider there. Moving to 20 stops at 80,
    // and the middle pane grows to 400 - 80 - 100 = 220.
    w.drag(250);
    EXPECT_EQ(w.split->sizes().first(), 80);
    EXPECT_EQ(w.split->sizes().last(), 100) << "the last pane keeps its width";
    EXPECT_FALSE(w.split->inLiveResize());
    EXPECT_EQ(live.count(), 4) << "live resizing starts and ends once per drag without a pause";
}

TEST(SplitView, ARestDuringTheDragEndsAndRestartsLiveResizingOnce)
{
    SplitWindow w;
    QList<bool> changes;
    // The slot runs while drag() is still busy, which is the only chance to post the release after
    // the pause. The check for exactly two changes matters: the final false arrives as the fourth,
    // and without the check it would post a second release that no drag is waiting for.
    QObject::connect(w.split, &QVSplitView::liveResizeChanged, [&](bool on) {
        changes.append(on);
        // The rest ended live resizing; the pointer lets go after it.
        if (!on && changes.size() == 2)
            w.postRelease(200);
    });
    w.postMove(200);
    // Only a move is queued here, so the drag runs out of events at 200 and rests with the button
    // still down.
    w.drag(150);
    // In order: the drag starts, the rest ends live resizing, the release starts it again, and the
    // end of the drag closes it.
    EXPECT_EQ(changes, QList<bool>({true, false, true, false}));
    EXPECT_EQ(w.split->sizes().first(), 200);
}

TEST(ControlLookups, PopUpItemsMatchTheirRepresentedObjectByEquality)
{
    QComboBox popUp;
    // This item gets no user data, so its represented object is an invalid QVariant, and a null
    // search value finds it at index 0.
    popUp.addItem(QStringLiteral("None"));
    popUp.addItem(QStringLiteral("Terminal"), QStringLiteral("org.example.terminal"));
    popUp.addItem(QStringLiteral("Editor"), QStringLiteral("org.example.editor"));
    popUp.setCurrentIndex(1);
    // Joined from two pieces so that the string is equal in content to the stored one without
    // being the same object; a comparison by identity would fail here.
    const QString equalCopy = QStringLiteral("org.example.") + QStringLiteral("editor");
    EXPECT_EQ(QVIndexOfItemWithRepresentedObject(popUp, equalCopy), 2);
    EXPECT_EQ(QVIndexOfItemWithRepresentedObject(popUp, QVariant()), 0) << "null matches the item without one";
    EXPECT_EQ(QVIndexOfItemWithRepresentedObject(popUp, QStringLiteral("org.example.mail")), -1);
    // The look-up gives -1 for this value. Handing that on to setCurrentIndex() would clear the
    // selection, so the helper has to stop before it.
    QVSelectItemWithRepresentedObject(popUp, QStringLiteral("org.example.mail"));
    EXPECT_EQ(popUp.currentIndex(), 1) << "no match leaves the selection";
    QVSelectItemWithRepresentedObject(popUp, equalCopy);
    EXPECT_EQ(popUp.currentIndex(), 2);
}

TEST(ControlLookups, AFileDialogGivesThePathsOfItsChosenFiles)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("Report.txt"));
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // dialog has a real file to select.
    QFile(report).open(QIODevice::WriteOnly);
    QFileDialog dialog;
    // Qt's own dialog keeps its selection in widgets, so it can be set and read back although the
    // dialog is not shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder.path());
    dialog.selectFile(report);
    EXPECT_EQ(QVSelectedPaths(dialog), QStringList({report}));
}

TEST(ControlLookups, ToolbarItemsByIdentifierAndTabsChosenByThem)
{
    QToolBar toolbar;
    QAction *hidden = toolbar.addAction(QStringLiteral("General"));
    hidden->setObjectName(QStringLiteral("general"));
    // Both items carry the same identifier, and the hidden one comes first. The plain look-up
    // returns the first match; the visible one has to pass over it.
    hidden->setVisible(false);
    QAction *shown = toolbar.addAction(QStringLiteral("General"));
    shown->setObjectName(QStringLiteral("general"));
    EXPECT_EQ(QVToolbarItemWithIdentifier(toolbar, QStringLiteral("general")), hidden);
    EXPECT_EQ(QVVisibleToolbarItemWithIdentifier(toolbar, QStringLiteral("general")), shown);
    EXPECT_EQ(QVToolbarItemWithIdentifier(toolbar, QStringLiteral("advanced")), nullptr);

    QTabWidget tabs;
    for (const char *name : {"general", "index", "advanced"}) {
        auto *page = new QWidget;
        // A tab is matched by the object name of its page, not by its title, so the name must
        // equal the toolbar item's identifier.
        page->setObjectName(QString::fromLatin1(name));
        tabs.addTab(page, QString::fromLatin1(name));
    }
    EXPECT_TRUE(QVIsFirstTabSelected(tabs));
    QVTakeToolbarItemIdentifierFromSender(tabs, shown);
    EXPECT_EQ(tabs.currentIndex(), 0);
    // This action belongs to no toolbar; its object name alone picks the page, here index 2, the
    // last.
    QAction advanced;
    advanced.setObjectName(QStringLiteral("advanced"));
    QVTakeToolbarItemIdentifierFromSender(tabs, &advanced);
    EXPECT_TRUE(QVIsLastTabSelected(tabs));
    EXPECT_FALSE(QVIsFirstTabSelected(tabs));
    // Without a sender there is no identifier, and the chosen tab stays as it is.
    QVTakeToolbarItemIdentifierFromSender(tabs, nullptr);
    EXPECT_TRUE(QVIsLastTabSelected(tabs));
}

TEST(SmallControls, AClickedIndicatorSignalsAndALabelSendsItsAction)
{
    QWidget window;
    auto *indicator = new QVProgressIndicator(&window);
    QSignalSpy clicked(indicator, &QVProgressIndicator::clicked);
    QTest::mouseClick(indicator, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);

    Controller controller;
    // The label is given an action but no target. Its click travels from the label to its parent
    // window and on to this controller, with the label as sender.
    QVResponderChain::setWindowController(&window, &controller);
    auto *label = new QVZRClickActionTextField(QStringLiteral("Indexing…"), &window);
    label->setAction("showIndexingDetails");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(controller.shown, 1);
    EXPECT_EQ(controller.sender, label);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(label->hasSelectedText());
}

TEST(SmallControls, ToolbarItemsAreEnabledAsTheirTargetValidatesThem)
{
    Controller controller;
    Plain plain;
    QVCustomToolbarItem item(QStringLiteral("details"));
    item.validate();
    EXPECT_TRUE(item.isEnabled()) << "no action";
    item.setActionName("showIndexingDetails");
    item.setTarget(&plain);
    item.validate();
    EXPECT_TRUE(item.isEnabled()) << "a target without validation";
    item.setTarget(&controller);
    controller.allowToolbarItem = false;
    item.validate();
    EXPECT_FALSE(item.isEnabled());
    item.setActionName("rebuildIndex");
    // The flag is set back to true so that the refusal below can only come from the missing
    // method, not from the validator's earlier answer.
    controller.allowToolbarItem = true;
    item.validate();
    EXPECT_FALSE(item.isEnabled()) << "nobody performs it";
    item.setActionName("showIndexingDetails");
    item.validate();
    // A disabled QAction ignores trigger(), so going on without this would make the count below
    // fail for a misleading reason.
    ASSERT_TRUE(item.isEnabled());
    item.trigger();
    // One call in total also shows that the validate() calls before it only asked and did not
    // perform the action.
    EXPECT_EQ(controller.shown, 1);
}

TEST(SmallControlsX11, SpaceInAReadOnlyTextViewScrollsAPageDown)
{
    REQUIRE_X11_DISPLAY();
    QVReadOnlyTextView view;
    QStringList lines;
    for (int line = 0; line < 300; ++line)
        lines.append(QStringLiteral("Line %1").arg(line));
    view.setPlainText(lines.join(QLatin1Char('\n')));
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    // The scroll range depends on the text layout, so the test waits for it. More than one page
    // must remain below, or the step would be cut short at the end and the comparison with
    // pageStep() would fail.
    ASSERT_TRUE(QVTest::waitUntil([&] { return bar->maximum() > bar->pageStep(); }));
    ASSERT_EQ(bar->value(), 0);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(bar->value(), bar->pageStep()) << "other keys do not scroll";
    // Neither Space nor A got into the text, which still begins with its first line.
    EXPECT_TRUE(view.toPlainText().startsWith(QLatin1String("Line 0\n")));
}

} // namespace zinnor

#include "SmallControlsX11Test.moc"
