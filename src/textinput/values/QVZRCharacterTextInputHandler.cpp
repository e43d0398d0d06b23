/*
 * Turns typed hexadecimal code points into character items. Text is split into tokens,
 * codePointsForString joins surrogate pairs, and itemsForString builds the rows that both the live
 * suggestions and the commit use. Stepping works on the field's text directly and does not go
 * through that parser. The two free functions at the end are shared with the colour input.
 */
#include "QVZRCharacterTextInputHandler.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVSingleLineTextField.h"
#include "QVTokenEnumerator.h"
#include "QVZRCharacterItem.h"
#include "QVZRInfoItem.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"

namespace zinnor {

namespace {

// The last code point of Unicode; parsing rejects what lies above it, stepping stops at it.
constexpr char32_t maximumCodePoint = 0x10FFFF;

bool isHighSurrogate(quint32 v) { return v >= 0xD800 && v <= 0xDBFF; }
bool isLowSurrogate(quint32 v) { return v >= 0xDC00 && v <= 0xDFFF; }

// "U+" or "U" in front of the digits, or nothing.
qsizetype prefixLength(const QString &token)
{
    // The longer prefix is tested first, since "U+" also begins with "U" and the plus sign would
    // then be left among the digits.
    if (token.startsWith(u"U+", Qt::CaseInsensitive))
        return 2;
    if (token.startsWith(u'U', Qt::CaseInsensitive))
        return 1;
    return 0;
}

std::optional<quint32> codePointOfToken(const QString &token)
{
    QStringView digits = QStringView(token).mid(prefixLength(token));
    if (digits.isEmpty())
        return std::nullopt;
    // Only upper case digits pass, so the caller has to convert the text first, as
    // codePointsForString does.
    for (const QChar c : digits) {
        if (!QStringLiteral("0123456789ABCDEF").contains(c))
            return std::nullopt;
    }
    // Leading zeros do not change the value, so they do not count towards the
    // length; what is left beyond eight digits is above every code point.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > 8)
        return std::nullopt;
    // At most eight digits are left, which fit 32 bits, so the conversion cannot overflow before
    // the range check.
    const quint32 value = digits.toUInt(nullptr, 16);
    if (value > maximumCodePoint)
        return std::nullopt;
    return value;
}

} // namespace

QVZRCharacterTextInputHandler::QVZRCharacterTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

QList<quint32> QVZRCharacterTextInputHandler::codePointsForString(const QString &string)
{
    QList<quint32> emitted;
    quint32 pendingHigh = 0; // none: a high surrogate is never 0
    QVTokenEnumerator tokens = tokenEnumerator(string.toUpper());
    while (const std::optional<QString> token = tokens.nextObject()) {
        std::optional<quint32> value = codePointOfToken(*token);
        // A skipped token leaves a waiting high surrogate in place, so a low one after the skipped
        // token still completes the pair.
        if (!value)
            continue;
        if (pendingHigh) {
            // D83D DE00 gives 10000 + 3D * 400 + 200 = 1F600, all in hexadecimal. With any other
            // value the waiting surrogate is emitted first, which keeps the typed order: "D83D 41"
            // yields D83D, then 41.
            if (isLowSurrogate(*value))
                value = 0x10000 + (pendingHigh - 0xD800) * 0x400 + (*value - 0xDC00);
            else
                emitted.append(pendingHigh);
            pendingHigh = 0;
        }
        if (isHighSurrogate(*value))
            pendingHigh = *value;
        else
            emitted.append(*value);
    }
    // A high surrogate at the end of the text has nothing left to pair with.
    if (pendingHigh)
        emitted.append(pendingHigh);
    return emitted;
}

QVZRItemList QVZRCharacterTextInputHandler::itemsForString(const QString &string)
{
    const QList<quint32> emitted = codePointsForString(string);
    QVZRItemList items;
    QString all;
    for (const quint32 v : std::as_const(emitted)) {
        // Such a value is half of a UTF-16 pair and no character, so it gets an information row;
        // the combined text still receives it as a single code unit.
        if (isHighSurrogate(v) || isLowSurrogate(v)) {
            all.append(QChar(char16_t(v)));
            items.append(QVZRInfoItem::infoItemWithString(
                QVLocalizedString(QStringLiteral("Unable to create character from unpaired surrogate %X"))
                    .replace(QStringLiteral("%X"), QString::number(v, 16).toUpper()),
                QString()));
            continue;
        }
        const char32_t codePoint = v;
        const QString character = QString::fromUcs4(&codePoint, 1);
        all.append(character);
        items.append(QVZRCharacterItem::characterItem(character, nullptr));
    }
    // Several characters are offered together first; a lone character (or
    // the report of a lone surrogate) stands alone.
    if (emitted.size() > 1 && !all.isEmpty())
        items.prepend(QVZRItemFactories::itemWithString(all));
    return items;
}

QVImage QVZRCharacterTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("EnterCharacter"));
}

QString QVZRCharacterTextInputHandler::textInputTitle() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Enter Character Code"), QStringLiteral("Actions"));
}

void QVZRCharacterTextInputHandler::willReplaceCharactersInRange(QVRange &range, const QString &, QString &replacement,
                                                                 QVRange &proposedSelectedRange)
{
    replacement = replacement.toUpper();
    // The caret is set from the converted text because upper case can be longer than what was
    // typed: "ß" becomes "SS".
    proposedSelectedRange = QVRange{range.location + replacement.size(), 0};
}

void QVZRCharacterTextInputHandler::textInputDidChange(const QString &string)
{
    if (itemListManager())
        itemListManager()->setTextInputSuggestions(itemsForString(string), true);
}

quint64 QVZRCharacterTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                 QVZRItemList *items)
{
    // A selected row wins over the typed text; the caller's list is then left untouched.
    if (itemListManager() && itemListManager()->selectedItem())
        return QVZRTextInputCommitOpenSelectedItem;
    const QVZRItemList parsed = itemsForString(string);
    if (items)
        *items = parsed;
    // The first item is the combined text when there are several code points, so Shift pastes all
    // of them at once.
    if ((options & QVZRLaunchOptionShift) && !parsed.isEmpty()) {
        QVInterApplicationServices::pasteInFrontmostApplication(parsed.first()->pasteboardString());
        return QVZRTextInputCommitHideApplication;
    }
    return QVZRTextInputCommitEndTextInput;
}

std::shared_ptr<QVZRItem> QVZRCharacterTextInputHandler::handleTabKeyEvent()
{
    return QVZRSelectedSuggestionOrTextItem(*this);
}

bool QVZRCharacterTextInputHandler::stepValueAtSelection(bool up, Qt::KeyboardModifiers modifiers)
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return false;
    const QString text = field->text();
    const QVRange token = QVZRTokenRangeAroundSelection(text, field->selectedRange(), QStringLiteral(" \t\n"));
    // The caret stands between separators, so there is no token to step.
    if (token.length == 0)
        return true;
    // The token is selected even when its value turns out to be at the top already.
    field->setSelectedRange(token);
    const QString word = text.mid(token.location, token.length);
    const QString prefix = word.left(prefixLength(word));
    // Digits that do not parse read as 0, so a bare "U" steps up to "U0001".
    const quint64 old = word.mid(prefix.size()).toULongLong(nullptr, 16);
    const quint64 step = (modifiers & Qt::ShiftModifier) ? 16 : 1;
    // Unsigned arithmetic: below 0 wraps round and is then held at the top.
    const quint64 stepped = std::min<quint64>(up ? old + step : old - step, maximumCodePoint);
    // Holds only for a step up from 10FFFF.
    if (stepped == old)
        return true;
    // Pads to four digits and keeps the prefix as it was: "U+E9" steps up to "U+00EA".
    const QString replacement = prefix + QStringLiteral("%1").arg(stepped, 4, 16, QChar(u'0')).toUpper();
    // Selecting the new token lets the next step act on the same one.
    field->replaceCharactersInRange(token, replacement, QVRange{token.location, replacement.size()});
    return true;
}

std::shared_ptr<QVZRItem> QVZRSelectedSuggestionOrTextItem(const QVZRTextInputHandler &handler)
{
    if (handler.itemListManager()) {
        if (std::shared_ptr<QVZRItem> selected = handler.itemListManager()->selectedItem())
            return selected;
    }
    // Without a field the item is made from a null string.
    const QVSingleLineTextField *field = handler.textInputTextField();
    return QVZRItemFactories::itemWithString(field ? field->text() : QString());
}

QVRange QVZRTokenRangeAroundSelection(const QString &text, QVRange selection, const QString &separators)
{
    // Clamped first, so a selection beyond the text cannot index outside it.
    qsizetype start = std::clamp<qsizetype>(selection.location, 0, text.size());
    qsizetype end = std::clamp<qsizetype>(selection.location + selection.length, start, text.size());
    while (start > 0 && !separators.contains(text.at(start - 1)))
        --start;
    while (end < text.size() && !separators.contains(text.at(end)))
        ++end;
    // In "41 1F600" a caret at 5 gives location 3 and length 5. A selection across several tokens
    // gives one range from the first to the last, separators included; a caret among separators
    // gives length 0.
    return QVRange{start, end - start};
}

} // namespace zinnor
