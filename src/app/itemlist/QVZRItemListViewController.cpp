/*
 * Stands between the result list's table and its delegate: it creates both the table and its
 * model, passes the table's callbacks to the delegate, and drives selection, reloads and drop
 * targets in the other direction. The delegate is the source of row counts and items, which are
 * asked for anew on each use; a missing delegate means an empty list and ignored callbacks. The
 * largest part builds a drag of rows out of the window. There the delegate supplies the dragged
 * object, an icon and a label are drawn for each item, these are composed into one image, and the
 * session goes to a replaceable starter or to the standard QDrag. Frames during a drag are in the
 * table's viewport coordinates, which the hot spot relies on.
 */
#include "QVZRItemListViewController.h"

#include "QVFileTagSettings.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemListCell.h"
#include "QVZRItemListManager.h"
#include "QVZRItemListModel.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemMimeData.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTheme.h"
#include "QVZRThemeDrawing.h"
#include "QVZRWindowManager.h"

#include <QDrag>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWindow>
#include <cmath>

namespace zinnor {

namespace {

// One starter shared by all controllers, created empty on first use. While it is empty,
// tableBeginDragFromRow falls back to startDrag.
QVZRItemListViewController::DraggingSessionStarter &sessionStarter()
{
    static QVZRItemListViewController::DraggingSessionStarter starter;
    return starter;
}

// The standard drag: one QDrag whose pixmap shows every dragged row.
Qt::DropAction startDrag(QVZRItemListViewController &controller, QVZRItemListViewController::DraggingSession &session)
{
    QVZRItemListTableView *table = controller.tableView();
    // Created with new and not deleted here, because Qt disposes of a QDrag itself after exec. The
    // drag also takes ownership of the MIME data.
    auto *drag = new QDrag(table);
    drag->setMimeData(new QVZRItemMimeData(session.draggedObject, true));
    if (!session.image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(session.image));
        // Both points are in viewport coordinates, so their difference is the pressed spot inside
        // the pixmap. A press at (40, 30) with the image's origin at (10, 18) gives (30, 12), and
        // the image appears exactly over the rows it was taken from.
        drag->setHotSpot((session.pressPosition - session.imageOrigin).toPoint());
    }
    // Blocks until the drop or the cancellation. The mask for a destination outside the
    // application offers copy, move and link, with copy as the default.
    return drag->exec(QVZRItemListTableView::sourceOperationMaskForDestination(false), Qt::CopyAction);
}

} // namespace

void QVZRItemListViewController::setDraggingSessionStarter(DraggingSessionStarter starter)
{
    // Applies to later drags of every controller; passing an empty function brings the standard
    // drag back.
    sessionStarter() = std::move(starter);
}

QVZRItemListViewController::QVZRItemListViewController(QVZRItemListViewControllerDelegate *delegate, QWidget *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_tableView(new QVZRItemListTableView(parent))
{
    // What a nib would hold: the table, this controller as its data source
    // and delegate, one column drawn by the item list cell.
    m_model = new QVZRItemListModel(this);
    m_tableView->setViewController(this);
    m_tableView->setModel(m_model);
    // The table's own menu, empty: the delegate puts the entries of the
    // list's context menu on it (Paste among them, unlike the input area's
    // action menu, which has no menu below it).
    m_tableView->setTableMenu(new QMenu(m_tableView));
    // Calls the delegate while this constructor is still running, so the delegate must be able to
    // answer before it has stored a pointer to this controller.
    updateTableRowHeight();

    // This object is the context of both connections, so they end with it and the lambda can't run
    // on a destroyed controller.
    connect(&QVFileTagSettings::announcements(), &QVFileTagSettingsAnnouncements::didChange, this,
            &QVZRItemListViewController::finderTagsPreferencesDidChange);
    // Subtitles and English file names change what the rows show.
    connect(&QVUserDefaults::standardUserDefaults(), &QVUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("ShowItemListSubtitles") || key == QLatin1String("AppendEnglishFilename"))
            m_tableView->reloadData();
    });
}

QVZRItemListViewController::~QVZRItemListViewController()
{
    // A table with a parent outlives this object, so its pointer back is cleared first. A table
    // without a parent belongs to nobody else and is deleted here; the parent is looked up now
    // because the table may have been given another one since construction.
    m_tableView->setViewController(nullptr);
    if (!m_tableView->parent())
        delete m_tableView;
}

void QVZRItemListViewController::setTheme(std::shared_ptr<QVZRTheme> theme)
{
    // The table gets the theme first, so that themeDidChange already finds the new one in place.
    m_tableView->setTheme(std::move(theme));
    themeDidChange();
}

void QVZRItemListViewController::setItemListManager(QVZRItemListManager *manager)
{
    m_tableView->setItemListManager(manager);
}

void QVZRItemListViewController::updateTableRowHeight()
{
    // Without a delegate the table keeps the height it has, which is 17 at the start.
    if (m_delegate)
        m_tableView->setRowHeight(m_delegate->itemListRowHeight(*this));
}

void QVZRItemListViewController::finderTagsPreferencesDidChange()
{
    m_tableView->viewport()->update();
}

qint64 QVZRItemListViewController::numberOfRows() const
{
    // A negative count from the delegate becomes 0. The cast is needed because the delegate's
    // methods take a non-const controller.
    return m_delegate ? qMax<qint64>(0, m_delegate->numberOfItems(*const_cast<QVZRItemListViewController *>(this))) : 0;
}

std::shared_ptr<QVZRItem> QVZRItemListViewController::itemAtIndex(qint64 index) const
{
    // Null for an index out of range or without a delegate, so callers may pass -1 for no row.
    if (!m_delegate || index < 0 || index >= numberOfRows())
        return nullptr;
    return m_delegate->itemAtIndex(*const_cast<QVZRItemListViewController *>(this), index);
}

qint64 QVZRItemListViewController::selectedRow() const
{
    return m_tableView->selectedRow();
}

qreal QVZRItemListViewController::rowHeight() const
{
    // Unlike the table's rowHeight, this includes the spacing: 17 + 1 = 18 with the table's
    // initial values.
    return m_tableView->rowHeight() + m_tableView->intercellSpacing();
}

qint64 QVZRItemListViewController::numberOfVisibleRows() const
{
    const qreal pitch = rowHeight();
    // Counts whole rows: a viewport 100 high at a pitch of 18 gives 5.56, hence 5. The table's
    // rowsInVisibleRect, in contrast, includes partly shown rows. A pitch of 0 gives 0 instead of
    // a division by zero.
    return pitch > 0 ? qint64(std::trunc(m_tableView->viewport()->height() / pitch)) : 0;
}

void QVZRItemListViewController::selectItemAtIndex(qint64 index)
{
    // An index out of range, such as -1, clears the selection. In both branches the table learns
    // whether an empty selection is allowed before its row is set. The table's selectRow sends no
    // notifications, so the delegate doesn't hear of a selection made here.
    if (index >= 0 && index < numberOfRows()) {
        m_tableView->setAllowsEmptySelection(false);
        m_tableView->selectRow(int(index));
        const QRectF rect = m_tableView->rectOfRow(int(index));
        // Scrolls just when part of the row is cut off, so that moving among fully shown rows
        // leaves the list still. The rectangle includes the row's spacing.
        if (!QRectF(m_tableView->viewport()->rect()).contains(rect)) {
            m_tableView->scrollTo(m_model->index(int(index), 0));
            m_tableView->viewport()->update();
        }
    } else {
        m_tableView->setAllowsEmptySelection(true);
        m_tableView->selectRow(-1);
        m_tableView->viewport()->update();
    }
}

void QVZRItemListViewController::reloadItemsInDisplayContext(std::shared_ptr<QVZRDisplayContext> context, qint64 index)
{
    // The order matters: the context must be in place before the rows are reloaded, and the
    // selection comes last because its index is checked against the new row count.
    m_displayContext = std::move(context);
    m_tableView->reloadData();
    selectItemAtIndex(index);
}

void QVZRItemListViewController::refreshAllItems()
{
    // Repaints what is there; selection, scroll position and row count stay as they are.
    m_tableView->viewport()->update();
}

void QVZRItemListViewController::setShowsSubsearchIndication(bool shows)
{
    m_tableView->setShowsSubsearchHighlightColor(shows);
}

void QVZRItemListViewController::registerForDraggedTypes(const QStringList &types)
{
    if (!m_tableView->registeredDraggedTypes().isEmpty())
        m_tableView->unregisterDraggedTypes();
    m_tableView->registerForDraggedTypes(types);
    // An empty list of types takes the registration back, and with it the role of drop target.
    m_isDraggingDestination = !types.isEmpty();
}

// MARK: Table callbacks

void QVZRItemListViewController::tableSelectionIsChanging()
{
    if (m_delegate)
        m_delegate->selectionDidChange(*this);
}

void QVZRItemListViewController::doubleClick()
{
    if (m_delegate)
        m_delegate->doubleClick(*this);
}

void QVZRItemListViewController::tableLeftMouseDown(const QMouseEvent &event, qint64 previousRow, qint64 row)
{
    if (m_delegate)
        m_delegate->leftMouseDown(*this, event, previousRow, row);
}

void QVZRItemListViewController::tableWillDrawRowsInRange(const QVRange &rows)
{
    if (m_delegate)
        m_delegate->prepareForDrawingRowsInRange(*this, rows);
}

QMenu *QVZRItemListViewController::tableWillReturnContextMenu(QMenu *menu)
{
    // The delegate may return another menu than the one it was given; the table shows what comes
    // back.
    return m_delegate ? m_delegate->willReturnContextMenu(*this, menu) : menu;
}

bool QVZRItemListViewController::tableCanDragRowsWithIndexes(const QList<qint64> &rows)
{
    return m_delegate && m_delegate->canDragRowsWithIndexes(*this, rows);
}

void QVZRItemListViewController::tableWillBeginDragSelectionFromRow(qint64 row,
                                                                    const std::optional<QVRange> &initialRange)
{
    if (m_delegate)
        m_delegate->willBeginDragSelectionFromRow(*this, row, initialRange);
}

void QVZRItemListViewController::tableDragSelectRowsInRange(const QVRange &rows)
{
    if (m_delegate)
        m_delegate->dragSelectRowsInRange(*this, rows);
}

void QVZRItemListViewController::tableDidEndDragSelectingRange(const QVRange &rows)
{
    if (m_delegate)
        m_delegate->didEndDragSelectingRange(*this, rows);
}

qint64 QVZRItemListViewController::tableValidateDrop(const QMimeData &data, qint64 proposedRow)
{
    const qint64 rows = numberOfRows();
    // A proposal past the end moves to the last row: with 5 rows, 5 or more becomes 4. An empty
    // list gives -1, and a negative proposal passes unchanged.
    const qint64 row = proposedRow < rows ? proposedRow : rows - 1;
    if (m_delegate)
        m_delegate->validateDrop(*this, data, row);
    return row;
}

bool QVZRItemListViewController::tableAcceptDrop(const QMimeData &data, qint64 row)
{
    // No delegate, or a delegate without an answer, refuses the drop.
    return m_delegate && m_delegate->acceptDrop(*this, data, row).value_or(false);
}

// MARK: Dragging rows out

void QVZRItemListViewController::tableBeginDragFromRow(qint64 row, const QPointF &pressPosition)
{
    if (!m_delegate)
        return;
    DraggingSession session;
    session.pressPosition = pressPosition;
    session.draggedObject = m_delegate->beginDraggingSelectedItems(*this);
    // The delegate can call the drag off by returning null; nothing has been hidden or drawn at
    // this point.
    if (!session.draggedObject)
        return;
    const QVZRItemList writers = session.draggedObject->pasteboardWriterItems();
    const std::shared_ptr<QVZRItem> leader = itemAtIndex(row);
    QVZRItemListManager *manager = m_tableView->itemListManager();
    QVZRItemList listItems;
    if (manager) {
        listItems = manager->items();
    } else {
        // Without a manager the list is gathered row by row from the delegate. It may then contain
        // null items, which is why the comparison below tests for them.
        for (qint64 i = 0; i < numberOfRows(); ++i)
            listItems.append(itemAtIndex(i));
    }

    // Finds the first row that holds the same object or an equal one, since a dragged item may be
    // another instance than the one in the list.
    auto indexOfEqual = [&listItems](const std::shared_ptr<QVZRItem> &item) -> qsizetype {
        for (qsizetype i = 0; i < listItems.size(); ++i)
            if (listItems.at(i) == item || (listItems.at(i) && item && QVZRItemEqual()(listItems.at(i), item)))
                return i;
        return -1;
    };
    const QVRange visible = m_tableView->rowsInVisibleRect();
    bool allVisible = true;
    for (const std::shared_ptr<QVZRItem> &writer : writers) {
        const qsizetype index = indexOfEqual(writer);
        // The end is exclusive: for a visible range from 3 with end 9, row 8 is in view and row 9
        // isn't. An item that isn't in the list counts as out of view too.
        if (index < 0 || index < visible.location || index >= visible.end()) {
            allVisible = false;
            break;
        }
    }

    // Rows out of view: every image shows the item standing for the
    // selection, the manager's, else one made of the dragged items.
    std::shared_ptr<QVZRItem> multiple = manager ? manager->multipleSelectionItem() : nullptr;
    if (!multiple && !allVisible)
        multiple = QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, QString(), writers);
    for (qsizetype i = 0; i < writers.size(); ++i) {
        const std::shared_ptr<QVZRItem> &writer = writers.at(i);
        // Equal items match as well as identical ones, so among several matches the last sets
        // leaderIndex. Without an item at the pressed row there is no leader.
        const bool isLeader = writer == leader || (!leader ? false : QVZRItemEqual()(writer, leader));
        DraggingItem dragging;
        dragging.writer = writer;
        if (isLeader)
            session.leaderIndex = i;
        // Items get their own rows when all are in view. Otherwise just the leader does, and the
        // rest are stacked on the pressed row and stay blank. Dragging rows 2, 3 and 40 from row 3
        // with 40 out of view draws row 3 alone, showing the item for the whole selection.
        if (isLeader || allVisible) {
            // Looks for the identical object first, so that an equal item further up doesn't take
            // its place. The fallback for other items can't fail, because this branch then implies
            // that the visibility check found them all.
            qsizetype index = listItems.indexOf(writer);
            if (index < 0)
                index = isLeader ? row : indexOfEqual(writer);
            dragging.row = index;
        } else {
            dragging.row = row;
            dragging.stacked = true;
        }
        dragging.frame = m_tableView->frameWithEdgeInsetsForRect(m_tableView->cellFrameOfRow(int(dragging.row)));
        dragging.drawnObject = allVisible ? writer : multiple;
        // Needs the stacked flag, the frame and the drawn object set beforehand.
        buildImageComponents(dragging, dragging.frame.size());
        session.items.append(dragging);
    }

    // Compose the components of every item into the drag's one image.
    QRectF bounds;
    // Rows between the dragged ones stay as transparent gaps: with a pitch of 18 and no insets,
    // rows 2 and 5 unite to a height of 3 * 18 + 17 = 71. If all items are stacked, because the
    // pressed row isn't among them, the bounds stay empty and the drag has no image.
    for (const DraggingItem &item : std::as_const(session.items))
        if (!item.stacked)
            bounds = bounds.united(item.frame);
    if (!bounds.isEmpty()) {
        const qreal scale = m_tableView->window() && m_tableView->window()->windowHandle()
            ? m_tableView->window()->windowHandle()->devicePixelRatio()
            : 1.0;
        // Allocated in device pixels but painted in logical units: 200 x 71 at a scale of 2 takes
        // 400 x 142 pixels. The fill is required, since a new QImage holds undefined pixels.
        QImage image((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (const DraggingItem &item : std::as_const(session.items)) {
            const QPointF origin = item.frame.topLeft() - bounds.topLeft();
            if (!item.iconImage.isNull())
                painter.drawImage(item.iconFrame.translated(origin), item.iconImage);
            if (!item.labelImage.isNull())
                painter.drawImage(item.labelFrame.translated(origin), item.labelImage);
        }
        // Painting must end before the image is copied into the session.
        painter.end();
        session.image = image;
        session.imageOrigin = bounds.topLeft();
    }

    // The window hides on the next pass of the event loop, that is once the
    // drag runs.
    QVZRWindowManager::windowManager().hideZinnorWindowForDraggingSession();
    // The standard drag returns when it is over, so the local session outlives it. An event loop
    // has run by then, hence the second test of the delegate.
    const Qt::DropAction action = sessionStarter() ? sessionStarter()(*this, session) : startDrag(*this, session);
    if (m_delegate)
        m_delegate->noteDragOperationDidEnd(*this, action);
}

void QVZRItemListViewController::buildImageComponents(DraggingItem &item, const QSizeF &frameSize) const
{
    QVZRTheme *theme = m_tableView->theme();
    // Leaves both images null, which the composing loop skips.
    if (!theme || !item.drawnObject)
        return;
    // Icon and label are placed relative to the item's own frame; the caller moves them to their
    // place in the whole image.
    const QRectF rect(QPointF(0, 0), frameSize);
    // The icon is a square with the width of the theme's icon size. Its top is rounded down to a
    // whole unit: a 16 icon in a frame 17 high starts at floor(8.5 - 8) = 0.
    const qreal iconSize = theme->itemListIconSize().width();
    item.iconFrame = QRectF(rect.left() + theme->floatForKey(QStringLiteral("itemListIconPaddingLeft")),
                            std::floor(rect.center().y() - iconSize / 2), iconSize, iconSize);
    const qreal scale = m_tableView->devicePixelRatioF();

    // Icon.
    QImage icon((item.iconFrame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    icon.setDevicePixelRatio(scale);
    icon.fill(Qt::transparent);
    if (!item.stacked) {
        QPainter painter(&icon);
        // An item without an icon at this moment is dragged with the placeholder.
        QVImage image = item.drawnObject->iconWithSize(item.iconFrame.size(), false);
        if (image.isNull())
            image = QVZRItem::placeholderIconWithSize(item.iconFrame.size());
        image.draw(painter, QRectF(QPointF(0, 0), item.iconFrame.size()));
    }
    item.iconImage = icon;

    // Label.
    const QVZRStyledText title(item.drawnObject->itemListTitleForDisplayContext(nullptr, 0),
                               theme->fontForKey(QStringLiteral("itemListSelectedTitleFont")),
                               theme->colorForKey(QStringLiteral("itemListSelectedTitleTextColor")).color());
    // Half the padding serves as the label's margin around the title and as its corner radius.
    // With a padding of 8, the label starts 4 after the icon and its text 8 after it.
    const qreal p = theme->floatForKey(QStringLiteral("itemListIconPaddingRight")) / 2;
    const QSizeF titleSize = title.size();
    // Puts the title's top 1 above centred, and higher by the theme's offset. The label's height
    // is then chosen to centre it on the icon: for an icon from 4 to 36, a title 18 high and no
    // offset, y is 10 and the height 32 - 2 * 6 = 20, so the label runs from 10 to 30.
    const qreal y = std::floor(item.iconFrame.center().y() - titleSize.height() / 2 - 1)
        - theme->floatForKey(QStringLiteral("itemListTitleBaselineOffset"));
    QRectF label(item.iconFrame.right() + 2 * p, y, titleSize.width(),
                 item.iconFrame.height() - 2 * (y - item.iconFrame.top()));
    label.adjust(-p, 0, p, 0);
    // Keeps the text clear of the arrow area, while the label's margin may reach into it: a frame
    // 300 wide, an area of 20 and p = 4 give a limit of 284, with the text ending at 280.
    const qreal limit = frameSize.width() - theme->floatForKey(QStringLiteral("itemListNavigationArrowAreaWidth")) + p;
    if (label.right() > limit)
        label.setWidth(qMax(0.0, label.width() - (label.right() - limit)));
    // Every edge on a device pixel.
    label = QRectF(QPointF(std::round(label.left() * scale), std::round(label.top() * scale)) / scale,
                   QPointF(std::round(label.right() * scale), std::round(label.bottom() * scale)) / scale);
    item.labelFrame = label;
    // At least one pixel each way, because a label cut down to zero width would give a null image
    // that can't be painted on.
    QImage labelImage((label.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    labelImage.setDevicePixelRatio(scale);
    labelImage.fill(Qt::transparent);
    if (!item.stacked) {
        QPainter painter(&labelImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing,
                              theme->boolForKey(QStringLiteral("itemListShouldSmoothFonts")));
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), label.size()), p, p);
        painter.fillPath(path, m_tableView->selectionHighlightColor());
        // The label may have been shortened above; truncating in the middle keeps the beginning
        // and the end of the title readable.
        title.draw(painter, QRectF(p, 0, label.width() - 2 * p, label.height()), QVZRParagraphStyle::middleTruncating(),
                   theme->shadowForKey(QStringLiteral("itemListSelectedTitleShadow")));
    }
    item.labelImage = labelImage;
}

} // namespace zinnor

#include "moc_QVZRItemListViewController.cpp"
