// The part of the text input handler base that works on the window's field:
// attaching to it, filtering its edits, the history that follows every
// keystroke, suggestions that replace the typed text while selected, stepping
// the number at the caret, and copying. The window calls these; the
// overridable hooks are in the header, which the item model holds
// (src/items/base/QVZRTextInputHandler.h).
#include "QVZRTextInputHandler.h"

#include "QVPasteboard.h"
#include "QVSingleLineTextField.h"
#include "QVZRTextInputCharacters.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace zinnor {

namespace {

// One value for the whole process, shared by all attachments: the event filter writes it through
// the reference, and currentEventModifierFlags() reads it.
Qt::KeyboardModifiers &currentModifiers()
{
    static Qt::KeyboardModifiers modifiers;
    return modifiers;
}

using QVZRTextInputCharacters::isAsciiDigit;

// The field's delegate and key observer while a handler is attached, and the
// observer of the list's announcements.
class Attachment : public QObject, public QVSingleLineTextFieldDelegate
{
public:
    // The connections have the attachment as their context, so they end with it. The handler is
    // held by reference and must outlive the attachment, which it owns through m_attachment.
    Attachment(QVZRTextInputHandler &handler, QVSingleLineTextField *field)
        : m_handler(handler)
        , m_field(field)
    {
        field->installEventFilter(this);
        field->setDelegate(this);
        connect(field, &QLineEdit::textEdited, this, [this] { m_handler.controlTextDidChange(); });
        if (const auto &manager = handler.itemListManager()) {
            // Only the changes of the list the handler has as it is attached.
            const QVZRItemListManager *list = manager.get();
            QVZRItemListAnnouncements &announcements = QVZRItemListManager::announcements();
            connect(&announcements, &QVZRItemListAnnouncements::focusedItemListSelectionDidChange, this,
                    [this, list](const QVZRItemListManager *changed) {
                        // The announcements are shared by all lists, so those of other lists are
                        // dropped here. The captured pointer is only compared, not followed.
                        if (changed != list)
                            return;
                        // Asked for again, since the handler's list may have been replaced or
                        // dropped after attaching.
                        const auto &current = m_handler.itemListManager();
                        if (current
                            && (current->isShowingTextInputResult() || current->isShowingTextInputSuggestions()))
                            m_handler.textInputResultSelectionDidChange(current->isShowingTextInputSuggestions());
                    });
            connect(&announcements, &QVZRItemListAnnouncements::focusedItemListContentDidChange, this,
                    [this, list](const QVZRItemListManager *changed) {
                        // With new content in the list, the remembered typed text no longer
                        // belongs to what is shown.
                        if (changed == list && resetUserEntered)
                            resetUserEntered();
                    });
        }
    }
    // When a handler begins again without ending, the new attachment is built before the old one
    // goes. The delegate is therefore cleared only while it is still this one; otherwise the new
    // attachment would lose its place.
    ~Attachment() override
    {
        if (m_field) {
            m_field->removeEventFilter(this);
            if (m_field->delegate() == this)
                m_field->setDelegate(nullptr);
        }
    }

    void willReplaceCharactersInRange(QVSingleLineTextField &, QVRange &range, QString &string,
                                      QVRange &proposedSelectedRange) override
    {
        m_handler.filterEdit(range, string, proposedSelectedRange);
    }

    // Set by beginTextInputInTextField() after construction and empty until then, hence the test
    // before the call.
    std::function<void()> resetUserEntered;

protected:
    // Runs before the field handles the key, so filterEdit() sees the modifiers of the key press
    // that causes the edit. The other events clear them, so that a Shift held earlier does not
    // count for an edit by mouse or input method. The events are only observed and still reach the
    // field.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field) {
            if (event->type() == QEvent::KeyPress)
                currentModifiers() = static_cast<QKeyEvent *>(event)->modifiers();
            else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonPress
                     || event->type() == QEvent::InputMethod)
                currentModifiers() = Qt::NoModifier;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QVZRTextInputHandler &m_handler;
    // Becomes null when the field is deleted first; the destructor then leaves it alone.
    QPointer<QVSingleLineTextField> m_field;
};

} // namespace

Qt::KeyboardModifiers QVZRTextInputHandler::currentEventModifierFlags()
{
    return currentModifiers();
}

// Attaches before the initial text is set. QLineEdit::setText() does not emit textEdited, so the
// initial text enters no history and textInputDidChange() has to be called by hand at the end.
void QVZRTextInputHandler::beginTextInputInTextField(QVSingleLineTextField *field)
{
    if (!field)
        return;
    m_field = field;
    willBeginTextInput();
    auto attachment = std::make_shared<Attachment>(*this, field);
    attachment->resetUserEntered = [this] { resetUserEnteredString(); };
    m_attachment = attachment;
    QObject::connect(field, &QObject::destroyed, attachment.get(), [this] { m_field = nullptr; });

    QString string;
    std::optional<QVRange> range;
    getInitialStringValue(&string, &range);
    // A null string leaves the field's text as it is; an empty one clears it.
    if (!string.isNull())
        field->setText(string);
    field->selectAll();
    field->setPlaceholderText(textInputTitle());
    // Comes after selectAll(), which it overrides; without a range the whole text stays selected.
    if (range)
        field->setSelectedRange(*range);
    textInputDidChange(string);
}

// The field is let go before the hook runs, so didEndTextInput() finds no field.
void QVZRTextInputHandler::endTextInput()
{
    m_attachment.reset();
    m_field = nullptr;
    didEndTextInput();
}

// The range counts in the text that fieldStringForString() answers, not in the string passed in.
// Unlike a user's edit, this registers no history and does not call the edit observer.
void QVZRTextInputHandler::setString(const QString &string, QVRange selectedRange)
{
    const QString fieldString = fieldStringForString(string);
    if (m_field) {
        m_field->setText(fieldString);
        m_field->setSelectedRange(selectedRange);
    }
    textInputDidChange(fieldString);
}

// Reached through textEdited, so for edits by the user and not for setText(). The history has the
// text before textInputDidChange() runs.
void QVZRTextInputHandler::controlTextDidChange()
{
    const QString text = m_field ? m_field->text() : QString();
    registerTextInputHistoryString(text);
    textInputDidChange(text);
    if (m_editObserver)
        m_editObserver(text);
}

void QVZRTextInputHandler::handleRightArrowKeyDownAtEndOfTextInput()
{
    if (wantsRepeatedTextInputDidChange() && m_field)
        textInputDidChange(m_field->text());
}

// Shift+Space over the whole text, or in an empty field, brings back the last input instead of a
// space. It comes back selected, so that typing on replaces it. Shift must be the only modifier,
// and the overridable hook is not asked in this case.
void QVZRTextInputHandler::filterEdit(QVRange &range, QString &replacement, QVRange &proposedSelectedRange)
{
    const QString text = m_field ? m_field->text() : QString();
    const QString last = lastTextInputString();
    if (replacement == QLatin1String(" ") && currentEventModifierFlags() == Qt::ShiftModifier
        && range.location == 0 && range.length == text.size() && !last.isEmpty()) {
        replacement = last;
        proposedSelectedRange = QVRange{0, last.size()};
        return;
    }
    willReplaceCharactersInRange(range, text, replacement, proposedSelectedRange);
}

void QVZRTextInputHandler::handleCommandUpArrowKeyEventWithModifierFlags(Qt::KeyboardModifiers modifiers)
{
    stepNumber(true, modifiers);
}

void QVZRTextInputHandler::handleCommandDownArrowKeyEventWithModifierFlags(Qt::KeyboardModifiers modifiers)
{
    stepNumber(false, modifiers);
}

// Steps the run of digits around the caret, or the selected digits, unless stepValueAtSelection()
// has dealt with the key. In "v1.09" with the caret at the end, the run is {3, 2}: up gives
// "v1.10", down "v1.08".
void QVZRTextInputHandler::stepNumber(bool up, Qt::KeyboardModifiers modifiers)
{
    if (!m_field || stepValueAtSelection(up, modifiers))
        return;
    const QString text = m_field->text();
    QVRange selection = m_field->selectedRange();
    if (selection.length == 0) {
        qsizetype start = selection.location;
        while (start > 0 && isAsciiDigit(text.at(start - 1)))
            --start;
        qsizetype end = selection.location;
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
        if (end == start)
            return;
        selection = QVRange{start, end - start};
        // A selection is taken as it is, not widened, and must consist of digits only.
        m_field->setSelectedRange(selection);
    } else if (!std::all_of(text.cbegin() + selection.location, text.cbegin() + selection.end(), isAsciiDigit)) {
        return;
    }
    const QString digits = text.mid(selection.location, selection.length);
    // Digits beyond 18 would overflow: such a run is not a number to step.
    if (digits.size() > 18)
        return;
    const qint64 old = digits.toLongLong();
    const qint64 step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    // Stops at 0, since a minus sign is not part of the run: 5 less 10 gives 0. A 0 stepped down
    // then equals the old value and causes no edit.
    const qint64 stepped = std::max<qint64>(0, up ? old + step : old - step);
    if (stepped == old)
        return;
    // Padded to the old width, so "007" with Shift becomes "017"; "99" still grows to "100".
    const QString formatted = QStringLiteral("%1").arg(stepped, int(digits.size()), 10, QChar(u'0'));
    // The new digits are proposed as the selection, so that the next key press steps the same
    // number even when its width has changed.
    m_field->replaceCharactersInRange(selection, formatted, QVRange{selection.location, formatted.size()});
}

// Text selected in the field comes first, then the list's selected item while results or
// suggestions are shown, and last the overridable copyEmptySelection().
bool QVZRTextInputHandler::performCopy()
{
    if (m_field && m_field->hasSelectedText()) {
        m_field->copy();
        return true;
    }
    const auto &list = m_itemListManager;
    if (list && (list->isShowingTextInputResult() || list->isShowingTextInputSuggestions())) {
        if (const std::shared_ptr<QVZRItem> selected = list->selectedItem()) {
            QVPasteboard &general = QVPasteboard::generalPasteboard();
            const QVPasteboardWriting writing(general);
            selected->writeToPasteboard(general, {});
            return true;
        }
    }
    return copyEmptySelection();
}

// The field gets its new text first, so the hook already sees it.
void QVZRTextInputHandler::textInputResultSelectionDidChange(bool showingSuggestions)
{
    replaceTextWithSelectedSuggestion(showingSuggestions);
    didChangeTextInputResultSelection();
}

// Shows the selected suggestion in the field while keeping what the user typed. A null
// m_userEnteredString means that nothing is kept and the field holds the user's own text.
void QVZRTextInputHandler::replaceTextWithSelectedSuggestion(bool showingSuggestions)
{
    if (!showingSuggestions || !m_field)
        return;
    const std::shared_ptr<QVZRItem> selected = m_itemListManager ? m_itemListManager->selectedItem() : nullptr;
    const qint64 behavior = selected ? selected->textInputSuggestionReplacementBehavior() : 0;
    const QString suggestion = selected ? selected->pasteboardString() : QString();
    QString text;
    QVRange selection;
    if (selected && behavior != QVZRTextInputSuggestionReplacementNone && !suggestion.isNull()) {
        // Kept only at the first suggestion; at the next one the field already holds a suggestion,
        // which must not pass for typed text.
        if (m_userEnteredString.isNull()) {
            m_userEnteredString = m_field->text();
            m_selectedRangeInUserEnteredString = m_field->selectedRange();
        }
        if (behavior == QVZRTextInputSuggestionReplacementSelectedRange) {
            // Built from the kept text each time, so suggestions do not pile up. With "open fo"
            // typed and {5, 2} selected, "folder" gives "open folder" with {5, 6} selected.
            const QVRange saved = m_selectedRangeInUserEnteredString;
            text = m_userEnteredString;
            text.replace(saved.location, saved.length, suggestion);
            selection = QVRange{saved.location, suggestion.size()};
        } else {
            text = suggestion;
            selection = QVRange{suggestion.size(), 0};
        }
    } else if (!m_userEnteredString.isNull()) {
        // No suggestion to show any more: the typed text and its selection come back, and are
        // forgotten after being copied.
        text = m_userEnteredString;
        selection = m_selectedRangeInUserEnteredString;
        resetUserEnteredString();
    } else {
        return;
    }
    // setText() does not emit textEdited, so moving through suggestions does not reach
    // controlTextDidChange() and its history.
    m_field->setText(text);
    m_field->setSelectedRange(selection);
}

} // namespace zinnor
