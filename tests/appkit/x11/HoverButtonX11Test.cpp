// The hover button on the virtual display: the pointer, moved by xdotool,
// brings the rim and the title's own colour, in an active window or not; a
// pressed button draws at full strength; offsets move image and title.
#include "QVHoverButton.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QIcon solidIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The darkest grey level (smallest channel) of the pixels in the rectangle.
int darkest(const QImage &image, const QRect &rect)
{
    // Starts at white, so a purely white rectangle gives 255. Taking the smallest channel makes a
    // saturated colour count as dark: pure red gives 0, so the rectangle must hold the title
    // without the icon.
    int level = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            level = std::min({level, c.red(), c.green(), c.blue()});
        }
    return level;
}

// Moves the server's real pointer, in screen coordinates, and is true when xdotool exits with 0.
// The button learns of the move later through an X event, so callers wait for the hover state
// afterwards.
bool movePointer(const QPoint &global)
{
    return X11TestDisplay::run(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())})
        == 0;
}

// Three samples from one rendering, enough to tell the resting, hovered and pressed looks apart.
struct Look
{
    QColor rim;
    int titleDarkest;
    QColor image;
};

// Asks the cell for the same rectangles it lays out with, so the samples follow the layout. Widget
// coordinates are used directly as pixel positions, which holds at a device pixel ratio of 1. The
// rim is read at the left edge, halfway down: (0, 15) for a button 30 high.
Look lookOf(QVHoverButton &button)
{
    const QImage image = button.grab().toImage();
    const QVHoverButtonCell &cell = button.cell();
    const QRectF frame(button.rect());
    const QPointF imageCentre = cell.imageRectForBounds(frame, button).center();
    return {image.pixelColor(0, button.height() / 2), darkest(image, cell.titleRectForBounds(frame, button).toRect()),
            image.pixelColor(imageCentre.toPoint())};
}

} // namespace

TEST(HoverButtonX11, PointerBringsRimAndTitleColourEvenInAnInactiveWindow)
{
    REQUIRE_X11_DISPLAY();
    // Parks the pointer away from where the window will appear, so that the button starts out
    // without hover.
    ASSERT_TRUE(movePointer({0, 0}));
    QWidget window;
    window.setGeometry(100, 100, 240, 80);
    auto *button = new QVHoverButton(QStringLiteral("Statistics"), &window);
    button->setIcon(solidIcon(Qt::red));
    QPalette palette = button->palette();
    // With a black title the darkness measured tells the strength it was drawn at: near 0 at full
    // strength, about 127 at half strength over white.
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    button->setPalette(palette);
    button->setGeometry(20, 20, 160, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const Look resting = lookOf(*button);
    EXPECT_NE(resting.rim, QColor(210, 210, 210)) << "no rim";
    EXPECT_GE(resting.titleDarkest, 127) << "dimmed title";
    // Red has a green channel of 0; at half strength over white that becomes 255 / 2, about 128.
    EXPECT_NEAR(resting.image.green(), 128, 2) << "image at half strength over white";

    // The second pass puts another window in front. It lies clear of the first one, which ends at
    // x 340 and y 180, so it cannot cover the button, and it closes at the end of the pass.
    for (const bool active : {true, false}) {
        QWidget other;
        if (!active) {
            other.setGeometry(400, 300, 100, 50);
            other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
            other.activateWindow();
            // Activation goes through the window system and takes effect some time after the
            // request.
            ASSERT_TRUE(QVTest::waitUntil([&] { return other.isActiveWindow(); }, 10000));
            ASSERT_FALSE(window.isActiveWindow());
        }
        // (80, 15) is the middle of the 160 by 30 button.
        ASSERT_TRUE(movePointer(button->mapToGlobal(QPoint(80, 15))));
        ASSERT_TRUE(QVTest::waitUntil([&] { return button->cell().isHovered(); }, 10000)) << active;
        const Look hovered = lookOf(*button);
        EXPECT_EQ(hovered.rim, QColor(210, 210, 210)) << active;
        EXPECT_LT(hovered.titleDarkest, 60) << "the title's own colour, active " << active;
        EXPECT_EQ(hovered.image, QColor(Qt::red)) << active;

        ASSERT_TRUE(movePointer({0, 0}));
        ASSERT_TRUE(QVTest::waitUntil([&] { return !button->cell().isHovered(); }, 10000)) << active;
        // The rim must return to what it was before the first hover, in both passes.
        EXPECT_EQ(lookOf(*button).rim, resting.rim) << active;
    }
}

// The button is never shown: grab() renders it all the same, and setDown() gives the pressed state
// without a pointer.
TEST(HoverButtonX11, PressedButtonDrawsAtFullStrengthWithoutRim)
{
    QVHoverButton button(QStringLiteral("Open"));
    button.setIcon(solidIcon(Qt::red));
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    button.setPalette(palette);
    button.resize(120, 30);
    button.setDown(true);
    const Look pressed = lookOf(button);
    EXPECT_NE(pressed.rim, QColor(210, 210, 210));
    EXPECT_LT(pressed.titleDarkest, 60);
    EXPECT_EQ(pressed.image, QColor(Qt::red));
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), QColor(239, 239, 239)) << "the pressed background";
}

TEST(HoverButtonX11, OffsetsMoveImageAndTitleRight)
{
    QVHoverButton button(QStringLiteral("Open"));
    button.setIcon(solidIcon(Qt::red));
    button.resize(120, 30);
    QVHoverButtonCell &cell = button.cell();
    const QRectF frame(button.rect());
    const QRectF image = cell.imageRectForBounds(frame, button);
    const QRectF title = cell.titleRectForBounds(frame, button);
    // Four points separate the image from the title; the next check compares the space left over
    // on both sides of the pair.
    EXPECT_EQ(title.left(), image.right() + 4);
    EXPECT_NEAR(image.left() - frame.left(), frame.right() - title.right(), 0.01) << "centred together";
    cell.setImageOriginOffset(3);
    cell.setTitleOriginOffset(-2);
    // Each offset moves its own rectangle only. A positive value goes right, so 3 shifts the image
    // right and -2 shifts the title left, and neither changes a size.
    EXPECT_EQ(cell.imageRectForBounds(frame, button), image.translated(3, 0));
    EXPECT_EQ(cell.titleRectForBounds(frame, button), title.translated(-2, 0));
}

} // namespace zinnor
