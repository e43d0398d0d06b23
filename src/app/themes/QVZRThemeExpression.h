// The arithmetic of theme values: "14.000000 * 1.4", "-(3 + 4) / 2". The
// theme's number look-up calls it once its "@" operands are replaced by
// numbers.
//
// A theme file is user-installed data, so the text is never handed to a
// general evaluator: this small recursive-descent parser knows decimal
// numbers (with an optional exponent), unary and binary + - * /, ** for
// powers, and parentheses, and nothing else. Functions, names, comparisons and the like
// are rejected, as is text longer or more deeply nested than the limits below,
// and a result that is not finite (2/0). Pure and reentrant.
#pragma once

#include <QStringView>
#include <optional>

namespace zinnor {

namespace QVZRThemeExpression {

// Longest text evaluated: theme expressions are a few dozen characters, even
// after their operands became numbers printed with six decimals.
inline constexpr qsizetype maximumLength = 4096;
// Deepest nesting of parentheses and unary signs.
inline constexpr int maximumNesting = 64;

// The value of the text, nothing when it is rejected or not finite.
std::optional<double> evaluate(QStringView text);

} // namespace QVZRThemeExpression

} // namespace zinnor
