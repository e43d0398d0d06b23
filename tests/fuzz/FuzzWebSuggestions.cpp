// Answers of the web search suggestion services: any bytes, in a character
// set the first byte picks, read by all three readers. Whatever they find,
// a dictionary row holds no tab or line break, a description keeps no
// parenthesised part, and the suggestions are never longer than the answer
// (no entity is expanded).
#include "FuzzSupport.h"
#include "QVZRWebSuggestions.h"

namespace zinnor {

int fuzzWebSuggestions(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray contentTypes[] = {"text/xml", "text/xml; charset=UTF-8", "text/plain; charset=ISO-8859-1",
                                              "text/xml; charset=\"Shift_JIS\"", "text/plain; charset=UTF-16",
                                              "text/xml; charset=x-unknown"};
    const QByteArray body = QVFuzz::bytes(data + 1, size - 1);
    const std::optional<QString> text = QVZRDecodeWebAnswer(body, contentTypes[data[0] % std::size(contentTypes)]);
    if (!text)
        return 0;
    for (const auto read : {&QVZRGoogleSuggestions, &QVZROpenSearchSuggestions}) {
        const QVZRWebSuggestionsResult result = read(*text);
        if (result.status != QVZRWebSuggestionsResult::Status::found)
            QVFuzz::check(result.suggestions.isEmpty(), "nothing is found in an answer that was not read");
        qsizetype length = 0;
        for (const QVZRWebSuggestion &suggestion : result.suggestions)
            length += suggestion.text.size() + suggestion.subtitle.size();
        QVFuzz::check(length <= text->size(), "the suggestions are no longer than the answer");
        for (const QVZRWebSuggestion &suggestion : result.suggestions) {
            const qsizetype open = suggestion.subtitle.indexOf(u'(');
            QVFuzz::check(open < 0 || suggestion.subtitle.indexOf(u')', open) < 0,
                          "no parenthesised part is left in a description");
        }
    }
    for (const QVZRWebSuggestion &suggestion : QVZRDictionarySuggestions(*text))
        QVFuzz::check(!suggestion.text.contains(u'\t') && !suggestion.text.contains(u'\n'),
                      "a dictionary row is one field of one line");
    return 0;
}

} // namespace zinnor
