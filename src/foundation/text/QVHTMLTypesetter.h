// Builds the plain text of HTML: appends runs of text with white space
// collapsed, and line breaks that are written only in front of following
// text. Also decodes one character reference ("&amp;", "&#65;", "&#x1F600;").
// Used by the HTML-to-text conversion.
#pragma once

#include "QVTextRange.h"

#include <QHash>
#include <QString>

namespace zinnor {

class QVHTMLTypesetter
{
public:
    // capacity: the length of the source text; the text built never outgrows
    // it by more than two units, so that is all the memory reserved.
    explicit QVHTMLTypesetter(qsizetype capacity);

    // Appends the range's characters. Spaces, tabs and line feeds only make a
    // separator pending; before the next other character a pending line break
    // is written as one line feed, or else a pending space as one space.
    void appendCharactersFromString(const QString &string, QVTextRange range);
    void appendCharactersFromString(const QString &string) { appendCharactersFromString(string, {0, string.size()}); }
    // A line break: when one is pending already, a line feed is written now.
    void appendNewline();
    // A line break is pending (several in a row give one).
    void beginNewBlock();

    const QString &string() const { return m_text; }

    // The character of a reference, given the range of its name between "&"
    // and ";": "#" and decimal digits, "#x" and hexadecimal digits, or an
    // entity name of the table "HTMLEntities". 0 when it cannot be decoded
    // (no digits, an unknown name, or no Unicode scalar value).
    static char32_t decodeCharacterReferenceInString(const QString &string, QVTextRange range);

    // The named references, loaded once from the resource "HTMLEntities.plist";
    // empty when the file is missing or unreadable.
    static const QHash<QString, char32_t> &entityTable();

private:
    QString m_text;
    bool m_appendSpace = false;
    bool m_appendNewline = false;
};

} // namespace zinnor
