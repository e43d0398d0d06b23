/*
 * Turns the selected item into a list of QActions and runs whichever one is chosen.
 * actionMenuItems() asks the item for its titles and abilities and passes each candidate to
 * QVZRAddActionMenuItem(), which drops those with a null title and stores the command name as a
 * property. willReturnActionMenu() wraps the entries in a QMenu, and
 * performActionMenuKeyEquivalent() builds the same menu unseen to match a key against it. Both end
 * in commandTriggered(), and both rely on the commands object to say whether an entry is enabled.
 * Nothing is cached between requests, so an entry reflects the selection at the moment the menu
 * was built.
 */
#include "QVZRActionMenu.h"

#include "QVDesktopApplications.h"
#include "QVEventModifierFlags.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVStringTransformations.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVZRActionsRule.h"
#include "QVZRItemCommands.h"
#include "QVZRMainItemListManager.h"
#include "QVZRTextInputHandler.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace zinnor {

namespace {

// Each modifier is a bit of its own, so masks combine with | and are tested with &: command |
// shift is 0x120000.
enum : quint64 { shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000 };

// Works on the text alone: doubled and trailing slashes, "." and ".." go, so "/home/u/" and
// "/home/u/x/.." both compare equal to "/home/u". Symbolic links are not followed.
QString cleanPath(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    return clean;
}

// Translates bit by bit and ignores bits it does not know: 0x120000 becomes ShiftModifier |
// MetaModifier.
Qt::KeyboardModifiers qtModifiers(quint64 mask)
{
    Qt::KeyboardModifiers modifiers;
    if (mask & shift)
        modifiers |= Qt::ShiftModifier;
    if (mask & control)
        modifiers |= Qt::ControlModifier;
    if (mask & option)
        modifiers |= Qt::AltModifier;
    if (mask & command)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

// Returns 0 for a character without a Qt key here, which includes capital letters; callers take
// that as "no shortcut". Letters are mapped by distance: u'c' is Key_A + 2, which is Key_C.
int qtKey(char16_t key)
{
    switch (key) {
    case u'\n':
        return Qt::Key_Return;
    case u'\t':
        return Qt::Key_Tab;
    case u'\b':
        return Qt::Key_Backspace;
    case u'\u2192':
        return Qt::Key_Right;
    default:
        return key >= u'a' && key <= u'z' ? Qt::Key_A + (key - u'a') : 0;
    }
}

// The keys are read as UTF-8 because some contain the "…" character, which must match the table's
// key exactly.
QString mainMenu(const char *key)
{
    return QVLocalizedStringFromTable(QString::fromUtf8(key), QStringLiteral("MainMenu"));
}

QString localized(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}

// An unset default counts as off.
bool compactActionMenu()
{
    const QVariant value = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("_CompactActionMenu"));
    return value.isValid() && value.toBool();
}

// Shows a compact menu's alternates for the modifiers held while it is open.
class AlternatesFilter : public QObject
{
public:
    // Being a child of the menu, the filter is deleted along with it, so the reference it holds
    // does not outlive the menu.
    explicit AlternatesFilter(QMenu &menu)
        : QObject(&menu)
        , m_menu(menu)
    {
        menu.installEventFilter(this);
    }
    // The event's modifiers are those in force just after it, so pressing Option already counts as
    // held and releasing it as not held. Returning false leaves the key to the menu's own
    // handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_menu && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            QVZRUpdateAlternateMenuItems(m_menu, static_cast<QKeyEvent *>(event)->modifiers());
        return false;
    }

private:
    QMenu &m_menu;
};

} // namespace

// ----------------------------------------------------------------------
// Path tests and entries.

bool QVZRIsModifiablePath(const QString &path, bool strict)
{
    // This comes first because an empty path would otherwise pass the last test, which refuses
    // only paths that contain the Actions folder.
    if (path.isEmpty())
        return false;
    if (strict) {
        // The strict tests compare whole cleaned paths, so they protect only the folders
        // themselves. With the home folder /home/u, both /home/u and /home are refused, while
        // /home/u/notes.txt goes on to the last test.
        const QString clean = cleanPath(path);
        const QString home = cleanPath(QDir::homePath());
        if (clean == home || clean == QFileInfo(home).absolutePath())
            return false;
        for (const QString &folder : QVDesktopApplications::applicationFolders())
            if (clean == cleanPath(folder))
                return false;
        for (const QString &volume : QVMountedVolumePaths(true))
            if (clean == cleanPath(volume))
                return false;
    }
    const QString actions = QVZRActionsRule::builtInActionsFolder();
    // The added slash limits the match to what lies inside the folder: with /x/Actions, the path
    // /x/Actions/a is refused while /x/Actions2/a passes. If no such folder is known, there is
    // nothing to protect.
    return actions.isEmpty() || !path.contains(actions + QLatin1Char('/'));
}

bool QVZRAreModifiablePaths(const QStringList &paths, bool strict)
{
    // std::all_of() answers true for an empty list, so emptiness has to be tested separately.
    return !paths.isEmpty() && std::all_of(paths.cbegin(), paths.cend(), [&](const QString &path) {
        return QVZRIsModifiablePath(path, strict);
    });
}

QList<QKeySequence> QVZRKeySequencesForKeyEquivalent(char16_t key, quint64 modifierMask, const QString &commandName)
{
    const int code = qtKey(key);
    if (!code)
        return {};
    const QKeySequence own(QKeyCombination(qtModifiers(modifierMask), Qt::Key(code)));
    // The standard commands answer the desktop's keys as well.
    QList<QKeySequence> sequences;
    if (commandName == QLatin1String("cmCopy"))
        sequences = QKeySequence::keyBindings(QKeySequence::Copy);
    else if (commandName == QLatin1String("cmPaste"))
        sequences = QKeySequence::keyBindings(QKeySequence::Paste);
    // The entry's own key goes behind the desktop's bindings, so Copy shows the desktop's key
    // first and still answers Super+C. The test avoids listing a sequence twice; for other
    // commands the list is empty and their own key becomes the first.
    if (!sequences.contains(own))
        sequences.append(own);
    return sequences;
}

bool QVZRAddActionMenuItem(QList<QAction *> &items, QObject *parent, const QString &title, const QString &commandName,
                           char16_t key, quint64 modifierMask, bool alternate, bool compact)
{
    // Only a null title leaves the entry out; an empty one still makes an entry. Items can thus
    // withdraw an action by returning a null name, without a test at each call.
    if (title.isNull())
        return false;
    auto *action = new QAction(title, parent);
    action->setProperty(QVZRMenuCommandProperty, commandName);
    action->setProperty(QVZRMenuModifiersProperty, int(qtModifiers(modifierMask).toInt()));
    // Outside a compact menu the mark is false, so QVZRUpdateAlternateMenuItems() treats the entry
    // as an ordinary one and it stays visible.
    action->setProperty(QVZRMenuAlternateProperty, alternate && compact);
    action->setShortcuts(QVZRKeySequencesForKeyEquivalent(key, modifierMask, commandName));
    // The window performs the keys itself; the menu only shows them.
    action->setShortcutContext(Qt::WidgetShortcut);
    items.append(action);
    return true;
}

// Walks the menu once, taking each ordinary entry and the alternates below it as a group. For
// Open, Option-Open and Control-Open in a compact menu, holding Option shows only the second;
// holding nothing, or Option with Shift, matches neither alternate and shows Open.
void QVZRUpdateAlternateMenuItems(QMenu &menu, Qt::KeyboardModifiers held)
{
    // The comparison below is for equality, so other flags such as KeypadModifier must go first or
    // no alternate would match.
    held &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    QAction *primary = nullptr;
    bool alternateShown = false;
    // Whether a primary is hidden is known only once all its alternates have been seen, so it is
    // settled when the next group begins and once more after the loop for the last group.
    const auto settle = [&] {
        if (primary)
            primary->setVisible(!alternateShown);
    };
    for (QAction *action : menu.actions()) {
        if (action->property(QVZRMenuAlternateProperty).toBool()) {
            // Without an entry to stand in for, an alternate is an ordinary one.
            if (!primary) {
                action->setVisible(true);
                continue;
            }
            const bool shows
                = Qt::KeyboardModifiers::fromInt(action->property(QVZRMenuModifiersProperty).toInt()) == held;
            action->setVisible(shows);
            alternateShown = alternateShown || shows;
            continue;
        }
        settle();
        // A separator or an entry without a command ends the group and starts none, so alternates
        // that follow it directly are shown as ordinary entries.
        primary = action->isSeparator() || action->property(QVZRMenuCommandProperty).isNull() ? nullptr : action;
        alternateShown = false;
    }
    settle();
}

// ----------------------------------------------------------------------
// The menu.

QVZRActionMenu::QVZRActionMenu(QVZRMainItemListManager &list, QVZRItemCommands &commands)
    : m_list(list)
    , m_commands(commands)
{ }

// The order of the calls matters: in a compact menu an alternate stands in for the nearest
// ordinary entry above it, so each must directly follow its primary or that primary's other
// alternates.
QList<QAction *> QVZRActionMenu::actionMenuItems(bool pasteAllowed, QObject *parent)
{
    QList<QAction *> items;
    const std::shared_ptr<QVZRItem> S = m_list.selectedItem();
    if (!S)
        return items;
    const bool C = compactActionMenu();
    const auto add = [&](const QString &title, const char *name, char16_t key, quint64 mask, bool alternate) {
        return QVZRAddActionMenuItem(items, parent, title, QString::fromLatin1(name), key, mask, alternate, C);
    };
    const auto separator = [&] {
        auto *action = new QAction(parent);
        action->setSeparator(true);
        items.append(action);
    };

    // Opening and sending.
    add(S->openActionName(), "cmOpen", u'\n', 0, false);
    add(S->optionOpenActionName(), "cmOptionOpen", u'\n', option, true);
    const bool controlOpen = add(S->controlOpenActionName(), "cmControlOpen", u'\n', control, true);
    const bool shiftOpen = add(S->shiftOpenActionName(), "cmShiftOpen", u'\n', shift, false);
    // Only when both were added are they the last two entries, which is what the swap by index
    // relies on.
    if (controlOpen && shiftOpen && S->shouldSwapShiftAndControlAction())
        items.swapItemsAt(items.size() - 1, items.size() - 2);
    add(S->controlShiftOpenActionName(), "cmControlShiftOpen", u'\n', control | shift, false);
    add(S->optionShiftOpenActionName(), "cmOptionShiftOpen", u'\n', option | shift, false);
    if (S->canBeSent())
        add(stringByAppendingEllipsis(localized("Send to")), "cmSendTo", u'\t', 0, false);
    // Separators are added without checking that a group has entries; QMenu by default collapses
    // neighbouring ones and hides those at either end.
    separator();

    // Browsing.
    if (S->hasChildrenForDisplayContext(m_list.displayContext().get(), 0))
        add(S->showChildrenActionName(), "cmShowChildren", u'\u2192', 0, false);
    if (S->hasInfoItems())
        add(localized("Browse Info"), "cmShowDetails", u'\u2192', option, false);
    add(S->showDescendantsActionName(), "cmShowDescendants", u'\u2192', option | shift, false);
    separator();

    // Revealing.
    if (S->canBeRevealed()) {
        add(S->revealActionName(), "cmReveal", u'\n', command, false);
        add(S->shiftRevealActionName(), "cmShiftReveal", u'\n', command | shift, true);
    }
    // This stands outside the test above. For an item that cannot be revealed it follows a
    // separator, has no primary and is therefore shown as an ordinary entry, unless its title is
    // null.
    add(S->controlRevealActionName(), "cmControlReveal", u'\n', command | control, true);
    separator();

    // Copying and pasting.
    add(S->copyActionName(), "cmCopy", u'c', command, false);
    add(S->alternativeCopyActionName(), "cmOptionCopy", u'c', command | option, true);
    add(S->copyPasteActionName(), "cmCopyAndPaste", u'c', command | shift, true);
    add(S->alternativeCopyPasteActionName(), "cmOptionCopyAndPaste", u'c', command | option | shift, true);
    // Paste has to come after the copy alternates, or they would stand in for Paste instead of
    // Copy.
    if (pasteAllowed)
        add(localized("Paste"), "cmPaste", u'v', command, false);
    QVZRTextInputHandlerFactory &handlers = QVZRTextInputHandlerFactory::sharedFactory();
    if (handlers.canSearchFileContentsForItem(S)) {
        separator();
        add(mainMenu("Search File Contents…"), "search", u'f', command, false);
    }
    QStringList tagNames;
    if (m_commands.getPathItemForRemovingSelectedTagNames(nullptr, &tagNames)) {
        separator();
        add(QVLocalizedStringFromTable(tagNames.size() == 1 ? QStringLiteral("Remove Tag")
                                                            : QStringLiteral("Remove Tags"),
                                       QStringLiteral("Actions")),
            "removeTag", u'\b', command, false);
    }
    separator();

    // Creating and the file commands.
    if (const std::shared_ptr<QVZRItem> create = S->createNewContentAction())
        add(create->originalName(), "cmCreateNewContent", u'n', command, false);
    const QStringList paths = S->paths();
    // The lenient test decides which file commands are listed at all; whether a listed one is
    // enabled is asked of validateMenuItem() later.
    const bool PM = QVZRAreModifiablePaths(paths, false);
    const bool P1 = PM && paths.size() == 1;
    if (P1 && S->allowsNewFolderAction())
        add(mainMenu("New Folder…"), "newFolder", u'n', command | shift, false);
    if (P1) {
        const std::shared_ptr<QVZRItem> M = m_commands.selectionItem();
        if (M && M->allowsNewFolderWithSelectionAction())
            add(mainMenu("New Folder with Selection…"), "newFolderWithSelection", u'n', command | control, false);
        add(mainMenu("Rename…"), "rename", u'r', command | shift, false);
        if (handlers.canAddTextToItem(S)) {
            add(mainMenu("Append Text…"), "appendText", u'a', command | shift, false);
            add(mainMenu("Prepend Text…"), "prependText", u'p', command | shift, false);
        }
    }
    if (PM) {
        add(mainMenu("Duplicate"), "duplicate", u'd', command | shift, false);
        add(mainMenu("Get Info"), "getInfo", u'i', command, false);
        add(mainMenu("Move to Trash"), "moveToTrash", u'\b', command, false);
        if (const std::optional<QSet<QString>> ejectable = m_commands.ejectablePaths()) {
            // Compared as sets, so order and duplicates do not matter. With /media/a selected and
            // {/media/a} ejectable the title is "Eject"; with /media/a/file selected it is "Eject
            // Parent Volume", and with two ejectable volumes the plural.
            const char *title = QSet<QString>(paths.cbegin(), paths.cend()) == *ejectable ? "Eject"
                : ejectable->size() < 2                                                 ? "Eject Parent Volume"
                                                                                        : "Eject Parent Volumes";
            add(mainMenu(title), "eject", u'e', command, false);
        }
    }

    // Quick Look and the terminal.
    if (!S->quickLookURLs().isEmpty()) {
        separator();
        add(mainMenu("Quick Look"), "quickLook", u'y', command, false);
        add(mainMenu("Slideshow"), "slideshow", u'y', command | option, true);
    }
    if (P1) {
        separator();
        add(mainMenu("Open Terminal Here"), "openTerminalHere", u't', command, false);
        add(mainMenu("Run Terminal Command Here…"), "runTerminalCommandHere", u't', command | option, true);
        add(mainMenu("Run Terminal Command With…"), "runTerminalCommandWith", u't', command | shift, true);
    }

    // The item's own entries and the index.
    if (const QList<QAction *> own = S->additionalContextMenuItems(); !own.isEmpty()) {
        separator();
        // Entries among these that lack the command property are neither connected to
        // commandTriggered() nor validated by this menu.
        items += own;
    }
    if (S->indexingRule() || !S->path().isEmpty()) {
        separator();
        add(localized("Show in Index"), "revealInConfiguration", u'i', command | shift, false);
        add(stringByAppendingEllipsis(localized("Assign Abbreviation")), "assignAbbreviation", u'a', command | option,
            false);
    }
    return items;
}

QMenu *QVZRActionMenu::willReturnActionMenu(QMenu *menu)
{
    // Without a menu to extend, as in key matching, the pasteboard is not read and no Paste entry
    // is made. Text of blanks alone does not count as something to paste.
    bool pasteAllowed = false;
    if (menu) {
        const QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
        const std::optional<QStringList> paths = verifiedPaths(pasteboard);
        pasteAllowed = !string(pasteboard).trimmed().isEmpty() || (paths && !paths->isEmpty());
    }
    auto *result = new QMenu;
    // Once shown, the menu deletes itself on closing, and its child entries go with it. Code that
    // never shows it must delete it.
    result->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAction *> entries = actionMenuItems(pasteAllowed, result);
    for (QAction *entry : entries) {
        const QString name = entry->property(QVZRMenuCommandProperty).toString();
        if (!entry->property(QVZRMenuCommandProperty).isNull())
            connect(entry, &QAction::triggered, this, [this, name] { emit commandTriggered(name); });
    }
    result->addActions(entries);
    if (menu) {
        result->setTitle(menu->title());
        // Adding actions does not take ownership: they still belong to whoever owned them before
        // and must live as long as this menu shows them.
        result->addActions(menu->actions());
    }
    // Enabling and titles follow the state at the moment the menu shows.
    connect(result, &QMenu::aboutToShow, this, [this, result] {
        for (QAction *action : result->actions())
            if (!action->property(QVZRMenuCommandProperty).isNull())
                action->setEnabled(m_commands.validateMenuItem(*action));
        // The window system is asked for the real state, since the modifiers may have changed
        // without a key event reaching the application.
        QVZRUpdateAlternateMenuItems(*result, QGuiApplication::queryKeyboardModifiers());
    });
    new AlternatesFilter(*result);
    QVZRUpdateAlternateMenuItems(*result, Qt::NoModifier);
    return result;
}

bool QVZRActionMenu::performActionMenuKeyEquivalent(const QKeyEvent &event)
{
    Qt::KeyboardModifiers modifiers
        = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event.key();
    // Qt reports Shift+Tab as Key_Backtab and the keypad's Enter as Key_Enter, while the entries
    // are registered under Tab and Return. Without this mapping those keys would match nothing.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    } else if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    // The menu is never shown, so its delete-on-close does not apply and the unique_ptr frees it
    // together with its entries.
    std::unique_ptr<QMenu> menu(willReturnActionMenu(nullptr));
    for (QAction *action : menu->actions()) {
        const QString name = action->property(QVZRMenuCommandProperty).toString();
        // Every sequence of an entry counts, not just the one shown, and visibility is not tested,
        // so a compact menu's hidden alternates still answer their keys.
        if (name.isEmpty() || !action->shortcuts().contains(pressed))
            continue;
        // A disabled match does not use up the key; a later entry with the same key may still take
        // it.
        if (!m_commands.validateMenuItem(*action))
            continue;
        emit commandTriggered(name);
        return true;
    }
    return false;
}

} // namespace zinnor

#include "moc_QVZRActionMenu.cpp"
