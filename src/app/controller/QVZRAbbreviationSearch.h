// The step between a typed abbreviation (or pasted text) and the main
// window's result list: the text decision (an e-mail address, arithmetic, a
// host name or URL, or a search) and the ranked search over the index or the
// subsearch items, which gives way to a waiting key. Also the paste commands,
// which show what is pasted as the list's one item, and the attaching of a
// text input handler, which takes the field over from the typed
// abbreviation.
//
// The main window's controller owns it and passes it the collector's every
// change of the abbreviation; it fills the list the controller names
// (QVZRMainWindowController::sharedItemListManager()). Main thread only.
#pragma once

#include "QVZRItemListManager.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QDeadlineTimer;

namespace zinnor {

class QVZRAbbreviationCollector;
class QVZRMainWindowController;
class QVZRTextInputHandler;

class QVZRAbbreviationSearch : public QObject
{
    Q_OBJECT
public:
    explicit QVZRAbbreviationSearch(QVZRMainWindowController &controller);
    ~QVZRAbbreviationSearch() override;

    // Starts a break condition for a search that begins now: the search
    // polls what it returns every 200 candidates and gives way when it
    // answers true (a key that changes the abbreviation went down since).
    // An empty function: the search runs to its end.
    using BreakConditionFactory = std::function<std::function<bool()>()>;
    // The default polls the display's raw key presses (QVTypedKeyPeek), or,
    // where there are none to read (Wayland, no XInput 2), the key events
    // waiting for the application (windowKeyEventsBreakConditionFactory()).
    static BreakConditionFactory defaultBreakConditionFactory();
    // Polls the key events waiting for the application (QVPendingKeyEvents)
    // only, as the default does without raw key presses.
    static BreakConditionFactory windowKeyEventsBreakConditionFactory();
    void setBreakConditionFactory(BreakConditionFactory factory);

    // The index is still on its way (the start-up reads it behind the
    // window): until the index store exists and its first indexing has run,
    // a typed abbreviation that finds nothing shows that the index is being
    // read, and is searched again whenever the index changes.
    void setWaitsForIndex(bool waits);
    // Whether the index is still on its way (see setWaitsForIndex()).
    bool isIndexArriving();

    // The index's table is filled again in the background a moment after
    // the index changed, a few candidates per pass of the event loop; each
    // pass stops after this many candidates at most (besides its time
    // budget). For tests: 0, the default, sets no count.
    void setIndexFillStepLimit(qsizetype candidates);
    // Called after each step of such a fill that leaves it unfinished. For
    // tests.
    void setIndexFillStepObserver(std::function<void()> observer);
    // Whether such a fill is under way (begun and neither done nor dropped).
    bool isFillingIndexTable() const;

    // The abbreviation collector whose abbreviation is typed; reset when a
    // text input takes over the field.
    void setAbbreviationCollector(QVZRAbbreviationCollector *collector);

    // Every change of the collector's abbreviation: pasteString() as typed.
    void pasteAbbreviation(const QString &abbreviation);
    // Typed (isAbbreviation) or pasted text: an e-mail address shows its
    // item, arithmetic starts the calculator, a host name or URL Open
    // Location (as the settings say), anything else is searched.
    void pasteString(const QString &string, bool isAbbreviation);
    // The ranked search over the index (or the subsearch items); the items
    // given to the list (possibly none), or nothing when the search gave
    // way to a waiting key.
    std::optional<QVZRItemListManager::ItemList> performAbbreviationSearch(const QString &string);
    // The Paste command: the general pasteboard's files or text.
    void paste();
    // One item made of the argument as the whole list, with the instant-send
    // indication; an empty string or no paths do nothing.
    void pasteString(const QString &string);
    void pastePaths(const QStringList &paths);
    void pasteURLString(const QString &URLString, const QString &name);
    // Gives the window the text input handler (nothing for null or one that
    // cannot begin) and shows the window.
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler);

private:
    struct SearchState;
    // How a search meets a table that the changed index must fill first.
    enum class ChangedIndex {
        // The table is filled at once.
        FillAtOnce,
        // Filled only as far as a keystroke's step allows: the search then
        // gives way (nothing), to be searched again a pass later, where the
        // fill goes on (see searchAgainUnlessSuperseded()).
        FillInSteps,
        // Typed text: a breakable search fills none of it, lists what the
        // table as it was finds (if anything) and gives way as above.
        ListFromTheTableAsItWas,
    };
    std::optional<QVZRItemListManager::ItemList> performAbbreviationSearch(const QString &string, bool breakable,
                                                                           ChangedIndex changedIndex
                                                                           = ChangedIndex::FillAtOnce);
    void showPastedItem(const std::shared_ptr<QVZRItem> &item);
    bool attachSwitchedTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler);
    // Once an edit makes the text of the calculator that typing switched to
    // read as a telephone number, Enter Text takes the field over with it.
    void giveToTextInputWhenATelephoneNumber(const std::shared_ptr<QVZRTextInputHandler> &handler);
    // Enter Text in place of the attached handler, with its field's text and
    // selection, when that text reads as a telephone number.
    void giveTextToTextInput(QVZRTextInputHandler &handler);
    void searchAgainUnlessSuperseded(const QString &string, bool isAbbreviation);
    // Shows that the index is being read for the typed text, which found
    // nothing, and remembers it to search again; stopping forgets it.
    void waitForIndex(const QString &typed);
    void stopWaitingForIndex();
    // The list shows the waiting text's abbreviation and nothing else.
    bool isShowingWaitingText() const;
    // Reads the index's items with these options into the search's table:
    // at once, or (`inSteps`) as far as one keystroke's step allows, the
    // rest going on in the background. Whether the table holds them all.
    bool fillIndexTable(qint64 enumerationOptions, bool inSteps = false);
    bool indexTableIsCurrent(qint64 enumerationOptions);
    // Whether a search of the index now would fill its table first.
    bool indexTableNeedsFill();
    // The fill in the background: begun with the index's items as they are
    // now, continued a step per pass, handed to the search when complete;
    // dropped when the index changes meanwhile.
    void beginBackgroundFill(qint64 enumerationOptions);
    void continueBackgroundFill();
    // Goes on with the fill, a part of the index after the other: a part
    // the table that searches holds as it is now is taken from it, any
    // other's items are read (their characters built on this thread) and
    // added, on this thread or (`onThreads`) on the search's threads in
    // slices of `slice`. Until all parts are in (true), or the deadline has
    // passed, or `budget` candidates went in during this call (false).
    bool advanceFill(const QDeadlineTimer *deadline, size_t budget, bool onThreads, size_t slice);
    bool backgroundFillIsCurrent(qint64 enumerationOptions) const;
    void finishBackgroundFill();
    void dropBackgroundFill();
    std::shared_ptr<QVZRItemListManager> list() const;

    QVZRMainWindowController &m_controller;
    std::shared_ptr<SearchState> m_search;
    BreakConditionFactory m_breakConditionFactory = defaultBreakConditionFactory();
    QPointer<QVZRAbbreviationCollector> m_abbreviationCollector;
};

} // namespace zinnor
