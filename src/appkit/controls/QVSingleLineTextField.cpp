/*
 * Turns typing, pasting, cutting, dropping and plain input-method commits into range replacements
 * that a delegate may alter before they reach the text. shouldChangeTextInRange() removes line
 * breaks, asks the delegate and calls replaceCharactersInRange(), which pushes a command on the
 * field's undo stack; the push runs applyEdit(), which changes the text. Edits left to QLineEdit,
 * such as composition, run inside recordNativeEdit(), which records the difference afterwards.
 * m_applying marks the field's own changes; a text change outside it clears the undo history.
 */
#include "QVSingleLineTextField.h"

#include "QVLineEnumerator.h"
#include "QVStringExtensions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QUndoCommand>

namespace zinnor {

namespace {

// Set while an edit is being applied, in any field: edits that arrive then
// pass through unchanged.
bool s_applyingEdit = false;

qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

qsizetype commonSuffixLength(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype n = 0;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

} // namespace

std::pair<QVRange, QString> QVEditBetween(const QString &before, const QString &after, QVRange selection,
                                          qsizetype caretAfter)
{
    // Repeated letters make a plain comparison ambiguous, so the start may not pass the old
    // selection or the new caret. Typing "a" at 1 in "aab" gives "aaab" with a common prefix of 2,
    // but the caps bring the start to 1, where the letter was typed.
    const qsizetype start
        = std::max<qsizetype>(0, std::min({commonPrefixLength(before, after), selection.location, caretAfter}));
    // Measured behind the start, so prefix and suffix cannot overlap and the lengths below do not
    // go negative. In the same example the suffix is 2, which leaves the range {1, 0} and the
    // replacement "a".
    qsizetype suffix = commonSuffixLength(QStringView(before).mid(start), QStringView(after).mid(start));
    suffix = std::min({suffix, std::max<qsizetype>(0, before.size() - selection.end()),
                       std::max<qsizetype>(0, after.size() - caretAfter)});
    return {QVRange{start, before.size() - suffix - start}, after.mid(start, after.size() - suffix - start)};
}

// One edit: undo puts the old text and selection back, redo the new ones.
class QVSingleLineTextField::EditCommand : public QUndoCommand
{
public:
    EditCommand(QVSingleLineTextField *field, qsizetype start, QString oldText, QString newText, QVRange oldSelection,
                QVRange newSelection, bool applied)
        : m_field(field)
        , m_start(start)
        , m_oldText(std::move(oldText))
        , m_newText(std::move(newText))
        , m_oldSelection(oldSelection)
        , m_newSelection(newSelection)
        , m_applied(applied)
    { }

    void redo() override
    {
        // QUndoStack::push() calls redo() at once. An edit that QLineEdit has already made must
        // skip that first call, or it would be applied twice; later redos run in full.
        if (m_applied) {
            m_applied = false;
            return;
        }
        const qsizetype lengthBefore = m_field->text().size();
        m_field->applyEdit(m_start, m_oldText.size(), m_newText, m_newSelection);
        // A maximum length may have cut the inserted text short.
        const qsizetype inserted = m_field->text().size() - (lengthBefore - m_oldText.size());
        // With a maximum length of 5, inserting "xyz" at the end of "abcd" gives "abcdx": 5 - (4 -
        // 0) = 1 character went in. Keeping just "x" makes undo() remove one character and not
        // three.
        m_newText = m_field->text().mid(m_start, std::max<qsizetype>(0, inserted));
    }

    void undo() override { m_field->applyEdit(m_start, m_newText.size(), m_oldText, m_oldSelection); }

private:
    QVSingleLineTextField *m_field;
    qsizetype m_start;
    QString m_oldText;
    QString m_newText;
    QVRange m_oldSelection;
    QVRange m_newSelection;
    bool m_applied;
};

QVSingleLineTextField::QVSingleLineTextField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A change that did not come from the field's own edits, such as setText(), leaves the
        // recorded positions without meaning, so the history is dropped.
        if (!m_applying && text != m_knownText)
            m_undoStack.clear();
        m_knownText = text;
    });
}

QVSingleLineTextField::~QVSingleLineTextField() = default;

QString QVSingleLineTextField::removeLineBreaksFromString(const QString &string)
{
    QStringList lines;
    QVLineEnumerator enumerator = lineEnumerator(string);
    while (const std::optional<QString> line = enumerator.nextObject())
        lines.append(*line);
    // A single line is returned untrimmed, so spaces around a pasted word survive; trimming
    // applies only where lines are joined, as in "ab" and "cd" becoming "ab cd". Null stays null
    // and empty stays empty.
    if (lines.size() < 2)
        return lines.isEmpty() ? (string.isNull() ? QString() : QStringLiteral("")) : lines.first();
    for (QString &line : lines)
        line = stringByTrimmingWhitespaceCharacters(line);
    return lines.join(u' ');
}

QVRange QVSingleLineTextField::selectedRange() const
{
    if (hasSelectedText())
        return QVRange{selectionStart(), selectionLength()};
    return QVRange{cursorPosition(), 0};
}

void QVSingleLineTextField::setSelectedRange(QVRange range)
{
    range = clamped(range);
    if (range.length == 0) {
        deselect();
        setCursorPosition(int(range.location));
    } else {
        setSelection(int(range.location), int(range.length));
    }
}

QVRange QVSingleLineTextField::clamped(QVRange range) const
{
    const qsizetype length = text().size();
    // The location is limited first and the length then to what remains: in a text of 5, {3, 10}
    // becomes {3, 2} and {9, 1} becomes {5, 0}.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, length);
    return QVRange{location, std::clamp<qsizetype>(range.length, 0, length - location)};
}

// True tells the caller to let QLineEdit make the edit itself, as happens during composition or
// while another edit is being applied. False means the replacement has been dealt with here and
// the caller must not repeat it.
bool QVSingleLineTextField::shouldChangeTextInRange(QVRange range, const QString &replacement)
{
    if (s_applyingEdit || m_markedText)
        return true;
    QString string = removeLineBreaksFromString(replacement);
    // Set before the delegate is called, so an edit it makes in any field passes through without
    // asking it again. The rollback restores the flag on every way out.
    const QScopedValueRollback applying(s_applyingEdit, true);
    // Proposes a caret behind the new text: two characters put in at 4 give 6. String and
    // selection go on as the delegate leaves them.
    QVRange selection{range.location + string.size(), 0};
    if (m_delegate)
        m_delegate->willReplaceCharactersInRange(*this, range, string, selection);
    replaceCharactersInRange(range, string, selection);
    return false;
}

void QVSingleLineTextField::replaceCharactersInRange(QVRange range, const QString &string, QVRange selection)
{
    range = clamped(range);
    const QVRange current = selectedRange();
    // Taken before the edit, because the command needs the replaced text and the current selection
    // for undo.
    const QString old = text().mid(range.location, range.length);
    // The selection is kept within the text the edit leaves.
    const qsizetype lengthAfter = text().size() - range.length + string.size();
    selection.location = std::clamp<qsizetype>(selection.location, 0, lengthAfter);
    selection.length = std::clamp<qsizetype>(selection.length, 0, lengthAfter - selection.location);
    // Keeps steps that change nothing off the undo stack. A differing selection alone is still
    // pushed.
    if (old == string && selection == current)
        return;
    // The stack takes ownership and runs redo() within push(), so the text has changed when this
    // line returns.
    m_undoStack.push(new EditCommand(this, range.location, old, string, current, selection, false));
}

void QVSingleLineTextField::applyEdit(qsizetype start, qsizetype length, const QString &string, QVRange selection)
{
    const QScopedValueRollback applying(m_applying, true);
    // Equal text is not inserted again, but the selection below is still set.
    if (text().mid(start, length) != string) {
        if (length > 0) {
            setSelection(int(start), int(length));
        } else {
            // insert() replaces whatever is selected, so for a pure insertion an old selection has
            // to go first.
            deselect();
            setCursorPosition(int(start));
        }
        insert(string);
    }
    setSelectedRange(selection);
    m_knownText = text();
}

void QVSingleLineTextField::recordNativeEdit(const std::function<void()> &apply)
{
    const QString before = text();
    const QVRange selection = selectedRange();
    {
        const QScopedValueRollback applying(m_applying, true);
        // Runs at once, before this method returns, so the callers' lambdas may capture events and
        // locals by reference or pointer.
        apply();
    }
    const QString after = text();
    m_knownText = after;
    // Keys that only move the cursor and composition text that is not yet committed leave the text
    // alone and are not recorded.
    if (after == before)
        return;
    const auto [range, replacement] = QVEditBetween(before, after, selection, cursorPosition());
    m_undoStack.push(new EditCommand(this, range.location, before.mid(range.location, range.length), replacement,
                                     selection, selectedRange(), true));
}

void QVSingleLineTextField::undo()
{
    m_undoStack.undo();
}

void QVSingleLineTextField::redo()
{
    m_undoStack.redo();
}

void QVSingleLineTextField::pasteFromClipboard(int mode, qsizetype position)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Mode(mode));
    // A negative position means the selection or the caret; any other inserts at that place and
    // leaves the selection out of it.
    const QVRange range = position >= 0 ? QVRange{position, 0} : selectedRange();
    // An empty clipboard still goes on when something is selected, and then deletes the selection.
    if (clip.isEmpty() && range.length == 0)
        return;
    if (shouldChangeTextInRange(range, clip))
        recordNativeEdit([this, &clip, range] {
            setSelectedRange(range);
            insert(clip);
        });
}

void QVSingleLineTextField::paste()
{
    pasteFromClipboard(QClipboard::Clipboard, -1);
}

void QVSingleLineTextField::cut()
{
    // In an echo mode that hides the text, cutting does nothing at all, so hidden text neither
    // reaches the clipboard nor disappears.
    if (isReadOnly() || !hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    // Must come before the deletion, which removes the selected text.
    copy();
    deleteSelection();
}

void QVSingleLineTextField::deleteSelection()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    if (shouldChangeTextInRange(selectedRange(), QString()))
        recordNativeEdit([this] { del(); });
}

void QVSingleLineTextField::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Undo, redo and paste are caught before QLineEdit sees them, since its own handling would
    // bypass the field's stack and the delegate.
    if (event->matches(QKeySequence::Undo)) {
        undo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    if (m_markedText || s_applyingEdit) {
        recordNativeEdit([this, event] { QLineEdit::keyPressEvent(event); });
        return;
    }
    // The twin shows what the key would do to the text.
    if (!m_twin)
        m_twin = std::make_unique<QLineEdit>();
    // The settings are copied for each key because they may have changed since the last. The text
    // follows the mask and the maximum length, as setting those can alter a line edit's text.
    m_twin->setEchoMode(echoMode());
    m_twin->setMaxLength(maxLength());
    m_twin->setValidator(validator());
    m_twin->setInputMask(inputMask());
    m_twin->setCursorMoveStyle(cursorMoveStyle());
    m_twin->setText(text());
    const QVRange selection = selectedRange();
    const int caret = cursorPosition();
    if (selection.length > 0) {
        // setSelection() leaves the cursor at start plus length, so a negative length restores a
        // caret at the left end: 2 to 5 selected with the caret at 2 gives anchor 5 and length -3.
        const int anchor = caret == selection.location ? int(selection.end()) : int(selection.location);
        m_twin->setSelection(anchor, caret - anchor);
    } else {
        m_twin->setCursorPosition(caret);
    }
    // The twin gets a clone, so its accepting or ignoring does not touch the event the real field
    // may still handle.
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(m_twin.get(), copy.get());
    const QString after = m_twin->text();
    // The key changes no text, so the real field handles it directly: cursor movement, selection,
    // Return.
    if (after == text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const auto [range, replacement] = QVEditBetween(text(), after, selection, m_twin->cursorPosition());
    if (shouldChangeTextInRange(range, replacement))
        recordNativeEdit([this, event] { QLineEdit::keyPressEvent(event); });
    event->accept();
}

void QVSingleLineTextField::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The event that ends a composition has no preedit text, but m_markedText is still set from
    // the one before, so that commit is left to QLineEdit too. The flag is therefore updated only
    // after the event has been handled.
    const bool composing = m_markedText || !event->preeditString().isEmpty();
    if (composing || s_applyingEdit || (event->commitString().isEmpty() && event->replacementLength() == 0)) {
        recordNativeEdit([this, event] { QLineEdit::inputMethodEvent(event); });
        m_markedText = !event->preeditString().isEmpty();
        return;
    }
    QVRange range = selectedRange();
    // The replacement start counts from the cursor: at 5, a start of -2 and a length of 2 mean {3,
    // 2}. A selection takes precedence over it.
    if (range.length == 0 && (event->replacementStart() != 0 || event->replacementLength() != 0))
        range = clamped(QVRange{cursorPosition() + event->replacementStart(), event->replacementLength()});
    shouldChangeTextInRange(range, event->commitString());
    event->accept();
}

void QVSingleLineTextField::dropEvent(QDropEvent *event)
{
    if (event->source() == this || isReadOnly() || !event->mimeData()->hasText()) {
        // A move within the field holds no line break; QLineEdit moves it.
        recordNativeEdit([this, event] { QLineEdit::dropEvent(event); });
        return;
    }
    const qsizetype position = cursorPositionAt(event->position().toPoint());
    // Ends the drop cursor that dragging over the field showed.
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
    // The zero length inserts at the drop point, so text selected elsewhere in the field is not
    // replaced.
    shouldChangeTextInRange(QVRange{position, 0}, event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

void QVSingleLineTextField::mouseReleaseEvent(QMouseEvent *event)
{
    // The X11 selection pasted with the middle button.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        pasteFromClipboard(QClipboard::Selection, cursorPositionAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void QVSingleLineTextField::contextMenuEvent(QContextMenuEvent *event)
{
    // The standard menu of line edits, with its edits going through the field.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    const bool visibleText = echoMode() == QLineEdit::Normal;
    auto add = [&menu](const char *title, QKeySequence::StandardKey key, bool enabled, auto slot) {
        // Translating in the context "QLineEdit" reuses Qt's own translations of these titles.
        QAction *action = menu.addAction(QCoreApplication::translate("QLineEdit", title), slot);
        action->setShortcut(key);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(enabled);
        return action;
    };
    add("&Undo", QKeySequence::Undo, editable && m_undoStack.canUndo(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, editable && m_undoStack.canRedo(), [this] { redo(); });
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && hasSelectedText() && visibleText, [this] { cut(); });
    add("&Copy", QKeySequence::Copy, hasSelectedText() && visibleText, [this] { copy(); });
    add("&Paste", QKeySequence::Paste, editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    // Stays available for hidden text, unlike Cut and Copy, because it puts nothing on the
    // clipboard.
    add("Delete", QKeySequence::Delete, editable && hasSelectedText(), [this] { deleteSelection(); });
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); });
    // exec() returns after the menu has closed, so the menu can live on the stack and the slots
    // may use the field directly.
    menu.exec(event->globalPos());
}

} // namespace zinnor

#include "moc_QVSingleLineTextField.cpp"
