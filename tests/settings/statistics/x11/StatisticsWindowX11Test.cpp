/*
 * Drives the statistics window on a display, from a habits file written to disk to the texts,
 * pages and pictures it shows. The fixture writes the file, loads the store from it with a fixed
 * clock and builds the window over that store; the tests then send keys, clicks and wheel events
 * and read the window's views. Changes to the counts reach the window through the store's delayed
 * notification, which the tests fire by hand. Page changes set currentPage at once, while the
 * slide and the pages' content visibility follow later and are waited for.
 */
#include "QVBundle.h"
#include "QVDelayedCall.h"
#include "QVPropertyList.h"
#include "QVSystemAlert.h"
#include "QVTimestamp.h"
#include "QVZRApplicationSupport.h"
#include "QVZRHabitsStore.h"
#include "QVZRTooltipMatrix.h"
#include "TestPaths.h"
#include "ZRStatisticsPowerItemLayer.h"
#include "ZRStatisticsWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Dates in the habits file are plain numbers, the seconds since 2001.
double seconds(const QDateTime &date)
{
    return QVTimestamp::fromDateTime(date).secondsSince2001();
}

class StatisticsWindowX11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    // The habits file of a user who has counted for three weeks: activations
    // since 1 June, features since 10 June.
    void SetUp() override
    {
        const QString path = QVZRApplicationSupportPath(QVZRHabitsStore::HabitsFileName);
        QVariantList invocations;
        // Two activations each of the last seven days before today.
        for (int day = 1; day <= 7; ++day) {
            for (int hour : {9, 15})
                invocations.append(seconds(QDateTime(today.addDays(-day), QTime(hour, 0))));
        }
        const QVariantMap habits{
            {QStringLiteral("version"), QVZRHabitsStore::HabitsFileVersion},
            {QStringLiteral("accessCounts"),
             QVariantMap{{QStringLiteral("InstantSendPath"), 15},
                         {QStringLiteral("InstantSendText"), 15},
                         {QStringLiteral("Workflows"), 100},
                         {QStringLiteral("Emoji"), 10}}},
            {QStringLiteral("invocationTimestamps"), invocations},
            {QStringLiteral("invocationStartTimestamp"), seconds(QDateTime(QDate(2026, 6, 1), QTime(8, 0)))},
            {QStringLiteral("accessCountStartTimestamp"), seconds(QDateTime(QDate(2026, 6, 10), QTime(8, 0)))},
        };
        ASSERT_TRUE(QVPropertyList::writeFile(path, habits, QVPropertyList::Format::XML));
        // The store's clock stands at noon of the fixed day, so day counts and averages do not
        // depend on when the tests run.
        store = QVZRHabitsStore::load([this] { return QDateTime(today, QTime(12, 0)); });
        ASSERT_TRUE(store);
        window = std::make_unique<ZRStatisticsWindowController>(*store, [this] { return today; });
    }

    void TearDown() override
    {
        // The window holds a reference to the store, so it goes first; the file is removed so that
        // the next test starts from its own.
        window.reset();
        QFile::remove(QVZRApplicationSupportPath(QVZRHabitsStore::HabitsFileName));
    }

    void showAndFocus()
    {
        // ASSERT_TRUE returns from this helper alone; the calling test carries on after a failure
        // here.
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The order of these members matters: the clocks read today, and the window refers to the
    // store. Members are destroyed from last to first, so the window goes before what it uses.
    const QDate today{2026, 6, 30};
    std::shared_ptr<QVZRHabitsStore> store;
    std::unique_ptr<ZRStatisticsWindowController> window;
};

} // namespace

TEST_F(StatisticsWindowX11, ShowsTheCountsOfTheHabitsStore)
{
    // The window is not shown in this test: its texts are filled in by the time the constructor
    // returns.
    EXPECT_EQ(window->heroTitleKey(), QStringLiteral("HeroTitle_InstantSend"));
    EXPECT_EQ(window->timeSaved(), QStringLiteral("33m 40s"));
    EXPECT_EQ(window->timeSaveCountLabel()->text(), QStringLiteral("33m 40s"));
    // 14 / 27 is about 0.52, which is displayed as 1.
    EXPECT_EQ(window->invocationsPerDayCount(), 1u); // 14 over the 27 complete days
    EXPECT_EQ(window->invocationsPerDayLabel()->text(), QStringLiteral("Average: 1 × per day"));
    const auto &lines = window->featuresContentView()->featureLines();
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines.last().displayName, QStringLiteral("Workflows"));
    EXPECT_EQ(window->featuresContentView()->height(), 2215);
}

TEST_F(StatisticsWindowX11, ArrowKeysWalkThePagesAndStopAtTheEnds)
{
    showAndFocus();
    EXPECT_EQ(window->currentPage(), 0);
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(window->currentPage(), 0);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(window->currentPage(), 1);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(window->currentPage(), 2);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(window->currentPage(), 2);
    // The slide ends with the invocations page in the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->page(2)->mapTo(window.get(), QPoint(0, 0)).x() == 0; }));
}

TEST_F(StatisticsWindowX11, ArrowKeysReachTheWindowWhereverTheKeyboardFocusIs)
{
    showAndFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // What the window gives the focus to, and what a click on a page would.
    const QList<QWidget *> clicked{window->powersContentView(), window->featuresContentView(),
                                   window->findChild<QScrollArea *>(), window->invocationContentView()};
    for (QWidget *target : clicked) {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        SCOPED_TRACE(focus->metaObject()->className());
        const int page = window->currentPage();
        // From the last page the key goes left, elsewhere right, so each press has a page to move
        // to. The pages run 0, 1, 2, 1, 2 over the four rounds, each starting from the focus that
        // the previous click left behind.
        QTest::keyClick(focus, page == 2 ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_NE(window->currentPage(), page) << "the arrow key stayed with the widget that has the focus";
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

TEST_F(StatisticsWindowX11, TheFeaturesPageRunsItsRowsWhenShown)
{
    showAndFocus();
    auto *list = window->featuresContentView();
    EXPECT_FALSE(list->isContentVisible());
    EXPECT_TRUE(list->hasPendingAnimations());
    window->switchToPage(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isContentVisible(); }));
    EXPECT_FALSE(list->hasPendingAnimations());
    // Counting follows the store while the window is open.
    store->incrementAccessCountForFeature(QStringLiteral("Emoji"));
    // The store announces changed counts with a delay; firing the pending call spares the wait.
    // The extra Emoji use adds two seconds, from 33m 40s to 33m 42s.
    store->pendingFeatureNotificationForTesting().fireNow();
    EXPECT_EQ(window->timeSaved(), QStringLiteral("33m 42s"));
    window->switchToPage(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isContentVisible(); }));
}

TEST_F(StatisticsWindowX11, OpensOnThePowersPageWithInstantSendLargest)
{
    showAndFocus();
    auto *powers = window->powersContentView();
    // Of the five powers only Instant Send has counts in the habits file, 15 + 15, so it reaches
    // 100 percent. The Workflows and Emoji counts do not lower its share.
    ASSERT_TRUE(QTest::qWaitFor([&] { return powers->powers().size() == 5; }));
    EXPECT_TRUE(powers->isContentVisible());
    const auto ordered = powers->powersInDisplayOrder();
    EXPECT_EQ(ordered[2]->displayName, QStringLiteral("Instant Send"));
    // The rings grow to their shares: Instant Send holds them all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ordered[2]->item->count() == 100; }));
}

TEST_F(StatisticsWindowX11, SavedPictureHasThePagesOnWhite)
{
    showAndFocus();
    // The heading is read before saving, because the saved picture uses a changed heading and the
    // old text must be back afterwards.
    const QStringList headings{
        window->findChild<QWidget *>(QStringLiteral("powersTab"))->findChildren<QLabel *>().first()->text()};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("statistics.png"));
    ASSERT_TRUE(window->savePictureToPath(path));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), window->width());
    EXPECT_GT(picture.height(), 300);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(0, picture.height() - 1), QColor(Qt::white));
    // The headings lose the name they carried in the picture.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("powersTab"))->findChildren<QLabel *>().first()->text(),
              headings.first());
    EXPECT_FALSE(headings.first().startsWith(QStringLiteral("Zinnor ")));
    EXPECT_EQ(window->shareText(),
              QStringLiteral("I activate Zinnor 1 times a day, it saved me 33m 40s, and I am a true Instant Sender."));
}

TEST_F(StatisticsWindowX11, AFailedWriteAlertsAndSharesNothing)
{
    showAndFocus();
    // A folder where the picture should go: no file can replace it.
    const QString path = ZRStatisticsWindowController::sharePicturePath();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    bool alerted = false;
    QTimer closer;
    // The alert is modal and holds up shareByCopying until it is closed, so a repeating timer has
    // to look for it and reject it. It keeps running through the second attempt, where alerted
    // must stay false.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QVSystemAlert *alert = QVSystemAlert::currentApplicationModalAlert()) {
            alerted = true;
            alert->reject();
        }
    });
    closer.start(20);
    EXPECT_FALSE(window->shareByCopying());
    EXPECT_TRUE(alerted);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // With the folder gone the same path can be written, so the second attempt succeeds.
    QDir(path).removeRecursively();

    // Written, the picture and the text go to the clipboard.
    alerted = false;
    EXPECT_TRUE(window->shareByCopying());
    EXPECT_FALSE(alerted);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::clipboard()->mimeData()->hasFormat("image/png"); }));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("33m 40s")));
    EXPECT_FALSE(QImage(path).isNull());
    QFile::remove(path);
}

namespace {

void swipe(QWidget *window, int distance)
{
    const QPointF at(500, 300);
    // Pixel and angle deltas are both given, eight angle units to a pixel, and the global position
    // matches the local one.
    const auto send = [&](Qt::ScrollPhase phase, int dx) {
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(dx, 0), QPoint(dx * 8, 0), Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QApplication::sendEvent(window, &event);
    };
    // A swipe is one Begin, ten equal Updates and one End; the page is chosen from the whole
    // movement. The division is in whole numbers: -400 gives ten steps of -40, while a distance
    // below 10 would not move at all.
    send(Qt::ScrollBegin, 0);
    for (int step = 0; step < 10; ++step)
        send(Qt::ScrollUpdate, distance / 10);
    send(Qt::ScrollEnd, 0);
}

} // namespace

TEST_F(StatisticsWindowX11, SwipesSettleOnTheNearerPage)
{
    showAndFocus();
    // A short swipe leaves page 0 current and its content comes back into view; -400 goes far
    // enough to settle on page 1. The 3000 to the right is much more than one page and still ends
    // on page 0.
    swipe(window.get(), -100);
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->powersContentView()->isContentVisible(); }));
    swipe(window.get(), -400);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->featuresContentView()->isContentVisible(); }));
    EXPECT_FALSE(window->powersContentView()->isContentVisible());
    // Not past the first page.
    swipe(window.get(), 3000);
    EXPECT_EQ(window->currentPage(), 0);
}

TEST_F(StatisticsWindowX11, TabDotsSwitchPages)
{
    showAndFocus();
    QVZRTooltipMatrix *tabs = window->tabControl();
    EXPECT_EQ(tabs->selectedColumn(), 0);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->cellRect(0, 2).center());
    EXPECT_EQ(window->currentPage(), 2);
    // The link works both ways: a click on a dot changes the page, and a page change by key moves
    // the selected dot.
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(tabs->selectedColumn(), 1);
}

TEST_F(StatisticsWindowX11, TheClockStandsTenPointsLeftOfTheTimeSaved)
{
    showAndFocus();
    const QLabel *icon = window->timeSaveCountIcon();
    const QLabel *total = window->timeSaveCountLabel();
    ASSERT_FALSE(icon->pixmap().isNull());
    ASSERT_EQ(icon->parentWidget(), total->parentWidget());
    const int centre = total->parentWidget()->width() / 2;
    const auto check = [&] {
        EXPECT_EQ(total->width(), total->sizeHint().width());
        // With a parent 600 wide, a total of 100 and an icon of 30, the centre is 300, the icon
        // starts at 300 - (65 + 10) = 225 and the total at 225 + 30 + 10 = 265. The first check,
        // on the size hint, makes sure that the label was fitted to its text before it was placed.
        EXPECT_EQ(icon->x(), centre - ((total->width() + icon->width()) / 2 + 10));
        EXPECT_EQ(total->x(), icon->x() + icon->width() + 10);
    };
    check();
    // A new total is placed the same way.
    for (int i = 0; i < 2000; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("Workflows"));
    // The 2000 increments are announced together by this one call, after which the label has a new
    // text and has to be placed again.
    store->pendingFeatureNotificationForTesting().fireNow();
    EXPECT_NE(window->timeSaved(), QStringLiteral("33m 40s"));
    check();
}

TEST_F(StatisticsWindowX11, TheTabStripBlursTheListScrollingUnderIt)
{
    showAndFocus();
    auto *overlay = window->tabControlOverlay();
    const QRect strip(overlay->mapTo(window.get(), QPoint(0, 0)), overlay->size());
    // QRect::bottom() is the last row inside the rectangle, hence height() - 1 for a strip that
    // reaches the window's lower edge.
    EXPECT_EQ(strip.bottom(), window->height() - 1);
    // Above the pages, below the tab buttons.
    const QRect tabs(window->tabControl()->mapTo(window.get(), QPoint(0, 0)), window->tabControl()->size());
    EXPECT_TRUE(strip.contains(tabs));
    // The feature list runs on under the strip.
    auto *scroll = window->featuresContentView()->parentWidget()->parentWidget();
    const int listBottom = scroll->mapTo(window->page(1), QPoint(0, scroll->height())).y();
    EXPECT_EQ(listBottom, window->page(1)->height());
    EXPECT_GT(listBottom, strip.top());
    window->switchToPage(1, false);
    // The picture is taken straight after the page change, without waiting for a slide. It may
    // hold more pixels than the overlay has points, so the loops below run over its own width and
    // height.
    const QImage picture = overlay->picture();
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), overlay->size());
    // The rows beneath show through: not a plain white strip.
    bool coloured = false;
    for (int y = 0; y < picture.height() && !coloured; ++y) {
        for (int x = 0; x < picture.width() && !coloured; ++x)
            coloured = qGray(picture.pixel(x, y)) < 200;
    }
    EXPECT_TRUE(coloured);
}

TEST(StatisticsTabControlOverlay, BlursByTwoPoints)
{
    // A black half and a white half: the edge softens over a few pixels,
    // the far ends keep their colours.
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is complete before it is
    // blurred. Columns 0 to 19 are black, 20 to 39 white.
    QPainter(&image).fillRect(0, 0, 20, 10, Qt::black);
    const QImage blurred = ZRStatisticsTabControlOverlay::blurred(image, ZRStatisticsTabControlOverlay::BlurRadius);
    ASSERT_EQ(blurred.size(), image.size());
    const auto grey = [&](int x) { return qGray(blurred.pixel(x, 5)); };
    EXPECT_LT(grey(2), 20);
    EXPECT_GT(grey(37), 235);
    // Columns 19 and 20 lie on either side of the edge: both must have left their pure colour, yet
    // the left one stays the darker. Columns 2 and 37 are too far away to be touched noticeably.
    EXPECT_GT(grey(19), 20);
    EXPECT_LT(grey(20), 235);
    EXPECT_LT(grey(19), grey(20));
}

} // namespace zinnor
