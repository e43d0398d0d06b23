// The main window's commands on the selected items (the action menu's file,
// text, terminal and index entries, and the application menus' entries that
// reach the controller) and the validation that enables and names every
// entry before it is shown or its key fires.
//
// File operations go to the file manager and terminal services; commands
// that need typed text attach a text input handler made by the installed
// handler factory. A command that cannot run here (no handler for its text,
// no file manager to show item properties) has its entry off and beeps when
// it is run anyway. Moving to the trash is recorded in the window's undo
// history, whose undo brings the items back.
#include "QVZRItemCommands.h"

#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileType.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVProcess.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVStringTransformations.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRActionMenu.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRControllerSettings.h"
#include "QVZRDisplayContext.h"
#include "QVZRDropTarget.h"
#include "QVZREjectAction.h"
#include "QVZREmptyFolderItem.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHabits.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowKeys.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"
#include "QVZRTagAction.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QUndoCommand>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;

QVZRTextInputHandlerFactory &handlers()
{
    return QVZRTextInputHandlerFactory::sharedFactory();
}

// Moving items to the trash, undone by bringing them back.
class MoveToTrashCommand : public QUndoCommand
{
public:
    MoveToTrashCommand(QMap<QString, QString> trashed, const QString &text)
        : QUndoCommand(text)
        , m_trashed(std::move(trashed))
    { }
    void undo() override { QVFileBrowserServices::sharedInstance().undoMoveToTrash(m_trashed); }
    // The first push only records what was done; a redo moves the items
    // back to the trash.
    void redo() override
    {
        if (m_done) {
            QVFileBrowserServices::sharedInstance().moveToTrash(m_trashed.keys());
            m_trashed = QVFileBrowserServices::sharedInstance().lastTrashedItems();
        }
        m_done = true;
    }

private:
    QMap<QString, QString> m_trashed;
    bool m_done = false;
};

} // namespace

QVZRItemCommands::QVZRItemCommands(QVZRMainWindowController &controller)
    : m_controller(controller)
{ }

QVZRItemCommands::~QVZRItemCommands() = default;

QVZRMainItemListManager &QVZRItemCommands::list() const
{
    return m_controller.mainItemListManager();
}

std::shared_ptr<QVZRItem> QVZRItemCommands::selectionItem() const
{
    if (std::shared_ptr<QVZRItem> item = list().multipleSelectionItem())
        return item;
    const QVZRItemListManager::ItemList items = list().selectedItems();
    return items.isEmpty() ? nullptr : QVZRItemFactories::multipleSelectionItemWithItems(items);
}

// ----------------------------------------------------------------------
// Commands.

void QVZRItemCommands::assignAbbreviationCommand()
{
    m_controller.opener().registerHabitsForSelectedItem(QVZRHabitReasonAssignAbbreviation);
    m_controller.keys().assignAbbreviation();
}

void QVZRItemCommands::revealInConfiguration()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonRevealInIndex);
    if (const std::shared_ptr<QVZRItem> shown = item->itemForRevealingInConfiguration()) {
        QVZRConfigurationManager::sharedInstance().revealItem(shown);
        return;
    }
    QMessageBox alert(QMessageBox::NoIcon, QString(), QVLocalizedString(QStringLiteral("_itemNotInIndexAlertMessage")),
                      QMessageBox::NoButton);
    alert.addButton(QVLocalizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    alert.exec();
}

void QVZRItemCommands::openConfiguration()
{
    QVZRConfigurationManager::sharedInstance().openConfigurationWindow();
}

void QVZRItemCommands::openDocument()
{
    m_controller.opener().openSelectedItemWithModifierFlags(Qt::NoModifier);
}

void QVZRItemCommands::toggleAutohide()
{
    const bool autohide = !boolDefault(QStringLiteral("Autohide"), true);
    QVUserDefaults::standardUserDefaults().setBool(autohide, QStringLiteral("Autohide"));
    if (autohide)
        QVZRWindowManager::windowManager().hideZinnorApplication();
}

void QVZRItemCommands::getFileBrowserSelection()
{
    const std::optional<QStringList> paths = QVFileBrowserServices::sharedInstance().selectedPaths();
    if (!paths || paths->isEmpty()) {
        QVBeep();
        return;
    }
    m_controller.abbreviationSearch().pastePaths(*paths);
}

void QVZRItemCommands::dropFileBrowserSelection()
{
    const std::optional<QStringList> paths = QVFileBrowserServices::sharedInstance().selectedPaths();
    if (!paths || paths->isEmpty()) {
        QVBeep();
        return;
    }
    m_controller.dropTarget().dropItem(QVZRItemFactories::itemWithPaths(*paths));
}

void QVZRItemCommands::selectAll()
{
    if (!m_controller.window().isItemListOpen()) {
        QVBeep();
        return;
    }
    list().stageAllItems();
    if (QVZRItemListViewController *list = m_controller.window().itemListViewController())
        list->refreshAllItems();
}

void QVZRItemCommands::deleteSelection()
{
    QVZRItemListManager &list = this->list();
    const std::shared_ptr<QVZRItem> selected = list.selectedItem();
    if (!selected)
        return;
    if (list.isStagedItem(*selected)) {
        list.unstageSelectedItem();
        if (list.displayContextOptions() & 0x200)
            m_controller.browsing().removeItemsFromList({selected}, false);
        else if (QVZRItemListViewController *view = m_controller.window().itemListViewController())
            view->refreshAllItems();
        return;
    }
    const QString historyClass = QVZRClipboardHistoryItem::staticClassName();
    if (selected->className() != historyClass)
        return;
    const Qt::KeyboardModifiers held = m_controller.environment().heldModifiers
        ? m_controller.environment().heldModifiers()
        : Qt::KeyboardModifiers();
    if (held & Qt::AltModifier) {
        QVZRClipboardHistory::clipboardHistory().clearHistory();
        return;
    }
    QVZRItemListManager::ItemList entries;
    for (const std::shared_ptr<QVZRItem> &item : list.selectedItems())
        if (item && item->className() == historyClass)
            entries.append(item);
    list.unstageItems(entries);
    QVZRClipboardHistory::clipboardHistory().removeItems(entries);
}

void QVZRItemCommands::getInfo()
{
    const std::shared_ptr<QVZRItem> item = selectionItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonGetInfo);
    const std::optional<QStringList> paths = item->verifiedPaths();
    if (!paths || paths->isEmpty())
        return;
    // Without a file manager to show them (it beeps), the window stays.
    if (!QVFileBrowserServices::sharedInstance().getInfoForPaths(*paths))
        return;
    QVZRWindowManager::windowManager().hideZinnorWindow();
    m_controller.browsing().unstageAllItems();
}

void QVZRItemCommands::eject()
{
    const std::optional<QSet<QString>> ejectable = ejectablePaths();
    if (!ejectable || ejectable->isEmpty())
        return;
    QStringList paths = ejectable->values();
    paths.sort();
    m_controller.browsing().browseMountedVolumes(paths.first());
    QVFileBrowserServices::sharedInstance().ejectDevicesAtPaths(paths);
    m_controller.browsing().unstageAllItems();
}

void QVZRItemCommands::duplicate()
{
    const std::shared_ptr<QVZRItem> item = selectionItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonDuplicate);
    const std::optional<QStringList> paths = item->verifiedPaths();
    if (!paths || paths->isEmpty())
        return;
    QPointer<QVZRItemCommands> self(this);
    QVFileBrowserServices::sharedInstance().duplicatePaths(*paths, [self](std::optional<QStringList> copies) {
        if (self)
            self->didDuplicatePaths(copies.value_or(QStringList()));
    });
}

void QVZRItemCommands::didDuplicatePaths(const QStringList &paths)
{
    if (!paths.isEmpty()) {
        const QString first = paths.first();
        std::shared_ptr<QVZRItem> shown;
        const std::shared_ptr<QVZRSnippetsRule> rule = QVZRConfiguration::isConfigurationInitialized()
            ? QVZRIndexingRule::firstExistingRule<QVZRSnippetsRule>()
            : nullptr;
        if (rule && rule->snippetsFolders().contains(QFileInfo(first).absolutePath())) {
            const QList<std::shared_ptr<QVZRSnippetItemBase>> added = rule->addSnippetsAtPaths(paths);
            if (!added.isEmpty())
                shown = added.first();
            rule->updateIndexForReason(QStringLiteral("snippet(s) duplicated"));
        }
        if (!shown)
            shown = QVZRItem::itemWithPath(first, QString());
        list().showSiblingsOfItem(shown, true, false);
        if (paths.size() == 1 && boolDefault(QStringLiteral("DuplicateTriggersRename"), true))
            m_controller.abbreviationSearch().attachTextInputHandler(
                handlers().renameHandlerForItem(list().selectedItem()));
    }
    m_controller.browsing().unstageAllItems();
}

bool QVZRItemCommands::getPathItemForRemovingSelectedTagNames(std::shared_ptr<QVZRItem> *pathItem,
                                                                       QStringList *tagNames) const
{
    const QVZRItemListManager::ItemList selected = list().selectedItems();
    if (selected.isEmpty())
        return false;
    for (const std::shared_ptr<QVZRItem> &item : selected)
        if (!item || item->className() != QVZRTagAction::tagGroupClassName())
            return false;
    const std::shared_ptr<QVZRDisplayContext> context = list().displayContext();
    if (!context || !context->isBrowsingInfo())
        return false;
    const std::shared_ptr<QVZRItem> parent = context->parentItem();
    if (!parent || parent->path().isEmpty())
        return false;
    if (pathItem)
        *pathItem = parent;
    if (tagNames) {
        tagNames->clear();
        for (const std::shared_ptr<QVZRItem> &item : selected)
            tagNames->append(item->originalName());
    }
    return true;
}

void QVZRItemCommands::removeTag()
{
    std::shared_ptr<QVZRItem> file;
    QStringList tagNames;
    if (!getPathItemForRemovingSelectedTagNames(&file, &tagNames))
        return;
    const std::shared_ptr<QVZRItem> action
        = QVZRTagAction::tagActionWithParent(nullptr, QVZRTagAction::remove, tagNames);
    if (!action)
        return;
    action->openInDisplayContext(nullptr, file, QVZRLaunchOptions(), nullptr);
    list().refreshItemListContent(list().items());
    list().unstageAllItems();
}

void QVZRItemCommands::moveToTrash()
{
    const std::shared_ptr<QVZRItem> item = selectionItem();
    const std::optional<QStringList> paths = item ? item->verifiedPaths() : std::nullopt;
    if (!paths || paths->isEmpty())
        return;
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    const QStringList moved = services.moveToTrash(*paths);
    if (moved.isEmpty())
        return;
    QMap<QString, QString> trashed;
    const QMap<QString, QString> &last = services.lastTrashedItems();
    for (const QString &path : moved)
        if (last.contains(path))
            trashed.insert(path, last.value(path));
    if (!trashed.isEmpty())
        m_undoStack.push(
            new MoveToTrashCommand(trashed, QVLocalizedStringFromTable(QStringLiteral("Move to Trash"),
                                                                       QStringLiteral("MainMenu"))));
}

std::shared_ptr<QVZRTextInputHandler> QVZRItemCommands::textCommandHandler(const QString &command,
                                                                                    bool *found) const
{
    if (found)
        *found = false;
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return nullptr;
    const auto foundFor = [found](bool something) {
        if (found)
            *found = something;
        return something;
    };
    if (command == QLatin1String("rename"))
        return foundFor(!item->verifiedPath().isEmpty()) ? handlers().renameHandlerForItem(item) : nullptr;
    if (command == QLatin1String("newFolder")) {
        const QString folder
            = selectedFolder(true, list().itemListMode() == QVZRMainItemListManager::BrowsingMode);
        return foundFor(!folder.isEmpty())
            ? handlers().newFolderHandlerForItem(QVZRItem::itemWithPath(folder, QString()))
            : nullptr;
    }
    if (command == QLatin1String("newFolderWithSelection")) {
        const std::shared_ptr<QVZRItem> selection = selectionItem();
        return foundFor(selection && selection->allowsNewFolderWithSelectionAction())
            ? handlers().newFolderWithSelectionHandlerForItem(selection)
            : nullptr;
    }
    if (command == QLatin1String("appendText"))
        return foundFor(true) ? handlers().appendTextHandlerForItem(item) : nullptr;
    if (command == QLatin1String("prependText"))
        return foundFor(true) ? handlers().prependTextHandlerForItem(item) : nullptr;
    if (command == QLatin1String("runTerminalCommandHere")) {
        const QString folder = selectedFolder(false, false);
        return foundFor(!folder.isEmpty()) ? handlers().shellCommandHandlerWithDirectory(folder, QString()) : nullptr;
    }
    if (command == QLatin1String("runTerminalCommandWith")) {
        const QString path = item->verifiedPath();
        if (!foundFor(!path.isEmpty()))
            return nullptr;
        const QFileInfo info(path);
        return handlers().shellCommandHandlerWithDirectory(info.absolutePath(), info.fileName());
    }
    return nullptr;
}

void QVZRItemCommands::performTextCommand(const QString &command)
{
    bool found = false;
    if (const std::shared_ptr<QVZRTextInputHandler> handler = textCommandHandler(command, &found))
        m_controller.abbreviationSearch().attachTextInputHandler(handler);
    else if (found)
        // The selection suits the command, but nothing here takes its text.
        QVBeep();
}

void QVZRItemCommands::rename()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonRename);
    performTextCommand(QStringLiteral("rename"));
}

void QVZRItemCommands::newFolder()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonNewFolder);
    performTextCommand(QStringLiteral("newFolder"));
}

void QVZRItemCommands::newFolderWithSelection()
{
    m_controller.opener().registerHabitsForSelectedItem(QVZRHabitReasonNewFolderWithSelection);
    performTextCommand(QStringLiteral("newFolderWithSelection"));
}

void QVZRItemCommands::appendText()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonAppendPrepend);
    performTextCommand(QStringLiteral("appendText"));
}

void QVZRItemCommands::prependText()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonAppendPrepend);
    performTextCommand(QStringLiteral("prependText"));
}

void QVZRItemCommands::search()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonSearchFileContents);
    m_controller.abbreviationSearch().attachTextInputHandler(handlers().fileContentSearchHandlerForItem(item));
}

void QVZRItemCommands::quickLook(bool fullScreen)
{
    QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    if (panel.isOpen()) {
        if (fullScreen)
            panel.goFullscreen();
        else
            panel.close();
        return;
    }
    if (!m_controller.opener().openQuickLookForItem(list().selectedItem(), fullScreen))
        QVBeep();
}

void QVZRItemCommands::openTerminalHere()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonOpenTerminalHere);
    const QString folder = selectedFolder(false, false);
    if (folder.isEmpty())
        return;
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("CommandLine"));
    QVTerminalServices::sharedInstance().openTerminalWindowAtPath(folder);
    QVZRWindowManager::windowManager().hideZinnorWindow();
}

void QVZRItemCommands::runTerminalCommandHere()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonRunTerminalCommandHere);
    performTextCommand(QStringLiteral("runTerminalCommandHere"));
}

void QVZRItemCommands::runTerminalCommandWith()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonRunTerminalCommandWith);
    performTextCommand(QStringLiteral("runTerminalCommandWith"));
}

std::optional<QStringList> QVZRItemCommands::visiblePaths() const
{
    if (!m_controller.window().isItemListOpen() || list().isSendToInProgress())
        return std::nullopt;
    QStringList paths;
    for (const std::shared_ptr<QVZRItem> &item : list().items()) {
        const QString path = item ? item->path() : QString();
        if (path.isEmpty())
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

QString QVZRItemCommands::selectedFolder(bool packagesAreFiles, bool browsing) const
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    const QString path = item ? item->path() : QString();
    if (path.isEmpty())
        return QString();
    if (std::dynamic_pointer_cast<QVZREmptyFolderItem>(item))
        return path;
    const QString parent = QFileInfo(path).absolutePath();
    if (browsing)
        return parent;
    if (const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path))
        if (file->isFolder() || (!packagesAreFiles && file->isPackage()))
            return path;
    return parent;
}

std::optional<QSet<QString>> QVZRItemCommands::ejectablePaths() const
{
    return QVZREjectAction::ejectablePathsFromPaths(list().selectedPaths());
}

void QVZRItemCommands::performMenuCommand(const QString &name)
{
    using Command = void (QVZRItemCommands::*)();
    static const QHash<QString, Command> commands = {
        {QStringLiteral("assignAbbreviation"), &QVZRItemCommands::assignAbbreviationCommand},
        {QStringLiteral("revealInConfiguration"), &QVZRItemCommands::revealInConfiguration},
        {QStringLiteral("openConfiguration"), &QVZRItemCommands::openConfiguration},
        {QStringLiteral("openDocument"), &QVZRItemCommands::openDocument},
        {QStringLiteral("toggleAutohide"), &QVZRItemCommands::toggleAutohide},
        {QStringLiteral("getFileBrowserSelection"), &QVZRItemCommands::getFileBrowserSelection},
        {QStringLiteral("dropFileBrowserSelection"), &QVZRItemCommands::dropFileBrowserSelection},
        {QStringLiteral("selectAll"), &QVZRItemCommands::selectAll},
        {QStringLiteral("delete"), &QVZRItemCommands::deleteSelection},
        {QStringLiteral("getInfo"), &QVZRItemCommands::getInfo},
        {QStringLiteral("eject"), &QVZRItemCommands::eject},
        {QStringLiteral("duplicate"), &QVZRItemCommands::duplicate},
        {QStringLiteral("removeTag"), &QVZRItemCommands::removeTag},
        {QStringLiteral("moveToTrash"), &QVZRItemCommands::moveToTrash},
        {QStringLiteral("rename"), &QVZRItemCommands::rename},
        {QStringLiteral("newFolder"), &QVZRItemCommands::newFolder},
        {QStringLiteral("newFolderWithSelection"), &QVZRItemCommands::newFolderWithSelection},
        {QStringLiteral("appendText"), &QVZRItemCommands::appendText},
        {QStringLiteral("prependText"), &QVZRItemCommands::prependText},
        {QStringLiteral("search"), &QVZRItemCommands::search},
        {QStringLiteral("quickLook"), qOverload<>(&QVZRItemCommands::quickLook)},
        {QStringLiteral("slideshow"), &QVZRItemCommands::slideshow},
        {QStringLiteral("openTerminalHere"), &QVZRItemCommands::openTerminalHere},
        {QStringLiteral("runTerminalCommandHere"), &QVZRItemCommands::runTerminalCommandHere},
        {QStringLiteral("runTerminalCommandWith"), &QVZRItemCommands::runTerminalCommandWith},
    };
    // Commands of the rest of the main window.
    static const QHash<QString, std::function<void(QVZRMainWindowController &)>> others = {
        {QStringLiteral("openLocation"), [](QVZRMainWindowController &c) { c.browsing().openLocation(); }},
        {QStringLiteral("searchInSpotlight"), [](QVZRMainWindowController &c) { c.browsing().searchInSpotlight(); }},
        {QStringLiteral("calculator"), [](QVZRMainWindowController &c) { c.browsing().runCalculator(); }},
        {QStringLiteral("cmSendTo"), [](QVZRMainWindowController &c) { c.keys().handleTabKeyEvent(); }},
        {QStringLiteral("cmPaste"), [](QVZRMainWindowController &c) { c.abbreviationSearch().paste(); }},
        {QStringLiteral("cmCreateNewContent"),
         [](QVZRMainWindowController &c) { c.browsing().performCreateNewContentAction(); }},
        {QStringLiteral("cmShowChildren"),
         [](QVZRMainWindowController &c) { c.browsing().showChildrenOfSelectedItem(Qt::NoModifier); }},
        {QStringLiteral("cmShowDetails"),
         [](QVZRMainWindowController &c) { c.browsing().showChildrenOfSelectedItem(Qt::AltModifier); }},
        {QStringLiteral("cmShowDescendants"),
         [](QVZRMainWindowController &c) {
             c.browsing().showChildrenOfSelectedItem(Qt::AltModifier | Qt::ShiftModifier);
         }},
    };
    // Opening (false) and copying (true) with the modifiers.
    static const QHash<QString, std::pair<bool, Qt::KeyboardModifiers>> forwards = {
        {QStringLiteral("cmOpen"), {false, Qt::NoModifier}},
        {QStringLiteral("cmOptionOpen"), {false, Qt::AltModifier}},
        {QStringLiteral("cmControlOpen"), {false, Qt::ControlModifier}},
        {QStringLiteral("cmShiftOpen"), {false, Qt::ShiftModifier}},
        {QStringLiteral("cmOptionShiftOpen"), {false, Qt::AltModifier | Qt::ShiftModifier}},
        {QStringLiteral("cmControlShiftOpen"), {false, Qt::ControlModifier | Qt::ShiftModifier}},
        {QStringLiteral("cmReveal"), {false, Qt::MetaModifier}},
        {QStringLiteral("cmShiftReveal"), {false, Qt::MetaModifier | Qt::ShiftModifier}},
        {QStringLiteral("cmControlReveal"), {false, Qt::MetaModifier | Qt::ControlModifier}},
        {QStringLiteral("cmCopy"), {true, Qt::NoModifier}},
        {QStringLiteral("cmCopyAndPaste"), {true, Qt::ShiftModifier}},
        {QStringLiteral("cmOptionCopy"), {true, Qt::AltModifier}},
        {QStringLiteral("cmOptionCopyAndPaste"), {true, Qt::AltModifier | Qt::ShiftModifier}},
    };
    if (const auto found = commands.constFind(name); found != commands.cend()) {
        (this->*found.value())();
    } else if (const auto other = others.constFind(name); other != others.cend()) {
        other.value()(m_controller);
    } else if (const auto forward = forwards.constFind(name); forward != forwards.cend()) {
        if (forward->first)
            m_controller.opener().copySelectedItemWithModifierFlags(forward->second);
        else
            m_controller.opener().openSelectedItemWithModifierFlags(forward->second);
    }
}

// ----------------------------------------------------------------------
// Validation.

namespace {

QString mainMenuString(const char *key)
{
    return QVLocalizedStringFromTable(QString::fromUtf8(key), QStringLiteral("MainMenu"));
}

// The title of Paste for the general clipboard; null when there is nothing
// to paste.
QString pasteTitle()
{
    const QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    const std::optional<QStringList> paths = verifiedPaths(pasteboard);
    if (paths && paths->size() == 1)
        return QVLocalizedString(QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(paths->first()))
                                     ? QStringLiteral("Paste Folder")
                                     : QStringLiteral("Paste File"));
    if (paths && paths->size() > 1)
        return QVLocalizedString(QStringLiteral("Paste %lu Items")).replace(QStringLiteral("%lu"),
                                                                            QString::number(paths->size()));
    const QString text = string(pasteboard).trimmed();
    if (text.isEmpty())
        return QString();
    return QVLocalizedString(isValidURLStringFragment(text) ? QStringLiteral("Paste Link") : QStringLiteral("Paste"));
}

} // namespace

bool QVZRItemCommands::validateMenuItem(QAction &item)
{
    const QString command = item.property(QVZRMenuCommandProperty).toString();
    const bool T = m_controller.browsing().isTextInputInProgress();
    const bool R = list().isShowingTextInputResult();
    const bool general = R || !T;
    const std::shared_ptr<QVZRItem> S = list().selectedItem();
    const auto is = [&](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const char *name) { return command == QLatin1String(name); });
    };

    if (command == QLatin1String("openDocument")) {
        item.setText(T || !S ? QVLocalizedString(QStringLiteral("Open")) : S->openActionName());
        return general;
    }
    if (command == QLatin1String("cmOpen") || command == QLatin1String("cmCopy")) {
        if (T)
            item.setText(QVLocalizedString(command == QLatin1String("cmOpen") ? QStringLiteral("Open")
                                                                              : QStringLiteral("Copy")));
        return general;
    }
    if (command == QLatin1String("cmPaste")) {
        const QString title = T ? QString() : pasteTitle();
        item.setText(title.isNull() ? QVLocalizedString(QStringLiteral("Paste")) : title);
        return !title.isNull();
    }
    if (command == QLatin1String("getFileBrowserSelection")) {
        item.setText(QVFileBrowserServices::sharedInstance().getSelectionActionName());
        return general;
    }
    if (command == QLatin1String("dropFileBrowserSelection")) {
        item.setText(QVFileBrowserServices::sharedInstance().dropSelectionActionName());
        return general;
    }
    if (is({"rename", "newFolder", "newFolderWithSelection", "appendText", "prependText", "openTerminalHere",
            "runTerminalCommandHere", "runTerminalCommandWith"})) {
        const QString path = list().selectedPath();
        const bool isRename = command == QLatin1String("rename");
        bool condition = QVZRIsModifiablePath(path, isRename);
        if (condition) {
            if (is({"appendText", "prependText"}))
                condition = handlers().canAddTextToItem(S);
            else if (isRename)
                condition = !QVProcess::allProcessPaths().contains(path);
            else if (command == QLatin1String("newFolder"))
                condition = S && S->allowsNewFolderAction();
            else if (command == QLatin1String("newFolderWithSelection")) {
                const std::shared_ptr<QVZRItem> M = selectionItem();
                condition = M && M->allowsNewFolderWithSelectionAction();
            }
        }
        // The text commands need a text input that does their job here.
        if (condition && general && command != QLatin1String("openTerminalHere"))
            condition = textCommandHandler(command) != nullptr;
        return condition && general;
    }
    if (command == QLatin1String("removeTag"))
        return true;
    if (is({"moveToTrash", "duplicate", "getInfo"})) {
        const bool isInfo = command == QLatin1String("getInfo");
        if (isInfo)
            item.setText(mainMenuString("Get Info"));
        const QStringList paths = list().selectedPaths();
        bool condition = QVZRAreModifiablePaths(paths, !isInfo);
        if (condition && command == QLatin1String("moveToTrash")) {
            const QSet<QString> running = QVProcess::allProcessPaths();
            condition = std::none_of(paths.cbegin(), paths.cend(),
                                     [&](const QString &path) { return running.contains(path); });
        }
        // Item properties are the file manager's to show.
        if (condition && general && isInfo)
            condition = QVFileBrowserServices::sharedInstance().canGetInfo();
        return condition && general;
    }
    if (command == QLatin1String("eject"))
        return ejectablePaths().has_value() && general;
    if (command == QLatin1String("search")) {
        const bool can = handlers().canSearchFileContentsForItem(S);
        item.setText(mainMenuString(can ? "Search File Contents…" : "Search…"));
        return can && general;
    }
    if (is({"quickLook", "slideshow"})) {
        const bool open = QVQuickLookPreviewPanel::sharedPreviewPanel().isOpen();
        if (command == QLatin1String("quickLook"))
            item.setText(mainMenuString(open ? "Close Quick Look" : "Quick Look"));
        const bool condition
            = open || (S && (!S->quickLookURLs().isEmpty() || !S->quickLookLargeTypeProperties().isEmpty()));
        return condition && (m_controller.window().isItemListOpen() || !T);
    }
    if (is({"searchInSpotlight", "openLocation", "calculator"}))
        return true;
    if (command == QLatin1String("assignAbbreviation"))
        return m_controller.keys().canAssignAbbreviation() && general;
    if (command == QLatin1String("toggleAutohide")) {
        item.setText(QVLocalizedStringFromTable(boolDefault(QStringLiteral("Autohide"), true)
                                                    ? QStringLiteral("Turn Hiding Off")
                                                    : QStringLiteral("Turn Hiding On"),
                                                QStringLiteral("ZinnorWindow")));
        return true;
    }
    if (command == QLatin1String("browseClipboardHistory"))
        return boolDefault(QStringLiteral("ClipboardHistoryEnabled"), false);
    return general;
}

} // namespace zinnor

#include "moc_QVZRItemCommands.cpp"
