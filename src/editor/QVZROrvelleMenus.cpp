// The editor window's menu bar and the validation of its commands.
#include "QVZROrvelleMenus.h"

#include "QVUserDefaults.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRComponentEditorWindow.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRCustomMenuAndDrawingTableView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QWidgetAction>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::kMyBundleIdentifier;
using QVZROrvelleShorthands::L;

// The names of two dynamic properties kept on each item. setMenuCommand writes both, and
// menuCommand and menuCommandTag read them back. An item that was never given them yields an
// invalid QVariant, which reads as an empty string and 0.
const char *const kMenuCommandProperty = "zinnorMenuCommand";
const char *const kMenuTagProperty = "zinnorMenuTag";

// Asked at each validation and not kept here, so the "My Actions" item follows a change of the
// stored identifier.
QString myBundleIdentifier()
{
    return QVZROrvelleUserDefaults().stringForKey(kMyBundleIdentifier);
}

// Climbs the parent chain starting with the widget itself, so a widget counts as inside itself. A
// null widget or a null ancestor gives false.
bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

QVZROrvelleMenus::QVZROrvelleMenus(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{ }

// Runs before buildValidatedMenus, which looks for the Edit menu made here and appends to it. The
// connections take the controller's bundle commands and undo stack, so those have to exist by now.
void QVZROrvelleMenus::buildMenus()
{
    QMenu *file = m_controller.window()->menuBar()->addMenu(L("File"));
    QAction *newAction = file->addAction(L("New Action"));
    // The first sequence is the primary one, shown beside the title; the platform's standard key
    // works as well.
    newAction->setShortcuts({QKeySequence(Qt::META | Qt::Key_N), QKeySequence::New});
    connect(newAction, &QAction::triggered, &m_controller.bundleCommands(),
            &QVZROrvelleBundleCommands::createNewAction);
    setMenuCommand(newAction, QStringLiteral("createNewAction:"));
    QAction *duplicate = file->addAction(L("Duplicate Action"));
    duplicate->setShortcut(QKeySequence(Qt::META | Qt::Key_D));
    connect(duplicate, &QAction::triggered, &m_controller.bundleCommands(),
            &QVZROrvelleBundleCommands::duplicateSelectedComponent);
    setMenuCommand(duplicate, QStringLiteral("duplicateSelectedComponent:"));
    QAction *trash = file->addAction(L("Move to Trash"));
    trash->setShortcut(QKeySequence(Qt::META | Qt::Key_Backspace));
    setMenuCommand(trash, QStringLiteral("moveToTrash:"));
    // The component is checked again at the trigger, because the enabled state dates from the last
    // validation. With nothing selected or a built-in selected, nothing happens.
    connect(trash, &QAction::triggered, this, [this] {
        const auto component = m_controller.selectedComponent();
        if (component && component->isEditable())
            m_controller.bundleCommands().moveComponentToTrash(component);
    });
    QAction *reveal = file->addAction(L("Show in File Manager"));
    connect(reveal, &QAction::triggered, this,
            [this] { m_controller.bundleCommands().revealComponent(m_controller.selectedComponent()); });
    setMenuCommand(reveal, QStringLiteral("revealSelectedComponentInFinder:"));

    QMenu *edit = m_controller.window()->menuBar()->addMenu(L("Edit"));
    // An action made by the stack follows it between validations too: its enabled state changes
    // with canUndo, and its text is the prefix followed by the text of the next command.
    QAction *undo = m_controller.editing().undoStack()->createUndoAction(edit, L("Undo"));
    undo->setShortcuts({QKeySequence(Qt::META | Qt::Key_Z), QKeySequence::Undo});
    QAction *redo = m_controller.editing().undoStack()->createRedoAction(edit, L("Redo"));
    redo->setShortcuts({QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
    setMenuCommand(undo, QStringLiteral("undo:"));
    setMenuCommand(redo, QStringLiteral("redo:"));
    edit->addAction(undo);
    edit->addAction(redo);
    // Both actions also belong to the window directly, so their shortcuts do not depend on the
    // menu that shows them. The window thereby becomes one of their associated objects, beside the
    // menu.
    m_controller.window()->addAction(undo);
    m_controller.window()->addAction(redo);
}

// Meant to run once, after buildMenus: a second call would add each item again and connect the
// bar's menus twice.
void QVZROrvelleMenus::buildValidatedMenus()
{
    QMenuBar *bar = m_controller.window()->menuBar();
    QMenu *edit = nullptr;
    // Found by its translated title. Both builders use L("Edit"), so the match holds in every
    // language; if no such menu is there, one is made.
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
    connect(remove, &QAction::triggered, &m_controller, &QVZROrvelleWindowController::deleteCommand);
    QAction *find = edit->addAction(L("Find"));
    find->setShortcuts({QKeySequence(Qt::META | Qt::Key_F), QKeySequence::Find});
    setMenuCommand(find, QStringLiteral("findAction:"));
    connect(find, &QAction::triggered, &m_controller, &QVZROrvelleWindowController::findAction);

    m_viewMenu = bar->addMenu(L("View"));
    const QList<std::pair<int, QString>> tabs = {{QVZROrvelleWindowController::GeneralTab, L("General")},
                                                 {QVZROrvelleWindowController::ScriptsTab, L("Scripts")},
                                                 {QVZROrvelleWindowController::ResourcesTab, L("Resources")}};
    for (const auto &[index, title] : tabs) {
        QAction *item = m_viewMenu->addAction(title);
        // Qt flips a checkable item whenever it is triggered, also when its tab is the current one
        // already. The mark is set from the real state again by the next validateMenuItem.
        item->setCheckable(true);
        // Qt's digit key codes are consecutive, so index 0 gets Meta+1 and index 2 gets Meta+3.
        // This works for indexes 0 to 8.
        item->setShortcut(QKeySequence(Qt::META | (Qt::Key_1 + index)));
        setMenuCommand(item, QStringLiteral("switchTab:"), index);
        connect(item, &QAction::triggered, this, [this, index] { m_controller.tabs().switchTab(index); });
    }
    m_viewMenu->addSeparator();
    const QList<std::pair<int, QString>> filters
        = {{QVZROrvelleFilter::FilterAll, L("All Actions")},
           {QVZROrvelleFilter::FilterNotBuiltIn, L("User Installed")},
           {QVZROrvelleFilter::FilterMine, L("My Actions")},
           {QVZROrvelleFilter::FilterRecentlyModified, L("Recently Modified")}};
    for (const auto &[tag, title] : filters) {
        QAction *item = m_viewMenu->addAction(title);
        item->setCheckable(true);
        setMenuCommand(item, QStringLiteral("updateFilter:"), tag);
        connect(item, &QAction::triggered, this, [this, tag] { m_controller.filter().setFilterCategory(tag); });
    }

    m_actionMenu = bar->addMenu(L("Action"));
    QAction *languages = m_actionMenu->addAction(L("Manage Localizations…"));
    setMenuCommand(languages, QStringLiteral("manageLocalizations:"));
    connect(languages, &QAction::triggered, &m_controller.localizationsSheet(),
            &QVZROrvelleLocalizationsSheet::manageLocalizations);
    m_actionMenu->addSeparator();
    QAction *addResourceItem = m_actionMenu->addAction(L("Add Resource…"));
    setMenuCommand(addResourceItem, QStringLiteral("addResource:"));
    connect(addResourceItem, &QAction::triggered, &m_controller.resourcesTab(), &QVZROrvelleResourcesTab::addResource);
    QAction *addScriptItem = m_actionMenu->addAction(L("Add Script…"));
    setMenuCommand(addScriptItem, QStringLiteral("addAdditionalScript:"));
    connect(addScriptItem, &QAction::triggered, &m_controller.scriptsTab(),
            &QVZROrvelleScriptsTab::addAdditionalScript);

    // Last of the building steps, so that the File menu from buildMenus and the three menus above
    // are all connected. A menu added to the bar later has to be connected by whoever adds it.
    for (QAction *item : bar->actions()) {
        if (QMenu *menu = item->menu())
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu, true); });
    }
    // Shortcuts work without a menu having been opened, so the first enabled states are set here
    // and not left to aboutToShow.
    validateMenuBarItems();
}

// The tag defaults to 0, which is also a possible tab index. It has a meaning only together with
// the command: validateMenuItem looks at it for "switchTab:" and "updateFilter:".
void QVZROrvelleMenus::setMenuCommand(QAction *item, const QString &command, int tag)
{
    item->setProperty(kMenuCommandProperty, command);
    item->setProperty(kMenuTagProperty, tag);
}

QString QVZROrvelleMenus::menuCommand(const QAction *item)
{
    return item ? item->property(kMenuCommandProperty).toString() : QString();
}

int QVZROrvelleMenus::menuCommandTag(const QAction *item)
{
    return item ? item->property(kMenuTagProperty).toInt() : 0;
}

std::shared_ptr<QVZREditableComponent> QVZROrvelleMenus::clickedComponentForMenuItem(const QAction *item) const
{
    // The menu built for a row names it; else the row right-clicked last.
    QString path = m_clickedComponentPath;
    // An action can be in several menus; the last one that has the property wins. A property that
    // is set but empty replaces the remembered path too, and the result is then null.
    for (QObject *object : item->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(object); menu && menu->property("clickedComponentBundlePath").isValid())
            path = menu->property("clickedComponentBundlePath").toString();
    }
    return path.isEmpty() ? nullptr : m_controller.queryComponentsListWithBundlePath(path);
}

// The check marks are set before any return, so they are right even on an item that ends up
// disabled.
bool QVZROrvelleMenus::validateMenuItem(QAction *item)
{
    const QString command = menuCommand(item);
    const int tag = menuCommandTag(item);
    if (command == QLatin1String("switchTab:"))
        item->setChecked(tag == m_controller.tabs().tabView()->currentIndex());
    else if (command == QLatin1String("updateFilter:"))
        item->setChecked(tag == m_controller.filter().filterCategory());

    // While the error popover is shown every item validated here is off, including undo and items
    // without a command.
    if (m_controller.validator().isErrorPopoverShown())
        return false;

    const auto component = m_controller.selectedComponent();
    const bool selected = bool(component);
    const bool editable = selected && component->isEditable();
    // These three go by the row that was clicked, which need not be the selected component, so
    // `editable` above does not apply to them.
    if (command == QLatin1String("moveClickedComponentToTrash:") || command == QLatin1String("renameClickedComponent:")
        || command == QLatin1String("revealClickedComponentInFinder:")) {
        const auto clicked = clickedComponentForMenuItem(item);
        return clicked && clicked->isEditable();
    }
    if (command == QLatin1String("setClickedResourcesAsActionIcon:")) {
        // The item's data: the clicked files' paths. Enabled unless the first
        // is the icon already or no image.
        const QStringList paths = item->data().toStringList();
        // Without a path the item stays enabled; the command itself returns on an empty list.
        if (paths.isEmpty() || paths.first().isEmpty())
            return true;
        const auto *action = qobject_cast<const QVZREditableAction *>(component.get());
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
        // The table itself must have the focus. While a name is edited in it the editor has the
        // focus, so the action is disabled and its Delete shortcut does not take the key from the
        // text.
        QAbstractItemView *resources = m_controller.resourcesTab().resourcesTableView();
        return resources && resources->hasFocus() && resources->selectionModel()
            && resources->selectionModel()->hasSelection();
    }
    if (command == QLatin1String("switchTab:"))
        return selected;
    // "My Actions" needs an identifier to compare with, so it is off while none is stored; the
    // other filters need only the content.
    if (command == QLatin1String("updateFilter:"))
        return m_controller.isContentAvailable()
            && (tag != QVZROrvelleFilter::FilterMine || !myBundleIdentifier().isEmpty());
    // A built-in's languages are never changed.
    if (command == QLatin1String("manageLocalizations:"))
        return editable;
    if (command == QLatin1String("undo:"))
        return m_controller.editing().undoStack()->canUndo();
    if (command == QLatin1String("redo:"))
        return m_controller.editing().undoStack()->canRedo();
    // Commands not named above, and items with no command, are enabled.
    return true;
}

// Climbs through parent menus to the first widget that is no menu and compares its window. A menu
// without such a parent belongs to no window and gives false.
bool QVZROrvelleMenus::menuBelongsToWindow(const QMenu *menu) const
{
    const QWidget *owner = menu;
    while (owner && qobject_cast<const QMenu *>(owner))
        owner = owner->parentWidget();
    return owner && owner->window() == m_controller.window();
}

void QVZROrvelleMenus::validateMenu(QMenu *menu, bool everyItem)
{
    for (QAction *item : menu->actions()) {
        // Separators, submenu titles and embedded widgets keep the state they have.
        if (item->isSeparator() || item->menu() || qobject_cast<QWidgetAction *>(item))
            continue;
        // With everyItem false, an item without a command keeps the enabled state its maker gave
        // it; with true it would be enabled by validateMenuItem's final return.
        if (everyItem || !menuCommand(item).isEmpty())
            item->setEnabled(validateMenuItem(item));
    }
}

void QVZROrvelleMenus::validateMenuBarItems()
{
    if (!m_controller.window())
        return;
    // A lambda cannot name itself, so it is passed to itself for the recursion. validateMenu skips
    // submenu titles, and their contents are reached here.
    const auto walk = [this](const auto &self, QMenu *menu) -> void {
        validateMenu(menu, true);
        for (QAction *item : menu->actions()) {
            if (item->menu())
                self(self, item->menu());
        }
    };
    for (QAction *item : m_controller.window()->menuBar()->actions()) {
        if (item->menu())
            walk(walk, item->menu());
    }
}

// The bar's own menus pass menuBelongsToWindow as well, since the bar is their parent; isInside
// keeps them out of this narrower pass.
void QVZROrvelleMenus::menuWillShow(QMenu *menu)
{
    // The window's context menus: their commands are validated as they open
    // (the menu bar's validate themselves).
    if (menuBelongsToWindow(menu) && !isInside(menu, m_controller.window()->menuBar()))
        validateMenu(menu, false);
}

} // namespace zinnor

#include "moc_QVZROrvelleMenus.cpp"
