// The editor window's Resources tab and its drops: the table of the selected
// component's resource files with its own selection shapes, context menu and
// keys; adding, trashing, opening, revealing and renaming files; making an
// image the action's icon; the shared preview panel on the selected files;
// and the drops of local files onto the resources, the scripts and the
// action's icon.
#include "QVZROrvelleResourcesTab.h"

#include "QVFileBrowserServices.h"
#include "QVImage.h"
#include "QVModalAlert.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVTableTextFieldCell.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZREditableAction.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRResourcesTableModel.h"
#include "QVZRSuffixTextFieldCell.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

// Translates first and then fills in the number, so a translation has to keep its placeholder.
// Both "%lu" and "%ld" are replaced: "Open %lu Items" with 3 becomes "Open 3 Items".
QString withCount(const char *format, qsizetype n)
{
    QString text = L(format);
    return text.replace(QStringLiteral("%lu"), QString::number(n)).replace(QStringLiteral("%ld"), QString::number(n));
}

// The files a drag carries, when it carries local files only.
std::optional<QStringList> droppedPaths(const QMimeData *data)
{
    // All or nothing: a list is returned only when each URL is a local file, and it then has at
    // least one path. Callers can take nullopt as a refusal of the drag.
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return std::nullopt;
    QStringList paths;
    for (const QUrl &url : urls) {
        // One foreign URL refuses the whole drag. A file dragged together with a web address gives
        // nullopt, not a list of one.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return std::nullopt;
        paths << url.toLocalFile();
    }
    return paths;
}

// The dialog that adds resources: several files and folders alike. "Add"
// with a folder selected takes the folder instead of opening it.
class QVZRAddResourcesDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // What was chosen, once accepted.
    QStringList chosenPaths() const { return m_chosen.isEmpty() ? selectedFiles() : m_chosen; }

    // QFileDialog::accept would go into a selected folder instead of finishing. If any selected
    // entry is a folder, the whole selection is kept and QDialog::accept closes the dialog
    // directly; with files alone the usual checks of QFileDialog run.
    void accept() override
    {
        const QStringList selected = selectedEntries();
        if (std::any_of(selected.cbegin(), selected.cend(),
                        [](const QString &path) { return QFileInfo(path).isDir(); })) {
            // Stored before accepting, because accepted is emitted from within QDialog::accept and
            // its handler reads chosenPaths.
            m_chosen = selected;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    // The entries selected in the dialog's file list (or its detail view).
    QStringList selectedEntries() const
    {
        QStringList paths;
        // The dialog has a list and a detail view, of which one is visible, and other item views
        // such as the side bar. Only a visible view on a QFileSystemModel shows the files.
        for (const QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
            const auto *model = qobject_cast<const QFileSystemModel *>(view->model());
            if (!model || !view->isVisible() || !view->selectionModel())
                continue;
            for (const QModelIndex &index : view->selectionModel()->selectedRows())
                paths << model->filePath(index);
            // The first view that yields paths is enough; going on could list the same entries
            // twice.
            if (!paths.isEmpty())
                break;
        }
        return paths;
    }

    // Filled only when a folder was among the selection. While it is empty, chosenPaths falls back
    // on selectedFiles.
    QStringList m_chosen;
};

} // namespace

// The table's, the drop views' and the preview panel's delegate in one, and
// the owner of the tab's widgets.
class QVZROrvelleResourcesTab::ResourcesSupport : public QObject,
                                                      public QVZRCustomMenuAndDrawingTableViewDelegate,
                                                      public QVZRDraggingDelegate,
                                                      public QVQuickLookPreviewPanelDelegate
{
public:
    // A child of the tab and deleted with it. `c` and `t` are plain pointers without ownership,
    // and the destructor uses neither.
    explicit ResourcesSupport(QVZROrvelleResourcesTab *tab)
        : QObject(tab)
        , c(&tab->m_controller)
        , t(tab)
    { }

    // The panel is shared by the whole application and would keep a dangling delegate. It is
    // cleared only if it is still this object, since another delegate may have taken the panel
    // over.
    ~ResourcesSupport() override
    {
        QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
        if (panel.delegate() == this)
            panel.setDelegate(nullptr);
    }

    QVZROrvelleWindowController *c;
    QVZROrvelleResourcesTab *t;
    // The window's widgets go before this object does.
    QPointer<QVZRResourcesTableModel> model;
    QPointer<QVZRCustomMenuAndDrawingTableView> table;
    // The widgets come from separate set-up calls: the table, stack and resources view from
    // initializeResourcesView, the icon's from buildActionIconView, the scripts' from
    // setScriptsDraggingView. Each group may be null while another is in use.
    QPointer<QStackedWidget> stack;
    QPointer<QVGradientBackgroundView> noResourcesView;
    QPointer<QVZRDraggingDelegatingView> resourcesView;
    QPointer<QVZRDraggingDelegatingView> iconView;
    QPointer<QLabel> iconLabel;
    QPointer<QWidget> scriptsView;
    // Filtered for right presses; a guarded pointer, since the window's
    // widgets go before this object does.
    QPointer<QWidget> tableViewport;
    // Not an owner: it only remembers which component's valueChanged is connected, and becomes
    // null by itself when that component is destroyed.
    QPointer<QVZREditableComponent> watched;
    // Paths and not rows, because a reload can give the same file another row.
    QStringList selectionBeforeReload;

    // The table.
    std::optional<QMenu *> tableViewCustomTableMenu(QTableView *view, const QPoint &point) override;
    // Space opens and closes the preview, but only for this table and while the Resources tab is
    // the selected one. Every other key returns false.
    bool tableViewKeyDown(QTableView *view, QKeyEvent *event) override
    {
        if (view != table || c->tabs().selectedTabIndex() != QVZROrvelleWindowController::ResourcesTab
            || event->text() != QLatin1String(" "))
            return false;
        t->togglePreviewPanelForSelectedResources();
        return true;
    }
    bool tableViewHighlightSelection(QTableView *view, QPainter *painter, const QRect &) override;

    // The drop views.
    std::optional<Qt::DropActions> viewDraggingEntered(QWidget *view, QDragEnterEvent *event) override
    {
        return Qt::DropActions(t->viewDraggingEnteredOrUpdated(view, event->mimeData()));
    }
    std::optional<Qt::DropActions> viewDraggingUpdated(QWidget *view, QDragMoveEvent *event) override
    {
        return Qt::DropActions(t->viewDraggingEnteredOrUpdated(view, event->mimeData()));
    }
    void viewDraggingExited(QWidget *view) override { t->viewDraggingExited(view); }
    std::optional<bool> viewPerformDragOperation(QWidget *view, QDropEvent *event) override
    {
        return t->viewPerformDragOperation(view, event->mimeData());
    }

    // The preview panel: keys go on to the window, so the table keeps
    // moving the selection while the panel is in front.
    std::optional<bool> previewPanelShouldHandleEvent(QVQuickLookPreviewPanel &, QEvent *event) override
    {
        // Only keys are decided here; for other events nullopt leaves the answer open.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return std::nullopt;
        // QWidget::focusWidget remembers the window's focused child even while another window is
        // active, so the table still gets the arrow keys with the panel in front. Without such a
        // child the window itself gets the key.
        QWidget *target = c->window() ? c->window()->focusWidget() : nullptr;
        if (!target)
            target = c->window();
        if (target) {
            // The target receives a copy, so whether it accepts or ignores the key leaves the
            // panel's own event untouched.
            auto *key = static_cast<QKeyEvent *>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           ushort(key->count()));
            QCoreApplication::sendEvent(target, &copy);
        }
        return false;
    }
    std::optional<QRect> previewPanelFrameForURL(QVQuickLookPreviewPanel &, const QUrl &url) override
    {
        const int row = model ? model->rowOfPath(url.toLocalFile()) : -1;
        // A file that is not in the table, or a table not built yet, gives an empty rectangle.
        if (row < 0)
            return QRect();
        const QRect cell = table->visualRect(model->index(row, QVZRResourcesTableModel::IconColumn));
        const QSize icon = table->iconSize().isValid() ? table->iconSize() : QSize(16, 16);
        // The icon is drawn centred in its cell, so its corner is computed the same way: in the 28
        // wide column a 16 wide icon starts (28 - 16) / 2 = 6 from the left. visualRect is in
        // viewport coordinates, hence the viewport's mapToGlobal.
        const QPoint origin
            = cell.topLeft() + QPoint((cell.width() - icon.width()) / 2, (cell.height() - icon.height()) / 2);
        return QRect(table->viewport()->mapToGlobal(origin), icon);
    }

    // The scripts area may be any widget: its drag events come here.
    bool eventFilter(QObject *watchedObject, QEvent *event) override;

    void selectedComponentChanged();
    void updateIconView();
    QStringList selectedPaths() const;
    void selectPaths(const QStringList &paths);
    QMenu *menuForPaths(const QStringList &paths);
};

QVZROrvelleResourcesTab::QVZROrvelleResourcesTab(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

// ---------------------------------------------------------------------------
// Set-up

void QVZROrvelleResourcesTab::initializeResourcesView(QWidget *resourcesTab)
{
    // The support object is made by whichever set-up call comes first, here, in
    // buildActionIconView or in setScriptsDraggingView. Until then m_resources is null, and the
    // public methods have to cope with that.
    if (!m_resources)
        m_resources = new ResourcesSupport(this);
    ResourcesSupport *r = m_resources;

    // To be called once per tab: a further call would connect the controller's signals again and
    // build a second table. The table has no parent yet; it gets one when it is added to the
    // stack.
    r->table = new QVZRCustomMenuAndDrawingTableView;
    r->table->setObjectName(QStringLiteral("resourcesTableView"));
    // Delete while the table has the focus, and leaving the tab.
    connect(&m_controller, &QVZROrvelleWindowController::removeSelectedResourcesRequested, r,
            [this] { removeSelectedResources(); });
    connect(&m_controller, &QVZROrvelleWindowController::resourcesPreviewShouldHide, r,
            [this] { setPreviewPanelForSelectedResourcesVisible(false); });
    r->model = new QVZRResourcesTableModel(r->table);
    r->model->setSuffixText(L("(Action Icon)"));
    r->model->setErrorHandler([this](const QVError &error) { m_controller.presentError(error); });
    // The two signals bracket a reload. The selected paths are noted while the old rows are still
    // there and selected again once the new ones are in.
    connect(r->model, &QVZRResourcesTableModel::aboutToReload, r,
            [r] { r->selectionBeforeReload = r->selectedPaths(); });
    // Files that vanished in the reload drop out of the restored selection. An empty model shows
    // the blank page instead of the table. r->stack is used without a check, so the model must not
    // be given a component before the stack exists.
    connect(r->model, &QVZRResourcesTableModel::reloaded, r, [r] {
        r->selectPaths(r->selectionBeforeReload);
        r->stack->setCurrentWidget(r->model->rowCount() > 0 ? static_cast<QWidget *>(r->table) : r->noResourcesView);
    });

    // Has to come before selectionModel() is connected below, because setModel gives the table a
    // new selection model and a connection to the old one would go silent.
    r->table->setModel(r->model);
    r->table->setTableDelegate(r);
    r->table->setDefaultMenu(new QMenu(QString(), r->table));
    r->table->setSelectionBehavior(QAbstractItemView::SelectRows);
    r->table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Renaming starts with the platform's edit key or a click on a row already selected; a double
    // click is not among the triggers.
    r->table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    r->table->setShowGrid(false);
    r->table->setFrameShape(QFrame::NoFrame);
    r->table->verticalHeader()->hide();
    r->table->setWordWrap(false);
    auto *header = new QVLightThemedHeaderView(Qt::Horizontal, r->table);
    // The header takes over the table's model here, so its sections exist when their modes and
    // widths are set in the next lines.
    r->table->setHorizontalHeader(header);
    header->setFixedHeight(24);
    header->setSectionResizeMode(QVZRResourcesTableModel::IconColumn, QHeaderView::Fixed);
    header->resizeSection(QVZRResourcesTableModel::IconColumn, 28);
    header->setSectionResizeMode(QVZRResourcesTableModel::FileNameColumn, QHeaderView::Stretch);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(QVZRResourcesTableModel::FileNameColumn, Qt::AscendingOrder);
    // The file-type icons are decoration: drawn centred, read by no one.
    r->table->setItemDelegateForColumn(QVZRResourcesTableModel::IconColumn, new QVInaccessibleImageCell(r->table));
    // The icon's file carries the "(Action Icon)" suffix.
    auto *nameCell = new QVZRSuffixTextFieldCell(r->table);
    // Asked for each cell as it is displayed, since one delegate serves the whole column: the
    // suffix has to be set anew for every row, also to an empty one.
    nameCell->setWillDisplay([](QVZRSuffixTextFieldCell *cell, const QModelIndex &index) {
        cell->setSuffix(index.data(QVZRResourcesTableModel::SuffixRole).toString());
    });
    r->table->setItemDelegateForColumn(QVZRResourcesTableModel::FileNameColumn, nameCell);
    // A right click shows the menu without changing the selection.
    r->tableViewport = r->table->viewport();
    // The viewport receives the mouse events of an item view, so the filter sits there and not on
    // the table.
    r->tableViewport->installEventFilter(r);
    connect(r->table->selectionModel(), &QItemSelectionModel::selectionChanged, r, [this, r] {
        // The shapes span several rows: the whole table is drawn again.
        r->table->viewport()->update();
        // Only while the panel shows this tab's files; otherwise a change of the selection here
        // would replace what another delegate put into the shared panel.
        if (isPreviewPanelForSelectedResourcesVisible())
            updatePreviewPanelData();
    });
    // The selection's colour follows the focus and the window's state.
    QVZRCustomMenuAndDrawingTableView *table = r->table;
    // The table is the context object, so both connections to the application end with it and the
    // captured pointer is not used afterwards.
    connect(qApp, &QApplication::focusChanged, table, [table] { table->viewport()->update(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, table, [table] { table->viewport()->update(); });

    r->noResourcesView = new QVGradientBackgroundView;
    r->noResourcesView->setGradient({{0.0, QColor(Qt::white)}, {1.0, QColor(Qt::white)}});

    r->stack = new QStackedWidget;
    r->stack->addWidget(r->noResourcesView);
    r->stack->addWidget(r->table);

    r->resourcesView = new QVZRDraggingDelegatingView;
    r->resourcesView->setDraggingDelegate(r);
    auto *viewLayout = new QVBoxLayout(r->resourcesView);
    // Room for the drop highlight around the table.
    viewLayout->setContentsMargins(3, 3, 3, 3);
    viewLayout->addWidget(r->stack);

    auto *bottom = new QHBoxLayout;
    auto *add = new QToolButton;
    add->setText(QStringLiteral("+"));
    add->setToolTip(L("Add"));
    connect(add, &QToolButton::clicked, this, &QVZROrvelleResourcesTab::addResource);
    auto *remove = new QToolButton;
    remove->setText(QStringLiteral("−"));
    remove->setToolTip(L("Move to Trash"));
    connect(remove, &QToolButton::clicked, this, &QVZROrvelleResourcesTab::removeSelectedResources);
    bottom->addWidget(add);
    bottom->addWidget(remove);
    bottom->addStretch();

    auto *layout = new QVBoxLayout(resourcesTab);
    layout->setContentsMargins(0, 0, 0, 0);
    // By now the table and the blank page belong to the stack, the stack to the resources view,
    // and that view to the tab's page. The widgets are therefore deleted with the window, and the
    // support object's guarded pointers turn null.
    layout->addWidget(r->resourcesView, 1);
    layout->addLayout(bottom);

    connect(&m_controller, &QVZROrvelleWindowController::selectionChanged, r, [r] { r->selectedComponentChanged(); });
    // selectionChanged reports later changes only, so the component selected already is taken over
    // by hand. This stays last, after the stack that the reload handler needs.
    r->selectedComponentChanged();
}

// The view has no parent; the caller places it and so gives it an owner. The label stays empty
// until updateIconView runs, which follows the selection once initializeResourcesView has
// connected it.
QWidget *QVZROrvelleResourcesTab::buildActionIconView()
{
    if (!m_resources)
        m_resources = new ResourcesSupport(this);
    ResourcesSupport *r = m_resources;
    r->iconView = new QVZRDraggingDelegatingView;
    r->iconView->setDraggingDelegate(r);
    // 44 less a margin of 4 on each side leaves 36, which holds the 32 point icon and a border for
    // the drop highlight.
    r->iconView->setFixedSize(44, 44);
    auto *layout = new QVBoxLayout(r->iconView);
    layout->setContentsMargins(4, 4, 4, 4);
    r->iconLabel = new QLabel;
    r->iconLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(r->iconLabel);
    return r->iconView;
}

// Moves the connection, the table and the icon view over to the newly selected component. Without
// a selection `watched` is null: the table is disabled and the icon is cleared.
void QVZROrvelleResourcesTab::ResourcesSupport::selectedComponentChanged()
{
    // Without this, a component selected earlier would still update the icon view, and one
    // selected twice would do so twice for each change.
    if (watched)
        disconnect(watched, nullptr, this, nullptr);
    watched = c->selectedComponent().get();
    if (watched) {
        connect(watched, &QVZREditableComponent::valueChanged, this, [this](const QString &keyPath) {
            if (keyPath == QLatin1String("bundleIconString") || keyPath == QLatin1String("icon")
                || keyPath == QLatin1String("resourceItems"))
                updateIconView();
        });
    }
    // The model is missing when only the icon view or the scripts view has been set up. The table
    // exists whenever the model does, because the model is its child.
    if (model) {
        model->setComponent(watched);
        table->setEnabled(watched != nullptr);
    }
    updateIconView();
}

// Keeps two displays in step: the model's note of which file bears the suffix, and the picture in
// the icon view. It is called for a new selection, for changes of the component and after the icon
// was set here.
void QVZROrvelleResourcesTab::ResourcesSupport::updateIconView()
{
    if (model)
        model->setIconFileName(QFileInfo(t->actionIconPath()).fileName());
    if (!iconLabel)
        return;
    const auto *action = qobject_cast<const QVZREditableAction *>(watched.data());
    // A component that is no action, or none at all, has a null image, and the label is then
    // cleared.
    const QImage icon = action ? action->icon() : QImage();
    // The box is 32 points in device pixels. At a ratio of 2 it is 64 x 64, so an image of 200 x
    // 100 pixels becomes 64 x 32 with its proportions kept.
    iconLabel->setPixmap(icon.isNull()
                             ? QPixmap()
                             : QPixmap::fromImage(icon).scaled(QSize(32, 32) * icon.devicePixelRatio(),
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QStringList QVZROrvelleResourcesTab::ResourcesSupport::selectedPaths() const
{
    QStringList paths;
    if (!table)
        return paths;
    QModelIndexList rows = table->selectionModel()->selectedRows();
    // selectedRows promises no order by row. Sorted, the paths follow the table from top to bottom
    // whichever file was clicked first, and so do the preview and the commands that use them.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : std::as_const(rows)) {
        if (const QVZRComponentEditorFileItem *item = model->itemAtRow(row.row()))
            paths << item->path();
    }
    return paths;
}

// Needs the table and the model; callers from outside check for them.
void QVZROrvelleResourcesTab::ResourcesSupport::selectPaths(const QStringList &paths)
{
    QItemSelection selection;
    for (const QString &path : paths) {
        const int row = model->rowOfPath(path);
        // A path without a row is skipped, which lets a selection survive the removal of some of
        // its files.
        if (row >= 0)
            selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    // One combined selection, so the handlers of selectionChanged do not run once per file. With
    // no path found it clears the selection.
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QVZRCustomMenuAndDrawingTableView *QVZROrvelleResourcesTab::resourcesTableView() const
{
    return m_resources ? m_resources->table : nullptr;
}

QList<QVZRComponentEditorFileItem *> QVZROrvelleResourcesTab::arrangedResources() const
{
    return m_resources && m_resources->model ? m_resources->model->items() : QList<QVZRComponentEditorFileItem *>();
}

QList<QVZRComponentEditorFileItem *> QVZROrvelleResourcesTab::selectedResources() const
{
    QList<QVZRComponentEditorFileItem *> items;
    if (!m_resources || !m_resources->model)
        return items;
    // Goes through the paths, so the items come in the order of the table.
    for (const QString &path : m_resources->selectedPaths())
        items << m_resources->model->itemAtRow(m_resources->model->rowOfPath(path));
    return items;
}

void QVZROrvelleResourcesTab::setSelectedResources(const QStringList &paths)
{
    if (m_resources && m_resources->model)
        m_resources->selectPaths(paths);
}

// Empty when nothing is selected, when the component is no action, or when the action gives no
// path for its icon.
QString QVZROrvelleResourcesTab::actionIconPath() const
{
    const auto *action = qobject_cast<const QVZREditableAction *>(m_controller.selectedComponent().get());
    return action ? action->bundleIconPath() : QString();
}

// ---------------------------------------------------------------------------
// Drawing, menu and keys of the table

bool QVZROrvelleResourcesTab::ResourcesSupport::tableViewHighlightSelection(QTableView *view, QPainter *painter,
                                                                                const QRect &)
{
    if (view != table)
        return false;
    QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return true;
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<QRectF> rects;
    // One rectangle per selected row, sorted from top to bottom and as wide as the viewport, so
    // QVZRSelectionPath gets neighbouring rows one after the other. rowViewportPosition already
    // takes the scrolling into account.
    for (const QModelIndex &row : std::as_const(rows))
        rects << QRectF(0, table->rowViewportPosition(row.row()), table->viewport()->width(),
                        table->rowHeight(row.row()));
    // The system's selection colour while the table (or a name being edited
    // in it) has the focus of the active window; grey otherwise.
    QWidget *focus = QApplication::focusWidget();
    // A name being edited has its editor as the focus widget, a descendant of the table, so it
    // counts as well.
    const bool tableFocused = focus && (focus == table || table->isAncestorOf(focus));
    const bool active = table->window()->isActiveWindow()
        && QGuiApplication::applicationState() == Qt::ApplicationActive && tableFocused;
    const QColor fill = active ? table->palette().color(QPalette::Active, QPalette::Highlight) : QColor(220, 220, 220);
    // The painter is the table's own; without restoring it, antialiasing would carry over to what
    // is drawn next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(QVZRSelectionPath(rects), fill);
    painter->restore();
    return true;
}

std::optional<QMenu *> QVZROrvelleResourcesTab::ResourcesSupport::tableViewCustomTableMenu(QTableView *view,
                                                                                               const QPoint &point)
{
    if (view != table)
        return std::nullopt;
    // An optional that holds a null menu, unlike the nullopt above: the answer for this table is
    // that there is no menu.
    if (!c->selectedComponent() || !c->selectedComponent()->isEditable())
        return static_cast<QMenu *>(nullptr);
    // Below the last row indexAt gives an invalid index with row -1. The paths then stay empty,
    // and menuForPaths offers the folder.
    const int row = table->indexAt(point).row();
    QStringList paths;
    if (row >= 0) {
        // A click on a selected row means the whole selection, a click elsewhere just that file.
        // With rows 1 to 3 selected, a click on row 2 yields three paths and a click on row 5
        // yields one.
        const bool selected = table->selectionModel()->isRowSelected(row, QModelIndex());
        if (selected)
            paths = selectedPaths();
        else if (const QVZRComponentEditorFileItem *item = model->itemAtRow(row))
            paths = {item->path()};
    }
    return menuForPaths(paths);
}

// Builds a new menu for each click, in one of three shapes: one file, several files, or none. The
// commands get the clicked paths and not the selection, as the two can differ.
QMenu *QVZROrvelleResourcesTab::ResourcesSupport::menuForPaths(const QStringList &paths)
{
    auto *menu = new QMenu(table);
    // The menu deletes itself once closed; otherwise one would pile up under the table for every
    // right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(L("Resources Table Menu"));
    // The command name lets validateMenuItem recognise the item as the menu opens. The member
    // pointer and the paths are captured by value, because the item is triggered after this
    // function has returned.
    const auto add = [&](const QString &title, void (QVZROrvelleResourcesTab::*command)(const QStringList &),
                         const char *name) {
        QAction *action = menu->addAction(title);
        QVZROrvelleMenus::setMenuCommand(action, QString::fromLatin1(name));
        // validateMenuItem reads the first of these paths to decide about "Set as Action Icon".
        if (!paths.isEmpty())
            action->setData(paths);
        connect(action, &QAction::triggered, t, [tab = t, command, paths] { (tab->*command)(paths); });
        return action;
    };
    // While the panel shows this tab's files the item closes it, and the title passed in, with or
    // without a count, is not used.
    const auto addPreview = [&](const QString &title) {
        if (t->isPreviewPanelForSelectedResourcesVisible()) {
            QAction *action = menu->addAction(L("Close Quick Look"));
            QVZROrvelleMenus::setMenuCommand(action, QStringLiteral("togglePreviewPanelForSelectedResources:"));
            action->setData(paths);
            connect(action, &QAction::triggered, t,
                    [tab = t] { tab->togglePreviewPanelForSelectedResources(); });
        } else {
            add(title, &QVZROrvelleResourcesTab::previewClickedResources, "previewClickedResources:");
        }
    };
    const qsizetype n = paths.size();
    // Renaming and setting the icon work on one file, so they are offered for a single path only.
    if (n == 1) {
        add(L("Set as Action Icon"), &QVZROrvelleResourcesTab::setClickedResourcesAsActionIcon,
            "setClickedResourcesAsActionIcon:");
        menu->addSeparator();
        add(L("Open"), &QVZROrvelleResourcesTab::openClickedResources, "openClickedResources:");
        addPreview(L("Quick Look"));
        add(L("Show in File Manager"), &QVZROrvelleResourcesTab::revealClickedResources, "revealClickedResources:");
        add(L("Rename"), &QVZROrvelleResourcesTab::renameClickedResources, "renameClickedResources:");
        menu->addSeparator();
        add(L("Move to Trash"), &QVZROrvelleResourcesTab::removeClickedResources, "removeClickedResources:");
    } else if (n > 1) {
        add(withCount("Open %lu Items", n), &QVZROrvelleResourcesTab::openClickedResources,
            "openClickedResources:");
        addPreview(withCount("Quick Look %lu Items", n));
        add(withCount("Reveal %lu Items in File Manager", n), &QVZROrvelleResourcesTab::revealClickedResources,
            "revealClickedResources:");
        menu->addSeparator();
        add(withCount("Move %lu Items to Trash", n), &QVZROrvelleResourcesTab::removeClickedResources,
            "removeClickedResources:");
    } else {
        // With no paths revealClickedResources opens the component's resources folder, which is
        // what this title says.
        add(L("Open “Resources” Folder in File Manager"), &QVZROrvelleResourcesTab::revealClickedResources,
            "revealClickedResources:");
    }
    return menu;
}

// Serves two watched objects: the table's viewport, for right presses, and a scripts widget that
// has no dragging delegate of its own.
bool QVZROrvelleResourcesTab::ResourcesSupport::eventFilter(QObject *object, QEvent *event)
{
    if (tableViewport && object == tableViewport) {
        // The right button opens the menu for the row under it; the
        // selection stays as it is.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return true;
        return false;
    }
    if (!scriptsView || object != scriptsView)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // A copy, never a move that would have the source remove its files.
        if (!(drag->possibleActions() & Qt::CopyAction)
            || t->viewDraggingEnteredOrUpdated(scriptsView, drag->mimeData()) == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        // Taken even when refused, so that the widget's own drag handling does not accept it after
        // all.
        return true;
    }
    case QEvent::DragLeave:
        t->viewDraggingExited(scriptsView);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Checked again at the drop: a source that offers no copy gets a refusal, and nothing is
        // added.
        if (!(drop->possibleActions() & Qt::CopyAction)) {
            drop->ignore();
            return true;
        }
        t->viewPerformDragOperation(scriptsView, drop->mimeData());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Commands

void QVZROrvelleResourcesTab::addResource()
{
    if (!m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable())
        return;
    // open returns at once and the rest happens in the accepted handler. The dialog deletes itself
    // after closing, and its paths are read before that, while accepted is being emitted.
    auto *dialog = new QVZRAddResourcesDialog(m_controller.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The dialog of its own kind takes folders as well as files.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setLabelText(QFileDialog::Accept, L("Add"));
    connect(dialog, &QDialog::accepted, this, [this, dialog] { addResourcesFromPaths(dialog->chosenPaths()); });
    dialog->open();
}

// False means that nothing could be added: no editable component, no paths, or an error, which has
// been presented by then. The component is checked again because the dialog was open in between.
// Only a success switches to the Resources tab.
bool QVZROrvelleResourcesTab::addResourcesFromPaths(const QStringList &paths)
{
    if (!m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable() || paths.isEmpty())
        return false;
    QVError error;
    if (!m_controller.selectedComponent()->addResources(paths, &error)) {
        m_controller.presentError(error);
        return false;
    }
    m_controller.tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
    return true;
}

void QVZROrvelleResourcesTab::removeSelectedResources()
{
    if (m_resources)
        removeResourcePathsWithAlert(m_resources->selectedPaths());
}

void QVZROrvelleResourcesTab::removeClickedResources(const QStringList &paths)
{
    removeResourcePathsWithAlert(paths);
}

// Both the selection's and the clicked files' removal end here. An empty list returns before the
// alert, so the text for one file can rely on paths.first().
void QVZROrvelleResourcesTab::removeResourcePathsWithAlert(const QStringList &paths)
{
    if (paths.isEmpty() || !m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable())
        return;
    QVAlertRequest request;
    if (paths.size() < 2)
        request.messageText = L("Do you want to move “%@” to the Trash?")
                                  .replace(QStringLiteral("%@"), QFileInfo(paths.first()).fileName());
    else
        request.messageText = withCount("Do you want to move %ld elements to the Trash?", paths.size());
    request.buttonTitles = {L("Move to Trash"), L("Cancel")};
    // The result is the index into buttonTitles: 0 is "Move to Trash", and any other answer leaves
    // everything as it is.
    if (QVRunModalAlert(request) != 0)
        return;
    // Held for the rest of the method, so the icon's name and the files are changed on the same
    // component.
    const QVZRComponentPointer component = m_controller.selectedComponent();
    auto *action = qobject_cast<QVZREditableAction *>(component.get());
    const QString iconPath = actionIconPath();
    // The paths are compared as plain strings, so the icon is recognised only if the list spells
    // its path exactly as bundleIconPath does.
    if (action && !iconPath.isEmpty() && paths.contains(iconPath)) {
        // The icon goes with its file, and no undo brings the name back.
        const QVariant before = m_controller.editing().currentValue(component, QStringLiteral("bundleIconString"));
        // The old value had to be read before this line, since componentDidChange is given both
        // the old and the new one.
        action->setBundleIconString(QString());
        m_controller.editing().componentDidChange(
            component, QStringLiteral("bundleIconString"), QString(), before,
            m_controller.editing().currentValue(component, QStringLiteral("bundleIconString")), component->bundlePath(),
            false);
    }
    QVError error;
    if (!component->removeResources(paths, &error))
        m_controller.presentError(error);
}

void QVZROrvelleResourcesTab::openClickedResources(const QStringList &paths)
{
    for (const QString &path : paths)
        m_controller.bundleCommands().openFileAtPath(path);
}

// Uses the first path only. The icon is stored as a bare file name, so "bolt.png" is kept and not
// the folder it lies in.
void QVZROrvelleResourcesTab::setClickedResourcesAsActionIcon(const QStringList &paths)
{
    auto *action = qobject_cast<QVZREditableAction *>(m_controller.selectedComponent().get());
    if (paths.isEmpty() || !action || !action->isEditable())
        return;
    // Loaded only to find out whether the file can be read as an image; the image itself is not
    // kept. A file that cannot be loaded leaves the present icon in place.
    const QVImage image
        = QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(paths.first()));
    if (image.isNull()) {
        m_controller.presentError(QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorNotAnImage));
        return;
    }
    m_controller.editing().editSelectedComponent(QStringLiteral("bundleIconString"),
                                                 QFileInfo(paths.first()).fileName());
    if (m_resources)
        m_resources->updateIconView();
}

void QVZROrvelleResourcesTab::revealClickedResources(const QStringList &paths)
{
    if (!paths.isEmpty()) {
        QVFileBrowserServices::sharedInstance().revealPaths(paths, false, false);
        return;
    }
    if (m_controller.selectedComponent())
        QVFileBrowserServices::sharedInstance().openFolder(m_controller.selectedComponent()->resourcesRootPath() + u'/',
                                                           false, false);
}

// Acts on the first path only, and does nothing if that file has no row any more.
void QVZROrvelleResourcesTab::renameClickedResources(const QStringList &paths)
{
    if (paths.isEmpty() || !m_resources)
        return;
    const int row = m_resources->model->rowOfPath(paths.first());
    if (row < 0)
        return;
    const QModelIndex index = m_resources->model->index(row, QVZRResourcesTableModel::FileNameColumn);
    // The row becomes the current one before its editor opens, so the rename also moves the
    // selection to that file.
    m_resources->table->setCurrentIndex(index);
    m_resources->table->edit(index);
    // For an open editor indexWidget returns the editor. If none was opened the cast gives null
    // and nothing is selected; otherwise the whole name is, and typing replaces it.
    if (auto *editor = qobject_cast<QLineEdit *>(m_resources->table->indexWidget(index)))
        editor->selectAll();
}

void QVZROrvelleResourcesTab::previewClickedResources(const QStringList &paths)
{
    // The panel shows the table's selection, so the clicked files are selected first. If it is
    // open already, the next call does nothing and the selectionChanged handler has brought in the
    // new files.
    if (m_resources && !paths.isEmpty())
        m_resources->selectPaths(paths);
    setPreviewPanelForSelectedResourcesVisible(true);
}

// ---------------------------------------------------------------------------
// The preview panel

bool QVZROrvelleResourcesTab::isPreviewPanelForSelectedResourcesVisible() const
{
    // Open is not enough: the panel is shared, and with another delegate it shows someone else's
    // files. That counts as not visible here.
    const QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    return m_resources && panel.isOpen() && panel.delegate() == m_resources;
}

// Acts only on a change. Showing makes the support object the delegate, also when the panel is
// open for another one; hiding closes the panel only if it is this tab's, so leaving the tab does
// not shut someone else's preview.
void QVZROrvelleResourcesTab::setPreviewPanelForSelectedResourcesVisible(bool visible)
{
    if (!m_resources)
        return;
    const bool showing = isPreviewPanelForSelectedResourcesVisible();
    if (visible && !showing) {
        QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
        panel.setDelegate(m_resources);
        updatePreviewPanelData();
    } else if (!visible && showing) {
        QVQuickLookPreviewPanel::sharedPreviewPanel().close();
    }
}

void QVZROrvelleResourcesTab::togglePreviewPanelForSelectedResources()
{
    setPreviewPanelForSelectedResourcesVisible(!isPreviewPanelForSelectedResourcesVisible());
}

// Replaces the panel's whole list with the selected files in table order; an empty selection hands
// over an empty list. It does not look at the delegate, so callers make sure that the panel is
// this tab's.
void QVZROrvelleResourcesTab::updatePreviewPanelData()
{
    if (!m_resources)
        return;
    QList<QUrl> urls;
    for (const QString &path : m_resources->selectedPaths())
        urls << QUrl::fromLocalFile(path);
    QVQuickLookPreviewPanel::sharedPreviewPanel().setURLs(urls);
}

// ---------------------------------------------------------------------------
// Drops

QWidget *QVZROrvelleResourcesTab::resourcesDraggingView() const
{
    return m_resources ? m_resources->resourcesView : nullptr;
}

QWidget *QVZROrvelleResourcesTab::actionIconDraggingView() const
{
    return m_resources ? m_resources->iconView : nullptr;
}

QWidget *QVZROrvelleResourcesTab::scriptsDraggingView() const
{
    return m_resources ? m_resources->scriptsView.data() : nullptr;
}

void QVZROrvelleResourcesTab::setScriptsDraggingView(QWidget *view)
{
    if (!m_resources)
        m_resources = new ResourcesSupport(this);
    // The former view must not go on sending its events here. Removing a filter that was never
    // installed does nothing, so both kinds of view are covered.
    if (m_resources->scriptsView)
        m_resources->scriptsView->removeEventFilter(m_resources);
    m_resources->scriptsView = view;
    if (!view)
        return;
    // Without this Qt delivers no drag events to the widget, and neither of the two ways below
    // would see a drop.
    view->setAcceptDrops(true);
    // A dragging view reports to its delegate, any other widget is watched through eventFilter.
    // Only one of the two is used for a view, or each drop would be carried out twice.
    if (auto *dragging = qobject_cast<QVZRDraggingDelegatingView *>(view)) {
        // The scripts take drops without a highlight.
        dragging->setDraggingDelegate(m_resources);
        dragging->setShowsDraggingHighlight(false);
    } else {
        view->installEventFilter(m_resources);
    }
}

// The one rule for all three drop views: an editable component, a known view and local files only.
// It answers copy or ignore and changes nothing, so it can run for every move of the drag.
Qt::DropAction QVZROrvelleResourcesTab::viewDraggingEnteredOrUpdated(QWidget *view, const QMimeData *data)
{
    if (!m_resources || !view || !m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable())
        return Qt::IgnoreAction;
    // The view is known not to be null here, so comparing it with a drop view that has not been
    // set up is false.
    const bool icon = view == m_resources->iconView;
    if (view != m_resources->resourcesView && view != m_resources->scriptsView && !icon)
        return Qt::IgnoreAction;
    const std::optional<QStringList> paths = droppedPaths(data);
    if (!paths)
        return Qt::IgnoreAction;
    // The icon takes the drag only if every file is an image. "a.png" together with "notes.txt" is
    // accepted over the resources and refused over the icon.
    if (icon) {
        for (const QString &path : *paths) {
            if (!QVZRIsImageFileAtPath(path))
                return Qt::IgnoreAction;
        }
    }
    return Qt::CopyAction;
}

void QVZROrvelleResourcesTab::viewDraggingExited(QWidget *)
{
    // The dragging views take their highlight away themselves.
}

// Returns true on every path, also when nothing was added; errors are presented here and not
// reported through the result.
bool QVZROrvelleResourcesTab::viewPerformDragOperation(QWidget *view, const QMimeData *data)
{
    if (!m_resources || !view || !m_controller.selectedComponent() || !m_controller.selectedComponent()->isEditable())
        return true;
    // The drop is read anew and does not rely on what was found while dragging. A refused drag and
    // an empty one both end here.
    const QStringList paths = droppedPaths(data).value_or(QStringList());
    if (paths.isEmpty())
        return true;
    QVError error;
    if (view == m_resources->resourcesView) {
        if (!m_controller.selectedComponent()->addResources(paths, &error))
            m_controller.presentError(error);
    } else if (view == m_resources->scriptsView) {
        // A component that is no action adds no scripts; the list is reloaded all the same.
        auto *action = qobject_cast<QVZREditableAction *>(m_controller.selectedComponent().get());
        if (action && !action->addCustomScripts(paths, &error))
            m_controller.presentError(error);
        // Files copied before a failure are listed too.
        m_controller.scriptsTab().reloadAdditionalScriptsView();
    } else if (view == m_resources->iconView) {
        // The first file that loads as an image becomes the icon, and the rest are left alone.
        // With "a.txt", an unreadable "b.png", "bolt.png" and "c.png", the first two are passed
        // over, "bolt.png" is added and named, and "c.png" is not looked at.
        for (const QString &path : paths) {
            if (!QVZRIsImageFileAtPath(path))
                continue;
            const QVImage image
                = QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(path));
            if (image.isNull())
                continue;
            // The file is added before its name is stored, because the name alone carries no
            // folder. If adding fails the loop ends with the old icon still set.
            if (!m_controller.selectedComponent()->addResources({path}, &error)) {
                m_controller.presentError(error);
                break;
            }
            m_controller.editing().editSelectedComponent(QStringLiteral("bundleIconString"),
                                                         QFileInfo(path).fileName());
            m_resources->updateIconView();
            break;
        }
    }
    return true;
}

} // namespace zinnor

#include "moc_QVZROrvelleResourcesTab.cpp"
