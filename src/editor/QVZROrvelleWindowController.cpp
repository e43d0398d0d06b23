/*
 * Runs the editor window: it makes the helper objects, builds the widgets, loads the components on
 * a pool thread and keeps list, sidebar and selection in step. Changes to the list end in
 * updateFilteredComponentsList, which fills the sidebar's model; sidebarSelectionDidChange then
 * takes over the selected row and emits selectionChanged for the tabs. The helpers hold a
 * reference to the controller and reach one another through it, so they must exist before
 * buildWindow runs. Tab, filter and selection are written to the defaults as a session and read
 * back after loading. An event filter on the application passes events to handleWindowEvent ahead
 * of the widgets, so that a field with a refused value can hold on to the focus.
 */
#include "QVZROrvelleWindowController.h"

#include "QVAppearance.h"
#include "QVArchiveEntryPath.h"
#include "QVArchiveLinks.h"
#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFileBrowserServices.h"
#include "QVFileEnumerator.h"
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVModalAlert.h"
#include "QVPropertyList.h"
#include "QVScalarValue.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRComponentListModel.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleActionsFolder.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleContentViews.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZRSearchFolding.h"
#include "QVZipArchive.h"
#include "widgets/QVVerticallyCenteredTextFieldCell.h"
#include "widgets/QVZRComponentEditorSegmentedCell.h"
#include "widgets/QVZRCustomMenuAndDrawingTableView.h"
#include "widgets/QVZRFieldPopover.h"
#include "widgets/QVZRLocalizationIndicatorTextField.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRPopupPopover.h"
#include "widgets/QVZRSidebarTextField.h"
#include "widgets/QVZRWholeTextCompleter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>
#include <climits>
#include <optional>
#include <unistd.h>

namespace zinnor {

namespace {

// The sidebar's names sit in the middle of their rows and are renamed in a
// field over the name alone, that the Tab key passes by and that a click in
// another row does not enter.
class QVZRSidebarNameDelegate : public QVVerticallyCenteredTextFieldCell
{
public:
    using QVVerticallyCenteredTextFieldCell::QVVerticallyCenteredTextFieldCell;

    // The field becomes a child of the given parent, the view's viewport, which is where
    // commitSidebarEditing looks for a line edit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *field = new QVZRSidebarTextField(parent);
        setUpFieldEditor(field, option, index);
        return field;
    }
};

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::L;

// Holds bundle paths: the constructor reads them into m_lruList and saveLRUComponentsList writes
// them back when the window closes.
const QString kRecentlyModified = QStringLiteral("recentlyModifiedComponents");
using QVZROrvelleShorthands::kMyBundleIdentifier;
using QVZROrvelleShorthands::kRMCMaximumCount;
// Its absence marks the first run, so it must not be written before changeToContentAvailableMode
// has looked for it.
const QString kLastRunDate = QStringLiteral("lastRunDate");
// Holds the bytes made by encodeSession, not a readable dictionary.
const QString kSessions = QStringLiteral("sessionsRestoration");

// The session's keys and the type each must have.
const QString kTabIndex = QStringLiteral("selectedViewTabIndex");
const QString kSectionDefault = QStringLiteral("scriptViewSectionExpansionStateDefault");
const QString kSectionSuggestion = QStringLiteral("scriptViewSectionExpansionStateSuggestion");
const QString kSectionActionURL = QStringLiteral("scriptViewSectionExpansionStateActionURL");
const QString kFilterCategory = QStringLiteral("componentFilterCategory");
const QString kShowsNonEditable = QStringLiteral("showsNonEditableComponents");
// Stored as a file URL in text form, not as a path; restoreSession accepts only a local file URL
// here.
const QString kSelectedURL = QStringLiteral("selectedComponentBundleURL");
const QString kFilterString = QStringLiteral("componentFilterString");
const QString kLocalizationName = QStringLiteral("selectedLocalizationName");

// A widget counts as inside itself. If either argument is null the result is false, so a press
// with no target is inside nothing.
bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// A field that a list or table opened to edit one of its cells.
bool isCellEditor(const QWidget *widget)
{
    // Starts at the parent, so a table is not taken for its own cell editor. The viewport of a
    // table does pass, and so does a widget placed in a cell.
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

// A click on a widget that neither takes the focus nor is a control lands on
// the window's background.
bool isBackground(const QWidget *widget)
{
    // A label, for example, takes no focus and counts as background. The casts keep out controls
    // that may refuse the focus too, and the last test keeps out a list's viewport and whatever
    // lies in it, so a click among rows does not end editing as a background click would.
    return widget->focusPolicy() == Qt::NoFocus && !qobject_cast<const QAbstractButton *>(widget)
        && !qobject_cast<const QTabBar *>(widget) && !qobject_cast<const QScrollBar *>(widget)
        && !qobject_cast<const QMenuBar *>(widget) && !isCellEditor(widget);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the window

QVZROrvelleWindowController::QVZROrvelleWindowController(QObject *parent)
    : QObject(parent)
{
    // The handler uses m_filter and m_generalTab, which are made further down, so it may run only
    // once the constructor has got past them.
    defaults().observe(kMyBundleIdentifier, this, [this] {
        // While the user types in the prefix field its text is left alone; setting it would move
        // the cursor and could replace newer input.
        if (m_filter->filterPrefixField() && !m_filter->filterPrefixField()->hasFocus())
            m_filter->filterPrefixField()->setText(defaults().stringForKey(kMyBundleIdentifier));
        updateFilteredComponentsList();
        m_generalTab->refreshFields(); // the identifier's placeholder follows the prefix
    });
    defaults().observe(kRMCMaximumCount, this, [this] {
        // The stored length as it is: the list itself ignores a length of 0.
        const qint64 count = defaults().integerForKey(kRMCMaximumCount);
        // A negative number must not reach the conversion to unsigned: -1 would turn into
        // 18446744073709551615 entries instead of 0.
        m_lruList.setListLength(quint64(std::max<qint64>(count, 0)));
        updateFilteredComponentsList();
    });

    const QVariant stored = defaults().objectForKey(kRMCMaximumCount);
    // At start the length is 5 when none is stored and is otherwise held between 5 and 100: a
    // stored 3 gives 5, 40 stays 40 and 250 gives 100. The observer above applies no such range.
    const qint64 length = stored.isNull() ? 5 : std::clamp<qint64>(defaults().integerForKey(kRMCMaximumCount), 5, 100);
    QStringList paths = defaults().stringArrayForKey(kRecentlyModified);
    m_lruList = QVZRLRUComponentList(quint64(length), paths);

    // The helpers get a controller that is still being constructed. All of them are made before
    // buildWindow, which calls several of them and lets them call one another.
    m_actionsFolder = std::make_unique<QVZROrvelleActionsFolder>(*this);
    m_editing = std::make_unique<QVZROrvelleEditing>(*this);
    m_generalTab = std::make_unique<QVZROrvelleGeneralTab>(*this);
    m_menus = std::make_unique<QVZROrvelleMenus>(*this);
    m_tabs = std::make_unique<QVZROrvelleTabs>(*this);
    m_views = std::make_unique<QVZROrvelleContentViews>(*this);
    m_bundleCommands = std::make_unique<QVZROrvelleBundleCommands>(*this);
    m_filter = std::make_unique<QVZROrvelleFilter>(*this);
    m_validator = std::make_unique<QVZROrvelleComponentValidator>(*this);
    m_localizations = std::make_unique<QVZROrvelleLocalizationsSheet>(*this);
    m_resourcesTab = std::make_unique<QVZROrvelleResourcesTab>(*this);
    m_scriptsTab = std::make_unique<QVZROrvelleScriptsTab>(*this);
    buildWindow();

    m_views->showLoading();

    // The walk runs on a pool thread; each progress report waits until the
    // main thread has shown it, and the result is handed over at the end.
    QPointer<QVZROrvelleWindowController> self(this);
    // Both are taken on the main thread. The worker must not ask the controller for its thread,
    // since the controller may be gone by then. The guarded pointer is tested only inside blocks
    // that run on the main thread, so the controller cannot vanish between the test and the use.
    QThread *mainThread = thread();
    QThreadPool::globalInstance()->start([self, mainThread] {
        // Posts to the application object, which does not depend on the controller's lifetime. The
        // worker waits until the block has run, which is why the blocks may capture local
        // variables by reference. Calling this on the main thread would deadlock, because that
        // thread would wait for itself.
        const auto onMain = [](const std::function<void()> &block) {
            QMetaObject::invokeMethod(qApp, block, Qt::BlockingQueuedConnection);
        };
        QList<QVZRComponentPointer> list = QVZROrvelleActionsFolder::loadComponentsFromDisk(
            [&](double value) {
                onMain([&] {
                    if (!self)
                        return;
                    self->m_views->setLoadingProgress(value);
                });
            },
            mainThread,
            [&](const QVError &error) {
                onMain([&] {
                    if (self)
                        self->presentError(error);
                });
            });
        // Queued without waiting: the worker has finished by now, and the list travels inside the
        // block instead of being referred to on the worker's stack.
        QMetaObject::invokeMethod(qApp, [self, list = std::move(list)]() mutable {
            if (self)
                self->installLoadedList(std::move(list));
        });
    });
}

// The window is deleted in the body, while the other helpers still exist as members; its last
// events, such as the hide, can still reach the validator.
QVZROrvelleWindowController::~QVZROrvelleWindowController()
{
    // No changes from disk while the window goes.
    m_actionsFolder.reset();
    if (m_window) {
        // Cleared first, so that the window does not call a delegate that is being destroyed.
        m_window->setDelegate(nullptr);
        delete m_window.data();
    }
}

void QVZROrvelleWindowController::buildWindow()
{
    m_window = new QVZRComponentEditorWindow;
    // Closing only hides the window. showWindow can bring the same one back, and the destructor is
    // what deletes it.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setDelegate(this);
    m_window->setWindowTitle(QStringLiteral("Orvelle"));
    QVAppearance::followWithWindowColor(m_window, Qt::white);

    // The content views are built first, because install puts the finished splitter into them.
    m_views->build();

    auto *splitter = new QSplitter;
    splitter->addWidget(buildSidebar());
    splitter->addWidget(m_tabs->buildDetailArea());
    // The sidebar keeps its width (200 to 278, set in buildSidebar) while the
    // window resizes.
    splitter->setStretchFactor(0, 0);
    // The detail area takes all the width gained or lost. The starting sizes below give the
    // sidebar 240, inside its range.
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setSizes({240, 560});

    m_views->install(splitter);

    // The menus, the tabs and the filter's controls must exist before the calls below, which
    // connect them and set their first titles and states.
    m_menus->buildMenus();
    setupTabsPopoversAndMenus();
    m_filter->updateFilterButtonTitle();
    m_filter->updateToggleButton();
}

QWidget *QVZROrvelleWindowController::buildSidebar()
{
    auto *sidebar = new QWidget;
    // The divider keeps the sidebar between 200 and 278 wide.
    sidebar->setMinimumWidth(200);
    sidebar->setMaximumWidth(278);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(4, 4, 4, 4);

    layout->addWidget(m_filter->buildFilterControl(), 0, Qt::AlignHCenter);

    layout->addWidget(m_filter->buildSearchField());

    m_model = new QVZRComponentListModel(this);
    // An edit goes to the selected component, so the renamed one is selected first. That happens
    // at once, and the queued change then finds it selected.
    m_model->setRenameHandler([this](const QVZRComponentPointer &component, const QString &name) {
        if (component != m_selectedComponent)
            selectComponentInSidebar(component->bundlePath());
        // The sidebar's editor is still closing: the change follows it.
        QTimer::singleShot(0, this, [this, name] {
            // The sidebar shows and renames the base language's name.
            m_editing->editSelectedComponent(QStringLiteral("bundleName"), name,
                                             QVZREditableComponentLocalization::baseLanguageDesignation());
        });
        return true;
    });
    m_sidebar = new QVZRComponentEditorOutlineView;
    // setModel gives the view a new selection model, so the connection to selectionChanged further
    // down has to come after it.
    m_sidebar->setModel(m_model);
    m_sidebar->setRootIsDecorated(false);
    m_sidebar->setHeaderHidden(true);
    m_sidebar->setUniformRowHeights(true);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sidebar->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_sidebar->setItemDelegate(new QVZRSidebarNameDelegate(m_sidebar));
    // Without this the last column, the narrow second one, would stretch. As it is the names take
    // the free width and the second column stays 22 pixels wide.
    m_sidebar->header()->setStretchLastSection(false);
    m_sidebar->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_sidebar->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_sidebar->header()->resizeSection(1, 22);
    m_sidebar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sidebar, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // Below the last row the index is invalid and its row is -1; there is no component then,
        // and no menu opens.
        const QVZRComponentPointer clicked = m_model->componentAtRow(m_sidebar->indexAt(point).row());
        if (!clicked)
            return;
        QMenu *menu = m_bundleCommands->contextMenuForComponent(clicked, m_sidebar);
        // popup returns at once while the menu stays open, so the menu has to delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_sidebar->viewport()->mapToGlobal(point));
    });
    // Leaving the application ends an edit in a cell (a rename in the
    // sidebar, a field of a table) and keeps it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            commitCellEditing();
    });
    connect(m_sidebar->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVZROrvelleWindowController::sidebarSelectionDidChange);
    layout->addWidget(m_sidebar, 1);

    auto *bottom = new QHBoxLayout;
    m_addButton = new QToolButton;
    m_addButton->setText(QStringLiteral("+"));
    // The button itself makes a new action; only its arrow opens the menu.
    m_addButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_addButton, &QToolButton::clicked, m_bundleCommands.get(), &QVZROrvelleBundleCommands::createNewAction);
    auto *addMenu = new QMenu(L("New Action"), m_addButton);
    connect(addMenu->addAction(L("New Action")), &QAction::triggered, m_bundleCommands.get(),
            &QVZROrvelleBundleCommands::createNewAction);
    connect(addMenu->addAction(L("Duplicate Action")), &QAction::triggered, m_bundleCommands.get(),
            &QVZROrvelleBundleCommands::duplicateSelectedComponent);
    m_addButton->setMenu(addMenu);
    bottom->addWidget(m_addButton);
    bottom->addStretch();
    bottom->addWidget(m_filter->buildToggleButton());
    layout->addLayout(bottom);
    return sidebar;
}

void QVZROrvelleWindowController::showWindow()
{
    const auto show = [this] {
        if (!m_window)
            return;
        // The window is activated only when no window of the application is active. Otherwise it
        // is shown and raised, and the window in use keeps the keyboard.
        if (!qApp->activeWindow()) {
            m_window->show();
            m_window->raise();
            m_window->activateWindow();
        } else {
            m_window->show();
            m_window->raise();
        }
        // What was selected before the window showed is saved now.
        invalidateSessionState();
    };
    if (m_loaded) {
        show();
        return;
    }
    // A list that loads quickly never shows the loading view.
    QTimer::singleShot(500, this, [this, show] {
        // Looked up again after the 500 ms: a list that took 300 ms is already installed and the
        // window opens on it, while one that takes two seconds opens on the loading view, which
        // installLoadedList replaces later. The controller is the timer's context, so nothing runs
        // once it is destroyed.
        if (!m_loaded)
            m_views->showLoading();
        show();
    });
}

// ---------------------------------------------------------------------------
// Loading

void QVZROrvelleWindowController::installLoadedList(QList<QVZRComponentPointer> list)
{
    m_componentsList = std::move(list);
    m_loaded = true;
    if (!m_componentsList.isEmpty()) {
        updateFilteredComponentsList(true);
        changeToContentAvailableMode();
        // A component asked for while the list was loading takes precedence over the stored
        // session, which is then not restored at all.
        if (!m_pathToSelectAfterLoading.isEmpty()) {
            selectComponentWithBundlePath(m_pathToSelectAfterLoading);
            m_pathToSelectAfterLoading.clear();
        } else {
            restoreSession();
        }
    } else {
        changeToNoContentAvailableMode();
    }
    // Started only with the list in place, so a change on disk is compared with the whole list and
    // a known bundle is not taken for a new one.
    m_actionsFolder->startWatching();
    emit componentsListInstalled();
}

void QVZROrvelleWindowController::updateComponentWithBundlePath(const QString &bundlePath)
{
    // What happens depends on whether the path is listed and whether its directory exists. Listed
    // and gone removes it, listed and present reads it again, present but not listed adds it, and
    // neither does nothing.
    const QVZRComponentPointer component = queryComponentsListWithBundlePath(bundlePath);
    const bool exists = QFileInfo(bundlePath).isDir();
    const bool selected = component && component == m_selectedComponent;
    if (component && !exists) {
        // The neighbour is chosen while the row is still there to count from; after the removal
        // its position would be lost.
        if (selected)
            selectSucceedingRowIfAvailableOtherwisePreceding();
        updateComponentsListByRemovingComponents({component});
        return;
    }
    if (component) {
        QVError error;
        // The same object is read again, so the list, the model and the selection keep pointing at
        // it. Only the fields need refreshing, and only when they show this component.
        if (!component->reload(&error))
            presentError(error);
        if (selected)
            m_generalTab->refreshFields();
        return;
    }
    if (!exists)
        return;
    // A new bundle that does not read is left out without a word.
    std::unique_ptr<QVZREditableAction> action = QVZREditableAction::componentWithBundlePath(bundlePath);
    if (!action)
        return;
    // The component is released with deleteLater, so dropping the last pointer in the middle of
    // one of its own signals does not destroy it under the code still running.
    updateComponentsListByAddingComponents(
        {QVZRComponentPointer(action.release(), [](QVZREditableComponent *c) { c->deleteLater(); })});
    // The first bundle to appear while the window says there is no content brings the lists back.
    if (m_loaded && !m_contentAvailable && !m_componentsList.isEmpty()) {
        updateFilteredComponentsList(true);
        changeToContentAvailableMode();
    }
}

void QVZROrvelleWindowController::changeToNoContentAvailableMode()
{
    m_contentAvailable = false;
    m_views->showNoContent();
}

void QVZROrvelleWindowController::changeToContentAvailableMode()
{
    m_contentAvailable = true;
    m_views->showContent();
    // Must come before the date is written below, or no run would ever look like the first.
    if (defaults().objectForKey(kLastRunDate).isNull())
        setupViewsForFirstRun();
    defaults().setObject(QDateTime::currentDateTimeUtc(), kLastRunDate);
}

void QVZROrvelleWindowController::setupViewsForFirstRun()
{
    // With nothing but built-in actions the category without them would leave the sidebar empty,
    // so all are shown. all_of is also true for an empty list, but the callers of
    // changeToContentAvailableMode have ruled that out.
    const bool allBuiltIn = std::all_of(m_componentsList.cbegin(), m_componentsList.cend(),
                                        [](const QVZRComponentPointer &c) { return c->isBundledComponent(); });
    m_filter->setFilterCategory(allBuiltIn ? QVZROrvelleFilter::FilterAll : QVZROrvelleFilter::FilterNotBuiltIn);
    m_filter->setShowsNonEditableComponents(true);
    m_scriptsTab->setScriptSectionExpanded(DefaultScriptSection, true);
}

// ---------------------------------------------------------------------------
// The filtered list and the selection

QList<QVZRComponentPointer> QVZROrvelleWindowController::displayedComponents() const
{
    return m_model->components();
}

// Filters the whole list anew, and touches the model and the selection only if the outcome
// differs. With avoidEmptySelection the first row is selected when the former selection is no
// longer shown.
void QVZROrvelleWindowController::updateFilteredComponentsList(bool avoidEmptySelection)
{
    QList<QVZRComponentPointer> list;
    for (const QVZRComponentPointer &component : std::as_const(m_componentsList)) {
        if (m_filter->matches(*component))
            list.append(component);
    }
    const auto paths = [](const QList<QVZRComponentPointer> &components) {
        QSet<QString> set;
        for (const auto &component : components)
            set.insert(component->bundlePath());
        return set;
    };
    // Compares paths, not objects or their order: a list of new objects for the same bundles
    // counts as unchanged, which is why reloadComponentsListFromDisk empties m_filteredList first.
    // The sizes are compared as well because a set hides duplicates: A, A and A give the same set
    // but the sizes 2 and 1.
    if (paths(list) == paths(m_filteredList) && list.size() == m_filteredList.size())
        return;
    const QString selected = m_selectedComponent ? m_selectedComponent->bundlePath() : QString();
    m_filteredList = list;
    {
        // Replacing the rows drops the selection for a moment. Unblocked,
        // sidebarSelectionDidChange would take that for a deselection and reset the tabs.
        const QSignalBlocker blocker(m_sidebar->selectionModel());
        m_model->setComponents(m_filteredList);
    }
    // Nothing could be selected again and the signals were blocked, so the empty selection has to
    // be passed on by hand.
    if (!selectComponentInSidebar(selected, avoidEmptySelection) && !m_sidebar->currentIndex().isValid())
        sidebarSelectionDidChange();
}

// Returns true only if the component asked for has a row. When the first row is taken instead the
// result is false: with an unknown path, the fallback allowed and four rows, row 0 is selected and
// false comes back.
bool QVZROrvelleWindowController::selectComponentInSidebar(const QString &bundlePath, bool selectFirstAsFallback)
{
    const auto currentRow = [this] {
        const QModelIndexList rows = m_sidebar->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    int row = bundlePath.isEmpty() ? -1 : m_model->rowOfBundlePath(bundlePath);
    // The component is already selected, so the selection model is left alone and no signal goes
    // out.
    if (row >= 0 && row == currentRow() && m_selectedComponent && m_selectedComponent->bundlePath() == bundlePath)
        return true;
    bool found = row >= 0;
    if (!found && selectFirstAsFallback && m_model->rowCount() > 0)
        row = 0;
    if (row < 0) {
        // No row is selected in the sidebar, yet a component is still held as the selection. This
        // can follow a change made with the signals blocked, and the held component is let go
        // here.
        if (!found && !selectFirstAsFallback && currentRow() < 0 && m_selectedComponent)
            sidebarSelectionDidChange();
        return false;
    }
    m_sidebar->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The selection model stays silent if the row was selected already, although that row may now
    // hold another component. If the signal did arrive, the two agree and this is skipped.
    if (m_selectedComponent != m_model->componentAtRow(row))
        sidebarSelectionDidChange();
    return found;
}

// Moves the selection only; the removal is left to the caller. Of five rows, row 2 passes it to
// row 3, and the last, row 4, passes it back to row 3. A single row leaves nothing selected.
void QVZROrvelleWindowController::selectSucceedingRowIfAvailableOtherwisePreceding()
{
    const QModelIndexList rows = m_sidebar->selectionModel()->selectedRows();
    const int i = rows.isEmpty() ? 0 : rows.first().row();
    int row = -1;
    if (i + 1 < m_model->rowCount())
        row = i + 1;
    else if (i - 1 >= 0)
        row = i - 1;
    if (row < 0) {
        // Selection and current index are separate in Qt. Both are cleared, since
        // updateFilteredComponentsList tests the current index to see whether anything is left.
        m_sidebar->selectionModel()->clearSelection();
        m_sidebar->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        m_sidebar->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The signal may have done this already; the call then returns at once.
    sidebarSelectionDidChange();
}

void QVZROrvelleWindowController::commitSidebarEditing()
{
    // The open editor of a row is a line edit inside the sidebar's viewport.
    auto *editor = m_sidebar->viewport()->findChild<QLineEdit *>();
    // Qt hides a closed editor and deletes it later, so a hidden line edit found here is no longer
    // an open edit.
    if (!editor || !editor->isVisible())
        return;
    // The text is committed before the editor is closed, because closing alone would drop it.
    emit m_sidebar->itemDelegate()->commitData(editor);
    emit m_sidebar->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void QVZROrvelleWindowController::commitCellEditing()
{
    // The window's own focus widget is used and not the application's, which is null once the
    // application has lost the focus; that is just when buildSidebar calls this.
    QWidget *focus = m_window ? m_window->focusWidget() : nullptr;
    // The field being edited sits in a widget placed straight in a list's or
    // table's viewport: an editor the view opened, or a cell's own widget.
    for (QWidget *cell = focus; cell && cell != m_window; cell = cell->parentWidget()) {
        // Climbs from the focused widget to the one that lies directly in a viewport. The focus
        // may be deeper down, for instance in a field inside a cell's own widget.
        QWidget *viewport = cell->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport)
            continue;
        const QModelIndex index = view->indexAt(cell->geometry().center());
        if (index.isValid() && view->indexWidget(index) == cell && !view->isPersistentEditorOpen(index)) {
            // An editor the view opened for this edit.
            QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
            if (!delegate)
                delegate = view->itemDelegate();
            emit delegate->commitData(cell);
            emit delegate->closeEditor(cell, QAbstractItemDelegate::NoHint);
        } else {
            // A field of a cell's own widget ends its editing when it loses
            // the focus; the table takes it.
            view->setFocus(Qt::OtherFocusReason);
            // If the view did not take the focus, clearing it ends the edit all the same.
            if (focus->hasFocus())
                focus->clearFocus();
        }
        return;
    }
}

void QVZROrvelleWindowController::sidebarSelectionDidChange()
{
    const QModelIndexList rows = m_sidebar->selectionModel()->selectedRows();
    const QVZRComponentPointer component = rows.isEmpty() ? nullptr : m_model->componentAtRow(rows.first().row());
    // Reached both from the selection signal and by direct calls, so a repeat for the same
    // component must do nothing: otherwise the fields would be loaded again and selectionChanged
    // sent twice.
    if (component == m_selectedComponent)
        return;
    m_selectedComponent = component;
    // Raised only while the tabs are being brought to the new component, and lowered again before
    // the session is stored and the signal goes out.
    m_settingUpSelection = true;
    // Switching components keeps the language being edited.
    m_generalTab->reloadLocalizations(m_generalTab->selectedLocalizationDesignation());
    // A section of a script the new action does not use folds away.
    const auto *action = qobject_cast<const QVZREditableAction *>(component.get());
    // With no selection, or a component that is not an action, the cast gives null and both
    // optional sections fold. Sections are only folded here, never opened.
    if (m_scriptsTab->isScriptSectionExpanded(SuggestionsScriptSection)
        && !(action && action->isSuggestionsScriptEnabled()))
        m_scriptsTab->setScriptSectionExpanded(SuggestionsScriptSection, false);
    if (m_scriptsTab->isScriptSectionExpanded(ActionURLScriptSection)
        && !(action && action->isActionURLScriptEnabled()))
        m_scriptsTab->setScriptSectionExpanded(ActionURLScriptSection, false);
    m_settingUpSelection = false;
    invalidateSessionState();
    emit selectionChanged();
}

// Lifts whatever could keep the component out of the sidebar, that is its category, the search
// text and the hiding of components that are not editable, and then selects it. An unknown path
// returns false before the filter is touched.
bool QVZROrvelleWindowController::selectComponentWithBundlePath(const QString &path)
{
    const QVZRComponentPointer component = queryComponentsListWithBundlePath(path);
    if (!component)
        return false;
    if (!component->isEditable())
        m_filter->setShowsNonEditableComponents(true);
    m_filter->setFilterCategory(QVZROrvelleFilter::FilterAll);
    m_filter->searchField()->clear();
    // Run directly and not through scheduleFilterUpdate, since the row must exist by the time it
    // is selected below.
    updateFilteredComponentsList();
    m_tabs->selectTabAtIndex(GeneralTab);
    return selectComponentInSidebar(component->bundlePath());
}

QVZRComponentPointer QVZROrvelleWindowController::queryComponentsListWithBundlePath(const QString &path) const
{
    // "/a/b/../c/" is looked up as "/a/c". This works on the text alone, so symbolic links are not
    // resolved, and the listed paths are expected to be in the same form.
    const QString clean = QDir::cleanPath(path);
    for (const QVZRComponentPointer &component : m_componentsList) {
        if (component->bundlePath() == clean)
            return component;
    }
    return nullptr;
}

void QVZROrvelleWindowController::updateComponentsListByAddingComponents(const QList<QVZRComponentPointer> &components)
{
    for (const QVZRComponentPointer &component : components) {
        // Checked against the growing list, so a path that occurs twice among the new components
        // is also added once.
        if (!queryComponentsListWithBundlePath(component->bundlePath()))
            m_componentsList.append(component);
    }
    updateFilteredComponentsList();
}

void QVZROrvelleWindowController::updateComponentsListByRemovingComponents(
    const QList<QVZRComponentPointer> &components)
{
    QSet<QString> paths;
    for (const QVZRComponentPointer &component : components)
        paths.insert(component->bundlePath());
    // Matches by path and not by object, so a component that was loaded a second time removes the
    // listed one too. If the selected component goes, the update below passes on the change of
    // selection.
    m_componentsList.removeIf([&paths](const QVZRComponentPointer &c) { return paths.contains(c->bundlePath()); });
    updateFilteredComponentsList();
}

void QVZROrvelleWindowController::saveLRUComponentsList()
{
    QVariantList paths;
    for (const QString &path : m_lruList.allComponents()) {
        // Paths that are no longer in the list are left out, so bundles that have been deleted
        // drop out of what is stored.
        if (queryComponentsListWithBundlePath(path))
            paths << path;
    }
    defaults().setObject(paths, kRecentlyModified);
}

void QVZROrvelleWindowController::rearrangeSidebar()
{
    const QString selected = m_selectedComponent ? m_selectedComponent->bundlePath() : QString();
    {
        // Blocked for the same reason as in updateFilteredComponentsList. The selection is then
        // found again by path, because its row number may have changed.
        const QSignalBlocker blocker(m_sidebar->selectionModel());
        m_model->rearrangeObjects();
    }
    selectComponentInSidebar(selected);
}

void QVZROrvelleWindowController::scheduleFilterUpdate()
{
    // Runs once the current event has been handled, so a control can finish its own change first.
    // Several requests in one turn do little harm: the later ones find the same list and return
    // early.
    QTimer::singleShot(0, this, [this] { updateFilteredComponentsList(); });
}

// ---------------------------------------------------------------------------
// The session

void QVZROrvelleWindowController::invalidateSessionState()
{
    // Changes made while the window is being built or is hidden are not stored.
    if (m_loaded && m_window && m_window->isVisible())
        storeCurrentSession();
}

void QVZROrvelleWindowController::storeCurrentSession()
{
    // The numbers and the flag are written always, the texts only where there is something to
    // write. restoreSession thus reads a missing key as none, not as an empty value.
    QVariantMap session{
        {kTabIndex, qint64(m_tabs->selectedTabIndex())},
        {kSectionDefault, qint64(m_scriptsTab->isScriptSectionExpanded(DefaultScriptSection) ? 1 : 0)},
        {kSectionSuggestion, qint64(m_scriptsTab->isScriptSectionExpanded(SuggestionsScriptSection) ? 1 : 0)},
        {kSectionActionURL, qint64(m_scriptsTab->isScriptSectionExpanded(ActionURLScriptSection) ? 1 : 0)},
        {kFilterCategory, qint64(m_filter->filterCategory())},
        {kShowsNonEditable, m_filter->showsNonEditableComponents()},
    };
    if (m_selectedComponent && !m_selectedComponent->bundlePath().isEmpty())
        session.insert(kSelectedURL, QUrl::fromLocalFile(m_selectedComponent->bundlePath()).toString());
    if (!m_filter->searchString().isEmpty())
        session.insert(kFilterString, m_filter->searchString());
    if (m_selectedComponent)
        session.insert(kLocalizationName, m_generalTab->selectedLocalizationDesignation());
    defaults().setObject(encodeSession(session), kSessions);
}

QByteArray QVZROrvelleWindowController::encodeSession(const QVariantMap &session)
{
    return QVPropertyList::toData(session, QVPropertyList::Format::Binary);
}

// Takes over only the known keys whose values have the expected type, so one damaged entry does
// not cost the others. A number stored under componentFilterString, for example, is dropped while
// the tab index is kept. If nothing usable is left the result is the same as for no session.
std::optional<QVariantMap> QVZROrvelleWindowController::decodeSession(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QVariant value = QVPropertyList::fromData(data);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap stored = value.toMap();
    QVariantMap session;
    for (const QString &key : {kTabIndex, kSectionDefault, kSectionSuggestion, kSectionActionURL, kFilterCategory}) {
        if (stored.contains(key) && isNumberValue(stored.value(key)))
            session.insert(key, stored.value(key).toLongLong());
    }
    if (stored.contains(kShowsNonEditable) && isNumberValue(stored.value(kShowsNonEditable)))
        session.insert(kShowsNonEditable, stored.value(kShowsNonEditable).toBool());
    for (const QString &key : {kSelectedURL, kFilterString, kLocalizationName}) {
        if (stored.value(key).typeId() == QMetaType::QString)
            session.insert(key, stored.value(key));
    }
    if (session.isEmpty())
        return std::nullopt;
    return session;
}

bool QVZROrvelleWindowController::restoreSession()
{
    // Decoded into a local copy first: selecting a component further down may store a new session
    // while this one is still being applied.
    const std::optional<QVariantMap> session = decodeSession(defaults().dataForKey(kSessions));
    if (!session)
        return false;
    // A missing index means 0, the first tab, and one out of range is ignored by selectTabAtIndex.
    m_tabs->selectTabAtIndex(int(session->value(kTabIndex, 0).toLongLong()));
    m_filter->setFilterCategory(int(session->value(kFilterCategory, 0).toLongLong()));
    const QString search = session->value(kFilterString).toString();
    if (!search.isEmpty())
        m_filter->setSearchString(search);
    const QUrl url(session->value(kSelectedURL).toString());
    // Without a stored URL the QUrl is empty and not a local file, so the sidebar is not asked.
    // The path is cleaned because a URL may end in a slash.
    const bool found = url.isLocalFile() && selectComponentInSidebar(QDir::cleanPath(url.toLocalFile()));
    if (session->contains(kLocalizationName))
        m_generalTab->setSelectedLocalization(session->value(kLocalizationName).toString());
    // The sections are set only if the component was found and the Scripts tab is the one shown;
    // in other cases they stay as they are.
    if (found && m_tabs->selectedTabIndex() == ScriptsTab) {
        m_scriptsTab->setScriptSectionExpanded(DefaultScriptSection,
                                               session->value(kSectionDefault, 0).toLongLong() != 0);
        m_scriptsTab->setScriptSectionExpanded(SuggestionsScriptSection,
                                               session->value(kSectionSuggestion, 0).toLongLong() != 0);
        m_scriptsTab->setScriptSectionExpanded(ActionURLScriptSection,
                                               session->value(kSectionActionURL, 0).toLongLong() != 0);
    }
    m_filter->setShowsNonEditableComponents(session->value(kShowsNonEditable, false).toBool());
    // Tells only that a session was there, not that its component could be selected.
    return true;
}

// ---------------------------------------------------------------------------
// Errors and the window's delegate duties

void QVZROrvelleWindowController::presentError(const QVError &error)
{
    // Callers may pass an error that was never filled in; nothing is shown for it.
    if (error.isNull())
        return;
    // A refused value of the field being edited shows at the field.
    if (m_validator->presentErrorAtEditedField(error))
        return;
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::critical;
    request.messageText = error.localizedDescription();
    request.informativeText = QVZRComponentEditorError::localizedRecoverySuggestion(error);
    request.buttonTitles = {L("OK")};
    QVRunModalAlert(request);
}

void QVZROrvelleWindowController::windowSendEvent(QWidget *, QEvent *event)
{
    const bool click = event->type() == QEvent::MouseButtonPress;
    // The cast is valid only because the type has been tested first in the same expression.
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (click || escape)
        m_filter->closeFilterPopover();
}

bool QVZROrvelleWindowController::windowShouldClose(QWidget *)
{
    // A refused value keeps its field, and the window with it, until it is
    // mended or discarded with Escape: closing would lose what was typed.
    if (m_validator->isErrorPopoverShown()) {
        if (m_validator->errorCacheTextField())
            m_validator->errorCacheTextField()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Ends editing in the focused field, which commits its value.
    if (auto *field = qobject_cast<QLineEdit *>(qApp->focusWidget());
        field && m_generalTab->fields().values().contains(field))
        m_generalTab->commitField(field);
    // Asked a second time, because committing the field just now may itself have had its value
    // refused; the window then stays open.
    return !m_validator->isErrorPopoverShown();
}

void QVZROrvelleWindowController::windowWillClose(QWidget *)
{
    // The recent list is filtered against the loaded components and stored, then pending changes
    // are saved. The undo steps are cleared last, so the window starts without them if it is shown
    // again.
    saveLRUComponentsList();
    m_editing->saveChangesOfSelectedComponent();
    m_editing->undoStack()->clear();
}

void QVZROrvelleWindowController::reloadComponentsListFromDisk()
{
    // Runs on the main thread and returns only when the whole list has been read. Errors can
    // therefore be presented directly, without the blocking hand-over that the constructor's
    // worker needs, and no progress is reported.
    QList<QVZRComponentPointer> list = QVZROrvelleActionsFolder::loadComponentsFromDisk(
        nullptr, thread(), [this](const QVError &error) { presentError(error); });
    m_componentsList = std::move(list);
    // The list holds new objects: the sidebar takes them even where the same
    // bundles are listed, and the selection follows its bundle to its new
    // object.
    m_filteredList.clear();
    updateFilteredComponentsList(false);
    if (m_selectedComponent && !m_componentsList.contains(m_selectedComponent)) {
        m_selectedComponent.reset();
        sidebarSelectionDidChange();
    }
    if (m_componentsList.isEmpty())
        changeToNoContentAvailableMode();
    else
        changeToContentAvailableMode();
}

// ---------------------------------------------------------------------------
// Escape and clicks while a field is edited, presses on the tab bar.

// Watches the application's events for the editor window: it may take an
// event (the window's own filter only observes).
class QVZRWindowControllerEventFilter : public QObject
{
public:
    // As a child of the controller the filter goes with it, which is later than the window: the
    // destructor deletes the window first.
    explicit QVZRWindowControllerEventFilter(QVZROrvelleWindowController *controller)
        : QObject(controller)
        , m_controller(controller)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // True takes the event away from its receiver. After stop the filter remains installed but
        // lets everything through.
        return m_controller && m_controller->handleWindowEvent(watched, event);
    }

public:
    // The window is being destroyed: its last events (children leaving it)
    // are no longer the controller's.
    void stop() { m_controller = nullptr; }

private:
    // Null once the window is about to be destroyed.
    QVZROrvelleWindowController *m_controller;
};

// ---------------------------------------------------------------------------
// Setting up

void QVZROrvelleWindowController::setupTabsPopoversAndMenus()
{
    m_validator->setUp();
    m_tabs->setUp();

    auto *filter = new QVZRWindowControllerEventFilter(this);
    // Installed on the application, so it sees an event before the native window or a widget does.
    // A filter on the window alone would miss what is sent straight to its children.
    qApp->installEventFilter(filter);
    connect(m_window, &QVZRComponentEditorWindow::aboutToBeDestroyed, filter, [filter] { filter->stop(); });
    m_menus->buildValidatedMenus();
    m_tabs->updateBottomBarAndResizeTabViewToFitSpace();
}

// ---------------------------------------------------------------------------
// Find, Delete and the window's events

void QVZROrvelleWindowController::findAction()
{
    m_filter->searchField()->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces the former search text.
    m_filter->searchField()->selectAll();
}

void QVZROrvelleWindowController::deleteCommand()
{
    QAbstractItemView *resources = m_resourcesTab->resourcesTableView();
    // The table itself must have the focus. While one of its cells is being edited the focus is in
    // the editor, and the command leaves the resources alone.
    if (resources && resources->hasFocus())
        emit removeSelectedResourcesRequested();
}

void QVZROrvelleWindowController::endEditing()
{
    // A line edit that loses the focus reports its editing as finished, so this commits the value
    // and does not discard it. Callers check the error popover afterwards if a refusal matters to
    // them.
    if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
}

// Gets the events of the whole application and returns true only for those to be dropped. Native
// window, menus and foreign windows are sorted out first; what remains belongs to a widget of the
// editor window.
bool QVZROrvelleWindowController::handleWindowEvent(QObject *watched, QEvent *event)
{
    if (!m_window)
        return false;
    const QEvent::Type type = event->type();
    // Qt sends the second press of a double click as its own type; without it that press would
    // slip past the checks.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // A press on the tab bar switches through switchTab; while a refused
    // value is shown, a press elsewhere than its field and the menus is
    // dropped. Which widget (and, with it, the focus) a press is for is
    // decided first: the widget's own handling comes too late to stop it.
    const auto takePress = [this, type](QWidget *target, const QPoint &position, Qt::MouseButton button) {
        // The tab bar never handles a press itself, as it would change the tab without ending the
        // edit first. Other buttons, double clicks and presses beside the tabs, where tabAt gives
        // -1, are dropped without a switch.
        if (target == m_tabs->tabView()->tabBar()) {
            const int index = m_tabs->tabView()->tabBar()->tabAt(position);
            if (button == Qt::LeftButton && type == QEvent::MouseButtonPress && index >= 0)
                m_tabs->switchTab(index);
            return true;
        }
        if (!m_validator->isErrorPopoverShown())
            return false;
        if ((m_validator->errorCacheTextField() && isInside(target, m_validator->errorCacheTextField()))
            || isInside(target, m_window->menuBar()))
            return false;
        // The press is dropped, and the focus goes back to the refused value if it had strayed.
        if (m_validator->errorCacheTextField() && !m_validator->errorCacheTextField()->hasFocus())
            m_validator->errorCacheTextField()->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (!watched->isWidgetType()) {
        // A press reaches the native window first and the widget under it afterwards. If it is let
        // through here it comes by again as the widget's event; a press on the tab bar is taken at
        // this first stage, so switchTab does not run twice for it.
        if (press && watched == static_cast<QObject *>(m_window->windowHandle())) {
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            // childAt gives null over bare window area, and the press then passes. The position is
            // converted to the target's own coordinates, which tabAt expects.
            QWidget *target = m_window->childAt(position);
            return target
                && takePress(target, target->mapFrom(m_window, position), static_cast<QMouseEvent *>(event)->button());
        }
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);

    // Comes before the test of the window below, because an open menu is a window of its own and
    // would be turned away there.
    if (type == QEvent::Show) {
        // The window's context menus: their commands are validated as they open.
        if (auto *menu = qobject_cast<QMenu *>(widget))
            m_menus->menuWillShow(menu);
        return false;
    }
    if (widget->window() != m_window)
        return false;

    switch (type) {
    case QEvent::ShortcutOverride:
        // A key may reach a menu command: its state must be current.
        m_menus->validateMenuBarItems();
        return false;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (widget == m_window) {
            if (type == QEvent::Hide) {
                // Also while the window is destroyed: nothing else is touched.
                m_validator->windowWillHide();
            } else {
                // The popovers are placed by screen position, so they have to follow when the
                // window moves or changes size.
                if (m_validator->isErrorPopoverShown())
                    m_validator->errorPopover()->reposition();
                if (m_validator->infoPopover()->isVisible())
                    m_validator->infoPopover()->reposition();
            }
        }
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *field = qobject_cast<QLineEdit *>(widget);
        // Editors in cells are left to their view, which has its own handling of Escape and Tab.
        if (!field || isCellEditor(field))
            return false;
        if (key->key() == Qt::Key_Escape) {
            if (m_validator->isErrorPopoverShown()) {
                // The refused value is dealt with before endEditing takes the focus away, so that
                // leaving the field does not bring the same refusal up again. The key itself is
                // passed on.
                m_validator->recoverCachedError();
                m_validator->closeErrorPopover();
            }
            m_validator->closeInfoPopover();
            endEditing();
            return false;
        }
        // A refused value keeps its field until it is mended or discarded;
        // the menu keys (Super) are off meanwhile and type nothing either.
        if (m_validator->isErrorPopoverShown() && field == m_validator->errorCacheTextField()
            && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                || key->modifiers().testFlag(Qt::MetaModifier)))
            return true;
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is already relative to the widget at this stage, so no conversion is
        // needed.
        if (takePress(widget, mouse->position().toPoint(), mouse->button()))
            return true;
        if (m_validator->isErrorPopoverShown())
            return false; // a press in the field itself
        if (mouse->button() == Qt::RightButton && isInside(widget, m_sidebar->viewport())) {
            const QModelIndex index
                = m_sidebar->indexAt(m_sidebar->viewport()->mapFrom(widget, mouse->position().toPoint()));
            // Noted at the press, before a menu opens, so the menu's commands know which row was
            // meant. A press below the rows stores an empty path.
            const QVZRComponentPointer clicked = m_model->componentAtRow(index.row());
            m_menus->setClickedComponentPath(clicked ? clicked->bundlePath() : QString());
        }
        // A click that reaches nothing ends editing and closes the info.
        if (m_validator->bundleIdentifierWarningAction()) {
            // A press on a button that carries the warning's action leaves the info popover and
            // the focus as they are, so that the button's own handling decides.
            const QList<QObject *> buttons = m_validator->bundleIdentifierWarningAction()->associatedObjects();
            if (std::any_of(buttons.cbegin(), buttons.cend(), [widget](QObject *o) { return o == widget; }))
                return false;
        }
        m_validator->closeInfoPopover();
        // A press on a plain label ends the edit, while one on a button leaves the focus where it
        // is.
        if (isBackground(widget))
            endEditing();
        return false;
    }
    default:
        return false;
    }
}

} // namespace zinnor

#include "moc_QVZROrvelleWindowController.cpp"
