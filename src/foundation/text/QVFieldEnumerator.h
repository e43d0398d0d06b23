// Splits a definition string into fields separated by commas, spaces, tabs
// and line breaks, with optional quoting: type collections are written as
// 'TEXT' pdf,rtf and read with it.
//
// A field that starts with a quote character runs to the next occurrence of
// that same character (delimiters inside included); a quote that is never
// closed is dropped and scanning goes on after it. Any other field runs to
// the next delimiter, quote characters inside it being ordinary. Runs of
// delimiters never give empty fields, and text right after a closing quote
// starts the next field.
#pragma once

#include "QVCharacterSet.h"
#include "QVEnumerator.h"

namespace zinnor {

class QVFieldEnumerator : public QVEnumerator<QString>
{
public:
    // No quote characters.
    explicit QVFieldEnumerator(QString string);
    // The quote characters as a string (a null or empty string for none);
    // removeQuotes strips the quotes from quoted fields.
    QVFieldEnumerator(QString string, const QString &quoteCharacters, bool removeQuotes);

    std::optional<QString> nextObject() override;

    // Everything not yet scanned, as one string, which is then consumed;
    // nothing at the end.
    std::optional<QString> remainder();

private:
    void skipDelimiters();

    QString m_string;
    qsizetype m_position = 0;
    QString m_quotes;
    bool m_removeQuotes = true;
};

QVFieldEnumerator fieldEnumerator(const QString &string);

} // namespace zinnor
