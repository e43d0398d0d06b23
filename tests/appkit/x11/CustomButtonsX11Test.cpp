// The blue button's face and title, the flat radio button's dot and ring,
// the padded button's width and the label field's focus and fading.
#include "QVColor.h"
#include "QVFlatRadioButton.h"
#include "QVLabelTextField.h"
#include "QVZRBlueButton.h"
#include "QVZRPaddedButton.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Compares channel by channel with a little room for rounding between float colours and 8-bit
// pixels: 0.641 is 163.5 of 255. Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(CustomButtonsX11, BlueButtonFaceFollowsEnabledAndPressed)
{
    struct Case
    {
        bool enabled, pressed;
        QColor face;
    };
    // Disabled wins over pressed: both disabled cases expect the same grey. Among the enabled ones
    // the pressed face is the darker.
    const Case cases[] = {
        {false, false, QColor::fromRgbF(0.641f, 0.641f, 0.641f)},
        {false, true, QColor::fromRgbF(0.641f, 0.641f, 0.641f)},
        {true, true, QColor::fromRgbF(0.264f, 0.42f, 0.648f)},
        {true, false, QColor::fromRgbF(0.358f, 0.568f, 0.872f)},
    };
    for (const Case &c : cases) {
        QVZRBlueButton button;
        button.resize(120, 32);
        button.setEnabled(c.enabled);
        button.setDown(c.pressed);
        const QImage image = button.grab().toImage();
        // The pixel is taken near the left end at half height, away from the edges at rows 0 and
        // 31 that are checked next.
        EXPECT_TRUE(near(image.pixelColor(10, 16), c.face))
            << c.enabled << c.pressed << " " << image.pixelColor(10, 16).name().toStdString();
        // The light edge along the top, the dark one along the bottom.
        EXPECT_GT(image.pixelColor(30, 0).lightness(), image.pixelColor(30, 31).lightness()) << c.enabled << c.pressed;
        // The top must be lighter than the bottom and the bottom darker than the middle, so an
        // even face or edges drawn the wrong way round would fail, without fixing the exact edge
        // colours.
        EXPECT_LT(image.pixelColor(30, 31).lightness(), image.pixelColor(30, 16).lightness()) << c.enabled << c.pressed;
    }
}

TEST(CustomButtonsX11, BlueButtonTitleLosesTheFontAndColourItWasGiven)
{
    QVZRBlueButton button(QStringLiteral("Go"));
    QFont huge = button.font();
    // Size and colour are both set to values that can't be missed, so that either of them getting
    // through to the drawn title would show.
    huge.setPointSize(40);
    button.setFont(huge);
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    button.setPalette(palette);
    button.resize(120, 32);
    const QImage image = button.grab().toImage();
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong red with little green counts as red title text. Blends of white and blue at
            // the edges of the letters don't match it.
            EXPECT_FALSE(c.red() > 200 && c.green() < 80) << "no red title at " << x << "," << y;
            // Adds one for each pure white pixel inside columns 21 to 99 and rows 5 to 27. The
            // border is left out so that the light edge can't be taken for the title.
            white += c == QColor(Qt::white) && x > 20 && x < 100 && y > 4 && y < 28;
        }
    EXPECT_GT(white, 0) << "a white title in the face";
    EXPECT_EQ(QVZRBlueButtonCell::titleFont().pointSizeF(), 15);
}

TEST(CustomButtonsX11, FlatRadioDrawsADotOrARing)
{
    struct Case
    {
        Qt::CheckState state;
        bool enabled;
        bool centreFilled;
    };
    // Only Checked leaves the centre open. Partially checked draws the same filled dot as
    // unchecked, and being disabled changes the colour but not the shape.
    const Case cases[] = {
        {Qt::Unchecked, true, true},
        {Qt::PartiallyChecked, true, true},
        {Qt::Checked, true, false},
        {Qt::Unchecked, false, true},
    };
    for (const Case &c : cases) {
        // Starts fully transparent, so any alpha above 0 means the cell painted there.
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QVFlatRadioButtonCell::drawWithFrame(painter, QRectF(0, 0, 20, 20), c.state, c.enabled);
        // Painting has to be finished before the pixels are read.
        painter.end();
        const QColor expected = QVFlatRadioButtonCell::color(c.enabled);
        EXPECT_EQ(image.pixelColor(10, 10).alpha() > 0, c.centreFilled) << c.state << c.enabled;
        if (c.centreFilled) {
            EXPECT_NEAR(image.pixelColor(10, 10).alphaF(), expected.alphaF(), 0.01);
            // Around the centre at 10, a 10-point dot covers 5 to 15 and leaves row 4 empty, while
            // a 12-point ring begins at 4 and so marks that row.
            EXPECT_EQ(image.pixelColor(10, 4).alpha(), 0) << "a 10-point dot ends 5 from the centre";
        } else {
            EXPECT_GT(image.pixelColor(10, 4).alpha(), 0) << "the 12-point ring";
        }
    }
    EXPECT_EQ(QVFlatRadioButtonCell::color(false), QColor(226, 226, 226));
}

TEST(CustomButtonsX11, PaddedButtonIsEightPointsWider)
{
    const QVAutoresizingButton plain(QStringLiteral("A"));
    const QVZRPaddedButton padded(QStringLiteral("A"));
    // The difference is measured against an unpadded button with the same title, so the result
    // doesn't depend on the font or the widget style.
    EXPECT_EQ(padded.sizeHint().width(), plain.sizeHint().width() + 8);
    EXPECT_EQ(padded.sizeHint().height(), plain.sizeHint().height());
}

TEST(CustomButtonsX11, LabelFieldTakesNoFocusAndFadesWhenDisabled)
{
    QWidget window;
    auto *label = new QVLabelTextField(QStringLiteral("Index"), &window);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    struct Case
    {
        QColor text;
        qreal alpha;
    };
    // The faded alpha depends on the text colour: the secondary label colour fades to 0.5, black
    // to 0.25. Setting the colour comes first in each round, since it decides what disabling
    // gives.
    for (const Case &c : {Case{colorWithName(QStringLiteral("secondaryLabelColor")), 0.5}, Case{Qt::black, 0.25}}) {
        label->setTextColor(c.text);
        label->setEnabled(false);
        EXPECT_EQ(label->alphaValue(), c.alpha);
        // The label has to be enabled again by itself before the window is disabled. Qt leaves a
        // child that was disabled explicitly as it is when its parent is enabled again, so the
        // last check would fail.
        label->setEnabled(true);
        EXPECT_EQ(label->alphaValue(), 1.0);
        // Disabled with its window, too.
        window.setEnabled(false);
        EXPECT_EQ(label->alphaValue(), c.alpha);
        window.setEnabled(true);
        EXPECT_EQ(label->alphaValue(), 1.0);
    }
}

} // namespace zinnor
