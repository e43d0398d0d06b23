/*
 * Drives the shared preview panel with real files in a temporary directory and watches it from two
 * sides: signals counted by the fixture and calls recorded by a delegate. Giving the panel a list
 * of URLs opens its window or reloads it while it is open, and closing it clears the list and
 * gives up control. Because the panel is shared by the whole process, each test has to leave it
 * closed and without references to the fixture.
 */
#include "QVQuickLookPreviewPanel.h"
#include "QVWindowExtensions.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Answers with whatever the test has put in its fields, so a test can change the delegate's mind
// between two events. Both optionals start empty, which means no opinion.
struct RecordingDelegate : QVQuickLookPreviewPanelDelegate
{
    std::optional<bool> previewPanelShouldHandleEvent(QVQuickLookPreviewPanel &, QEvent *) override
    {
        return shouldHandle;
    }
    std::optional<QRect> previewPanelFrameForURL(QVQuickLookPreviewPanel &, const QUrl &url) override
    {
        askedFor = url;
        return frame;
    }
    void previewPanelWillClose(QVQuickLookPreviewPanel &) override { ++willClose; }

    // Only false keeps an event from the panel; true and empty both let the panel handle it.
    std::optional<bool> shouldHandle;
    std::optional<QRect> frame;
    QUrl askedFor;
    int willClose = 0;
};

class QuickLookPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path("picture.png")));
        ASSERT_TRUE(QVTest::writeFile(path("notes.txt"), "first line\nsecond line\n"));
        // Zero bytes, so that the file is shown neither as text nor as an image, and a size of 300
        // that the facts can be checked against.
        ASSERT_TRUE(QVTest::writeFile(path("data.bin"), QByteArray(300, '\0')));
        panel.setDelegate(&delegate);
        // The observer is the context of both connections. The panel outlives the fixture, and the
        // observer's destruction cuts the connections before the counters are used after their
        // end.
        QObject::connect(&panel, &QVQuickLookPreviewPanel::willOpen, &observer, [this] { ++opened; });
        QObject::connect(&panel, &QVQuickLookPreviewPanel::willClose, &observer, [this] { ++closed; });
    }
    // The panel closes while the delegate is still set and the files still exist. After that the
    // delegate is taken away, since it dies with the fixture, and so is the icon provider, which
    // may refer to a test's local counter.
    void TearDown() override
    {
        panel.close();
        panel.setDelegate(nullptr);
        panel.previewPanel().setIconProvider([](const QFileInfo &) { return QIcon(); });
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    QTemporaryDir dir;
    QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    RecordingDelegate delegate;
    QObject observer;
    int opened = 0;
    int closed = 0;
};

// The preview window is made when first shown, not with the panel: asking
// whether it is open, closing it and an empty list make none.
TEST_F(QuickLookPanel, ThePreviewWindowIsMadeOnlyWhenFirstShown)
{
    // Counts through the application's top-level widgets and does not ask the panel for its
    // window, so the check itself does not touch what it measures.
    const auto previewWindows = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += QVQuickLookPreviewPanel::isQuickLookWindow(widget) ? 1 : 0;
        return count;
    };
    // Each test runs in a process of its own: nothing made the window yet.
    ASSERT_EQ(previewWindows(), 0);
    EXPECT_FALSE(panel.isOpen());
    panel.close();
    panel.setURLs({});
    EXPECT_EQ(previewWindows(), 0);
    EXPECT_EQ(closed, 0);

    panel.setURLs({url("notes.txt")});
    EXPECT_EQ(previewWindows(), 1);
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(opened, 1);
    panel.close();
    EXPECT_FALSE(panel.isOpen());
    // A lower bound is enough here; the exact number is the matter of
    // ClosingIsAnnouncedAndEndsControl.
    EXPECT_GE(closed, 1);
}

TEST_F(QuickLookPanel, EmptyListChangesNothing)
{
    panel.setURLs({});
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(panel.URLs().isEmpty());
}

TEST_F(QuickLookPanel, OpensOnceAndReloadsWhileVisible)
{
    panel.setURLs({url("picture.png")});
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel.previewPanel().content(), QVPreviewPanelWindow::Content::image);
    // Opening asks the delegate where on the screen the item comes from, which is how the URL got
    // recorded.
    EXPECT_EQ(delegate.askedFor, url("picture.png"));

    // The panel is still open, so the list is replaced in the same window: willOpen stays at one,
    // and the first of the two new items is shown.
    panel.setURLs({url("notes.txt"), url("data.bin")});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel.previewPanel().content(), QVPreviewPanelWindow::Content::text);
    EXPECT_TRUE(panel.previewPanel().previewText().startsWith(QLatin1String("first line\nsecond line")));
    EXPECT_EQ(panel.previewPanel().numberOfItems(), 2);
}

TEST_F(QuickLookPanel, OtherFilesShowIconAndFacts)
{
    int iconsAsked = 0;
    panel.previewPanel().setIconProvider([&iconsAsked](const QFileInfo &file) {
        // The provider may be asked for data.bin alone; notes.txt is shown as text and needs no
        // icon.
        EXPECT_EQ(file.fileName(), QLatin1String("data.bin"));
        ++iconsAsked;
        return QIcon();
    });
    panel.setURLs({url("notes.txt"), url("data.bin")});
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, {});
    // sendEvent delivers at once, so the item and its content can be read on the next line.
    QApplication::sendEvent(&panel.previewPanel(), &right);
    EXPECT_EQ(panel.previewPanel().currentPreviewItem(), url("data.bin"));
    EXPECT_EQ(panel.previewPanel().content(), QVPreviewPanelWindow::Content::facts);
    const QStringList facts = panel.previewPanel().facts();
    // Stops the test before first() would be called on an empty list.
    ASSERT_GE(facts.size(), 3);
    EXPECT_EQ(facts.first(), QLatin1String("data.bin"));
    // The expected text is made with the current locale, so the test does not depend on the
    // language it runs in.
    EXPECT_TRUE(facts.contains(QLocale().formattedDataSize(300)));
    EXPECT_EQ(iconsAsked, 1);
}

TEST_F(QuickLookPanel, FullScreenOnlyWhenOpening)
{
    panel.setURLs({url("picture.png")}, true);
    EXPECT_TRUE(isFullScreen(&panel.previewPanel()));
    EXPECT_TRUE(QVQuickLookPreviewPanel::isQuickLookWindow(&panel.previewPanel()));
    panel.close();
    // The full screen of the last opening must not stick: without the argument the panel opens as
    // a normal window.
    panel.setURLs({url("picture.png")});
    EXPECT_FALSE(isFullScreen(&panel.previewPanel()));
    // Now the panel is already open, so the argument has no effect and only the content changes.
    panel.setURLs({url("notes.txt")}, true);
    EXPECT_FALSE(isFullScreen(&panel.previewPanel()));
    QWidget other;
    EXPECT_FALSE(QVQuickLookPreviewPanel::isQuickLookWindow(&other));
    EXPECT_FALSE(QVQuickLookPreviewPanel::isQuickLookWindow(nullptr));
}

TEST_F(QuickLookPanel, ClosingIsAnnouncedAndEndsControl)
{
    panel.setURLs({url("picture.png")});
    panel.close();
    EXPECT_FALSE(panel.isOpen());
    // Once when the window closes, once when control of it ends.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(delegate.willClose, 2);
    // Closing leaves nothing behind: no list, no controller and no data source.
    EXPECT_TRUE(panel.URLs().isEmpty());
    EXPECT_EQ(panel.previewPanel().currentController(), nullptr);
    EXPECT_EQ(panel.previewPanel().dataSource(), nullptr);
    // Opening again takes control again.
    panel.setURLs({url("notes.txt")});
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(panel.previewPanel().content(), QVPreviewPanelWindow::Content::text);
}

TEST_F(QuickLookPanel, EventsAndFramesGoThroughTheDelegate)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QVPreviewPanelWindow &window = panel.previewPanel();
    struct Case
    {
        std::optional<bool> delegateSays;
        bool handledElsewhere;
    };
    // The result is true when the event was dealt with elsewhere, which only a delegate answering
    // false brings about.
    for (const Case c : {Case{std::nullopt, false}, Case{true, false}, Case{false, true}}) {
        delegate.shouldHandle = c.delegateSays;
        EXPECT_EQ(panel.handleEvent(window, &escape), c.handledElsewhere);
    }
    // Taken elsewhere: the panel does not close on Escape.
    panel.setURLs({url("picture.png")});
    // The same Escape is sent twice and only the delegate's answer differs, so the panel's staying
    // open and then closing can come from nothing else.
    delegate.shouldHandle = false;
    QApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(panel.isOpen());
    delegate.shouldHandle = true;
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(panel.isOpen());

    delegate.frame = QRect(1, 2, 3, 4);
    EXPECT_EQ(panel.sourceFrameOnScreenForPreviewItem(window, url("x")), QRect(1, 2, 3, 4));
    // Without a delegate there is no frame, which gives a null rectangle, and events are left to
    // the panel.
    panel.setDelegate(nullptr);
    EXPECT_EQ(panel.sourceFrameOnScreenForPreviewItem(window, url("x")), QRect());
    EXPECT_FALSE(panel.handleEvent(window, &escape));
}

} // namespace

} // namespace zinnor
