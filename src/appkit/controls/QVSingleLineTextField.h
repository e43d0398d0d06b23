// A text field that never holds a line break: every insertion (typing,
// pasting, dropping, input methods) is rewritten so that multi-line text
// becomes one line, and its delegate may rewrite each edit once more before
// it is applied. Because the field applies each edit itself, it keeps its own
// undo stack: one step per edit, which restores the text and the selection
// that were there before. The main window's search field derives from it and
// the text input handlers are its delegates.
//
// Every change of the text by the user passes through
// shouldChangeTextInRange(): keys are tried on a hidden twin of the field to
// learn which range they would replace with what, then applied through it.
// While an input method is composing, edits pass through unchanged (and are
// still recorded for undo). Text set by the program (setText, clear) makes
// the recorded steps meaningless, so it empties the undo stack.
//
// Main thread only. One process-wide flag marks an edit being applied; an edit
// that arrives while it is set (from a delegate, say) passes through unchanged.
#pragma once

#include "QVRange.h"

#include <QLineEdit>
#include <QUndoStack>
#include <memory>

namespace zinnor {

class QVSingleLineTextField;

// Sees each edit before the field applies it and may change the range, the
// replacement and the selection that follows.
class QVSingleLineTextFieldDelegate
{
public:
    virtual ~QVSingleLineTextFieldDelegate() = default;
    virtual void willReplaceCharactersInRange(QVSingleLineTextField &field, QVRange &range, QString &string,
                                              QVRange &proposedSelectedRange)
        = 0;
};

class QVSingleLineTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit QVSingleLineTextField(QWidget *parent = nullptr);
    ~QVSingleLineTextField() override;

    // Text of two or more lines as one: each line trimmed of white space and
    // newlines, joined with one space. One line comes back without its line
    // terminator and untrimmed; an empty string stays empty.
    static QString removeLineBreaksFromString(const QString &string);

    // Not owned; clear it before the delegate goes away.
    QVSingleLineTextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSingleLineTextFieldDelegate *delegate) { m_delegate = delegate; }

    QUndoStack *undoStack() { return &m_undoStack; }
    bool isUndoAvailable() const { return m_undoStack.canUndo(); }
    bool isRedoAvailable() const { return m_undoStack.canRedo(); }

    // The selection, or the caret as an empty range.
    QVRange selectedRange() const;
    void setSelectedRange(QVRange range);
    // Whether an input method is composing text in the field.
    bool hasMarkedText() const { return m_markedText; }

    // The edit filter: replaces the range with the replacement folded to one
    // line (and rewritten by the delegate), the caret after it, and answers
    // false. While an edit is being applied or an input method composes, it
    // answers true and changes nothing: the caller applies the edit unchanged.
    bool shouldChangeTextInRange(QVRange range, const QString &replacement);
    // Applies an edit as one undo step; nothing when the range already holds
    // the string and the selection is already the one asked for. Ranges are
    // kept within the text.
    void replaceCharactersInRange(QVRange range, const QString &string, QVRange selection);

public slots:
    void undo();
    void redo();
    void paste();
    void cut();
    // Removes the selected text as an edit.
    void deleteSelection();

    // The small spinner of a field that shows work going on: fields that
    // can show one override these; here they do nothing.
    virtual void setHasProgressIndicator(bool hasIndicator) { Q_UNUSED(hasIndicator) }
    virtual void setProgressIndicatorAnimationRunning(bool running) { Q_UNUSED(running) }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class EditCommand;
    friend class EditCommand;

    // Replaces without filtering or recording; selects afterwards.
    void applyEdit(qsizetype start, qsizetype length, const QString &string, QVRange selection);
    // Lets QLineEdit apply an edit itself and records it for undo.
    void recordNativeEdit(const std::function<void()> &apply);
    void pasteFromClipboard(int mode, qsizetype position);
    QVRange clamped(QVRange range) const;

    QUndoStack m_undoStack;
    QVSingleLineTextFieldDelegate *m_delegate = nullptr;
    std::unique_ptr<QLineEdit> m_twin;
    QString m_knownText;
    bool m_applying = false;
    bool m_markedText = false;
};

// The range of `before` that an edit replaced to give `after`, and the text
// it put there, for an edit that covered the selection and left the caret at
// `caretAfter`. Where repeated characters make several answers possible, the
// one that starts at or before the selection and ends at or after it, with
// the caret after the replacement, wins.
std::pair<QVRange, QString> QVEditBetween(const QString &before, const QString &after, QVRange selection,
                                          qsizetype caretAfter);

} // namespace zinnor
