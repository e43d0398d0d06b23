// The step between a typed abbreviation (or pasted text) and the result
// list: the text decision and the ranked search over the index.
//
// The text decision. Typed and pasted text first becomes an item of the item
// factories; an e-mail address is shown as its item alone. Outside a
// subsearch or send-to, arithmetic switches to the calculator (typed: from
// two characters on, "0x" excepted; each direction has its setting), a typed
// "=" to an empty calculator when its setting is on, typed text with a point
// in it to Open Location ("OpenLocationMode" 2: any; 1: only text that begins
// with the point), and a pasted URL always. A telephone number is text, no
// arithmetic: typed "+" and a digit switch to Enter Text, where its spaces
// can follow, and a calculator that typing switched to gives its text to
// Enter Text once it reads as a telephone number ("55" began the calculator,
// "555-01" is no difference). Everything else is searched;
// pasted text is searched only when it looks like an abbreviation (32
// characters at most, one space at most, no other white space) and shows as
// its own item when nothing matches.
//
// The search. The matcher ranks the candidates: the index's items (the
// enumeration options 21, or 53 while a send-to is in progress) or, in a
// subsearch, the subsearch items, whose leading preferred items are ranked
// among themselves and stay in front. The index is searched through a table
// that reads its items once (QVZRItemSearchTable) and is filled again
// when the index, its items or the enumeration options change. Typing mostly
// extends the abbreviation, so each place searched keeps the candidates that
// contained the last abbreviation: the next, longer one walks only those,
// with the same result as a walk over all. Duplicates (one item from two
// rules, a folder rule's item and the folder itself) are listed once. The
// search runs on the main thread at every keystroke and gives way to the
// next one: every 200 candidates it asks the break condition whether a key
// that changes the abbreviation went down (the display's raw key presses on
// X11, else the window's own key events, QVPendingKeyEvents), and a search
// abandoned so leaves the list as it was. A key that changed
// nothing after all (or went to another window) would leave that list stale:
// when no newer search has started by the next pass of the event loop, the
// abandoned text is searched again, to its end.
#include "QVZRAbbreviationSearch.h"

#include "QVAbbreviationMatcher.h"
#include "QVFreeMemory.h"
#include "QVLocalization.h"
#include "QVMainLoopStepBudget.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPendingKeyEvents.h"
#include "QVSearchCharacters.h"
#include "QVSearchThreads.h"
#include "QVSingleLineTextField.h"
#include "QVStringTransformations.h"
#include "QVTypedKeyPeek.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRAppLogging.h"
#include "QVZRApplicationEvents.h"
#include "QVZRConfiguration.h"
#include "QVZRControllerSettings.h"
#include "QVZRDropTarget.h"
#include "QVZRHabits.h"
#include "QVZRHabitsStore.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRIndexingCenter.h"
#include "QVZRInputAreaView.h"
#include "QVZRIndexingRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemSearchTable.h"
#include "QVZRItemStore.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowObservers.h"
#include "QVZRStartUpTimeline.h"
#include "QVZRTextInputHandler.h"
#include "QVZRUniqueItems.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QElapsedTimer>
#include <QTimer>
#include <iterator>
#include <limits>
#include <span>
#include <ranges>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;
using QVZRControllerSettings::integerDefault;

using ItemPointer = std::shared_ptr<QVZRItem>;
using ItemList = QVZRItemListManager::ItemList;
using Candidates = QVAbbreviationCandidates<ItemPointer>;

// The settings the search and the text decision read, with their registered
// values.
constexpr qint64 defaultResultLimit = 64; // "AAS_ResultLimit"
constexpr qint64 defaultPriorityFilterThreshold = 3; // "AAS_PriorityFilterThreshold"
constexpr qint64 defaultShowItemListAfterDelay = 1; // "ShowItemListAfterDelay"
constexpr qint64 defaultOpenLocationMode = 2; // "OpenLocationMode"
// The list opens this long after the result when "ShowItemListAfterDelay" is 2.
constexpr double itemListDelay = 0.7;
// The break condition is asked every this many candidates.
constexpr quint64 breakConditionInterval = 200;
// Index enumeration options: the searchable items, and those of a send-to.
constexpr qint64 searchEnumerationOptions = 21;
constexpr qint64 sendToEnumerationOptions = 53;
// The index's table is filled again this long after the index last changed
// (milliseconds).
constexpr int indexRefillDelay = 1000;
// A step of the table's fill in the background ends after this long
// (milliseconds), well within a frame, and looks at the clock every this
// many candidates.
constexpr int backgroundFillStepBudget = 6;
constexpr qsizetype backgroundFillClockInterval = 256;
// The table's room for searches is let go of this long after the last
// search (milliseconds): longer than a pause between keystrokes.
constexpr int searchRoomReleaseDelay = 500;
// The items a step of the background fill reads on the search's threads when
// a waiting text needs the table (a few milliseconds with a few threads).
constexpr qsizetype waitedFillSlice = 16384;
// A keystroke that finds the index changed fills the table for this long
// at most (milliseconds; a slice in progress ends first), in slices of this
// many candidates read on the search's threads: the rest follows a pass
// later, so that a large index never holds the loop while it is read.
constexpr int keystrokeFillBudget = 4;
constexpr qsizetype keystrokeFillSlice = 8192;
// A part of the index taken from the table that searches goes in runs of
// this many candidates between looks at the clock (some tenths of a
// millisecond).
constexpr qsizetype takenOverClockInterval = 4096;
// How long typed text waits for fills in steps before one is done at once
// (milliseconds).
constexpr qint64 keystrokeFillPatience = 150;
// Pasted text longer than this is shown as text, never searched.
constexpr qsizetype longestSearchedPaste = 32;

bool isMailtoItem(const QVZRItem &item)
{
    return item.URL().scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
}

bool hasURL(const QVZRItem &item)
{
    const QUrl url = item.URL();
    return url.isValid() && !url.isEmpty();
}

// Pasted text that could be an abbreviation: short, at most one space, no
// other white space or line break.
bool looksLikeAbbreviation(const QString &string)
{
    if (string.size() > longestSearchedPaste || string.count(QLatin1Char(' ')) > 1)
        return false;
    return std::none_of(string.cbegin(), string.cend(),
                        [](QChar c) { return c != QLatin1Char(' ') && (c.isSpace() || c == QChar(0x2028)); });
}

} // namespace

// What the search keeps from one keystroke to the next.
struct QVZRAbbreviationSearch::SearchState
{
    // The candidates of the last search of each place, with what they were
    // found in: the index (its enumeration options and the index's
    // generation), or the subsearch items (preferred and the rest apart).
    // The index as the search keeps it, filled for these enumeration
    // options at this generation and index content.
    QVZRItemSearchTable index;
    qint64 indexOptions = -1;
    quint64 indexGeneration = 0;
    quint64 indexContent = 0;
    quint64 indexSharedContent = 0;
    bool indexFilled = false;
    // Fills the table again a moment after the index last changed, so that
    // the next keystroke does not wait for it.
    QTimer refill;
    // That fill, a step per pass of the event loop so that no pass is long:
    // the index's parts as they were when it began (with the enumeration
    // options, the index's generation and content then), the table they go
    // into and the next part to fill. The searches read `index` until the
    // new table is complete and still current, and then it takes its place.
    // A part the index's table holds already (the same stamp, nothing
    // changed across parts since it was filled) is taken from it; another
    // part's items are read and then added.
    QVZRItemSearchTable filling;
    std::vector<QVZRItemStore::IndexPart> fillingParts;
    size_t fillingPart = 0;
    bool fillingPartBegun = false;
    // The part under way taken from the index's table: its size and the
    // next of its candidates to take; -1: the part is read.
    qsizetype fillingTakenSize = -1;
    qsizetype fillingTakenNext = 0;
    // The part's enumerator while the fill still reads its items (in steps
    // too: a large part takes longer than a frame to walk); null once read.
    std::unique_ptr<QVZRItemEnumerator> fillingEnumerator;
    std::vector<ItemPointer> fillingItems;
    size_t fillingNext = 0;
    // Parts read and taken over, for the log.
    int fillingPartsRead = 0;
    int fillingPartsTaken = 0;
    qint64 fillingOptions = -1;
    quint64 fillingGeneration = 0;
    quint64 fillingContent = 0;
    quint64 fillingSharedContent = 0;
    bool fillingActive = false;
    qsizetype fillStepLimit = 0;
    std::function<void()> fillStepObserver;
    QTimer fillStep;
    // Lets go of the table's room for searches a moment after the last one.
    QTimer releaseSearchRoom;
    Candidates preferredSubsearchItems;
    Candidates otherSubsearchItems;
    ItemList subsearchItems;
    qsizetype numberOfPreferredSubsearchItems = -1;

    // Bumped by every change of the index: the kept candidates are stale.
    quint64 generation = 0;
    // Bumped by every search; an abandoned search is repeated only while it
    // is still the last one.
    quint64 searchCount = 0;
    // The repeat of an abandoned search runs to its end.
    bool unbreakable = false;
    // While the index is on its way: the typed text that found nothing, and
    // its search again when the index changed.
    bool waitsForIndex = false;
    QString waitingText;
    QTimer searchWhenIndexChanged;
    // A search waits for the background fill of the changed index (that
    // text, or typed text that gave way): the fill's steps read slices on
    // the search's threads.
    bool searchWhenFilled = false;
    // Since when typed text has waited for a fill in steps: an index that
    // changes again and again begins the fill anew each time, and after a
    // while the fill is done at once, as the text is not to wait for ever.
    QElapsedTimer typedTextWaiting;
};

QVZRAbbreviationSearch::QVZRAbbreviationSearch(QVZRMainWindowController &controller)
    : m_controller(controller)
    , m_search(std::make_shared<SearchState>())
{
    // The search follows the index from the start, so that it reads the
    // index when indexing is done rather than at the first keystroke.
    // Rescans, edits of rules and of the configuration's objects (items
    // switched off) change what the index enumerates.
    const auto indexDidChange = [state = m_search] {
        ++state->generation;
        state->refill.start();
        if (!state->waitingText.isNull())
            state->searchWhenIndexChanged.start();
    };
    connect(&QVZRIndexingRule::announcements(), &QVZRIndexingRuleAnnouncements::itemsDidChange, this, indexDidChange);
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            indexDidChange);
    connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::indexingCompleted, this, indexDidChange);
    // A typed abbreviation that found nothing before the index arrived is
    // searched again as the index arrives, once per pass of the event loop
    // however many rules changed in it.
    m_search->searchWhenIndexChanged.setSingleShot(true);
    m_search->searchWhenIndexChanged.setInterval(0);
    connect(&m_search->searchWhenIndexChanged, &QTimer::timeout, this, [this] {
        const QString text = m_search->waitingText;
        if (text.isNull())
            return;
        // Only while it is still what the window shows (the collector may
        // have forgotten it meanwhile, after the retype delay).
        if (!isShowingWaitingText()) {
            stopWaitingForIndex();
            return;
        }
        // Nobody waits at a key for this one: the changed index is read into
        // the table in the background, in steps that hold no pass of the loop
        // for long, and the text is searched once the table is complete.
        if (!indexTableIsCurrent(searchEnumerationOptions)) {
            if (!backgroundFillIsCurrent(searchEnumerationOptions))
                beginBackgroundFill(searchEnumerationOptions);
            m_search->searchWhenFilled = true;
            return;
        }
        m_search->unbreakable = true;
        pasteString(text, true);
        m_search->unbreakable = false;
    });
    // Anything else shown in the list ends the wait.
    connect(&QVZRItemListManager::announcements(), &QVZRItemListAnnouncements::focusedItemListContentDidChange, this,
            [this] {
                if (!m_search->waitingText.isNull() && !isShowingWaitingText())
                    stopWaitingForIndex();
            });
    m_search->refill.setSingleShot(true);
    m_search->refill.setInterval(indexRefillDelay);
    connect(&m_search->refill, &QTimer::timeout, this, [this] {
        SearchState &state = *m_search;
        const qint64 options = state.indexFilled ? state.indexOptions : searchEnumerationOptions;
        if (QVZRItemStore::hasSharedStore() && !indexTableIsCurrent(options))
            beginBackgroundFill(options);
    });
    m_search->fillStep.setSingleShot(true);
    m_search->fillStep.setInterval(0);
    connect(&m_search->fillStep, &QTimer::timeout, this, [this] { continueBackgroundFill(); });
    m_search->releaseSearchRoom.setSingleShot(true);
    m_search->releaseSearchRoom.setInterval(searchRoomReleaseDelay);
    connect(&m_search->releaseSearchRoom, &QTimer::timeout, this, [this] {
        m_search->index.releaseSearchRoom();
        QVReleaseFreeMemory();
    });
}

QVZRAbbreviationSearch::~QVZRAbbreviationSearch()
{
}

QVZRAbbreviationSearch::BreakConditionFactory QVZRAbbreviationSearch::defaultBreakConditionFactory()
{
    return []() -> std::function<bool()> {
        if (QVTypedKeyPeek *peek = QVTypedKeyPeek::shared()) {
            peek->begin();
            return [peek] { return peek->keyTypedSinceBegin(); };
        }
        // No raw key presses to read: the window's own key events.
        return windowKeyEventsBreakConditionFactory()();
    };
}

QVZRAbbreviationSearch::BreakConditionFactory QVZRAbbreviationSearch::windowKeyEventsBreakConditionFactory()
{
    return []() -> std::function<bool()> {
        // Held while the search runs and handed back when it ends.
        auto pending = std::make_shared<QVPendingKeyEvents>();
        return [pending] { return pending->keyTyped(); };
    };
}

void QVZRAbbreviationSearch::setWaitsForIndex(bool waits)
{
    m_search->waitsForIndex = waits;
    if (!waits)
        stopWaitingForIndex();
}

bool QVZRAbbreviationSearch::isIndexArriving()
{
    SearchState &state = *m_search;
    if (!state.waitsForIndex)
        return false;
    // Arrived: the store is there and its first indexing ran.
    if (QVZRItemStore::hasSharedStore() && !QVZRIndexingCenter::defaultCenter().isIndexingAnyRule())
        state.waitsForIndex = false;
    return state.waitsForIndex;
}

void QVZRAbbreviationSearch::waitForIndex(const QString &typed)
{
    const std::shared_ptr<QVZRItemListManager> list = this->list();
    // The list shows the typed abbreviation and nothing else, as the window
    // tells that the index is being read.
    list->setItemListContent({}, 0, 0, false, 0, abbreviationString(typed), false, true);
    m_search->waitingText = typed;
    m_controller.window().setPlaceholderTitle(stringByAppendingEllipsis(
        QVLocalizedStringFromTable(QStringLiteral("Indexing"), QVZRInputAreaView::localizationTable())));
}

bool QVZRAbbreviationSearch::isShowingWaitingText() const
{
    const std::shared_ptr<QVZRItemListManager> shown = list();
    return !m_search->waitingText.isNull() && shown->numberOfItems() == 0
        && shown->abbreviation() == abbreviationString(m_search->waitingText);
}

void QVZRAbbreviationSearch::stopWaitingForIndex()
{
    m_search->waitingText = QString();
    m_search->searchWhenIndexChanged.stop();
    m_search->searchWhenFilled = false;
    m_controller.window().setPlaceholderTitle(QString());
}

std::shared_ptr<QVZRItemListManager> QVZRAbbreviationSearch::list() const
{
    return m_controller.sharedItemListManager();
}

void QVZRAbbreviationSearch::setBreakConditionFactory(BreakConditionFactory factory)
{
    m_breakConditionFactory = std::move(factory);
}

void QVZRAbbreviationSearch::setAbbreviationCollector(QVZRAbbreviationCollector *collector)
{
    m_abbreviationCollector = collector;
}

// ----------------------------------------------------------------------
// The text decision.

void QVZRAbbreviationSearch::pasteAbbreviation(const QString &abbreviation)
{
    pasteString(abbreviation, true);
}

void QVZRAbbreviationSearch::pasteString(const QString &string, bool isAbbreviation)
{
    QString processed;
    const ItemPointer item = QVZRItemFactories::itemFromString(string, true, &processed);
    if (!item)
        return;
    const QString text = processed.isNull() ? string : processed;
    const std::shared_ptr<QVZRItemListManager> list = this->list();
    if (isMailtoItem(*item)) {
        list->setItemListContentToSingleItem(item);
        return;
    }

    // Inside a subsearch or a send-to everything is searched.
    if (!list->isSendToInProgress() && !list->isSubsearchInProgress()) {
        QVZRTextInputHandlerFactory &handlers = QVZRTextInputHandlerFactory::sharedFactory();
        if (handlers.isBasicArithmeticExpression(text, true)) {
            const bool switches = isAbbreviation
                ? boolDefault(QStringLiteral("SwitchToCalculatorAutomatically"), true) && text.size() >= 2
                    && text != QLatin1String("0x")
                : boolDefault(QStringLiteral("SwitchToCalculatorAutomaticallyOnPaste"), true);
            const std::shared_ptr<QVZRTextInputHandler> calculator
                = switches ? handlers.calculatorHandlerWithString(text, false) : nullptr;
            if (calculator && isAbbreviation)
                giveToTextInputWhenATelephoneNumber(calculator);
            if (attachSwitchedTextInputHandler(calculator))
                return;
        } else if (isAbbreviation) {
            if (text.startsWith(u'+') && handlers.looksLikeTelephoneNumber(text)) {
                if (attachSwitchedTextInputHandler(handlers.textHandlerWithString(text)))
                    return;
            } else if (text == QLatin1String("=")) {
                if (boolDefault(QStringLiteral("SwitchToCalculatorWithEqualsSign"), false)
                    && attachSwitchedTextInputHandler(handlers.calculatorHandlerWithString(QString(), true)))
                    return;
            } else if (text.contains(QLatin1Char('.'))) {
                const qint64 mode = integerDefault(QStringLiteral("OpenLocationMode"), defaultOpenLocationMode);
                if ((mode >= 2 || (mode == 1 && text.startsWith(QLatin1Char('.'))))
                    && attachSwitchedTextInputHandler(handlers.urlHandlerWithURLFragment(text)))
                    return;
            }
        } else if (hasURL(*item) && attachSwitchedTextInputHandler(handlers.urlHandlerWithURLFragment(text))) {
            return;
        }
    }

    if (isAbbreviation) {
        const bool waited = !m_search->waitingText.isNull();
        const std::optional<ItemList> result
            = performAbbreviationSearch(text, !m_search->unbreakable, ChangedIndex::ListFromTheTableAsItWas);
        if (!result) {
            QVZRApplicationEvents::sharedInstance().preventUserInputNotificationForCurrentEvent();
            searchAgainUnlessSuperseded(string, true);
        } else if (result->isEmpty() && !list->isSubsearchInProgress() && !list->isSendToInProgress()
                   && isIndexArriving()) {
            waitForIndex(string);
        } else if (waited) {
            stopWaitingForIndex();
        }
        return;
    }
    if (!looksLikeAbbreviation(text)) {
        list->setItemListContentToSingleItem(item);
        return;
    }
    const std::optional<ItemList> result
        = performAbbreviationSearch(text, !m_search->unbreakable, ChangedIndex::FillInSteps);
    if (!result) {
        QVZRApplicationEvents::sharedInstance().preventUserInputNotificationForCurrentEvent();
        searchAgainUnlessSuperseded(string, false);
    } else if (result->isEmpty()) {
        list->setItemListContentToSingleItem(item);
    }
}

bool QVZRAbbreviationSearch::attachSwitchedTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler)
{
    // A program without the handler searches the text instead.
    if (!handler)
        return false;
    attachTextInputHandler(handler);
    return true;
}

void QVZRAbbreviationSearch::giveToTextInputWhenATelephoneNumber(const std::shared_ptr<QVZRTextInputHandler> &handler)
{
    const std::weak_ptr<QVZRTextInputHandler> watched = handler;
    const QPointer<QVZRAbbreviationSearch> search = this;
    handler->setEditObserver([search, watched](const QString &text) {
        if (!search || !QVZRTextInputHandlerFactory::sharedFactory().looksLikeTelephoneNumber(text))
            return;
        // Not inside the field's own edit notification, which the handler
        // being detached would end.
        QTimer::singleShot(0, search.data(), [search, watched] {
            if (const std::shared_ptr<QVZRTextInputHandler> handler = watched.lock())
                search->giveTextToTextInput(*handler);
        });
    });
}

void QVZRAbbreviationSearch::giveTextToTextInput(QVZRTextInputHandler &handler)
{
    QVSingleLineTextField *field = handler.textInputTextField();
    if (!field || m_controller.window().textInputHandler() != &handler)
        return;
    QVZRTextInputHandlerFactory &handlers = QVZRTextInputHandlerFactory::sharedFactory();
    // The calculator shows "-" as "−"; the number is given on as typed.
    const QString text = QString(field->text()).replace(QChar(0x2212), u'-');
    if (!handlers.looksLikeTelephoneNumber(text))
        return;
    const QVRange selection = field->selectedRange();
    const std::shared_ptr<QVZRTextInputHandler> textInput = handlers.textHandlerWithString(text);
    if (!textInput)
        return;
    m_controller.window().detachTextInputHandler();
    attachTextInputHandler(textInput);
    if (m_controller.window().textInputHandler() == textInput.get())
        textInput->setString(text, selection);
}

void QVZRAbbreviationSearch::searchAgainUnlessSuperseded(const QString &string, bool isAbbreviation)
{
    const quint64 abandoned = m_search->searchCount;
    QTimer::singleShot(0, this, [this, string, isAbbreviation, abandoned] {
        SearchState &state = *m_search;
        if (state.searchCount != abandoned)
            return;
        // A changed index is read into the table first, which holds the
        // loop for a while: not in a pass whose steps have used their time
        // already (the keystroke that gave way had its pass).
        if (indexTableNeedsFill() && QVMainLoopStepBudget::beginStep(backgroundFillStepBudget).hasExpired()) {
            searchAgainUnlessSuperseded(string, isAbbreviation);
            return;
        }
        state.unbreakable = true;
        pasteString(string, isAbbreviation);
        state.unbreakable = false;
    });
}

// ----------------------------------------------------------------------
// The search.

bool QVZRAbbreviationSearch::indexTableIsCurrent(qint64 enumerationOptions)
{
    const SearchState &state = *m_search;
    return state.indexFilled && enumerationOptions == state.indexOptions && state.generation == state.indexGeneration
        && QVZRItemStore::indexContentGeneration() == state.indexContent;
}

bool QVZRAbbreviationSearch::indexTableNeedsFill()
{
    const std::shared_ptr<QVZRItemListManager> list = this->list();
    if (list->isSubsearchInProgress())
        return false;
    return !indexTableIsCurrent(list->isSendToInProgress() ? sendToEnumerationOptions : searchEnumerationOptions);
}

void QVZRAbbreviationSearch::setIndexFillStepLimit(qsizetype candidates)
{
    m_search->fillStepLimit = std::max<qsizetype>(0, candidates);
}

void QVZRAbbreviationSearch::setIndexFillStepObserver(std::function<void()> observer)
{
    m_search->fillStepObserver = std::move(observer);
}

bool QVZRAbbreviationSearch::isFillingIndexTable() const
{
    return m_search->fillingActive;
}

bool QVZRAbbreviationSearch::backgroundFillIsCurrent(qint64 enumerationOptions) const
{
    const SearchState &state = *m_search;
    return state.fillingActive && enumerationOptions == state.fillingOptions
        && state.generation == state.fillingGeneration
        && QVZRItemStore::indexContentGeneration() == state.fillingContent;
}

void QVZRAbbreviationSearch::beginBackgroundFill(qint64 enumerationOptions)
{
    dropBackgroundFill();
    SearchState &state = *m_search;
    state.fillingOptions = enumerationOptions;
    state.fillingGeneration = state.generation;
    state.fillingContent = QVZRItemStore::indexContentGeneration();
    state.fillingSharedContent = QVZRItemStore::indexSharedContentGeneration();
    // Each part's items are read in the steps, before the table is filled
    // with them.
    state.fillingParts = QVZRItemStore::sharedStore()->indexPartsWithOptions(enumerationOptions);
    state.fillingPart = 0;
    state.fillingPartBegun = false;
    state.fillingPartsRead = 0;
    state.fillingPartsTaken = 0;
    state.filling.beginFilling(QVZRItemSearchTableReaders(), size_t(state.index.size()));
    state.fillingActive = true;
    state.fillStep.start();
}

bool QVZRAbbreviationSearch::advanceFill(const QDeadlineTimer *deadline, size_t budget, bool onThreads, size_t slice)
{
    SearchState &state = *m_search;
    size_t added = 0;
    const auto stops = [&] { return added >= budget || (deadline && deadline->hasExpired()); };
    while (state.fillingPart < state.fillingParts.size()) {
        QVZRItemStore::IndexPart &part = state.fillingParts[state.fillingPart];
        if (!state.fillingPartBegun) {
            state.fillingPartBegun = true;
            state.filling.beginPart(part.stamp);
            // The index's table holds the part as it is now when nothing that
            // changes several parts at once changed since it was filled.
            const bool sameIndex = state.indexFilled && state.indexOptions == state.fillingOptions
                && state.indexSharedContent == state.fillingSharedContent;
            state.fillingTakenSize = sameIndex ? state.index.partSize(part.stamp) : -1;
            state.fillingTakenNext = 0;
            if (state.fillingTakenSize >= 0) {
                part.items.reset();
                ++state.fillingPartsTaken;
            } else {
                state.fillingEnumerator = std::move(part.items);
                ++state.fillingPartsRead;
                // About as many items as the table holds now: the list of those
                // read grows once rather than by doubling, each time copying
                // what it holds.
                if (state.fillingItems.capacity() == 0)
                    state.fillingItems.reserve(size_t(state.index.size() + state.index.size() / 16));
            }
        }
        if (state.fillingTakenSize >= 0) {
            while (state.fillingTakenNext < state.fillingTakenSize) {
                const qsizetype count = qsizetype(std::min({size_t(state.fillingTakenSize - state.fillingTakenNext),
                                                            size_t(takenOverClockInterval), budget - added}));
                state.filling.fillWithPart(state.index, part.stamp, state.fillingTakenNext, count);
                state.fillingTakenNext += count;
                added += size_t(count);
                if (stops())
                    return false;
            }
        } else {
            if (state.fillingEnumerator) {
                qsizetype read = 0;
                for (const ItemPointer &item : QVZRItemsOfEnumerator(*state.fillingEnumerator)) {
                    // Characters not built yet are built here, on this thread:
                    // the table's fill may read the items on the search's threads.
                    if (item)
                        item->getSearchCharacters();
                    state.fillingItems.push_back(item);
                    if (deadline && ++read % backgroundFillClockInterval == 0 && deadline->hasExpired())
                        return false;
                }
                state.fillingEnumerator.reset();
            }
            while (state.fillingNext < state.fillingItems.size()) {
                const size_t count = std::min({state.fillingItems.size() - state.fillingNext,
                                               onThreads ? slice : size_t(backgroundFillClockInterval),
                                               budget - added});
                if (onThreads) {
                    state.filling.fillWith(std::span(state.fillingItems).subspan(state.fillingNext, count),
                                           &QVSearchThreads::shared());
                } else {
                    for (size_t i = state.fillingNext; i < state.fillingNext + count; ++i)
                        state.filling.fillWith(std::move(state.fillingItems[i]));
                }
                state.fillingNext += count;
                added += count;
                if (stops())
                    return false;
            }
            state.fillingItems.clear();
            state.fillingNext = 0;
        }
        state.fillingPartBegun = false;
        ++state.fillingPart;
    }
    return true;
}

void QVZRAbbreviationSearch::continueBackgroundFill()
{
    SearchState &state = *m_search;
    if (!state.fillingActive)
        return;
    // The index changed since the fill began: what it read may be stale (an
    // item's characters may be gone). Begun again a moment after the change.
    if (!backgroundFillIsCurrent(state.fillingOptions)) {
        dropBackgroundFill();
        state.refill.start();
        return;
    }
    // Other steps of this pass of the loop may have used its time: then
    // this one waits for the next pass.
    const QDeadlineTimer deadline = QVMainLoopStepBudget::beginStep(backgroundFillStepBudget);
    if (deadline.hasExpired()) {
        state.fillStep.start();
        return;
    }
    // The handing over (and the old table's release) is a step of its own.
    if (state.fillingPart == state.fillingParts.size()) {
        finishBackgroundFill();
        return;
    }
    if (state.searchWhenFilled && state.fillStepLimit == 0) {
        // A waiting text is searched when the table is complete: a slice of
        // it is read on the search's threads side by side, a few
        // milliseconds a step.
        advanceFill(&deadline, size_t(waitedFillSlice), true, size_t(waitedFillSlice));
        state.fillStep.start();
        return;
    }
    const size_t limit = state.fillStepLimit > 0 ? size_t(state.fillStepLimit) : std::numeric_limits<size_t>::max();
    advanceFill(&deadline, limit, false, 0);
    state.fillStep.start();
    if (const std::function<void()> observer = state.fillStepObserver)
        observer();
}

void QVZRAbbreviationSearch::finishBackgroundFill()
{
    SearchState &state = *m_search;
    state.filling.endFilling();
    std::vector<ItemPointer> old = state.index.adopt(std::move(state.filling));
    // Letting go of the old table's items is a step of its own.
    if (!old.empty()) {
        auto held = std::make_shared<std::vector<ItemPointer>>(std::move(old));
        QTimer::singleShot(0, this, [held] { held->clear(); });
    }
    state.indexOptions = state.fillingOptions;
    state.indexGeneration = state.fillingGeneration;
    state.indexContent = state.fillingContent;
    state.indexSharedContent = state.fillingSharedContent;
    state.indexFilled = true;
    const int read = state.fillingPartsRead;
    const int taken = state.fillingPartsTaken;
    dropBackgroundFill();
    // For the benches that divide the launcher's memory by its items.
    qCDebug(lcAppResults, "search table: %lld items", qlonglong(state.index.size()));
    qCDebug(lcAppResults, "index parts: %d read, %d taken over", read, taken);
    // The old table is gone, and reading the index made a key of every item.
    QVReleaseFreeMemory();
    if (std::exchange(state.searchWhenFilled, false) && !state.waitingText.isNull())
        state.searchWhenIndexChanged.start();
}

void QVZRAbbreviationSearch::dropBackgroundFill()
{
    SearchState &state = *m_search;
    state.fillStep.stop();
    state.fillingActive = false;
    // Its room too, not only its items: handed to a table that goes at once.
    QVZRItemSearchTable().adopt(std::move(state.filling));
    state.fillingParts.clear();
    state.fillingPart = 0;
    state.fillingPartBegun = false;
    state.fillingTakenSize = -1;
    state.fillingEnumerator.reset();
    std::vector<ItemPointer>().swap(state.fillingItems);
    state.fillingNext = 0;
}

bool QVZRAbbreviationSearch::fillIndexTable(qint64 enumerationOptions, bool inSteps)
{
    m_search->refill.stop();
    SearchState &state = *m_search;
    // The fill takes this pass of the loop's time: the stepped work due in
    // it after the fill waits for the next pass.
    QVMainLoopStepBudget::beginStep(backgroundFillStepBudget);
    if (!QVZRItemStore::hasSharedStore()) {
        dropBackgroundFill();
        state.index.assign(QVZRItemsOfEnumerator(*QVZREmptyItemEnumerator()), QVZRItemSearchTableReaders());
        state.indexOptions = enumerationOptions;
        state.indexGeneration = state.generation;
        state.indexContent = QVZRItemStore::indexContentGeneration();
        state.indexSharedContent = QVZRItemStore::indexSharedContentGeneration();
        state.indexFilled = true;
        return true;
    }
    // A fill under way that is still current is completed: the same table
    // as a fill from the start, in less time. Otherwise one begins. Either
    // is completed at once, or for typed text in steps.
    if (!backgroundFillIsCurrent(enumerationOptions)) {
        beginBackgroundFill(enumerationOptions);
        state.fillStep.stop();
    }
    if (inSteps && !state.typedTextWaiting.isValid())
        state.typedTextWaiting.start();
    if (inSteps && !state.typedTextWaiting.hasExpired(keystrokeFillPatience)) {
        // What the step leaves is read a pass later, by the search given way
        // and by the background fill, in slices on the search's threads.
        const QDeadlineTimer deadline(keystrokeFillBudget);
        const auto goOnLater = [&state] {
            state.searchWhenFilled = true;
            state.fillStep.start();
            return false;
        };
        const size_t budget
            = state.fillStepLimit > 0 ? size_t(state.fillStepLimit) : std::numeric_limits<size_t>::max();
        if (!advanceFill(&deadline, budget, true, size_t(keystrokeFillSlice)))
            return goOnLater();
        finishBackgroundFill();
        return true;
    }
    // The keystroke waits for the rest of the table: its items are read on
    // the search's threads side by side, and the old table's items are let
    // go of in a step of their own afterwards.
    advanceFill(nullptr, std::numeric_limits<size_t>::max(), true, std::numeric_limits<size_t>::max());
    finishBackgroundFill();
    return true;
}

std::optional<ItemList> QVZRAbbreviationSearch::performAbbreviationSearch(const QString &string)
{
    return performAbbreviationSearch(string, !m_search->unbreakable);
}

std::optional<ItemList> QVZRAbbreviationSearch::performAbbreviationSearch(const QString &string, bool breakable,
                                                                          ChangedIndex changedIndex)
{
    SearchState &state = *m_search;
    ++state.searchCount;
    const std::shared_ptr<QVZRItemListManager> list = this->list();
    const bool subsearch = list->isSubsearchInProgress();
    const QString abbreviation = abbreviationString(string);

    if (boolDefault(QStringLiteral("SpeechSynthesisEnabled"), false))
        m_controller.observers().speakSelectedItem();

    QVZRHabits::defaultHabits().incrementAccessCountForFeature(subsearch ? QStringLiteral("Subsearch")
                                                                         : QStringLiteral("FullIndexSearch"));

    QVAbbreviationSearchOptions<ItemPointer> options;
    QVUseSearchCharactersProviderFilters(options);
    if (abbreviation.size() <= integerDefault(QStringLiteral("AAS_PriorityFilterThreshold"),
                                              defaultPriorityFilterThreshold))
        options.priorityFilter = [](const ItemPointer &item) { return item->baseRatingAdjustment(); };
    options.habitsKeyFilter = [](const ItemPointer &item) { return item->itemIdentifier().toString(); };
    QVZRHabitsStore &habits = QVZRHabitsStore::sharedStore();
    const QVHabitTable lastAccess = habits.lastAccessTimestamps();
    options.objectHabits = &habits.objectHabits();
    options.abbreviationHabits = habits.abbreviationHabitsForAbbreviation(abbreviation);
    options.lastAccessTimestamps = &lastAccess;
    options.maxCount = quint64(std::max<qint64>(0, integerDefault(QStringLiteral("AAS_ResultLimit"),
                                                                  defaultResultLimit)));
    // The index's table is read from several threads at once when large.
    options.threads = &QVSearchThreads::shared();
    if (breakable) {
        if (std::function<bool()> condition = m_breakConditionFactory ? m_breakConditionFactory()
                                                                            : std::function<bool()>()) {
            options.breakCondition = std::move(condition);
            options.testBreakConditionEach = breakConditionInterval;
        }
    }

    std::optional<QList<ItemPointer>> found;
    bool unique = true;
    bool showsFromTheTableAsItWas = false;
    if (subsearch) {
        // The preferred items lead the subsearch items; each part keeps its
        // own candidates, so the preferred stay ranked among themselves.
        const ItemList items = list->subsearchItems();
        const qsizetype preferred = std::clamp<qsizetype>(list->numberOfPreferredSubsearchItems(), 0, items.size());
        if (items != state.subsearchItems || preferred != state.numberOfPreferredSubsearchItems) {
            state.preferredSubsearchItems.clear();
            state.otherSubsearchItems.clear();
            state.subsearchItems = items;
            state.numberOfPreferredSubsearchItems = preferred;
        }
        found = QList<ItemPointer>();
        if (preferred > 0) {
            found = objectsForAbbreviation(std::ranges::subrange(items.cbegin(), items.cbegin() + preferred),
                                           abbreviation, options, state.preferredSubsearchItems);
        }
        if (found) {
            const std::optional<QList<ItemPointer>> others
                = objectsForAbbreviation(std::ranges::subrange(items.cbegin() + preferred, items.cend()),
                                         abbreviation, options, state.otherSubsearchItems);
            if (others)
                found->append(*others);
            else
                found.reset();
        }
    } else {
        const qint64 enumerationOptions
            = list->isSendToInProgress() ? sendToEnumerationOptions : searchEnumerationOptions;
        if (!indexTableIsCurrent(enumerationOptions)) {
            // A key does not wait for the changed index's table, nor fill any
            // of it: the table as it was lists the text at once, and the
            // search gives way all the same, to be searched again a pass
            // later, where the fill goes on until the text can be searched
            // over the whole new table.
            showsFromTheTableAsItWas = changedIndex == ChangedIndex::ListFromTheTableAsItWas && breakable
                && state.indexFilled && state.indexOptions == enumerationOptions
                && !m_controller.gestures().showsInstantSendIndication();
            if (!showsFromTheTableAsItWas
                && !fillIndexTable(enumerationOptions, changedIndex != ChangedIndex::FillAtOnce))
                return std::nullopt;
        }
        if (!showsFromTheTableAsItWas)
            state.typedTextWaiting.invalidate();
        // Each identifier once: the table lists duplicates (one item from
        // two rules) once already.
        found = state.index.search(abbreviation, options);
        state.releaseSearchRoom.start();
        if (!found || (showsFromTheTableAsItWas && found->isEmpty()))
            return std::nullopt;
        unique = false;
    }

    if (!found)
        return std::nullopt;
    // For the start-up's timeline: when a search first lists what the index
    // holds. The count and the length only: the abbreviation may be private.
    if (QVZRStartUpTimeline::isLogging())
        qCDebug(lcApp, "search: %lld items for %lld characters at %.1f ms", qlonglong(found->size()),
                qlonglong(abbreviation.size()), QVZRStartUpTimeline::elapsedMilliseconds());
    if (found->isEmpty()) {
        // The list stays as it was: for the bench that waits for this
        // abbreviation's rows, a line that none will come.
        if (QVZRLogsSearchResults() && !abbreviation.isEmpty())
            qCDebug(lcAppResults, "results kept: \"%s\" found nothing %s", qUtf8Printable(abbreviation),
                    QVZRSearchResultClocks().constData());
        return ItemList();
    }
    const ItemList result = unique ? QVZRUniqueItems(std::move(*found)) : std::move(*found);

    if (m_controller.gestures().showsInstantSendIndication()) {
        list->setSendToTargetItems(result, abbreviation);
        m_controller.gestures().setShowsInstantSendIndication(false);
        return result;
    }
    qint64 showAfterDelay
        = integerDefault(QStringLiteral("ShowItemListAfterDelay"), defaultShowItemListAfterDelay);
    if (subsearch && showAfterDelay == 0)
        showAfterDelay = 1;
    const double delay = showAfterDelay == 1 ? -1.0 : showAfterDelay == 2 ? itemListDelay : 0.0;
    // The list shown so far, as long as a search's over a large index can
    // be, is let go of once the new one has taken its place: faster than by
    // its destructor (see QVReleaseSearchResults()).
    ItemList previous = list->items();
    list->setItemListContent(result, 0, subsearch ? list->itemListMode() : 0, delay != 0.0, delay, abbreviation, false,
                             true);
    QVReleaseSearchResults(std::move(previous));
    if (showsFromTheTableAsItWas)
        return std::nullopt;
    return result;
}

// ----------------------------------------------------------------------
// Pasting.

void QVZRAbbreviationSearch::paste()
{
    const ItemPointer item = QVZRItemFactories::itemFromPasteboard(QVPasteboard::generalPasteboard());
    if (item && !item->paths().isEmpty()) {
        const ItemPointer selected = list()->selectedItem();
        if (!selected || selected->path().isNull())
            showPastedItem(item);
        else
            m_controller.dropTarget().dropItem(item);
        return;
    }
    pasteString(QVPasteboard::generalPasteboard().stringForType(QVPasteboardTypeString).trimmed(), false);
}

void QVZRAbbreviationSearch::showPastedItem(const ItemPointer &item)
{
    if (!item)
        return;
    // The indication is for the selected item: the new one.
    list()->setItemListContentToSingleItem(item);
    m_controller.gestures().setShowsInstantSendIndication(true);
}

void QVZRAbbreviationSearch::pasteString(const QString &string)
{
    if (string.isEmpty())
        return;
    showPastedItem(QVZRItemFactories::itemFromStringOrURLString(string));
}

void QVZRAbbreviationSearch::pastePaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    showPastedItem(QVZRItemFactories::itemWithPaths(paths));
}

void QVZRAbbreviationSearch::pasteURLString(const QString &URLString, const QString &name)
{
    showPastedItem(QVZRItemFactories::itemWithURLString(URLString, name));
}

// ----------------------------------------------------------------------
// Text input.

void QVZRAbbreviationSearch::attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler)
{
    if (!handler || !handler->canBeginTextInput())
        return;
    const std::shared_ptr<QVZRItemListManager> list = this->list();
    if (handler->shouldCloseItemList()) {
        m_controller.closeItemListAndResetMode();
        list->beginTextInput();
    }
    handler->setItemListManager(list);
    if (m_controller.window().attachTextInputHandler(handler) && m_abbreviationCollector)
        m_abbreviationCollector->reset();
    QVZRWindowManager::windowManager().showZinnorWindow();
}

} // namespace zinnor

#include "moc_QVZRAbbreviationSearch.cpp"
