// The text input field in the theme's style: its spinner, the room kept for
// the text, the background and ring it paints, the selection colours; and
// the small views beside it (title components, the button whose clicks go to
// its view).
#include "QVZRCustomAccessibilityButton.h"
#include "QVZRProgressSpinner.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTitleComponent.h"
#include "ThemeTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace zinnor {

namespace {

class TextInputFieldTest : public ThemeTestBase
{
protected:
    std::shared_ptr<QVZRTheme> theme(const QVariantMap &values = {})
    {
        std::shared_ptr<QVZRTheme> theme = userTheme(QStringLiteral("Field%1").arg(++m_themes), values);
        EXPECT_TRUE(theme);
        return theme;
    }

    static QImage rendered(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }

    int m_themes = 0;
};

TEST_F(TextInputFieldTest, TheSpinnerIsMiniBelow32PointsAndSmallFrom32)
{
    const auto t = theme();
    struct Case
    {
        int height;
        int side;
    };
    for (const Case &c : {Case{31, 10}, Case{32, 16}}) {
        QVZRTextInputTextField field;
        field.applyTheme(*t);
        field.resize(300, c.height);
        field.setHasProgressIndicator(true);
        QVZRProgressSpinner *spinner = field.progressIndicator();
        ASSERT_TRUE(spinner);
        EXPECT_EQ(spinner->size(), QSize(c.side, c.side)) << c.height;
        // The base theme's inset is 2 and its padding 8.
        EXPECT_EQ(spinner->x(), 300 - c.side - 2);
        EXPECT_EQ(spinner->y(), int(std::lround((c.height - c.side) * 0.5)));
        EXPECT_EQ(field.progressIndicatorWidthAndPadding(), c.side + 8);
        EXPECT_FALSE(spinner->isVisible());
    }
}

TEST_F(TextInputFieldTest, ResizingMovesAndResizesTheSpinner)
{
    const auto t = theme();
    QVZRTextInputTextField field;
    field.applyTheme(*t);
    field.resize(300, 40);
    field.show();
    field.setHasProgressIndicator(true);
    field.resize(200, 20);
    EXPECT_EQ(field.progressIndicator()->geometry(), QRect(188, 5, 10, 10));
}

TEST_F(TextInputFieldTest, AskingAgainKeepsTheSpinner)
{
    const auto t = theme();
    QVZRTextInputTextField field;
    field.applyTheme(*t);
    field.resize(300, 40);
    field.setHasProgressIndicator(true);
    QVZRProgressSpinner *spinner = field.progressIndicator();
    field.setHasProgressIndicator(true);
    EXPECT_EQ(field.progressIndicator(), spinner);
    EXPECT_EQ(field.findChildren<QVZRProgressSpinner *>().size(), 1);
    EXPECT_EQ(field.progressIndicatorWidthAndPadding(), 16 + 8);

    field.setHasProgressIndicator(false);
    EXPECT_FALSE(field.hasProgressIndicator());
    EXPECT_TRUE(field.findChildren<QVZRProgressSpinner *>().isEmpty());
    EXPECT_EQ(field.progressIndicatorWidthAndPadding(), 8);
}

TEST_F(TextInputFieldTest, TheSpinnerTurnsOnlyWhileRunning)
{
    const auto t = theme();
    QWidget window;
    auto *field = new QVZRTextInputTextField(&window);
    field->applyTheme(*t);
    field->resize(300, 40);
    window.show();
    field->setHasProgressIndicator(true);
    QVZRProgressSpinner *spinner = field->progressIndicator();
    field->setProgressIndicatorAnimationRunning(true);
    EXPECT_TRUE(field->isProgressIndicatorAnimationRunning());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isVisible());

    // Setting the state it has leaves the spinner alone.
    spinner->stopAnimation();
    field->setProgressIndicatorAnimationRunning(true);
    EXPECT_FALSE(spinner->isAnimating());

    field->setProgressIndicatorAnimationRunning(false);
    EXPECT_FALSE(field->isProgressIndicatorAnimationRunning());
    field->setProgressIndicatorAnimationRunning(true);
    EXPECT_TRUE(spinner->isAnimating());
    field->setProgressIndicatorAnimationRunning(false);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(TextInputFieldTest, TheTextKeepsTheThemeInsetsAndTheSpinnersRoom)
{
    const auto t = theme({{QStringLiteral("textInputFieldEditorEdgeInsets"), QStringLiteral("1 -4 2 3")}});
    QVZRTextInputTextField field;
    EXPECT_EQ(field.fieldEditorEdgeInsets(), QMarginsF());
    field.applyTheme(*t);
    field.resize(300, 40);
    // Top, left, bottom, right of the theme: 1, −4, 2, 3.
    EXPECT_EQ(field.textMargins(), QMargins(-4, 2, 3, 1));
    field.setHasProgressIndicator(true);
    EXPECT_EQ(field.textMargins(), QMargins(-4, 2, 3 + 16 + 8, 1));
}

TEST_F(TextInputFieldTest, TheBaseThemeDrawsNothingVisible)
{
    const auto t = theme();
    QVZRTextInputTextField field;
    field.applyTheme(*t);
    field.resize(200, 40);
    const QImage image = rendered(field);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(TextInputFieldTest, TheRingLiesWithinTheFrameInTheFocusColour)
{
    const auto t = theme({{QStringLiteral("textInputFocusRingLineWidth"), 2},
                          {QStringLiteral("textInputCornerRadius"), 4},
                          {QStringLiteral("textInputBackgroundColor"), QStringLiteral("#00ff00")},
                          {QStringLiteral("textInputFocusRingColor"), QStringLiteral("#0000ff")},
                          {QStringLiteral("textInputInactiveFocusRingColor"), QStringLiteral("#ff0000")}});
    QWidget window;
    auto *field = new QVZRTextInputTextField(&window);
    field->applyTheme(*t);
    field->setGeometry(0, 0, 200, 40);
    window.resize(200, 40);

    const QImage unfocused = rendered(*field);
    for (int x : {0, 1})
        EXPECT_EQ(unfocused.pixelColor(x, 20), QColor(Qt::red)) << x;
    EXPECT_EQ(unfocused.pixelColor(199, 20), QColor(Qt::red));
    EXPECT_EQ(unfocused.pixelColor(100, 0), QColor(Qt::red));
    EXPECT_EQ(unfocused.pixelColor(100, 39), QColor(Qt::red));
    EXPECT_EQ(unfocused.pixelColor(2, 20), QColor(Qt::green));

    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([field] { return field->hasFocus(); }));
    const QImage focused = rendered(*field);
    EXPECT_EQ(focused.pixelColor(199, 20), QColor(Qt::blue));
    EXPECT_EQ(focused.pixelColor(100, 0), QColor(Qt::blue));
}

TEST_F(TextInputFieldTest, AThemeChangeWhileEditingRecoloursTheSelectionAtOnce)
{
    const auto first = theme({{QStringLiteral("textInputSelectedTextBackgroundColor"), QStringLiteral("#ff0000")},
                              {QStringLiteral("textInputSelectedTextColor"), QStringLiteral("#ffffff")}});
    const auto second = theme({{QStringLiteral("textInputSelectedTextBackgroundColor"), QStringLiteral("#0000ff")},
                               {QStringLiteral("textInputSelectedTextColor"), QStringLiteral("#ffff00")}});
    QVZRTextInputTextField field;
    field.applyTheme(*first);
    field.setText(QStringLiteral("selected"));
    field.selectAll();
    EXPECT_EQ(field.palette().color(QPalette::Active, QPalette::Highlight), QColor(Qt::red));
    field.themeDidChange(*second);
    EXPECT_EQ(field.palette().color(QPalette::Active, QPalette::Highlight), QColor(Qt::blue));
    EXPECT_EQ(field.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::blue));
    EXPECT_EQ(field.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::yellow));
    EXPECT_EQ(field.selectedText(), QStringLiteral("selected"));
}

// -----------------------------------------------------------------------------
// Title components and the button of the input area.

TEST(TitleComponentTest, WithoutTextTheFrameIsEmptyAtTheViewsMiddle)
{
    QWidget view;
    view.resize(300, 40);
    QVZRTitleComponent component(QString(), QFont(QStringLiteral("DejaVu Sans")), &view);
    component.setOriginX(57);
    EXPECT_TRUE(component.string().isEmpty());
    EXPECT_FALSE(component.string().isNull());
    EXPECT_EQ(component.componentFrame(), QRectF(57, 20, 0, 0));
    view.resize(300, 41);
    // 20 from the bottom, mirrored.
    EXPECT_EQ(component.componentFrame(), QRectF(57, 21, 0, 0));
}

TEST(CustomAccessibilityButtonTest, ClicksReachTheContainingView)
{
    class RecordingView : public QWidget
    {
    public:
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent *event) override
        {
            ++presses;
            event->accept();
        }
    };
    RecordingView view;
    auto *button = new QVZRCustomAccessibilityButton(&view);
    button->setGeometry(0, 0, 20, 20);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QObject parent;
    EXPECT_EQ(button->accessibilityParent(), nullptr);
    button->setCustomAccessibilityParent(&parent);
    EXPECT_EQ(button->accessibilityParent(), &parent);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(view.presses, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
}

} // namespace

} // namespace zinnor
