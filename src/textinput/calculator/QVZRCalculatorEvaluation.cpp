/*
 * Turns typed arithmetic into a program for bc, and bc's output back into text for display; bc
 * itself is not started here. QVZRCalculatorPrepareExpression settles the decimal separator and
 * makes products explicit, then QVZRCalculatorRewriteExpression writes plain decimal numbers and
 * has BcTranslator check the grammar. QVZRCalculatorProgram joins settings, library text and
 * result statement, in that order. QVZRCalculatorDisplayStringForResult reads what bc wrote and
 * takes the separator found during preparation, so that the result is shown in the notation of the
 * input. Settings and the last result come from the user defaults.
 */
#include "QVZRCalculatorEvaluation.h"

#include "QVCalculatorLogging.h"
#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVRegularFile.h"
#include "QVTokenEnumerator.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRArithmeticExpressionParser.h"
#include "QVZRTextInputCharacters.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace zinnor {

namespace {

// The most significant digits a result is shown with; bc's scale follows it,
// and a larger setting would only make bc slower without adding digits that a
// long double can hold.
constexpr qint64 maximumPrecision = 99;

// printf and strtold in the C locale, whatever the process's LC_NUMERIC is:
// bc always writes "." as its decimal point.
class CLocaleScope
{
public:
    // uselocale() changes the calling thread only, so other threads keep their number format while
    // a scope is open. The destructor puts the previous locale back, which is why a scope must end
    // on the thread that opened it.
    CLocaleScope()
        : m_previous(uselocale(cLocale()))
    { }
    ~CLocaleScope() { uselocale(m_previous); }

private:
    static locale_t cLocale()
    {
        // Created once and kept for the life of the process: a scope on any thread may have it in
        // use, so it is not freed.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return locale;
    }
    locale_t m_previous;
};

// A width of 0 or more needs a format with two stars ("%*.*Lg"), a negative one a format with a
// single star ("%.*Le"). The format must match, since snprintf reads its arguments by it.
QString formatLongDouble(const char *format, int width, int precision, long double value)
{
    const CLocaleScope scope;
    char buffer[512];
    const int length = width >= 0 ? std::snprintf(buffer, sizeof buffer, format, width, precision, value)
                                  : std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (length < 0)
        return QString();
    // snprintf returns the length the full text would have had, which can exceed the buffer; the
    // minimum keeps the read inside the 511 characters that were written.
    return QString::fromLatin1(buffer, std::min<int>(length, int(sizeof buffer) - 1));
}

using QVZRTextInputCharacters::isAsciiDigit;

bool isLowerAsciiLetter(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// The apostrophe and the acute accent count only as grouping marks: they hold "1'234" together as
// one number until QVZRCalculatorStripNumber drops them.
bool isNumberCharacter(QChar c)
{
    return isAsciiDigit(c) || c == u',' || c == u'.' || c == u'\'' || c == QChar(0x00B4);
}

// Splits the text at white space and line breaks (double quotes keep a run
// together) and joins the pieces, adding "+" between two numbers.
QString joinTokens(const QString &text)
{
    QString joined;
    QVTokenEnumerator tokens(text);
    while (const std::optional<QString> token = tokens.nextObject()) {
        if (token->isEmpty())
            continue;
        if (!joined.isEmpty()) {
            const QChar last = joined.back();
            const QChar first = token->front();
            // "2 3" becomes "2+3" and "(1) (2)" becomes "(1)+(2)", whereas "2 *3" only loses its
            // space. Without the plus, "2 3" would run together as 23.
            if ((isAsciiDigit(last) || last == u')' || last == u',' || last == u'.')
                && (isAsciiDigit(first) || first == u'(' || first == u',' || first == u'.'))
                joined.append(u'+');
        }
        joined.append(*token);
    }
    return joined;
}

// Writes out products that are only implied: "2x3" gives "2*3", "2(3)" gives "2*(3)" and "2sin(1)"
// gives "2*sin(1)". The scan starts at the second character because each decision looks at the one
// before it.
QString insertImplicitMultiplication(QString text, bool partial)
{
    if (text.size() < 2)
        return text;
    qsizetype i = 1;
    while (i < text.size()) {
        const QChar prev = text.at(i - 1);
        const QChar cur = text.at(i);
        const bool hasNext = i + 1 < text.size();
        const QChar next = hasNext ? text.at(i + 1) : QChar();
        if (cur == u'x' && hasNext) {
            // An x with a lower-case letter on either side belongs to a name, as in "max(" or
            // "exp(", and stays.
            if (!isLowerAsciiLetter(prev) && !isLowerAsciiLetter(next))
                text[i] = u'*';
            ++i;
            continue;
        }
        if (isAsciiDigit(prev) && (cur == u'(' || isLowerAsciiLetter(cur))) {
            // "2e3" and "2e-3" are numbers with an exponent and must stay whole, while the e of
            // "2e" has nothing to raise and becomes "2*e". An x at the end of a partial text is
            // left alone, since the second factor may still be typed.
            const bool exponent = cur == u'e' && hasNext && (next == u'+' || next == u'-' || isAsciiDigit(next));
            const bool partialX = partial && cur == u'x';
            if (!exponent && !partialX) {
                text.insert(i, u'*');
                // Steps over the inserted "*" and the character it was put before, so the next
                // round compares that character with its successor.
                i += 2;
                continue;
            }
        }
        ++i;
    }
    return text;
}

// Reads floating-point numbers (decimal, or hexadecimal after "0x") anywhere
// in one text. The text is copied for the C library once, not once per
// number: an expression of many numbers is read in time linear in its length.
class FloatingPointReader
{
public:
    // Each UTF-16 unit becomes exactly one byte, so a position in the text is the same position in
    // the copy, and the lengths that read() returns can be added to text positions.
    explicit FloatingPointReader(const QString &text)
    {
        // A character outside ASCII ends a number, as the end of the text does.
        m_ascii.reserve(text.size());
        for (const QChar c : text)
            m_ascii.append(c.unicode() < 128 ? char(c.unicode()) : '\0');
    }

    // The value of the longest floating-point prefix at the position, and
    // its length; length 0 when none.
    std::pair<long double, qsizetype> read(qsizetype position) const
    {
        const char *start = m_ascii.constData() + position;
        const CLocaleScope scope;
        char *end = nullptr;
        // strtold would also accept leading white space, a sign, "inf" and "nan". The callers keep
        // these out by starting at a digit or at a text that a pattern has matched. A number too
        // large comes back as infinity, which QVZRCalculatorNumberString turns into a null string.
        const long double value = std::strtold(start, &end);
        return {value, qsizetype(end - start)};
    }

private:
    QByteArray m_ascii;
};

// Reads the rewritten expression with the precedence every calculator uses
// (sums of products of signed powers: "^" groups from the right and binds
// tighter than a unary minus, so -2^2 is -4 and 2^-1 is 0.5, where bc's own
// grammar would give 4 for -2^2) and writes it back with every "x^y" as
// pow(x,y) and every
// "x%y" as rem(x,y): bc's "^" takes whole exponents only and its "%" divides
// at the scale in force, while the library's functions give fractional
// powers, an error for a result too large to show, and the remainder of a
// whole quotient. A name without "(" after it must be one of the variables
// the program defines; bc would take any other as a new variable of value 0.
// Function calls go to bc, which reports a function it does not know.
class BcTranslator
{
public:
    // Both arguments are kept as references and must outlive the translator. The first token is
    // read at once, because every rule expects the current token to be loaded and leaves the one
    // after its own part loaded.
    BcTranslator(const QString &text, const QSet<QString> &variables)
        : m_text(text)
        , m_variables(variables)
    {
        advance();
    }

    std::optional<QString> translate()
    {
        std::optional<QString> expression = sum();
        // The whole text must be used up: in "2)" the sum ends after the 2, the bracket remains,
        // and the result is nothing. The tokens are consumed on the way, so an object translates
        // once.
        if (!expression || m_kind != Kind::End)
            return std::nullopt;
        return expression;
    }

private:
    enum class Kind { Number, Name, Symbol, End, Invalid };

    // Loads the next token into m_kind and m_token. At the end of the text the token is empty and
    // the kind End, and further calls change nothing.
    void advance()
    {
        while (m_position < m_text.size() && m_text.at(m_position) == u' ')
            ++m_position;
        m_token.clear();
        if (m_position >= m_text.size()) {
            m_kind = Kind::End;
            return;
        }
        const qsizetype start = m_position;
        const QChar c = m_text.at(m_position);
        if (isAsciiDigit(c) || c == u'.') {
            while (m_position < m_text.size() && (isAsciiDigit(m_text.at(m_position)) || m_text.at(m_position) == u'.'))
                ++m_position;
            // A run such as "1.2.3" is taken as one token and marked Invalid as a whole; split up,
            // it would reach the rules as several numbers.
            m_kind = m_text.mid(start, m_position - start).count(u'.') > 1 ? Kind::Invalid : Kind::Number;
        } else if (isLowerAsciiLetter(c) || c == u'_') {
            while (m_position < m_text.size()
                   && (isLowerAsciiLetter(m_text.at(m_position)) || isAsciiDigit(m_text.at(m_position))
                       || m_text.at(m_position) == u'_'))
                ++m_position;
            m_kind = Kind::Name;
        } else {
            ++m_position;
            m_kind = QStringLiteral("+-*/%^(),").contains(c) ? Kind::Symbol : Kind::Invalid;
        }
        m_token = m_text.mid(start, m_position - start);
    }

    // The kind is tested first because the token is empty at the end of the text, where at(0)
    // would be out of range.
    bool atSymbol(char16_t symbol) const { return m_kind == Kind::Symbol && m_token.at(0) == QChar(symbol); }

    // Every rule that can nest counts its depth, so that a pasted wall of
    // brackets or signs ends with "not an expression" instead of the stack.
    struct Nesting
    {
        // The count covers rules, not brackets: sum(), unary() and power() each add one, so a
        // bracket inside a bracket costs three levels and a further minus sign one. The destructor
        // gives the level back on every return path.
        explicit Nesting(int &depth)
            : m_depth(++depth)
        { }
        ~Nesting() { --m_depth; }
        bool tooDeep() const { return m_depth > QVZRCalculatorMaximumNesting; }
        int &m_depth;
    };

    // A term that would start with a sign right after "-" is bracketed:
    // "--" is bc's decrement.
    static QString afterMinus(const QString &term) { return term.startsWith(u'-') ? u'(' + term + u')' : term; }

    // Terms are joined from the left as they come, which keeps "5-3-1" as (5-3)-1. With the term
    // after a minus negative, as in "1 - -2", the output is "1-(-2)".
    std::optional<QString> sum()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep())
            return std::nullopt;
        std::optional<QString> result = product();
        while (result && (atSymbol(u'+') || atSymbol(u'-'))) {
            const QChar op = m_token.at(0);
            advance();
            const std::optional<QString> right = product();
            if (!right)
                return std::nullopt;
            *result += op + (op == u'-' ? afterMinus(*right) : *right);
        }
        return result;
    }

    std::optional<QString> product()
    {
        std::optional<QString> result = unary();
        while (result && (atSymbol(u'*') || atSymbol(u'/') || atSymbol(u'%'))) {
            const QChar op = m_token.at(0);
            advance();
            const std::optional<QString> right = unary();
            if (!right)
                return std::nullopt;
            // The remainder takes everything multiplied so far as its left side: "6*5%4" gives
            // rem(6*5,4), which is 2, and "2/3%4*5" gives rem(2/3,4)*5. This keeps "%" on one
            // level with "*" and "/", read from the left.
            if (op == u'%')
                result = QStringLiteral("rem(") + *result + u',' + *right + u')';
            else
                *result += op + *right;
        }
        return result;
    }

    // A sign applies to the whole power after it.
    std::optional<QString> unary()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep())
            return std::nullopt;
        if (!atSymbol(u'-'))
            return power();
        advance();
        // Calls itself for the operand, so a further sign is allowed, and reaches power() only
        // after the last one. That is what makes "-2^2" into -pow(2,2).
        const std::optional<QString> operand = unary();
        if (!operand)
            return std::nullopt;
        return u'-' + afterMinus(*operand);
    }

    // The exponent may carry signs of its own (2^-1) and be a power itself
    // (2^3^2 is 2^9).
    std::optional<QString> power()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep())
            return std::nullopt;
        const std::optional<QString> base = primary();
        if (!base || !atSymbol(u'^'))
            return base;
        advance();
        // Reading the exponent with unary() rather than primary() gives both the sign and the
        // grouping from the right: "2^-1" becomes pow(2,-1) and "2^3^2" becomes pow(2,pow(3,2)).
        const std::optional<QString> exponent = unary();
        if (!exponent)
            return std::nullopt;
        return QStringLiteral("pow(") + *base + u',' + *exponent + u')';
    }

    // Reads one number, variable, function call or bracketed sum. Any other token, the end of the
    // text included, means that an operand is missing and gives nothing.
    std::optional<QString> primary()
    {
        if (m_kind == Kind::Number) {
            const QString number = m_token;
            advance();
            return number;
        }
        if (m_kind == Kind::Name) {
            const QString name = m_token;
            advance();
            if (!atSymbol(u'('))
                return m_variables.contains(name) ? std::optional<QString>(name) : std::nullopt;
            advance();
            QStringList arguments;
            // An empty argument list is accepted. After a comma another sum must follow, so
            // "f(1,)" is refused. How many arguments a function takes is not checked here; bc
            // reports a wrong number.
            if (!atSymbol(u')')) {
                for (;;) {
                    const std::optional<QString> argument = sum();
                    if (!argument)
                        return std::nullopt;
                    arguments.append(*argument);
                    if (!atSymbol(u','))
                        break;
                    advance();
                }
            }
            if (!atSymbol(u')'))
                return std::nullopt;
            advance();
            return name + u'(' + arguments.join(u',') + u')';
        }
        if (atSymbol(u'(')) {
            advance();
            const std::optional<QString> inner = sum();
            if (!inner || !atSymbol(u')'))
                return std::nullopt;
            advance();
            return u'(' + *inner + u')';
        }
        return std::nullopt;
    }

    // References to the caller's text and set, not copies.
    const QString &m_text;
    const QSet<QString> &m_variables;
    qsizetype m_position = 0;
    Kind m_kind = Kind::End;
    QString m_token;
    int m_depth = 0;
};

// The characters from the position to the end of a comment, a string or a
// line comment of bc source text; 0 when none starts there.
qsizetype bcSkippedLength(const QString &text, qsizetype i)
{
    // The length includes the closing mark. One that is missing makes the rest of the text count
    // as skipped, so a scan over an unfinished comment still comes to its end.
    const auto endOf = [&text, i](QLatin1String close, qsizetype from) {
        const qsizetype end = text.indexOf(close, from);
        return end < 0 ? text.size() - i : end + close.size() - i;
    };
    if (text.mid(i, 2) == QLatin1String("/*"))
        return endOf(QLatin1String("*/"), i + 2);
    if (text.at(i) == u'"')
        return endOf(QLatin1String("\""), i + 1);
    if (text.at(i) == u'#')
        return endOf(QLatin1String("\n"), i + 1);
    return 0;
}

// Whether the rewritten expression is plain arithmetic that bc evaluates as
// one expression: nothing that could start a statement, assign, loop, read
// input or end bc.
bool isSafeExpression(const QString &expression)
{
    static const QSet<QString> reservedNames{
        QStringLiteral("auto"),     QStringLiteral("break"),  QStringLiteral("continue"), QStringLiteral("define"),
        QStringLiteral("else"),     QStringLiteral("for"),    QStringLiteral("halt"),     QStringLiteral("if"),
        QStringLiteral("ibase"),    QStringLiteral("last"),   QStringLiteral("limits"),   QStringLiteral("obase"),
        QStringLiteral("print"),    QStringLiteral("quit"),   QStringLiteral("read"),     QStringLiteral("return"),
        QStringLiteral("scale"),    QStringLiteral("void"),   QStringLiteral("warranty"), QStringLiteral("while"),
    };
    static const QString operators = QStringLiteral("_.,+-*/^%() ");
    // Only the listed characters pass, so "=", ";", braces, quotation marks, line breaks and
    // capital letters are refused before any name is looked at.
    for (QChar c : expression)
        if (!isAsciiDigit(c) && !isLowerAsciiLetter(c) && !operators.contains(c))
            return false;
    // In bc these are increment and decrement, which change a variable instead of computing with
    // it. This test also refuses "1--2" written without a space, before BcTranslator sees it.
    if (expression.contains(QLatin1String("++")) || expression.contains(QLatin1String("--")))
        return false;
    // The pattern takes the longest run of name characters, so a reserved word is found only as a
    // complete name: "printer" passes although it begins with "print".
    static const QRegularExpression names(QStringLiteral("[a-z_][a-z0-9_]*"));
    for (const QRegularExpressionMatch &match : names.globalMatch(expression))
        if (reservedNames.contains(match.captured()))
            return false;
    return true;
}

// Calculator libraries are a few kilobytes of bc functions; anything near
// this size is no library.
constexpr qint64 MaximumLibraryFileSize = 16 * 1024 * 1024;

// A file that cannot be read or holds a byte above 127 is logged and gives a null string with ok
// false. An empty file is a success with an empty text, so callers must look at ok to tell the two
// apart.
QString readAsciiFile(const QString &path, bool *ok)
{
    *ok = false;
    QVError error;
    const std::optional<QByteArray> read = QVReadRegularFile(path, MaximumLibraryFileSize, &error);
    if (!read) {
        qCWarning(lcCalculator).noquote()
            << QStringLiteral("Unable to read %1 (%2)").arg(path, error.localizedDescription());
        return QString();
    }
    const QByteArray &data = *read;
    if (std::any_of(data.cbegin(), data.cend(), [](char c) { return uchar(c) > 127; })) {
        qCWarning(lcCalculator).noquote()
            << QStringLiteral("Unable to read %1 (%2)").arg(path, QStringLiteral("the file is not ASCII text"));
        return QString();
    }
    *ok = true;
    return QString::fromLatin1(data);
}

} // namespace

QVZRCalculatorSettings QVZRCalculatorSettings::fromUserDefaults()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QVZRCalculatorSettings settings;
    // A stored value of 0 or less becomes 1 and one above 99 becomes 99. The trigonometry mode is
    // taken as stored, as QVZRCalculatorSettingsLines treats every value other than 1 and 2 alike.
    settings.precision = std::clamp<qint64>(defaults.integerForKey(QStringLiteral("CalculatorPrecision")), 1,
                                            maximumPrecision);
    settings.trigonometryMode = defaults.integerForKey(QStringLiteral("CalculatorTrigonometryMode"));
    settings.suppressThousandsSeparator = defaults.boolForKey(QStringLiteral("_CalculatorSuppressThousandsSeparator"));
    return settings;
}

QString QVZRCalculatorLocalizationTable()
{
    return QStringLiteral("Calculator");
}

// The English description is also the key into the localization table, so changing its wording
// here loses the translation unless the table changes with it.
QVError QVZRCalculatorMakeError(QVZRCalculatorError code, const QString &englishDescription)
{
    return QVError(QVZRCalculatorTextInputHandlerErrorDomain, code,
                   QVLocalizedStringFromTable(englishDescription, QVZRCalculatorLocalizationTable()));
}

QString QVZRCalculatorDisplayString(const QString &string)
{
    if (string.isNull())
        return QStringLiteral("");
    QString display = string;
    display.replace(u'-', QChar(0x2212));
    display.replace(u'*', QChar(0x00D7));
    // An x after a capital or one of b to z belongs to a name, as in "exp(". The letter a is left
    // out of that class because "a" alone is the variable of the last result, so "ax3" shows a
    // multiplication sign; the second condition keeps "max(" whole.
    static const QRegularExpression lonelyX(QStringLiteral("(?<![A-Zb-z])(?<!ma)x"));
    display.replace(lonelyX, QString(QChar(0x00D7)));
    return display;
}

// Keeps the digits and every occurrence of the separator: "1.234,56" with a comma gives "1234,56".
QString QVZRCalculatorStripNumber(const QString &number, QChar separator)
{
    QString stripped;
    for (QChar c : number)
        if (isAsciiDigit(c) || c == separator)
            stripped.append(c);
    return stripped;
}

// Works in one of two ways. With a separator given, each number is reduced to its digits and that
// character. Without one, each number votes for the decimal separator its form suggests, and only
// numbers with visible grouping are changed. The separator is then set to the vote, or to null
// when the votes differ or none was cast.
QString QVZRCalculatorNormalizeNumbers(const QString &text, QChar *separator)
{
    const QChar known = separator ? *separator : QChar();
    QChar vote;
    bool conflict = false;
    const auto castVote = [&](QChar v) {
        if (vote.isNull())
            vote = v;
        else if (vote != v)
            conflict = true;
    };
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isNumberCharacter(text.at(i))) {
            result.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isNumberCharacter(text.at(end)))
            ++end;
        const QString number = text.mid(i, end - i);
        i = end;
        if (!known.isNull()) {
            result.append(QVZRCalculatorStripNumber(number, known));
            castVote(known);
            continue;
        }
        // The last comma or point decides, as only grouping marks can stand before a decimal
        // separator. A number without either casts no vote and passes unchanged, even with
        // apostrophes in it; the pass with a known separator removes those.
        const qsizetype p = std::max(number.lastIndexOf(u','), number.lastIndexOf(u'.'));
        if (p < 0) {
            result.append(number);
            continue;
        }
        const QChar last = number.at(p);
        // A mark four places before the last one shows a group of three digits. In "1,234.56" the
        // two differ, so the last is the decimal separator and "1234.56" results. In "1.234.567"
        // they are the same, so both are grouping, the vote goes to the comma and "1234567"
        // results.
        if (p >= 4 && !isAsciiDigit(number.at(p - 4))) {
            const QChar v = number.at(p - 4) == last ? (last == u',' ? u'.' : u',') : last;
            castVote(v);
            result.append(QVZRCalculatorStripNumber(number, v));
        } else if (p >= 4) {
            // Four digits or more without grouping, as in "1234,567": the mark cannot be a
            // grouping mark and is the decimal separator.
            castVote(last);
            result.append(number);
        } else {
            bool integer = false;
            const qint64 before = number.left(p).toLongLong(&integer);
            // "1,234" can be read as 1234 or as 1.234, so it leaves the vote to other numbers or
            // to the locale. "0,234" has no such second reading, as no grouped number starts with
            // a zero group, and "12,5" has too few digits after the mark; both vote for the comma.
            const bool ambiguous = number.size() - p - 1 == 3 && integer && before != 0;
            if (!ambiguous)
                castVote(last);
            result.append(number);
        }
    }
    if (separator)
        *separator = conflict ? QChar() : vote;
    return result;
}

// Writes the value in plain decimals because bc has no exponent notation and would read the e as a
// name. Infinity and NaN give a null string, which callers must test for.
QString QVZRCalculatorNumberString(long double value)
{
    if (!std::isfinite(value))
        return QString();
    // 19 significant digits as printf rounds them ("%.19Lg"), written out
    // without an exponent.
    const QString scientific = formatLongDouble("%.*Le", -1, 18, value);
    const qsizetype e = scientific.indexOf(u'e');
    if (e < 0)
        return QString();
    const bool negative = scientific.startsWith(u'-');
    QString digits = scientific.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    // Catches negative zero as well, which would otherwise keep its sign and become "-0".
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");
    QString plain;
    // For 1234.5 the digits are "12345" and the exponent is 3, so the point goes after four
    // digits. For 0.05 the digit is "5" and the position -1, giving "0.", one zero and the 5. For
    // 1e21 the position is 22 and 21 zeros follow the 1.
    const int pointPosition = exponent + 1; // digits before the decimal point
    if (pointPosition <= 0)
        plain = QStringLiteral("0.") + QString(-pointPosition, u'0') + digits;
    else if (pointPosition >= digits.size())
        plain = digits + QString(pointPosition - digits.size(), u'0');
    else
        plain = digits.left(pointPosition) + u'.' + digits.mid(pointPosition);
    return negative ? u'-' + plain : plain;
}

std::optional<long double> QVZRCalculatorLeadingNumber(const QString &text)
{
    // The pattern is narrower than strtold, which would also take hexadecimal numbers, "inf" or
    // leading spaces. The form without a digit before the point is needed for bc, which writes one
    // half as ".5". Text after the number is ignored.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto [value, length] = FloatingPointReader(match.captured()).read(0);
    if (length == 0)
        return std::nullopt;
    return value;
}

// Gives 0 when nothing is stored or the stored text does not start with a number, so the variable
// "a" has a value from the first calculation on.
long double QVZRCalculatorLastResultValue()
{
    const QVariant stored = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("LastCalculatorResult"));
    if (!stored.isValid())
        return 0;
    return QVZRCalculatorLeadingNumber(stored.toString().trimmed()).value_or(0);
}

// "2x1.234,5" becomes "2*1234,5" with the comma reported as separator. The text is lower-cased
// first, because the later steps and BcTranslator know names in lower-case letters only.
QString QVZRCalculatorPrepareExpression(const QString &text, bool partial, QChar *decimalSeparator)
{
    QString expression = QVZRArithmeticExpressionParser::stringByDeletingCurrencySymbolsFromString(text.toLower());
    expression = joinTokens(expression);
    QChar separator;
    // A first pass over all numbers only to find the separator: one clear number such as "12,5"
    // then decides how an unclear "1,234" in the same text is read.
    expression = QVZRCalculatorNormalizeNumbers(expression, &separator);
    if (separator.isNull()) {
        // No vote or contradicting votes: the locale decides, and a locale whose decimal separator
        // is not exactly one character falls back to the point.
        const QString localeSeparator = QLocale().decimalPoint();
        separator = localeSeparator.size() == 1 ? localeSeparator.at(0) : QChar(u'.');
    }
    // Must come before the second pass, which writes to the same variable and leaves it null when
    // the text has no numbers at all.
    if (decimalSeparator)
        *decimalSeparator = separator;
    expression = QVZRCalculatorNormalizeNumbers(expression, &separator);
    expression.replace(QLatin1String("root("), QLatin1String("sqrt("));
    expression = QVZRArithmeticExpressionParser::stringByNormalizingOperatorsInExpression(expression);
    return insertImplicitMultiplication(expression, partial);
}

// Gives the expression in the form that QVZRCalculatorResultStatement takes, or nothing when it is
// not one. The variables are names the library defines, to be accepted in addition to the two
// added below.
std::optional<QString> QVZRCalculatorRewriteExpression(const QString &expression, const QSet<QString> &variables)
{
    QString text = expression;
    // Decimal commas must become points before "|", the separator of function arguments, becomes a
    // comma further down. The other way round, "max(1,5|2)" would end up as "max(1.5.2)".
    text.replace(u',', u'.');
    // The loop below starts numbers at a digit only. Without a zero in front, ".05" would be read
    // from "05" as 5 and come out as ".5". The pattern has a single group, so "\10" in the
    // replacement means group 1 followed by a zero.
    static const QRegularExpression bareFraction(QStringLiteral("(^|[^0-9])\\."));
    text.replace(bareFraction, QStringLiteral("\\10."));
    QString numbers;
    const FloatingPointReader reader(text);
    for (qsizetype i = 0; i < text.size();) {
        if (!isAsciiDigit(text.at(i))) {
            numbers.append(text.at(i++));
            continue;
        }
        // Reading and writing each number again removes exponents and hexadecimal forms: "1e3"
        // becomes "1000" and "0xff" becomes "255". A number beyond the range of long double makes
        // the whole expression fail.
        const auto [value, length] = reader.read(i);
        const QString number = QVZRCalculatorNumberString(value);
        if (length == 0 || number.isNull())
            return std::nullopt;
        numbers.append(number);
        i += length;
    }
    text = numbers;
    text.replace(u'|', u',');
    text = QVZRArithmeticExpressionParser::stringByNormalizingOperatorsInExpression(text);
    if (!isSafeExpression(text))
        return std::nullopt;
    // These two are assigned by QVZRCalculatorSettingsLines, not by the library text, so a scan of
    // the library would not find them.
    QSet<QString> defined = variables;
    defined.insert(QStringLiteral("a"));
    defined.insert(QStringLiteral("trig_mode"));
    return BcTranslator(text, defined).translate();
}

std::optional<QString> QVZRCalculatorRewriteExpression(const QString &expression)
{
    // Reads the library files again on every call. A caller that already has the library text can
    // pass its variables to the other overload instead.
    return QVZRCalculatorRewriteExpression(expression, QVZRCalculatorLibraryVariables(QVZRCalculatorLibraryText()));
}

// Collects names assigned outside all braces: "pi=4*a(1)" yields "pi", while assignments in a
// function body are left out, as they do not run before the function is called.
QSet<QString> QVZRCalculatorLibraryVariables(const QString &libraryText)
{
    QSet<QString> names;
    int depth = 0;
    qsizetype i = 0;
    while (i < libraryText.size()) {
        if (const qsizetype skipped = bcSkippedLength(libraryText, i)) {
            i += skipped;
            continue;
        }
        const QChar c = libraryText.at(i);
        if (c == u'{' || c == u'}') {
            // A stray closing brace must not push the depth below 0, or the next function body
            // would count as top level.
            depth = std::max(0, depth + (c == u'{' ? 1 : -1));
            ++i;
            continue;
        }
        if (!isLowerAsciiLetter(c) && c != u'_') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < libraryText.size()
               && (isLowerAsciiLetter(libraryText.at(i)) || isAsciiDigit(libraryText.at(i)) || libraryText.at(i) == u'_'))
            ++i;
        // Letters directly after a digit are no start of a name of their own and are passed over.
        if (depth > 0 || (start > 0 && isAsciiDigit(libraryText.at(start - 1))))
            continue;
        qsizetype after = i;
        while (after < libraryText.size() && (libraryText.at(after) == u' ' || libraryText.at(after) == u'\t'))
            ++after;
        // A single "=" is an assignment, "==" a comparison. Only spaces and tabs may stand between
        // the name and the sign.
        if (after < libraryText.size() && libraryText.at(after) == u'='
            && (after + 1 >= libraryText.size() || libraryText.at(after + 1) != u'='))
            names.insert(libraryText.mid(start, i - start));
    }
    return names;
}

// The files of the calculator folder come first and the bundled library last, so where both define
// the same function, bc keeps the bundled one. Files that fail to load are logged and left out,
// and the rest is still returned.
QString QVZRCalculatorLibraryText()
{
    QString library;
    const QString folder = QVZRApplicationSupport::sharedInstance().calculatorFolder();
    if (!folder.isNull()) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Unsorted);
        for (const QString &name : names) {
            if (!name.endsWith(QLatin1String(".bc")))
                continue;
            bool ok = false;
            const QString text = readAsciiFile(folder + u'/' + name, &ok);
            // The line break keeps the last line of a file that ends without one from running into
            // the first line of the next.
            if (ok && !text.isEmpty())
                library += text + u'\n';
        }
    }
    const QString path
        = QVBundle::resourceBundle()->pathForResource(QStringLiteral("Calculator"), QStringLiteral("bc"));
    bool ok = false;
    if (path.isEmpty())
        qCWarning(lcCalculator).noquote()
            << QStringLiteral("Unable to read %1 (%2)").arg(QStringLiteral("Calculator.bc"), QStringLiteral("not found"));
    else
        library += readAsciiFile(path, &ok);
    return library;
}

QString QVZRCalculatorSettingsLines(const QVZRCalculatorSettings &settings, long double lastResult)
{
    // a(1) is bc's arctangent of 1, a quarter of pi, so 45/a(1) is 180/pi, about 57.3 degrees to
    // the radian, and 50/a(1) is 200/pi, about 63.7 gradians. bc keeps functions and variables
    // apart, so the variable "a" does not hide the function.
    const QString trigMode = settings.trigonometryMode == 1   ? QStringLiteral("45/a(1)")
                             : settings.trigonometryMode == 2 ? QStringLiteral("50/a(1)")
                                                              : QStringLiteral("1");
    QString last = QVZRCalculatorNumberString(lastResult);
    if (last.isNull())
        last = QStringLiteral("0");
    // The scale has to be set before trig_mode, whose division is carried out at the scale in
    // force. It is two more than the precision, which leaves digits for rounding.
    return QStringLiteral("scale=%1\ntrig_mode=%2\na=%3\n").arg(QString::number(settings.precision + 2), trigMode, last);
}

QString QVZRCalculatorResultStatement(const QString &rewrittenExpression)
{
    // With a precision of 10 the scale is 12 and the second argument 1/10^9. A precision of at
    // least 1 gives a scale of at least 3, so the exponent does not become negative.
    return QStringLiteral("rnd(%1,1/(10^(scale-3)))").arg(rewrittenExpression);
}

QString QVZRCalculatorProgram(const QString &rewrittenExpression, const QVZRCalculatorSettings &settings,
                              long double lastResult, const QString &libraryText)
{
    // The settings stand before the library so that the library's own top-level statements already
    // run at this scale, and the result statement stands last because it calls functions the
    // library defines.
    return QVZRCalculatorSettingsLines(settings, lastResult) + libraryText + u'\n'
           + QVZRCalculatorResultStatement(rewrittenExpression) + u'\n';
}

// Only the first line counts, and of it the part after the first colon: "(standard_in) 1: syntax
// error" gives "syntax error". A line without a colon is taken whole. The known messages are
// compared with their exact case.
QVError QVZRCalculatorErrorFromErrorData(const QByteArray &errorData)
{
    const QString output = QString::fromLatin1(errorData).trimmed();
    const QString firstLine = output.section(u'\n', 0, 0);
    QStringList pieces;
    QVTokenEnumerator enumerator(firstLine, QVCharacterSet::fromCharacters(u":"), 0);
    while (const std::optional<QString> piece = enumerator.nextObject())
        pieces.append(*piece);
    QString message;
    if (!pieces.isEmpty())
        message = (pieces.size() >= 2 ? pieces.at(1) : pieces.last()).trimmed();
    // Line breaks are written as "\n" so that output of several lines stays one entry in the log.
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogCalculatorErrors")))
        qCInfo(lcCalculator).noquote() << QStringLiteral("Calculator error: %1")
                                              .arg(output.split(u'\n').join(QLatin1String("\\n")));
    if (message.isEmpty())
        return QVError(QVZRCalculatorTextInputHandlerErrorDomain, QVZRCalculatorErrorOther, QString());
    if (message == QLatin1String("parse error") || message == QLatin1String("bad expression")
        || message == QLatin1String("syntax error") || message == QLatin1String("illegal character"))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorInvalidInput, QStringLiteral("Invalid Input"));
    if (message == QLatin1String("Divide by zero") || message == QLatin1String("divide by 0"))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorDivisionByZero, QStringLiteral("Division by zero"));
    if (message == QLatin1String("Modulo by zero"))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorModuloByZero, QStringLiteral("Modulo division by zero"));
    if (message == QLatin1String("Square root of a negative number"))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorNegativeSquareRoot,
                                       QStringLiteral("Square root of negative number"));
    if (message == QLatin1String("Parameter number mismatch") || message.startsWith(QLatin1String("wrong number of parameters")))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorWrongNumberOfParameters,
                                       QStringLiteral("Wrong number of function parameters"));
    // Compared by their ends, because the name of the function comes before these words.
    if (message.endsWith(QLatin1String("not defined.")) || message.endsWith(QLatin1String("undefined function")))
        return QVZRCalculatorMakeError(QVZRCalculatorErrorFunctionNotDefined, QStringLiteral("Function not defined"));
    QString description = message;
    if (!description.isEmpty()) {
        // The first composed character upper-cased.
        qsizetype firstLength = 1;
        // Combining marks after the first letter are taken along, so that an accented letter
        // written as two characters is upper-cased as one.
        while (firstLength < description.size() && description.at(firstLength).isMark())
            ++firstLength;
        description = QLocale().toUpper(description.left(firstLength)) + description.mid(firstLength);
    }
    static const QString trimmed = QStringLiteral(".,:!");
    while (!description.isEmpty() && trimmed.contains(description.front()))
        description.remove(0, 1);
    while (!description.isEmpty() && trimmed.contains(description.back()))
        description.chop(1);
    // The library's messages have translations; bc's others keep their words.
    return QVError(QVZRCalculatorTextInputHandlerErrorDomain, QVZRCalculatorErrorOther,
                   QVLocalizedStringFromTable(description, QVZRCalculatorLocalizationTable()));
}

// On failure the text is "Error", the error is set and the value is left untouched; only a finite
// number reaches the value. Empty output counts as a failure described by the error data.
QString QVZRCalculatorDisplayStringForResult(const QByteArray &resultData, const QByteArray &errorData,
                                             const QVZRCalculatorSettings &settings, QChar decimalSeparator,
                                             const QString &resultFormat, QVError *error,
                                             std::optional<long double> *value)
{
    QString text = QString::fromLatin1(resultData);
    if (text.isEmpty())
        text = QStringLiteral("Error");
    if (text == QLatin1String("Error")) {
        QVSetError(error, QVZRCalculatorErrorFromErrorData(errorData));
        return text;
    }
    // The library's own errors: "Error" and then a message of the form of
    // bc's, on the standard output.
    static const QLatin1String libraryError("Error\n");
    if (text.startsWith(libraryError)) {
        const QByteArray message = resultData.mid(libraryError.size()).trimmed();
        QVSetError(error, QVZRCalculatorErrorFromErrorData(message.isEmpty() ? errorData : message));
        return QStringLiteral("Error");
    }
    text = text.trimmed();
    // bc breaks long numbers with a backslash at the end of the line. Without joining the pieces,
    // the number would be read only up to the first break.
    text.remove(QLatin1String("\\\n"));
    const long double number = QVZRCalculatorLeadingNumber(text).value_or(0);
    if (!std::isfinite(number)) {
        // Beyond the largest value shown (about 1.19e4932).
        QVSetError(error, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, QStringLiteral("Result too large")));
        return QStringLiteral("Error");
    }
    if (value)
        *value = number;
    const int precision = int(std::clamp<qint64>(settings.precision, 1, maximumPrecision));
    text = formatLongDouble("%*.*Lg", precision, precision, number);
    text.replace(QLatin1String("e+"), QLatin1String("e"));
    // Has to happen before grouping, which may itself insert points: 1234.5 with a decimal comma
    // goes through "1234,5" to "1.234,5".
    if (decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    if (!settings.suppressThousandsSeparator) {
        const QChar grouping = decimalSeparator == u',' ? u'.' : u',';
        // Starting at the first digit leaves the padding and a minus sign out of the grouping:
        // "-1234" becomes "-1,234", not "-,1234" for three-digit numbers.
        const qsizetype start = std::find_if(text.cbegin(), text.cend(), isAsciiDigit) - text.cbegin();
        qsizetype end = start;
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
        // Works from the right, so that each insertion leaves the positions still to come valid:
        // "1234567" becomes "1234,567" and then "1,234,567". Stopping above the start keeps "123"
        // without a leading mark.
        for (qsizetype position = end - 3; position > start; position -= 3)
            text.insert(position, grouping);
    }
    // A null format stands for the bare number. Only the first placeholder is filled in, and a
    // format without one replaces the number altogether.
    const QString format = resultFormat.isNull() ? QStringLiteral("%@") : resultFormat;
    const qsizetype placeholder = format.indexOf(QLatin1String("%@"));
    if (placeholder >= 0)
        text = format.left(placeholder) + text + format.mid(placeholder + 2);
    else
        text = format;
    return text.trimmed();
}

} // namespace zinnor
