// The editor window's tabs and bottom bar, the popovers at its fields (a
// refused value and the identifier's warning), Escape and clicks while a
// field is edited, what the identifier and icon fields complete to, and
// which menu commands are enabled.
#include "QVZROrvelleWindowController.h"

#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRComponentListModel.h"
#include "QVZREditableAction.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "widgets/QVZRCustomMenuAndDrawingTableView.h"
#include "widgets/QVZRFieldPopover.h"
#include "widgets/QVZRPopupPopover.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>

namespace {

using QVZROrvelleShorthands::L;

// Dynamic property names that tie a menu item to its command and tag. setMenuCommand writes them,
// menuCommand and menuCommandTag read them back, and validateMenuItem decides by them alone, so a
// renamed command must change in both places.
const char *const kMenuCommandProperty = "zinnorMenuCommand";
const char *const kMenuTagProperty = "zinnorMenuTag";
using QVZROrvelleShorthands::kMyBundleIdentifier;

QString myBundleIdentifier()
{
    return QVZROrvelleUserDefaults().stringForKey(kMyBundleIdentifier);
}

// The editor errors a field shows at itself, with the value to put back.
bool isRecoverableFieldError(const QVError &error)
{
    // Codes have a meaning only within their domain, so the domain is compared before the code is
    // looked at.
    if (error.domain() != QVZRComponentEditorErrorDomain)
        return false;
    switch (error.code()) {
    case QVZRComponentEditorErrorInvalidBundleIdentifier:
    case QVZRComponentEditorErrorBundleIdentifierTemplatePrefix:
    case QVZRComponentEditorErrorBundleIdentifierNotUnique:
    case QVZRComponentEditorErrorInvalidBundleName:
    case QVZRComponentEditorErrorInvalidEmailAddress:
    case QVZRComponentEditorErrorInvalidFileName:
    case QVZRComponentEditorErrorFileAlreadyExists:
        return true;
    default:
        return false;
    }
}

// The widget itself counts as inside, and a null widget or a null ancestor gives false. The walk
// follows parents across window borders, so a popup menu counts as inside the menu bar or field it
// is parented to.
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
    // The walk starts at the parent, so a list or table is not taken for its own cell editor.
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
    // Labels and plain containers pass this test. The casts are needed because buttons, scroll
    // bars and the like may also refuse the focus, and a press on them must not end editing as a
    // press on empty space does.
    return widget->focusPolicy() == Qt::NoFocus && !qobject_cast<const QAbstractButton *>(widget)
        && !qobject_cast<const QTabBar *>(widget) && !qobject_cast<const QScrollBar *>(widget)
        && !qobject_cast<const QMenuBar *>(widget) && !isCellEditor(widget);
}

} // namespace

// Watches the application's events for the editor window: it may take an
// event (the window's own filter only observes).
class QVZRWindowControllerEventFilter : public QObject
{
public:
    // The filter is a child of the controller and goes with it. Its pointer is a plain one, which
    // stop() sets to null when the window goes first.
    explicit QVZRWindowControllerEventFilter(QVZROrvelleWindowController *controller)
        : QObject(controller)
        , m_controller(controller)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true drops the event before its receiver sees it; after stop() everything
        // passes.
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
    // Both popovers are made before the event filter is installed and before the warning action
    // exists. handleWindowEvent and updateIdentifierWarning use m_infoPopover without a null test
    // and rely on this order.
    m_errorPopover = new QVZRFieldPopover(QVZRFieldPopover::Style::Error, m_window);
    m_errorPopover->setObjectName(QStringLiteral("errorPopover"));
    m_infoPopover = new QVZRFieldPopover(QVZRFieldPopover::Style::Info, m_window);
    m_infoPopover->setObjectName(QStringLiteral("infoPopover"));
    // What the recommendation asks for: the prefix is set in the settings.
    auto *openSettings = new QPushButton(L("Open Settings…"));
    // Without a focus policy the button does not pull the focus out of the identifier field, so a
    // click on it does not commit a half typed value.
    openSettings->setFocusPolicy(Qt::NoFocus);
    connect(openSettings, &QPushButton::clicked, this, [this] {
        closeInfoPopover();
        QVZROrvelleSettingsWindowController::sharedInstance().showWindow();
    });
    m_infoPopover->setExtraControl(openSettings);
    connect(m_infoPopover, &QVZRFieldPopover::closed, this, [this] {
        // The warning's tooltip says it again once the popover is gone.
        updateIdentifierWarning();
    });

    // The warning beside the identifier; its click explains it.
    if (QLineEdit *identifier = fieldForKeyPath(QStringLiteral("displayBundleIdentifier"))) {
        // The action stays null if there is no field for this key path; the methods that use the
        // warning test for that.
        m_identifierWarning = identifier->addAction(m_window->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                                    QLineEdit::TrailingPosition);
        m_identifierWarning->setObjectName(QStringLiteral("bundleIdentifierWarningButton"));
        m_identifierWarning->setVisible(false);
        connect(m_identifierWarning, &QAction::triggered, this, &QVZROrvelleWindowController::showInfoPopover);
    }

    // After each field's own commit: a value that was taken closes the error.
    for (QLineEdit *field : std::as_const(m_fields))
        connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldDidEndEditing(field); });

    // m_shownTabIndex is the last tab that was accepted. Suppose tab 0 is shown with a refused
    // value and the widget moves to tab 2: the handler sets 0 again, which calls it once more with
    // 0. That equals m_shownTabIndex, so the inner call passes the guard and updates the bottom
    // bar, and the outer one returns.
    m_shownTabIndex = m_tabView->currentIndex();
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        // No way around a refused value: not even the tab widget's own keys.
        if (isErrorPopoverShown() && index != m_shownTabIndex) {
            m_tabView->setCurrentIndex(m_shownTabIndex);
            return;
        }
        m_shownTabIndex = index;
        updateBottomBarAndResizeTabViewToFitSpace();
    });
    connect(this, &QVZROrvelleWindowController::selectionChanged, this,
            &QVZROrvelleWindowController::updateBottomBarAndResizeTabViewToFitSpace);

    auto *filter = new QVZRWindowControllerEventFilter(this);
    // Installed on the application, the filter sees the events of all its objects, other windows
    // and native window handles included. handleWindowEvent therefore has to sort out what belongs
    // to this window.
    qApp->installEventFilter(filter);
    connect(m_window, &QVZRComponentEditorWindow::aboutToBeDestroyed, filter, [filter] { filter->stop(); });
    configureValidatedMenus();
    updateBottomBarAndResizeTabViewToFitSpace();
}

// Stacks the tab view over the bottom bar and returns the whole without a parent, so the caller
// has to place it. The tab view is moved into the new widget by the layout.
QWidget *QVZROrvelleWindowController::buildDetailAreaWithBars(QWidget *tabView)
{
    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("detailView"));
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the tab view the height that the bar frees when it is hidden.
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
    connect(manage, &QToolButton::clicked, this, &QVZROrvelleWindowController::manageLocalizations);
    generalLayout->addWidget(manage);
    generalLayout->addStretch();

    m_resourcesBottomView = new QWidget;
    m_resourcesBottomView->setObjectName(QStringLiteral("resourcesBottomView"));
    auto *resourcesLayout = new QHBoxLayout(m_resourcesBottomView);
    resourcesLayout->setContentsMargins(0, 0, 0, 0);

    // Both views have the same stretch, but they belong to different tabs, so at most one is
    // visible and it gets the full width; a hidden widget takes no room in the layout.
    barLayout->addWidget(m_generalBottomView, 1);
    barLayout->addWidget(m_resourcesBottomView, 1);
    // Set after both views exist: updateBottomBarAndResizeTabViewToFitSpace takes a null
    // m_bottomBar as the sign that nothing is built yet.
    m_bottomBar = bar;
    layout->addWidget(bar);
    return detail;
}

// Extends the window's menu bar and gives the new items their command names. The items act through
// triggered, while their enabled state and check marks come from validateMenuItem, so a new
// command needs both a connection here and, unless it may always be enabled, a case there.
void QVZROrvelleWindowController::configureValidatedMenus()
{
    QMenuBar *bar = m_window->menuBar();
    QMenu *edit = nullptr;
    // The Edit menu is found by its localized title. One made elsewhere is reused if its title
    // comes from the same string; otherwise a second lookup result does not exist and a new menu
    // is added.
    for (QAction *item : bar->actions()) {
        if (item->menu() && item->text() == L("Edit"))
            edit = item->menu();
    }
    if (!edit)
        edit = bar->addMenu(L("Edit"));
    edit->addSeparator();
    QAction *remove = edit->addAction(L("Delete"));
    // This key also deletes text in fields. The item is enabled only while the resources table has
    // the focus and a selection, and a disabled action does not answer to its shortcut.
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
    // The tab's index serves as its tag and picks its key: index 0 gives Key_1 and index 2 gives
    // Key_3. Tabs beyond the ninth would leave the digit keys.
    for (const auto &[index, title] : tabs) {
        QAction *item = m_viewMenu->addAction(title);
        // Triggering a checkable item flips its mark, even when its tab is shown already.
        // validateMenuItem sets the mark from the real state again before the menu is next seen.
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
    connect(languages, &QAction::triggered, this, &QVZROrvelleWindowController::manageLocalizations);
    m_actionMenu->addSeparator();
    QAction *addResourceItem = m_actionMenu->addAction(L("Add Resource…"));
    setMenuCommand(addResourceItem, QStringLiteral("addResource:"));
    connect(addResourceItem, &QAction::triggered, this, &QVZROrvelleWindowController::addResource);
    QAction *addScriptItem = m_actionMenu->addAction(L("Add Script…"));
    setMenuCommand(addScriptItem, QStringLiteral("addAdditionalScript:"));
    connect(addScriptItem, &QAction::triggered, this, &QVZROrvelleWindowController::addAdditionalScript);

    // This covers the top level menus that were in the bar before this method as well as the ones
    // added above. A menu added to the bar later is not connected here, though
    // validateMenuBarItems still reaches it.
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
    // Taking the focus away commits the edited value at once, so a refusal is already on screen
    // when the next line asks for it. Switching first would leave the refused field on a hidden
    // tab.
    endEditing();
    if (isErrorPopoverShown()) {
        // The tab bar stays on the shown tab, the field keeps being edited.
        if (m_errorCacheField)
            m_errorCacheField->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An index out of range leaves the tab as it is. The steps below ask for the current index
    // instead of the argument, so they hold in that case too.
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
    if (m_tabView->currentIndex() != ResourcesTab)
        emit resourcesPreviewShouldHide();
    // On the resources tab the table gets the focus, which the Delete command depends on. On the
    // other tabs nothing keeps the focus, so no field starts out being edited.
    QAbstractItemView *resources = resourcesTableView();
    if (m_tabView->currentIndex() == ResourcesTab && resources)
        resources->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
    invalidateSessionState();
    // Called here as well because setCurrentIndex emits no currentChanged when the tab is already
    // the current one.
    updateBottomBarAndResizeTabViewToFitSpace();
}

void QVZROrvelleWindowController::updateBottomBarAndResizeTabViewToFitSpace()
{
    if (!m_bottomBar)
        return;
    // The General view depends on the tab alone, the Resources view also on an editable component.
    // For a component that cannot be edited the Resources tab therefore keeps its bar, but with
    // nothing in it.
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
    // With the old search text selected, typing replaces it.
    m_searchField->selectAll();
}

void QVZROrvelleWindowController::deleteCommand()
{
    // The focus is asked for again here, so the command does nothing while the user is elsewhere.
    // The removal itself is left to whoever receives the signal.
    QAbstractItemView *resources = resourcesTableView();
    if (resources && resources->hasFocus())
        emit removeSelectedResourcesRequested();
}

void QVZROrvelleWindowController::endEditing()
{
    // A line edit that loses the focus emits editingFinished, and the commit hangs on that signal.
    // Both run before this returns, so callers can test isErrorPopoverShown directly afterwards.
    if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
}

// ---------------------------------------------------------------------------
// The error popover

bool QVZROrvelleWindowController::isErrorPopoverShown() const
{
    // The visible popover is itself the state "a refused value is pending". Tab changes, presses,
    // keys and menu validation all ask here, so hiding the popover by whatever way lifts those
    // restrictions.
    return m_errorPopover && m_errorPopover->isVisible();
}

// Shows a refused value at its field and returns true. False means the error was not shown here:
// it is of another kind, carries no value to put back, or no visible field is being edited.
bool QVZROrvelleWindowController::presentErrorAtEditedField(const QVError &error)
{
    if (!isRecoverableFieldError(error) || !m_errorPopover)
        return false;
    m_errorPopover->setText(error.localizedDescription() + QStringLiteral("\n\n")
                            + L("Press the “Escape” key to discard changes."));
    // The previous refusal is forgotten first, so that a return below cannot leave an old value
    // paired with a new message.
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
    // The field being edited: the one whose value is being stored, or the
    // focused one the user has typed into.
    QLineEdit *field = m_fieldBeingCommitted;
    if (!field) {
        auto *focused = qobject_cast<QLineEdit *>(m_window->focusWidget());
        field = focused && focused->isModified() ? focused : nullptr;
    }
    // A field of a hidden window is not being edited.
    if (!error.userInfo().contains(kQVZRComponentEditorErrorRecoveryValueKey) || !field || !field->isVisible()) {
        // A popover left from an earlier refusal would now carry the new text at the wrong field,
        // so it is closed.
        if (isErrorPopoverShown())
            m_errorPopover->hide();
        return false;
    }
    m_errorCacheValue = QVZRComponentEditorError::recoveryValue(error);
    m_errorCacheField = field;
    // Tells fieldDidEndEditing, which runs after the commit for the same editingFinished signal,
    // that the value was refused. It has to be set before that handler runs, or the popover would
    // be closed as soon as it appeared.
    m_errorPresentedDuringCommit = true;
    // The field goes on being edited with what was typed.
    field->setFocus(Qt::OtherFocusReason);
    m_errorPopover->showRelativeTo(field);
    // The popover is visible by now, so this pass disables the menu commands; closeErrorPopover
    // runs it again to bring them back.
    validateMenuBarItems();
    return true;
}

// Puts the last good value into the field but stores nothing. setText also resets the field's
// modified mark, so presentErrorAtEditedField no longer takes it for one the user has typed into.
// The popover is left to the caller.
void QVZROrvelleWindowController::recoverCachedError()
{
    if (m_errorCacheField)
        m_errorCacheField->setText(m_errorCacheValue);
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
}

// Leaves the cached field and value alone; the callers clear them, before or after, as they need.
void QVZROrvelleWindowController::closeErrorPopover()
{
    if (isErrorPopoverShown())
        m_errorPopover->hide();
    validateMenuBarItems();
}

void QVZROrvelleWindowController::fieldDidEndEditing(QLineEdit *field)
{
    Q_UNUSED(field);
    // Reads the flag and resets it in one step. If a typed value is refused, the flag is true and
    // this returns with the popover open. When the mended value is then accepted, the flag is
    // still false from the last reset, and the lines below close the popover and refresh the
    // fields.
    if (std::exchange(m_errorPresentedDuringCommit, false))
        return; // refused again: the popover stays
    // The ordinary case: no refusal was pending, so there is nothing to clean up and the fields
    // need no refresh.
    if (!isErrorPopoverShown() && !m_errorCacheField)
        return;
    // Another value was taken: the field shows what is stored again.
    closeErrorPopover();
    m_errorCacheField.clear();
    m_errorCacheValue.clear();
    refreshFields();
}

// Called for the application's events in general; true drops the event, false lets it go on. The
// order of the tests matters: native window first, then menus, which are windows of their own, and
// only then the widgets of this window.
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
        // Presses on the tab bar are taken whatever the button, so the bar does not switch by
        // itself. Only a left single press on a tab leads to switchTab; tabAt gives -1 beside the
        // tabs, and that press does nothing. This comes before the popover test because switchTab
        // deals with a refused value on its own.
        if (target == m_tabView->tabBar()) {
            const int index = m_tabView->tabBar()->tabAt(position);
            if (button == Qt::LeftButton && type == QEvent::MouseButtonPress && index >= 0)
                switchTab(index);
            return true;
        }
        if (!isErrorPopoverShown())
            return false;
        // The field must stay usable so the value can be mended, and the menus may open, though
        // their commands are disabled meanwhile.
        if ((m_errorCacheField && isInside(target, m_errorCacheField)) || isInside(target, m_window->menuBar()))
            return false;
        // A dropped press must not leave the refused field without the focus, or Escape would no
        // longer reach it.
        if (m_errorCacheField && !m_errorCacheField->hasFocus())
            m_errorCacheField->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (!watched->isWidgetType()) {
        // The native window receives the press before Qt passes it to a widget and moves the
        // focus, so this is where a press can still be stopped in time. One that is let through
        // comes again as a widget event and meets the same test below.
        if (press && watched == static_cast<QObject *>(m_window->windowHandle())) {
            // The position is relative to the window, while tabAt expects the tab bar's own
            // coordinates; hence the mapping to the target. Where no child lies under the press,
            // it is not taken here.
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            QWidget *target = m_window->childAt(position);
            return target
                && takePress(target, target->mapFrom(m_window, position), static_cast<QMouseEvent *>(event)->button());
        }
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);

    // Handled before the window test below, since a menu is a window of its own and would be
    // turned away there. Menus of the menu bar are left out, as their aboutToShow validates them
    // already.
    if (type == QEvent::Show) {
        // The window's context menus: their commands are validated as they open.
        if (auto *menu = qobject_cast<QMenu *>(widget);
            menu && menuBelongsToWindow(menu) && !isInside(menu, m_window->menuBar()))
            validateMenu(menu, false);
        return false;
    }
    // Events of dialogs, popovers and other windows pass untouched.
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
        // Children are hidden, moved and resized too, for instance at a tab change; only the
        // window's own events concern the popovers.
        if (widget == m_window) {
            if (type == QEvent::Hide) {
                // Also while the window is destroyed: nothing else is touched.
                m_errorPopover->hide();
                m_infoPopover->hide();
                m_errorCacheField.clear();
            } else {
                if (isErrorPopoverShown())
                    m_errorPopover->reposition();
                if (m_infoPopover->isVisible())
                    m_infoPopover->reposition();
            }
        }
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *field = qobject_cast<QLineEdit *>(widget);
        // Editors inside a list or table keep their own handling of Escape and Tab.
        if (!field || isCellEditor(field))
            return false;
        if (key->key() == Qt::Key_Escape) {
            if (isErrorPopoverShown()) {
                // The order counts: the old value goes back and the popover closes before
                // endEditing commits the field. The commit then sees the restored text, and
                // fieldDidEndEditing finds no pending refusal. The key itself still goes on to the
                // field.
                recoverCachedError();
                closeErrorPopover();
            }
            closeInfoPopover();
            endEditing();
            return false;
        }
        // A refused value keeps its field until it is mended or discarded;
        // the menu keys (Super) are off meanwhile and type nothing either.
        if (isErrorPopoverShown() && field == m_errorCacheField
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
        if (isErrorPopoverShown())
            return false; // a press in the field itself
        // Remembers the row under a right click before its context menu opens, since that row need
        // not be the selected one. The path is stored instead of the component, and
        // clickedComponentForMenuItem looks it up when needed. A click on no component clears it.
        if (mouse->button() == Qt::RightButton && isInside(widget, m_sidebar->viewport())) {
            const QModelIndex index
                = m_sidebar->indexAt(m_sidebar->viewport()->mapFrom(widget, mouse->position().toPoint()));
            const QVZRComponentPointer clicked = m_model->componentAtRow(index.row());
            m_clickedComponentPath = clicked ? clicked->bundlePath() : QString();
        }
        // A click that reaches nothing ends editing and closes the info.
        if (m_identifierWarning) {
            const QList<QObject *> buttons = m_identifierWarning->associatedObjects();
            if (std::any_of(buttons.cbegin(), buttons.cend(), [widget](QObject *o) { return o == widget; }))
                return false;
        }
        closeInfoPopover();
        // Ending the editing may itself bring up the error popover; the press is passed on
        // regardless.
        if (isBackground(widget))
            endEditing();
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The identifier: unique among the user's actions, its warning and info

bool QVZROrvelleWindowController::validateBundleIdentifierIsUnique(const QVZRComponentPointer &component,
                                                                   const QString &identifier, QVError *error) const
{
    // A built-in's identifier stays allowed: a user copy replaces it.
    const bool taken = std::any_of(m_componentsList.cbegin(), m_componentsList.cend(), [&](const auto &other) {
        // The component is not compared with itself, so storing its present identifier again is
        // accepted. The comparison respects case: identifiers that differ only in case count as
        // different.
        return other != component && other->isEditable() && other->bundleIdentifier() == identifier;
    });
    if (!taken)
        return true;
    // The value to put back travels with the error. presentErrorAtEditedField shows the refusal at
    // the field only if this key is present.
    const QString recovery
        = component->displayBundleIdentifier().isNull() ? QStringLiteral("") : component->displayBundleIdentifier();
    QVSetError(error,
               QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorBundleIdentifierNotUnique,
                                                       {{kQVZRComponentEditorErrorRecoveryValueKey, recovery}}));
    return false;
}

void QVZROrvelleWindowController::updateIdentifierWarning()
{
    if (!m_identifierWarning)
        return;
    // No selection, a component that cannot be edited and a valid identifier all mean no warning.
    const bool warn
        = m_selectedComponent && m_selectedComponent->isEditable() && !m_selectedComponent->isValidBundleIdentifier();
    m_identifierWarning->setVisible(warn);
    // While the popover is open the tooltip stays empty, so the same message is not shown twice.
    // The popover's closed signal leads back here and restores it.
    m_identifierWarning->setToolTip(
        warn && !m_infoPopover->isVisible() ? m_selectedComponent->bundleIdentifierValidationMessage() : QString());
    // The explanation has lost its subject, for example after the identifier was mended or another
    // component was selected.
    if (!warn)
        closeInfoPopover();
}

void QVZROrvelleWindowController::showInfoPopover()
{
    // A further click on the warning leaves the open popover in place and only closes the
    // filter's.
    if (m_infoPopover->isVisible()) {
        if (m_filterPopover)
            m_filterPopover->close();
        return;
    }
    if (!m_selectedComponent || !m_identifierWarning)
        return;
    m_identifierWarning->setToolTip(QString());
    QVError validation;
    // Called for the error it fills in; the text shown is that error's description.
    m_selectedComponent->validateBundleIdentifier(&validation);
    QString message = validation.localizedDescription();
    // The advice and its settings button appear only if no prefix is stored and the component has
    // no identifier of its own. Once either exists, the validation message stands alone.
    const bool recommend = QVZROrvelleUserDefaults().objectForKey(kMyBundleIdentifier).isNull()
        && m_selectedComponent->displayBundleIdentifier().isNull();
    if (recommend) {
        message += QStringLiteral("\n\n")
            + L("It is recommended to set your own Action identifier prefix in the @@settings window.");
    }
    m_infoPopover->setExtraControlVisible(recommend);
    m_infoPopover->setText(message);
    // The field is the fallback. The loop does not stop at the first hit, so the last visible
    // widget the action belongs to becomes the anchor.
    QWidget *anchor = fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    for (QObject *object : m_identifierWarning->associatedObjects()) {
        if (auto *button = qobject_cast<QWidget *>(object); button && button->isVisible())
            anchor = button;
    }
    m_infoPopover->showRelativeTo(anchor);
}

void QVZROrvelleWindowController::closeInfoPopover()
{
    if (m_infoPopover && m_infoPopover->isVisible())
        m_infoPopover->hide();
}

// ---------------------------------------------------------------------------
// Completion

QStringList QVZROrvelleWindowController::completionsForField(const QLineEdit *field, const QString &text) const
{
    // Empty text completes to nothing; otherwise it would match the prefix and every image name.
    if (!field || text.isEmpty())
        return {};
    if (field == fieldForKeyPath(QStringLiteral("displayBundleIdentifier"))) {
        // Completes towards the user's own prefix, with case respected. With a prefix of
        // com.example, typing com.ex offers com.example followed by the infix, while com.example.x
        // offers nothing, because the prefix no longer starts with the typed text.
        const QString prefix = myBundleIdentifier();
        if (!prefix.isEmpty() && prefix.startsWith(text))
            return {prefix + QVZREditableComponent::bundleIdentifierInfix()};
        return {};
    }
    if (field == fieldForKeyPath(QStringLiteral("bundleIconString")) && m_selectedComponent) {
        QStringList names;
        for (const QVZRComponentEditorFileItem *item : m_selectedComponent->resourceItems()) {
            const QString name = item->fileName();
            // The name is compared first, so the image test runs only for files that match.
            if (name.startsWith(text) && QVZRIsImageFileAtPath(item->path()))
                names << name;
        }
        return names;
    }
    return {};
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
    // An item without a command gives an empty string, which validateMenu uses to tell foreign
    // items in context menus from the window's own.
    return item ? item->property(kMenuCommandProperty).toString() : QString();
}

int QVZROrvelleWindowController::menuCommandTag(const QAction *item)
{
    // A missing tag reads as 0, the same as a real tag 0, so it means something only together with
    // the command.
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
    // The path is looked up anew at each call, so the answer follows the current list and not the
    // one at the time of the click. No path gives null.
    return path.isEmpty() ? nullptr : queryComponentsListWithBundlePath(path);
}

// Returns whether the item may be used and, for tabs and filters, also sets its check mark. The
// caller applies the result. Further down, the commands that act on the clicked row are judged by
// that row, the others by the selection or the focus.
bool QVZROrvelleWindowController::validateMenuItem(QAction *item)
{
    const QString command = menuCommand(item);
    const int tag = menuCommandTag(item);
    if (command == QLatin1String("switchTab:"))
        item->setChecked(tag == m_tabView->currentIndex());
    else if (command == QLatin1String("updateFilter:"))
        item->setChecked(tag == m_filterCategory);

    // Comes after the check marks, so they stay right even while a refused value disables the
    // commands.
    if (isErrorPopoverShown())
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
        // Without a selection, or with a component that is no editable action, the cast gives null
        // and no file counts as the icon.
        const auto *action = qobject_cast<const QVZREditableAction *>(m_selectedComponent.get());
        const QString iconName = action ? action->bundleIconString() : QString();
        const QString name = QFileInfo(paths.first()).fileName();
        // The icon may be named with or without its suffix. For logo.png both logo.png and logo
        // match; for logo.small.png the complete base name is logo.small, so logo does not match.
        const bool isIcon = !iconName.isEmpty() && (name == iconName || QFileInfo(name).completeBaseName() == iconName);
        return !isIcon && QVZRIsImageFileAtPath(paths.first());
    }
    if (command == QLatin1String("duplicateSelectedComponent:"))
        return selected;
    if (command == QLatin1String("addResource:") || command == QLatin1String("addAdditionalScript:")
        || command == QLatin1String("moveToTrash:"))
        return editable;
    if (command == QLatin1String("delete:")) {
        QAbstractItemView *resources = resourcesTableView();
        // The same focus test as in deleteCommand, plus a selection, so the item is not offered
        // when there is nothing to remove.
        return resources && resources->hasFocus() && resources->selectionModel()
            && resources->selectionModel()->hasSelection();
    }
    if (command == QLatin1String("switchTab:"))
        return selected;
    // The user's own actions are told by the prefix, so that filter is off until one is set.
    if (command == QLatin1String("updateFilter:"))
        return m_contentAvailable && (tag != FilterMine || !myBundleIdentifier().isEmpty());
    // A built-in's languages are never changed.
    if (command == QLatin1String("manageLocalizations:"))
        return editable;
    if (command == QLatin1String("undo:"))
        return m_undoStack->canUndo();
    if (command == QLatin1String("redo:"))
        return m_undoStack->canRedo();
    // Items without a command and commands not named above are enabled, except while a refused
    // value is pending.
    return true;
}

bool QVZROrvelleWindowController::menuBelongsToWindow(const QMenu *menu) const
{
    // Submenus are climbed until the first parent that is not a menu. A menu without such a parent
    // belongs to no window and is not validated.
    const QWidget *owner = menu;
    while (owner && qobject_cast<const QMenu *>(owner))
        owner = owner->parentWidget();
    return owner && owner->window() == m_window;
}

void QVZROrvelleWindowController::validateMenu(QMenu *menu, bool everyItem)
{
    for (QAction *item : menu->actions()) {
        // An entry that opens a submenu keeps its state, so the submenu can be opened even when
        // the commands in it are disabled.
        if (item->isSeparator() || item->menu() || qobject_cast<QWidgetAction *>(item))
            continue;
        // For a context menu everyItem is false, and items without a command, such as a text
        // field's own Copy and Paste, keep the state their maker gave them.
        if (everyItem || !menuCommand(item).isEmpty())
            item->setEnabled(validateMenuItem(item));
    }
}

void QVZROrvelleWindowController::validateMenuBarItems()
{
    // Goes through the whole menu bar, submenus included. Validating a menu as it opens is not
    // enough, because shortcuts work without opening it and depend on the enabled state left from
    // the last pass.
    if (!m_window)
        return;
    // A lambda cannot name itself, so it is handed to itself as the first argument to recurse.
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
