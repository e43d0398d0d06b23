// The Enter Character Code input: hexadecimal Unicode code points ("1F600",
// "U+00E9", a UTF-16 surrogate pair "D83D DE00") typed in become character
// items offered while the user types; several characters are offered as one
// text first. Command-Up and Command-Down step the code point at the caret.
//
// Made by the handler factory for the built-in Enter Character action.
// Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRCharacterTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRCharacterTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRCharacterTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The items of the typed code points: a text item of all of them first
    // when there are several characters, then one character item each (an
    // information row for an unpaired surrogate). Tokens that are no
    // hexadecimal number or lie above 10FFFF are skipped.
    static QVZRItemList itemsForString(const QString &string);
    // The code points those items stand for, in order; a surrogate that
    // found no partner stays on its own.
    static QList<quint32> codePointsForString(const QString &string);

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    QString textInputHistoryKey() const override { return QStringLiteral("EnterCharacter"); }
    // Everything typed is upper case.
    void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                      QVRange &proposedSelectedRange) override;
    void textInputDidChange(const QString &string) override;
    // The selected row is opened; else the parsed items are the result, with
    // Shift the first one is pasted into the front application.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

protected:
    // Command-Up and Command-Down.
    bool stepValueAtSelection(bool up, Qt::KeyboardModifiers modifiers) override;
};

// The selected row, else a text item of the field's text (Tab of the
// character and colour inputs).
std::shared_ptr<QVZRItem> QVZRSelectedSuggestionOrTextItem(const QVZRTextInputHandler &handler);

// The range of the token around the selection: from after the last
// separator before it to the first separator after it.
QVRange QVZRTokenRangeAroundSelection(const QString &text, QVRange selection, const QString &separators);

} // namespace zinnor
