/*
 * Computes the value while reading the text from left to right, with no token list or tree in
 * between. evaluate() checks the length, gives the text to a Parser and drops a result that is not
 * finite. In the Parser, the grammar rules are methods that call the next tighter-binding rule and
 * share one cursor, m_position. An empty optional passed up through the calls means that the text
 * is rejected. The cursor and depth are not reset, so a Parser serves for one parse() only.
 */
#include "QVZRThemeExpression.h"

#include <QString>
#include <cmath>

namespace zinnor {

namespace {

// expression := term (('+' | '-') term)*
// term       := factor (('*' | '/') factor)*
// factor     := ('+' | '-') factor | power
// power      := primary ('**' factor)?
// primary    := '(' expression ')' | number
//
// "**" raises to a power. It binds tighter than a sign and groups to the
// right, as in the usual notation: -2 ** 2 is -4, 2 ** 3 ** 2 is 512.
class Parser
{
public:
    explicit Parser(QStringView text)
        : m_text(text)
    { }

    std::optional<double> parse()
    {
        const std::optional<double> value = expression();
        skipSpace();
        // Text left over is a rejection: "2 3" yields 2 with the cursor before the 3. Trailing
        // spaces are skipped first, so that "2 " still passes.
        if (!value || m_failed || m_position != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipSpace()
    {
        while (m_position < m_text.size() && m_text.at(m_position).isSpace())
            ++m_position;
    }

    bool take(QChar c)
    {
        skipSpace();
        if (m_position < m_text.size() && m_text.at(m_position) == c) {
            ++m_position;
            return true;
        }
        return false;
    }

    // Takes two adjacent stars or nothing. In "2*3" the cursor stays on the star for term() to
    // read as a product. power() runs before term() looks for its operator, so "2**3" is not
    // mistaken for one.
    bool takePowerSign()
    {
        skipSpace();
        if (m_text.mid(m_position).startsWith(u"**")) {
            m_position += 2;
            return true;
        }
        return false;
    }

    std::optional<double> expression()
    {
        std::optional<double> value = term();
        // Folding into value as it goes groups to the left: 10 - 4 - 3 becomes 6, then 3. A failed
        // right operand empties value, which ends the loop.
        while (value) {
            if (take(u'+')) {
                const std::optional<double> right = term();
                value = right ? std::optional(*value + *right) : std::nullopt;
            } else if (take(u'-')) {
                const std::optional<double> right = term();
                value = right ? std::optional(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> term()
    {
        std::optional<double> value = factor();
        while (value) {
            if (take(u'*')) {
                const std::optional<double> right = factor();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else if (take(u'/')) {
                const std::optional<double> right = factor();
                value = right ? std::optional(*value / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> factor()
    {
        // Parentheses, signs and exponents all come back through here, so this one counter bounds
        // the recursion and the stack it uses. A bare number takes one level and "((1))" three.
        // The decrement below keeps neighbours from adding up: "1+1+1" stays at one.
        if (++m_depth > QVZRThemeExpression::maximumNesting) {
            m_failed = true;
            return std::nullopt;
        }
        std::optional<double> value;
        if (take(u'-')) {
            value = factor();
            if (value)
                value = -*value;
        } else if (take(u'+')) {
            value = factor();
        } else {
            value = power();
        }
        --m_depth;
        return value;
    }

    std::optional<double> power()
    {
        std::optional<double> value = primary();
        if (value && takePowerSign()) {
            // Reading the exponent as a factor lets it carry a sign: 2 ** -1 gives 0.5.
            const std::optional<double> exponent = factor();
            value = exponent ? std::optional(std::pow(*value, *exponent)) : std::nullopt;
        }
        return value;
    }

    std::optional<double> primary()
    {
        if (!take(u'('))
            return number();
        const std::optional<double> value = expression();
        if (!value || !take(u')'))
            return std::nullopt;
        return *value;
    }

    std::optional<double> number()
    {
        skipSpace();
        const qsizetype start = m_position;
        auto digits = [this] {
            const qsizetype from = m_position;
            // isDigit() also accepts the digits of other scripts; the limit of 128 keeps to 0-9.
            while (m_position < m_text.size() && m_text.at(m_position).isDigit()
                   && m_text.at(m_position).unicode() < 128)
                ++m_position;
            return m_position - from;
        };
        qsizetype count = digits();
        if (m_position < m_text.size() && m_text.at(m_position) == u'.') {
            ++m_position;
            count += digits();
        }
        if (count == 0)
            return std::nullopt;
        if (m_position < m_text.size() && (m_text.at(m_position) == u'e' || m_text.at(m_position) == u'E')) {
            const qsizetype mark = m_position++;
            if (m_position < m_text.size() && (m_text.at(m_position) == u'+' || m_text.at(m_position) == u'-'))
                ++m_position;
            // An "e" without digits is handed back: "2e" reads as 2 and parse() then rejects the
            // "e" left over.
            if (digits() == 0)
                m_position = mark;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_position - start).toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }

    // A view, not a copy: the caller's characters must outlive the parser.
    QStringView m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_failed = false;
};

} // namespace

std::optional<double> QVZRThemeExpression::evaluate(QStringView text)
{
    if (text.isEmpty() || text.size() > maximumLength)
        return std::nullopt;
    const std::optional<double> value = Parser(text).parse();
    // Division by zero and powers such as (-8) ** 0.5 are not stopped while parsing; they give an
    // infinity or NaN, which is caught here if it is the result.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace zinnor
