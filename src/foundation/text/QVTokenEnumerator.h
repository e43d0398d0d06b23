// White-space separated tokens in which double quotes group text, as in
// shell-like argument strings: `open "My Documents" -a` gives open,
// My Documents and -a. Command lines of actions, calculator input and text
// transformations are cut with it.
//
// Two quoting modes:
// - simple quotes (the default): a token that starts with a quote runs to the
//   next quote anywhere later in the text, separators included, and comes
//   without its quotes; a quote inside a token ends the token and is dropped.
// - plain: a quoted token keeps its quotes when text follows the closing
//   quote before the next separator ("a b"c); a quote inside a token groups
//   up to the next separator after its closing quote, quotes kept.
// In both modes a quote that is never closed makes the rest of the text, the
// quote included, the last token.
#pragma once

#include "QVStringComponentEnumerator.h"

namespace zinnor {

class QVTokenEnumerator : public QVStringComponentEnumerator
{
public:
    enum Option : unsigned {
        SimpleQuotes = 1,
    };

    // White space and newlines separate; simple quotes.
    explicit QVTokenEnumerator(QString string);
    // White space and newlines separate.
    QVTokenEnumerator(QString string, unsigned options);
    QVTokenEnumerator(QString string, const QVCharacterSet &separatorCharacters, unsigned options);

    std::optional<QString> nextObject() override;

private:
    QString simpleQuotesToken(QVRange component, qsizetype quote);
    QString plainToken(QVRange component, qsizetype quote);

    unsigned m_options = SimpleQuotes;
};

QVTokenEnumerator tokenEnumerator(const QString &string);
QVTokenEnumerator tokenEnumerator(const QString &string, const QVCharacterSet &separatorCharacters, unsigned options);

} // namespace zinnor
