// The window-resizing view: collapsing and expanding a subview resizes the
// window about its top edge with its limits, a view becomes the main view
// about the top centre, and the minimum size grows a smaller view.
#include "QVWindowResizingView.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A view of 300 × 400 with a 50-point-high notes pane among three.
struct UpdateView
{
    // Builds the tree and sets the minimum size last. The layout makes both labels children of the
    // view, so deleting the view deletes them. The struct has no destructor: the view belongs to
    // the window it becomes the main view of, or else the test must delete it.
    UpdateView()
    {
        view = new QVWindowResizingView;
        view->resize(300, 400);
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *title = new QLabel(QStringLiteral("A new version is available"));
        notes = new QLabel(QStringLiteral("Release notes"));
        // The fixed height is what makes the amounts exact: collapsing the pane takes 50 from a
        // height of 400, whatever the font.
        notes->setFixedHeight(50);
        layout->addWidget(title);
        layout->addWidget(notes);
        layout->addStretch();
        view->setMinSize(QSize(200, 300));
    }
    QVWindowResizingView *view;
    QLabel *notes;
};

} // namespace

// The old window spans x 500 to 900, so its centre is at 700. A 300-wide view centred there starts
// at 700 - 150 = 550, while y stays 200 and the height becomes the view's 400.
TEST(WindowResizingView, MakingTheMainViewReplacesTheContentAboutTheTopCentre)
{
    QWidget window;
    window.setGeometry(500, 200, 400, 200);
    auto *old = new QLabel(QStringLiteral("Downloading"), &window);
    // A QPointer turns null when its object is destroyed, so the check below can tell a label that
    // was taken out from one that was deleted.
    QPointer<QLabel> kept = old;
    UpdateView content;
    content.view->makeMainViewOfWindow(&window, false);

    EXPECT_EQ(window.geometry(), QRect(550, 200, 300, 400)) << "top edge and centre stay";
    EXPECT_EQ(window.minimumSize(), QSize(200, 300));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(content.view->parentWidget(), &window);
    EXPECT_EQ(content.view->geometry(), QRect(0, 0, 300, 400));
    ASSERT_TRUE(kept) << "the old view leaves the window but lives on for its owner";
    EXPECT_EQ(kept->parentWidget(), nullptr);
    // With no parent left, the label is no longer deleted along with the window.
    delete old;
}

// Height and both limits move by the pane's 50 together: 400 to 350, minimum 300 to 250, maximum
// 600 to 550. Expanding must add the same 50 back to all three.
TEST(WindowResizingView, CollapsingFiftyOfFourHundredShrinksTheWindowUnderItsTopEdgeAndExpandingRestores)
{
    QWidget window;
    window.setGeometry(500, 200, 300, 400);
    UpdateView content;
    content.view->makeMainViewOfWindow(&window, false);
    // A finite maximum lets the test see the upper limit move.
    window.setMaximumHeight(600);

    content.view->makeSubviewCollapsed(content.notes, true);
    EXPECT_EQ(window.geometry(), QRect(500, 200, 300, 350));
    EXPECT_EQ(window.minimumHeight(), 250);
    EXPECT_EQ(window.maximumHeight(), 550);
    EXPECT_EQ(content.view->minSize().height(), 250);
    EXPECT_TRUE(content.notes->isHidden());
    EXPECT_EQ(content.view->height(), 350) << "the view follows its window";

    // A second collapse that subtracted again would leave the window at 300.
    content.view->makeSubviewCollapsed(content.notes, true);
    EXPECT_EQ(window.geometry(), QRect(500, 200, 300, 350)) << "collapsing it again changes nothing";

    content.view->makeSubviewCollapsed(content.notes, false);
    EXPECT_EQ(window.geometry(), QRect(500, 200, 300, 400));
    EXPECT_EQ(window.minimumHeight(), 300);
    EXPECT_EQ(window.maximumHeight(), 600);
    EXPECT_FALSE(content.notes->isHidden());
}

TEST(WindowResizingView, OutsideAWindowTheViewItselfShrinksAndAMinimumGrowsIt)
{
    UpdateView content;
    content.view->makeSubviewCollapsed(content.notes, true);
    EXPECT_EQ(content.view->size(), QSize(300, 350));
    EXPECT_EQ(content.view->minSize(), QSize(200, 250));
    // The view is 300 × 350 here, below the new minimum in both directions, so both sides grow.
    content.view->setMinSize(QSize(320, 360));
    EXPECT_EQ(content.view->size(), QSize(320, 360));
    content.view->setMinSize(QSize(100, 100));
    EXPECT_EQ(content.view->size(), QSize(320, 360)) << "a smaller minimum leaves the frame";
    // This view never got a parent, so nothing else deletes it.
    delete content.view;
}

TEST(WindowResizingViewX11, AShownWindowAnimatesToItsNewHeight)
{
    REQUIRE_X11_DISPLAY();
    QWidget window;
    window.setGeometry(100, 100, 300, 400);
    UpdateView content;
    content.view->makeMainViewOfWindow(&window, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The top is read after the window is exposed, since a window manager may place it elsewhere
    // than at the requested y of 100.
    const int top = window.geometry().top();
    content.view->makeSubviewCollapsed(content.notes, true);
    // The new height may arrive over several turns of the event loop, so the test polls for it
    // instead of reading it once.
    ASSERT_TRUE(QVTest::waitUntil([&] { return window.height() == 350; }));
    EXPECT_EQ(window.geometry().top(), top);
    content.view->makeSubviewCollapsed(content.notes, false);
    ASSERT_TRUE(QVTest::waitUntil([&] { return window.height() == 400; }));
    EXPECT_EQ(window.geometry().top(), top);
}

} // namespace zinnor
