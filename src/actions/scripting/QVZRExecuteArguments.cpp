/*
 * Splits the argument text of an execute request in a single pass, with a quote state that decides
 * how each character is read. QVZRExecuteArgumentVector runs the splitter on the first text, gives
 * up when it refuses, and adds the second text unsplit. A refusal is nullopt, which differs from
 * an empty list: blank text is accepted and gives no words.
 */
#include "QVZRExecuteArguments.h"

namespace zinnor {

namespace {

bool isWordSeparator(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Refused outside quotes: what a shell would read as an operator,
// redirection, grouping or pattern.
bool isUnquotedSpecial(QChar c)
{
    static const QString specials = QStringLiteral(";&|<>()*?[]{}\n\r");
    return specials.contains(c);
}

} // namespace

std::optional<QStringList> QVZRSplitExecuteArguments(const QString &text)
{
    enum class Quote { none, single, twin };
    QStringList words;
    QString word;
    // Kept apart from word.isEmpty() so that an empty pair of quotes still counts: a '' b gives
    // three words, the middle one empty.
    bool inWord = false;
    Quote quote = Quote::none;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (quote) {
        case Quote::single:
            if (c == u'\'')
                quote = Quote::none;
            else
                word.append(c);
            continue;
        case Quote::twin:
            if (c == u'"') {
                quote = Quote::none;
            } else if (c == u'$' || c == u'`') {
                return std::nullopt; // a shell expands these inside double quotes
            } else if (c == u'\\') {
                if (i + 1 >= text.size())
                    return std::nullopt;
                const QChar next = text.at(i + 1);
                // Inside double quotes a backslash escapes only these.
                if (next == u'"' || next == u'\\' || next == u'$' || next == u'`') {
                    word.append(next);
                    ++i;
                } else {
                    word.append(c);
                }
            } else {
                word.append(c);
            }
            continue;
        case Quote::none:
            break;
        }
        if (isWordSeparator(c)) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        if (c == u'$' || c == u'`' || isUnquotedSpecial(c))
            return std::nullopt;
        // Tested before inWord is set, so a#b passes while #b is refused.
        if (!inWord && (c == u'#' || c == u'~'))
            return std::nullopt;
        // A quote does not end the word: a"b c"d gives the one word ab cd.
        inWord = true;
        if (c == u'\'') {
            quote = Quote::single;
        } else if (c == u'"') {
            quote = Quote::twin;
        } else if (c == u'\\') {
            if (i + 1 >= text.size())
                return std::nullopt;
            // The escaped character skips the tests above, so an escaped $ or blank joins the word
            // literally.
            word.append(text.at(++i));
        } else {
            word.append(c);
        }
    }
    if (quote != Quote::none)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

std::optional<QStringList> QVZRExecuteArgumentVector(const QString &arguments, const QString &argument)
{
    QStringList vector;
    if (!arguments.isEmpty()) {
        const std::optional<QStringList> words = QVZRSplitExecuteArguments(arguments);
        if (!words)
            return std::nullopt;
        vector = *words;
    }
    // With arguments -l "a b" and argument c d the vector is -l, a b, c d.
    if (!argument.isEmpty())
        vector.append(argument);
    return vector;
}

} // namespace zinnor
