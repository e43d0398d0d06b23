/*
 * Turns key events into calls on a target and an item list manager. A press goes through
 * shouldSendKeyDownEvent() first; handleKeyDownEvent() then translates it, leaves it to the
 * focused input field or offers it to the abbreviation collector, and what the collector does not
 * take is dispatched by character. Key releases matter to one case, the short Right press that
 * waits for its key-up. State kept between events is small: the collector's abbreviation, the last
 * Right press time, the pending Right press and the current run of Shift-arrow staging.
 */
#include "QVZRKeyHandling.h"

#include "QVEventModifierFlags.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRActionCodeSignature.h"
#include "QVZRApplicationEvents.h"
#include "QVZRHabitRegistration.h"
#include "QVZRItem.h"
#include "QVZRItemListManager.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRLaunchOptions.h"
#include "QVZRTextInputHandler.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <array>

namespace zinnor {

namespace {

namespace Key = QVZRFunctionKey;
namespace Flag = QVEventModifierFlag;

// The Control navigation: the key codes of modes 0 and 1 (Shift adds 128)
// and the characters that work in every mode.
struct NavigationEntry
{
    char16_t result;
    // Compared with the event's key code, plus 128 when Shift is held. In mode 0, Control with key
    // code 4 gives Left, and with Shift it becomes 4 + 128 = 132, which gives Home.
    int mode0;
    int mode1;
    // Compared with case, so Control-p is Up while Control with a capital P is PageUp.
    char16_t anyMode;
};

// The lookups stop at the first match, so a value must stay unique within its column.
constexpr std::array<NavigationEntry, 8> navigationTable{{
    {Key::Left, 4, 38, u'b'},
    {Key::Right, 37, 37, u'f'},
    {Key::Up, 40, 34, u'p'},
    {Key::Down, 38, 40, u'n'},
    {Key::Home, 132, 166, u'a'},
    {Key::End, 165, 165, u'e'},
    {Key::PageUp, 168, 162, u'P'},
    {Key::PageDown, 166, 168, u'N'},
}};

// Bit tested in the manager's display context options; Option-Up and Option-Down reorder the list
// when it is set.
constexpr quint64 stagedListOption = 0x200;

bool isArrow(char16_t character)
{
    return character == Key::Up || character == Key::Down || character == Key::Left || character == Key::Right;
}

char16_t lowered(char16_t character)
{
    return QChar(character).toLower().unicode();
}

qint64 integerDefault(const char *key)
{
    return QVUserDefaults::standardUserDefaults().integerForKey(QString::fromLatin1(key));
}

// Whether the typed words are whole words of the name, one after the other,
// and a word of the name follows them: "copy" and "copy name" lead on in
// "Copy Name Extension", "duplicate" in "Remove Duplicate Lines"; "cop" and
// "copy name extension" do not.
bool wordsLeadOnInName(const QStringList &typed, const QString &name)
{
    // Static, so the pattern is built once and not for every list item on every Space press.
    static const QRegularExpression separators(QStringLiteral("\\s+"));
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    // The strict bound is what demands a following word: "copy name" (2 words) is tried in "Copy
    // Name Extension" (3) at position 0 alone, since 1 + 2 is not below 3. Three typed words give
    // no round at all. An empty typed list matches any name that has a word.
    for (qsizetype first = 0; first + typed.size() < words.size(); ++first) {
        qsizetype i = 0;
        while (i < typed.size() && words.at(first + i).compare(typed.at(i), Qt::CaseInsensitive) == 0)
            ++i;
        if (i == typed.size())
            return true;
    }
    return false;
}

} // namespace

// The target is kept by reference and must outlive this object. A null events pointer is allowed
// and is resolved at each use by events().
QVZRKeyHandling::QVZRKeyHandling(QVZRKeyHandlingTarget &target, std::shared_ptr<QVZRItemListManager> itemListManager,
                                 QVZRApplicationEvents *events, Clock clock)
    : m_target(target)
    , m_itemListManager(std::move(itemListManager))
    , m_events(events)
    , m_clock(std::move(clock))
    , m_collector(std::make_unique<QVZRAbbreviationCollector>())
    , m_timerContext(std::make_unique<QObject>())
{
    // Filled in so that m_clock can be called without a check. Milliseconds are divided by 1000
    // because rightArrowRepeatInterval is in seconds.
    if (!m_clock) {
        m_clock = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    }
}

// Defined here because the header only forward-declares the collector, and unique_ptr needs the
// complete type to destroy it.
QVZRKeyHandling::~QVZRKeyHandling() = default;

QVZRApplicationEvents &QVZRKeyHandling::events() const
{
    return m_events ? *m_events : QVZRApplicationEvents::sharedInstance();
}

bool QVZRKeyHandling::isCollectingAbbreviations() const
{
    return m_collector->isCollecting();
}

// Passing wrapAround does more than return a flag: it also lets the call change the target's
// auto-activation state. Callers that just want the translated key leave it null.
void QVZRKeyHandling::getCharacterCode(const QVKeyEvent &event, char16_t *character, quint64 *flags, bool *wrapAround)
{
    char16_t code = event.characterCodeIgnoringModifiers();
    quint64 modifiers = event.modifierFlags() & Flag::shiftControlOptionCommand;
    // With Command held as well, the combination is left untranslated, so Control-Command
    // shortcuts keep their own character.
    if ((modifiers & Flag::control) && !(modifiers & Flag::command)) {
        const qint64 mode = integerDefault("ControlKeyNavigationMode");
        char16_t result = 0;
        // Mode-specific key codes are tried before the characters, so they win when both would
        // match. A negative key code skips this lookup and leaves the character lookup below.
        if ((mode == 0 || mode == 1) && event.keyCode() >= 0) {
            const int keyCode = event.keyCode() + ((modifiers & Flag::shift) ? 128 : 0);
            for (const NavigationEntry &entry : navigationTable) {
                if ((mode == 0 ? entry.mode0 : entry.mode1) == keyCode) {
                    result = entry.result;
                    break;
                }
            }
        }
        if (!result) {
            for (const NavigationEntry &entry : navigationTable) {
                if (entry.anyMode == code) {
                    result = entry.result;
                    break;
                }
            }
        }
        if (result) {
            code = result;
            // Control has been used up by the translation; left in, the handlers would see
            // Control-Left and not plain Left. Shift stays: in mode 0, Control-Shift with key code
            // 4 arrives as Home with Shift set.
            modifiers &= ~quint64(Flag::control);
        }
    }
    if (wrapAround) {
        *wrapAround = false;
        // In list mode 3, Shift with the main hot key's own key is turned into a plain Up that may
        // wrap around. Shift is removed so that it does not count as a staging arrow.
        if (m_itemListManager->itemListMode() == 3 && (modifiers & Flag::shift)
            && event.keyCode() == m_target.zinnorHotKeyCode()) {
            code = Key::Up;
            modifiers &= ~quint64(Flag::shift);
            m_target.setPreserveAutoActivation(true);
            *wrapAround = true;
        }
        // Tests the translated code, so the Up made from the hot key just above does not undo the
        // preservation requested there.
        if (!isArrow(code) && !(code == u'c' && modifiers == Flag::command))
            m_target.resetAutoActivation();
    }
    *character = code;
    *flags = modifiers;
}

bool QVZRKeyHandling::shouldSendKeyDownEvent(const QVKeyEvent &event)
{
    // A hot key without modifiers would make the comparisons below match unmodified letters, so
    // Command stands in for it.
    quint64 hotKeyModifiers = m_target.zinnorHotKeyModifierFlags() & Flag::shiftControlOptionCommand;
    if (!hotKeyModifiers)
        hotKeyModifiers = Flag::command;
    const char16_t character = lowered(event.characterCodeIgnoringModifiers());
    const quint64 flags = event.modifierFlags() & Flag::shiftControlOptionCommand;

    if (m_itemListManager->itemListMode() != 3) {
        // Control-C copies as Command-C does: no navigation table uses it.
        const bool copyKey = character == u'c' && (flags == hotKeyModifiers || flags == Flag::control);
        if (copyKey) {
            // The key is consumed only if the handler reports a copy. Without a handler, or when
            // it declines, the event goes on to normal dispatch.
            if (const std::shared_ptr<QVZRTextInputHandler> handler = m_target.textInputHandler();
                handler && handler->performCopy())
                return false;
        }
        return true;
    }
    // One shared modifier is enough to get past this test; each operation below then asks for the
    // exact set. With Command as the modifier, Command-Q terminates, Command-Option-F kills and
    // Command-Shift-Q does neither.
    if (!(flags & hotKeyModifiers))
        return true;
    std::optional<QVZRKeyHandlingTarget::ApplicationOperation> operation;
    if (character == u'h' && flags == hotKeyModifiers)
        operation = QVZRKeyHandlingTarget::ApplicationOperation::Hide;
    else if (character == u'q' && flags == hotKeyModifiers)
        operation = QVZRKeyHandlingTarget::ApplicationOperation::Terminate;
    else if (character == u'f' && flags == (hotKeyModifiers | Flag::option))
        operation = QVZRKeyHandlingTarget::ApplicationOperation::Kill;
    // An operation that the selected item does not answer lets the key travel on as an ordinary
    // press.
    if (!operation || !m_target.performApplicationOperation(*operation))
        return true;
    m_target.resetAutoActivation();
    // Terminate and Kill are followed by a new listing after half a second. The context object
    // ties the call to this object's lifetime: once it is destroyed, the lambda with its captured
    // pointer no longer runs.
    if (*operation != QVZRKeyHandlingTarget::ApplicationOperation::Hide)
        QTimer::singleShot(500, m_timerContext.get(), [this] { m_target.updateRunningApps(); });
    if (m_target.isNonActivatingPanel() && m_target.selectedItemIsFrontApplication())
        m_target.preserveActiveWindow(0.5);
    return false;
}

// While the field has focus, a key is handled here only if one of the cases below claims it;
// others return false before the collector sees them. Without a focused field every key stays
// here.
bool QVZRKeyHandling::handleKeyDownEvent(const QVKeyEvent &event)
{
    const std::optional<QVZRFieldEditorState> field = m_target.fieldEditorState();
    char16_t character = 0;
    quint64 flags = 0;
    bool wrapAround = false;
    getCharacterCode(event, &character, &flags, &wrapAround);

    // The application menu's own key, in the field too: window managers take
    // Control+Alt+Right for their workspaces, none takes F10 alone.
    if (character == Key::F10 && flags == 0) {
        if (!event.isARepeat())
            m_target.popUpZinnorMenu();
        return true;
    }

    // Tested ahead of the field's claims, so the window can be resized with the keyboard wherever
    // the caret is.
    const bool resizeKey
        = (character == Key::Left || character == Key::Right) && flags == (Flag::control | Flag::shift);
    if (!resizeKey) {
        bool stays = false;
        if (character == Key::Enter || character == Key::Tab || character == Key::Return) {
            // While an input method has uncommitted text, these keys belong to it, for instance to
            // accept the candidate.
            stays = !field || !field->hasMarkedText;
        } else if (character == Key::Up || character == Key::Down) {
            // Shift with an arrow extends the text selection in a focused field, so exactly that
            // combination is left to it.
            stays = !field || flags != Flag::shift;
        } else if (character == Key::Right) {
            const double now = m_clock();
            if (!field) {
                stays = true;
            } else {
                // Nothing selected and the caret behind the last character: with 5 characters,
                // start 5 and length 0.
                const bool caretAtEnd = field->selectionLength == 0 && field->selectionStart == field->textLength;
                // With the caret at the end, a press at 10.0 s browses; one at 10.2 s goes to the
                // field, as 0.2 is not above 0.3. That press is recorded too, so one at 10.4 s
                // also goes to the field, while one at 10.8 s browses again.
                stays = !event.isARepeat() && now - m_lastRightArrowEventTimestamp > rightArrowRepeatInterval
                    && caretAtEnd;
            }
            // A repeat stores 0, so the first fresh press after a held key is not measured against
            // the hold.
            m_lastRightArrowEventTimestamp = event.isARepeat() ? 0 : now;
        } else {
            stays = !field;
        }
        if (!stays)
            return false;
    }

    // The collector gets the original event, not the translated character, and answers 0 when the
    // key is not part of an abbreviation.
    const char16_t taken = m_collector->takeAbbreviationCharacterFromEvent(event);
    if (taken == 0) {
        handleNonAbbreviationKey(event, character, flags, wrapAround);
    } else if (taken == QVZRAbbreviationCollector::RepeatCode) {
        // A held letter opens the selected item once, and repeats nothing more.
        events().suppressSubsequentKeyRepeatEvents();
        m_target.performSelectedItemInstantOpen(event);
    } else {
        m_target.abbreviationDidChange(m_collector->abbreviation());
    }
    // Also returned for keys that the dispatch ignores, so nothing that reached this point is
    // typed into the field.
    return true;
}

void QVZRKeyHandling::handleNonAbbreviationKey(const QVKeyEvent &event, char16_t character, quint64 flags,
                                               bool wrapAround)
{
    // The modifiers that activated the window may still be held down. If that was Command,
    // Command-Right becomes plain Right and browses as usual.
    if (character == Key::Left || character == Key::Right)
        flags &= ~m_target.autoActivationModifierFlags();
    const bool repeat = event.isARepeat();
    switch (character) {
    case Key::Return:
    case Key::Enter:
        // Repeats are swallowed, so holding Return opens the item once.
        if (!repeat)
            m_target.openSelectedItem(event);
        return;
    case Key::Tab:
        handleTabKey();
        return;
    case Key::BackTab:
        handleBackTabKey();
        return;
    case Key::Escape:
        handleEscapeKey(flags);
        return;
    case u' ':
        handleSpaceKey(event.modifierFlags() & Flag::shiftControlOptionCommand);
        return;
    case u',':
        if (flags == 0 && !repeat) {
            // 1 stages, 2 toggles, and with any other value the comma does nothing.
            const qint64 mode = integerDefault("UseCommaToStageItems");
            if (mode == 1)
                stageSelectedItem();
            else if (mode == 2)
                toggleStagingOfSelectedItem();
        }
        return;
    case Key::Up:
    case Key::Down:
        handleUpDownArrowKey(character, flags, repeat, wrapAround);
        return;
    case Key::Backspace:
    case Key::Delete:
        // The modifiers are compared exactly, so combinations such as Shift-Command end in
        // deleteSelection() and not in the trash branch.
        if (flags == Flag::shift)
            dismissStagedItems();
        else if (flags == Flag::command)
            m_target.selectedItemIsTagGroup() ? m_target.removeTag() : m_target.moveToTrash();
        else
            m_target.deleteSelection();
        return;
    case Key::Left:
        if (flags == Flag::shift)
            m_target.fetchStagedItems();
        else if (flags == (Flag::control | Flag::shift))
            m_target.resizeWindowBy(-40);
        else
            m_target.showParentsOfSelectedItem(flags);
        return;
    case Key::Right:
        if (flags == (Flag::command | Flag::control))
            m_target.popUpActionMenu();
        else if (flags == (Flag::control | Flag::option))
            m_target.popUpZinnorMenu();
        else if (flags == (Flag::control | Flag::shift))
            m_target.resizeWindowBy(40);
        else
            handleRightArrowKey(flags, repeat);
        return;
    case Key::Home:
        m_target.select(QVZRKeyHandlingTarget::Selection::First);
        return;
    case Key::End:
        m_target.select(QVZRKeyHandlingTarget::Selection::Last);
        return;
    case Key::PageUp:
        m_target.scrollPage(-1);
        return;
    case Key::PageDown:
        m_target.scrollPage(1);
        return;
    default:
        return;
    }
}

void QVZRKeyHandling::handleRightArrowKey(quint64 flags, bool isARepeat)
{
    // With a focused field, a Right press gets this far only with the caret at the end of the
    // text, which is the situation the handler's method expects.
    const std::shared_ptr<QVZRTextInputHandler> handler = m_target.textInputHandler();
    if (handler && m_itemListManager->isShowingTextInputResultOrSuggestions()) {
        handler->handleRightArrowKeyDownAtEndOfTextInput();
        return;
    }
    if (flags == 0 && QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("InstantInfoBrowsing"))) {
        // A short press browses into the item (at its key-up), a held one
        // shows its information.
        if (!isARepeat) {
            // Nothing is shown yet: what the press means depends on whether a repeat or a key-up
            // comes next.
            m_instantInfoBrowsingInProgress = true;
            return;
        }
        if (m_instantInfoBrowsingInProgress) {
            // Cleared before showing, so the key-up that follows does not browse as well. Further
            // repeats find the flag down and fall through to the repeat check, which ignores them.
            m_instantInfoBrowsingInProgress = false;
            m_target.showChildrenOfSelectedItem(Flag::option);
            return;
        }
    }
    if (!isARepeat)
        m_target.showChildrenOfSelectedItem(flags);
}

bool QVZRKeyHandling::handleKeyUpEvent(const QVKeyEvent &event)
{
    Q_UNUSED(event)
    if (!m_instantInfoBrowsingInProgress)
        return false;
    // The flag still being set means that no repeat came, so this was a short press.
    m_instantInfoBrowsingInProgress = false;
    m_target.showChildrenOfSelectedItem(0);
    return true;
}

void QVZRKeyHandling::handleUpDownArrowKey(char16_t character, quint64 flags, bool isARepeat, bool wrapAround)
{
    const bool up = character == Key::Up;
    // Shift is masked out, so Command and Command-Shift both reach an attached handler, which
    // takes precedence over staging.
    if ((flags & ~quint64(Flag::shift)) == Flag::command) {
        if (const std::shared_ptr<QVZRTextInputHandler> handler = m_target.textInputHandler()) {
            const Qt::KeyboardModifiers modifiers = QVQtModifiersFromEventModifierFlags(flags);
            up ? handler->handleCommandUpArrowKeyEventWithModifierFlags(modifiers)
               : handler->handleCommandDownArrowKeyEventWithModifierFlags(modifiers);
            return;
        }
    }
    const bool listOpen = m_target.isItemListOpen() && !m_target.isModifierKeyActionInProgress();
    if (listOpen) {
        if (flags == Flag::option && (m_itemListManager->displayContextOptions() & stagedListOption)) {
            rearrangeStagedItems(up ? -1 : 1);
            return;
        }
        if (flags == Flag::command) {
            // A held key would otherwise stage and unstage the item in turn.
            if (!isARepeat)
                toggleStagingOfSelectedItem();
            return;
        }
        // Falls through to the selection move on purpose: modifyStagedItems() works with the index
        // selected before the move, and its neighbour is where the selection goes next.
        if (flags == Flag::shift)
            modifyStagedItems(up ? -1 : 1);
    }
    if (!up)
        m_target.select(QVZRKeyHandlingTarget::Selection::Next);
    else
        m_target.select(wrapAround ? QVZRKeyHandlingTarget::Selection::PreviousWrapAround
                                   : QVZRKeyHandlingTarget::Selection::Previous);
}

void QVZRKeyHandling::handleTabKey()
{
    if (const std::shared_ptr<QVZRTextInputHandler> handler = m_target.textInputHandler()) {
        const std::shared_ptr<QVZRItem> item = handler->handleTabKeyEvent();
        // No item means there is nothing to commit, so the text input stays attached and no
        // send-to starts.
        if (!item)
            return;
        // The item is held by the local pointer, so it survives the detached handler. The list is
        // filled before performSendTo() below, which then finds the committed item in place.
        m_target.detachTextInputHandler();
        const QString url = item->URL().toString();
        if (url.startsWith(QLatin1String("x-zinnor:select?")))
            m_target.performCommandURLString(url, true);
        else
            m_itemListManager->setItemListContentToSingleItem(item);
    }
    m_target.closeQuickLookPanel();
    m_target.performSendTo();
}

void QVZRKeyHandling::handleBackTabKey()
{
    if (m_itemListManager->isSendToInProgress())
        m_target.select(QVZRKeyHandlingTarget::Selection::PreviousWrapAround);
    else
        m_target.beep();
}

void QVZRKeyHandling::handleSpaceKey(quint64 flags)
{
    const bool sendTo = m_itemListManager->isSendToInProgress();
    if (!sendTo && m_target.isQuickLookPanelOpen()) {
        m_target.closeQuickLookPanel();
        return;
    }
    // In a send-to the typed words may go on to a longer name among the
    // targets ("copy" and "Copy Name"): then the space is part of the name
    // typed, not the start of the selected action's text. Shift-Space still
    // starts it.
    if (sendTo && flags == 0 && typedWordsLeadOnInAListedName() && m_collector->appendSpace()) {
        m_target.abbreviationDidChange(m_collector->abbreviation());
        return;
    }
    const std::shared_ptr<QVZRItem> item = m_itemListManager->selectedItem();
    if (!item) {
        m_target.beep();
        return;
    }
    const bool shift = flags & Flag::shift;
    std::shared_ptr<QVZRTextInputHandler> handler;
    bool forced = shift;
    // Outside a send-to, a modifier other than Shift asks for the alternative handler, and its
    // existence alone forces text input. Option-Space on an item without one leaves handler null
    // and goes on to the children or Quick Look.
    if (!sendTo && (flags & ~quint64(Flag::shift))) {
        handler = item->alternativeTextInputHandler();
        forced = handler != nullptr;
    } else {
        handler = item->defaultTextInputHandler();
    }
    if (handler)
        handler->setUseGlobalHistory(shift);

    const Qt::KeyboardModifiers modifiers = QVQtModifiersFromEventModifierFlags(flags);
    const quint64 options = quint64(QVZRCompactModifierFlags(modifiers)) | 16;
    const bool hasChildren = item->hasChildrenForDisplayContext(nullptr, options);
    // The item decides between text input, children and Quick Look; forced overrides that decision
    // when there is a handler.
    const QVZRSpaceKeyAction action = item->spaceKeyActionForChildren(hasChildren, handler.get());

    if (handler && (forced || action == QVZRSpaceKeyActionTextInput)) {
        if (!QVZRActionCodeSignature::sharedInstance().passesCheck(*item))
            return;
        // Habits are registered before the collector is reset, while the abbreviation that led to
        // the item is still there.
        m_target.registerHabitsForItem(item, QVZRHabitReasonTextInputStarted);
        m_collector->reset();
        m_target.attachTextInputHandler(handler);
        if (sendTo) {
            m_target.registerHabitsForItem(item, QVZRHabitReasonSendToTarget);
            // The source text has to be fetched before resetSendTo() below ends the send-to that
            // the source belongs to. Without a source the handler starts with an empty string.
            const std::shared_ptr<QVZRItem> source = m_itemListManager->selectedSourceItem();
            const QString text = source ? source->pasteboardString() : QString();
            handler->setString(text, QVRange{0, text.size()});
            handler->registerTextInputHistoryString(text);
            m_itemListManager->resetSendTo();
            m_itemListManager->setItemListContentToSingleItem(item);
        }
        return;
    }
    if (hasChildren && action == QVZRSpaceKeyActionShowChildren) {
        if (!QVZRActionCodeSignature::sharedInstance().passesCheck(*item))
            return;
        m_target.registerHabitsForItem(item, QVZRHabitReasonBrowsing);
        m_collector->reset();
        // Uses the same options that hasChildren was computed with, plus the item's own subsearch
        // options for these modifiers.
        m_itemListManager->showChildrenOfItem(item, options | item->subsearchOptionsForModifierFlags(modifiers), true);
        return;
    }
    if (!sendTo && action == QVZRSpaceKeyActionQuickLook) {
        if (!m_target.openQuickLookForSelectedItem())
            m_target.beep();
        return;
    }
    m_target.beep();
}

bool QVZRKeyHandling::typedWordsLeadOnInAListedName() const
{
    const QString typed = m_collector->abbreviation();
    // A null abbreviation means nothing is being typed. A trailing space refuses a second one, so
    // after "copy " another Space starts the action's text.
    if (typed.isNull() || typed.endsWith(u' '))
        return false;
    const QStringList words = typed.split(u' ', Qt::SkipEmptyParts);
    const QVZRItemListManager::ItemList items = m_itemListManager->items();
    return std::any_of(items.cbegin(), items.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
        return item && wordsLeadOnInName(words, item->displayName());
    });
}

// Each press undoes one layer, the innermost first: overlay, text input, subsearch filter,
// subsearch, staged items, send-to, then panel, list or application. Reordering the checks changes
// what a single Escape throws away.
void QVZRKeyHandling::handleEscapeKey(quint64 flags)
{
    QVZRItemListManager &manager = *m_itemListManager;
    if (manager.isShowingTextInputOverlay()) {
        manager.resetTextInputOverlayAndRestoreVisibility();
        return;
    }
    if (m_target.textInputHandler()) {
        m_target.detachTextInputHandler();
        return;
    }
    const bool subsearch = manager.isSubsearchInProgress();
    if (subsearch) {
        const QVZRItemListManager::ItemList all = manager.subsearchItems();
        // Fewer items shown than the subsearch holds, say 3 of 10, means the list is filtered:
        // this press brings all 10 back and keeps the selected item selected, with -1 when there
        // is none.
        if (manager.numberOfItems() < all.size()) {
            const std::shared_ptr<QVZRItem> selected = manager.selectedItem();
            manager.setItemListContent(all, selected ? all.indexOf(selected) : -1);
            return;
        }
    }
    const bool sendTo = manager.isSendToInProgress();
    // In mode 7 the subsearch is not reset, and Escape goes on to the later layers.
    if (subsearch && manager.itemListMode() != 7) {
        manager.resetSubsearch();
        return;
    }
    if (m_target.isItemListOpen() && manager.numberOfStagedItems() > 0) {
        dismissStagedItems();
        return;
    }
    // Option skips this step, so Option-Escape closes the panel or the list with the send-to still
    // in progress.
    if (sendTo && !(flags & Flag::option)) {
        manager.resetSendTo();
        return;
    }
    if (m_target.isQuickLookPanelOpen())
        m_target.closeQuickLookPanel();
    else if (m_target.isItemListOpen())
        m_target.closeItemListAndResetMode();
    else
        m_target.hideApplication();
}

void QVZRKeyHandling::cancelOperation(quint64 modifierFlags)
{
    handleEscapeKey(modifierFlags & Flag::shiftControlOptionCommand);
}

void QVZRKeyHandling::cancel()
{
    m_target.hideApplication();
}

bool QVZRKeyHandling::performKeyEquivalent(const QVKeyEvent &event)
{
    const char16_t character = event.characterCodeIgnoringModifiers();
    const quint64 flags = event.modifierFlags() & Flag::shiftControlOptionCommand;
    // Declined here so that arrows with modifiers reach handleKeyDownEvent(), where staging and
    // browsing are decided.
    if (isArrow(character))
        return false;
    const char16_t lower = lowered(character);
    if (character == u'n' && flags == Flag::command) {
        m_target.performCreateNewContentAction();
        return true;
    }
    if (lower == u'o' && (flags & Flag::command)) {
        // Command only marks the shortcut and is removed; the remaining modifiers choose the way
        // of opening, so Command-Option-O passes Option.
        m_target.openSelectedItemWithModifierFlags(flags & ~quint64(Flag::command));
        return true;
    }
    if (lower == u'c' && (flags & Flag::command) && !(flags & Flag::control)) {
        // Plain Command-C copies the text, as everywhere.
        if (!(flags & (Flag::shift | Flag::option)))
            return false;
        m_target.copySelectedItemWithModifierFlags(flags & ~quint64(Flag::command));
        return true;
    }
    if (lower == u'h' && flags == (Flag::command | Flag::shift)) {
        m_target.toggleAutohide();
        return true;
    }
    if ((lower == u'h' || character == u'.') && flags == Flag::command) {
        m_target.hideApplication();
        return true;
    }
    return m_target.performContextMenuKeyEquivalent(event);
}

// The staging methods here pair the manager's change with refreshAllItems(), as the staging marks
// of rows other than the selected one may change. Code that calls the manager directly has to
// redraw by itself.
void QVZRKeyHandling::toggleStagingOfSelectedItem()
{
    m_itemListManager->toggleStagingOfSelectedItem();
    m_target.refreshAllItems();
}

void QVZRKeyHandling::stageSelectedItem()
{
    m_itemListManager->stageSelectedItem();
    m_target.refreshAllItems();
}

void QVZRKeyHandling::unstageAllItems()
{
    m_itemListManager->unstageAllItems();
    m_target.refreshAllItems();
}

void QVZRKeyHandling::dismissStagedItems()
{
    m_itemListManager->dismissStagedItems();
    m_target.refreshAllItems();
}

// Direction is -1 for up and 1 for down. Consecutive calls form a run whose state lives in the
// three m_staging members until the run returns to its start or resetStagingDirection() is called.
void QVZRKeyHandling::modifyStagedItems(int direction)
{
    QVZRItemListManager &manager = *m_itemListManager;
    const QVZRItemListManager::ItemList items = manager.items();
    const qsizetype selected = manager.indexOfSelectedItem();
    if (selected < 0 || selected >= items.size())
        return;
    const qsizetype last = items.size() - 1;
    qsizetype neighbour = selected;
    // At either end of the list the neighbour stays equal to the selected index.
    if (direction == -1 && selected >= 1)
        neighbour = selected - 1;
    else if (direction == 1 && selected < last)
        neighbour = selected + 1;
    if (m_stagingDirection == 0) {
        // A run begun at an end can only grow inwards, whichever arrow was pressed. Its start is
        // stored as -1, which no neighbour equals, so it does not end by coming back.
        if (selected == 0 || selected == last) {
            m_stagingStartIndex = -1;
            m_stagingDirection = selected == 0 ? 1 : -1;
        } else {
            m_stagingStartIndex = selected;
            m_stagingDirection = direction;
        }
        // The first item sets the action for the whole run: starting on an unstaged item stages,
        // starting on a staged one unstages.
        m_stagingActionStages = !manager.isStagedItem(*items.at(selected));
    }
    // Moving back undoes the run. From unstaged index 2, Down twice stages 2 and 3 and selects 4;
    // Up then unstages 4 and 3, and another Up unstages 3 and 2.
    if (direction != m_stagingDirection) {
        manager.unstageItem(items.at(selected));
        manager.unstageItem(items.at(neighbour));
    } else if (m_stagingActionStages) {
        manager.stageItem(items.at(selected));
    } else {
        manager.unstageItem(items.at(selected));
    }
    // Back at the start, here index 2, the run is over, and the next Shift-arrow may set out in
    // either direction.
    if (neighbour == m_stagingStartIndex && m_stagingActionStages)
        m_stagingDirection = 0;
    m_target.refreshAllItems();
}

void QVZRKeyHandling::rearrangeStagedItems(int direction)
{
    QVZRItemListManager &manager = *m_itemListManager;
    QVZRItemListManager::ItemList items = manager.items();
    const qsizetype selected = manager.indexOfSelectedItem();
    // Swaps in a local copy; at the ends of the list nothing is changed or redrawn.
    if (direction == -1 && selected >= 1 && selected < items.size())
        items.swapItemsAt(selected, selected - 1);
    else if (direction == 1 && selected >= 0 && selected + 1 < items.size())
        items.swapItemsAt(selected, selected + 1);
    else
        return;
    QVZRItemListManager::ItemList staged;
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(items)) {
        if (item && manager.isStagedItem(*item))
            staged.append(item);
    }
    // Staged items are dropped and staged again in the new list order, so the staging order
    // follows the display. With A, B, C all staged and B selected, Up restages them as B, A, C.
    manager.dismissStagedItems();
    manager.stageItems(staged);
    manager.refreshItemListContent(items);
    m_target.refreshAllItems();
}

} // namespace zinnor
