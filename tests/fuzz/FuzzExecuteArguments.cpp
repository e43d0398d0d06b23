// The arguments of "execute" command URLs, which links and scripts write as
// one text: split into words without a shell, refusing what a shell would
// read differently.
#include "FuzzSupport.h"
#include "QVZRExecuteArguments.h"

namespace zinnor {

int fuzzExecuteArguments(const uint8_t *data, size_t size)
{
    const QString string = QVFuzz::text(data, size);
    const std::optional<QStringList> words = QVZRSplitExecuteArguments(string);
    if (words) {
        // Whatever is accepted holds no unquoted operator: joining the words
        // back with single quotes splits into the same words again.
        QStringList quoted;
        for (const QString &word : *words) {
            QString escaped = word;
            escaped.replace(u'\'', QStringLiteral("'\\''"));
            quoted.append(u'\'' + escaped + u'\'');
        }
        const std::optional<QStringList> again = QVZRSplitExecuteArguments(quoted.join(u' '));
        QVFuzz::check(again == words, "accepted words split the same when quoted again");
    }
    const std::optional<QStringList> vector = QVZRExecuteArgumentVector(string, string);
    QVFuzz::check(vector.has_value() == (words.has_value() || string.isEmpty()), "the vector follows the split");
    if (vector && !string.isEmpty())
        QVFuzz::check(vector->last() == string, "the single argument stays one word");
    return 0;
}

} // namespace zinnor
