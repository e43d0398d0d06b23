// Rows of controls that rearrange themselves after their titles change: the
// box's relayout, the button rule, the dynamic button, localization of a
// window that holds a box, and taking a row out of a stack. The controls fit
// to a width made from their title's length, so each case knows exactly
// what every control grew.
#include "QVAutoresizingBox.h"
#include "QVAutoresizingButton.h"
#include "QVViewHierarchy.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Fitting width: 2 points per character of the title.
int fittingWidth(const QString &title)
{
    // A title of 10 characters fits in 20 points whatever font is installed, which lets the
    // expected frames below be exact numbers.
    return 2 * int(title.size());
}

// Wraps either button class and replaces just its size hint. The hint's height of 20 differs on
// purpose from the 22 used when placing, so a refit that also took over the height would show up
// in the expected frames.
template<class Button>
class Fitted : public Button
{
public:
    using Button::Button;
    QSize sizeHint() const override { return {fittingWidth(this->text()), 20}; }
};
using FittedButton = Fitted<QVAutoresizingButton>;
using FittedDynamicButton = Fitted<QVDynamicAutoresizingButton>;

// A title of n characters.
QString title(const char *stem, int n)
{
    // The last argument cuts a stem that is too long, so the result has exactly n characters in
    // both directions. Growth in points is then twice the difference of two n values.
    return QString::fromLatin1(stem).leftJustified(n, QLatin1Char('.'), true);
}

// Places a fitted button at x with the given slack over its fitting width.
template<class Button = FittedButton>
Button *button(QWidget *box, const QString &text, int x, int mask = 0, int slack = 0)
{
    // The parent widget owns the button and deletes it, so the tests hold plain pointers to it.
    auto *b = new Button(text, box);
    // Positive slack makes the button wider than its title needs, negative slack narrower: a
    // 10-character title with slack 12 gives 20 + 12 = 32.
    b->setGeometry(x, 5, fittingWidth(text) + slack, 22);
    QVSetAutoresizingMask(b, mask);
    return b;
}

} // namespace

// On the left, growth adds up from left to right: A goes from 20 to 30 points, so B and C move by
// 10, and C shrinks by 4, so the field moves by 10 + 0 - 4 = 6. On the right it adds up from the
// right edge inwards: D grows by 8 and starts 8 further left, and E moves left by the same 8. The
// field gives up both sums, 200 - 6 - 8 = 186.
TEST(AutoresizingBox, LocalizingMovesEachSideByWhatItsNeighboursGrewAndTheStretchingFieldGivesWay)
{
    QVAutoresizingBox box;
    box.resize(600, 32);
    // Left: A grows by 10, B by 0, C by -4 (translations of 5 more, as many, 2 fewer characters).
    auto *a = button(&box, title("a", 10), 10);
    // B's translation has the same length, so B shows movement alone: its width of 20 + 12 must
    // come through unchanged.
    auto *b = button(&box, title("b", 10), 40, 0, 12);
    auto *c = button(&box, title("c", 10), 80);
    auto *field = new QLineEdit(&box);
    field->setGeometry(110, 5, 200, 22);
    QVSetAutoresizingMask(field, QVViewFlexibleWidth);
    auto *plain = new QWidget(&box);
    plain->setGeometry(320, 5, 30, 22);
    // Right: D grows by 8 and keeps its right edge, E to its left moves left by 8.
    auto *d = button(&box, title("d", 20), 560, QVViewFlexibleLeftMargin);
    auto *e = button(&box, title("e", 20), 500, QVViewFlexibleLeftMargin, 6);

    const QHash<QString, QString> translations{
        {title("a", 10), title("A", 15)}, {title("b", 10), title("B", 10)}, {title("c", 10), title("C", 8)},
        {title("d", 20), title("D", 24)}, {title("e", 20), title("E", 20)}, {QStringLiteral("Plain"), QStringLiteral("Einfach")}};
    plain->setToolTip(QStringLiteral("Plain"));
    // A text without a translation is returned as it is, so a lookup that misses can't blank a
    // title or change a width.
    box.localize([&](const QString &text) { return translations.value(text, text); });

    EXPECT_EQ(a->text(), title("A", 15));
    EXPECT_EQ(a->geometry(), QRect(10, 5, 30, 22));
    EXPECT_EQ(b->geometry(), QRect(50, 5, 32, 22)) << "moved by 10, keeping its slack of 12";
    EXPECT_EQ(c->geometry(), QRect(90, 5, 16, 22)) << "moved by 10, 4 narrower";
    EXPECT_EQ(field->geometry(), QRect(116, 5, 186, 22)) << "moved by 6, narrower by what both sides grew (6 + 8)";
    EXPECT_EQ(plain->geometry(), QRect(320, 5, 30, 22)) << "a plain widget keeps its frame";
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Einfach")) << "but is localized";
    EXPECT_EQ(d->geometry(), QRect(552, 5, 48, 22)) << "keeps its right edge";
    EXPECT_EQ(e->geometry(), QRect(492, 5, 46, 22)) << "moves left by what its right neighbour grew";
}

TEST(AutoresizingBox, RightGrowthNarrowsTheStretchingFieldWithoutMovingIt)
{
    QVAutoresizingBox box;
    auto *field = new QLineEdit(&box);
    field->setGeometry(10, 5, 200, 22);
    QVSetAutoresizingMask(field, QVViewFlexibleWidth);
    auto *right = button(&box, QStringLiteral("Go"), 220, QVViewFlexibleLeftMargin);
    // "Go" is 4 points wide and "Go on now" 18, a growth of 14. The button keeps its right edge at
    // 224 by starting at 206, and the field loses the same 14 from its width while its left edge
    // stays at 10.
    box.setTitleOfButton(QStringLiteral("Go on now"), right);
    EXPECT_EQ(right->geometry(), QRect(206, 5, 18, 22));
    EXPECT_EQ(field->geometry(), QRect(10, 5, 186, 22));
}

TEST(AutoresizingBox, ResizingTheBoxMovesEachChildByItsAnchoring)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box gets its size and children before it enters the layout. The 300 points it has at
    // this moment are the width that the children's positions refer to.
    auto *box = new QVAutoresizingBox;
    box->resize(300, 32);
    auto *left = button(box, QStringLiteral("Left"), 10);
    auto *field = new QLineEdit(box);
    field->setGeometry(30, 5, 100, 22);
    QVSetAutoresizingMask(field, QVViewFlexibleWidth);
    auto *centred = button(box, QStringLiteral("Mid"), 140, QVViewFlexibleLeftMargin | QVViewFlexibleRightMargin);
    auto *right = button(box, QStringLiteral("Right"), 280, QVViewFlexibleLeftMargin);
    // The room the children take, at least the width they were placed for.
    EXPECT_EQ(box->sizeHint(), QSize(300, 27));
    EXPECT_EQ(box->minimumSizeHint(), QSize(300, 27));

    // Placed for 300 points, shown 100 wider by the window's layout.
    layout->addWidget(box);
    window.resize(400, 40);
    window.show();
    // Stops here if the layout gave another width, since the frames below are worked out for 100
    // extra points: the field takes all 100, the centred button moves by half, 140 + 50 = 190, and
    // the right one by all, 280 + 100 = 380.
    ASSERT_EQ(box->width(), 400);
    EXPECT_EQ(left->geometry(), QRect(10, 5, 8, 22));
    EXPECT_EQ(field->geometry(), QRect(30, 5, 200, 22));
    EXPECT_EQ(centred->geometry(), QRect(190, 5, 6, 22));
    EXPECT_EQ(right->geometry(), QRect(380, 5, 10, 22));

    // And back: each change counts from the last size.
    window.resize(340, 40);
    // Pending layout events are delivered before the geometry is read. The box is now 60 narrower
    // than before, so the field goes from 200 to 140, the centred button from 190 to 160 and the
    // right one from 380 to 320.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(box->width(), 340);
    EXPECT_EQ(field->geometry(), QRect(30, 5, 140, 22));
    EXPECT_EQ(centred->geometry(), QRect(160, 5, 6, 22));
    EXPECT_EQ(right->geometry(), QRect(320, 5, 10, 22));
}

// The button rule on its own: I is the frame before, O the fitting frame before.
struct ButtonRuleCase
{
    const char *name;
    int mask;
    int slack; // laid out wider (> 0) or narrower (< 0) than its fitting width
    int grownCharacters;
    QRect expected;
};

class ButtonRule : public ::testing::TestWithParam<ButtonRuleCase>
{ };

// The button starts at x = 100 with a 20-character title, 40 points plus slack. Extra width is
// kept, 52 becoming 50 + 12 = 62, but a shortage is not: 34 becomes the full 50. With a flexible
// left margin the right edge stays at 140, so 8 points of growth move x to 92. With both margins
// flexible, half the change goes to each side, also when shrinking: 8 points less moves x to 104.
TEST_P(ButtonRule, RefitsKeepingSlackAndTheAnchoredEdge)
{
    const ButtonRuleCase &c = GetParam();
    QWidget parent;
    auto *b = button(&parent, title("x", 20), 100, c.mask, c.slack);
    // Both titles are padded to exact lengths, so the growth is 2 * grownCharacters points. A
    // negative count gives a shorter title.
    b->setTitleAndAutoresize(title("y", 20 + c.grownCharacters));
    EXPECT_EQ(b->geometry(), c.expected);
    EXPECT_EQ(b->text(), title("y", 20 + c.grownCharacters));
}

// The name field ends up in the test's name through the lambda at the end. Googletest wants such
// names unique and made of letters, digits and underscores, so a new case needs a name without
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    AutoresizingButton, ButtonRule,
    ::testing::Values(ButtonRuleCase{"LeftAnchoredGrows", 0, 0, 5, QRect(100, 5, 50, 22)},
                      ButtonRuleCase{"WiderThanFittingKeepsItsExtra", 0, 12, 5, QRect(100, 5, 62, 22)},
                      ButtonRuleCase{"NarrowerThanFittingEndsFitted", 0, -6, 5, QRect(100, 5, 50, 22)},
                      ButtonRuleCase{"RightAnchoredKeepsItsRightEdge", QVViewFlexibleLeftMargin, 0, 4,
                                     QRect(92, 5, 48, 22)},
                      ButtonRuleCase{"CentredGrowing20MovesLeft10",
                                     QVViewFlexibleLeftMargin | QVViewFlexibleRightMargin, 0, 10,
                                     QRect(90, 5, 60, 22)},
                      ButtonRuleCase{"CentredShrinkingMovesRight",
                                     QVViewFlexibleLeftMargin | QVViewFlexibleRightMargin, 0, -4,
                                     QRect(104, 5, 32, 22)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AutoresizingButton, LocalizingTranslatesTheTitleAndToolTipAndRefits)
{
    QWidget parent;
    auto *b = button(&parent, QStringLiteral("Open"), 30, 0, 4);
    b->setToolTip(QStringLiteral("Opens it"));
    // The function answers the title and the tool tip differently, so mixing them up would show.
    // The width goes from 8 + 4 to 18 + 4 = 22: the slack of 4 survives localization as well.
    QVLocalizeObjectTree(&parent, [](const QString &text) {
        return text == QLatin1String("Open") ? QStringLiteral("Ouvrir le") : text + QStringLiteral("!");
    });
    EXPECT_EQ(b->text(), QStringLiteral("Ouvrir le"));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Opens it!"));
    EXPECT_EQ(b->geometry(), QRect(30, 5, 22, 22));
}

TEST(AutoresizingPopUpButton, LocalizingTranslatesItsItemsAndRefitsToThem)
{
    QWidget parent;
    auto *popUp = new QVAutoresizingPopUpButton(&parent);
    popUp->addItems({QStringLiteral("Day"), QStringLiteral("Week")});
    // Starts the pop-up at its fitting size, without slack. After localizing, its width can then
    // be compared directly with the new size hint.
    popUp->adjustSize();
    const QRect before = popUp->geometry();
    popUp->localize([](const QString &text) { return text + QStringLiteral(" (a much longer translation)"); });
    EXPECT_EQ(popUp->itemText(1), QStringLiteral("Week (a much longer translation)"));
    EXPECT_EQ(popUp->width(), popUp->sizeHint().width());
    EXPECT_GT(popUp->width(), before.width());
    EXPECT_EQ(popUp->pos(), before.topLeft());
}

TEST(AutoresizingPopUpButton, AChangedItemWidensItInsideALayoutInsteadOfBeingCut)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *popUp = new QVAutoresizingPopUpButton;
    popUp->addItems({QStringLiteral("Day"), QStringLiteral("Week")});
    layout->addWidget(popUp);
    window.show();
    // Shrinks the window to its minimum, so there is no spare room in the row that could hide a
    // width that failed to grow.
    window.resize(window.minimumSizeHint());
    const int before = popUp->width();
    popUp->setItemText(1, QStringLiteral("Week (a much longer title)"));
    EXPECT_GT(popUp->minimumSizeHint().width(), before);
    // The minimum size hint changes at once, but the layout gives the new width when its events
    // run, so the test waits for it.
    EXPECT_TRUE(QVTest::waitUntil([&] { return popUp->width() == popUp->sizeHint().width(); }))
        << popUp->width() << " " << popUp->sizeHint().width();
}

TEST(DynamicAutoresizingButton, SettingTheTitleInABoxRelaysOutTheRowOnce)
{
    QVAutoresizingBox box;
    auto *dynamic = button<FittedDynamicButton>(&box, QStringLiteral("Stop"), 10);
    auto *next = button(&box, QStringLiteral("Next"), 30);
    auto *field = new QLineEdit(&box);
    field->setGeometry(50, 5, 100, 22);
    QVSetAutoresizingMask(field, QVViewFlexibleWidth);

    // The title grows from 8 to 16 points. The button and the field should therefore change by 8
    // in total; if the row were laid out twice, the neighbour would end up at 46 instead of 38.
    dynamic->setTitle(QStringLiteral("Stopping"));
    EXPECT_EQ(dynamic->text(), QStringLiteral("Stopping"));
    EXPECT_EQ(dynamic->geometry(), QRect(10, 5, 16, 22));
    EXPECT_EQ(next->geometry(), QRect(38, 5, 8, 22));
    EXPECT_EQ(field->geometry(), QRect(58, 5, 92, 22)) << "the row is laid out once, by 8";
}

TEST(DynamicAutoresizingButton, OutsideABoxOnlyTheButtonChangesAndLocalizationLeavesItAlone)
{
    QWidget parent;
    auto *dynamic = button<FittedDynamicButton>(&parent, QStringLiteral("Stop"), 10, 0, 3);
    auto *neighbour = button(&parent, QStringLiteral("Next"), 30);
    // Localization reaches the ordinary button but skips the dynamic one, whose title is set by
    // code while the program runs.
    QVLocalizeObjectTree(&parent, [](const QString &text) { return text + QStringLiteral("!!"); });
    EXPECT_EQ(dynamic->text(), QStringLiteral("Stop"));
    EXPECT_EQ(neighbour->text(), QStringLiteral("Next!!"));

    // Without a box there is no row to rearrange. The button refits itself, 16 plus its slack of
    // 3, and the neighbour stays at 30.
    dynamic->setTitle(QStringLiteral("Stopping"));
    EXPECT_EQ(dynamic->geometry(), QRect(10, 5, 19, 22));
    EXPECT_EQ(neighbour->pos(), QPoint(30, 5));
}

TEST(AutoresizingBox, LocalizingAWindowRelaysOutItsBoxAndTranslatesEachTextOnce)
{
    QWidget window;
    auto *box = new QVAutoresizingBox(&window);
    auto *first = button(box, QStringLiteral("ab"), 0);
    auto *second = button(box, QStringLiteral("cd"), 10);
    // The menu hangs below the button in the object tree and is also set as the button's menu, so
    // a walk could meet it by two routes. It carries the same text as the button to check that
    // both are translated.
    auto *menu = new QMenu(QStringLiteral("ab"), first);
    first->setMenu(menu);
    QHash<QString, int> lookups;
    // Doubling the text makes a repeated translation visible: a second pass would look up "abab",
    // which the counter then shows. The first button grows from 4 to 8 points, so the second moves
    // from 10 to 14.
    QVLocalizeObjectTree(&window, [&](const QString &text) {
        ++lookups[text];
        return text + text;
    });
    EXPECT_EQ(first->text(), QStringLiteral("abab"));
    EXPECT_EQ(menu->title(), QStringLiteral("abab"));
    EXPECT_EQ(second->geometry(), QRect(14, 5, 8, 22));
    EXPECT_EQ(lookups.value(QStringLiteral("abab")), 0) << "nothing is translated twice";
}

TEST(ViewHierarchy, RemovingTheMiddleOfThreeStackedRowsClosesTheGap)
{
    QWidget container;
    container.resize(100, 90);
    auto *top = new QWidget(&container);
    top->setGeometry(0, 0, 100, 30);
    auto *middle = new QWidget(&container);
    middle->setGeometry(0, 30, 100, 25);
    auto *bottom = new QWidget(&container);
    bottom->setGeometry(0, 55, 100, 30);
    // A guarded pointer turns null when the widget is deleted, so the test can ask about it
    // afterwards without touching freed memory.
    QPointer<QWidget> removed(middle);

    // The result is the height of the removed row. What lies below moves up by it, 55 - 25 = 30,
    // while the row above and the container keep their sizes, so a caller that wants a smaller
    // container has to shrink it by the returned 25.
    EXPECT_EQ(QVRemoveFromParentClosingVerticalGap(middle), 25);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(bottom->geometry(), QRect(0, 30, 100, 30));
    EXPECT_EQ(container.size(), QSize(100, 90));
    EXPECT_FALSE(container.findChildren<QWidget *>().contains(middle));
    // The row leaves its parent at once but is deleted later. No event loop runs here, so the
    // deferred deletion has to be delivered by hand, by naming its event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
}

TEST(ViewHierarchy, EnclosingSplitViewIsTheNearestAncestorSplitter)
{
    QSplitter outer;
    auto *inner = new QSplitter(&outer);
    auto *pane = new QWidget(inner);
    auto *leaf = new QWidget(pane);
    EXPECT_EQ(QVEnclosingSplitView(leaf), inner);
    // The search starts at the parent, so a splitter is not its own enclosing split view and the
    // outermost one gets null.
    EXPECT_EQ(QVEnclosingSplitView(inner), &outer);
    EXPECT_EQ(QVEnclosingSplitView(&outer), nullptr);
}

} // namespace zinnor
