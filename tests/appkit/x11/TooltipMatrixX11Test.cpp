// The tooltip matrix: the bubble over unselected cells only, its handlers
// called once per showing, one even size for every cell, insets that wait
// for the next size computation, its place above the cell, and a border of
// one device pixel (0.5 points at a scale of 2).
#include "QVZRTooltipMatrix.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Five page dots of 10 × 10, 6 apart, the first selected.
struct Matrix
{
    // Titles are set first, then noteCellTitlesDidChange() works out the bubble's size from them.
    // The handlers capture this object's address, so a Matrix must stay where it was made and not
    // be copied.
    Matrix()
    {
        window.resize(200, 100);
        // The window is the parent and deletes the matrix; nothing here has to.
        matrix = new QVZRTooltipMatrix(&window);
        matrix->setMatrixSize(1, 5);
        const QStringList titles = {"Welcome", "Index", "Abbreviations", "Actions", "Done"};
        for (int column = 0; column < 5; ++column)
            matrix->setCellTitle(0, column, titles.at(column));
        matrix->noteCellTitlesDidChange();
        // Leaves room for the bubble inside the window. For a dot at the matrix's top its centre
        // lies 10 + 5 = 15 above, at 60 - 15 = 45 in the window.
        matrix->move(50, 60);
        matrix->resize(matrix->sizeHint());
        matrix->setWillShowTooltipHandler([this] { ++willShow; });
        matrix->setDidHideTooltipHandler([this] { ++didHide; });
    }

    // In the matrix's own coordinates; the event helpers map it further to the window and the
    // screen.
    QPoint centreOf(int column) const { return matrix->cellRect(0, column).center(); }
    // sendEvent delivers at once, so the matrix's state can be checked in the next line without an
    // event loop, a shown window or a real pointer.
    void enterAt(int column)
    {
        QEnterEvent enter(centreOf(column), matrix->mapTo(&window, centreOf(column)),
                          matrix->mapToGlobal(centreOf(column)));
        QApplication::sendEvent(matrix, &enter);
    }
    void moveTo(QPoint point)
    {
        // No button is held, so this is plain hovering and not a drag.
        QMouseEvent move(QEvent::MouseMove, point, matrix->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(matrix, &move);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(matrix, &event);
    }

    QWidget window;
    QVZRTooltipMatrix *matrix;
    int willShow = 0;
    int didHide = 0;
};

} // namespace

// The counters are followed through one path. Entering 2 gives one showing, 3 adds none, the
// selected 0 hides, 4 is the second showing, and leaving is the second hiding.
TEST(TooltipMatrix, TheBubbleShowsOverUnselectedCellsAndTellsItsOwnerOncePerShowing)
{
    Matrix m;
    m.enterAt(2);
    EXPECT_TRUE(m.matrix->isShowingTooltip());
    EXPECT_EQ(m.matrix->tooltipTitle(), QStringLiteral("Abbreviations"));
    EXPECT_EQ(m.matrix->currentTooltipCellColumn(), 2);

    // A move within the same cell comes first, then one to the neighbour; neither may count as a
    // new showing, though the title changes.
    m.moveTo(m.centreOf(2) + QPoint(1, 1));
    m.moveTo(m.centreOf(3));
    EXPECT_EQ(m.matrix->tooltipTitle(), QStringLiteral("Actions"));
    EXPECT_EQ(m.willShow, 1) << "moving on between cells is no new showing";

    m.moveTo(m.centreOf(0));
    EXPECT_FALSE(m.matrix->isShowingTooltip()) << "never over the selected cell";
    EXPECT_EQ(m.didHide, 1);
    // The bubble was hidden over the selected cell, so appearing again counts, unlike the direct
    // step from 2 to 3.
    m.moveTo(m.centreOf(4));
    EXPECT_TRUE(m.matrix->isShowingTooltip());
    EXPECT_EQ(m.willShow, 2);
    m.leave();
    EXPECT_FALSE(m.matrix->isShowingTooltip());
    EXPECT_EQ(m.didHide, 2);
    m.leave();
    EXPECT_EQ(m.didHide, 2) << "hiding a hidden bubble tells nobody";
}

// No pointer event follows enterAt here. The selection alone has to hide the bubble and call the
// owner's handler once.
TEST(TooltipMatrix, SelectingTheCellUnderTheBubbleHidesIt)
{
    Matrix m;
    m.enterAt(1);
    ASSERT_TRUE(m.matrix->isShowingTooltip());
    m.matrix->selectCellAtRow(0, 1);
    EXPECT_FALSE(m.matrix->isShowingTooltip());
    EXPECT_EQ(m.matrix->selectedColumn(), 1);
    EXPECT_EQ(m.didHide, 1);
}

TEST(TooltipMatrix, TheBubbleSitsAboveItsCellWithOneEvenSizeForAll)
{
    Matrix m;
    const QFontMetricsF metrics(m.matrix->tooltipFont());
    const QSize size = m.matrix->tooltipSize();
    EXPECT_EQ(size.width() % 2, 0);
    EXPECT_EQ(size.height() % 2, 0);
    // "Abbreviations" is the widest title, so it sets the size for all five cells: its width
    // rounded up, plus 8.
    const qreal widest = std::ceil(metrics.horizontalAdvance(QStringLiteral("Abbreviations"))) + 8;
    // An odd sum loses one to become even: 83 + 8 = 91 gives 90, while 82 + 8 = 90 stays. Together
    // with the check for evenness above, just one of the two widths can pass.
    EXPECT_TRUE(size.width() == int(widest) || size.width() == int(widest) - 1) << size.width();
    m.enterAt(3);
    const QRect cell = m.matrix->cellRect(0, 3);
    const QRectF frame = m.matrix->tooltipFrame();
    // In matrix coordinates, so y is negative above the first row. A 10 × 10 cell at (48, 0) gives
    // (53, -15). Rounding up matters for odd widths: 48 + 5.5 becomes 54. With an even bubble size
    // the corners then fall on whole points too.
    EXPECT_EQ(frame.center(), QPointF(std::ceil(cell.x() + cell.width() * 0.5), cell.y() - cell.height() - 5.0));
    EXPECT_EQ(frame.size(), QSizeF(size));

    m.matrix->setCellTitle(0, 4, QStringLiteral("Everything is ready to go now"));
    m.matrix->setTooltipTextInsets(QMargins(10, 3, 10, 3));
    EXPECT_EQ(m.matrix->tooltipSize(), size) << "nothing changes until the owner says so";
    // The longer title and the wider insets take effect together here, and the new size has to be
    // even again.
    m.matrix->noteCellTitlesDidChange();
    EXPECT_GT(m.matrix->tooltipSize().width(), size.width());
    EXPECT_EQ(m.matrix->tooltipSize().width() % 2, 0);
}

TEST(TooltipMatrix, TheBorderIsOneDevicePixel)
{
    Matrix m;
    m.matrix->ensurePolished();
    const qreal scale = m.matrix->devicePixelRatioF();
    // Also run in a child process by the test below. There the scale must really be 2; otherwise
    // the border check would pass with 1.0 and prove nothing about the half point.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(scale, 2.0);
    }
    EXPECT_EQ(m.matrix->tooltipBorderWidth(), scale > 1 ? 0.5 : 1.0);
}

// Qt reads the scale factor when the application starts, so a running process cannot switch to it.
// The test program is started again with the variable set.
TEST(TooltipMatrixX11, AtAScaleOfTwoTheBorderIsHalfAPoint)
{
    REQUIRE_X11_DISPLAY();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    // Error output joins the normal output, so a failure message shows all that the child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names the one test of the suite without X11 in its name, so the child does not
    // start this test again.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TooltipMatrix.TheBorderIsOneDevicePixel")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test can also end with 0. The
    // summary line proves that one test ran.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(TooltipMatrixX11, ThePointerOverAnUnselectedDotShowsTheBubbleAboveIt)
{
    REQUIRE_X11_DISPLAY();
    Matrix m;
    m.window.move(200, 200);
    m.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.window));
    // The position is worked out anew at each call, after the window has its place on the screen.
    // The result is the exit code of the tool, 0 when the pointer was moved.
    const auto pointAt = [&](int column) {
        const QPoint point = m.matrix->mapToGlobal(m.centreOf(column));
        return X11TestDisplay::run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    };
    ASSERT_EQ(pointAt(2), 0);
    // The pointer's events arrive through the X server, so the state has to be waited for, unlike
    // with the events sent directly above.
    ASSERT_TRUE(QVTest::waitUntil([&] { return m.matrix->isShowingTooltip(); }));
    EXPECT_EQ(m.matrix->tooltipTitle(), QStringLiteral("Abbreviations"));
    QWidget *bubble = nullptr;
    // The bubble has no accessor, so it is found as the widget, other than the matrix, that has
    // the bubble's size.
    for (QWidget *child : m.window.findChildren<QWidget *>())
        if (child != m.matrix && child->geometry().size() == m.matrix->tooltipSize())
            bubble = child;
    ASSERT_NE(bubble, nullptr) << "the bubble lies in the window, over the matrix";
    EXPECT_LT(bubble->geometry().bottom(), m.matrix->geometry().top());
    EXPECT_TRUE(bubble->isVisible());

    ASSERT_EQ(pointAt(3), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m.matrix->tooltipTitle() == QLatin1String("Actions"); }));
    // tooltipFrame() is relative to the matrix and the bubble's position to the window, so the
    // corner is mapped before the two are compared.
    const QPoint target = m.matrix->mapTo(&m.window, m.matrix->tooltipFrame().topLeft().toPoint());
    // The title changes before the movement is over, so the final place needs its own wait.
    EXPECT_TRUE(QVTest::waitUntil([&] { return bubble->pos() == target; })) << "it glides to the next dot";
    ASSERT_EQ(pointAt(0), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m.matrix->isShowingTooltip(); }));
    // The whole way from dot 2 over 3 to the selected 0 is one showing and one hiding, as with the
    // sent events.
    EXPECT_EQ(m.willShow, 1);
    EXPECT_EQ(m.didHide, 1);
    // Parks the pointer in the screen's corner, so that it does not stay over the place where
    // later tests open their windows.
    X11TestDisplay::run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
}

} // namespace zinnor
