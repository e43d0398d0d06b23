#include "QVZRArithmeticExpressionParser.h"

#include "QVICURegularExpression.h"

#include <unicode/regex.h>

namespace {

const QString numberPattern = QStringLiteral(
    "^[+\u2212-]?((((\\d+)|([1-9]\\d{0,2}(\\.\\d{3})*))?(,\\d*)?)|(((\\d+)|([1-9]\\d{0,2}(,\\d{3})*))?(\\.\\d*)?))"
    "((?<=\\d)[eE][+\u2212-]?\\d+)?(?=$|[^\\d,.])");

const char16_t currencySymbols[] = u"$\u20AC\u00A5\u00A2\u00A3\u20BD\u20A8\u20A9\u0E3F\u20BA\u20AE\u20B1\u20AD\u20B4"
                                   u"\u20A6\u09F2\u09F3\u0BF9\uFDFC\u20B9\u20B2\u20AA\u20A1\u20AB\u17DB\u20B5\u20A2"
                                   u"\u20B8\u20A4\u20B3\u20A5\u20A0\u20A3\u20B0\u20A7\u20AF\u20B6\u00A4";

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What may follow a leading "0" of a number: only the separator of its
// fraction. Text such as "0+1" or "0171-123" starts like a code or a telephone
// number, so it is no arithmetic; a 0 at the end of the text is a number.
bool continuesLeadingZero(QChar c)
{
    return c == u',' || c == u'.';
}

} // namespace

QVZRArithmeticExpressionParser::QVZRArithmeticExpressionParser(const QString &expression)
    : m_numberRegex(numberRegex())
    , m_expression(expression)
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

QVRange QVZRArithmeticNumberRangeAtIndex(const QString &text, qsizetype index, const icu::RegexPattern *numberRegex)
{
    const QVRange none{QVNotFound, 0};
    if (!numberRegex || index < 0 || index > text.size())
        return none;
    const icu::UnicodeString aliased = QVICURegularExpression::aliasing(text);
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(numberRegex->matcher(aliased, error));
    if (U_FAILURE(error))
        return none;
    // The search range runs from the position to the end; "^" anchors at its
    // start, and the look-behind of the exponent sees the text before it.
    matcher->region(int32_t(index), int32_t(text.size()), error);
    matcher->useTransparentBounds(true);
    if (U_FAILURE(error) || !matcher->find(error) || U_FAILURE(error))
        return none;
    const qsizetype start = matcher->start(error);
    const qsizetype end = matcher->end(error);
    if (U_FAILURE(error) || end <= start)
        return none;
    const QChar first = text.at(start);
    if (end - start == 1 && !isAsciiDigit(first))
        return none;
    if (end - start > 1 && (first == u'e' || first == u'E'))
        return none;
    qsizetype p = index;
    if (p < text.size() && (text.at(p) == u'-' || text.at(p) == QChar(0x2212)))
        ++p;
    if (p < text.size() && text.at(p) == u'0' && p + 1 < text.size() && !continuesLeadingZero(text.at(p + 1)))
        return none;
    return QVRange{start, end - start};
}

bool QVZRArithmeticExpressionParser::isNumber(const QString &string)
{
    if (string.isEmpty())
        return false;
    const QVRange range = QVZRArithmeticNumberRangeAtIndex(string, 0, numberRegex());
    return range.location == 0 && range.length == string.size();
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
    const QVRange number = QVZRArithmeticNumberRangeAtIndex(m_expression, m_index, m_numberRegex);
    if (number.location == m_index) {
        m_index = number.end();
        return m_expression.mid(number.location, number.length);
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
    int operands = 0;
    int depth = 0;
    bool afterOperator = false;
    bool afterOpeningBracket = false;
    for (; !token.isNull(); token = parser.nextToken()) {
        const QChar c = token.size() == 1 ? token.at(0) : QChar();
        if (c == u'(') {
            afterOpeningBracket = true;
            ++depth;
            afterOperator = false;
        } else if (c == u')') {
            if (depth < 1)
                return false;
            --depth;
            afterOperator = afterOpeningBracket = false;
        } else if (c == u'?') {
            return false;
        } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/') {
            if (operands == 0 || afterOperator || afterOpeningBracket)
                return false;
            afterOperator = true;
            afterOpeningBracket = false;
        } else {
            ++operands;
            afterOperator = afterOpeningBracket = false;
        }
    }
    return allowPartialExpression ? operands >= 1 : operands >= 2 && depth == 0;
}
