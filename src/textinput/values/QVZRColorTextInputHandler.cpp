/*
 * Reads a colour from a name, hexadecimal digits or three or four components, and offers it in
 * several notations. colorFromString does the parsing for the suggestions, which are rebuilt on
 * each edit. steppedText computes a step on plain text without touching the field, and
 * stepValueAtSelection applies its result there. Parsing and stepping use the same separators, so
 * a step changes what the parser sees as one token.
 */
#include "QVZRColorTextInputHandler.h"

#include "QVCharacterSet.h"
#include "QVColor.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVSingleLineTextField.h"
#include "QVTokenEnumerator.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorItem.h"
#include "QVZRItem.h"

#include <QRegularExpression>

namespace zinnor {

namespace {

// The comma is not among them, because it is read as a decimal point: "0,5" means 0.5.
const QString separators = QStringLiteral(" \t()");

// The number at the start of the token, as a lenient number reader does:
// leading white space skipped, 0 when there is none.
double leadingNumber(const QString &token)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = number.match(token);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

// A colour name: the named colours of the interface (with or without
// "Color", palette roles among them), else a colour name of the web's list in
// any case.
QColor namedColor(const QString &name)
{
    if (const QColor color = colorWithName(name); color.isValid())
        return color;
    // Qt also accepts names that begin with "#"; asking for letters only leaves those to the
    // hexadecimal reader in colorFromString.
    const bool letters = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    if (letters && QColor::isValidColorName(name.toLower()))
        return QColor::fromString(name.toLower()).toRgb();
    return QColor();
}

QColor colorFromComponents(QStringList tokens)
{
    // One percentage or decimal point makes the whole colour fractional; the other components are
    // then passed on unscaled: "50% 1 0" becomes 0.500000 1 0.
    bool fractional = false;
    for (QString &token : tokens) {
        if (token.endsWith(u'%')) {
            token = QString::asprintf("%f", leadingNumber(token.chopped(1)) / 100.0);
            fractional = true;
        }
        // Runs after the percent conversion, so a negative percentage is refused too: "-5%" has
        // become "-0.050000" by then, and the minus sign fails the test.
        if (!std::all_of(token.cbegin(), token.cend(),
                         [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }))
            return QColor();
        if (token.contains(u'.'))
            fractional = true;
    }
    // Whole numbers count as bytes and are scaled to 0 to 1: "255 128 0" becomes 1.000000 0.501961
    // 0.000000. A fourth component is scaled in the same way.
    if (!fractional) {
        for (QString &token : tokens) {
            // Long digit runs are held at the top rather than overflowing;
            // leading zeros do not make a run long.
            QStringView digits = token;
            while (digits.size() > 1 && digits.front() == u'0')
                digits = digits.mid(1);
            // Nine digits fit a qint64 with room to spare, and a longer run is above 255 in any
            // case.
            const qint64 value = digits.size() > 9 ? 255 : digits.toLongLong();
            token = QString::asprintf("%f", double(std::clamp<qint64>(value, 0, 255)) / 255.0);
        }
    }
    return colorWithRGBString(tokens.join(u' '));
}

} // namespace

QVZRColorTextInputHandler::QVZRColorTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

QColor QVZRColorTextInputHandler::colorFromString(const QString &string)
{
    QString text = string;
    text.replace(u',', u'.');
    QStringList tokens = tokenEnumerator(text, QVCharacterSet::fromCharacters(separators), 0).allObjects();
    // Covers "rgba" as well, since only the start is compared.
    if (!tokens.isEmpty() && tokens.first().startsWith(u"rgb", Qt::CaseInsensitive))
        tokens.removeFirst();
    if (!tokens.isEmpty() && tokens.last() == u")")
        tokens.removeLast();
    if (tokens.size() == 1) {
        QString token = tokens.first();
        // Names are tried before hexadecimal digits; "fff" is no colour name, falls through and
        // gets its "#" below.
        if (const QColor color = namedColor(token); color.isValid())
            return color;
        if (!token.startsWith(u'#') && (token.size() == 3 || token.size() == 6 || token.size() == 8))
            token.prepend(u'#');
        // A token that already has its "#" is handed on whatever its length.
        return token.startsWith(u'#') ? colorWithHexString(token) : QColor();
    }
    if (tokens.size() == 3 || tokens.size() == 4)
        return colorFromComponents(tokens);
    return QColor();
}

QVZRItemList QVZRColorTextInputHandler::itemsForString(const QString &string)
{
    const QColor color = colorFromString(string);
    // An empty list also clears the rows of an earlier colour when textInputDidChange passes it
    // on.
    if (!color.isValid())
        return {};
    QVZRItemList items;
    // The order here is the order of the rows.
    for (const qint64 type : {QVZRColorItemTypeBytes, QVZRColorItemTypeFractions, QVZRColorItemTypePercent,
                              QVZRColorItemTypeHex})
        items.append(QVZRColorItem::itemWithColor(color, type));
    return items;
}

std::optional<std::pair<QString, QVRange>> QVZRColorTextInputHandler::steppedText(const QString &string,
                                                                                   QVRange selection, bool up,
                                                                                   bool shift)
{
    // Located in the unchanged text; the comma replacement below swaps one character for one, so
    // the range fits both strings.
    const QVRange range = QVZRTokenRangeAroundSelection(string, selection, separators);
    if (range.length == 0)
        return std::nullopt;
    QString text = string;
    text.replace(u',', u'.');
    const QString token = text.mid(range.location, range.length);
    const bool percent = token.endsWith(u'%');
    const double x = leadingNumber(token);
    // The point may stand anywhere in the text: in "0.5 1 0" the 1 is a fraction and steps down to
    // 0.99, while in "1 0 0" it is a byte and steps to 0.
    const bool fraction = x <= 1 && text.contains(u'.');
    double step = fraction ? (shift ? 0.1 : 0.01) : (shift ? 10 : 1);
    // The percent sign decides first, so "0.5%" moves in steps of 0.01 but may rise to 100.
    const double limit = percent ? 100 : (fraction ? 1 : 255);
    if (!up)
        step = -step;
    const double stepped = std::clamp(x + step, 0.0, limit);
    // Nothing to do at the limit, such as a step up from 255 or down from 0.
    if (stepped == x)
        return std::nullopt;
    // Outside fractions the part after the point is dropped: 12.5 steps up to 13.
    QString replacement = fraction ? QVZRColorItem::stringFromDouble(stepped)
                                   : QString::number(quint64(stepped));
    if (percent)
        replacement += u'%';
    // Edits the text as it was typed, so commas in the other components stay commas.
    QString result = string;
    result.replace(range.location, range.length, replacement);
    return std::pair{result, QVRange{range.location, replacement.size()}};
}

QVImage QVZRColorTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("ColorInput"));
}

QString QVZRColorTextInputHandler::textInputTitle() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Enter Color"), QStringLiteral("Actions"));
}

void QVZRColorTextInputHandler::textInputDidChange(const QString &string)
{
    if (itemListManager())
        itemListManager()->setTextInputSuggestions(itemsForString(string), true);
}

quint64 QVZRColorTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                             QVZRItemList *)
{
    // Shift pastes the text as typed, not one of the offered notations. The input ends either way,
    // and the caller's item list is not filled.
    if (options & QVZRLaunchOptionShift)
        QVInterApplicationServices::pasteInFrontmostApplication(string);
    return QVZRTextInputCommitEndTextInput;
}

std::shared_ptr<QVZRItem> QVZRColorTextInputHandler::handleTabKeyEvent()
{
    return QVZRSelectedSuggestionOrTextItem(*this);
}

bool QVZRColorTextInputHandler::stepValueAtSelection(bool up, Qt::KeyboardModifiers modifiers)
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return false;
    const QString text = field->text();
    const QVRange range = QVZRTokenRangeAroundSelection(text, field->selectedRange(), separators);
    if (range.length == 0)
        return true;
    // The token is selected before the step is computed, so it stays selected when the value is
    // already at its limit.
    field->setSelectedRange(range);
    // The range already covers the whole token, so steppedText finds the same one again.
    const auto stepped = steppedText(text, range, up, modifiers & Qt::ShiftModifier);
    if (!stepped)
        return true;
    // Only the new token is taken out of the stepped text, so the field replaces that range and
    // leaves the rest alone; it then stays selected for the next step.
    const QString replacement = stepped->first.mid(stepped->second.location, stepped->second.length);
    field->replaceCharactersInRange(range, replacement, stepped->second);
    return true;
}

} // namespace zinnor
