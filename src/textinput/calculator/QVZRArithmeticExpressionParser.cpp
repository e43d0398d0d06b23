#include "QVZRArithmeticExpressionParser.h"

#include "QVICURegularExpression.h"
#include "QVZRTextInputCharacters.h"

#include <QRegularExpression>
#include <limits>
#include <unicode/regex.h>
#include <unicode/uchar.h>

namespace zinnor {

namespace {

const QString numberPattern = QStringLiteral(
    "^[+\u2212-]?((((\\d+)|([1-9]\\d{0,2}(\\.\\d{3})*))?(,\\d*)?)|(((\\d+)|([1-9]\\d{0,2}(,\\d{3})*))?(\\.\\d*)?))"
    "((?<=\\d)[eE][+\u2212-]?\\d+)?(?=$|[^\\d,.])");

const char16_t currencySymbols[] = u"$\u20AC\u00A5\u00A2\u00A3\u20BD\u20A8\u20A9\u0E3F\u20BA\u20AE\u20B1\u20AD\u20B4"
                                   u"\u20A6\u09F2\u09F3\u0BF9\uFDFC\u20B9\u20B2\u20AA\u20A1\u20AB\u17DB\u20B5\u20A2"
                                   u"\u20B8\u20A4\u20B3\u20A5\u20A0\u20A3\u20B0\u20A7\u20AF\u20B6\u00A4";

using QVZRTextInputCharacters::isAsciiDigit;

// What may follow a leading "0" of a number: only the separator of its
// fraction. Text such as "0+1" or "0171-123" starts like a code or a telephone
// number, so it is no arithmetic; a 0 at the end of the text is a number.
bool continuesLeadingZero(QChar c)
{
    return c == u',' || c == u'.';
}

// The number pattern read by hand, in one pass of the text.
//
// A backtracking engine keeps a record for every digit of a run it may have
// to give back, so a long number exhausts its stack (ICU's gives up after
// about 100,000 digits) and the number is none. This scanner finds the same
// match without giving anything back: every run in the pattern ("\d+",
// "\d{0,2}", "(\.\d{3})*", ",\d*", the exponent's digits) is followed by
// something that cannot start with what the run would give back (a digit,
// or the grouping mark), so the longest run is the only one that can lead to
// a match. What remains are the few choices the engine tries in order: the
// sign or not, the two ways of writing a number, the plain or the grouped
// digits or none, the exponent or not. A test compares it with the pattern
// over many generated texts.
class NumberScanner
{
public:
    explicit NumberScanner(const QString &text)
        : m_text(text)
    { }

    // The end of the pattern's match at the position, nothing when there is
    // none.
    std::optional<qsizetype> matchEnd(qsizetype index) const
    {
        if (index < m_text.size() && isSign(m_text.at(index))) {
            if (const std::optional<qsizetype> end = unsignedNumber(index + 1))
                return end;
        }
        return unsignedNumber(index);
    }

private:
    static bool isSign(QChar c) { return c == u'+' || c == u'-' || c == QChar(0x2212); }

    char32_t codePointAt(qsizetype i) const
    {
        const QChar c = m_text.at(i);
        if (c.isHighSurrogate() && i + 1 < m_text.size() && m_text.at(i + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_text.at(i + 1));
        return c.unicode();
    }

    char32_t codePointBefore(qsizetype i) const
    {
        const QChar c = m_text.at(i - 1);
        if (c.isLowSurrogate() && i >= 2 && m_text.at(i - 2).isHighSurrogate())
            return QChar::surrogateToUcs4(m_text.at(i - 2), c);
        return c.unicode();
    }

    // "\d" is any decimal digit, as in the pattern.
    bool isDigitAt(qsizetype i) const { return i < m_text.size() && u_isdigit(UChar32(codePointAt(i))); }
    qsizetype afterDigit(qsizetype i) const { return i + (codePointAt(i) > 0xFFFF ? 2 : 1); }
    bool isAt(qsizetype i, QChar c) const { return i < m_text.size() && m_text.at(i) == c; }

    qsizetype afterDigits(qsizetype i, qsizetype most = std::numeric_limits<qsizetype>::max()) const
    {
        for (qsizetype count = 0; count < most && isDigitAt(i); ++count)
            i = afterDigit(i);
        return i;
    }

    // Exactly that many digits from the position: their end, or nothing.
    std::optional<qsizetype> afterExactlyDigits(qsizetype i, int count) const
    {
        for (int taken = 0; taken < count; ++taken) {
            if (!isDigitAt(i))
                return std::nullopt;
            i = afterDigit(i);
        }
        return i;
    }

    // "(?=$|[^\d,.])"
    bool endsHere(qsizetype i) const
    {
        return i >= m_text.size() || (!isDigitAt(i) && m_text.at(i) != u',' && m_text.at(i) != u'.');
    }

    // "((?<=\d)[eE][+−-]?\d+)?" and the end test; the exponent sees the
    // text before the position too.
    std::optional<qsizetype> exponentAndEnd(qsizetype i) const
    {
        if (i > 0 && u_isdigit(UChar32(codePointBefore(i))) && (isAt(i, u'e') || isAt(i, u'E'))) {
            qsizetype digits = i + 1;
            if (digits < m_text.size() && isSign(m_text.at(digits)) && isDigitAt(digits + 1))
                ++digits;
            if (isDigitAt(digits)) {
                const qsizetype end = afterDigits(digits);
                if (endsHere(end))
                    return end;
            }
        }
        return endsHere(i) ? std::optional(i) : std::nullopt;
    }

    // One way of writing a number: "((\d+)|([1-9]\d{0,2}(G\d{3})*))?(F\d*)?"
    // with the grouping mark G and the fraction mark F, then the rest.
    std::optional<qsizetype> written(qsizetype i, QChar grouping, QChar fraction) const
    {
        const auto withFraction = [&](qsizetype end) {
            return exponentAndEnd(isAt(end, fraction) ? afterDigits(end + 1) : end);
        };
        if (isDigitAt(i)) {
            if (const std::optional<qsizetype> end = withFraction(afterDigits(i)))
                return end;
        }
        if (i < m_text.size() && m_text.at(i) >= u'1' && m_text.at(i) <= u'9') {
            qsizetype end = afterDigits(i + 1, 2);
            while (isAt(end, grouping)) {
                const std::optional<qsizetype> group = afterExactlyDigits(end + 1, 3);
                if (!group)
                    break;
                end = *group;
            }
            if (const std::optional<qsizetype> found = withFraction(end))
                return found;
        }
        return withFraction(i);
    }

    std::optional<qsizetype> unsignedNumber(qsizetype i) const
    {
        if (const std::optional<qsizetype> end = written(i, u'.', u','))
            return end;
        return written(i, u',', u'.');
    }

    const QString &m_text;
};

} // namespace

std::optional<qsizetype> QVZRArithmeticNumberMatchEnd(const QString &text, qsizetype index)
{
    if (index < 0 || index > text.size())
        return std::nullopt;
    return NumberScanner(text).matchEnd(index);
}

std::optional<qsizetype> QVZRArithmeticNumberPatternMatchEnd(const QString &text, qsizetype index,
                                                             const icu::RegexPattern *numberRegex)
{
    if (!numberRegex || index < 0 || index > text.size())
        return std::nullopt;
    const icu::UnicodeString aliased = QVICURegularExpression::aliasing(text);
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(numberRegex->matcher(aliased, error));
    if (U_FAILURE(error))
        return std::nullopt;
    // The search range runs from the position to the end; "^" anchors at its
    // start, and the look-behind of the exponent sees the text before it.
    matcher->region(int32_t(index), int32_t(text.size()), error);
    matcher->useTransparentBounds(true);
    if (U_FAILURE(error) || !matcher->find(error) || U_FAILURE(error))
        return std::nullopt;
    const qsizetype end = matcher->end(error);
    return U_FAILURE(error) ? std::nullopt : std::optional(end);
}

QVZRArithmeticExpressionParser::QVZRArithmeticExpressionParser(const QString &expression)
    : m_expression(expression)
{ }

QVZRArithmeticExpressionParser::~QVZRArithmeticExpressionParser() = default;

const icu::RegexPattern *QVZRArithmeticExpressionParser::numberRegex()
{
    static const std::unique_ptr<const icu::RegexPattern> pattern = QVICURegularExpression::compile(numberPattern);
    return pattern.get();
}

QString QVZRArithmeticExpressionParser::stringByDeletingCurrencySymbolsFromString(const QString &string)
{
    static const QString symbols = QString::fromUtf16(currencySymbols);
    QString result;
    result.reserve(string.size());
    for (QChar c : string)
        if (!symbols.contains(c))
            result.append(c);
    return string.isNull() ? QString() : result;
}

QString QVZRArithmeticExpressionParser::stringByNormalizingOperatorsInExpression(const QString &expression)
{
    QString result = expression;
    result.replace(QChar(0x2212), u'-');
    result.replace(QChar(0x00D7), u'*');
    result.replace(QChar(0x00F7), u'/');
    result.replace(QChar(0x2215), u'/');
    return result;
}

std::optional<QVRange> QVZRArithmeticNumberRangeAtIndex(const QString &text, qsizetype index)
{
    const std::optional<qsizetype> matched = QVZRArithmeticNumberMatchEnd(text, index);
    if (!matched || *matched <= index)
        return std::nullopt;
    const qsizetype start = index;
    const qsizetype end = *matched;
    const QChar first = text.at(start);
    if (end - start == 1 && !isAsciiDigit(first))
        return std::nullopt;
    if (end - start > 1 && (first == u'e' || first == u'E'))
        return std::nullopt;
    qsizetype p = index;
    if (p < text.size() && (text.at(p) == u'-' || text.at(p) == QChar(0x2212)))
        ++p;
    if (p < text.size() && text.at(p) == u'0' && p + 1 < text.size() && !continuesLeadingZero(text.at(p + 1)))
        return std::nullopt;
    return QVRange{start, end - start};
}

bool QVZRArithmeticExpressionParser::isNumber(const QString &string)
{
    // The empty text is the empty number: nothing of it is left over. Every
    // caller asks about text it has already found not to be empty.
    if (string.isEmpty())
        return true;
    const std::optional<QVRange> range = QVZRArithmeticNumberRangeAtIndex(string, 0);
    return range && range->location == 0 && range->length == string.size();
}

bool QVZRArithmeticExpressionParser::looksLikeTelephoneNumber(const QString &string)
{
    // A fraction's digits ("0,05", "1.05") are no group of their own.
    static const QRegularExpression pattern(QStringLiteral("^\\s*\\+\\d|[\\d)]\\s+\\d|(?:^|[^\\d.,])0\\d"));
    return pattern.match(string).hasMatch() && !isBasicArithmeticExpression(string, true);
}

QString QVZRArithmeticExpressionParser::nextToken()
{
    while (m_index < m_expression.size()) {
        const QChar c = m_expression.at(m_index);
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == QChar(0x0085))
            ++m_index;
        else
            break;
    }
    if (m_index >= m_expression.size())
        return QString();
    if (const std::optional<QVRange> number = QVZRArithmeticNumberRangeAtIndex(m_expression, m_index)) {
        m_index = number->end();
        return m_expression.mid(number->location, number->length);
    }
    const QChar c = m_expression.at(m_index++);
    switch (c.unicode()) {
    case u'x':
    case 0x00D7:
        return QStringLiteral("*");
    case 0x00F7:
        return QStringLiteral("/");
    case 0x2212:
        return QStringLiteral("-");
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
        return QString(c);
    default:
        m_index = m_expression.size();
        return QStringLiteral("?");
    }
}

bool QVZRArithmeticExpressionParser::isBasicArithmeticExpression(const QString &string, bool allowPartialExpression)
{
    QVZRArithmeticExpressionParser parser(
        stringByNormalizingOperatorsInExpression(stringByDeletingCurrencySymbolsFromString(string)));
    QString token = parser.nextToken();
    if (token.isNull())
        return false;
    // A telephone number in international form: "+49 30 1234567".
    if (token.size() > 1 && token.at(0) == u'+')
        return false;
    int operands = 0;
    int depth = 0;
    bool afterOperator = false;
    bool afterOpeningBracket = false;
    // Right after an operand or a closing bracket, where only an operator
    // may follow.
    bool afterOperand = false;
    for (; !token.isNull(); token = parser.nextToken()) {
        const QChar c = token.size() == 1 ? token.at(0) : QChar();
        if (c == u'(') {
            afterOpeningBracket = true;
            ++depth;
            afterOperator = afterOperand = false;
        } else if (c == u')') {
            if (depth < 1)
                return false;
            --depth;
            afterOperator = afterOpeningBracket = false;
            afterOperand = true;
        } else if (c == u'?') {
            return false;
        } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/') {
            if (operands == 0 || afterOperator || afterOpeningBracket)
                return false;
            afterOperator = true;
            afterOpeningBracket = afterOperand = false;
        } else {
            // Numbers side by side are the groups of a telephone or account
            // number ("030 1234567"), not a sum; a sign of their own joins
            // them ("2 -3").
            if (afterOperand && token.at(0) != u'+' && token.at(0) != u'-')
                return false;
            ++operands;
            afterOperator = afterOpeningBracket = false;
            afterOperand = true;
        }
    }
    return allowPartialExpression ? operands >= 1 : operands >= 2 && depth == 0;
}

} // namespace zinnor
