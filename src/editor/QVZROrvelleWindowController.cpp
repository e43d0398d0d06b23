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
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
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

Q_LOGGING_CATEGORY(lcOrvelle, "zinnor.orvelle")

namespace {

// The sidebar's names sit in the middle of their rows and are renamed in a
// field over the name alone, that the Tab key passes by and that a click in
// another row does not enter.
class QVZRSidebarNameDelegate : public QVVerticallyCenteredTextFieldCell
{
public:
    using QVVerticallyCenteredTextFieldCell::QVVerticallyCenteredTextFieldCell;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *field = new QVZRSidebarTextField(parent);
        setUpFieldEditor(field, option, index);
        return field;
    }
};

// The detail area's tabs, chosen in the flat segmented control.
class QVZRComponentEditorTabView : public QTabWidget
{
public:
    QVZRComponentEditorTabView()
    {
        setTabBar(new QVZRComponentEditorSegmentedCell);
        setDocumentMode(true);
    }
};

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::L;

const QString kRMCMaximumCount = QStringLiteral("RMCMaximumCount");
const QString kRecentlyModified = QStringLiteral("recentlyModifiedComponents");
using QVZROrvelleShorthands::kMyBundleIdentifier;
const QString kLastRunDate = QStringLiteral("lastRunDate");
const QString kSessions = QStringLiteral("sessionsRestoration");

// The session's keys and the type each must have.
const QString kTabIndex = QStringLiteral("selectedViewTabIndex");
const QString kSectionDefault = QStringLiteral("scriptViewSectionExpansionStateDefault");
const QString kSectionSuggestion = QStringLiteral("scriptViewSectionExpansionStateSuggestion");
const QString kSectionActionURL = QStringLiteral("scriptViewSectionExpansionStateActionURL");
const QString kFilterCategory = QStringLiteral("componentFilterCategory");
const QString kShowsNonEditable = QStringLiteral("showsNonEditableComponents");
const QString kSelectedURL = QStringLiteral("selectedComponentBundleURL");
const QString kFilterString = QStringLiteral("componentFilterString");
const QString kLocalizationName = QStringLiteral("selectedLocalizationName");

// The values of a searchable key path: one, or one per localization for the
// "localizations." paths.
QStringList searchValues(const QVZREditableComponent &component, const QString &keyPath)
{
    if (!keyPath.startsWith(QLatin1String("localizations."))) {
        const QVariant value = component.valueForKeyPath(keyPath);
        return value.isNull() ? QStringList() : QStringList{value.toString()};
    }
    const QString key = keyPath.mid(14);
    QStringList values;
    for (const QVZREditableComponentLocalization *localization : component.localizations()) {
        if (key == QLatin1String("languageName"))
            values << localization->languageName();
        else if (key == QLatin1String("languageDesignation"))
            values << localization->languageDesignation();
        else if (key == QLatin1String("bundleName"))
            values << localization->bundleName();
        else if (key == QLatin1String("summary"))
            values << localization->summary();
        else if (key == QLatin1String("argumentDescription"))
            values << localization->argumentDescription();
        else if (key == QLatin1String("resultDescription"))
            values << localization->resultDescription();
        else if (key == QLatin1String("requirementsDescription"))
            values << localization->requirementsDescription();
    }
    return values;
}

// The texts a localization holds, by property, with their keys in the files.
const QList<std::pair<QString, QString>> &localizableKeys()
{
    static const QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("bundleName"), QStringLiteral("CFBundleName")},
        {QStringLiteral("textInputTitle"), QStringLiteral("ZRTextInputTitle")},
        {QStringLiteral("requirementsDescription"), QStringLiteral("ZRRequirements")},
        {QStringLiteral("argumentDescription"), QStringLiteral("ZRArgument")},
        {QStringLiteral("resultDescription"), QStringLiteral("ZRResult")},
        {QStringLiteral("summary"), QStringLiteral("ZRSummary")},
        {QStringLiteral("humanReadableCopyright"), QStringLiteral("NSHumanReadableCopyright")},
    };
    return keys;
}

QString fileKeyOfLocalizableKey(const QString &key)
{
    for (const auto &[property, fileKey] : localizableKeys()) {
        if (property == key)
            return fileKey;
    }
    return QString();
}

bool isLocalizableKey(const QString &key)
{
    return !fileKeyOfLocalizableKey(key).isEmpty();
}

// One recorded change: the values before and after, applied again by undo and redo.
class QVZREditCommand : public QUndoCommand
{
public:
    QVZREditCommand(QVZROrvelleWindowController *controller, QString bundlePath, QString designation, QString keyPath,
                    QVariant oldValue, QVariant newValue)
        : m_controller(controller)
        , m_bundlePath(std::move(bundlePath))
        , m_designation(std::move(designation))
        , m_keyPath(std::move(keyPath))
        , m_old(std::move(oldValue))
        , m_new(std::move(newValue))
    { }

    void undo() override { apply(m_old); }
    void redo() override
    {
        if (m_first) {
            m_first = false; // the change is already made
            return;
        }
        apply(m_new);
    }

private:
    void apply(const QVariant &value)
    {
        if (!m_controller)
            return;
        m_controller->updateComponent(m_bundlePath, m_designation, {{m_keyPath, value}});
        // A changed name may have moved the bundle.
        if (const auto component = m_controller->selectedComponent())
            m_bundlePath = component->bundlePath();
    }

    QPointer<QVZROrvelleWindowController> m_controller;
    QString m_bundlePath;
    QString m_designation;
    QString m_keyPath;
    QVariant m_old;
    QVariant m_new;
    bool m_first = true;
};

// Keeps a committed field's own undo out of the way of the window's: once
// the field has nothing of its own to undo, the undo keys reach the window.
class QVZRFieldUndoFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (!field)
            return false;
        if ((key->matches(QKeySequence::Undo) && !field->isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !field->isRedoAvailable())) {
            event->ignore();
            return true;
        }
        return false;
    }
};

// How long the stream collects changes before it hands them over, and how
// long a bundle must be quiet before it is read again: an editor saving a
// script writes several times in a row.
constexpr double kStreamLatencySeconds = 5.0;
constexpr int kBundleUpdateDelayMs = 2000;

// The fields whose text differs per language.
const QStringList &localizableFieldKeys()
{
    static const QStringList keys = {QStringLiteral("bundleName"),
                                     QStringLiteral("textInputTitle"),
                                     QStringLiteral("requirementsDescription"),
                                     QStringLiteral("argumentDescription"),
                                     QStringLiteral("resultDescription"),
                                     QStringLiteral("summary"),
                                     QStringLiteral("humanReadableCopyright")};
    return keys;
}

const char *const kMenuCommandProperty = "zinnorMenuCommand";
const char *const kMenuTagProperty = "zinnorMenuTag";

QString myBundleIdentifier()
{
    return QVZROrvelleUserDefaults().stringForKey(kMyBundleIdentifier);
}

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
    return widget->focusPolicy() == Qt::NoFocus && !qobject_cast<const QAbstractButton *>(widget)
        && !qobject_cast<const QTabBar *>(widget) && !qobject_cast<const QScrollBar *>(widget)
        && !qobject_cast<const QMenuBar *>(widget) && !isCellEditor(widget);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the window

QStringList QVZROrvelleWindowController::s_supportedLanguages;
bool QVZROrvelleWindowController::s_supportedLanguagesBuilt = false;

QStringList QVZROrvelleWindowController::supportedLanguagesWithAdditional(const QStringList &additional)
{
    QStringList languages = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"),
                             QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("nl"), QStringLiteral("da"),
                             QStringLiteral("sv"), QStringLiteral("no"), QStringLiteral("pl"), QStringLiteral("ru")};
    for (const QString &designation : additional) {
        if (!languages.contains(designation))
            languages << designation;
    }
    return languages;
}

QVZROrvelleWindowController::QVZROrvelleWindowController(QObject *parent)
    : QObject(parent)
{
    defaults().observe(kMyBundleIdentifier, this, [this] {
        if (m_filter->filterPrefixField() && !m_filter->filterPrefixField()->hasFocus())
            m_filter->filterPrefixField()->setText(defaults().stringForKey(kMyBundleIdentifier));
        updateFilteredComponentsList();
        refreshFields(); // the identifier's placeholder follows the prefix
    });
    defaults().observe(kRMCMaximumCount, this, [this] {
        // The stored length as it is: the list itself ignores a length of 0.
        const qint64 count = defaults().integerForKey(kRMCMaximumCount);
        m_lruList.setListLength(quint64(std::max<qint64>(count, 0)));
        updateFilteredComponentsList();
    });

    // Built once per process: a change of the stored languages takes effect
    // at the next start.
    if (!s_supportedLanguagesBuilt) {
        s_supportedLanguages
            = supportedLanguagesWithAdditional(defaults().stringArrayForKey(QStringLiteral("additionalSupportedLanguages")));
        s_supportedLanguagesBuilt = true;
    }

    const QVariant stored = defaults().objectForKey(kRMCMaximumCount);
    const qint64 length = stored.isNull() ? 5 : std::clamp<qint64>(defaults().integerForKey(kRMCMaximumCount), 5, 100);
    QStringList paths = defaults().stringArrayForKey(kRecentlyModified);
    m_lruList = QVZRLRUComponentList(quint64(length), paths);

    m_undoStack = new QUndoStack(this);
    m_bundleCommands = std::make_unique<QVZROrvelleBundleCommands>(*this);
    m_filter = std::make_unique<QVZROrvelleFilter>(*this);
    m_validator = std::make_unique<QVZROrvelleComponentValidator>(*this);
    m_localizations = std::make_unique<QVZROrvelleLocalizationsSheet>(*this);
    m_resourcesTab = std::make_unique<QVZROrvelleResourcesTab>(*this);
    m_scriptsTab = std::make_unique<QVZROrvelleScriptsTab>(*this);
    buildWindow();

    m_progress->setValue(0);
    m_loadingDetails->setText(L("Loading Actions…"));
    m_contentStack->setCurrentWidget(m_loadingView);

    // The walk runs on a pool thread; each progress report waits until the
    // main thread has shown it, and the result is handed over at the end.
    QPointer<QVZROrvelleWindowController> self(this);
    QThread *mainThread = thread();
    QThreadPool::globalInstance()->start([self, mainThread] {
        const auto onMain = [](const std::function<void()> &block) {
            QMetaObject::invokeMethod(qApp, block, Qt::BlockingQueuedConnection);
        };
        QList<QVZRComponentPointer> list = loadComponentsFromDisk(
            [&](double value) {
                onMain([&] {
                    if (!self)
                        return;
                    self->m_reportedProgress.append(value);
                    self->m_progress->setValue(int(value * 1000));
                });
            },
            mainThread,
            [&](const QVError &error) {
                onMain([&] {
                    if (self)
                        self->presentError(error);
                });
            });
        QMetaObject::invokeMethod(qApp, [self, list = std::move(list)]() mutable {
            if (self)
                self->installLoadedList(std::move(list));
        });
    });
}

QVZROrvelleWindowController::~QVZROrvelleWindowController()
{
    if (m_eventStream)
        m_eventStream->stop();
    if (m_window) {
        m_window->setDelegate(nullptr);
        delete m_window.data();
    }
}

void QVZROrvelleWindowController::buildWindow()
{
    m_window = new QVZRComponentEditorWindow;
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setDelegate(this);
    m_window->setWindowTitle(QStringLiteral("Orvelle"));
    QVAppearance::followWithWindowColor(m_window, Qt::white);

    m_contentStack = new QStackedWidget;

    m_loadingView = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_loadingView);
        layout->addStretch();
        m_loadingDetails = new QLabel;
        m_loadingDetails->setAlignment(Qt::AlignCenter);
        m_progress = new QProgressBar;
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        layout->addWidget(m_loadingDetails);
        layout->addWidget(m_progress);
        layout->addStretch();
    }

    m_noContentView = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_noContentView);
        auto *inner = new QWidget;
        inner->setFixedSize(480, 300);
        auto *innerLayout = new QVBoxLayout(inner);
        auto *title = new QLabel(L("No Actions"));
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(L("Create your first action to extend Zinnor."));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        auto *button = new QPushButton(L("New Action"));
        connect(button, &QPushButton::clicked, m_bundleCommands.get(), &QVZROrvelleBundleCommands::createNewAction);
        innerLayout->addStretch();
        innerLayout->addWidget(title);
        innerLayout->addWidget(text);
        innerLayout->addWidget(button, 0, Qt::AlignCenter);
        innerLayout->addStretch();
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inner);
    }

    m_contentView = new QSplitter;
    auto *splitter = static_cast<QSplitter *>(m_contentView);
    splitter->addWidget(buildSidebar());
    splitter->addWidget(buildDetailAreaWithBars(buildDetailArea()));
    // The sidebar keeps its width (200 to 278, set in buildSidebar) while the
    // window resizes.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setSizes({240, 560});

    m_contentStack->addWidget(m_loadingView);
    m_contentStack->addWidget(m_noContentView);
    m_contentStack->addWidget(m_contentView);
    m_window->setCentralWidget(m_contentStack);
    m_window->resize(820, 560);

    configureMenus();
    setupTabsPopoversAndMenus();
    updateFilterButtonTitle();
    updateToggleButton();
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

    m_searchField = new QLineEdit;
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setPlaceholderText(L("Search"));
    m_searchMenu = new QMenu(m_searchField);
    m_searchMenu->setTitle(L("Search Menu"));
    const QList<std::pair<int, QString>> searches = {{SearchAll, L("All")},
                                                     {SearchAuthor, L("Author")},
                                                     {SearchBundleName, L("Bundle Name")},
                                                     {SearchBundleIdentifier, L("Bundle Identifier")}};
    for (const auto &[tag, title] : searches) {
        QAction *action = m_searchMenu->addAction(title);
        action->setCheckable(true);
        action->setChecked(tag == SearchAll);
        connect(action, &QAction::triggered, this, [this, tag] { setSearchCategory(tag); });
    }
    QAction *menuAction
        = m_searchField->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    connect(menuAction, &QAction::triggered, this,
            [this] { m_searchMenu->popup(m_searchField->mapToGlobal(QPoint(0, m_searchField->height()))); });
    connect(m_searchField, &QLineEdit::textChanged, this, &QVZROrvelleWindowController::setSearchString);
    layout->addWidget(m_searchField);

    m_model = new QVZRComponentListModel(this);
    m_model->setRenameHandler([this](const QVZRComponentPointer &component, const QString &name) {
        if (component != m_selectedComponent)
            selectComponentInSidebar(component->bundlePath());
        // The sidebar's editor is still closing: the change follows it.
        QTimer::singleShot(0, this, [this, name] {
            // The sidebar shows and renames the base language's name.
            editSelectedComponent(QStringLiteral("bundleName"), name,
                                  QVZREditableComponentLocalization::baseLanguageDesignation());
        });
        return true;
    });
    m_sidebar = new QVZRComponentEditorOutlineView;
    m_sidebar->setModel(m_model);
    m_sidebar->setRootIsDecorated(false);
    m_sidebar->setHeaderHidden(true);
    m_sidebar->setUniformRowHeights(true);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sidebar->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_sidebar->setItemDelegate(new QVZRSidebarNameDelegate(m_sidebar));
    m_sidebar->header()->setStretchLastSection(false);
    m_sidebar->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_sidebar->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_sidebar->header()->resizeSection(1, 22);
    m_sidebar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sidebar, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QVZRComponentPointer clicked = m_model->componentAtRow(m_sidebar->indexAt(point).row());
        if (!clicked)
            return;
        QMenu *menu = m_bundleCommands->contextMenuForComponent(clicked, m_sidebar);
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
    m_addButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_addButton, &QToolButton::clicked, m_bundleCommands.get(), &QVZROrvelleBundleCommands::createNewAction);
    m_toggleButton = new QToolButton;
    m_toggleButton->setCheckable(true);
    connect(m_toggleButton, &QToolButton::clicked, this, [this] { toggleHideNonEditableComponents(); });
    bottom->addWidget(m_addButton);
    bottom->addStretch();
    bottom->addWidget(m_toggleButton);
    layout->addLayout(bottom);
    return sidebar;
}

QWidget *QVZROrvelleWindowController::buildDetailArea()
{
    m_tabView = new QVZRComponentEditorTabView;
    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("bundleName"), L("Name:")},
        {QStringLiteral("displayBundleIdentifier"), L("Bundle Identifier:")},
        {QStringLiteral("summary"), L("Summary:")},
        {QStringLiteral("textInputTitle"), L("Text Input Title:")},
        {QStringLiteral("argumentDescription"), L("Input Description:")},
        {QStringLiteral("resultDescription"), L("Result Description:")},
        {QStringLiteral("requirementsDescription"), L("Requirements:")},
        {QStringLiteral("humanReadableCopyright"), L("Copyright:")},
        {QStringLiteral("abbreviation"), L("Abbreviation:")},
        {QStringLiteral("requiredApplication"), L("Required Application:")},
        {QStringLiteral("associatedApplication"), L("Associated Application:")},
        {QStringLiteral("author"), L("Author:")},
        {QStringLiteral("email"), L("E-mail:")},
        {QStringLiteral("website"), L("Website:")},
        {QStringLiteral("twitter"), L("Social Handle:")},
        {QStringLiteral("version"), L("Version:")},
    };
    // The language whose texts the localizable fields show.
    m_localizationMenu = new QComboBox;
    connect(m_localizationMenu, &QComboBox::activated, this,
            [this](int index) { setSelectedLocalization(m_localizationMenu->itemData(index).toString()); });
    form->addRow(L("Language:"), m_localizationMenu);
    form->addRow(L("Icon:"), m_resourcesTab->buildActionIconView());
    auto *undoFilter = new QVZRFieldUndoFilter(this);
    for (const auto &[key, title] : fields) {
        QLineEdit *field = createFieldForKeyPath(key);
        field->setObjectName(key);
        field->setProperty("keyPath", key);
        field->installEventFilter(undoFilter);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { commitField(field); });
        m_fields.insert(key, field);
        form->addRow(title, field);
    }
    m_tabView->addTab(general, L("General"));

    QWidget *scripts = m_scriptsTab->buildScriptsTab();
    m_tabView->addTab(scripts, L("Scripts"));
    m_resourcesTab->setScriptsDraggingView(scripts);
    auto *resources = new QWidget;
    m_resourcesTab->initializeResourcesView(resources);
    m_tabView->addTab(resources, L("Resources"));
    connect(m_tabView, &QTabWidget::currentChanged, this, [this] { invalidateSessionState(); });
    return m_tabView;
}

void QVZROrvelleWindowController::configureMenus()
{
    auto *addMenu = new QMenu(L("New Action"), m_addButton);
    connect(addMenu->addAction(L("New Action")), &QAction::triggered, m_bundleCommands.get(),
            &QVZROrvelleBundleCommands::createNewAction);
    connect(addMenu->addAction(L("Duplicate Action")), &QAction::triggered, m_bundleCommands.get(),
            &QVZROrvelleBundleCommands::duplicateSelectedComponent);
    m_addButton->setMenu(addMenu);

    QMenu *file = m_window->menuBar()->addMenu(L("File"));
    QAction *newAction = file->addAction(L("New Action"));
    newAction->setShortcuts({QKeySequence(Qt::META | Qt::Key_N), QKeySequence::New});
    connect(newAction, &QAction::triggered, m_bundleCommands.get(), &QVZROrvelleBundleCommands::createNewAction);
    setMenuCommand(newAction, QStringLiteral("createNewAction:"));
    QAction *duplicate = file->addAction(L("Duplicate Action"));
    duplicate->setShortcut(QKeySequence(Qt::META | Qt::Key_D));
    connect(duplicate, &QAction::triggered, m_bundleCommands.get(),
            &QVZROrvelleBundleCommands::duplicateSelectedComponent);
    setMenuCommand(duplicate, QStringLiteral("duplicateSelectedComponent:"));
    QAction *trash = file->addAction(L("Move to Trash"));
    trash->setShortcut(QKeySequence(Qt::META | Qt::Key_Backspace));
    setMenuCommand(trash, QStringLiteral("moveToTrash:"));
    connect(trash, &QAction::triggered, this, [this] {
        if (m_selectedComponent && m_selectedComponent->isEditable())
            m_bundleCommands->moveComponentToTrash(m_selectedComponent);
    });
    QAction *reveal = file->addAction(L("Show in File Manager"));
    connect(reveal, &QAction::triggered, this, [this] { m_bundleCommands->revealComponent(m_selectedComponent); });
    setMenuCommand(reveal, QStringLiteral("revealSelectedComponentInFinder:"));

    QMenu *edit = m_window->menuBar()->addMenu(L("Edit"));
    QAction *undo = m_undoStack->createUndoAction(edit, L("Undo"));
    undo->setShortcuts({QKeySequence(Qt::META | Qt::Key_Z), QKeySequence::Undo});
    QAction *redo = m_undoStack->createRedoAction(edit, L("Redo"));
    redo->setShortcuts({QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
    setMenuCommand(undo, QStringLiteral("undo:"));
    setMenuCommand(redo, QStringLiteral("redo:"));
    edit->addAction(undo);
    edit->addAction(redo);
    m_window->addAction(undo);
    m_window->addAction(redo);
}

void QVZROrvelleWindowController::showWindow()
{
    const auto show = [this] {
        if (!m_window)
            return;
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
        if (!m_loaded)
            m_contentStack->setCurrentWidget(m_loadingView);
        show();
    });
}

// ---------------------------------------------------------------------------
// Loading

QList<QVZRComponentPointer>
QVZROrvelleWindowController::loadComponentsFromDisk(const std::function<void(double)> &progress, QThread *owner,
                                                    const std::function<void(const QVError &)> &onError)
{
    QStringList candidates;
    if (const auto main = QVZRMainApplicationBundle()) {
        const QString folder = main->resourcePath() + QStringLiteral("/Actions");
        const QFileInfo info(folder);
        // Zinnor without built-in actions has no such folder: nothing to tell.
        if (info.exists()) {
            QDir dir(folder);
            if (!info.isDir() || !dir.isReadable()) {
                if (onError)
                    onError(QVError(QStringLiteral("QVFileErrorDomain"), 257,
                                    QStringLiteral("The folder “%1” could not be listed.").arg(folder)));
            } else {
                for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted))
                    candidates << dir.filePath(name);
            }
        }
    }
    const QString userFolder = QVZRUserActionsFolderPath();
    if (QFileInfo(userFolder).isDir()) {
        QVFileEnumerator walker(userFolder, QVFileEnumerator::UnlimitedDepth, 0);
        while (const auto file = walker.nextObject()) {
            const QString path = (*file)->path();
            candidates << path;
            // A bundle is taken whole, even before it has an Info.plist.
            if (QFileInfo(path).suffix() == QLatin1String("zraction"))
                walker.skipDescendants();
        }
    }

    const qsizetype n = candidates.size();
    if (progress)
        progress(0.0);
    QList<QVZRComponentPointer> list;
    for (qsizetype i = 0; i < n; ++i) {
        const QString &path = candidates[i];
        const QFileInfo info(path);
        if (info.suffix() == QLatin1String("zraction") && info.isDir() && !info.isSymLink()) {
            QVError error;
            std::unique_ptr<QVZREditableAction> action = QVZREditableAction::componentWithBundlePath(path, &error);
            if (action) {
                if (owner)
                    action->moveToThread(owner);
                list.append(QVZRComponentPointer(action.release(), [](QVZREditableComponent *c) { c->deleteLater(); }));
            } else {
                qCWarning(lcOrvelle).noquote()
                    << QStringLiteral("Error while loading %1: %2").arg(path, error.localizedDescription());
            }
        }
        if (progress)
            progress(double(i + 1) / double(n));
    }
    if (progress)
        progress(1.0);
    return list;
}

void QVZROrvelleWindowController::installLoadedList(QList<QVZRComponentPointer> list)
{
    m_componentsList = std::move(list);
    m_loaded = true;
    if (!m_componentsList.isEmpty()) {
        updateFilteredComponentsList(true);
        changeToContentAvailableMode();
        if (!m_pathToSelectAfterLoading.isEmpty()) {
            selectComponentWithBundlePath(m_pathToSelectAfterLoading);
            m_pathToSelectAfterLoading.clear();
        } else {
            restoreSession();
        }
    } else {
        changeToNoContentAvailableMode();
    }
    startWatchingActionsFolder();
    emit componentsListInstalled();
}

void QVZROrvelleWindowController::updateComponentWithBundlePath(const QString &bundlePath)
{
    const QVZRComponentPointer component = queryComponentsListWithBundlePath(bundlePath);
    const bool exists = QFileInfo(bundlePath).isDir();
    const bool selected = component && component == m_selectedComponent;
    if (component && !exists) {
        if (selected)
            selectSucceedingRowIfAvailableOtherwisePreceding();
        updateComponentsListByRemovingComponents({component});
        return;
    }
    if (component) {
        QVError error;
        if (!component->reload(&error))
            presentError(error);
        if (selected)
            refreshFields();
        return;
    }
    if (!exists)
        return;
    // A new bundle that does not read is left out without a word.
    std::unique_ptr<QVZREditableAction> action = QVZREditableAction::componentWithBundlePath(bundlePath);
    if (!action)
        return;
    updateComponentsListByAddingComponents(
        {QVZRComponentPointer(action.release(), [](QVZREditableComponent *c) { c->deleteLater(); })});
    if (m_loaded && !m_contentAvailable && !m_componentsList.isEmpty()) {
        updateFilteredComponentsList(true);
        changeToContentAvailableMode();
    }
}

void QVZROrvelleWindowController::changeToNoContentAvailableMode()
{
    m_contentAvailable = false;
    if (m_contentStack->currentWidget() == m_noContentView)
        return;
    m_rememberedSize = m_window->size();
    m_contentStack->setCurrentWidget(m_noContentView);
    // Fixed in size while there is nothing to edit.
    const QSize size = m_noContentView->layout()->itemAt(0)->widget()->size();
    resizeWindowKeepingCentre(size.expandedTo(m_noContentView->minimumSizeHint()));
    m_window->setFixedSize(m_window->size());
}

void QVZROrvelleWindowController::resizeWindowKeepingCentre(const QSize &size)
{
    const QRect frame = m_window->geometry();
    QRect target(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2,
                 size.width(), size.height());
    // A window growing around its centre near the top of the screen would
    // lose its title bar above the screen's edge: it stays below it.
    if (const QScreen *screen = m_window->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect decorated = m_window->frameGeometry();
        target.moveTop(std::max(target.top(), available.top() + frame.top() - decorated.top()));
        target.moveLeft(std::max(target.left(), available.left() + frame.left() - decorated.left()));
    }
    m_window->setGeometry(target);
}

void QVZROrvelleWindowController::changeToContentAvailableMode()
{
    m_contentAvailable = true;
    if (m_contentStack->currentWidget() != m_contentView) {
        const QSize size = m_rememberedSize.value_or(m_window->size());
        m_contentStack->setCurrentWidget(m_contentView);
        m_window->setMinimumSize(0, 0);
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resizeWindowKeepingCentre(size);
        m_rememberedSize.reset();
    }
    if (defaults().objectForKey(kLastRunDate).isNull())
        setupViewsForFirstRun();
    defaults().setObject(QDateTime::currentDateTimeUtc(), kLastRunDate);
}

void QVZROrvelleWindowController::setupViewsForFirstRun()
{
    const bool allBuiltIn = std::all_of(m_componentsList.cbegin(), m_componentsList.cend(),
                                        [](const QVZRComponentPointer &c) { return c->isBundledComponent(); });
    setFilterCategory(allBuiltIn ? FilterAll : FilterNotBuiltIn);
    setShowsNonEditableComponents(true);
    m_scriptsTab->setScriptSectionExpanded(DefaultScriptSection, true);
}

// ---------------------------------------------------------------------------
// The filtered list and the selection

QList<QVZRComponentPointer> QVZROrvelleWindowController::displayedComponents() const
{
    return m_model->components();
}

bool QVZROrvelleWindowController::componentMatchesCategory(const QVZREditableComponent &component) const
{
    switch (m_filterCategory) {
    case FilterAll:
        return true;
    case FilterNotBuiltIn:
        return !component.isBundledComponent();
    case FilterMine: {
        QString prefix = defaults().stringForKey(kMyBundleIdentifier);
        if (prefix.isEmpty())
            prefix = QVZREditableComponent::defaultBundleIdentifierPrefix();
        return QVZRFoldedSearchText(component.bundleIdentifier()).startsWith(QVZRFoldedSearchText(prefix));
    }
    case FilterRecentlyModified: {
        const QString path = QVZRFoldedSearchText(component.bundlePath());
        const QStringList &recent = m_lruList.allComponents();
        return std::any_of(recent.cbegin(), recent.cend(),
                           [&path](const QString &entry) { return QVZRFoldedSearchText(entry) == path; });
    }
    default:
        return true;
    }
}

bool QVZROrvelleWindowController::componentMatchesSearch(const QVZREditableComponent &component) const
{
    QStringList keys;
    switch (m_searchCategory) {
    case SearchAuthor:
        keys = {QStringLiteral("author")};
        break;
    case SearchBundleName:
        keys = {QStringLiteral("bundleName")};
        break;
    case SearchBundleIdentifier:
        keys = {QStringLiteral("bundleIdentifier")};
        break;
    default:
        keys = component.searchableProperties();
        break;
    }
    const QString folded = QVZRFoldedSearchText(m_searchString);
    for (const QString &key : keys) {
        for (const QString &value : searchValues(component, key)) {
            if (QVZRFoldedSearchText(value).contains(folded))
                return true;
        }
    }
    return false;
}

void QVZROrvelleWindowController::updateFilteredComponentsList(bool avoidEmptySelection)
{
    QList<QVZRComponentPointer> list;
    for (const QVZRComponentPointer &component : std::as_const(m_componentsList)) {
        if (!componentMatchesCategory(*component))
            continue;
        if (!m_showsNonEditable && !component->isEditable())
            continue;
        if (!m_searchString.isEmpty() && !componentMatchesSearch(*component))
            continue;
        list.append(component);
    }
    const auto paths = [](const QList<QVZRComponentPointer> &components) {
        QSet<QString> set;
        for (const auto &component : components)
            set.insert(component->bundlePath());
        return set;
    };
    if (paths(list) == paths(m_filteredList) && list.size() == m_filteredList.size())
        return;
    const QString selected = m_selectedComponent ? m_selectedComponent->bundlePath() : QString();
    m_filteredList = list;
    {
        const QSignalBlocker blocker(m_sidebar->selectionModel());
        m_model->setComponents(m_filteredList);
    }
    if (!selectComponentInSidebar(selected, avoidEmptySelection) && !m_sidebar->currentIndex().isValid())
        sidebarSelectionDidChange();
}

bool QVZROrvelleWindowController::selectComponentInSidebar(const QString &bundlePath, bool selectFirstAsFallback)
{
    const auto currentRow = [this] {
        const QModelIndexList rows = m_sidebar->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    int row = bundlePath.isEmpty() ? -1 : m_model->rowOfBundlePath(bundlePath);
    if (row >= 0 && row == currentRow() && m_selectedComponent && m_selectedComponent->bundlePath() == bundlePath)
        return true;
    bool found = row >= 0;
    if (!found && selectFirstAsFallback && m_model->rowCount() > 0)
        row = 0;
    if (row < 0) {
        if (!found && !selectFirstAsFallback && currentRow() < 0 && m_selectedComponent)
            sidebarSelectionDidChange();
        return false;
    }
    m_sidebar->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_selectedComponent != m_model->componentAtRow(row))
        sidebarSelectionDidChange();
    return found;
}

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
        m_sidebar->selectionModel()->clearSelection();
        m_sidebar->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        m_sidebar->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    sidebarSelectionDidChange();
}

void QVZROrvelleWindowController::commitSidebarEditing()
{
    // The open editor of a row is a line edit inside the sidebar's viewport.
    auto *editor = m_sidebar->viewport()->findChild<QLineEdit *>();
    if (!editor || !editor->isVisible())
        return;
    emit m_sidebar->itemDelegate()->commitData(editor);
    emit m_sidebar->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void QVZROrvelleWindowController::commitCellEditing()
{
    QWidget *focus = m_window ? m_window->focusWidget() : nullptr;
    // The field being edited sits in a widget placed straight in a list's or
    // table's viewport: an editor the view opened, or a cell's own widget.
    for (QWidget *cell = focus; cell && cell != m_window; cell = cell->parentWidget()) {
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
    if (component == m_selectedComponent)
        return;
    m_selectedComponent = component;
    m_settingUpSelection = true;
    // Switching components keeps the language being edited.
    const QString designation = selectedLocalizationDesignation();
    updateLocalizationMenu();
    m_localization.clear();
    setSelectedLocalization(designation);
    refreshFields();
    // A section of a script the new action does not use folds away.
    const auto *action = qobject_cast<const QVZREditableAction *>(component.get());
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

bool QVZROrvelleWindowController::selectComponentWithBundlePath(const QString &path)
{
    const QVZRComponentPointer component = queryComponentsListWithBundlePath(path);
    if (!component)
        return false;
    if (!component->isEditable())
        setShowsNonEditableComponents(true);
    setFilterCategory(FilterAll);
    m_searchField->clear();
    m_searchString.clear();
    updateFilteredComponentsList();
    selectTabAtIndex(GeneralTab);
    return selectComponentInSidebar(component->bundlePath());
}

QVZRComponentPointer QVZROrvelleWindowController::queryComponentsListWithBundlePath(const QString &path) const
{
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
    m_componentsList.removeIf([&paths](const QVZRComponentPointer &c) { return paths.contains(c->bundlePath()); });
    updateFilteredComponentsList();
}

void QVZROrvelleWindowController::setFilterCategory(int tag)
{
    m_filterCategory = tag;
    // A tag of no category filters nothing: no choice is checked then.
    if (!m_filter->filterMatrix()->selectCellWithTag(tag)) {
        for (QVZRMatrixButtonCell *cell : m_filter->filterMatrix()->cells())
            cell->setChecked(false);
    }
    updateFilterButtonTitle();
    updateFilteredComponentsList();
    invalidateSessionState();
}

void QVZROrvelleWindowController::commitFilterPrefix()
{
    QString prefix = m_filter->filterPrefixField()->text();
    // The settings window's rules: blanks and dots trimmed, the template refused.
    QVError error;
    if (!QVZROrvelleSettingsWindowController::validateMyBundleIdentifier(prefix, &error)) {
        presentError(error);
        m_filter->filterPrefixField()->setText(defaults().stringForKey(kMyBundleIdentifier));
        return;
    }
    m_filter->filterPrefixField()->setText(prefix);
    if (prefix != defaults().stringForKey(kMyBundleIdentifier))
        defaults().setString(prefix, kMyBundleIdentifier);
}

void QVZROrvelleWindowController::updateFilterButtonTitle()
{
    const QVZRMatrixButtonCell *selected = m_filter->filterMatrix()->cellWithTag(m_filterCategory);
    QString title = selected ? selected->text() : QString();
    if (title.isEmpty() && !m_filter->filterMatrix()->cells().isEmpty())
        title = m_filter->filterMatrix()->cells().first()->text();
    m_filter->filterButton()->setText(title);
    // Sized to its title and a little wider; the layout keeps it centred.
    m_filter->filterButton()->setFixedSize(m_filter->filterButton()->sizeHint() + QSize(6, 0));
}

void QVZROrvelleWindowController::setSearchCategory(int tag)
{
    m_searchCategory = (tag >= SearchAuthor && tag <= SearchBundleIdentifier) ? tag : SearchAll;
    const QList<QAction *> actions = m_searchMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == m_searchCategory);
    static const char *const placeholders[]
        = {"Search", "Search Author", "Search Bundle Name", "Search Bundle Identifier"};
    m_searchField->setPlaceholderText(L(placeholders[m_searchCategory]));
    updateFilteredComponentsList();
}

void QVZROrvelleWindowController::setSearchString(const QString &string)
{
    if (string != m_searchString)
        m_searchString = string;
    if (m_searchField->text() != string) {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(string);
    }
    updateFilteredComponentsList();
}

void QVZROrvelleWindowController::setShowsNonEditableComponents(bool shows)
{
    if (shows == m_showsNonEditable)
        return;
    m_showsNonEditable = shows;
    updateToggleButton();
    invalidateSessionState();
    updateFilteredComponentsList(true);
}

QString QVZROrvelleWindowController::toggleNonEditableComponentsToolTip() const
{
    return m_showsNonEditable ? L("Hide non-editable actions") : L("Show non-editable actions");
}

void QVZROrvelleWindowController::updateToggleButton()
{
    const QSignalBlocker blocker(m_toggleButton);
    m_toggleButton->setChecked(m_showsNonEditable);
    m_toggleButton->setText(QStringLiteral("🔒"));
    m_toggleButton->setToolTip(toggleNonEditableComponentsToolTip());
}

QStringList QVZROrvelleWindowController::recentlyModifiedCountValues() const
{
    QStringList values = {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")};
    const QVariant stored = defaults().objectForKey(kRMCMaximumCount);
    if (!stored.isNull()) {
        const QString value = QString::number(defaults().integerForKey(kRMCMaximumCount));
        if (!values.contains(value))
            values << value;
    }
    return values;
}

QString QVZROrvelleWindowController::selectedRecentlyModifiedCountValue() const
{
    if (!defaults().objectForKey(kRMCMaximumCount).isNull())
        return QString::number(defaults().integerForKey(kRMCMaximumCount));
    return QString::number(m_lruList.listLength());
}

void QVZROrvelleWindowController::setSelectedRecentlyModifiedCountValue(const QString &value)
{
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    if (ok)
        defaults().setInteger(count, kRMCMaximumCount);
}

void QVZROrvelleWindowController::saveLRUComponentsList()
{
    QVariantList paths;
    for (const QString &path : m_lruList.allComponents()) {
        if (queryComponentsListWithBundlePath(path))
            paths << path;
    }
    defaults().setObject(paths, kRecentlyModified);
}

// ---------------------------------------------------------------------------
// Fields, edits and undo

QLineEdit *QVZROrvelleWindowController::fieldForKeyPath(const QString &keyPath) const
{
    return m_fields.value(keyPath == QLatin1String("bundleIdentifier") ? QStringLiteral("displayBundleIdentifier")
                                                                       : keyPath);
}

QString QVZROrvelleWindowController::requiredApplicationPlaceholder() const
{
    return m_selectedComponent && m_selectedComponent->isEditable() ? QStringLiteral("org.gnome.Terminal") : QString();
}

QVZREditableComponentLocalization *QVZROrvelleWindowController::localizationOf(const QVZRComponentPointer &component,
                                                                               const QString &designation) const
{
    if (!component)
        return nullptr;
    if (designation.isEmpty() || designation == QVZREditableComponentLocalization::baseLanguageDesignation())
        return component->baseLocalization();
    return component->localizationWithDesignation(designation);
}

QVariant QVZROrvelleWindowController::currentValue(const QVZRComponentPointer &component, const QString &keyPath,
                                                   const QString &designation) const
{
    if (!component)
        return QVariant();
    if (keyPath == QLatin1String("displayBundleIdentifier"))
        return component->displayBundleIdentifier();
    if (isLocalizableKey(keyPath)) {
        const QVZREditableComponentLocalization *localization = localizationOf(component, designation);
        const QString text = localization ? localization->text(fileKeyOfLocalizableKey(keyPath)) : QString();
        return text.isNull() ? QVariant() : QVariant(text);
    }
    if (std::optional<QVariant> value = m_scriptsTab->scriptsTabValue(component.get(), keyPath))
        return *value;
    return component->valueForKeyPath(keyPath);
}

bool QVZROrvelleWindowController::applyValue(const QVZRComponentPointer &component, const QString &keyPath,
                                             const QVariant &value, const QString &designation, QVError *error)
{
    const QString text = value.isNull() ? QString() : value.toString();
    auto *action = qobject_cast<QVZREditableAction *>(component.get());
    QVZREditableComponentLocalization *localization = localizationOf(component, designation);
    const bool base = localization && localization->isBaseLocalization();
    if (isLocalizableKey(keyPath) && !base) {
        // A translation's texts; an empty one falls back to the base's.
        if (!localization)
            return false;
        localization->setText(fileKeyOfLocalizableKey(keyPath), text);
        return true;
    }
    if (isLocalizableKey(keyPath) && keyPath != QLatin1String("bundleName")) {
        component->baseLocalization()->setText(fileKeyOfLocalizableKey(keyPath), text);
        return true;
    }
    if (keyPath == QLatin1String("bundleName")) {
        if (!component->validateBundleName(text, error))
            return false;
        // A name whose folder is taken keeps the name and reports the folder.
        QVError moveError;
        if (!component->setBundleName(text, &moveError))
            presentError(moveError);
        return true;
    }
    if (keyPath == QLatin1String("displayBundleIdentifier")) {
        QString typed = text;
        if (!component->validateDisplayBundleIdentifier(typed, error)
            || !m_validator->validateBundleIdentifierIsUnique(component, typed, error))
            return false;
        component->setDisplayBundleIdentifier(typed);
        return true;
    }
    if (keyPath == QLatin1String("bundleIdentifier"))
        component->setBundleIdentifier(text);
    else if (keyPath == QLatin1String("fileName"))
        return component->setFileName(text, error);
    else if (keyPath == QLatin1String("author"))
        component->setAuthor(text);
    else if (keyPath == QLatin1String("email"))
        component->setEmail(text);
    else if (keyPath == QLatin1String("website"))
        component->setWebsite(text);
    else if (keyPath == QLatin1String("twitter"))
        component->setTwitter(text);
    else if (keyPath == QLatin1String("version"))
        component->setVersion(text);
    else if (action && keyPath == QLatin1String("bundleIconString"))
        action->setBundleIconString(text);
    else if (action && keyPath == QLatin1String("abbreviation"))
        action->setAbbreviation(text);
    else if (action && keyPath == QLatin1String("requiredApplication"))
        action->setRequiredApplication(text);
    else if (action && keyPath == QLatin1String("associatedApplication"))
        action->setAssociatedApplication(text);
    else if (QVZREditableActionScriptInfo *info = scriptInfoOfKeyPath(action, keyPath))
        info->setScriptName(text);
    else if (!action || !m_scriptsTab->applyScriptsTabValue(action, keyPath, value))
        return false;
    return true;
}

QVZREditableActionScriptInfo *QVZROrvelleWindowController::scriptInfoOfKeyPath(const QVZREditableAction *action,
                                                                            const QString &keyPath)
{
    if (!action || keyPath.count(u'.') != 1 || keyPath.section(u'.', 1) != QLatin1String("scriptName"))
        return nullptr;
    const QString head = keyPath.section(u'.', 0, 0);
    if (head == QLatin1String("defaultScriptInfo"))
        return action->defaultScriptInfo();
    if (head == QLatin1String("suggestionsScriptInfo"))
        return action->suggestionsScriptInfo();
    if (head == QLatin1String("actionURLScriptInfo"))
        return action->actionURLScriptInfo();
    return nullptr;
}

void QVZROrvelleWindowController::keepAdditionalScriptsRight(QVZREditableAction *action, const QString &keyPath,
                                                             const QVariant &oldValue, const QVariant &newValue)
{
    const QVZREditableActionScriptInfo *info = scriptInfoOfKeyPath(action, keyPath);
    if (!info)
        return;
    const QString oldName = oldValue.isNull() ? QString() : oldValue.toString();
    const QString newName = newValue.isNull() ? QString() : newValue.toString();
    const QString root = action->scriptsRootPath();
    const bool newExists = !newName.isEmpty() && QFileInfo::exists(root + u'/' + newName);
    const bool oldIsTemplate = info->scriptIsEmptyOrSameAsTemplate(oldName.isEmpty() ? QString() : root + u'/' + oldName);
    const bool typeChanged = QFileInfo(oldName).suffix() != QFileInfo(newName).suffix();
    if (!oldIsTemplate && typeChanged) {
        // A script with content of its own that changes its type stays in
        // the action as a further script.
        if (!oldName.isEmpty())
            action->additionalScriptsListAddScript(oldName);
        action->additionalScriptsListRemoveScript(newName);
    } else if (typeChanged || newExists) {
        // A file already there under the new name becomes the slot's script.
        action->additionalScriptsListRemoveScript(newName);
    }
}

bool QVZROrvelleWindowController::editSelectedComponent(const QString &keyPath, const QVariant &value,
                                                        const std::optional<QString> &language)
{
    const QVZRComponentPointer component = m_selectedComponent;
    if (!component || !component->isEditable() || m_settingUpSelection)
        return false;
    // The undo record names the stored property, not the field's view of it.
    const QString recordedKey
        = keyPath == QLatin1String("displayBundleIdentifier") ? QStringLiteral("bundleIdentifier") : keyPath;
    const QString designation
        = isLocalizableKey(keyPath) ? language.value_or(selectedLocalizationDesignation()) : QString();
    const QVariant before = currentValue(component, recordedKey, designation);
    const QVariant shownBefore = currentValue(component, keyPath, designation);
    const QString typed = value.isNull() ? QString() : value.toString();
    // Retyping what is there already changes nothing.
    if (shownBefore.toString() == typed && (shownBefore.isNull() || !typed.isNull()))
        return true;
    const QString pathBefore = component->bundlePath();
    QVError error;
    if (!applyValue(component, keyPath, value, designation, &error)) {
        presentError(error);
        refreshFields();
        return false;
    }
    const QVariant after = currentValue(component, recordedKey, designation);
    if (after == before && after.isNull() == before.isNull()) {
        refreshFields();
        return true;
    }
    componentDidChange(component, recordedKey, designation, before, after, pathBefore, true);
    return true;
}

void QVZROrvelleWindowController::componentDidChange(const QVZRComponentPointer &component, const QString &keyPath,
                                                     const QString &designation, const QVariant &oldValue,
                                                     const QVariant &newValue, const QString &pathBefore, bool record)
{
    // The sidebar shows the base language's names.
    const QVZREditableComponentLocalization *localization = localizationOf(component, designation);
    if (keyPath == QLatin1String("bundleName") && localization && localization->isBaseLocalization())
        QTimer::singleShot(0, this, &QVZROrvelleWindowController::rearrangeSidebar);
    scheduleFilterUpdate();
    // A bundle that moved keeps its place in the recently modified list,
    // found under the path it had before the move.
    if (component->bundlePath() != pathBefore)
        m_lruList.updateEntry(pathBefore, component->bundlePath());
    else
        m_lruList.addEntry(component->bundlePath());
    saveLRUComponentsList();
    QVError error;
    if (component->isEditable() && !component->saveComponent(&error))
        presentError(error);
    if (record)
        m_undoStack->push(new QVZREditCommand(this, component->bundlePath(), designation, keyPath, oldValue, newValue));
    if (auto *action = qobject_cast<QVZREditableAction *>(component.get()))
        keepAdditionalScriptsRight(action, keyPath, oldValue, newValue);
    refreshFields();
}

void QVZROrvelleWindowController::updateComponent(const QString &bundlePath, const QString &languageDesignation,
                                                  const QVariantMap &values)
{
    const QVZRComponentPointer component = queryComponentsListWithBundlePath(bundlePath);
    if (!component)
        return;
    if (component != m_selectedComponent) {
        updateFilteredComponentsList();
        selectComponentInSidebar(component->bundlePath());
    }
    // Back to the language of the change.
    if (!languageDesignation.isEmpty())
        setSelectedLocalization(languageDesignation);
    QString lastKey;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString pathBefore = component->bundlePath();
        const QVariant before = currentValue(component, it.key(), languageDesignation);
        QVError error;
        const bool applied = applyValue(component, it.key(), it.value(), languageDesignation, &error);
        if (!applied) {
            presentError(error);
            continue;
        }
        lastKey = it.key();
        const QVariant after = currentValue(component, it.key(), languageDesignation);
        if (after == before && after.isNull() == before.isNull())
            continue;
        componentDidChange(component, it.key(), languageDesignation, before, after, pathBefore, false);
    }
    if (!lastKey.isEmpty())
        focusFieldForKeyPath(lastKey);
}

void QVZROrvelleWindowController::focusFieldForKeyPath(const QString &keyPath)
{
    QLineEdit *field = fieldForKeyPath(keyPath);
    if (!field)
        return;
    selectTabAtIndex(GeneralTab);
    field->setFocus(Qt::OtherFocusReason);
}

void QVZROrvelleWindowController::saveChangesOfSelectedComponent()
{
    if (!m_selectedComponent || !m_selectedComponent->isEditable())
        return;
    QVError error;
    if (!m_selectedComponent->saveComponent(&error))
        presentError(error);
}

void QVZROrvelleWindowController::commitField(QLineEdit *field)
{
    if (m_settingUpSelection || !m_selectedComponent)
        return;
    const QScopedValueRollback<QPointer<QLineEdit>> committing(m_fieldBeingCommitted, field);
    const QString key = field->property("keyPath").toString();
    field->setModified(false); // committed: what is stored may show again
    const QVariant shown
        = currentValue(m_selectedComponent, key, isLocalizableKey(key) ? selectedLocalizationDesignation() : QString());
    if (field->text() == shown.toString())
        return; // nothing typed, or the same text again
    editSelectedComponent(key, field->text().isEmpty() && shown.isNull() ? QVariant() : QVariant(field->text()));
}

void QVZROrvelleWindowController::refreshFields()
{
    const bool editable = m_selectedComponent && m_selectedComponent->isEditable();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        QLineEdit *field = it.value();
        const QSignalBlocker blocker(field);
        const QString text = currentValue(m_selectedComponent, it.key(),
                                          isLocalizableKey(it.key()) ? selectedLocalizationDesignation() : QString())
                                 .toString();
        // A field being typed in keeps its text (a reload from disk while
        // the user types must not take it away).
        const bool typing = (field->hasFocus() && field->isModified()) || field == m_validator->errorCacheTextField();
        if (!typing && (field->text() != text || !m_selectedComponent))
            field->setText(text); // also clears the field's own undo
        field->setReadOnly(!editable);
        field->setEnabled(bool(m_selectedComponent));
    }
    const QString applicationPlaceholder = requiredApplicationPlaceholder();
    m_fields.value(QStringLiteral("requiredApplication"))->setPlaceholderText(applicationPlaceholder);
    m_fields.value(QStringLiteral("associatedApplication"))->setPlaceholderText(applicationPlaceholder);
    m_fields.value(QStringLiteral("displayBundleIdentifier"))
        ->setPlaceholderText(m_selectedComponent ? m_selectedComponent->displayBundleIdentifierPlaceholder()
                                                 : QVZREditableComponent::defaultBundleIdentifierPrefix());
    updateLocalizableFields();
    m_validator->updateIdentifierWarning();
    m_scriptsTab->refreshScriptsTab();
}

QString QVZROrvelleWindowController::selectedLocalizationDesignation() const
{
    return m_localization.isEmpty() ? QVZREditableComponentLocalization::baseLanguageDesignation() : m_localization;
}

void QVZROrvelleWindowController::setSelectedLocalization(const QString &designation)
{
    const QString wanted
        = designation.isEmpty() ? QVZREditableComponentLocalization::baseLanguageDesignation() : designation;
    // A language the component does not have falls back to the base.
    if (m_localizationMenu->findData(wanted) < 0)
        updateLocalizationMenu(); // a language added since the component was selected
    const QVZREditableComponentLocalization *localization = localizationOf(m_selectedComponent, wanted);
    const QString chosen = localization ? wanted : QVZREditableComponentLocalization::baseLanguageDesignation();
    const bool changed = chosen != selectedLocalizationDesignation();
    m_localization = chosen;
    const int index = m_localizationMenu->findData(chosen);
    if (index >= 0 && index != m_localizationMenu->currentIndex()) {
        const QSignalBlocker blocker(m_localizationMenu);
        m_localizationMenu->setCurrentIndex(index);
    }
    if (changed) {
        refreshFields();
        invalidateSessionState();
    }
}

void QVZROrvelleWindowController::updateLocalizationMenu()
{
    const QSignalBlocker blocker(m_localizationMenu);
    m_localizationMenu->clear();
    if (!m_selectedComponent)
        return;
    for (const QVZREditableComponentLocalization *localization : m_selectedComponent->localizations()) {
        const QString title
            = localization->isBaseLocalization() ? L("Default Localization") : localization->languageName();
        m_localizationMenu->addItem(title,
                                    localization->isBaseLocalization()
                                        ? QVZREditableComponentLocalization::baseLanguageDesignation()
                                        : localization->languageDesignation());
    }
}

void QVZROrvelleWindowController::updateLocalizableFields()
{
    // A translation's empty field shows the base language's text as a hint,
    // and every localizable field shows the translation marker.
    const QVZREditableComponentLocalization *selected
        = localizationOf(m_selectedComponent, selectedLocalizationDesignation());
    const bool translation = selected && !selected->isBaseLocalization();
    const bool hints = translation && m_selectedComponent->isEditable();
    for (const auto &[key, fileKey] : localizableKeys()) {
        QLineEdit *field = m_fields.value(key);
        if (!field)
            continue;
        const QString hint = hints ? m_selectedComponent->baseLocalization()->text(fileKey) : QString();
        field->setPlaceholderText(hint);
        if (auto *marked = qobject_cast<QVZRLocalizationIndicatorTextField *>(field))
            marked->setShowsLocalizationIndicator(translation);
    }
}

void QVZROrvelleWindowController::rearrangeSidebar()
{
    const QString selected = m_selectedComponent ? m_selectedComponent->bundlePath() : QString();
    {
        const QSignalBlocker blocker(m_sidebar->selectionModel());
        m_model->rearrangeObjects();
    }
    selectComponentInSidebar(selected);
}

void QVZROrvelleWindowController::scheduleFilterUpdate()
{
    QTimer::singleShot(0, this, [this] { updateFilteredComponentsList(); });
}

// ---------------------------------------------------------------------------
// Tabs, script sections and the session

int QVZROrvelleWindowController::selectedTabIndex() const
{
    return m_tabView->currentIndex();
}

void QVZROrvelleWindowController::selectTabAtIndex(int index)
{
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
}

void QVZROrvelleWindowController::invalidateSessionState()
{
    if (m_loaded && m_window && m_window->isVisible())
        storeCurrentSession();
}

void QVZROrvelleWindowController::storeCurrentSession()
{
    QVariantMap session{
        {kTabIndex, qint64(selectedTabIndex())},
        {kSectionDefault, qint64(m_scriptsTab->isScriptSectionExpanded(DefaultScriptSection) ? 1 : 0)},
        {kSectionSuggestion, qint64(m_scriptsTab->isScriptSectionExpanded(SuggestionsScriptSection) ? 1 : 0)},
        {kSectionActionURL, qint64(m_scriptsTab->isScriptSectionExpanded(ActionURLScriptSection) ? 1 : 0)},
        {kFilterCategory, qint64(m_filterCategory)},
        {kShowsNonEditable, m_showsNonEditable},
    };
    if (m_selectedComponent && !m_selectedComponent->bundlePath().isEmpty())
        session.insert(kSelectedURL, QUrl::fromLocalFile(m_selectedComponent->bundlePath()).toString());
    if (!m_searchString.isEmpty())
        session.insert(kFilterString, m_searchString);
    if (m_selectedComponent)
        session.insert(kLocalizationName, selectedLocalizationDesignation());
    defaults().setObject(encodeSession(session), kSessions);
}

QByteArray QVZROrvelleWindowController::encodeSession(const QVariantMap &session)
{
    return QVPropertyList::toData(session, QVPropertyList::Format::Binary);
}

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
    const std::optional<QVariantMap> session = decodeSession(defaults().dataForKey(kSessions));
    if (!session)
        return false;
    selectTabAtIndex(int(session->value(kTabIndex, 0).toLongLong()));
    setFilterCategory(int(session->value(kFilterCategory, 0).toLongLong()));
    const QString search = session->value(kFilterString).toString();
    if (!search.isEmpty())
        setSearchString(search);
    const QUrl url(session->value(kSelectedURL).toString());
    const bool found = url.isLocalFile() && selectComponentInSidebar(QDir::cleanPath(url.toLocalFile()));
    if (session->contains(kLocalizationName))
        setSelectedLocalization(session->value(kLocalizationName).toString());
    if (found && selectedTabIndex() == ScriptsTab) {
        m_scriptsTab->setScriptSectionExpanded(DefaultScriptSection,
                                               session->value(kSectionDefault, 0).toLongLong() != 0);
        m_scriptsTab->setScriptSectionExpanded(SuggestionsScriptSection,
                                               session->value(kSectionSuggestion, 0).toLongLong() != 0);
        m_scriptsTab->setScriptSectionExpanded(ActionURLScriptSection,
                                               session->value(kSectionActionURL, 0).toLongLong() != 0);
    }
    setShowsNonEditableComponents(session->value(kShowsNonEditable, false).toBool());
    return true;
}

// ---------------------------------------------------------------------------
// Errors and the window's delegate duties

void QVZROrvelleWindowController::presentError(const QVError &error)
{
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
    if (auto *field = qobject_cast<QLineEdit *>(qApp->focusWidget()); field && m_fields.values().contains(field))
        commitField(field);
    return !m_validator->isErrorPopoverShown();
}

void QVZROrvelleWindowController::windowWillClose(QWidget *)
{
    saveLRUComponentsList();
    saveChangesOfSelectedComponent();
    m_undoStack->clear();
}

// ---------------------------------------------------------------------------
// The editor window following the user's Actions folder on disk: a change
// inside an action bundle updates that one component once the bundle has
// been quiet for a while; any other change (a folder made, renamed or
// removed beside the bundles) reads the whole list again.

void QVZROrvelleWindowController::startWatchingActionsFolder()
{
    if (m_eventStream)
        return;
    m_eventStream = QVFileSystemEventStream::streamForPath(QVZRUserActionsFolderPath());
    m_eventStream->setIncludeFileEvents(true);
    m_eventStream->setLatency(kStreamLatencySeconds);
    m_eventStream->setEventHandler(
        [this](QVFileSystemEventStream &, const QVFileSystemEvent &event) { fileSystemEventOccurred(event); });
    if (!m_eventStream->start()) {
        qCWarning(lcOrvelle).noquote() << "Cannot follow the changes in" << QVZRUserActionsFolderPath();
        m_eventStream.reset();
    }
}

QString QVZROrvelleWindowController::actionPathForPath(const QString &path)
{
    const QString folder = QDir::cleanPath(QVZRUserActionsFolderPath());
    const QString clean = QDir::cleanPath(path);
    if (folder.isEmpty() || !QVZRPathIsInsideFolder(clean, folder) || clean == folder)
        return QString();
    // The walk starts below the Actions folder: a bundle is the first
    // component whose extension is exactly "zraction".
    QString bundle = folder == QLatin1String("/") ? QString() : folder;
    for (const QString &component : clean.mid(folder.size()).split(u'/', Qt::SkipEmptyParts)) {
        bundle += u'/' + component;
        const qsizetype dot = component.lastIndexOf(u'.');
        if (dot > 0 && QStringView(component).mid(dot + 1) == QLatin1String("zraction"))
            return bundle;
    }
    return QString();
}

void QVZROrvelleWindowController::fileSystemEventOccurred(const QVFileSystemEvent &event)
{
    QString path = event.absolutePath();
    // The stream reports paths below the folder with its links resolved; the
    // list knows the bundles by the folder's own path.
    const QString folder = QDir::cleanPath(QVZRUserActionsFolderPath());
    if (m_eventStream) {
        const QString watched = QDir::cleanPath(m_eventStream->watchedPath());
        if (watched != folder && QVZRPathIsInsideFolder(path, watched))
            path = folder + path.mid(watched.size());
    }
    if (QFileInfo(path).fileName() == QLatin1String(".DS_Store"))
        return;
    const QString bundle = actionPathForPath(path);
    if (bundle.isEmpty()) {
        reloadComponentsListFromDisk();
        return;
    }
    // A later event of the same bundle starts its wait again.
    QTimer *&timer = m_pendingBundleUpdates[bundle];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, bundle] {
            if (QTimer *done = m_pendingBundleUpdates.take(bundle))
                done->deleteLater();
            updateComponentWithBundlePath(bundle);
            emit componentUpdatedFromDisk(bundle);
        });
    }
    timer->start(kBundleUpdateDelayMs);
}

void QVZROrvelleWindowController::reloadComponentsListFromDisk()
{
    QList<QVZRComponentPointer> list
        = loadComponentsFromDisk(nullptr, thread(), [this](const QVError &error) { presentError(error); });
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
// The General tab's fields: the localizable ones mark a translation, and the
// identifier and icon fields complete their whole text.

QLineEdit *QVZROrvelleWindowController::createFieldForKeyPath(const QString &keyPath)
{
    QLineEdit *field
        = localizableFieldKeys().contains(keyPath) ? new QVZRLocalizationIndicatorTextField : new QLineEdit;
    if (keyPath == QLatin1String("displayBundleIdentifier") || keyPath == QLatin1String("bundleIconString")) {
        new QVZRWholeTextCompleter(
            field, [this, field](const QString &text) { return m_validator->completionsForField(field, text); });
    }
    return field;
}

// ---------------------------------------------------------------------------
// Tabs and the bottom bar, Escape and clicks while a field is edited, and
// which menu commands are enabled.

// Watches the application's events for the editor window: it may take an
// event (the window's own filter only observes).
class QVZRWindowControllerEventFilter : public QObject
{
public:
    explicit QVZRWindowControllerEventFilter(QVZROrvelleWindowController *controller)
        : QObject(controller)
        , m_controller(controller)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_controller && m_controller->handleWindowEvent(watched, event);
    }

public:
    // The window is being destroyed: its last events (children leaving it)
    // are no longer the controller's.
    void stop() { m_controller = nullptr; }

private:
    QVZROrvelleWindowController *m_controller;
};

// ---------------------------------------------------------------------------
// Setting up

void QVZROrvelleWindowController::setupTabsPopoversAndMenus()
{
    m_validator->setUp();

    m_shownTabIndex = m_tabView->currentIndex();
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        // No way around a refused value: not even the tab widget's own keys.
        if (m_validator->isErrorPopoverShown() && index != m_shownTabIndex) {
            m_tabView->setCurrentIndex(m_shownTabIndex);
            return;
        }
        m_shownTabIndex = index;
        updateBottomBarAndResizeTabViewToFitSpace();
    });
    connect(this, &QVZROrvelleWindowController::selectionChanged, this,
            &QVZROrvelleWindowController::updateBottomBarAndResizeTabViewToFitSpace);

    auto *filter = new QVZRWindowControllerEventFilter(this);
    qApp->installEventFilter(filter);
    connect(m_window, &QVZRComponentEditorWindow::aboutToBeDestroyed, filter, [filter] { filter->stop(); });
    configureValidatedMenus();
    updateBottomBarAndResizeTabViewToFitSpace();
}

QWidget *QVZROrvelleWindowController::buildDetailAreaWithBars(QWidget *tabView)
{
    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("detailView"));
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabView, 1);

    auto *bar = new QVGradientBackgroundView;
    bar->setObjectName(QStringLiteral("detailViewBottomBarBackgroundView"));
    bar->setGradient({{0.0, QColor(246, 246, 246)}, {1.0, QColor(236, 236, 236)}});
    bar->setGradientAngle(90);
    bar->setBorderColor(QColor(200, 200, 200));
    bar->setTopBorderWidth(1);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);

    m_generalBottomView = new QWidget;
    m_generalBottomView->setObjectName(QStringLiteral("generalBottomView"));
    auto *generalLayout = new QHBoxLayout(m_generalBottomView);
    generalLayout->setContentsMargins(0, 0, 0, 0);
    auto *manage = new QToolButton;
    manage->setObjectName(QStringLiteral("manageLocalizationsButton"));
    manage->setText(L("Manage Localizations…"));
    const QImage image = QVZROrvelleImage(QStringLiteral("manage-localizations"));
    if (!image.isNull()) {
        manage->setIcon(QIcon(QPixmap::fromImage(image)));
        manage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(manage, &QToolButton::clicked, m_localizations.get(), &QVZROrvelleLocalizationsSheet::manageLocalizations);
    generalLayout->addWidget(manage);
    generalLayout->addStretch();

    m_resourcesBottomView = new QWidget;
    m_resourcesBottomView->setObjectName(QStringLiteral("resourcesBottomView"));
    auto *resourcesLayout = new QHBoxLayout(m_resourcesBottomView);
    resourcesLayout->setContentsMargins(0, 0, 0, 0);

    barLayout->addWidget(m_generalBottomView, 1);
    barLayout->addWidget(m_resourcesBottomView, 1);
    m_bottomBar = bar;
    layout->addWidget(bar);
    return detail;
}

void QVZROrvelleWindowController::configureValidatedMenus()
{
    QMenuBar *bar = m_window->menuBar();
    QMenu *edit = nullptr;
    for (QAction *item : bar->actions()) {
        if (item->menu() && item->text() == L("Edit"))
            edit = item->menu();
    }
    if (!edit)
        edit = bar->addMenu(L("Edit"));
    edit->addSeparator();
    QAction *remove = edit->addAction(L("Delete"));
    remove->setShortcut(QKeySequence::Delete);
    setMenuCommand(remove, QStringLiteral("delete:"));
    connect(remove, &QAction::triggered, this, &QVZROrvelleWindowController::deleteCommand);
    QAction *find = edit->addAction(L("Find"));
    find->setShortcuts({QKeySequence(Qt::META | Qt::Key_F), QKeySequence::Find});
    setMenuCommand(find, QStringLiteral("findAction:"));
    connect(find, &QAction::triggered, this, &QVZROrvelleWindowController::findAction);

    m_viewMenu = bar->addMenu(L("View"));
    const QList<std::pair<int, QString>> tabs
        = {{GeneralTab, L("General")}, {ScriptsTab, L("Scripts")}, {ResourcesTab, L("Resources")}};
    for (const auto &[index, title] : tabs) {
        QAction *item = m_viewMenu->addAction(title);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(Qt::META | (Qt::Key_1 + index)));
        setMenuCommand(item, QStringLiteral("switchTab:"), index);
        connect(item, &QAction::triggered, this, [this, index] { switchTab(index); });
    }
    m_viewMenu->addSeparator();
    const QList<std::pair<int, QString>> filters = {{FilterAll, L("All Actions")},
                                                    {FilterNotBuiltIn, L("User Installed")},
                                                    {FilterMine, L("My Actions")},
                                                    {FilterRecentlyModified, L("Recently Modified")}};
    for (const auto &[tag, title] : filters) {
        QAction *item = m_viewMenu->addAction(title);
        item->setCheckable(true);
        setMenuCommand(item, QStringLiteral("updateFilter:"), tag);
        connect(item, &QAction::triggered, this, [this, tag] { setFilterCategory(tag); });
    }

    m_actionMenu = bar->addMenu(L("Action"));
    QAction *languages = m_actionMenu->addAction(L("Manage Localizations…"));
    setMenuCommand(languages, QStringLiteral("manageLocalizations:"));
    connect(languages, &QAction::triggered, m_localizations.get(), &QVZROrvelleLocalizationsSheet::manageLocalizations);
    m_actionMenu->addSeparator();
    QAction *addResourceItem = m_actionMenu->addAction(L("Add Resource…"));
    setMenuCommand(addResourceItem, QStringLiteral("addResource:"));
    connect(addResourceItem, &QAction::triggered, m_resourcesTab.get(), &QVZROrvelleResourcesTab::addResource);
    QAction *addScriptItem = m_actionMenu->addAction(L("Add Script…"));
    setMenuCommand(addScriptItem, QStringLiteral("addAdditionalScript:"));
    connect(addScriptItem, &QAction::triggered, m_scriptsTab.get(), &QVZROrvelleScriptsTab::addAdditionalScript);

    for (QAction *item : bar->actions()) {
        if (QMenu *menu = item->menu())
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu, true); });
    }
    validateMenuBarItems();
}

// ---------------------------------------------------------------------------
// Tabs and the bottom bar

void QVZROrvelleWindowController::switchTab(int index)
{
    endEditing();
    if (m_validator->isErrorPopoverShown()) {
        // The tab bar stays on the shown tab, the field keeps being edited.
        if (m_validator->errorCacheTextField())
            m_validator->errorCacheTextField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
    if (m_tabView->currentIndex() != ResourcesTab)
        emit resourcesPreviewShouldHide();
    QAbstractItemView *resources = m_resourcesTab->resourcesTableView();
    if (m_tabView->currentIndex() == ResourcesTab && resources)
        resources->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
    invalidateSessionState();
    updateBottomBarAndResizeTabViewToFitSpace();
}

void QVZROrvelleWindowController::updateBottomBarAndResizeTabViewToFitSpace()
{
    if (!m_bottomBar)
        return;
    const int tab = m_tabView->currentIndex();
    const bool editable = m_selectedComponent && m_selectedComponent->isEditable();
    const bool general = tab == GeneralTab;
    const bool resources = tab == ResourcesTab && editable;
    m_generalBottomView->setVisible(general);
    m_resourcesBottomView->setVisible(resources);
    // Without the bar the tab view reaches the bottom of the detail area.
    m_bottomBar->setVisible(tab == GeneralTab || tab == ResourcesTab);
}

void QVZROrvelleWindowController::findAction()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void QVZROrvelleWindowController::deleteCommand()
{
    QAbstractItemView *resources = m_resourcesTab->resourcesTableView();
    if (resources && resources->hasFocus())
        emit removeSelectedResourcesRequested();
}

void QVZROrvelleWindowController::endEditing()
{
    if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
}

bool QVZROrvelleWindowController::handleWindowEvent(QObject *watched, QEvent *event)
{
    if (!m_window)
        return false;
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // A press on the tab bar switches through switchTab; while a refused
    // value is shown, a press elsewhere than its field and the menus is
    // dropped. Which widget (and, with it, the focus) a press is for is
    // decided first: the widget's own handling comes too late to stop it.
    const auto takePress = [this, type](QWidget *target, const QPoint &position, Qt::MouseButton button) {
        if (target == m_tabView->tabBar()) {
            const int index = m_tabView->tabBar()->tabAt(position);
            if (button == Qt::LeftButton && type == QEvent::MouseButtonPress && index >= 0)
                switchTab(index);
            return true;
        }
        if (!m_validator->isErrorPopoverShown())
            return false;
        if ((m_validator->errorCacheTextField() && isInside(target, m_validator->errorCacheTextField()))
            || isInside(target, m_window->menuBar()))
            return false;
        if (m_validator->errorCacheTextField() && !m_validator->errorCacheTextField()->hasFocus())
            m_validator->errorCacheTextField()->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (!watched->isWidgetType()) {
        if (press && watched == static_cast<QObject *>(m_window->windowHandle())) {
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            QWidget *target = m_window->childAt(position);
            return target
                && takePress(target, target->mapFrom(m_window, position), static_cast<QMouseEvent *>(event)->button());
        }
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);

    if (type == QEvent::Show) {
        // The window's context menus: their commands are validated as they open.
        if (auto *menu = qobject_cast<QMenu *>(widget);
            menu && menuBelongsToWindow(menu) && !isInside(menu, m_window->menuBar()))
            validateMenu(menu, false);
        return false;
    }
    if (widget->window() != m_window)
        return false;

    switch (type) {
    case QEvent::ShortcutOverride:
        // A key may reach a menu command: its state must be current.
        validateMenuBarItems();
        return false;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (widget == m_window) {
            if (type == QEvent::Hide) {
                // Also while the window is destroyed: nothing else is touched.
                m_validator->windowWillHide();
            } else {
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
        if (!field || isCellEditor(field))
            return false;
        if (key->key() == Qt::Key_Escape) {
            if (m_validator->isErrorPopoverShown()) {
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
        if (takePress(widget, mouse->position().toPoint(), mouse->button()))
            return true;
        if (m_validator->isErrorPopoverShown())
            return false; // a press in the field itself
        if (mouse->button() == Qt::RightButton && isInside(widget, m_sidebar->viewport())) {
            const QModelIndex index
                = m_sidebar->indexAt(m_sidebar->viewport()->mapFrom(widget, mouse->position().toPoint()));
            const QVZRComponentPointer clicked = m_model->componentAtRow(index.row());
            m_clickedComponentPath = clicked ? clicked->bundlePath() : QString();
        }
        // A click that reaches nothing ends editing and closes the info.
        if (m_validator->bundleIdentifierWarningAction()) {
            const QList<QObject *> buttons = m_validator->bundleIdentifierWarningAction()->associatedObjects();
            if (std::any_of(buttons.cbegin(), buttons.cend(), [widget](QObject *o) { return o == widget; }))
                return false;
        }
        m_validator->closeInfoPopover();
        if (isBackground(widget))
            endEditing();
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Menu validation

void QVZROrvelleWindowController::setMenuCommand(QAction *item, const QString &command, int tag)
{
    item->setProperty(kMenuCommandProperty, command);
    item->setProperty(kMenuTagProperty, tag);
}

QString QVZROrvelleWindowController::menuCommand(const QAction *item)
{
    return item ? item->property(kMenuCommandProperty).toString() : QString();
}

int QVZROrvelleWindowController::menuCommandTag(const QAction *item)
{
    return item ? item->property(kMenuTagProperty).toInt() : 0;
}

QVZRComponentPointer QVZROrvelleWindowController::clickedComponentForMenuItem(const QAction *item) const
{
    // The menu built for a row names it; else the row right-clicked last.
    QString path = m_clickedComponentPath;
    for (QObject *object : item->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(object); menu && menu->property("clickedComponentBundlePath").isValid())
            path = menu->property("clickedComponentBundlePath").toString();
    }
    return path.isEmpty() ? nullptr : queryComponentsListWithBundlePath(path);
}

bool QVZROrvelleWindowController::validateMenuItem(QAction *item)
{
    const QString command = menuCommand(item);
    const int tag = menuCommandTag(item);
    if (command == QLatin1String("switchTab:"))
        item->setChecked(tag == m_tabView->currentIndex());
    else if (command == QLatin1String("updateFilter:"))
        item->setChecked(tag == m_filterCategory);

    if (m_validator->isErrorPopoverShown())
        return false;

    const bool selected = bool(m_selectedComponent);
    const bool editable = selected && m_selectedComponent->isEditable();
    if (command == QLatin1String("moveClickedComponentToTrash:") || command == QLatin1String("renameClickedComponent:")
        || command == QLatin1String("revealClickedComponentInFinder:")) {
        const QVZRComponentPointer clicked = clickedComponentForMenuItem(item);
        return clicked && clicked->isEditable();
    }
    if (command == QLatin1String("setClickedResourcesAsActionIcon:")) {
        // The item's data: the clicked files' paths. Enabled unless the first
        // is the icon already or no image.
        const QStringList paths = item->data().toStringList();
        if (paths.isEmpty() || paths.first().isEmpty())
            return true;
        const auto *action = qobject_cast<const QVZREditableAction *>(m_selectedComponent.get());
        const QString iconName = action ? action->bundleIconString() : QString();
        const QString name = QFileInfo(paths.first()).fileName();
        const bool isIcon = !iconName.isEmpty() && (name == iconName || QFileInfo(name).completeBaseName() == iconName);
        return !isIcon && QVZRIsImageFileAtPath(paths.first());
    }
    if (command == QLatin1String("duplicateSelectedComponent:"))
        return selected;
    if (command == QLatin1String("addResource:") || command == QLatin1String("addAdditionalScript:")
        || command == QLatin1String("moveToTrash:"))
        return editable;
    if (command == QLatin1String("delete:")) {
        QAbstractItemView *resources = m_resourcesTab->resourcesTableView();
        return resources && resources->hasFocus() && resources->selectionModel()
            && resources->selectionModel()->hasSelection();
    }
    if (command == QLatin1String("switchTab:"))
        return selected;
    if (command == QLatin1String("updateFilter:"))
        return m_contentAvailable && (tag != FilterMine || !myBundleIdentifier().isEmpty());
    // A built-in's languages are never changed.
    if (command == QLatin1String("manageLocalizations:"))
        return editable;
    if (command == QLatin1String("undo:"))
        return m_undoStack->canUndo();
    if (command == QLatin1String("redo:"))
        return m_undoStack->canRedo();
    return true;
}

bool QVZROrvelleWindowController::menuBelongsToWindow(const QMenu *menu) const
{
    const QWidget *owner = menu;
    while (owner && qobject_cast<const QMenu *>(owner))
        owner = owner->parentWidget();
    return owner && owner->window() == m_window;
}

void QVZROrvelleWindowController::validateMenu(QMenu *menu, bool everyItem)
{
    for (QAction *item : menu->actions()) {
        if (item->isSeparator() || item->menu() || qobject_cast<QWidgetAction *>(item))
            continue;
        if (everyItem || !menuCommand(item).isEmpty())
            item->setEnabled(validateMenuItem(item));
    }
}

void QVZROrvelleWindowController::validateMenuBarItems()
{
    if (!m_window)
        return;
    const auto walk = [this](const auto &self, QMenu *menu) -> void {
        validateMenu(menu, true);
        for (QAction *item : menu->actions()) {
            if (item->menu())
                self(self, item->menu());
        }
    };
    for (QAction *item : m_window->menuBar()->actions()) {
        if (item->menu())
            walk(walk, item->menu());
    }
}
