// Reading the answers of the web search suggestion services: the toolbar
// XML of the web search ("/toplevel/CompleteSuggestion/suggestion/@data"),
// the OpenSearch suggestion XML of the wikis ("/SearchSuggestion/Section/
// Item" with its "Text" and "Description"), and the dictionary's plain
// lines ("suggestion<TAB>marker"). Elements are matched by their local
// names, so a namespace does not matter. The answer's bytes are decoded by
// the character set the response names (through ICU, by its IANA name),
// UTF-8 when it names none.
//
// Pure functions of the answer: the web text input handlers call them on
// the main thread, the fuzz target with any bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zinnor {

struct QVZRWebSuggestion
{
    QString text;
    QString subtitle; // the wikis' description
    qint64 marker = 0; // the dictionary's language marker
    bool operator==(const QVZRWebSuggestion &other) const = default;
};

struct QVZRWebSuggestionsResult
{
    enum class Status { found, unreadable, notFound };
    Status status = Status::found;
    QList<QVZRWebSuggestion> suggestions;
    QString error; // what made an answer unreadable
};

// The text of the answer in its character set (the "charset" of its content
// type; UTF-8 without one); nothing when that set is unknown or the bytes
// are not in it.
std::optional<QString> QVZRDecodeWebAnswer(const QByteArray &bytes, const QByteArray &contentType);

QVZRWebSuggestionsResult QVZRGoogleSuggestions(const QString &xml);
QVZRWebSuggestionsResult QVZROpenSearchSuggestions(const QString &xml);
// Lines of exactly two tab-separated fields; other lines are skipped.
QList<QVZRWebSuggestion> QVZRDictionarySuggestions(const QString &text);

// The description without its balanced parenthesised parts.
QString QVZRWithoutParenthesizedParts(const QString &text);

} // namespace zinnor
