// Large Type: fitting the text to the screen (measured in DejaVu Sans Bold),
// the panel's place on the screen, and how it closes and what it tells.
#include "QVEventModifierFlags.h"
#include "QVKeySynthesizer.h"
#include "QVUserDefaults.h"
#include "QVZRLargeTypeDisplay.h"
#include "QVZRLargeTypeView.h"
#include "QVZRLargeTypeViewerWindow.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString boldFont = QStringLiteral("DejaVu Sans-Bold");
const QSizeF maxSize(1770, 570);

qreal fontSizeAt(const QVZRLargeTypeView &view, qsizetype position)
{
    const QVZRStyledText::Run *run = view.attributedString().runAt(position);
    return run ? QVZRLargeTypeView::pixelSizeOfFont(run->font) : 0;
}

class LargeTypeViewTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        defaults().removeObjectForKey(QStringLiteral("LargeTypeMinimumFontSize"));
        defaults().removeObjectForKey(QStringLiteral("LargeTypeMaximumFontSize"));
    }
    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    // The view sized as the panel sizes it.
    QSizeF show(const QString &text, const QString &title = QString())
    {
        const QSizeF size = m_view.setString(text, title, boldFont, maxSize);
        m_view.resize(size.toSize());
        return size;
    }

    QVZRLargeTypeView m_view;
};

TEST_F(LargeTypeViewTest, ShortTextStaysAtTheLargestSizeOnOneLine)
{
    const QSizeF size = show(QStringLiteral("555-1234"));
    EXPECT_EQ(fontSizeAt(m_view, 0), 160);
    EXPECT_EQ(m_view.drawnLineStarts(), QList<qsizetype>{0});
    EXPECT_LT(size.width(), maxSize.width());
    // One line of a 160-pixel font and the padding of 10 above and below.
    EXPECT_GT(size.height(), 160 + 20);
    EXPECT_LT(size.height(), 2 * 160 + 20);
    EXPECT_EQ(m_view.verticalPadding(), 10);
}

TEST_F(LargeTypeViewTest, ALongLineShrinksBeforeItWraps)
{
    const QString text = QStringLiteral("The quick brown fox jumps");
    const QSizeF size = show(text);
    const qreal fontSize = fontSizeAt(m_view, 0);
    EXPECT_LT(fontSize, 160);
    EXPECT_GT(fontSize, 60);
    EXPECT_EQ(m_view.drawnLineStarts(), QList<qsizetype>{0});
    EXPECT_LE(size.width(), maxSize.width());
    // Shrunk no more than it must: nearly the whole width.
    EXPECT_GT(size.width(), maxSize.width() * 0.9);
}

TEST_F(LargeTypeViewTest, ALineTooLongAtTheSmallestSizeWrapsWithinTheWidth)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("wrapping words ");
    const QSizeF size = show(text);
    EXPECT_EQ(fontSizeAt(m_view, 0), 60);
    EXPECT_GT(m_view.drawnLineStarts().size(), 1);
    EXPECT_LE(size.width(), maxSize.width());
    // Lines break between words.
    for (qsizetype start : m_view.drawnLineStarts())
        EXPECT_TRUE(start == 0 || text.at(start - 1) == u' ') << start;
}

TEST_F(LargeTypeViewTest, AWordWiderThanTheScreenBreaksAnywhere)
{
    const QSizeF size = show(QString(80, u'W'));
    EXPECT_EQ(fontSizeAt(m_view, 0), 60);
    EXPECT_GT(m_view.drawnLineStarts().size(), 1);
    EXPECT_LE(size.width(), maxSize.width());
}

TEST_F(LargeTypeViewTest, TextTallerThanTheScreenShrinksKeepingItsLineBreaks)
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("tall text ");
    // The same text fitted without a height limit gives the line breaks.
    QVZRLargeTypeView unlimited;
    unlimited.resize(unlimited.setString(text, QString(), boldFont, QSizeF(maxSize.width(), 1e6)).toSize());
    const QList<qsizetype> breaks = unlimited.drawnLineStarts();
    ASSERT_GT(breaks.size(), 2);
    const qreal tallHeight = unlimited.height() - 20;
    ASSERT_GT(tallHeight, 570);

    const QSizeF size = show(text);
    const qreal factor = qMax(0.5, 570 / tallHeight);
    EXPECT_NEAR(fontSizeAt(m_view, 0), std::floor(60 * factor), 1);
    EXPECT_EQ(m_view.drawnLineStarts(), breaks);
    EXPECT_LE(size.height(), 570 + 20);
    EXPECT_LE(size.width(), 1770 * factor + 1);
}

TEST_F(LargeTypeViewTest, ShrinkingForHeightStopsAtHalfTheSize)
{
    const QStringList lines(12, QStringLiteral("line"));
    const QSizeF size = show(lines.join(u'\n'));
    EXPECT_EQ(fontSizeAt(m_view, 0), 80);
    // Still too tall at half the size: the view stops at the maximum height
    // and the lines that do not fit are cut off.
    EXPECT_EQ(size.height(), 570 + 20);
    EXPECT_EQ(m_view.drawnLineStarts().size(), 12);
}

TEST_F(LargeTypeViewTest, ThousandsOfShortLinesStayWithinTheMaximumHeight)
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines.append(QString::number(i));
    const QSizeF size = show(lines.join(u'\n'));
    EXPECT_EQ(fontSizeAt(m_view, 0), 80);
    EXPECT_EQ(size.height(), 570 + 20);
    EXPECT_LE(size.width(), maxSize.width());
    // The first lines are drawn, the last one that fits ends in an ellipsis.
    QImage image(m_view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    m_view.render(&image);
    int whiteRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool white = false;
        for (int x = 0; x < image.width() && !white; ++x)
            white = qRed(image.pixel(x, y)) > 200;
        whiteRows += white ? 1 : 0;
    }
    EXPECT_GT(whiteRows, 200);
}

TEST_F(LargeTypeViewTest, AMinimumAboveTheMaximumEnlargesATooWideText)
{
    defaults().setDouble(200, QStringLiteral("LargeTypeMinimumFontSize"));
    // Room enough in height: nothing shrinks it again.
    m_view.setString(QStringLiteral("The quick brown fox jumps"), QString(), boldFont, QSizeF(1770, 5000));
    EXPECT_EQ(fontSizeAt(m_view, 0), 200);
}

TEST_F(LargeTypeViewTest, TitleGoesAboveTheTextAtHalfTheSize)
{
    show(QStringLiteral("  42 \n"), QStringLiteral(" 6 × 7 = "));
    EXPECT_EQ(m_view.attributedString().text(), QStringLiteral("6 × 7 =\n42"));
    ASSERT_TRUE(m_view.titleRange());
    EXPECT_EQ(*m_view.titleRange(), (QVRange{0, 8}));
    EXPECT_EQ(m_view.title(), QStringLiteral("6 × 7 ="));
    EXPECT_EQ(m_view.string(), QStringLiteral("42"));
    EXPECT_EQ(fontSizeAt(m_view, 0), 80);
    EXPECT_EQ(fontSizeAt(m_view, 8), 160);
    EXPECT_EQ(m_view.attributedString().runAt(8)->color, QColor(Qt::white));
}

TEST_F(LargeTypeViewTest, ABlankTitleIsNoTitle)
{
    show(QStringLiteral("42"), QStringLiteral(" \n "));
    EXPECT_FALSE(m_view.titleRange());
    EXPECT_TRUE(m_view.title().isNull());
    EXPECT_EQ(m_view.string(), QStringLiteral("42"));
}

TEST_F(LargeTypeViewTest, AnUnknownFontNameFallsBackToTheSystemFont)
{
    m_view.setString(QStringLiteral("42"), QString(), QStringLiteral("No Such Font Family"), maxSize);
    EXPECT_EQ(fontSizeAt(m_view, 0), 160);
}

TEST_F(LargeTypeViewTest, DrawsWhiteTextInItsBounds)
{
    show(QStringLiteral("IIII"));
    QImage image(m_view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    m_view.render(&image);
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += qRed(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(white, 1000);
    // Nothing in the padding above the text.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(qRed(image.pixel(x, 2)), 0);
}

// -----------------------------------------------------------------------------
// The panel.

class LargeTypePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRLargeTypeViewerWindow::setMainScreenSource([this]() -> std::optional<QVZRLargeTypeViewerWindow::Screen> {
            if (!m_frame)
                return std::nullopt;
            return QVZRLargeTypeViewerWindow::Screen{.frame = m_screen.value_or(*m_frame), .visibleFrame = *m_frame};
        });
        m_previousBeep = QVSetBeepHandler([this] { ++m_beeps; });
        QObject::connect(&QVZRLargeType::announcements(), &QVZRLargeTypeAnnouncements::didClose, &m_context,
                         [this](const QVariantMap &userInfo) { m_notifications.append(userInfo); });
    }
    void TearDown() override
    {
        QVSetBeepHandler(m_previousBeep);
        QVZRLargeTypeViewerWindow::setMainScreenSource(nullptr);
    }

    QVZRLargeTypeViewerWindow &panel() { return m_display.viewerWindow(); }

    void press(int key, Qt::KeyboardModifiers modifiers, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&panel(), &event);
    }

    // The screen's visible frame (its available geometry), and the whole
    // screen when panels take part of it.
    std::optional<QRect> m_frame = QRect(0, 0, 1280, 800);
    std::optional<QRect> m_screen;
    QVZRLargeTypeDisplay m_display;
    QObject m_context;
    std::function<void()> m_previousBeep;
    int m_beeps = 0;
    QList<QVariantMap> m_notifications;
};

TEST_F(LargeTypePanelTest, BlankTextAndTitleOnlyBeep)
{
    m_display.displayString(QStringLiteral(" \n\t"), QStringLiteral("  "), QString(), QStringLiteral("ctx"));
    EXPECT_EQ(m_beeps, 1);
    EXPECT_FALSE(panel().isVisible());
    panel().closeWithReason(QStringLiteral("mouseDown"), nullptr);
    EXPECT_TRUE(m_notifications.isEmpty());
}

TEST_F(LargeTypePanelTest, BlankTextWithATitleShowsAndReportsAnEmptyString)
{
    m_display.displayString(QStringLiteral("   "), QStringLiteral("Call"), QString(), QString());
    EXPECT_EQ(m_beeps, 0);
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().largeTypeView()->title(), QStringLiteral("Call"));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(panel().largeTypeView(), &click);
    EXPECT_FALSE(panel().isVisible());
    ASSERT_EQ(m_notifications.size(), 1);
    EXPECT_EQ(m_notifications[0], (QVariantMap{{QStringLiteral("string"), QString()},
                                               {QStringLiteral("reason"), QStringLiteral("mouseDown")}}));
}

TEST_F(LargeTypePanelTest, CopyPutsTheTextWithoutItsTitleOnTheClipboard)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // Command-C, and the desktop's own Copy key.
    for (const Case &test : {Case{"Super-C", Qt::MetaModifier, QStringLiteral("c")},
                             Case{"Control-C", Qt::ControlModifier, QStringLiteral("\x03")}}) {
        SCOPED_TRACE(test.name);
        m_notifications.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        m_display.displayLargeTypeProperties({{QVZRLargeType::stringKey(), QStringLiteral(" 42 ")},
                                              {QVZRLargeType::titleKey(), QStringLiteral("6 × 7 =")},
                                              {QVZRLargeType::contextKey(), QStringLiteral("Calculator")}});
        ASSERT_TRUE(panel().isVisible());
        press(Qt::Key_C, test.modifiers, test.text);
        EXPECT_FALSE(panel().isVisible());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        ASSERT_EQ(m_notifications.size(), 1);
        EXPECT_EQ(m_notifications[0], (QVariantMap{{QStringLiteral("string"), QStringLiteral("42")},
                                                   {QStringLiteral("reason"), QStringLiteral("copy")},
                                                   {QStringLiteral("context"), QStringLiteral("Calculator")}}));
        EXPECT_TRUE(panel().context().isNull());
    }
}

TEST_F(LargeTypePanelTest, CWithOtherModifiersClosesLikeAnyKey)
{
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::MetaModifier | Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::KeyboardModifiers(Qt::NoModifier)}) {
        SCOPED_TRACE(modifiers.toInt());
        m_notifications.clear();
        m_display.displayString(QStringLiteral("42"), QString(), QString(), QString());
        press(Qt::Key_C, modifiers, QStringLiteral("c"));
        ASSERT_EQ(m_notifications.size(), 1);
        EXPECT_EQ(m_notifications[0].value(QStringLiteral("reason")), QStringLiteral("keyDown"));
    }
}

TEST_F(LargeTypePanelTest, AKeyClosesWithItsCharactersAndModifiers)
{
    m_display.displayString(QStringLiteral("hello"), QString(), QString(), QString());
    press(Qt::Key_Alt, Qt::AltModifier, QString());
    EXPECT_TRUE(panel().isVisible());
    press(Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
    EXPECT_FALSE(panel().isVisible());
    ASSERT_EQ(m_notifications.size(), 1);
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("reason")), QStringLiteral("keyDown"));
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("characters")), QStringLiteral("x"));
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("modifierFlags")).toULongLong(),
              quint64(QVEventModifierFlag::option));
    EXPECT_FALSE(m_notifications[0].contains(QStringLiteral("context")));
}

TEST_F(LargeTypePanelTest, AKeyWithoutCharactersLeavesThemOut)
{
    m_display.displayString(QStringLiteral("hello"), QString(), QString(), QString());
    press(Qt::Key_Left, Qt::NoModifier, QString());
    ASSERT_EQ(m_notifications.size(), 1);
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("reason")), QStringLiteral("keyDown"));
    EXPECT_FALSE(m_notifications[0].contains(QStringLiteral("characters")));
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("modifierFlags")).toULongLong(), 0u);
}

TEST_F(LargeTypePanelTest, TabClosesLikeAnyKey)
{
    m_display.displayString(QStringLiteral("hello"), QString(), QString(), QString());
    press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_FALSE(panel().isVisible());
    ASSERT_EQ(m_notifications.size(), 1);
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("characters")), QStringLiteral("\t"));
}

TEST_F(LargeTypePanelTest, ANewRequestReplacesTheShownOneAndOnlyItCloses)
{
    m_display.displayString(QStringLiteral("first"), QString(), QString(), QStringLiteral("one"));
    m_display.displayString(QStringLiteral("second"), QString(), QString(), QStringLiteral("two"));
    EXPECT_TRUE(m_notifications.isEmpty());
    panel().closeWithReason(QStringLiteral("mouseDown"), nullptr);
    panel().closeWithReason(QStringLiteral("mouseDown"), nullptr);
    ASSERT_EQ(m_notifications.size(), 1);
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("string")), QStringLiteral("second"));
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("context")), QStringLiteral("two"));
}

TEST_F(LargeTypePanelTest, LosingTheFocusCloses)
{
    m_display.displayString(QStringLiteral("hello"), QString(), QString(), QString());
    ASSERT_TRUE(QVTest::waitUntil([this] { return panel().isActiveWindow(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_notifications.isEmpty(); }));
    EXPECT_EQ(m_notifications[0].value(QStringLiteral("reason")), QStringLiteral("resignKeyWindow"));
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(LargeTypePanelTest, TheBandSitsHalfwayDownTheVisibleFrameOfItsScreen)
{
    m_frame = QRect(0, 1080, 1920, 1080);
    panel().presentContentOfSize(QSizeF(500, 300), QString());
    EXPECT_EQ(panel().geometry(), QRect(0, 1470, 1920, 300));
    EXPECT_EQ(panel().largeTypeView()->geometry(), QRect(710, 0, 500, 300));
    EXPECT_TRUE(m_display.isLargeTypeWindow(&panel()));
    EXPECT_FALSE(m_display.isLargeTypeWindow(nullptr));
}

TEST_F(LargeTypePanelTest, TheBandSitsHalfwayBetweenTheScreensBottomAndTheTopOfItsVisibleFrame)
{
    struct Case
    {
        const char *name;
        QRect screen;
        QRect visible;
        QRect band;
    };
    const QList<Case> cases = {
        // A bottom panel leaves the band where it would be without it.
        {"bottom panel", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1010), QRect(0, 390, 1920, 300)},
        // A top panel moves it down by half its height.
        {"top panel", QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050), QRect(0, 405, 1920, 300)},
        {"both", QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 980), QRect(0, 405, 1920, 300)},
        {"side panel", QRect(1920, 0, 1280, 800), QRect(1984, 0, 1216, 800), QRect(1984, 250, 1216, 300)},
        // Never over the panel: a band as tall as the visible frame fills it.
        {"tall band", QRect(0, 0, 1280, 400), QRect(0, 0, 1280, 300), QRect(0, 0, 1280, 300)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        m_screen = test.screen;
        m_frame = test.visible;
        panel().presentContentOfSize(QSizeF(500, 300), QString());
        EXPECT_EQ(panel().geometry(), test.band);
    }
}

TEST_F(LargeTypePanelTest, ThousandsOfShortLinesMakeABandNoTallerThanTheVisibleFrame)
{
    m_screen = QRect(0, 0, 1920, 1080);
    m_frame = QRect(0, 0, 1920, 1010);
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines.append(QString::number(i));
    m_display.displayString(lines.join(u'\n'), QString(), QString(), QString());
    ASSERT_TRUE(panel().isVisible());
    EXPECT_LE(panel().height(), 570 + 20);
    EXPECT_TRUE(m_frame->contains(panel().geometry()));
    EXPECT_EQ(panel().largeTypeView()->height(), panel().height());
}

TEST_F(LargeTypePanelTest, OnAShortScreenTheBandKeepsWithinTheVisibleFrame)
{
    m_screen = QRect(0, 0, 1024, 480);
    m_frame = QRect(0, 24, 1024, 456);
    const QStringList lines(12, QStringLiteral("line"));
    m_display.displayString(lines.join(u'\n'), QString(), QString(), QString());
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().geometry(), *m_frame);
    EXPECT_EQ(panel().largeTypeView()->height(), m_frame->height());
}

TEST_F(LargeTypePanelTest, TheBandIsBlackAtThreeQuarters)
{
    m_display.displayString(QStringLiteral("x"), QString(), QString(), QString());
    QImage image(panel().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel().render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_EQ(corner.red(), 0);
    EXPECT_NEAR(corner.alpha(), 191, 1);
}

TEST_F(LargeTypePanelTest, TheMaximumWidthLeavesRoomAtTheSides)
{
    m_frame = QRect(0, 0, 1000, 800);
    m_display.displayString(QString(60, u'W'), QString(), QString(), QString());
    EXPECT_LE(panel().largeTypeView()->width(), 850);
}

TEST_F(LargeTypePanelTest, WithoutAScreenNothingIsShown)
{
    m_frame = std::nullopt;
    m_display.displayString(QStringLiteral("hello"), QString(), QString(), QString());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(m_beeps, 1);
    EXPECT_TRUE(m_notifications.isEmpty());
}

TEST_F(LargeTypePanelTest, AttributedTextIsShownAsGiven)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(50);
    const QVariantMap attributed{
        {QVZRLargeType::attributedTextKey(), QStringLiteral("Head\nBody")},
        {QVZRLargeType::attributedRunsKey(),
         QVariantList{QVariantMap{{QVZRLargeType::runLocationKey(), 0},
                                  {QVZRLargeType::runLengthKey(), 4},
                                  {QVZRLargeType::runFontKey(), font},
                                  {QVZRLargeType::runForegroundColorKey(), QColor(Qt::red)}}}}};
    m_display.displayLargeTypeProperties({{QVZRLargeType::attributedStringKey(), attributed},
                                          {QVZRLargeType::stringKey(), QStringLiteral("ignored")}});
    ASSERT_TRUE(panel().isVisible());
    const QVZRLargeTypeView &view = *panel().largeTypeView();
    EXPECT_EQ(view.string(), QStringLiteral("Head\nBody"));
    EXPECT_EQ(view.verticalPadding(), 25);
    EXPECT_EQ(QVZRLargeTypeView::pixelSizeOfFont(view.attributedString().runAt(0)->font), 50);
    EXPECT_EQ(view.attributedString().runAt(0)->color, QColor(Qt::red));
    EXPECT_EQ(view.drawnLineStarts(), (QList<qsizetype>{0, 5}));
}

TEST_F(LargeTypePanelTest, PropertiesWithoutTextShowNothingSilently)
{
    m_display.displayLargeTypeProperties({{QVZRLargeType::stringKey(), 42}});
    m_display.displayLargeTypeProperties({{QVZRLargeType::attributedStringKey(), QStringLiteral("plain")}});
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(m_beeps, 0);
}

} // namespace

} // namespace zinnor
