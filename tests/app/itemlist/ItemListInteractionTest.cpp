// Drops into the list, the context menu, the scroller inset, redisplays and
// what the list follows in the settings.
#include "ItemListTestSupport.h"

#include "QVDelayedCall.h"
#include "QVFileTagSettings.h"
#include "QVUserDefaults.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QStyleFactory>

namespace zinnor {

namespace {

// A delegate that takes drops and may hand back another menu.
class DropDelegate : public RecordingDelegate
{
public:
    std::optional<bool> accepts = true;
    QMenu *replacement = nullptr;
    bool replaces = false;
    int selectedAtMenu = -2;

    void validateDrop(QVZRItemListViewController &, const QMimeData &, qint64 row) override
    {
        calls.append(QStringLiteral("validate %1").arg(row));
    }
    std::optional<bool> acceptDrop(QVZRItemListViewController &, const QMimeData &, qint64 row) override
    {
        calls.append(QStringLiteral("accept %1").arg(row));
        return accepts;
    }
    QMenu *willReturnContextMenu(QVZRItemListViewController &controller, QMenu *menu) override
    {
        selectedAtMenu = int(controller.selectedRow());
        calls.append(QStringLiteral("menu"));
        return replaces ? replacement : menu;
    }
};

// A style whose scroll bars are transient (overlay) or not.
class ScrollerStyle : public QProxyStyle
{
public:
    explicit ScrollerStyle(bool transient)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_transient(transient)
    { }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return m_transient ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    bool m_transient;
};

} // namespace

class ItemListInteraction : public ItemListTestBase
{
protected:
    void SetUp() override
    {
        ItemListTestBase::SetUp();
        // The same controller, with a delegate that takes drops and menus.
        m_controller = std::make_unique<QVZRItemListViewController>(&m_drops);
        m_controller->setTheme(m_theme);
        m_controller->setItemListManager(&m_manager);
    }

    void fillDrops(int count)
    {
        m_drops.items.clear();
        for (int i = 0; i < count; ++i)
            m_drops.items.append(makeListItem(QStringLiteral("Row %1").arg(i)));
        table()->resize(320, 216);
        table()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table()));
        m_controller->reloadItemsInDisplayContext(nullptr, -1);
        QCoreApplication::processEvents();
    }

    // Sends one drag event of the type to the viewport; whether it was accepted.
    bool sendDrag(QEvent::Type type, const QPointF &position, const QMimeData &data, Qt::DropAction *action = nullptr)
    {
        QWidget *viewport = table()->viewport();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        bool accepted = false;
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(position.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
            event.setAccepted(false);
            QApplication::sendEvent(viewport, &event);
            accepted = event.isAccepted();
            if (action)
                *action = event.dropAction();
        } else if (type == QEvent::DragMove) {
            QDragMoveEvent event(position.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
            event.setAccepted(false);
            QApplication::sendEvent(viewport, &event);
            accepted = event.isAccepted();
            if (action)
                *action = event.dropAction();
        } else {
            QDropEvent event(position, offered, &data, Qt::LeftButton, Qt::NoModifier);
            event.setAccepted(false);
            QApplication::sendEvent(viewport, &event);
            accepted = event.isAccepted();
            if (action)
                *action = event.dropAction();
        }
        return accepted;
    }

    DropDelegate m_drops;
};

// Drops of a registered type from other applications land on a row; drags
// of other types, or from this application, are refused before the delegate
// hears of them.
TEST_F(ItemListInteraction, DropsComeOnlyFromOutsideInARegisteredType)
{
    fillDrops(4);
    m_controller->registerForDraggedTypes({QStringLiteral("text/uri-list")});
    EXPECT_TRUE(m_controller->isDraggingDestination());
    EXPECT_TRUE(table()->viewport()->acceptDrops());
    QMimeData uris;
    uris.setData(QStringLiteral("text/uri-list"), "file:///tmp/a\r\n");
    QMimeData text;
    text.setText(QStringLiteral("plain"));

    struct Case
    {
        const char *name;
        const QMimeData *data;
        bool fromApplication;
        std::optional<bool> delegateAccepts;
        QPointF position;
        bool accepted;
        QStringList calls; // of move and drop together
    };
    const QPointF onRow1 = rowPoint(1, 100);
    const QPointF belowRows(100, 200);
    const QList<Case> cases{
        {"registered type on a row",
         &uris,
         false,
         true,
         onRow1,
         true,
         {QStringLiteral("validate 1"), QStringLiteral("validate 1"), QStringLiteral("accept 1")}},
        {"below the rows lands on the last",
         &uris,
         false,
         true,
         belowRows,
         true,
         {QStringLiteral("validate 3"), QStringLiteral("validate 3"), QStringLiteral("accept 3")}},
        {"the delegate declines",
         &uris,
         false,
         false,
         onRow1,
         false,
         {QStringLiteral("validate 1"), QStringLiteral("validate 1"), QStringLiteral("accept 1")}},
        {"the delegate does not take drops",
         &uris,
         false,
         std::nullopt,
         onRow1,
         false,
         {QStringLiteral("validate 1"), QStringLiteral("validate 1"), QStringLiteral("accept 1")}},
        {"an unregistered type", &text, false, true, onRow1, false, {}},
        {"from this application", &uris, true, true, onRow1, false, {}},
    };
    for (const Case &c : cases) {
        m_drops.calls.clear();
        m_drops.accepts = c.delegateAccepts;
        const bool inside = c.fromApplication;
        QVZRItemListTableView::setDragFromApplicationTest([inside](const QDropEvent &) { return inside; });
        const bool wanted = c.calls.size() > 0;
        EXPECT_EQ(sendDrag(QEvent::DragEnter, c.position, *c.data), wanted) << c.name;
        Qt::DropAction action = Qt::IgnoreAction;
        EXPECT_EQ(sendDrag(QEvent::DragMove, c.position, *c.data, &action), wanted) << c.name;
        if (wanted) {
            EXPECT_EQ(action, Qt::CopyAction) << c.name;
        }
        EXPECT_EQ(sendDrag(QEvent::Drop, c.position, *c.data), c.accepted) << c.name;
        EXPECT_EQ(m_drops.calls, c.calls) << c.name << ": " << m_drops.calls.join(u',').toStdString();
    }

    // Without registered types the list takes no drops at all.
    QVZRItemListTableView::setDragFromApplicationTest(nullptr);
    m_controller->registerForDraggedTypes({});
    EXPECT_FALSE(m_controller->isDraggingDestination());
    EXPECT_FALSE(table()->viewport()->acceptDrops());
    m_drops.calls.clear();
    EXPECT_FALSE(sendDrag(QEvent::DragEnter, onRow1, uris));
    EXPECT_TRUE(m_drops.calls.isEmpty());
}

// A right click selects the row under it before the menu comes, through
// the delegate, which may give another menu or none; below the rows the
// selection stays.
TEST_F(ItemListInteraction, RightClickSelectsTheRowBeforeTheMenu)
{
    fillDrops(4);
    QMenu own;
    own.addAction(QStringLiteral("Own"));
    QMenu other;
    other.addAction(QStringLiteral("Other"));
    table()->setTableMenu(&own);
    m_controller->selectItemAtIndex(0);

    auto rightClick = [this](const QPointF &position) {
        send(QEvent::MouseButtonPress, position, Qt::RightButton, Qt::RightButton);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, position.toPoint(),
                                    table()->viewport()->mapToGlobal(position.toPoint()));
        QApplication::sendEvent(table()->viewport(), &menuEvent);
        send(QEvent::MouseButtonRelease, position, Qt::RightButton, Qt::NoButton);
    };
    struct Case
    {
        const char *name;
        QPointF position;
        bool replaces;
        QMenu *replacement;
        int selected;
        QMenu *shown;
    };
    const Case cases[] = {
        {"on row 2", rowPoint(2, 100), false, nullptr, 2, &own},
        {"below the rows", QPointF(100, 200), false, nullptr, 2, &own},
        {"the delegate's menu", rowPoint(1, 100), true, &other, 1, &other},
        {"the delegate shows none", rowPoint(3, 100), true, nullptr, 3, nullptr},
    };
    for (const Case &c : cases) {
        m_drops.replaces = c.replaces;
        m_drops.replacement = c.replacement;
        m_drops.calls.clear();
        rightClick(c.position);
        EXPECT_EQ(table()->selectedRow(), c.selected) << c.name;
        EXPECT_EQ(m_drops.selectedAtMenu, c.selected) << c.name << ": selected before the menu";
        EXPECT_EQ(m_drops.calls, QStringList{QStringLiteral("menu")}) << c.name;
        for (QMenu *menu : {&own, &other}) {
            EXPECT_EQ(menu->isVisible(), menu == c.shown) << c.name;
            menu->hide();
        }
    }
    // The table's menu is the delegate's answer.
    m_drops.replaces = true;
    m_drops.replacement = &other;
    EXPECT_EQ(table()->menu(), &other);
}

// A scroll bar that always shows takes room of its own: the right inset
// gives way by at most the scroller's width and twice its padding; an
// overlay or hidden scroll bar leaves the insets as they are.
TEST_F(ItemListInteraction, VisibleLegacyScrollerNarrowsTheRightInset)
{
    struct Case
    {
        const char *name;
        bool transient;
        int rows;
        const char *insets;
        qreal width; // of the frame for a row 320 wide
    };
    // Scroller width 6 and padding 2: at most 10 points back.
    const Case cases[] = {
        {"legacy, visible", false, 40, "0 10 0 20", 320 - 30 + 10},
        {"legacy, visible, small right inset", false, 40, "0 10 0 4", 320 - 14 + 4},
        {"legacy, hidden", false, 2, "0 10 0 20", 320 - 30},
        {"overlay, visible", true, 40, "0 10 0 20", 320 - 30},
    };
    int made = 0;
    for (const Case &c : cases) {
        // A theme of its own identifier per case: the first bundle of an
        // identifier wins.
        const auto theme = userTheme(QStringLiteral("Scroller%1").arg(++made),
                                     {{QStringLiteral("itemListRowHeight"), 30},
                                      {QStringLiteral("itemListEdgeInsets"), QString::fromLatin1(c.insets)},
                                      {QStringLiteral("itemListScrollerWidth"), 6},
                                      {QStringLiteral("itemListScrollerPadding"), 2}});
        ASSERT_TRUE(theme);
        m_controller->setTheme(theme);
        ScrollerStyle style(c.transient);
        table()->setStyle(&style);
        table()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        fillDrops(c.rows);
        table()->doItemsLayout();
        QCoreApplication::processEvents();
        ASSERT_EQ(table()->verticalScrollBar()->isVisible(), c.rows > 10) << c.name;
        const QRectF frame = table()->frameWithEdgeInsetsForRect(QRectF(0, 0, 320, 30));
        EXPECT_EQ(frame.left(), 10) << c.name;
        EXPECT_EQ(frame.width(), c.width) << c.name;
        table()->setStyle(nullptr);
    }
}

// reloadData draws the table again a moment later, once however often it
// reloads meanwhile.
TEST_F(ItemListInteraction, ReloadRedrawsAgainAfterTheDelay)
{
    fillDrops(3);
    QVDelayedCall &redisplay = table()->pendingRedisplayForTesting();
    redisplay.fireNow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(redisplay.isPending());
    table()->reloadData();
    table()->reloadData();
    EXPECT_TRUE(redisplay.isPending());
    QCoreApplication::processEvents(); // the reload's own drawing
    const int draws = m_drops.draws;
    redisplay.fireNow();
    EXPECT_FALSE(redisplay.isPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_drops.draws, draws + 1);
}

// While a subsearch is shown the selection takes the subsearch colour.
TEST_F(ItemListInteraction, SubsearchIndicationChangesTheSelectionColour)
{
    const auto theme
        = userTheme(QStringLiteral("Subsearch"),
                    {{QStringLiteral("itemListRowHeight"), 30},
                     {QStringLiteral("itemListEdgeInsets"), QStringLiteral("0 0 0 0")},
                     {QStringLiteral("itemListSelectionCornerRadius"), 0},
                     {QStringLiteral("itemListSelectionHighlightColor"), QStringLiteral("0 0 1")},
                     {QStringLiteral("itemListSelectionSubsearchHighlightColor"), QStringLiteral("0 1 0")}});
    ASSERT_TRUE(theme);
    m_controller->setTheme(theme);
    fillDrops(3);
    m_controller->selectItemAtIndex(1);
    auto selectionPixel = [this] {
        QImage image(table()->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        table()->viewport()->render(&image);
        return image.pixelColor(300, int(table()->rectOfRow(1).top()) + 3);
    };
    EXPECT_EQ(selectionPixel(), QColor(Qt::blue));
    m_controller->setShowsSubsearchIndication(true);
    EXPECT_TRUE(table()->showsSubsearchHighlightColor());
    EXPECT_EQ(selectionPixel(), QColor(Qt::green));
    m_controller->setShowsSubsearchIndication(false);
    EXPECT_EQ(selectionPixel(), QColor(Qt::blue));
}

// The settings that change what rows show reload the list; a change of the
// tag colours redraws it; other settings leave it alone.
TEST_F(ItemListInteraction, FollowsTheSettingsThatChangeTheRows)
{
    fillDrops(3);
    QVDelayedCall &redisplay = table()->pendingRedisplayForTesting();
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    struct Case
    {
        const char *key;
        bool reloads;
    };
    const Case cases[] = {{"ShowItemListSubtitles", true}, {"AppendEnglishFilename", true}, {"RetypeDelay", false}};
    for (const Case &c : cases) {
        redisplay.cancel();
        const QString key = QString::fromLatin1(c.key);
        defaults.setBool(!defaults.boolForKey(key), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(redisplay.isPending(), c.reloads) << c.key;
        defaults.removeObjectForKey(key);
    }

    redisplay.cancel();
    QCoreApplication::processEvents();
    const int draws = m_drops.draws;
    emit QVFileTagSettings::announcements().didChange(&QVFileTagSettings::sharedInstance());
    QCoreApplication::processEvents();
    EXPECT_GT(m_drops.draws, draws);
    EXPECT_FALSE(redisplay.isPending()) << "a redraw, not a reload";
}

} // namespace zinnor
