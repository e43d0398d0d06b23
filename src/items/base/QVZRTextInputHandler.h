// Text input handlers as the items see them: an object that takes over the
// main window's input field for one item while the user types free text (a
// web search's words, a new file's name), keeps the history of what was
// typed, and on Return commits the text, answering result bits that the
// item's default open and the window read (QVZRTextInputCommitResult).
//
// Items name their handler's class (QVZRItem::defaultTextInputHandlerClass())
// and get a handler from the shared factory. The text input subsystem
// implements the handlers and installs its factory with setSharedFactory()
// at start-up; until then the default factory makes only the plain item
// handler, QVZRItemTextInputHandler, which passes the text back to its item's
// commitTextInputWithString(), and its history is kept in the handler. Main
// thread only.
//
// The base's overridable operations are virtual with their base behaviour
// here, so that the item model can make and commit handlers without the text
// input library. What works on the window's field (attaching to it, the edit
// filter, stepping numbers, copying, suggestions replacing the typed text) is
// built in the text input library (QVZRTextInputHandler.cpp) and called only
// by the window and by handlers of that library; subclasses take part in it
// through the hooks willBeginTextInput(), didEndTextInput(),
// didChangeTextInputResultSelection(), willReplaceCharactersInRange() and
// fieldStringForString().
#pragma once

#include "QVImage.h"
#include "QVZRItemListManager.h"
#include "QVRange.h"
#include "QVUserDefaults.h"
#include "QVZRItem.h"
#include "QVZRLaunchOptions.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;

namespace zinnor {

class QVSingleLineTextField;

// Further bits of a commit result that the window reads.
enum QVZRTextInputCommitWindowResult : quint64 {
    QVZRTextInputCommitEndTextInput = 0x1,
    QVZRTextInputCommitOpenFirstResultItem = 0x2,
    QVZRTextInputCommitOpenSelectedItem = 0x4,
    QVZRTextInputCommitShowSiblingsOfResultItem = 0x8,
    QVZRTextInputCommitResetAbbreviation = 0x80,
    QVZRTextInputCommitKeepBrowsingPath = 0x100,
    QVZRTextInputCommitRegisterHabits = 0x200,
};

// What a selected suggestion does to the field's text.
enum QVZRTextInputSuggestionReplacement : qint64 {
    QVZRTextInputSuggestionReplacementNone = 0,
    QVZRTextInputSuggestionReplacementEntireString = 1,
    QVZRTextInputSuggestionReplacementSelectedRange = 2,
};

class QVZRTextInputHandler
{
public:
    // Keys held behind a waiting Return go on, whatever became of it.
    virtual ~QVZRTextInputHandler() { commitDone(); }

    static QString staticClassName() { return QStringLiteral("QVZRTextInputHandler"); }
    virtual QString className() const { return staticClassName(); }

    // The item the handler takes text for.
    const std::shared_ptr<QVZRItem> &item() const { return m_item; }

    // ------------------------------------------------------------------
    // What a handler shows and whether it starts.

    virtual QVImage iconWithSize(const QSizeF &size, bool highlighted) const
    {
        Q_UNUSED(size)
        Q_UNUSED(highlighted)
        return QVImage();
    }
    // The field's placeholder.
    virtual QString textInputTitle() const { return QString(); }
    // False refuses the attachment.
    virtual bool canBeginTextInput() const { return true; }
    // Whether the result list is closed and reset before attaching.
    virtual bool shouldCloseItemList() const { return true; }
    // The text to start with (history string by default) and its selection
    // (nothing: all of it).
    virtual void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
    {
        Q_UNUSED(selectedRange)
        if (string)
            *string = textInputHistoryString();
    }

    // ------------------------------------------------------------------
    // Editing.

    // Called before the field applies an edit; may change the range, the
    // replacement and the selection that follows.
    virtual void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                              QVRange &proposedSelectedRange)
    {
        Q_UNUSED(range)
        Q_UNUSED(text)
        Q_UNUSED(replacement)
        Q_UNUSED(proposedSelectedRange)
    }
    // The field's new text after each user edit (and the initial text).
    virtual void textInputDidChange(const QString &string) { Q_UNUSED(string) }
    virtual bool wantsRepeatedTextInputDidChange() const { return false; }
    // The item to show on its own after Tab; null: Tab did what it does.
    virtual std::shared_ptr<QVZRItem> handleTabKeyEvent() { return nullptr; }
    // Copy with nothing selected; false hands the key back to the window.
    virtual bool copyEmptySelection() { return false; }
    // How many rows the list shows.
    virtual qint64 maxVisibleTextInputResultItems() const
    {
        return QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("ItemListVisibleRowsWhileBrowsing"));
    }
    // The text that setString() puts into the field for a string.
    virtual QString fieldStringForString(const QString &string) const { return string; }

    // ------------------------------------------------------------------
    // History: one string per history key, kept in the user defaults
    // ("TextInputHistory"), and the last visible string of any handler.

    // The key the handler's history is stored under; null: no history.
    virtual QString textInputHistoryKey() const { return QString(); }
    void setUseGlobalHistory(bool useGlobalHistory) { m_useGlobalHistory = useGlobalHistory; }
    bool useGlobalHistory() const { return m_useGlobalHistory; }

    // The history string to start with: null without key, the last string of
    // any handler with the global-history flag, else the string under the key.
    QString textInputHistoryString() const
    {
        const QString key = textInputHistoryKey();
        if (key.isNull())
            return QString();
        if (m_useGlobalHistory)
            return lastTextInputString();
        return historyDictionary().value(key).toString();
    }

    // Stores the text in the handler's input history and, under the
    // handler's history key, as the key's history string: text without a
    // visible character is stored as "" and leaves the last string alone.
    virtual void registerTextInputHistoryString(const QString &string)
    {
        m_history.removeAll(string);
        m_history.prepend(string);
        const QString key = textInputHistoryKey();
        if (key.isNull())
            return;
        const bool visible = std::any_of(string.cbegin(), string.cend(), [](QChar c) {
            return !(c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFFFC));
        });
        QVariantMap &history = historyDictionary();
        history.insert(key, visible ? string : QStringLiteral(""));
        if (visible)
            lastTextInputStringStorage() = string;
        QVUserDefaults::standardUserDefaults().setObject(history, QStringLiteral("TextInputHistory"));
    }
    // The strings registered with this handler, most recent first.
    const QStringList &textInputHistory() const { return m_history; }

    // Empties every key's history and forgets the last string.
    static void clearTextInputHistory()
    {
        historyDictionary().clear();
        QVUserDefaults::standardUserDefaults().setObject(QVariantMap(), QStringLiteral("TextInputHistory"));
        lastTextInputStringStorage() = QString();
    }
    // The last visible string of any handler (memory only), null when none.
    static QString lastTextInputString() { return lastTextInputStringStorage(); }

    // ------------------------------------------------------------------
    // The commit.

    // Performs the item with the text; the result bits, and the returned
    // items in the reference (when given). Nothing and 0 here.
    virtual quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                              QVZRItemList *items)
    {
        Q_UNUSED(string)
        Q_UNUSED(options)
        Q_UNUSED(items)
        return 0;
    }

    // ------------------------------------------------------------------
    // Attachment to the window's list and field. The operations below are
    // built in the text input library.

    const std::shared_ptr<QVZRItemListManager> &itemListManager() const { return m_itemListManager; }
    void setItemListManager(std::shared_ptr<QVZRItemListManager> manager) { m_itemListManager = std::move(manager); }
    // The field being edited; null while not attached.
    QVSingleLineTextField *textInputTextField() const { return m_field; }

    // Takes over the field: delegate, observers, initial text and selection,
    // placeholder, then textInputDidChange() with the initial text.
    void beginTextInputInTextField(QVSingleLineTextField *field);
    // Leaves the field and stops observing.
    void endTextInput();
    // Puts the string (as fieldStringForString() gives it) into the field,
    // selects the range, then textInputDidChange().
    void setString(const QString &string, QVRange selectedRange);
    // The field's text changed by the user: registered, then passed on, then
    // told to the edit observer.
    void controlTextDidChange();
    // Told the field's text after each edit of the user's, once the handler
    // has seen it: the window's controller watches an input it began for
    // typed text. Null: none.
    void setEditObserver(std::function<void(const QString &)> observer) { m_editObserver = std::move(observer); }
    // The right arrow at the end of the text.
    void handleRightArrowKeyDownAtEndOfTextInput();
    // Command-Up and Command-Down: the number at the caret one (with Shift
    // ten) up or down, unless the handler steps its own values
    // (stepValueAtSelection()).
    void handleCommandUpArrowKeyEventWithModifierFlags(Qt::KeyboardModifiers modifiers);
    void handleCommandDownArrowKeyEventWithModifierFlags(Qt::KeyboardModifiers modifiers);
    // The copy key: the selection, else the selected row, else
    // copyEmptySelection(). Whether it was handled.
    bool performCopy();
    // The list's selection changed while it shows suggestions (or not);
    // then didChangeTextInputResultSelection().
    void textInputResultSelectionDidChange(bool showingSuggestions);
    // The edit filter of the field (Shift-Space recall, then the hook).
    void filterEdit(QVRange &range, QString &replacement, QVRange &proposedSelectedRange);
    // The modifier keys of the key event being handled by the field.
    static Qt::KeyboardModifiers currentEventModifierFlags();

    // Whether a Return waits for an answer still being worked out (a
    // calculation): the keys typed after it wait too, so that a copy right
    // after Return copies the answer.
    virtual bool isWaitingToCommit() const { return false; }
    // Runs resume once the waiting Return was acted on, or dropped (at the
    // latest when the handler goes); at once when none waits.
    void whenCommitDone(std::function<void()> resume)
    {
        if (!resume)
            return;
        if (!isWaitingToCommit()) {
            resume();
            return;
        }
        m_afterCommit.push_back(std::move(resume));
    }

protected:
    explicit QVZRTextInputHandler(std::shared_ptr<QVZRItem> item)
        : m_item(std::move(item))
    { }

    // The waiting Return was acted on or dropped: the keys held behind it go on.
    void commitDone()
    {
        for (std::function<void()> &resume : std::exchange(m_afterCommit, {}))
            resume();
    }

    // Hooks around the attachment, for subclasses: the field is set when
    // the first is called.
    virtual void willBeginTextInput() { }
    virtual void didEndTextInput() { }
    // After the suggestion replacement of a changed list selection.
    virtual void didChangeTextInputResultSelection() { }
    // Command-Up (up) or Command-Down on the field: a handler of values other
    // than plain numbers (code points, colour components) steps them and
    // answers true; false leaves the number at the caret to the base.
    virtual bool stepValueAtSelection(bool up, Qt::KeyboardModifiers modifiers)
    {
        Q_UNUSED(up)
        Q_UNUSED(modifiers)
        return false;
    }

private:
    static QVariantMap &historyDictionary()
    {
        static QVariantMap history
            = QVUserDefaults::standardUserDefaults().dictionaryForKey(QStringLiteral("TextInputHistory"));
        return history;
    }
    static QString &lastTextInputStringStorage()
    {
        static QString last;
        return last;
    }
    void resetUserEnteredString()
    {
        m_userEnteredString = QString();
        m_selectedRangeInUserEnteredString = QVRange();
    }
    void stepNumber(bool up, Qt::KeyboardModifiers modifiers);
    void replaceTextWithSelectedSuggestion(bool showingSuggestions);

    std::shared_ptr<QVZRItem> m_item;
    QStringList m_history;
    QString m_userEnteredString;
    // Meaningful while the user's string is set.
    QVRange m_selectedRangeInUserEnteredString;
    bool m_useGlobalHistory = false;
    std::shared_ptr<QVZRItemListManager> m_itemListManager;
    std::function<void(const QString &)> m_editObserver;
    QVSingleLineTextField *m_field = nullptr;
    // The field's delegate, key observer and notification observers while
    // attached (built in the text input library).
    std::shared_ptr<QObject> m_attachment;
    std::vector<std::function<void()>> m_afterCommit;
};

// The handler of an item that takes typed text itself: on Return it passes
// the text to the item's commitTextInputWithString() and answers the item's
// commit result.
class QVZRItemTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRItemTextInputHandler(std::shared_ptr<QVZRItem> item)
        : QVZRTextInputHandler(std::move(item))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRItemTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // An item with a path begins only while its file exists.
    bool canBeginTextInput() const override
    {
        if (!item() || item()->path().isEmpty())
            return true;
        return !item()->verifiedPath().isNull();
    }
    QString textInputHistoryKey() const override
    {
        return item() ? item()->itemIdentifier().toString() : QString();
    }
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override
    {
        if (item() && item()->getInitialStringValue(string, selectedRange))
            return;
        QVZRTextInputHandler::getInitialStringValue(string, selectedRange);
    }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override
    {
        return item() ? item()->iconWithSize(size, highlighted) : QVImage();
    }
    QString textInputTitle() const override { return item() ? item()->textSearchTitle() : QString(); }
    void textInputDidChange(const QString &string) override
    {
        if (item() && itemListManager())
            itemListManager()->setTextInputSuggestions(item()->itemsForTextInputString(string), true);
    }
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override
    {
        return item() ? item()->commitTextInputWithString(string, options, items) : 0;
    }
};

class QVZRTextInputHandlerFactory
{
public:
    virtual ~QVZRTextInputHandlerFactory() = default;

    // The installed factory, or the default one.
    static QVZRTextInputHandlerFactory &sharedFactory()
    {
        std::shared_ptr<QVZRTextInputHandlerFactory> &factory = installed();
        static QVZRTextInputHandlerFactory fallback;
        return factory ? *factory : fallback;
    }

    // Installs the program's factory (null: back to the default one).
    static void setSharedFactory(std::shared_ptr<QVZRTextInputHandlerFactory> factory)
    {
        installed() = std::move(factory);
    }

    // A new handler of the named class for the item; null for a class the
    // factory does not know. The default knows QVZRItemTextInputHandler.
    virtual std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                        const std::shared_ptr<QVZRItem> &item)
    {
        if (className == QVZRItemTextInputHandler::staticClassName())
            return std::make_shared<QVZRItemTextInputHandler>(item);
        return nullptr;
    }

    // The handler for a text service of the application at the path; null
    // when it declares none (no service scanner exists here).
    virtual std::shared_ptr<QVZRTextInputHandler> textServiceHandlerForApplication(const QString &path)
    {
        Q_UNUSED(path)
        return nullptr;
    }

    // The calculator's input preset with the string (null: empty), all of it
    // selected or the insertion point at its end; null when there is no
    // calculator, and the window searches the text instead.
    virtual std::shared_ptr<QVZRTextInputHandler> calculatorHandlerWithString(const QString &string, bool selected)
    {
        Q_UNUSED(string)
        Q_UNUSED(selected)
        return nullptr;
    }
    // The Open Location input preset with the fragment of an address (null:
    // empty); null when there is none, and the window searches instead.
    virtual std::shared_ptr<QVZRTextInputHandler> urlHandlerWithURLFragment(const QString &fragment)
    {
        Q_UNUSED(fragment)
        return nullptr;
    }

    // The file-search input (text typed is searched for in file names and
    // contents); null when there is none.
    virtual std::shared_ptr<QVZRTextInputHandler> spotlightHandler() { return nullptr; }

    // Whether the text is arithmetic (the window switches to the calculator
    // for it) and whether it is one number. The default knows neither.
    virtual bool isBasicArithmeticExpression(const QString &string, bool allowPartialExpression)
    {
        Q_UNUSED(string)
        Q_UNUSED(allowPartialExpression)
        return false;
    }
    virtual bool isNumber(const QString &string)
    {
        Q_UNUSED(string)
        return false;
    }
    // Whether the text is written as a telephone number, not arithmetic: it
    // stays text. The default knows none.
    virtual bool looksLikeTelephoneNumber(const QString &string)
    {
        Q_UNUSED(string)
        return false;
    }
    // The Enter Text input preset with the string, the insertion point at its
    // end; null when there is none.
    virtual std::shared_ptr<QVZRTextInputHandler> textHandlerWithString(const QString &string)
    {
        Q_UNUSED(string)
        return nullptr;
    }

    // The handlers of the item commands (rename, new folder, appending and
    // prepending text, searching file contents, shell commands) and whether
    // an item takes them. The default makes none: null and false.
    virtual std::shared_ptr<QVZRTextInputHandler> renameHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual std::shared_ptr<QVZRTextInputHandler> newFolderHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual std::shared_ptr<QVZRTextInputHandler>
    newFolderWithSelectionHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual std::shared_ptr<QVZRTextInputHandler> appendTextHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual std::shared_ptr<QVZRTextInputHandler> prependTextHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual bool canAddTextToItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return false;
    }
    virtual std::shared_ptr<QVZRTextInputHandler>
    fileContentSearchHandlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return nullptr;
    }
    virtual bool canSearchFileContentsForItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return false;
    }
    // A shell command typed in the folder, about the file (null: none).
    virtual std::shared_ptr<QVZRTextInputHandler> shellCommandHandlerWithDirectory(const QString &directory,
                                                                                    const QString &filename)
    {
        Q_UNUSED(directory)
        Q_UNUSED(filename)
        return nullptr;
    }

protected:
    QVZRTextInputHandlerFactory() = default;

private:
    static std::shared_ptr<QVZRTextInputHandlerFactory> &installed()
    {
        static std::shared_ptr<QVZRTextInputHandlerFactory> factory;
        return factory;
    }
};

} // namespace zinnor
