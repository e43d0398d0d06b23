// The about panel: its version and copyright texts, and that it closes as
// soon as another window becomes active, a new request building it afresh.
#include "QVZRAboutPanel.h"

#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

TEST(AboutPanel, VersionNamesTheBuildOnlyWhenTheShortVersionLacksIt)
{
    // The build is left out when the short version contains it, not just when the two are equal:
    // 2.15 already ends in 15, while 2.4 says nothing of 1507 and gets it in brackets.
    const struct
    {
        QString shortVersion;
        QString build;
        QString shown;
    } cases[] = {
        {QStringLiteral("2.4.1"), QStringLiteral("2.4.1"), QStringLiteral("Version 2.4.1")},
        {QStringLiteral("2.4"), QStringLiteral("1507"), QStringLiteral("Version 2.4 (1507)")},
        {QStringLiteral("2.15"), QStringLiteral("15"), QStringLiteral("Version 2.15")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRAboutPanel::versionString(c.shortVersion, c.build), c.shown) << c.shortVersion.toStdString();
}

TEST(AboutPanel, CopyrightEndsAfterTheCompanyName)
{
    // The text is cut right after the first marker, which drops the rights notice as well as a
    // repeated name. A text without the marker comes back unchanged, and an empty one stays empty.
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("Copyright © 2026 Zinnor Project e.V. All rights reserved."),
         QStringLiteral("Copyright © 2026 Zinnor Project")},
        {QStringLiteral("© 2026 Zinnor Project Zinnor Project"), QStringLiteral("© 2026 Zinnor Project")},
        {QStringLiteral("Copyright © 2026 Someone Else"), QStringLiteral("Copyright © 2026 Someone Else")},
        // The marker begins with a space: the name alone at the start is no marker.
        {QStringLiteral("Zinnor Project 2026"), QStringLiteral("Zinnor Project 2026")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRAboutPanel::copyrightString(c.stored), c.shown) << c.stored.toStdString();
}

TEST(AboutPanel, ShowsTheProgramsVersionAndCopyright)
{
    REQUIRE_X11_DISPLAY();
    QVZRAboutPanel &panel = QVZRAboutPanel::sharedAboutPanel();
    auto *version = panel.window()->findChild<QLabel *>(QStringLiteral("versionLabel"));
    auto *copyright = panel.window()->findChild<QLabel *>(QStringLiteral("copyrightLabel"));
    ASSERT_TRUE(version && copyright);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("Version "))) << version->text().toStdString();
    EXPECT_EQ(version->text(), QVZRAboutPanel::versionString());
    EXPECT_TRUE(copyright->text().endsWith(QVZRAboutPanel::companyMarker())) << copyright->text().toStdString();
    // The shared panel is an ordinary heap object that clears its own registration when deleted.
    // The X11 tests here end by deleting it, so that the next sharedAboutPanel call builds a new
    // one.
    delete &panel;
    EXPECT_EQ(QVZRAboutPanel::existingPanel(), nullptr);
}

TEST(AboutPanel, LinkButtonsRunTheApplicationsCommands)
{
    REQUIRE_X11_DISPLAY();
    int productPages = 0, feedbacks = 0;
    // The actions belong to the class, not to the panel, and outlive it. They capture the two
    // counters by reference, so they are reset before this test's locals go.
    QVZRAboutPanel::setActions(
        {.openProductPage = [&] { ++productPages; }, .feedbackAndSupport = [&] { ++feedbacks; }});
    QVZRAboutPanel &panel = QVZRAboutPanel::sharedAboutPanel();
    panel.window()->findChild<QPushButton *>(QStringLiteral("productPageButton"))->click();
    panel.window()->findChild<QPushButton *>(QStringLiteral("feedbackButton"))->click();
    EXPECT_EQ(productPages, 1);
    EXPECT_EQ(feedbacks, 1);
    QVZRAboutPanel::setActions({});
    delete &panel;
}

TEST(AboutPanel, LinkButtonsAreDimmedUntilThePointerIsOnThem)
{
    REQUIRE_X11_DISPLAY();
    QVZRAboutPanel &panel = QVZRAboutPanel::sharedAboutPanel();
    panel.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    auto *button = panel.window()->findChild<QPushButton *>(QStringLiteral("productPageButton"));
    ASSERT_NE(button, nullptr);
    // The darkest pixel (the title's), and the pixel at the middle of the left edge (the rim's).
    const auto darkest = [button] {
        // Format_RGB32 gives opaque pixels, so they can be compared directly with qRgb values,
        // whose alpha is 255 too.
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    const auto rim = [button] {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return image.pixel(0, image.height() / 2);
    };
    // The pointer is parked 40 points beyond the panel's corner, since it may happen to lie over
    // the button when the panel opens.
    QCursor::setPos(panel.window()->frameGeometry().bottomRight() + QPoint(40, 40));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !button->underMouse(); }));
    EXPECT_GE(darkest(), 128) << "the title is dimmed";
    EXPECT_NE(rim(), qRgb(210, 210, 210));

    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    // The repaint follows the pointer with a delay, so the rim is polled; once it has its hover
    // colour, the title is measured as well. A darkest grey of 128 or more counts as dimmed, below
    // 100 as full colour.
    EXPECT_TRUE(QVTest::waitUntil([&] { return rim() == qRgb(210, 210, 210); }));
    EXPECT_LT(darkest(), 100) << "the title in its own colour";
    delete &panel;
}

TEST(AboutPanel, ClosesWhenAnotherWindowBecomesActiveAndReopensAfresh)
{
    REQUIRE_X11_DISPLAY();
    QVZRAboutPanel &first = QVZRAboutPanel::sharedAboutPanel();
    first.showWindow();
    // The window is destroyed along with the panel, so it is watched through a QPointer, which
    // turns null. The reference first must not be used once the other window is active.
    QPointer<QWidget> firstWindow = first.window();
    ASSERT_TRUE(QVTest::waitUntil([&] { return firstWindow && QApplication::activeWindow() == firstWindow; }));
    // Centred on its screen.
    const QRect available = firstWindow->screen()->availableGeometry();
    // The sum of the horizontal and vertical offsets may be up to 4 points, which leaves room for
    // rounding and the frame.
    EXPECT_LE((firstWindow->frameGeometry().center() - available.center()).manhattanLength(), 4);

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QVTest::waitUntil([&] { return QVZRAboutPanel::existingPanel() == nullptr && firstWindow.isNull(); }));

    QVZRAboutPanel &second = QVZRAboutPanel::sharedAboutPanel();
    second.showWindow();
    EXPECT_NE(second.window(), nullptr);
    EXPECT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == second.window(); }));
    delete &second;
}

} // namespace zinnor
