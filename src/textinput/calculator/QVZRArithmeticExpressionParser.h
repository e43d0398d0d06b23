// Decides whether a piece of text is plain arithmetic: numbers in the common
// national formats (1,234.56 and 1.234,56, with or without grouping, with an
// exponent), the four basic operators in their ASCII and typographic forms,
// and brackets. The main window asks it about typed, pasted and sent text to
// switch to the calculator on its own; the calculator's evaluation uses its
// two normalisations (currency symbols out, typographic operators to ASCII).
//
// It is a small tokenizer: one number pattern (numberRegex() below, read by
// a scanner that takes any length in one pass) recognises a number at the
// current position, a few single characters are operators and brackets, and
// any other character ends the text as the token "?", which fails the test.
// A sign written directly before a number belongs to the number, so "2+3" is
// the two operands "2" and "+3". What reads as a telephone number is not
// arithmetic: numbers side by side without an operator ("030 1234567"), a
// text that starts with "+" and a number ("+49 30 1234567"), and a "0" that
// is not alone at the end of the text nor before its fraction ("0", "0,5"),
// so that "012", "0+1" and the "0100" of "555-0100" are no numbers.
#pragma once

#include "QVRange.h"

#include <QString>
#include <memory>
#include <optional>
#include <unicode/regex.h>

namespace zinnor {

class QVZRArithmeticExpressionParser
{
public:
    explicit QVZRArithmeticExpressionParser(const QString &expression);
    ~QVZRArithmeticExpressionParser();

    // The text without any of the 38 currency symbols.
    static QString stringByDeletingCurrencySymbolsFromString(const QString &string);
    // "−" to "-", "×" to "*", "÷" and "∕" to "/".
    static QString stringByNormalizingOperatorsInExpression(const QString &expression);
    // Whether the whole text is one number; the empty text is one.
    static bool isNumber(const QString &string);
    // Whether the text is arithmetic: at least one operand when partial
    // expressions are allowed, else at least two with the brackets closed.
    static bool isBasicArithmeticExpression(const QString &string, bool allowPartialExpression);
    // Whether the text, no arithmetic, is written as a telephone number is
    // (as far as typed): it starts with "+" and a digit, has numbers side by
    // side, or a group that starts with 0 and goes on with digits ("+49 3",
    // "030 1", "(03", "555-01"). Operators may be in their typographic form.
    static bool looksLikeTelephoneNumber(const QString &string);

    // The next token (a number, or one operator or bracket character, or "?"
    // for anything else), null at the end.
    QString nextToken();

    // The compiled number pattern, shared by every parser of the process:
    // what the tokenizer's scanner reads, as a regular expression.
    static const icu::RegexPattern *numberRegex();

private:
    QString m_expression;
    qsizetype m_index = 0;
};

// The range of the number token that starts at the position, or nothing.
std::optional<QVRange> QVZRArithmeticNumberRangeAtIndex(const QString &text, qsizetype index);

// Where the number pattern's match at the position ends (the match may be
// empty); nothing when there is none. Linear in the length of the number.
std::optional<qsizetype> QVZRArithmeticNumberMatchEnd(const QString &text, qsizetype index);
// The same found by a regular expression engine; nothing also when it gives
// up (beyond some 100,000 digits). The reference the scanner above is tested
// against.
std::optional<qsizetype> QVZRArithmeticNumberPatternMatchEnd(const QString &text, qsizetype index,
                                                             const icu::RegexPattern *numberRegex);

} // namespace zinnor
