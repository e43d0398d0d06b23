/*
 * Builds and drives the window that lists a configuration's indexing rules in a grouped sidebar
 * and shows the selected rules' items or options beside it. User actions change the configuration,
 * whose announcements come back and refresh the window, so commands seldom touch the widgets
 * themselves. Selection is the hub: it picks the inspectors, the invalid-rule page, the deferred
 * rule and the bottom bar. Sidebar rows hold positions in the displayed rule list, so rows and
 * list must be replaced together. The window is built on first use, after the rule factory has
 * been set, and closing it with unsaved changes waits for an answer.
 */
#include "QVZRIndexWindowController.h"

#include "QVApplicationUtilities.h"
#include "QVAutoresizingButton.h"
#include "QVDateFormatter.h"
#include "QVLocalization.h"
#include "QVMenuButton.h"
#include "QVPasteboard.h"
#include "QVResponderChain.h"
#include "QVSettingsLogging.h"
#include "QVSmallControls.h"
#include "QVStringFormat.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRHelpManager.h"
#include "QVZRIndexInspector.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRIndexingRuleGroup.h"
#include "QVZRIndexingRuleInspector.h"
#include "QVZRRuleFactory.h"
#include "QVZRTableView.h"
#include "QVZRTypeCollection.h"
#include "QVZRTypeCollectionInspector.h"
#include "QVZRUndoManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString ConfigurationWindowTable = QStringLiteral("ConfigurationWindow");
const QString IndexTab = QStringLiteral("index");
const QString OptionsTab = QStringLiteral("options");
// The order here fixes three others: the segments of the tab control, the pages of the tab view
// and the result of looking up an identifier. Position 0 is the index tab and position 1 the
// options tab, so a new tab must be added at the same place in all of them.
const QStringList TabIdentifiers{IndexTab, OptionsTab};
// Rows store under this role their rule's position in m_displayedRules, not a pointer. The number
// means something only as long as that list is the one the rows were built from.
constexpr int RuleRole = Qt::UserRole + 1;

QString windowText(const QString &key)
{
    return QVLocalizedStringFromTable(key, ConfigurationWindowTable);
}

// The bottom bar's template images (resources/BottomBar/).
QIcon bottomBarIcon(const QString &name)
{
    // Drawn at twice the nominal size. A missing image gives an empty icon, in which case the tool
    // buttons fall back to the text they are also given.
    const QImage image = QVImage::imageNamed(QStringLiteral("BottomBar/") + name).toImage(2.0);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Used to measure rule names when the sidebar's snap position is worked out.
QFont sidebarTextFieldFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(14);
    font.setWeight(QFont::Medium);
    return font;
}

// The sidebar: takes dropped folders for the controller.
class RuleSidebar : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // Called with drop false while a drag hovers, which must only answer whether the paths are
    // acceptable, and with drop true when they are released, which carries the addition out.
    // Returning true accepts the event as a copy.
    std::function<bool(const QStringList &paths, bool drop)> dropHandler;

protected:
    // Keeps just the URLs that name local files, so dragging a web link gives an empty list. Null
    // data gives an empty list too, which the controller's handler refuses.
    static QStringList paths(const QMimeData *data)
    {
        QStringList paths;
        if (data)
            for (const QUrl &url : data->urls())
                if (url.isLocalFile())
                    paths.append(url.toLocalFile());
        return paths;
    }
    // The three drag handlers do not call QTreeWidget's versions, so the tree's own handling of
    // item drops stays out of the way. Without a handler everything is refused.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (dropHandler && dropHandler(paths(event->mimeData()), false)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Asked again on each move with the same query as on entry; nothing is added until
        // dropEvent passes true.
        if (dropHandler && dropHandler(paths(event->mimeData()), false)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    // Space and Right Arrow go along the responder chain to the window's
    // controller, as in every table of these windows.
    void keyPressEvent(QKeyEvent *event) override
    {
        // The tree's normal key handling is handed over as a callback, so the shared function
        // decides whether the tree sees the key at all.
        QVZRTableView::keyDown(event, this, [&] { QTreeWidget::keyPressEvent(event); });
    }
    void dropEvent(QDropEvent *event) override
    {
        if (dropHandler && dropHandler(paths(event->mimeData()), true)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
};

} // namespace

// Creation has two steps because the rule factory takes a shared pointer to the controller, which
// does not exist until the constructor has returned. The factory must be in place before the
// window is first asked for, since building the window reads the factory's menu.
std::shared_ptr<QVZRIndexWindowController>
QVZRIndexWindowController::create(const std::shared_ptr<QVZRConfiguration> &configuration)
{
    std::shared_ptr<QVZRIndexWindowController> controller(new QVZRIndexWindowController(configuration));
    controller->m_ruleFactory = std::make_unique<QVZRRuleFactory>(controller);
    return controller;
}

QVZRIndexWindowController::QVZRIndexWindowController(const std::shared_ptr<QVZRConfiguration> &configuration)
    : m_configuration(configuration)
{
    // The announcements are common to all configurations and model classes. The class is filtered
    // here and the configuration later, in indexingRulesDidChange. Passing this as the context
    // ends the connection when the controller is destroyed.
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (change.className == QVZRIndexingRule::staticClassName())
                    indexingRulesDidChange(change);
            });
    // Progress can be reported before the window was ever built, when none of the widgets used
    // below exist. The title is refreshed too because it contains the number of items, which a
    // running index changes.
    connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::progressDidChange, this, [this] {
        if (!m_window)
            return;
        updateIndexingProgressIndication();
        updateWindowTitle();
        updateSummaryText();
    });
}

// The controller is an observer of each displayed rule, and rules can outlive it, so it signs off
// first. The event filter is removed before the window is deleted, so that events sent during the
// teardown do not reach a half-destroyed controller. The rule inspectors are owned by the cache
// and are freed last.
QVZRIndexWindowController::~QVZRIndexWindowController()
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(m_displayedRules))
        rule->removeObserver(this, QStringLiteral("valid"));
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
    qDeleteAll(m_ruleInspectors);
}

// Builds the window on the first call. windowDidLoad stores m_window before anything else, so the
// methods it calls that ask for window() get the unfinished window back and do not start a second
// build.
QMainWindow *QVZRIndexWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window;
}

void QVZRIndexWindowController::showWindow()
{
    QMainWindow *window = this->window();
    window->show();
    window->raise();
    window->activateWindow();
}

// Returns at once; the answer arrives later through the completion, as the chosen path or as an
// empty string when the dialog is cancelled.
void QVZRIndexWindowController::choosePath(const ChoosePathOptions &options,
                                           std::function<void(const QString &path)> completion)
{
    auto *dialog = new QFileDialog(window());
    dialog->setObjectName(QStringLiteral("choosePathDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The desktop's own dialog cannot be a sheet of this window.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Folder mode applies when folders are permitted and files are not. In the other combinations
    // the dialog picks one existing file.
    const bool foldersOnly = options.canChooseFolders && !options.canChooseFiles;
    dialog->setFileMode(foldersOnly ? QFileDialog::Directory : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ShowDirsOnly, foldersOnly);
    if (!options.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, options.prompt);
    // Both handlers share one completion. Whichever runs first takes it out and leaves null
    // behind, so it is called at most once even if the dialog reports twice, and what it captured
    // is released as soon as it has run.
    auto shared = std::make_shared<std::function<void(const QString &)>>(std::move(completion));
    connect(dialog, &QFileDialog::fileSelected, dialog, [shared](const QString &path) {
        auto done = std::exchange(*shared, nullptr);
        if (done)
            done(path);
    });
    connect(dialog, &QDialog::rejected, dialog, [shared] {
        auto done = std::exchange(*shared, nullptr);
        if (done)
            done(QString());
    });
    dialog->open();
}

// ---------------------------------------------------------------------------
// Window set-up.

void QVZRIndexWindowController::windowDidLoad()
{
    // m_window has to be set before the rest of the set-up, because calls further down return
    // early without it or would start building again. m_windowObject keeps the same object as the
    // address that eventFilter compares with.
    auto *window = new QMainWindow;
    m_window = window;
    m_windowObject = window;
    window->setObjectName(QStringLiteral("indexWindow"));
    // Closing merely hides the window, so showWindow can bring the same one back with its
    // selection. The destructor deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Close requests, activation changes and the check for unsaved changes all come in through
    // this filter.
    window->installEventFilter(this);
    QVResponderChain::setWindowController(window, this);

    // Toolbar: the tab segments and the search field.
    auto *toolbar = window->addToolBar(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tabs = new QVZRSegmentedControl(toolbar);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The labels below follow the order of TabIdentifiers: segment 0 is the index, segment 1 the
    // options.
    m_tabs->setSegmentCount(int(TabIdentifiers.size()));
    m_tabs->setLabel(0, windowText(QStringLiteral("Index")));
    m_tabs->setLabel(1, windowText(QStringLiteral("Options")));
    m_tabs->setDelegate(this);
    // Changes by the user go to switchTab. showTabWithIdentifier blocks this signal and does the
    // same updates itself.
    connect(m_tabs, &QVZRSegmentedControl::selectedSegmentChanged, this, &QVZRIndexWindowController::switchTab);
    // Two stretching spacers, one on each side of the tabs, share the free width and keep the tabs
    // away from the edge and the search field.
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addWidget(m_tabs);
    auto *spacer2 = new QWidget(toolbar);
    spacer2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer2);
    m_searchField = new QLineEdit(toolbar);
    m_searchField->setObjectName(QStringLiteral("Search"));
    m_searchField->setPlaceholderText(windowText(QStringLiteral("Search")));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(200);
    toolbar->addWidget(m_searchField);
    auto *helpButton = new QToolButton(toolbar);
    helpButton->setObjectName(QStringLiteral("help"));
    helpButton->setText(QStringLiteral("?"));
    helpButton->setToolTip(windowText(QStringLiteral("Help")));
    toolbar->addWidget(helpButton);
    connect(helpButton, &QToolButton::clicked, this, &QVZRIndexWindowController::help);
    // textEdited is emitted for the user's typing but not for setText, so setSearchString can
    // write to the field without being called back.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { setSearchString(text); });

    // Sidebar.
    auto *sidebarView = new QWidget;
    auto *sidebarLayout = new QVBoxLayout(sidebarView);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    auto *sidebar = new RuleSidebar(sidebarView);
    m_sidebar = sidebar;
    m_sidebar->setObjectName(QStringLiteral("indexingRulesOutlineView"));
    m_sidebar->setHeaderHidden(true);
    m_sidebar->setRootIsDecorated(false);
    m_sidebar->setItemsExpandable(false);
    m_sidebar->setExpandsOnDoubleClick(false);
    m_sidebar->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sidebar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sidebar->setAcceptDrops(true);
    m_sidebar->viewport()->setAcceptDrops(true);
    m_sidebar->setDropIndicatorShown(false);
    m_sidebar->setDragDropMode(QAbstractItemView::DropOnly);
    // While hovering, the result is just whether the configuration can take the paths. The
    // addition stands behind !drop, so it is evaluated solely for a real drop, and its result then
    // decides whether the drop counts as accepted.
    sidebar->dropHandler = [this](const QStringList &paths, bool drop) {
        if (paths.isEmpty() || !QVZRConfigurationManager::sharedInstance().canAddPathsToConfiguration(paths))
            return false;
        return !drop || addToConfiguration(paths);
    };
    // This also fires for selections made by code. Methods that select several rows raise
    // m_ignoreSelectionNotification meanwhile and call the handler once at the end.
    connect(m_sidebar, &QTreeWidget::itemSelectionChanged, this,
            &QVZRIndexWindowController::outlineViewSelectionDidChange);
    m_sidebar->installEventFilter(this);
    connect(m_sidebar, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // Remembered because a right click may land on a row outside the selection. The menu's
        // contents and its commands both go through selectedOrClickedRules, so they agree on which
        // rules are meant. Empty space gives null, and then the selection counts.
        m_clickedItem = m_sidebar->itemAt(point);
        QMenu *menu = actionMenuForSelectedRules();
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // The clicked row counts until the chosen command has run.
            QMetaObject::invokeMethod(
                this, [this] { m_clickedItem = nullptr; }, Qt::QueuedConnection);
        });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A click on a group header leaves no rules to act on and therefore an empty menu, which
        // is deleted at once as it will never be shown and closed.
        if (menu->isEmpty())
            delete menu;
        else
            menu->popup(m_sidebar->viewport()->mapToGlobal(point));
    });
    // itemChanged reports any change to a row, including the tooltips and colours set by code, so
    // the text is compared with the rule's name to single out a rename. Typing "  Apps " stores
    // "Apps" as the alias. Header rows have no parent and are skipped, and so are changes made
    // while the sidebar is being rebuilt.
    connect(m_sidebar, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_ignoreSelectionNotification || !item->parent())
            return;
        const auto rule = m_displayedRules.value(item->data(0, RuleRole).toInt());
        if (rule && item->text(0) != rule->name())
            m_configuration->updateObject(rule, {{QStringLiteral("aliasName"), item->text(0).trimmed()}});
    });
    sidebarLayout->addWidget(m_sidebar, 1);
    auto *leftBar = new QHBoxLayout;
    leftBar->setContentsMargins(4, 2, 4, 2);
    m_addRuleButton = new QVMenuButton(QStringLiteral("+"), sidebarView);
    m_addRuleButton->setObjectName(QStringLiteral("addRuleButton"));
    m_addRuleButton->setToolTip(windowText(QStringLiteral("Add Rule")));
    m_addRuleButton->setPreferredEdge(QVMenuButton::maxYEdge);
    m_addRuleMenu = new QMenu(m_addRuleButton);
    // The entries are created once here; whether each can be used is checked again each time its
    // menu opens.
    buildAddRuleMenu(m_addRuleMenu, m_ruleFactory->ruleFactoryMenu());
    m_addRuleButton->setContextMenu(m_addRuleMenu);
    leftBar->addWidget(m_addRuleButton);
    leftBar->addStretch();
    sidebarLayout->addLayout(leftBar);

    // Inspector area: the rule's title over the tabs, the bottom bar below.
    auto *inspectorView = new QWidget;
    auto *inspectorLayout = new QVBoxLayout(inspectorView);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(12, 8, 12, 4);
    m_ruleIcon = new QLabel(inspectorView);
    m_ruleIcon->setFixedSize(32, 32);
    m_ruleTitle = new QLabel(inspectorView);
    m_ruleTitle->setObjectName(QStringLiteral("ruleTitleTextField"));
    QFont titleFont = m_ruleTitle->font();
    titleFont.setWeight(QFont::Medium);
    m_ruleTitle->setFont(titleFont);
    titleRow->addWidget(m_ruleIcon);
    titleRow->addWidget(m_ruleTitle, 1);
    m_ruleHelpButton = new QToolButton(inspectorView);
    m_ruleHelpButton->setObjectName(QStringLiteral("ruleHelpButton"));
    m_ruleHelpButton->setText(QStringLiteral("?"));
    m_ruleHelpButton->setToolTip(windowText(QStringLiteral("Help")));
    titleRow->addWidget(m_ruleHelpButton);
    connect(m_ruleHelpButton, &QToolButton::clicked, this, &QVZRIndexWindowController::showRuleHelp);
    inspectorLayout->addLayout(titleRow);

    // Must be created before the info and export buttons, which are connected to it further down,
    // and before the first selection, which hands it the rules.
    m_indexInspector = new QVZRIndexInspector(this);
    // Two pages in one tab: the items of the selected rules, or the explanation that replaces them
    // while a rule is invalid. updateRuleInvalidView switches between them.
    m_indexTab = new QStackedWidget;
    m_indexTab->setObjectName(QStringLiteral("indexTab"));
    m_ruleInvalidView = new QWidget;
    m_ruleInvalidView->setObjectName(QStringLiteral("ruleInvalidView"));
    auto *invalidLayout = new QVBoxLayout(m_ruleInvalidView);
    m_invalidRuleInfo = new QLabel(m_ruleInvalidView);
    m_invalidRuleInfo->setWordWrap(true);
    m_invalidRuleInfo->setObjectName(QStringLiteral("invalidRuleInfoTextView"));
    // Its title comes from the rule: the button refits to each one.
    m_invalidRuleRecoveryButton = new QVDynamicAutoresizingButton(QString(), m_ruleInvalidView);
    m_invalidRuleRecoveryButton->setObjectName(QStringLiteral("invalidRuleRecoveryButton"));
    connect(m_invalidRuleRecoveryButton, &QPushButton::clicked, this,
            &QVZRIndexWindowController::attemptInvalidRuleRecovery);
    invalidLayout->addWidget(m_invalidRuleInfo);
    invalidLayout->addWidget(m_invalidRuleRecoveryButton, 0, Qt::AlignLeft);
    invalidLayout->addStretch();
    m_indexTab->addWidget(m_indexInspector->view());
    m_indexTab->addWidget(m_ruleInvalidView);

    // The first page shows when the selection is not exactly one rule, the second when it is. The
    // second holds an empty box into which outlineViewSelectionDidChange puts the view of the
    // fitting rule inspector.
    m_optionsTab = new QStackedWidget;
    m_optionsTab->setObjectName(QStringLiteral("optionsTab"));
    m_multipleSelectionView = new QWidget;
    m_multipleSelectionView->setObjectName(QStringLiteral("multipleSelectionInspectorView"));
    m_ruleOptionsView = new QWidget;
    m_ruleOptionsView->setObjectName(QStringLiteral("ruleOptionsView"));
    auto *optionsLayout = new QVBoxLayout(m_ruleOptionsView);
    m_ruleOptionsBox = new QWidget(m_ruleOptionsView);
    m_ruleOptionsBox->setObjectName(QStringLiteral("ruleOptionsBox"));
    auto *boxLayout = new QVBoxLayout(m_ruleOptionsBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(m_ruleOptionsBox, 1);
    m_optionsTab->addWidget(m_multipleSelectionView);
    m_optionsTab->addWidget(m_ruleOptionsView);

    // Pages are added in the order of TabIdentifiers, since the tab methods use the segment number
    // directly as the page number.
    m_tabView = new QStackedWidget(inspectorView);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->addWidget(m_indexTab);
    m_tabView->addWidget(m_optionsTab);
    inspectorLayout->addWidget(m_tabView, 1);

    auto *bottomBar = new QHBoxLayout;
    bottomBar->setContentsMargins(8, 2, 8, 2);
    m_bottomBarButton = new QToolButton(inspectorView);
    m_bottomBarButton->setObjectName(QStringLiteral("bottomBarButton"));
    m_bottomBarButton->setAutoRaise(true);
    m_bottomBarButton->setMouseTracking(true);
    // The filter watches the pointer entering and leaving: while it is over the button, the
    // summary shows the date of the last update in place of the item count.
    m_bottomBarButton->installEventFilter(this);
    // One button with three meanings. updateIndexingProgressIndication sets the icon together with
    // the flag and the "mode" property read here, so the click does what the icon shows.
    connect(m_bottomBarButton, &QToolButton::clicked, this, [this] {
        if (m_indexingIsInProgress)
            stopIndexing();
        else if (m_bottomBarButton->property("mode").toString() == QLatin1String("add"))
            addItems();
        else
            updateIndexForSelectedRules();
    });
    // Spins while a selected rule is being scanned or queued; a click shows
    // the indexing progress window.
    auto *progressIndicator = new QVProgressIndicator(inspectorView);
    m_progressIndicator = progressIndicator;
    m_progressIndicator->setObjectName(QStringLiteral("indexingProgressIndicator"));
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setRange(0, 1);
    m_progressIndicator->setFixedSize(48, 12);
    m_progressIndicator->hide();
    connect(progressIndicator, &QVProgressIndicator::clicked, this, [this] {
        if (m_indexingIsInProgress)
            QVZRIndexingCenter::defaultCenter().showProgressWindow(true);
    });
    m_summary = new QLabel(inspectorView);
    m_summary->setObjectName(QStringLiteral("summaryTextField"));
    m_summary->setAlignment(Qt::AlignCenter);
    m_infoButton = new QToolButton(inspectorView);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    m_infoButton->setAutoRaise(true);
    // An image, not a character: the circled i is missing from the usual
    // interface fonts, which would draw a box in its place.
    m_infoButton->setIcon(bottomBarIcon(QStringLiteral("InfoTemplate")));
    m_infoButton->setText(QStringLiteral("i"));
    connect(m_infoButton, &QToolButton::clicked, m_indexInspector, &QVZRIndexInspector::toggleInspectorVisible);
    const auto infoToolTip = [this](bool visible) {
        m_infoButton->setToolTip(windowText(visible ? QStringLiteral("Hide Info") : QStringLiteral("Show Info")));
    };
    infoToolTip(m_indexInspector->isInspectorVisible());
    connect(m_indexInspector, &QVZRIndexInspector::inspectorVisibleChanged, m_infoButton, infoToolTip);
    m_exportButton = new QToolButton(inspectorView);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setAutoRaise(true);
    m_exportButton->setText(QStringLiteral("⇪"));
    m_exportButton->setToolTip(windowText(QStringLiteral("Export Selected Items…")));
    connect(m_exportButton, &QToolButton::clicked, m_indexInspector, &QVZRIndexInspector::exportSelectedItems);
    // Hidden until updateRightBottomBar finds that the selected rules can export items.
    m_exportButton->hide();
    bottomBar->addWidget(m_bottomBarButton);
    bottomBar->addWidget(m_progressIndicator);
    bottomBar->addWidget(m_summary, 1);
    bottomBar->addWidget(m_exportButton);
    bottomBar->addWidget(m_infoButton);
    inspectorLayout->addLayout(bottomBar);

    m_splitView = new QVSplitView(window);
    m_splitView->setObjectName(QStringLiteral("splitView"));
    m_splitView->setDelegate(this);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(sidebarView);
    m_splitView->addWidget(inspectorView);
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    sidebarView->setMinimumWidth(MinimumSidebarWidth);
    inspectorView->setMinimumWidth(MinimumInspectorWidth);
    window->setCentralWidget(m_splitView);
    // Handle numbers start at 1 for the handle between the first two views, while the delegate
    // counts dividers from 0, hence index - 1. If the delegate moves the position, both sizes are
    // set so that their sum stays: with 230 and 750, a correction to 240 gives 240 and 740.
    // setSizes does not emit splitterMoved, so this does not call itself.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int position, int index) {
        // The splitter's own drags snap and round as the delegate says.
        const qreal constrained = constrainSplitPosition(m_splitView, position, index - 1);
        if (int(constrained) != position) {
            const int total = m_splitView->sizes().value(0) + m_splitView->sizes().value(1);
            m_splitView->setSizes({int(constrained), total - int(constrained)});
        }
    });

    // Undo, redo, save and revert: the window's own commands.
    const auto addCommand = [&](const QString &name, QKeySequence::StandardKey key, QKeySequence extra,
                                void (QVZRIndexWindowController::*slot)()) {
        auto *action = new QAction(windowText(name), window);
        action->setObjectName(name);
        QList<QKeySequence> keys;
        if (key != QKeySequence::UnknownKey)
            keys.append(QKeySequence(key));
        if (!extra.isEmpty() && !keys.contains(extra))
            keys.append(extra);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addCommand(QStringLiteral("Undo"), QKeySequence::Undo, QKeySequence(Qt::META | Qt::Key_Z),
               &QVZRIndexWindowController::undo);
    addCommand(QStringLiteral("Redo"), QKeySequence::Redo, QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z),
               &QVZRIndexWindowController::redo);
    // Save and Revert are kept because updateDocumentEdited enables and disables them as the
    // configuration changes.
    m_saveAction = addCommand(QStringLiteral("Save"), QKeySequence::Save, QKeySequence(Qt::META | Qt::Key_S),
                              &QVZRIndexWindowController::saveDocument);
    m_revertAction = addCommand(QStringLiteral("Revert to Saved"), QKeySequence::UnknownKey, QKeySequence(),
                                &QVZRIndexWindowController::revertDocumentToSaved);
    addCommand(QStringLiteral("New Window"), QKeySequence::New, QKeySequence(Qt::META | Qt::Key_N),
               &QVZRIndexWindowController::newWindow);
    addCommand(QStringLiteral("Help"), QKeySequence::HelpContents, QKeySequence(), &QVZRIndexWindowController::help);
    auto *close = new QAction(window);
    close->setShortcuts({QKeySequence(QKeySequence::Close), QKeySequence(Qt::META | Qt::Key_W)});
    window->addAction(close);
    connect(close, &QAction::triggered, window, &QWidget::close);

    // The first fill has to come after all the widgets are made: it ends in the selection handler,
    // which reaches into both tabs, the title row and the bottom bar.
    updateDisplayedRulesAndSelect({});
    // No rule is named, so the path {0, 0} decides: the first rule of the first group is selected.
    if (m_sidebar->topLevelItemCount() > 0)
        setSelectedRules({}, {0, 0});
    showTabWithIdentifier(IndexTab);
    // The divider starts at the width measured from the rule names, so the snap position must be
    // computed before the sizes that use it.
    updateSplitViewSnapPosition();
    m_splitView->setSizes({int(m_splitViewSnapPosition), 750});
    window->resize(int(m_splitViewSnapPosition) + 760, 560);
    updateRightBottomBar();
    updateWindowTitle();
    updateDocumentEdited();
}

// Calls itself for submenus. The item is captured by value, as the list it comes from may be gone
// when the action is triggered. Validation is connected with the action as context, so it ends
// with the action, and runs when the menu containing it is about to show.
void QVZRIndexWindowController::buildAddRuleMenu(QMenu *menu, const QList<QVZRRuleFactoryMenuItem> &items)
{
    for (const QVZRRuleFactoryMenuItem &item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
        } else if (!item.submenu.isEmpty()) {
            QMenu *submenu = menu->addMenu(item.title);
            submenu->setObjectName(item.title);
            buildAddRuleMenu(submenu, item.submenu);
        } else {
            QAction *action = menu->addAction(item.title);
            action->setObjectName(item.title);
            connect(action, &QAction::triggered, this, [this, item] { m_ruleFactory->select(item); });
            connect(menu, &QMenu::aboutToShow, action,
                    [this, action, item] { action->setEnabled(m_ruleFactory->validateMenuItem(item)); });
        }
    }
}

// ---------------------------------------------------------------------------
// The sidebar.

void QVZRIndexWindowController::updateDisplayedRulesAndSelect(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    // Given no rules, the present selection is kept. It has to be read before setDisplayedRules,
    // because selectedRules looks up the rows' numbers in the old list; afterwards the same
    // numbers could name other rules.
    const QList<std::shared_ptr<QVZRIndexingRule>> toSelect = rules.isEmpty() ? selectedRules() : rules;
    QList<std::shared_ptr<QVZRIndexingRule>> displayed = m_configuration->indexingRules();
    // A stable sort, so rules whose types compare equal keep the order they have in the
    // configuration.
    std::stable_sort(displayed.begin(), displayed.end(),
                     [](const auto &a, const auto &b) { return a->compareType(*b) == QVComparisonResult::Ascending; });
    // The position is noted as a fallback for when the selected rules are gone, for instance after
    // a deletion. It must be read before the rows are cleared.
    const QList<int> remembered = currentSelectionPath();
    setDisplayedRules(displayed);

    // Clearing, filling and selecting would otherwise each run the selection handler, and filling
    // would be taken for renaming, with rows and list out of step.
    m_ignoreSelectionNotification = true;
    // clear() deletes the rows, so a remembered clicked row would be left pointing at freed
    // memory.
    m_clickedItem = nullptr;
    m_sidebar->clear();
    // Groups by name: every code without a name of its own shares "Ungrouped".
    QList<std::shared_ptr<QVZRIndexingRuleGroup>> groups;
    QHash<QString, QTreeWidgetItem *> groupItems;
    for (int index = 0; index < m_displayedRules.size(); ++index) {
        const auto group = QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(m_displayedRules[index]->grouping());
        // The hash serves first as a record of names already seen, with null values, so that
        // several groupings with one name give one group. The header rows are created after the
        // groups are sorted and then replace the nulls.
        if (!groupItems.contains(group->name())) {
            groups.append(group);
            groupItems.insert(group->name(), nullptr);
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a->compare(*b) == QVComparisonResult::Ascending; });
    QFont headerFont = m_sidebar->font();
    headerFont.setBold(true);
    for (const auto &group : std::as_const(groups)) {
        auto *item = new QTreeWidgetItem(m_sidebar, {group->name()});
        // Enabled but not selectable, which keeps headers out of the selection. The code elsewhere
        // tells headers from rules by their missing parent.
        item->setFlags(Qt::ItemIsEnabled);
        item->setFont(0, headerFont);
        item->setForeground(0, m_sidebar->palette().brush(QPalette::PlaceholderText));
        groupItems[group->name()] = item;
    }
    for (int index = 0; index < m_displayedRules.size(); ++index) {
        const std::shared_ptr<QVZRIndexingRule> &rule = m_displayedRules[index];
        QTreeWidgetItem *parent
            = groupItems.value(QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(rule->grouping())->name());
        auto *item = new QTreeWidgetItem(parent, {rule->name()});
        // The row is tied to its rule by this number alone, so any change of m_displayedRules
        // needs the rows rebuilt.
        item->setData(0, RuleRole, index);
        // Editable for renaming in place; the itemChanged handler turns the new text into an
        // alias.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        if (!rule->isEnabled())
            item->setToolTip(0, windowText(QStringLiteral("_disabledRuleToolTip")));
        else if (!rule->isValid())
            item->setToolTip(0, rule->localizedInvalidityInfo());
        if (!rule->isEnabled())
            item->setForeground(0, m_sidebar->palette().brush(QPalette::Disabled, QPalette::Text));
    }
    m_sidebar->expandAll();
    // Done with notifications still off, then the handler is called once by hand, so the
    // inspectors see the final selection and none of the steps between.
    setSelectedRules(toSelect, remembered);
    m_ignoreSelectionNotification = false;
    outlineViewSelectionDidChange();
    updateWindowTitle();
}

// Keeps a simple rule: the controller observes "valid" on exactly the rules in m_displayedRules.
// Lists are compared by pointer, so an unchanged list returns early and no observer is added
// twice. The old list must be released before it is overwritten.
void QVZRIndexWindowController::setDisplayedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    if (rules == m_displayedRules)
        return;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(m_displayedRules))
        rule->removeObserver(this, QStringLiteral("valid"));
    m_displayedRules = rules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(m_displayedRules))
        rule->addObserver(this, QStringLiteral("valid"));
}

// Old and new values are ignored and the state is read from the rule again, so several changes in
// a row still end with the right display. For the selected rule the page and the bottom bar may
// have to change; the tooltip is updated for any displayed rule.
void QVZRIndexWindowController::observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &,
                                                   const QVariant &)
{
    if (key != QLatin1String("valid") || !m_window)
        return;
    if (m_selectedRule.get() == &object) {
        updateRuleInvalidView();
        updateRightBottomBar();
    }
    // The sidebar shows the rule's state in its tooltip.
    for (int group = 0; group < m_sidebar->topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = m_sidebar->topLevelItem(group);
        for (int child = 0; child < groupItem->childCount(); ++child) {
            QTreeWidgetItem *item = groupItem->child(child);
            const auto rule = m_displayedRules.value(item->data(0, RuleRole).toInt());
            // A disabled rule is described as disabled even when it is invalid too. A valid,
            // enabled rule gets an empty tooltip, which removes an earlier explanation.
            if (rule.get() == &object)
                item->setToolTip(0,
                                 !rule->isEnabled()     ? windowText(QStringLiteral("_disabledRuleToolTip"))
                                     : !rule->isValid() ? rule->localizedInvalidityInfo()
                                                        : QString());
        }
    }
}

// Gives {group, row} of the first selected rule, for example {1, 3} for the fourth rule of the
// second group. The result is empty before the window exists and when no rule is selected.
QList<int> QVZRIndexWindowController::currentSelectionPath() const
{
    if (!m_sidebar)
        return {};
    const QList<QTreeWidgetItem *> selected = m_sidebar->selectedItems();
    if (selected.isEmpty() || !selected.first()->parent())
        return {};
    QTreeWidgetItem *item = selected.first();
    return {m_sidebar->indexOfTopLevelItem(item->parent()), item->parent()->indexOfChild(item)};
}

// For callers outside a rebuild: selects the rows silently and reports once. The earlier value of
// the flag is restored, not simply cleared, so a call made while notifications are off leaves them
// off, and the handler then returns without doing anything.
void QVZRIndexWindowController::setSelectedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    if (!m_window)
        return;
    const bool wasIgnoring = m_ignoreSelectionNotification;
    m_ignoreSelectionNotification = true;
    setSelectedRules(rules, {});
    m_ignoreSelectionNotification = wasIgnoring;
    outlineViewSelectionDidChange();
}

// Does not guard against notifications itself; callers that select more than one row raise the
// flag first. Rules that are not displayed are passed over, and if none is left the remembered
// path chooses a substitute, so the selection does not end up empty while there are rules.
void QVZRIndexWindowController::setSelectedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules,
                                                 QList<int> rememberedPath)
{
    if (m_displayedRules.isEmpty() || m_sidebar->topLevelItemCount() == 0)
        return;
    QList<QTreeWidgetItem *> items;
    for (int group = 0; group < m_sidebar->topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = m_sidebar->topLevelItem(group);
        for (int child = 0; child < groupItem->childCount(); ++child) {
            const int index = groupItem->child(child)->data(0, RuleRole).toInt();
            if (rules.contains(m_displayedRules.value(index)))
                items.append(groupItem->child(child));
        }
    }
    // With a remembered {1, 3} and three rules left in group 1, min(3, 2) selects row 2, the new
    // last one. With {4, 0} and three groups left, the last rule of the last group is taken.
    // Without a path it is the very first rule.
    if (items.isEmpty()) {
        const int groups = m_sidebar->topLevelItemCount();
        QTreeWidgetItem *fallback = nullptr;
        if (!rememberedPath.isEmpty() && rememberedPath.first() < groups) {
            // A path that names an existing group must have both parts, otherwise its last element
            // would be the group number again and be read as a row.
            if (rememberedPath.size() != 2) {
                qCWarning(lcSettings) << "Error: Wrong IndexPath length for OutlineView selection.";
                return;
            }
            QTreeWidgetItem *group = m_sidebar->topLevelItem(rememberedPath.first());
            fallback = group->child(std::min(rememberedPath.last(), group->childCount() - 1));
        } else if (!rememberedPath.isEmpty()) {
            QTreeWidgetItem *group = m_sidebar->topLevelItem(groups - 1);
            fallback = group->child(group->childCount() - 1);
        } else {
            fallback = m_sidebar->topLevelItem(0)->child(0);
        }
        if (fallback)
            items.append(fallback);
    }
    m_sidebar->clearSelection();
    for (QTreeWidgetItem *item : std::as_const(items))
        item->setSelected(true);
    if (!items.isEmpty()) {
        // NoUpdate moves the keyboard position without touching the selection; by default setting
        // the current item could undo the multiple selection just made.
        m_sidebar->setCurrentItem(items.first(), 0, QItemSelectionModel::NoUpdate);
        m_sidebar->scrollToItem(items.first());
    }
}

// The rules come in sidebar order, whatever the order in which they were clicked, so two results
// can be compared directly to see whether the selection changed. Before the window is built the
// list is empty.
QList<std::shared_ptr<QVZRIndexingRule>> QVZRIndexWindowController::selectedRules() const
{
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    if (!m_sidebar)
        return rules;
    for (int group = 0; group < m_sidebar->topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = m_sidebar->topLevelItem(group);
        for (int child = 0; child < groupItem->childCount(); ++child) {
            if (groupItem->child(child)->isSelected())
                rules.append(m_displayedRules.value(groupItem->child(child)->data(0, RuleRole).toInt()));
        }
    }
    return rules;
}

// Brings everything that depends on the selection up to date. The order matters: m_selectedRule is
// set first, because the invalid-rule page and the deferral below read it.
void QVZRIndexWindowController::outlineViewSelectionDidChange()
{
    if (m_ignoreSelectionNotification || !m_window)
        return;
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    updateRuleSelectionSummary();
    // Kept so that the inspector being left can be told to let go of its rule once the new one is
    // known.
    QVZRIndexingRuleInspector *previousInspector = m_selectedRuleInspector;
    if (rules.size() == 1) {
        m_selectedRule = rules.first();
        m_selectedRuleInspector = ruleInspectorForRule(m_selectedRule);
        QLayout *box = m_ruleOptionsBox->layout();
        // takeAt gives up the layout item, which must be deleted, while the widget in it lives on.
        // Inspectors are cached and reused, so their views are hidden and not destroyed.
        while (QLayoutItem *item = box->takeAt(0)) {
            if (item->widget() && item->widget() != m_selectedRuleInspector->view())
                item->widget()->hide();
            delete item;
        }
        box->addWidget(m_selectedRuleInspector->view());
        m_selectedRuleInspector->view()->show();
        m_optionsTab->setCurrentWidget(m_ruleOptionsView);
    } else {
        // Both no rule and several rules come here. Clearing the pointer also means that no
        // invalid-rule page is shown and no rule is deferred for such a selection.
        m_selectedRule = nullptr;
        m_selectedRuleInspector = nullptr;
        m_optionsTab->setCurrentWidget(m_multipleSelectionView);
    }
    updateRuleInvalidView();
    updateDeferredRule();
    // When both rules use the same inspector it simply receives the new rule below; clearing it
    // first would make it drop its contents for nothing.
    if (previousInspector && previousInspector != m_selectedRuleInspector)
        previousInspector->setInspectedRule(nullptr);
    if (m_selectedRuleInspector)
        m_selectedRuleInspector->setInspectedRule(m_selectedRule);
    // After a rebuild the handler runs even if the same rules are still selected. Comparing with
    // the last selection spares the item list from being loaded again then.
    if (rules != m_lastSelection) {
        m_lastSelection = rules;
        m_indexInspector->inspectRules(rules);
    }
    updateRightBottomBar();
}

// One rule shows its own name and icon. Any other number, zero included, shows a count and no
// icon.
void QVZRIndexWindowController::updateRuleSelectionSummary()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    if (rules.size() == 1) {
        m_ruleTitle->setText(rules.first()->name());
        const QVImage icon = rules.first()->ruleIcon(QVariant());
        // The image is rendered for the label's pixel ratio before being fitted to the icon area,
        // and a rule without an image clears the icon of the one shown before.
        const QPixmap pixmap = QPixmap::fromImage(icon.toImage(m_ruleIcon->devicePixelRatioF()));
        if (pixmap.isNull())
            m_ruleIcon->clear();
        else
            m_ruleIcon->setPixmap(pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_ruleTitle->setText(
            QVStringWithFormat(windowText(QStringLiteral("%lu indexing rules")), {qulonglong(rules.size())}));
        m_ruleIcon->clear();
    }
}

// Inspectors are made on first need and then shared by all rules with the same key. The cache owns
// them from release() on, and the destructor deletes them.
QVZRIndexingRuleInspector *
QVZRIndexWindowController::ruleInspectorForRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (!rule)
        return nullptr;
    // Every kind that describes its options shares the window's one generic
    // inspector.
    const QString key
        = rule->inspectorUIConfiguration().isEmpty() ? rule->className() : QStringLiteral("QVZRGenericRuleInspector");
    // The reference points into the hash, and a new key starts as null, so assigning to it fills
    // the cache without a second lookup.
    QVZRIndexingRuleInspector *&inspector = m_ruleInspectors[key];
    if (!inspector)
        inspector = QVZRIndexingRuleInspector::makeInspectorForRule(*rule, this).release();
    return inspector;
}

// Answers announced changes, whichever command or undo step caused them. Insertions, deletions and
// renames rebuild the sidebar, as they can alter order, groups or row numbers; other changes just
// repaint the existing rows and keep the selection untouched.
void QVZRIndexWindowController::indexingRulesDidChange(const QVZRModelObjectsChange &change)
{
    if (!m_window)
        return;
    const QVZRObjectSet &inserted = change.insertedObjects;
    const QVZRObjectSet &deleted = change.deletedObjects;
    const QVZRObjectSet &updated = change.updatedObjects;
    const QSet<QString> &keys = change.updatedKeys;
    // Another configuration's rules are not shown here.
    const auto ours = [this](const QVZRObjectSet &set) {
        return std::any_of(set.cbegin(), set.cend(),
                           [this](const auto &object) { return object && object->configuration() == m_configuration; });
    };
    // One object of this window's configuration in any of the three sets is enough to go on.
    if (!ours(inserted) && !ours(deleted) && !ours(updated))
        return;
    updateDocumentEdited();
    const bool structural = !inserted.isEmpty() || !deleted.isEmpty() || keys.contains(QStringLiteral("aliasName"));
    if (keys.contains(QStringLiteral("enabled"))) {
        for (const auto &object : updated) {
            const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object);
            if (!rule)
                continue;
            if (rule == m_selectedRule) {
                updateRuleInvalidView();
                updateRightBottomBar();
            }
            // Enabling a rule that has no timestamp of an earlier run starts its first indexing
            // here; a rule that was indexed before is left alone.
            if (rule->isEnabled() && !rule->lastIndexingRunTimestamp())
                rule->updateIndexForReason(QStringLiteral("rule became enabled and wasn't yet indexed"));
        }
    }
    if (structural) {
        QList<std::shared_ptr<QVZRIndexingRule>> insertedRules;
        for (const auto &object : inserted)
            if (const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object))
                insertedRules.append(rule);
        // New rules become the selection. After a mere deletion or rename this list is empty, and
        // the present selection is kept or replaced by its neighbour.
        updateDisplayedRulesAndSelect(insertedRules);
    } else {
        // Only redraw: names, order and groups stay.
        for (int group = 0; group < m_sidebar->topLevelItemCount(); ++group) {
            QTreeWidgetItem *groupItem = m_sidebar->topLevelItem(group);
            for (int child = 0; child < groupItem->childCount(); ++child) {
                QTreeWidgetItem *item = groupItem->child(child);
                const auto rule = m_displayedRules.value(item->data(0, RuleRole).toInt());
                if (!rule)
                    continue;
                item->setForeground(0,
                                    m_sidebar->palette().brush(
                                        rule->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
                item->setToolTip(0,
                                 !rule->isEnabled()     ? windowText(QStringLiteral("_disabledRuleToolTip"))
                                     : !rule->isValid() ? rule->localizedInvalidityInfo()
                                                        : QString());
            }
        }
        updateRuleInvalidView();
        updateRightBottomBar();
    }
    // When the selected rule alone was updated, the title row and the window title may show old
    // values even though the rows were only repainted.
    if (updated.size() == 1 && std::dynamic_pointer_cast<QVZRIndexingRule>(*updated.cbegin()) == m_selectedRule) {
        updateRuleSelectionSummary();
        updateWindowTitle();
    }
}

// ---------------------------------------------------------------------------
// Split view.

void QVZRIndexWindowController::updateSplitViewSnapPosition()
{
    const QFontMetricsF metrics(sidebarTextFieldFont());
    qreal widest = 0;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : m_configuration->indexingRules()) {
        qreal width = metrics.horizontalAdvance(rule->name());
        if (!rule->sidebarExtraIconName().isNull())
            width += 22;
        widest = std::max(widest, width);
    }
    widest += 60;
    if (m_sidebar && m_sidebar->verticalScrollBar()->isVisible())
        widest += m_sidebar->verticalScrollBar()->width();
    m_splitViewSnapPosition = std::trunc(widest);
}

qreal QVZRIndexWindowController::constrainMinCoordinate(QVSplitView *, qreal, int)
{
    // The snap position is measured again here as a side effect, so that the positions judged next
    // follow names that have changed since the window was built.
    updateSplitViewSnapPosition();
    return MinimumSidebarWidth;
}

qreal QVZRIndexWindowController::constrainMaxCoordinate(QVSplitView *, qreal proposed, int)
{
    // Holds the divider back from the proposed maximum by the least width the inspector needs.
    return proposed - MinimumInspectorWidth;
}

// A position no further than SnapDistance from the snap position, on either side and including
// that distance itself, becomes the snap position. Others are just rounded, so 301.6 gives 302.
// The rounding lets the caller compare whole pixels.
qreal QVZRIndexWindowController::constrainSplitPosition(QVSplitView *, qreal proposed, int)
{
    const qreal position
        = std::abs(proposed - m_splitViewSnapPosition) <= SnapDistance ? m_splitViewSnapPosition : proposed;
    return std::round(position);
}

// ---------------------------------------------------------------------------
// Tabs.

bool QVZRIndexWindowController::segmentedControlPerformKeyEquivalent(QVZRSegmentedControl *control, QKeyEvent *event)
{
    // Desktops keep Super with a digit for themselves: Control with it too.
    if (event->type() != QEvent::KeyPress || !(event->modifiers() & (Qt::MetaModifier | Qt::ControlModifier)))
        return false;
    const int key = event->key();
    if (key < Qt::Key_1 || key > Qt::Key_9)
        return false;
    // Digits count from 1 and segments from 0: Control+2 gives segment 1, the options tab.
    const int segment = key - Qt::Key_1;
    if (segment >= control->segmentCount())
        return false;
    // Choosing the tab already shown changes nothing, yet the key still counts as handled.
    if (control->selectedSegment() != segment)
        control->setSelectedSegment(segment);
    return true;
}

// Handles a tab change made in the control. The page comes first, because the three updates after
// it ask which tab is showing.
void QVZRIndexWindowController::switchTab(int segment)
{
    if (segment < 0 || segment >= TabIdentifiers.size())
        return;
    m_tabView->setCurrentIndex(segment);
    updateRuleInvalidView();
    updateDeferredRule();
    updateRightBottomBar();
}

// The way for code to change tabs. It builds the window if needed and ignores unknown identifiers.
void QVZRIndexWindowController::showTabWithIdentifier(const QString &identifier)
{
    window();
    const int index = int(TabIdentifiers.indexOf(identifier));
    if (index < 0)
        return;
    m_tabView->setCurrentIndex(index);
    {
        // Without the blocker, setting the segment would also run switchTab and do the updates
        // below twice.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setSelectedSegment(index);
    }
    // A tab changed by code shows the box as the user's switch would.
    updateRuleInvalidView();
    updateDeferredRule();
    updateRightBottomBar();
}

// Empty until the window is built, so isIndexTabSelected is false then and not true by default.
QString QVZRIndexWindowController::selectedTabIdentifier() const
{
    return m_tabView ? TabIdentifiers.value(m_tabView->currentIndex()) : QString();
}

bool QVZRIndexWindowController::isIndexTabSelected() const
{
    return selectedTabIdentifier() == IndexTab;
}

QString QVZRIndexWindowController::searchString() const
{
    return m_indexInspector ? m_indexInspector->searchString() : QString();
}

// Serves both the search field and callers in code. The text is set only if it differs, so that
// the cursor of someone typing does not jump to the end. Searching concerns the items, hence the
// change to the index tab.
void QVZRIndexWindowController::setSearchString(const QString &string)
{
    window();
    m_indexInspector->setSearchString(string);
    if (m_searchField->text() != string)
        m_searchField->setText(string);
    showTabWithIdentifier(IndexTab);
}

void QVZRIndexWindowController::searchIndex()
{
    // A field that is not on screen, for example because the window is hidden, cannot take the
    // focus, so the command beeps.
    if (!m_searchField || !m_searchField->isVisible()) {
        QApplication::beep();
        return;
    }
    m_searchField->setFocus(Qt::ShortcutFocusReason);
}

void QVZRIndexWindowController::focusOnRuleTable()
{
    if (m_sidebar)
        m_sidebar->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Invalid rules, bottom bar, summary, title.

bool QVZRIndexWindowController::isRuleInvalidViewVisible() const
{
    // The page of the inner stack alone is not enough: it can be set to the invalid view while the
    // options tab covers it.
    return m_tabView && isIndexTabSelected() && m_indexTab->currentWidget() == m_ruleInvalidView;
}

// An invalid rule is explained as long as it is enabled; a disabled one keeps its item list. The
// inner page is changed only while the index tab is showing, and since both tab methods call this
// again, a page left over from another rule is put right on return.
void QVZRIndexWindowController::updateRuleInvalidView()
{
    if (!m_window)
        return;
    const bool wanted = m_selectedRule && m_selectedRule->isEnabled() && !m_selectedRule->isValid();
    if (isIndexTabSelected() && wanted != isRuleInvalidViewVisible())
        m_indexTab->setCurrentWidget(wanted ? m_ruleInvalidView : m_indexInspector->view());
    // On the index tab the page now matches the wanted state, so a visible invalid view implies
    // that m_selectedRule is not null and can be used without a check.
    if (isRuleInvalidViewVisible()) {
        m_invalidRuleInfo->setText(m_selectedRule->localizedInvalidityInfo());
        const bool recover = m_selectedRule->canAttemptInvalidityRecovery();
        m_invalidRuleRecoveryButton->setVisible(recover);
        if (recover)
            m_invalidRuleRecoveryButton->setTitle(m_selectedRule->localizedInvalidityRecoveryButtonTitle());
    }
}

void QVZRIndexWindowController::attemptInvalidRuleRecovery()
{
    if (m_selectedRule)
        m_selectedRule->attemptInvalidityRecovery();
}

// Call this after any change of selection, tab, validity or enabled state. It decides which
// buttons are visible; the method called at its end decides what the main button does.
void QVZRIndexWindowController::updateRightBottomBar()
{
    if (!m_window)
        return;
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    const std::shared_ptr<QVZRIndexingRule> single = rules.size() == 1 ? rules.first() : nullptr;
    if (isIndexTabSelected()) {
        // Needs exactly one selected rule. With several selected, the buttons stay visible even if
        // one of the rules is invalid.
        const bool invalid = single && !single->isValid();
        m_bottomBarButton->setVisible(!invalid);
        m_infoButton->setVisible(!invalid);
        // Rules of workflows export their selected items.
        m_exportButton->setVisible(!invalid && m_indexInspector->selectedRulesCanExportItems());
        m_exportButton->setEnabled(m_indexInspector->selectedItemsCanBeExported());
    } else {
        // Next to the options, the button can only mean updating, so it appears for a single valid
        // rule whose index is not edited by hand.
        m_bottomBarButton->setVisible(single && !single->indexIsMutable() && single->isValid());
        m_infoButton->hide();
        m_exportButton->hide();
    }
    updateIndexingProgressIndication();
    updateSummaryText();
}

void QVZRIndexWindowController::updateIndexingProgressIndication()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    QVZRIndexingCenter &center = QVZRIndexingCenter::defaultCenter();
    // One selected rule being indexed is enough to turn the button into a stop button. With
    // nothing selected this is false.
    const bool indexing
        = std::any_of(rules.cbegin(), rules.cend(), [&](const auto &rule) { return center.ruleIsIndexing(rule); });
    QString mode;
    if (indexing) {
        mode = QStringLiteral("stop");
        m_bottomBarButton->setIcon(bottomBarIcon(QStringLiteral("StopTemplate")));
        m_bottomBarButton->setText(QStringLiteral("■"));
        m_bottomBarButton->setToolTip(windowText(QStringLiteral("Stop indexing")));
        m_bottomBarButton->setEnabled(true);
    } else {
        // Adding items needs one rule as the target, so a selection of several rules offers
        // updating even if some of them can be edited by hand.
        const bool add = rules.size() == 1 && rules.first()->indexIsMutable();
        mode = add ? QStringLiteral("add") : QStringLiteral("update");
        m_bottomBarButton->setIcon(
            bottomBarIcon(add ? QStringLiteral("PlusTemplate") : QStringLiteral("UpdateTemplate")));
        m_bottomBarButton->setText(add ? QStringLiteral("+") : QStringLiteral("↻"));
        m_bottomBarButton->setToolTip(add ? windowText(QStringLiteral("Add")) + QStringLiteral("…")
                                          : windowText(QStringLiteral("Update")));
        // Updating is possible if at least one selected rule is enabled and builds its index
        // itself. An empty selection therefore leaves the button disabled.
        m_bottomBarButton->setEnabled(add || std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) {
                                          return rule->isEnabled() && !rule->indexIsMutable();
                                      }));
    }
    // The property and the flag are what the click handler reads, so they have to change together
    // with the icon.
    m_bottomBarButton->setProperty("mode", mode);
    m_indexingIsInProgress = indexing;
    // An empty range is the busy animation; a stopped indicator is hidden.
    m_progressIndicator->setRange(0, indexing ? 0 : 1);
    m_progressIndicator->setVisible(indexing);
}

// The first matching case wins and the order counts: an invalid rule gives an empty text, then
// come disabled and never indexed rules, then running and finished updates, and the item summary
// last. On the options tab, several rules or a hand-edited index leave the text empty.
void QVZRIndexWindowController::updateSummaryText()
{
    if (!m_window)
        return;
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    const std::shared_ptr<QVZRIndexingRule> single = rules.size() == 1 ? rules.first() : nullptr;
    // The options tab shows the date permanently, the index tab while the pointer is over the
    // bottom bar button. Moving away brings the item summary back.
    const bool wantDate = !isIndexTabSelected() || m_showLastIndexingDate;
    QString text;
    bool tertiary = false;
    if (single && !single->isValid()) {
        tertiary = true;
    } else if (single && !single->isEnabled()) {
        text = windowText(QStringLiteral("This indexing rule is disabled"));
        tertiary = true;
    } else if (single && !single->indexIsMutable() && !single->lastIndexingRunTimestamp()) {
        text = windowText(QStringLiteral("Not yet indexed"));
    } else if (single && !single->indexIsMutable() && wantDate
               && QVZRIndexingCenter::defaultCenter().ruleIsIndexing(single)) {
        text = windowText(QStringLiteral("Updating index…"));
    } else if (single && !single->indexIsMutable() && wantDate) {
        // The timestamp can be dereferenced because a rule without one was already dealt with by
        // the "Not yet indexed" case.
        const QDateTime date = single->lastIndexingRunTimestamp()->toDateTime();
        // Inside the sentence a relative day reads "today", not "Today".
        const QVDateFormatter formatter(QVDateStyle::Medium, QVDateStyle::Short, true);
        text = QVStringWithFormat(windowText(QStringLiteral("Last update: %@")),
                                  {formatter.stringFromDate(date.toLocalTime(), false)});
    } else if (isIndexTabSelected()) {
        text = m_indexInspector->localizedSummary();
    }
    m_summary->setText(text);
    m_summary->setForegroundRole(tertiary ? QPalette::PlaceholderText : QPalette::WindowText);
}

// Counts the items of all displayed rules, selected or not, and joins the title, the number of
// rules and the number of items in one line.
QString QVZRIndexWindowController::windowTitleLine() const
{
    qulonglong items = 0;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : m_displayedRules)
        items += qulonglong(rule->items().size());
    const QString title = windowText(QStringLiteral("_windowTitle"));
    const QString subtitle = QVStringWithFormat(windowText(QStringLiteral("_windowSubtitleFormat %lu")),
                                                {qulonglong(m_displayedRules.size())});
    return QStringLiteral("%1 — %2 – %3").arg(title, subtitle, QVZRLocalizedItemCountString(items));
}

void QVZRIndexWindowController::updateWindowTitle()
{
    // Qt replaces [*] with its mark for unsaved changes, or with nothing, according to
    // setWindowModified. Without the placeholder the mark could not appear.
    if (m_window)
        m_window->setWindowTitle(windowTitleLine() + QStringLiteral("[*]"));
}

// Holds back indexing of the rule whose options are open, so that half-finished settings are not
// indexed. Passing null lifts the deferral, which happens when the index tab is showing, the
// window is inactive or the selection is not a single rule.
void QVZRIndexWindowController::updateDeferredRule()
{
    if (!m_window)
        return;
    // A modal dialog takes the activation away from the window, but the user is still at work on
    // the rule, so it counts as active.
    const bool key = m_window->isActiveWindow() || QApplication::activeModalWidget();
    QVZRIndexingCenter::defaultCenter().deferIndexingForRule(key && !isIndexTabSelected() ? m_selectedRule : nullptr);
}

// ---------------------------------------------------------------------------
// Commands.

void QVZRIndexWindowController::updateIndexForSelectedRules()
{
    // The user asked: a precondition error is shown again.
    for (const std::shared_ptr<QVZRIndexingRule> &rule : selectedRules()) {
        rule->resetIndexUpdatePreconditionAlert();
        rule->updateIndexOnUserRequest();
    }
    updateRightBottomBar();
}

void QVZRIndexWindowController::updateIndexForAllRules()
{
    m_configuration->updateIndexForAllRules();
    updateRightBottomBar();
}

void QVZRIndexWindowController::stopIndexing()
{
    QVZRIndexingCenter::defaultCenter().stopIndexing();
    updateRightBottomBar();
}

void QVZRIndexWindowController::addItems()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    if (rules.size() != 1)
        return;
    // A filter left in the search field could hide the new item. Clearing it also brings the index
    // tab to the front, where the item is to be edited.
    setSearchString(QString());
    // If the rule can make an item itself, the item is added and its name opened for editing. A
    // null result leads to the file dialog below.
    if (const std::shared_ptr<QVZRItem> item = rules.first()->createItem()) {
        rules.first()->addItems({item});
        m_indexInspector->focusOnIndexTable();
        // Editing starts from the event loop, after the table has dealt with the insertion. The
        // guarded pointer covers the inspector being destroyed in the meantime.
        QMetaObject::invokeMethod(
            m_indexInspector,
            [inspector = QPointer(m_indexInspector)] {
                if (inspector)
                    inspector->editNameColumn();
            },
            Qt::QueuedConnection);
        return;
    }
    // A rule that makes no items itself takes chosen files.
    auto *dialog = new QFileDialog(window());
    dialog->setObjectName(QStringLiteral("addItemsDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::Accept, windowText(QStringLiteral("Add")));
    // The dialog does not block, so the rule can be deleted while it is open. A weak pointer
    // neither keeps the rule alive nor leaves the handler with a dangling one.
    const std::weak_ptr<QVZRIndexingRule> weakRule = rules.first();
    connect(dialog, &QFileDialog::filesSelected, dialog, [weakRule](const QStringList &files) {
        const std::shared_ptr<QVZRIndexingRule> rule = weakRule.lock();
        if (!rule || files.isEmpty())
            return;
        // The chosen files are put on a temporary pasteboard so that the rule takes them in by the
        // same route as pasted items, without disturbing the user's clipboard.
        const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::temporaryPasteboard();
        setPaths(*pasteboard, files);
        rule->addItemsFromPasteboard(*pasteboard);
    });
    dialog->open();
}

void QVZRIndexWindowController::help()
{
    QVZRHelpManager::showHelpWithAnchor(QStringLiteral("index/configuration"));
}

void QVZRIndexWindowController::showRuleHelp()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    if (rules.size() != 1) {
        QApplication::beep();
        return;
    }
    QVZRHelpManager::showHelpWithAnchor(rules.first()->ruleHelpAnchor());
}

void QVZRIndexWindowController::newWindow()
{
    emit newWindowRequested();
}

// Saving alters whether there are unsaved changes without going through a rule announcement, so
// the window's mark is refreshed directly.
void QVZRIndexWindowController::saveDocument()
{
    m_configuration->save();
    updateDocumentEdited();
}

// Sets the modified mark and both actions from the one question whether the configuration has
// changes, so they cannot contradict each other.
void QVZRIndexWindowController::updateDocumentEdited()
{
    if (!m_window)
        return;
    m_window->setWindowModified(m_configuration->hasChanges());
    m_saveAction->setEnabled(validateAction("saveDocument"));
    m_revertAction->setEnabled(validateAction("revertDocumentToSaved"));
}

// Returns before the user has answered, so whatever depends on the answer belongs in confirmed. It
// runs for the confirming button alone; Cancel and Escape do nothing. Return triggers the
// confirming button, as it is the default.
void QVZRIndexWindowController::askThen(const QString &message, const QString &information, const QString &confirm,
                                        bool critical, std::function<void()> confirmed)
{
    auto *alert = new QMessageBox(window());
    alert->setObjectName(QStringLiteral("confirmationAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(critical ? QMessageBox::Critical : QMessageBox::Warning);
    alert->setText(message);
    alert->setInformativeText(information);
    QPushButton *yes = alert->addButton(confirm, QMessageBox::AcceptRole);
    yes->setObjectName(confirm);
    QPushButton *cancel = alert->addButton(windowText(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    alert->setDefaultButton(yes);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [yes, confirmed](QAbstractButton *button) {
        if (button == yes)
            confirmed();
    });
    alert->open();
}

void QVZRIndexWindowController::revertDocumentToSaved()
{
    askThen(windowText(QStringLiteral("Revert to saved version of your configuration?")),
            windowText(QStringLiteral("Reverting will lose your current changes.")),
            windowText(QStringLiteral("Revert")), false, [this] { revertToSaved(); });
}

void QVZRIndexWindowController::restoreFactoryConfigurationAfterAsking()
{
    askThen(windowText(QStringLiteral("Restore Factory Configuration?")),
            windowText(QStringLiteral("_restoreFactoryInformativeText")), windowText(QStringLiteral("Restore")), true,
            [this] { restoreFactoryConfiguration(); });
}

// ---------------------------------------------------------------------------
// Rule commands.

QList<std::shared_ptr<QVZRIndexingRule>> QVZRIndexWindowController::selectedOrClickedRules() const
{
    if (m_clickedItem && !m_clickedItem->isSelected()) {
        if (!m_clickedItem->parent())
            return {};
        return {m_displayedRules.value(m_clickedItem->data(0, RuleRole).toInt())};
    }
    return selectedRules();
}

// The caller owns the menu and must dispose of it, including the empty one returned when there is
// no rule to act on. A mixed selection offers both Enable and Disable.
QMenu *QVZRIndexWindowController::actionMenuForSelectedRules()
{
    auto *menu = new QMenu(m_sidebar);
    menu->setObjectName(QStringLiteral("ruleActionMenu"));
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedOrClickedRules();
    if (rules.isEmpty())
        return menu;
    const auto add = [&](const QString &title, void (QVZRIndexWindowController::*slot)()) {
        QAction *action = menu->addAction(windowText(title));
        action->setObjectName(title);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool anyEnabled
        = std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) { return rule->isEnabled(); });
    const bool anyDisabled
        = std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) { return !rule->isEnabled(); });
    // A rule counts as renamed if its name differs from the original one. If it has no original
    // name, any name at all counts.
    const bool anyRenamed = std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) {
        const QString original = rule->originalRuleName();
        return original.isEmpty() ? !rule->name().isEmpty() : rule->name() != original;
    });
    if (rules.size() == 1)
        add(QStringLiteral("Rename"), &QVZRIndexWindowController::renameRule);
    if (anyRenamed)
        add(QStringLiteral("Revert to Original Name"), &QVZRIndexWindowController::revertToOriginalName);
    if (anyEnabled)
        add(QStringLiteral("Update"), &QVZRIndexWindowController::updateSelectedRules);
    menu->addSeparator();
    if (anyDisabled)
        add(QStringLiteral("Enable"), &QVZRIndexWindowController::enableSelectedRules);
    if (anyEnabled)
        add(QStringLiteral("Disable"), &QVZRIndexWindowController::disableSelectedRules);
    add(QStringLiteral("Remove"), &QVZRIndexWindowController::deleteRules);
    return menu;
}

// The rows are not touched here: the deletion is announced, and indexingRulesDidChange rebuilds
// the sidebar and selects a neighbour.
void QVZRIndexWindowController::deleteRules()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedOrClickedRules();
    if (rules.isEmpty()) {
        QApplication::beep();
        return;
    }
    m_configuration->deleteIndexingRules(rules);
}

// Goes through the configuration and not the rules' own setters, so that the change is announced
// and the window follows. An empty list does nothing.
void QVZRIndexWindowController::setRulesEnabled(const QList<std::shared_ptr<QVZRIndexingRule>> &rules, bool enabled)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        m_configuration->updateObject(rule, {{QStringLiteral("enabled"), enabled}});
}

void QVZRIndexWindowController::enableSelectedRules()
{
    setRulesEnabled(selectedOrClickedRules(), true);
}

void QVZRIndexWindowController::disableSelectedRules()
{
    setRulesEnabled(selectedOrClickedRules(), false);
}

// Brings a mixed selection to one state: if one rule of three is enabled, all three are disabled,
// and the next call enables all three.
void QVZRIndexWindowController::toggleSelectedCheckboxes()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
    const bool anyEnabled
        = std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) { return rule->isEnabled(); });
    setRulesEnabled(rules, !anyEnabled);
}

void QVZRIndexWindowController::updateSelectedRules()
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : selectedOrClickedRules())
        rule->updateIndexOnUserRequest();
}

// A null alias removes the given name. As the alias affects order and grouping, its change
// rebuilds the sidebar.
void QVZRIndexWindowController::revertToOriginalName()
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : selectedOrClickedRules())
        m_configuration->updateObject(rule, {{QStringLiteral("aliasName"), QVariant()}});
}

// Opens the editor on the clicked row, or else on the one selected row. Headers and multiple
// selections are refused with a beep. The new name is stored by the itemChanged handler when the
// edit ends.
void QVZRIndexWindowController::renameRule()
{
    QTreeWidgetItem *item = m_clickedItem;
    if (!item) {
        const QList<QTreeWidgetItem *> selected = m_sidebar->selectedItems();
        item = selected.size() == 1 ? selected.first() : nullptr;
    }
    if (!item || !item->parent()) {
        QApplication::beep();
        return;
    }
    m_sidebar->editItem(item, 0);
}

// Moves the keyboard focus from the sidebar to the item table, which can be reached only while the
// index tab is showing.
void QVZRIndexWindowController::rightArrowNavigation()
{
    if (!isIndexTabSelected()) {
        QApplication::beep();
        return;
    }
    m_indexInspector->focusOnIndexTable();
}

// Takes method names, not titles. A name it has no rule for is permitted, so a command that needs
// a condition must be listed here.
bool QVZRIndexWindowController::validateAction(const QByteArray &action) const
{
    if (action == "revertDocumentToSaved" || action == "saveDocument")
        return m_configuration->hasChanges();
    if (action == "deleteRules" || action == "delete")
        return m_sidebar && !m_sidebar->selectedItems().isEmpty();
    if (action == "updateIndexForSelectedRules") {
        const QList<std::shared_ptr<QVZRIndexingRule>> rules = selectedRules();
        return std::any_of(rules.cbegin(), rules.cend(), [](const auto &rule) { return rule->isEnabled(); });
    }
    return true;
}

bool QVZRIndexWindowController::validateUserInterfaceItem(QObject *item) const
{
    const auto *action = qobject_cast<const QAction *>(item);
    const QByteArray name = action ? action->objectName().toLatin1() : QByteArray();
    // Save and Revert are recognised by pointer because their object names are titles such as
    // "Save", which validateAction would not know and would therefore let through.
    if (action == m_saveAction)
        return validateAction("saveDocument");
    if (action == m_revertAction)
        return validateAction("revertDocumentToSaved");
    return validateAction(name);
}

// Reverts without asking. The menu command asks first, and the close alert has asked already.
void QVZRIndexWindowController::revertToSaved()
{
    m_configuration->revertToSavedConfiguration();
    updateEntireUserInterface();
}

void QVZRIndexWindowController::restoreFactoryConfiguration()
{
    m_configuration->revertToFactoryConfiguration();
    updateEntireUserInterface();
}

// The whole configuration was read anew, so the rows are rebuilt even where no rule change was
// announced. This can run without a window, in which case just the announcement goes out.
void QVZRIndexWindowController::updateEntireUserInterface()
{
    if (m_window)
        updateDisplayedRulesAndSelect({});
    // The collections were read again with the rest: what shows them follows.
    emit QVZRConfiguration::announcements().modelObjectsDidChange(m_configuration.get(),
                                                                  {.className = QVZRTypeCollection::staticClassName()});
}

// Beeps on an empty undo stack. What an undone step changed comes back to the window through the
// announcements.
void QVZRIndexWindowController::undo()
{
    if (m_configuration->undoManager().canUndo())
        m_configuration->undoManager().undo();
    else
        QApplication::beep();
}

void QVZRIndexWindowController::redo()
{
    if (m_configuration->undoManager().canRedo())
        m_configuration->undoManager().redo();
    else
        QApplication::beep();
}

// Created on first use with the window as a parameter and then used for any collection that
// follows.
void QVZRIndexWindowController::runInspectorForTypeCollection(const std::shared_ptr<QVZRTypeCollection> &collection)
{
    if (!m_typeCollectionInspector)
        m_typeCollectionInspector = new QVZRTypeCollectionInspector(m_configuration, window());
    m_typeCollectionInspector->runModalForWindow(collection);
}

// Returns false when no rule came of the paths, so that a drop is refused. A single new rule opens
// its options, ready for adjustment; several show their items.
bool QVZRIndexWindowController::addToConfiguration(const QStringList &paths)
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = m_ruleFactory->addIndexingRulesForPaths(paths);
    if (rules.isEmpty())
        return false;
    showTabWithIdentifier(rules.size() == 1 ? OptionsTab : IndexTab);
    return true;
}

void QVZRIndexWindowController::revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &givenRule)
{
    // The caller's reference may lead into a list that is replaced while the selection changes, so
    // a copy keeps the rule alive to the end.
    const std::shared_ptr<QVZRIndexingRule> rule = givenRule;
    // The window must exist before selecting, since setSelectedRules does nothing without one.
    window();
    setSelectedRules({rule});
    focusOnRuleTable();
    showTabWithIdentifier(IndexTab);
    showWindow();
}

void QVZRIndexWindowController::revealItem(const std::shared_ptr<QVZRItem> &givenItem)
{
    // A reference into a rule's item list would not survive the re-sorting
    // that showing the rule's items does.
    const std::shared_ptr<QVZRItem> item = givenItem;
    const auto rule = item ? std::dynamic_pointer_cast<QVZRIndexingRule>(item->indexingRule()) : nullptr;
    if (!rule)
        return;
    window();
    setSelectedRules({rule});
    // An item that stands for the rule itself is shown by its options. For others the search is
    // cleared first, as a filter could keep the item out of the table in which it is to be
    // selected.
    if (item->isRuleItem()) {
        focusOnRuleTable();
        showTabWithIdentifier(OptionsTab);
    } else {
        setSearchString(QString());
        m_indexInspector->selectItems({item});
    }
    showWindow();
}

// ---------------------------------------------------------------------------
// Closing.

bool QVZRIndexWindowController::windowShouldClose()
{
    if (!m_configuration->hasChanges())
        return true;
    auto *alert = new QMessageBox(m_window);
    alert->setObjectName(QStringLiteral("closeAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setText(windowText(QStringLiteral("Do you want to save changes to your configuration before closing?")));
    alert->setInformativeText(windowText(QStringLiteral("If you don’t save, your changes will be lost.")));
    QPushButton *save = alert->addButton(windowText(QStringLiteral("Save")), QMessageBox::AcceptRole);
    QPushButton *dontSave = alert->addButton(windowText(QStringLiteral("Don’t Save")), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert->addButton(windowText(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert->setDefaultButton(save);
    alert->setEscapeButton(cancel);
    save->setObjectName(QStringLiteral("Save"));
    dontSave->setObjectName(QStringLiteral("Don’t Save"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(alert, &QMessageBox::buttonClicked, this, [this, save, dontSave](QAbstractButton *button) {
        if (button == save)
            saveDocument();
        else if (button == dontSave)
            revertToSaved();
        else
            return;
        // The answer was given: close without asking again.
        m_closeConfirmed = true;
        // Queued so that the alert finishes its own handling first. The close event then comes
        // back through eventFilter, where the flag set above skips the question.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    });
    alert->open();
    return false;
}

// Runs once the close is certain. The undo steps go, as the window that offered them is closing,
// and the deferral is lifted so that the rule last edited can be indexed.
void QVZRIndexWindowController::windowClosing()
{
    m_configuration->undoManager().removeAllActions();
    m_configuration->purgeObsoleteItems();
    QVZRIndexingCenter::defaultCenter().deferIndexingForRule(nullptr);
    emit windowWillClose();
}

bool QVZRIndexWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The check at the end of this branch runs for any event of the window. updateDocumentEdited
    // itself causes such events, but by then the mark agrees with the configuration, so the nested
    // call stops there.
    if (watched == m_windowObject) {
        switch (event->type()) {
        case QEvent::Close:
            // The flag is taken and reset in one step, so a confirmation holds for one close and
            // the next one asks again. It is tested first, which keeps the alert from opening
            // twice.
            if (!std::exchange(m_closeConfirmed, false) && !windowShouldClose()) {
                // Ignoring the event keeps the window open, and returning true keeps the window
                // from handling it at all.
                event->ignore();
                return true;
            }
            windowClosing();
            break;
        case QEvent::WindowActivate:
        // Both directions go the same way, because updateDeferredRule looks at the window's
        // present state.
        case QEvent::WindowDeactivate:
            updateDeferredRule();
            break;
        default:
            break;
        }
        // Edited exactly while the configuration has unsaved changes, whatever
        // changed it (items' names and states, type collections, rules).
        if (m_window && m_window->isWindowModified() != m_configuration->hasChanges())
            updateDocumentEdited();
    } else if (watched == m_sidebar && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Keys of the sidebar alone: they act while it has the focus.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        // Without modifiers both keys remove the rules, and true keeps the tree from seeing the
        // key. With Control or Shift held the key goes on to the tree.
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // An edit in progress has its own editor, which gets its keys.
            deleteRules();
            return true;
        default:
            break;
        }
    } else if (watched == m_bottomBarButton) {
        // Entering and leaving merely switch what the summary shows; the event still reaches the
        // button, so its own hover effect works.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            m_showLastIndexingDate = event->type() == QEvent::Enter;
            updateSummaryText();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zinnor

#include "moc_QVZRIndexWindowController.cpp"
