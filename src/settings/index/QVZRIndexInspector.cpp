/*
 * Shows the items of the inspected rules in a sorted, searchable table with an info pane below,
 * and carries out commands on the selected rows. Rows pass through two cached lists: the sorted
 * items of the inspected rules, then those that match the search text. A new search drops only the
 * second, while changed items, rules or sort order drop both. Announcements of the rules and the
 * configuration lead to a reload, or only to a refresh when nothing but the enabled state changed.
 * Adding and deleting items needs exactly one inspected rule.
 */
#include "QVZRIndexInspector.h"

#include "QVApplicationUtilities.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPasteboardWebURLs.h"
#include "QVPropertyList.h"
#include "QVStringFormat.h"
#include "QVTextTruncation.h"
#include "QVUserDefaults.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexWindowController.h"
#include "QVZRIndexingRule.h"
#include "QVZRServiceItem.h"
#include "QVZRStoredClassNames.h"
#include "QVZRTableView.h"
#include "QVZRURLItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString IndexInspectorTable = QStringLiteral("IndexInspector");
// The three column keys, in column order. The last is also the name under which announcements
// report a changed enabled state.
const QString DisplayNameKey = QStringLiteral("displayName");
const QString DetailsKey = QStringLiteral("tableDetailsString");
const QString EnabledKey = QStringLiteral("enabled");
// Typed as a word of the search text, this keeps only items that have an alias name.
const QString AliasPiece = QStringLiteral("@alias@");
const QString InspectorVisibleKey = QStringLiteral("IndexWindowInspectorVisible");
// Points at either edge of a header section that belong to resizing.
constexpr int HeaderEdgeSlop = 3;

QString indexText(const QString &key)
{
    return QVLocalizedStringFromTable(key, IndexInspectorTable);
}

QString number(qsizetype count)
{
    return QLocale().toString(qlonglong(count));
}

// The header tells the inspector where in a section the press landed.
class ItemTableHeader : public QHeaderView
{
public:
    ItemTableHeader(QVZRIndexInspector *inspector, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_inspector(inspector)
    {
        // A header view made by hand does not take clicks by default, unlike the one a table view
        // makes for itself.
        setSectionsClickable(true);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The position is handed on relative to the section: a press at 250 in a section that
        // starts at 200 arrives as 50. Past the last section the index is -1 and nothing is
        // sorted. The base class still gets the press, for resizing.
        const int x = int(event->position().x());
        const int section = logicalIndexAt(x);
        if (event->button() == Qt::LeftButton && section >= 0)
            m_inspector->headerClicked(section, x - sectionViewportPosition(section));
        QHeaderView::mousePressEvent(event);
    }

private:
    QVZRIndexInspector *m_inspector;
};

// The table: a right-click outside the selection acts on that row alone.
class ItemTable : public QVZRTableView
{
public:
    explicit ItemTable(QVZRIndexInspector *inspector)
        : m_inspector(inspector)
    { }

    // state() is protected in Qt's item views, so the inspector can only ask through this.
    bool isEditing() const { return state() == EditingState; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid())
            return;
        // popup() returns at once, so the menu has to outlive this call; the inspector keeps it
        // until the next one is made.
        if (QMenu *menu = m_inspector->menuForRow(index.row()))
            menu->popup(event->globalPos());
    }

private:
    QVZRIndexInspector *m_inspector;
};

} // namespace

// The selected item's name on one line: cut in the middle to the label's
// width (the whole name in the tool tip), so a long name never widens the
// pane or the window.
class QVZRIndexInspector::NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text)
    {
        m_fullText = text;
        updateShownText();
    }
    // The text set on the label is already cut; with its width as the minimum, the pane could not
    // become narrower again.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        updateShownText();
    }

private:
    void updateShownText()
    {
        // Cut anew from the whole name and not from the shown text, so a wider label gets the lost
        // middle back.
        const QString shown = truncatedString(m_fullText, Qt::ElideMiddle, contentsRect().width(), font());
        setText(shown);
        setToolTip(shown == m_fullText ? QString() : m_fullText);
    }

    QString m_fullText;
};

QVZRIndexInspector::QVZRIndexInspector(QVZRIndexWindowController *controller)
    : QObject(controller)
    , m_controller(controller)
{
    // Made without a parent, so the destructor deletes it, and with it the table and the pane.
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("indexInspectorView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new ItemTable(this);
    m_table->setParent(m_view);
    m_table->setObjectName(QStringLiteral("indexTableView"));
    // Replaces the table's own header, so it has to come before the resize modes, the sort arrow
    // and the rest that is set on the header below.
    m_table->setHorizontalHeader(new ItemTableHeader(this, m_table));
    m_tableController = new QVZRTableController(m_table, this, {DisplayNameKey, DetailsKey, EnabledKey});
    m_tableController->setNameKey(DisplayNameKey);
    // A rename is written as the alias name, while the column shows the display name.
    m_tableController->setNameWriteKey(QStringLiteral("aliasName"));
    m_tableController->setColumnTitle(0, indexText(QStringLiteral("Name")));
    m_tableController->setColumnTitle(1, indexText(QStringLiteral("Details")));
    m_tableController->setColumnTitle(2, QStringLiteral("✓"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    layout->addWidget(m_table, 1);

    // The info pane: one item described, or how many are selected.
    m_inspectorBackground = new QWidget(m_view);
    m_inspectorBackground->setObjectName(QStringLiteral("inspectorBackgroundView"));
    m_inspectorBackground->setFixedHeight(150);
    auto *paneLayout = new QVBoxLayout(m_inspectorBackground);
    m_inspectorTabs = new QStackedWidget(m_inspectorBackground);
    m_inspectorMulti = new QLabel(m_inspectorTabs);
    m_inspectorMulti->setAlignment(Qt::AlignCenter);
    m_inspectorMulti->setForegroundRole(QPalette::PlaceholderText);
    auto *single = new QWidget(m_inspectorTabs);
    auto *singleLayout = new QGridLayout(single);
    m_inspectorIcon = new QLabel(single);
    m_inspectorIcon->setFixedSize(48, 48);
    m_inspectorName = new NameLabel(single);
    QFont nameFont = m_inspectorName->font();
    nameFont.setWeight(QFont::DemiBold);
    m_inspectorName->setFont(nameFont);
    m_inspectorText = new QTextBrowser(single);
    m_inspectorText->setFrameShape(QFrame::NoFrame);
    // A click on a link in the text leads nowhere; the browser would otherwise load the target
    // into the pane.
    m_inspectorText->setOpenLinks(false);
    singleLayout->addWidget(m_inspectorIcon, 0, 0, 2, 1, Qt::AlignTop);
    singleLayout->addWidget(m_inspectorName, 0, 1);
    singleLayout->addWidget(m_inspectorText, 1, 1);
    // The order gives the page numbers used elsewhere: 0 for the count of selected items, 1 for
    // the single item.
    m_inspectorTabs->addWidget(m_inspectorMulti);
    m_inspectorTabs->addWidget(single);
    paneLayout->addWidget(m_inspectorTabs);
    layout->addWidget(m_inspectorBackground);
    // Read as an object to tell a missing value from a stored false: without a stored value the
    // pane is shown.
    const QVariant visible = QVUserDefaults::standardUserDefaults().objectForKey(InspectorVisibleKey);
    m_inspectorBackground->setVisible(!visible.isValid() || visible.toBool());

    // A table view has no selection model until it has a model, so this has to follow the making
    // of the table controller.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateInspector();
        if (m_controller) {
            m_controller->updateRightBottomBar();
        }
    });
    connect(m_tableController, &QVZRTableController::rowsChanged, this, [this] { recountDisabledItems(); });

    connect(&QVZRIndexingRule::announcements(), &QVZRIndexingRuleAnnouncements::itemsDidChange, this,
            [this](QVZRIndexingRule *changed) {
                // The announced pointer is only compared, never used. A null one names no rule and
                // reloads the table in any case.
                const bool inspected = std::any_of(m_rules.cbegin(), m_rules.cend(),
                                                   [&](const auto &rule) { return changed == rule.get(); });
                if (inspected || !changed)
                    reloadTableAndSelectItems(selectedItems());
            });
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (change.className == QVZRItem::staticClassName())
                    modelObjectsDidChange(change);
                else if (change.className == QVZRIndexingRule::staticClassName())
                    rulesDidChange(change);
            });
    updateSortIndication();
}

QVZRIndexInspector::~QVZRIndexInspector()
{
    delete m_view;
}

// ---------------------------------------------------------------------------
// Rows.

QVZRObjectList QVZRIndexInspector::tableObjects() const
{
    // The table's row numbers are therefore indexes into filteredItems(), which updateInspector()
    // relies on.
    const QVZRItemList items = filteredItems();
    return QVZRObjectList(items.cbegin(), items.cend());
}

QVariant QVZRIndexInspector::tableValue(const std::shared_ptr<QVZRObject> &object, const QString &key) const
{
    const auto item = std::dynamic_pointer_cast<QVZRItem>(object);
    if (!item)
        return {};
    if (key == DisplayNameKey)
        return item->displayName();
    if (key == DetailsKey)
        return item->tableDetailsString();
    if (key == EnabledKey)
        return item->isEnabled();
    if (key == QLatin1String("originalName"))
        return item->originalName();
    return item->valueForKey(key);
}

QIcon QVZRIndexInspector::tableImage(const std::shared_ptr<QVZRObject> &object) const
{
    const auto item = std::dynamic_pointer_cast<QVZRItem>(object);
    if (!item)
        return {};
    // The cache goes by address, and an address can be used again after its object is gone. The
    // weak reference tells the two apart: it no longer gives the object asked about, and the image
    // is drawn anew.
    const auto cached = m_rowImages.constFind(object.get());
    if (cached != m_rowImages.constEnd() && cached->first.lock() == object)
        return cached->second;
    // Drawn at twice the size of a row's square, for sharp screens.
    const QImage image = item->iconWithSize(QSizeF(16, 16), false).toImage(2.0);
    const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    // An empty icon is kept too, so an item without an image is not asked again until the next
    // reload.
    m_rowImages.insert(object.get(), {object, icon});
    return icon;
}

QVZRItemList QVZRIndexInspector::filteredItems() const
{
    if (!m_sortedItems) {
        if (m_rules.size() == 1) {
            m_sortedItems = m_rules.first()->itemsSortedBy(m_sortOrdering);
        } else {
            QVZRItemList all;
            for (const std::shared_ptr<QVZRIndexingRule> &rule : m_rules)
                all += rule->itemsSortedBy(m_sortOrdering);
            // The lists arrive sorted but one after the other, so they are sorted again as one.
            // Equal items keep the order of their rules, as the sort is stable and only Ascending
            // counts as smaller.
            const QVZRItem::Comparator compare = QVZRItem::mergeSortComparatorForSortOrdering(m_sortOrdering);
            std::stable_sort(all.begin(), all.end(), [compare](const auto &a, const auto &b) {
                return compare(*a, *b) == QVComparisonResult::Ascending;
            });
            m_sortedItems = all;
        }
    }
    if (!m_filteredItems) {
        // Runs of spaces give no empty pieces. Each piece has to match, in any order: "@alias@ ma"
        // keeps items with an alias name whose shown name contains "ma" in either case.
        QStringList pieces = m_searchString.split(u' ', Qt::SkipEmptyParts);
        if (pieces.isEmpty()) {
            m_filteredItems = *m_sortedItems;
        } else {
            QVZRItemList kept;
            for (const std::shared_ptr<QVZRItem> &item : std::as_const(*m_sortedItems)) {
                const bool passes = std::all_of(pieces.cbegin(), pieces.cend(), [&](const QString &piece) {
                    if (piece == AliasPiece)
                        return !item->aliasName().isEmpty();
                    return item->displayName().contains(piece, Qt::CaseInsensitive);
                });
                if (passes)
                    kept.append(item);
            }
            m_filteredItems = kept;
        }
    }
    return *m_filteredItems;
}

void QVZRIndexInspector::inspectRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    if (rules == m_rules)
        return;
    // Done while the rows still belong to the old rules, because the selection handler looks up
    // rows in filteredItems().
    m_table->clearSelection();
    m_rules = rules;
    updateSortIndication();
    updateTableEnabledState();
    QStringList titles;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        titles.append(rule->localizedDetailsColumnHeaderTitle());
    // Two rules that both say "Path" keep "Path" as the title; "Path" and "Artist" have no common
    // title and give "Details".
    titles.removeDuplicates();
    m_tableController->setColumnTitle(
        1, titles.size() == 1 && !titles.first().isEmpty() ? titles.first() : indexText(QStringLiteral("Details")));
    reloadTableAndSelectItems({});
}

void QVZRIndexInspector::setSearchString(const QString &string)
{
    if (string == m_searchString)
        return;
    m_searchString = string;
    // The sorted list and the row images stay valid, since the search only picks from them.
    filterAndSelectItems(selectedItems());
}

void QVZRIndexInspector::reloadTableAndSelectItems(const QVZRItemList &items)
{
    // Dropped together with the filtered list, so that the next read fetches the items from the
    // rules again.
    m_sortedItems.reset();
    m_rowImages.clear();
    filterAndSelectItems(items);
}

void QVZRIndexInspector::filterAndSelectItems(const QVZRItemList &items)
{
    m_filteredItems.reset();
    m_tableController->reloadDataAndSelectObjects(QVZRObjectList(items.cbegin(), items.cend()));
    recountDisabledItems();
}

void QVZRIndexInspector::recountDisabledItems()
{
    // Counts the shown rows only, so the number in the summary fits the search.
    const QVZRItemList rows = filteredItems();
    m_numberOfDisabledItems
        = std::count_if(rows.cbegin(), rows.cend(), [](const auto &item) { return !item->isEnabled(); });
    if (m_controller)
        m_controller->updateSummaryText();
}

void QVZRIndexInspector::updateTableEnabledState()
{
    // Only a lone disabled rule disables the table; among several rules a disabled one leaves it
    // usable. While the table is disabled nothing stays selected and focusOnIndexTable() just
    // beeps.
    const bool enabled = !(m_rules.size() == 1 && !m_rules.first()->isEnabled());
    if (!enabled)
        m_table->clearSelection();
    m_table->setEnabled(enabled);
}

void QVZRIndexInspector::rulesDidChange(const QVZRModelObjectsChange &change)
{
    const bool inspected = std::any_of(m_rules.cbegin(), m_rules.cend(),
                                       [&](const auto &rule) { return change.updatedObjects.contains(rule); });
    if (inspected && change.updatedKeys.contains(EnabledKey)) {
        updateTableEnabledState();
        if (m_controller)
            m_controller->updateSummaryText();
    }
}

void QVZRIndexInspector::modelObjectsDidChange(const QVZRModelObjectsChange &change)
{
    const QVZRObjectSet &inserted = change.insertedObjects;
    const QVZRObjectSet &deleted = change.deletedObjects;
    const QVZRObjectSet &updated = change.updatedObjects;
    // True when at least one object of the set belongs to an inspected rule; objects without a
    // rule, and empty entries, do not count.
    const auto ours = [this](const QVZRObjectSet &set) {
        return std::any_of(set.cbegin(), set.cend(), [this](const auto &object) {
            const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object ? object->indexingRule() : nullptr);
            return rule && m_rules.contains(rule);
        });
    };
    if (!ours(inserted) && !ours(deleted) && !ours(updated))
        return;
    QVZRItemList select;
    // New items become the selection, so what was just added can be seen and edited at once; a
    // pure deletion asks for no selection. After an update the selected items are selected again.
    if (!inserted.isEmpty() || !deleted.isEmpty()) {
        for (const auto &object : inserted)
            if (const auto item = std::dynamic_pointer_cast<QVZRItem>(object))
                select.append(item);
    } else {
        const QSet<QString> &keys = change.updatedKeys;
        // When nothing but the enabled state changed, the rows are refreshed in place, so they
        // stay where they are even in a table sorted by that state.
        if (keys.size() == 1 && keys.contains(EnabledKey)) {
            m_tableController->refreshRows();
            recountDisabledItems();
            return;
        }
        select = selectedItems();
    }
    // Makes the rules sort again before their items are read; a deletion alone cannot disturb the
    // order.
    if (!inserted.isEmpty() || !updated.isEmpty())
        for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(m_rules))
            rule->setNeedsSortingItems();
    // The cast holds because the constructor makes the table as an ItemTable. A reload at this
    // point would disturb the open editor, so it is left to the event loop.
    if (static_cast<ItemTable *>(m_table)->isEditing()) {
        // Rebuilt once the edit ends.
        QMetaObject::invokeMethod(
            this, [this] { reloadTableAndSelectItems(selectedItems()); }, Qt::QueuedConnection);
        return;
    }
    reloadTableAndSelectItems(select);
}

// ---------------------------------------------------------------------------
// Sorting.

void QVZRIndexInspector::headerClicked(int column, int xInSection)
{
    // A press near an edge is meant for resizing. In a section 100 wide, 3 to 97 count as a click,
    // while 0 to 2 and 98 or more do not.
    const int width = m_table->horizontalHeader()->sectionSize(column);
    if (xInSection < HeaderEdgeSlop || xInSection > width - HeaderEdgeSlop)
        return;
    // Each column has two orders, the odd one ascending and the even one descending: 1 and 2 for
    // the name, 3 and 4 for the details, 5 and 6 for the enabled state. A click on another column
    // starts with its odd order, and a second one switches to the even.
    switch (column) {
    case 0:
        m_sortOrdering = m_sortOrdering == 1 ? 2 : 1;
        break;
    case 1:
        m_sortOrdering = m_sortOrdering == 3 ? 4 : 3;
        break;
    case 2:
        m_sortOrdering = m_sortOrdering == 5 ? 6 : 5;
        break;
    default:
        m_sortOrdering = 1;
    }
    updateSortIndication();
    reloadTableAndSelectItems(selectedItems());
}

void QVZRIndexInspector::updateSortIndication()
{
    QHeaderView *header = m_table->horizontalHeader();
    // Orders 1 and 2 give column 0, 3 and 4 column 1, 5 and 6 column 2.
    const int column = int((m_sortOrdering - 1) / 2);
    // The enabled column keeps its check mark and shows no arrow.
    if (column >= 2) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header->setSortIndicator(column, m_sortOrdering % 2 == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---------------------------------------------------------------------------
// Selection and summary.

QVZRItemList QVZRIndexInspector::selectedItems() const
{
    QVZRItemList items;
    for (const std::shared_ptr<QVZRObject> &object : m_tableController->selectedObjects())
        if (const auto item = std::dynamic_pointer_cast<QVZRItem>(object))
            items.append(item);
    return items;
}

void QVZRIndexInspector::selectItems(const QVZRItemList &items)
{
    m_tableController->selectObjects(QVZRObjectList(items.cbegin(), items.cend()));
    focusOnIndexTable();
}

void QVZRIndexInspector::focusOnIndexTable()
{
    if (!m_table->isEnabled())
        QApplication::beep();
    else
        m_table->setFocus(Qt::OtherFocusReason);
}

void QVZRIndexInspector::editNameColumn()
{
    m_tableController->editNameColumn();
}

QString QVZRIndexInspector::localizedSummary() const
{
    // Also fills the sorted list, whose size is the total below.
    const qsizetype rows = filteredItems().size();
    QString base;
    if (!m_searchString.split(u' ', Qt::SkipEmptyParts).isEmpty()) {
        // The total decides between singular and plural: 1 of 40 says "items".
        const qsizetype total = m_sortedItems ? m_sortedItems->size() : rows;
        base = QVStringWithFormat(
            indexText(total == 1 ? QStringLiteral("%@ of %@ item") : QStringLiteral("%@ of %@ items")),
            {number(rows), number(total)});
    } else {
        base = QVZRLocalizedItemCountString(quint64(rows));
    }
    QStringList extras;
    // A lone selected row goes unmentioned. In English, 3 rows found among 40, with 2 selected and
    // 1 disabled, read "3 of 40 items (2 selected, 1 disabled)".
    const qsizetype selected = m_table->selectionModel()->selectedRows().size();
    if (selected >= 2)
        extras.append(QVStringWithFormat(indexText(QStringLiteral("%@ selected")), {number(selected)}));
    if (m_numberOfDisabledItems != 0)
        extras.append(QVStringWithFormat(indexText(QStringLiteral("%@ disabled")), {number(m_numberOfDisabledItems)}));
    if (extras.isEmpty())
        return base;
    return base + QVStringWithFormat(QStringLiteral(" (%@)"), {extras.join(QStringLiteral(", "))});
}

// ---------------------------------------------------------------------------
// Menu and editing commands.

QMenu *QVZRIndexInspector::menuForRow(int row)
{
    // A menu is kept after it closes and only replaced here, because its chosen action is
    // triggered after it has hidden.
    delete m_menu;
    m_menu = new QMenu(m_table);
    m_menu->setObjectName(QStringLiteral("itemTableMenu"));
    // Comes before the entries are chosen, because validation and selectedItems() go by the
    // clicked row from here on.
    m_tableController->setClickedRow(row);
    // An action that is not valid now is left out of the menu instead of being shown greyed.
    const auto add = [this](const QString &title, const QByteArray &action, auto slot) {
        if (!m_tableController->validateAction(action))
            return;
        QAction *item = m_menu->addAction(indexText(title));
        item->setObjectName(QString::fromLatin1(action));
        connect(item, &QAction::triggered, m_tableController, slot);
    };
    const QVZRItemList selected = selectedItems();
    const std::shared_ptr<QVZRItem> single = selected.size() == 1 ? selected.first() : nullptr;
    const auto command = [this](const QString &title, const QString &name, auto slot) {
        QAction *item = m_menu->addAction(title);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, slot);
    };
    if (single && !single->indexTableActionName().isEmpty())
        command(single->indexTableActionName(), QStringLiteral("openSelectedItem"),
                &QVZRIndexInspector::openSelectedItem);
    if (single && single->canBeRevealed())
        command(single->revealActionName().isEmpty() ? indexText(QStringLiteral("Reveal")) : single->revealActionName(),
                QStringLiteral("revealSelectedItem"), &QVZRIndexInspector::revealSelectedItem);
    if (single && m_controller && m_controller->selectedRules().size() >= 2)
        command(indexText(QStringLiteral("Show in Sidebar")), QStringLiteral("revealInSidebar"),
                &QVZRIndexInspector::revealInSidebar);
    if (!m_menu->isEmpty())
        m_menu->addSeparator();
    add(QStringLiteral("Enable"), "enableSelectedObjects", &QVZRTableController::enableSelectedObjects);
    add(QStringLiteral("Disable"), "disableSelectedObjects", &QVZRTableController::disableSelectedObjects);
    add(QStringLiteral("Reset Name"), "resetName", &QVZRTableController::resetName);
    if (m_tableController->validateAction("editNameColumn")) {
        QAction *rename = m_menu->addAction(indexText(QStringLiteral("Rename")));
        rename->setObjectName(QStringLiteral("editNameColumn"));
        connect(rename, &QAction::triggered, m_tableController, &QVZRTableController::editNameColumn);
    }
    const QString copyTitle
        = single && !single->copyActionName().isEmpty() ? single->copyActionName() : indexText(QStringLiteral("Copy"));
    QAction *copyAction = m_menu->addAction(copyTitle);
    copyAction->setObjectName(QStringLiteral("copy"));
    connect(copyAction, &QAction::triggered, this, &QVZRIndexInspector::copy);
    // The clicked row stands alone only for this menu.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        // QMenu hides before it triggers the chosen action, so a direct call would take the
        // clicked row away from the command. Queued, it runs after the command.
        QMetaObject::invokeMethod(
            this, [this] { m_tableController->setClickedRow(-1); }, Qt::QueuedConnection);
    });
    return m_menu;
}

void QVZRIndexInspector::writeItemsToPasteboard(const QVZRItemList &items, QVPasteboard &pasteboard)
{
    if (items.isEmpty())
        return;
    // A lone item writes itself in its own way; several are reduced below to what they have in
    // common: web addresses, file paths or just names.
    if (items.size() == 1) {
        items.first()->writeToPasteboard(pasteboard, {});
        return;
    }
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    const bool allURLs = std::all_of(items.cbegin(), items.cend(), [](const auto &item) {
        return std::dynamic_pointer_cast<QVZRURLItem>(item) != nullptr;
    });
    if (allURLs) {
        // Two lists matched by position: the title at one index belongs to the address at the same
        // index.
        QVariantList urls;
        QVariantList titles;
        QStringList lines;
        for (const std::shared_ptr<QVZRItem> &item : items) {
            const QString url = std::static_pointer_cast<QVZRURLItem>(item)->URLString();
            urls.append(url);
            titles.append(item->displayName());
            lines.append(url);
        }
        pasteboard.setData(QVPropertyList::toData(QVariantList{urls, titles}, QVPropertyList::Format::XML),
                           QVPasteboardTypeWebURLsWithTitles);
        // The addresses go out as plain text too, one to a line, for programs that do not read the
        // typed list.
        setString(pasteboard, lines.join(u'\n'));
        return;
    }
    // All or nothing: if one item has no path, the text lists names for all of them and no paths
    // are written.
    const bool allPaths
        = std::all_of(items.cbegin(), items.cend(), [](const auto &item) { return !item->path().isEmpty(); });
    QStringList lines;
    for (const std::shared_ptr<QVZRItem> &item : items)
        lines.append(allPaths ? item->path() : item->displayName());
    if (allPaths)
        setPaths(pasteboard, lines);
    setString(pasteboard, lines.join(u'\n'));
}

void QVZRIndexInspector::copy()
{
    writeItemsToPasteboard(selectedItems(), QVPasteboard::generalPasteboard());
}

void QVZRIndexInspector::cut()
{
    // Copied first, while the items are still there and selected.
    copy();
    deleteSelected();
}

QStringList QVZRIndexInspector::acceptedDropTypes() const
{
    return {QVPasteboardTypeFileURL, QVZRWebURLsWithTitlesPboardType};
}

bool QVZRIndexInspector::validateTableDrop(const QVPasteboard &pasteboard) const
{
    // With several inspected rules, or none, a drop has no definite target and is refused.
    return m_rules.size() == 1 && m_rules.first()->canAddItemsFromPasteboard(pasteboard);
}

bool QVZRIndexInspector::performTableDrop(const QVPasteboard &pasteboard)
{
    return m_rules.size() == 1 && m_rules.first()->addItemsFromPasteboard(pasteboard);
}

void QVZRIndexInspector::deleteInTableController()
{
    deleteSelected();
}

void QVZRIndexInspector::deleteSelected()
{
    const QVZRItemList selected = selectedItems();
    // A deletion needs one definite rule as well, and that rule must allow changes to its index.
    // The table is not reloaded here; that is left to the announcements connected in the
    // constructor.
    if (m_rules.size() != 1 || !m_rules.first()->indexIsMutable() || selected.isEmpty()) {
        QApplication::beep();
        return;
    }
    m_rules.first()->deleteItems(selected);
}

void QVZRIndexInspector::paste()
{
    if (m_rules.size() != 1 || !m_rules.first()->addItemsFromPasteboard(QVPasteboard::generalPasteboard()))
        QApplication::beep();
}

// ---------------------------------------------------------------------------
// Info pane.

bool QVZRIndexInspector::isInspectorVisible() const
{
    // isHidden() reflects the pane's own switch, whereas isVisible() would also be false as long
    // as the window is not shown.
    return !m_inspectorBackground->isHidden();
}

void QVZRIndexInspector::setInspectorVisible(bool visible)
{
    if (visible == isInspectorVisible())
        return;
    QVUserDefaults::standardUserDefaults().setBool(visible, InspectorVisibleKey);
    m_inspectorBackground->setVisible(visible);
    emit inspectorVisibleChanged(visible);
}

void QVZRIndexInspector::toggleInspectorVisible()
{
    setInspectorVisible(!isInspectorVisible());
}

QString QVZRIndexInspector::inspectorTab() const
{
    return m_inspectorTabs->currentIndex() == 1 ? QStringLiteral("single") : QStringLiteral("multi");
}

QString QVZRIndexInspector::inspectorMultiText() const
{
    return m_inspectorMulti->text();
}

QString QVZRIndexInspector::inspectorNameText() const
{
    return m_inspectorName->fullText();
}

QString QVZRIndexInspector::inspectorShownNameText() const
{
    return m_inspectorName->text();
}

QString QVZRIndexInspector::inspectorDetailsText() const
{
    return m_inspectorText->toPlainText();
}

void QVZRIndexInspector::updateInspector()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.size() != 1) {
        m_inspectorTabs->setCurrentIndex(0);
        m_inspectorMulti->setText(
            rows.isEmpty() ? indexText(QStringLiteral("No items selected"))
                           : QVStringWithFormat(indexText(QStringLiteral("%@ items selected")), {number(rows.size())}));
        return;
    }
    // value() gives null instead of failing when the row is beyond the list; the pane then keeps
    // what it shows.
    const std::shared_ptr<QVZRItem> item = filteredItems().value(rows.first().row());
    if (!item)
        return;
    m_inspectorTabs->setCurrentIndex(1);
    const QImage icon = item->iconWithSize(QSizeF(48, 48), false).toImage(m_inspectorIcon->devicePixelRatioF());
    if (icon.isNull())
        m_inspectorIcon->clear();
    else
        m_inspectorIcon->setPixmap(
            QPixmap::fromImage(icon).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_inspectorName->setFullText(item->displayName());
    // The description, then the item's labelled properties as a table.
    QString html;
    // Escaped below, because a text that contains "<" or "&" would otherwise be read as markup.
    const QString description = item->itemDescription();
    if (!description.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(description.toHtmlEscaped());
    const auto properties = item->labeledProperties();
    if (!properties.isEmpty()) {
        html += QStringLiteral("<table>");
        // Going through the properties yields their labels, and each value is looked up by its
        // label. Both texts are put in by one arg() call, so a "%2" inside a label stays as it is.
        for (const QString &label : properties)
            html += QStringLiteral("<tr><td align=right><b>%1</b></td><td>%2</td></tr>")
                        .arg(label.toHtmlEscaped(), properties.value(label).toString().toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    m_inspectorText->setHtml(html);
}

// ---------------------------------------------------------------------------
// Item commands.

void QVZRIndexInspector::openSelectedItem()
{
    const QVZRItemList selected = selectedItems();
    // Asked again although the menu offers the entry only in this case, as the slot can also be
    // called on its own.
    if (selected.size() == 1 && !selected.first()->indexTableActionName().isEmpty())
        selected.first()->performIndexTableAction();
}

void QVZRIndexInspector::revealSelectedItem()
{
    const QVZRItemList selected = selectedItems();
    if (selected.size() == 1 && selected.first()->canBeRevealed())
        selected.first()->revealWithOptions(QVZRLaunchOptions{});
}

void QVZRIndexInspector::revealInSidebar()
{
    const QVZRItemList selected = selectedItems();
    if (selected.size() == 1 && m_controller)
        m_controller->revealItem(selected.first());
}

namespace {

QVZRIndexInspector::ExportHandler &exportHandler()
{
    static QVZRIndexInspector::ExportHandler handler;
    return handler;
}

// A workflow service item (made by the actions library, known here by its
// stored class name), else null.
std::shared_ptr<QVZRServiceItem> exportableItem(const std::shared_ptr<QVZRItem> &item)
{
    // Both tests must hold: the stored class name separates workflow items from other service
    // items, and the cast gives access to their bundle.
    if (!item || item->className() != QVZRStoredClassNames::WorkflowServiceItem)
        return nullptr;
    return std::dynamic_pointer_cast<QVZRServiceItem>(item);
}

} // namespace

void QVZRIndexInspector::setExportHandler(ExportHandler handler)
{
    exportHandler() = std::move(handler);
}

bool QVZRIndexInspector::selectedRulesCanExportItems() const
{
    // One rule that can export is enough here, while selectedItemsCanBeExported() wants every
    // selected item to qualify.
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [](const auto &rule) { return rule->canExportItems(); });
}

bool QVZRIndexInspector::selectedItemsCanBeExported() const
{
    const QVZRItemList selected = selectedItems();
    // std::all_of() is true for an empty list, so the empty selection is ruled out first.
    return !selected.isEmpty()
        && std::all_of(selected.cbegin(), selected.cend(), [](const auto &item) { return exportableItem(item) != nullptr; });
}

void QVZRIndexInspector::exportSelectedItems()
{
    QVariantList items;
    // Items that cannot be exported are passed over; the others are handed on as long as there is
    // at least one and a handler is installed.
    for (const std::shared_ptr<QVZRItem> &item : selectedItems()) {
        if (const std::shared_ptr<QVZRServiceItem> workflow = exportableItem(item))
            items.append(QVariantMap{{QStringLiteral("ZRExtExportItemsPath"), workflow->bundlePath()},
                                     {QStringLiteral("ZRExtExportItemsName"), workflow->bundleName()},
                                     {QStringLiteral("ZRExtExportItemsKind"), workflow->categoryName()}});
    }
    if (items.isEmpty() || !exportHandler()) {
        QApplication::beep();
        return;
    }
    exportHandler()(items, m_view ? m_view->window() : nullptr);
}

} // namespace zinnor

#include "moc_QVZRIndexInspector.cpp"
