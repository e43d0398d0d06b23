// Calculator text from outside the window (Instant Send of a selection, the
// "calculate" command URL, a pasted text): prepared and rewritten for bc
// without fault, in bounded time, and what reaches bc's program is one plain
// expression. The arithmetic test that decides whether such text goes to the
// calculator reads it too; its number scanner agrees with the number pattern
// wherever the pattern's engine answers.
#include "FuzzSupport.h"
#include "QVZRArithmeticExpressionParser.h"
#include "QVZRCalculatorEvaluation.h"

#include <QSet>
#include <QString>

namespace zinnor {

int fuzzCalculatorExpression(const uint8_t *data, size_t size)
{
    const QString text = QVFuzz::text(data, size);
    static const QSet<QString> variables{QStringLiteral("pi"), QStringLiteral("phi")};
    for (const bool partial : {false, true}) {
        const QString prepared = QVZRCalculatorPrepareExpression(text, partial, nullptr);
        const std::optional<QString> rewritten = QVZRCalculatorRewriteExpression(prepared, variables);
        if (!rewritten)
            continue;
        int depth = 0;
        bool plain = true;
        for (const QChar c : *rewritten) {
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            plain = plain && depth >= 0
                && ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || QStringLiteral("_.,+-*/()").contains(c));
        }
        QVFuzz::check(plain && depth == 0, "the rewritten expression has only names, numbers, operators and brackets");
        QVFuzz::check(!rewritten->contains(QLatin1String("--")) && !rewritten->contains(QLatin1String("++")),
                      "the rewritten expression has no increment or decrement");
    }

    const bool number = QVZRArithmeticExpressionParser::isNumber(text);
    const bool partial = QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, true);
    const bool complete = QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, false);
    QVFuzz::check(text.isEmpty() || !number || partial, "a number is a partial expression");
    QVFuzz::check(!complete || partial, "a complete expression is also a partial one");
    // The pattern's engine is slow on long text; a short prefix suffices.
    const QString prefix = text.left(256);
    for (qsizetype index = 0; index <= prefix.size(); ++index) {
        const std::optional<qsizetype> pattern = QVZRArithmeticNumberPatternMatchEnd(
            prefix, index, QVZRArithmeticExpressionParser::numberRegex());
        QVFuzz::check(QVZRArithmeticNumberMatchEnd(prefix, index) == pattern,
                      "the number scanner finds what the number pattern finds");
    }
    return 0;
}

} // namespace zinnor
