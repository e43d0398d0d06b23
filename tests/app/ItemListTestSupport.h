// Fixture of the result list tests: a theme with plain metrics (rows of 30
// with spacing 1, no edge insets, opaque red grid lines, blue selection),
// items whose title, subtitle and extra details the tests set, a delegate
// that records what the view controller tells it, and mouse events sent to
// the table's viewport.
#pragma once

#include "QVZRDisplayContext.h"
#include "QVZRItemListCell.h"
#include "QVZRItemListManager.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemStore.h"
#include "ThemeTestSupport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace zinnor {

// The widest of a few single characters in the font, for tests of text too
// short to be cut: it must be wider than "…" to show the difference.
inline QString widestSingleCharacter(const QFont &font)
{
    // The widths depend on the font passed in, so ask with the very font the tested text is drawn
    // in.
    const QFontMetricsF metrics(font);
    QString widest;
    // The null check takes the first character without measuring an empty string. After that only
    // a strictly wider character replaces the current one, so on a tie the earlier one stays.
    for (const QChar c : QStringLiteral("WM\u01C4\u01CA\u2031\u213B\u33A7\uFDFD"))
        if (widest.isNull() || metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest))
            widest = QString(c);
    return widest;
}

// The configuration that items ask whether they are enabled: all are.
class ListTestItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("ListTestItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
};

// Each override answers from a public field, so a test changes what a row shows by assigning to
// the item and laying it out again. The display context is ignored throughout.
class ListTestItem : public QVZRItem
{
public:
    QString title = QStringLiteral("Alpha");
    QString subtitle;
    QVRange subtitleEmphasis;
    bool showsSubtitle = false;
    QString extraDetails;
    std::optional<double> extraDetailsTruncatability; // as the cell proposes it unless set
    std::optional<QVariantMap> extraDetailsAttributes;
    QVZRItemList writers;
    QList<QColor> labels;
    QString labeledDetails;

    QString itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const override { return title; }
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *emphasizedRange) const override
    {
        // The range is an optional output: a caller that passes null still gets the subtitle.
        if (emphasizedRange)
            *emphasizedRange = subtitleEmphasis;
        return subtitle;
    }
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *) const override
    {
        return showsSubtitle;
    }
    // The three outputs are independent and each may be null. The text is written even when it is
    // empty, while truncatability and attributes are written only if the test set them; otherwise
    // the caller's own values stay in place. A test can thus tell the cell's proposal from an
    // item's explicit choice, including an explicit 0.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *attributes,
                                 const QVZRDisplayContext *) const override
    {
        if (details)
            *details = extraDetails;
        if (truncatability && extraDetailsTruncatability)
            *truncatability = *extraDetailsTruncatability;
        if (attributes && extraDetailsAttributes)
            *attributes = *extraDetailsAttributes;
    }
    QList<QColor> labelColors() const override { return labels; }
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *, QVRange *) const override
    {
        return labeledDetails;
    }
    QVZRItemList pasteboardWriterItems() const override
    {
        // An empty list means "not set" and falls back to the base class, so a test cannot use
        // this field to make an item that writes nothing.
        return writers.isEmpty() ? QVZRItem::pasteboardWriterItems() : writers;
    }
};

inline std::shared_ptr<ListTestItem> makeListItem(const QString &title)
{
    // The string passed on is built from the title, "test:Alpha" for "Alpha", so two items made
    // with equal titles share it although they are separate objects.
    auto item = QVZRItem::create<ListTestItem>(nullptr, QStringLiteral("test:") + title);
    item->title = title;
    return item;
}

// Answers the controller's questions from fields. The item list here and the one in
// RecordingDelegate are separate; fill() keeps them equal, and a test that changes one by hand has
// to change the other as well.
class ListTestManager : public QVZRItemListManager
{
public:
    QVZRItemList list;
    std::shared_ptr<QVZRItem> multiple;
    // Staged items are recognised by address, so another item with the same title does not count.
    // The pointers own nothing: the items must be kept alive elsewhere, as the list does.
    QList<const QVZRItem *> staged;
    qint64 mode = 0;
    bool enforcesSubtitles = false;
    QStringList askedSubtitles; // "subtitle|title" of every row that asked
    ItemList items() const override { return list; }
    std::shared_ptr<QVZRItem> multipleSelectionItem() const override { return multiple; }
    bool isStagedItem(const QVZRItem &item) const override { return staged.contains(&item); }
    qint64 itemListMode() const override { return mode; }
    bool itemListItemShouldEnforceDisplayOfSubtitle(const QVZRItem &, const QString &subtitle,
                                                    const QString &title) override
    {
        // Every question is recorded whatever the answer, for example "Sub|Alpha" for subtitle
        // "Sub" and title "Alpha". The entries stay until the test clears them.
        askedSubtitles.append(subtitle + u'|' + title);
        return enforcesSubtitles;
    }
};

// Feeds the controller rows from its list and writes down the notifications in the order they
// arrive. Selection changes are not recorded, and paints are counted apart in draws, so neither
// turns up in calls.
class RecordingDelegate : public QVZRItemListViewControllerDelegate
{
public:
    QVZRItemList items;
    // The same 30 as the theme's itemListRowHeight in the fixture below; a test that wants another
    // height should consider both.
    qreal height = 30;
    bool canDrag = true;
    std::shared_ptr<QVZRItem> dragged;
    QStringList calls;
    // Filled by the three drag selection callbacks only. A doubleClick or dragEnded entry in calls
    // has no partner here, so the indexes of the two lists need not match. An entry without a
    // value means that the selection began without a range.
    QList<std::optional<QVRange>> ranges;

    qreal itemListRowHeight(QVZRItemListViewController &) override { return height; }
    qint64 numberOfItems(QVZRItemListViewController &) override { return items.size(); }
    std::shared_ptr<QVZRItem> itemAtIndex(QVZRItemListViewController &, qint64 index) override
    {
        // QList::value() gives a null pointer for an index outside the list, such as -1, where
        // operator[] would assert or read past the end.
        return items.value(index);
    }
    void selectionDidChange(QVZRItemListViewController &) override { }
    void doubleClick(QVZRItemListViewController &) override { calls.append(QStringLiteral("doubleClick")); }
    int draws = 0; // how often the table was painted
    void prepareForDrawingRowsInRange(QVZRItemListViewController &, const QVRange &) override { ++draws; }
    bool canDragRowsWithIndexes(QVZRItemListViewController &, const QList<qint64> &) override { return canDrag; }
    void willBeginDragSelectionFromRow(QVZRItemListViewController &, qint64 row,
                                       const std::optional<QVRange> &range) override
    {
        calls.append(QStringLiteral("willBegin %1").arg(row));
        ranges.append(range);
    }
    void dragSelectRowsInRange(QVZRItemListViewController &, const QVRange &range) override
    {
        calls.append(QStringLiteral("dragSelect"));
        ranges.append(range);
    }
    void didEndDragSelectingRange(QVZRItemListViewController &, const QVRange &range) override
    {
        calls.append(QStringLiteral("didEnd"));
        ranges.append(range);
    }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &controller) override
    {
        // Without an item set by the test, the drag carries the item of the selected row, fetched
        // back through the controller.
        return dragged ? dragged : controller.itemAtIndex(controller.selectedRow());
    }
    void noteDragOperationDidEnd(QVZRItemListViewController &, Qt::DropAction) override
    {
        calls.append(QStringLiteral("dragEnded"));
    }
};

// Builds the controller on the fixture's own delegate and manager, which it reaches through plain
// pointers. Both therefore have to outlive it: they are declared before m_controller, and
// TearDown() destroys the controller while they still exist.
class ItemListTestBase : public ThemeTestBase
{
protected:
    void SetUp() override
    {
        // The base has to go first: it installs the bundle and empties the folder into which
        // userTheme() then writes the theme.
        ThemeTestBase::SetUp();
        QVZRItemStore::setSharedStore(std::make_shared<ListTestItemStore>());
        m_theme = userTheme(QStringLiteral("List"),
                            {{QStringLiteral("itemListRowHeight"), 30},
                             {QStringLiteral("itemListEdgeInsets"), QStringLiteral("0 0 0 0")},
                             {QStringLiteral("itemListIconSize"), QStringLiteral("16 16")},
                             // The rows of these tests keep the subtitle beside the title.
                             {QStringLiteral("itemListSubtitleInSeparateLine"), false},
                             {QStringLiteral("itemListTitleFontSize"), 14},
                             {QStringLiteral("itemListGridLineHeight"), 1},
                             {QStringLiteral("itemListGridLineShadowHeight"), 0},
                             {QStringLiteral("itemListGridLineGradient"),
                              QVariantMap{{QStringLiteral("0"), QStringLiteral("1 0 0")},
                                          {QStringLiteral("1"), QStringLiteral("1 0 0")}}},
                             {QStringLiteral("itemListSelectionHighlightColor"), QStringLiteral("0 0 1")},
                             {QStringLiteral("itemListSubtitleEmphasizedTextColor"), QStringLiteral("0 1 0")}});
        ASSERT_TRUE(m_theme);
        m_controller = std::make_unique<QVZRItemListViewController>(&m_delegate);
        m_controller->setTheme(m_theme);
        m_controller->setItemListManager(&m_manager);
        // The starter is static and thus shared by all controllers. This one notes the session and
        // answers at once with a copy, so no platform drag takes over the event loop. It captures
        // the fixture, which is why TearDown() must remove it.
        QVZRItemListViewController::setDraggingSessionStarter(
            [this](QVZRItemListViewController &, QVZRItemListViewController::DraggingSession &session) {
                m_sessions.append(session);
                return Qt::CopyAction;
            });
    }

    void TearDown() override
    {
        QVZRItemListViewController::setDraggingSessionStarter(nullptr);
        // SetUp() does not set this source or the drag test below. Clearing them here lets a test
        // install its own without leaving them to the next one.
        QVZRItemListTableView::setCurrentModifiersSource(nullptr);
        QVZRItemListTableView::setDragFromApplicationTest(nullptr);
        m_controller.reset();
        QVZRItemStore::setSharedStore(nullptr);
        ThemeTestBase::TearDown();
    }

    // Replaces all rows with "Item 0", "Item 1" and so on, and returns with the table shown and
    // laid out. The default height of 216 equals seven rows of 30 with six gaps of 1.
    void fill(int count, int height = 216)
    {
        m_delegate.items.clear();
        for (int i = 0; i < count; ++i)
            m_delegate.items.append(makeListItem(QStringLiteral("Item %1").arg(i)));
        // The manager gets the same item objects, not copies with equal titles, so comparisons by
        // address work across both.
        m_manager.list = m_delegate.items;
        QVZRItemListTableView *table = m_controller->tableView();
        table->resize(320, height);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
        m_controller->reloadItemsInDisplayContext(nullptr, -1);
        // Lays the rows out now instead of when the event loop gets to it, as rowPoint() needs
        // their rectangles. The events still pending are then handled before the test sends its
        // own.
        table->doItemsLayout();
        QCoreApplication::processEvents();
    }

    QVZRItemListTableView *table() const { return m_controller->tableView(); }
    // Gives a point at half the row's height, in the coordinates that send() takes.
    QPointF rowPoint(int row, qreal x) const { return QPointF(x, table()->rectOfRow(row).center().y()); }

    void send(QEvent::Type type, const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *viewport = table()->viewport();
        QMouseEvent event(type, position, viewport->mapToGlobal(position), button, buttons, modifiers);
        // sendEvent() delivers directly, so the handlers have finished when send() returns and a
        // test can check the result on its next line. This is also why the event may live on the
        // stack.
        QApplication::sendEvent(viewport, &event);
    }
    void press(const QPointF &p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    // Follows Qt's convention: a move names no button as its cause but lists the left one as held,
    // while a release names the left button and lists none as held.
    void move(const QPointF &p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF &p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    std::shared_ptr<QVZRTheme> m_theme;
    RecordingDelegate m_delegate;
    ListTestManager m_manager;
    std::unique_ptr<QVZRItemListViewController> m_controller;
    QList<QVZRItemListViewController::DraggingSession> m_sessions;
};

} // namespace zinnor
