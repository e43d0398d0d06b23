/*
 * Checks a line edit that folds multi-line input into one line and records user edits on an undo
 * stack of its own. Two static-style helpers are tested first with tables: the folding itself, and
 * the comparison that turns two texts into one replaced range. The field tests then send key,
 * clipboard and input method events straight to a field and compare its text and selection, often
 * after undo and redo. Others replace the edit through a delegate before it is applied.
 */
#include "QVSingleLineTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Each line is trimmed and the lines are joined with one space, but text without a break keeps its
// outer spaces. In "\tx\t\n\n y" the empty middle line still counts, so "x", "" and "y" give two
// spaces between the letters. "\r\n" is one break, not two.
TEST(SingleLineFolding, RemovesLineBreaks)
{
    struct Case
    {
        const char *string;
        const char *expected;
    };
    const Case cases[] = {
        {" foo \n bar ", "foo bar"}, {"one line\n", "one line"}, {"  untrimmed  ", "  untrimmed  "}, {"", ""},
        {"a\r\nb\rc", "a b c"},      {"\tx\t\n\n y", "x  y"},    {"line\u2028next", "line next"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVSingleLineTextField::removeLineBreaksFromString(QString::fromUtf8(c.string)),
                  QString::fromUtf8(c.expected))
            << c.string;
}

// The two texts alone can be ambiguous: going from "aa" to "a" may have removed either letter. The
// selection before and the caret after settle it: a caret moving from 1 to 0 means the first
// letter went, range {0, 1}. Ranges are position and length, so {4, 3} in "one two" is "two".
TEST(SingleLineFolding, EditBetweenTwoTextsCoversTheSelection)
{
    struct Case
    {
        const char *before, *after;
        QVRange selection;
        qsizetype caretAfter;
        QVRange range;
        const char *replacement;
    };
    const Case cases[] = {
        {"a", "aa", {0, 0}, 1, {0, 0}, "a"}, // typed before an equal letter
        {"a", "aa", {1, 0}, 2, {1, 0}, "a"}, // typed after it
        {"aa", "a", {1, 0}, 0, {0, 1}, ""}, // backspace between equal letters
        {"abcd", "axd", {1, 2}, 2, {1, 2}, "x"}, // typed over a selection
        {"abc", "ac", {1, 0}, 1, {1, 1}, ""}, // forward delete
        {"one two", "one ", {7, 0}, 4, {4, 3}, ""}, // a word deleted backwards
    };
    for (const Case &c : cases) {
        const auto [range, replacement]
            = QVEditBetween(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.selection, c.caretAfter);
        EXPECT_EQ(range, c.range) << c.before << " -> " << c.after;
        EXPECT_EQ(replacement, QString::fromUtf8(c.replacement)) << c.before << " -> " << c.after;
    }
}

// Each test gets a new field with an empty undo stack, so step counts start from zero.
class SingleLineField : public ::testing::Test
{
protected:
    // Delivers the key press directly to the field, so neither a shown window nor keyboard focus
    // is needed.
    void type(const QString &text, Qt::Key key = Qt::Key_unknown, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&field, &press);
    }
    // Uses the first key combination of the sequence. The text is empty by default, so a shortcut
    // does not look like a typed character.
    void press(const QKeySequence &sequence, const QString &text = QString())
    {
        const QKeyCombination combination = sequence[0];
        type(text, combination.key(), combination.keyboardModifiers());
    }

    QVSingleLineTextField field;
};

// " foo \n bar " folds to seven characters, so the caret lands at 7. The second paste replaces
// "foo" with "a b", putting the caret at 3, and undo brings back the replaced text together with
// its selection.
TEST_F(SingleLineField, PasteFoldsLinesAndPutsTheCaretAfter)
{
    QApplication::clipboard()->setText(QStringLiteral(" foo \n bar "));
    field.paste();
    EXPECT_EQ(field.text(), QLatin1String("foo bar"));
    EXPECT_EQ(field.selectedRange(), (QVRange{7, 0}));
    // The paste key does the same, over the selection.
    field.setSelectedRange({0, 3});
    QApplication::clipboard()->setText(QStringLiteral("a\nb\n"));
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(field.text(), QLatin1String("a b bar"));
    EXPECT_EQ(field.cursorPosition(), 3);
    field.undo();
    EXPECT_EQ(field.text(), QLatin1String("foo bar"));
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 3}));
}

// Typing over "bc" is one step, not a deletion plus an insertion. Undo restores the selection {1,
// 2}, and redo puts the caret behind the "x" again.
TEST_F(SingleLineField, TypedCharacterUndoesWithTheSelectionItReplaced)
{
    field.setText(QStringLiteral("abcd"));
    field.setSelectedRange({1, 2});
    type(QStringLiteral("x"), Qt::Key_X);
    EXPECT_EQ(field.text(), QLatin1String("axd"));
    EXPECT_EQ(field.selectedRange(), (QVRange{2, 0}));
    EXPECT_EQ(field.undoStack()->count(), 1);
    press(QKeySequence::Undo);
    EXPECT_EQ(field.text(), QLatin1String("abcd"));
    EXPECT_EQ(field.selectedRange(), (QVRange{1, 2}));
    press(QKeySequence::Redo);
    EXPECT_EQ(field.text(), QLatin1String("axd"));
    EXPECT_EQ(field.selectedRange(), (QVRange{2, 0}));
}

// The two deletions stay separate steps, although they follow each other directly. Undoing both
// also returns the caret to 3, where it was before the first.
TEST_F(SingleLineField, DeletionKeysAreUndoable)
{
    field.setText(QStringLiteral("abc"));
    field.setCursorPosition(3);
    type(QString(), Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QLatin1String("ab"));
    field.setCursorPosition(0);
    type(QString(), Qt::Key_Delete);
    EXPECT_EQ(field.text(), QLatin1String("b"));
    EXPECT_EQ(field.undoStack()->count(), 2);
    field.undo();
    field.undo();
    EXPECT_EQ(field.text(), QLatin1String("abc"));
    EXPECT_EQ(field.cursorPosition(), 3);
}

// The last argument is the selection after the edit. A step is recorded when the text or the
// selection differs, so replacing "b" by "b" with the selection unchanged leaves the stack empty.
TEST_F(SingleLineField, AnEditThatChangesNothingAddsNoStep)
{
    field.setText(QStringLiteral("abc"));
    field.setSelectedRange({0, 3});
    field.replaceCharactersInRange({0, 3}, QStringLiteral("abc"), {0, 3});
    field.replaceCharactersInRange({1, 1}, QStringLiteral("b"), {0, 3});
    EXPECT_EQ(field.undoStack()->count(), 0);
    // The same text with another selection is a step (the selection comes back).
    field.replaceCharactersInRange({0, 3}, QStringLiteral("abc"), {3, 0});
    EXPECT_EQ(field.undoStack()->count(), 1);
    field.undo();
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 3}));
}

// The delegate sees the string already folded, as "x y". The paste at caret 5 arrives as an empty
// range; widening it to start at 0 makes it cover all of "hello", so the whole text is replaced by
// "X Y".
TEST_F(SingleLineField, DelegateRewritesTheEdit)
{
    struct Widening : QVSingleLineTextFieldDelegate
    {
        void willReplaceCharactersInRange(QVSingleLineTextField &, QVRange &range, QString &string,
                                          QVRange &selection) override
        {
            seen = string;
            range = {0, range.end()};
            string = string.toUpper();
            selection = {0, 1};
        }
        QString seen;
    } delegate;
    field.setText(QStringLiteral("hello"));
    field.setCursorPosition(5);
    field.setDelegate(&delegate);
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    field.paste();
    EXPECT_EQ(delegate.seen, QLatin1String("x y"));
    EXPECT_EQ(field.text(), QLatin1String("X Y"));
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 1}));
    // The delegate is local to the test while the field belongs to the fixture and outlives it, so
    // the pointer is cleared first.
    field.setDelegate(nullptr);
}

// The range {2, 1000} is cut to the four characters left in "abcdef", which gives "abz". The
// selection is limited against the new text, so {-5, 99} becomes {0, 3}.
TEST_F(SingleLineField, DelegateRangesBeyondTheTextAreKeptWithinIt)
{
    struct Wild : QVSingleLineTextFieldDelegate
    {
        void willReplaceCharactersInRange(QVSingleLineTextField &, QVRange &range, QString &,
                                          QVRange &selection) override
        {
            range = {2, 1000};
            selection = {-5, 99};
        }
    } delegate;
    field.setText(QStringLiteral("abcdef"));
    field.setDelegate(&delegate);
    type(QStringLiteral("z"), Qt::Key_Z);
    EXPECT_EQ(field.text(), QLatin1String("abz"));
    EXPECT_EQ(field.selectedRange(), (QVRange{0, 3}));
    field.setDelegate(nullptr);
}

// While marked text exists, the input method is in control and its commit goes in unchanged, line
// break included. The same kind of commit without a composition is folded like a paste.
TEST_F(SingleLineField, ComposingInputPassesThroughUnfiltered)
{
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QApplication::sendEvent(&field, &composing);
    EXPECT_TRUE(field.hasMarkedText());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("x\ny"));
    QApplication::sendEvent(&field, &commit);
    EXPECT_FALSE(field.hasMarkedText());
    EXPECT_EQ(field.text(), QLatin1String("x\ny"));
    // Recorded all the same.
    field.undo();
    EXPECT_EQ(field.text(), QString());
    // A commit without composition is filtered.
    QInputMethodEvent plain;
    plain.setCommitString(QStringLiteral(" a \n b "));
    QApplication::sendEvent(&field, &plain);
    EXPECT_EQ(field.text(), QLatin1String("a b"));
}

// Steps recorded against the old text would not fit the new one, so setText drops them and undo
// then changes nothing.
TEST_F(SingleLineField, ProgramTextEmptiesTheUndoStack)
{
    type(QStringLiteral("q"), Qt::Key_Q);
    EXPECT_TRUE(field.isUndoAvailable());
    field.setText(QStringLiteral("new"));
    EXPECT_FALSE(field.isUndoAvailable());
    field.undo();
    EXPECT_EQ(field.text(), QLatin1String("new"));
}

// With "ab" present and a limit of 5, just "cde" of the six pasted characters fits. Undo must
// remove those three, not six.
TEST_F(SingleLineField, MaximumLengthCutsAndUndoRemovesWhatWasInserted)
{
    field.setMaxLength(5);
    field.setText(QStringLiteral("ab"));
    field.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("cdefgh"));
    field.paste();
    EXPECT_EQ(field.text(), QLatin1String("abcde"));
    field.undo();
    EXPECT_EQ(field.text(), QLatin1String("ab"));
    field.redo();
    EXPECT_EQ(field.text(), QLatin1String("abcde"));
}

// The range {0, 6} includes the space after "hello", so the clipboard ends with a space.
TEST_F(SingleLineField, CutCopiesAndDeletesAsOneStep)
{
    field.setText(QStringLiteral("hello world"));
    field.setSelectedRange({0, 6});
    field.cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String("hello "));
    EXPECT_EQ(field.text(), QLatin1String("world"));
    field.undo();
    EXPECT_EQ(field.text(), QLatin1String("hello world"));
}

// Return arrives with "\r" as its text, which must neither be inserted nor keep the key from the
// base class.
TEST_F(SingleLineField, ReturnStillReachesTheLineEdit)
{
    int returns = 0;
    QObject::connect(&field, &QLineEdit::returnPressed, [&returns] { ++returns; });
    field.setText(QStringLiteral("go"));
    type(QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field.text(), QLatin1String("go"));
}

} // namespace

} // namespace zinnor
