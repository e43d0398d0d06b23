// The plain text of Rich Text Format documents: the reader that the file
// content search and the text of dropped files use for ".rtf" files and
// ".rtfd" packages, in place of a system document reader.
//
// Groups, control words and control symbols are interpreted as far as the
// text needs them: paragraph and line breaks become line feeds, tabs and the
// named punctuation (dashes, quotes, bullets, non-breaking space) their
// characters, "\'hh" bytes are decoded in the document's code page (1252,
// 1250-1258, 437, 850 or Mac Roman; Windows-1252 otherwise), "\uN" with its
// "\ucN" fallback skip. Destinations that hold no body text (font, colour
// and style tables, document information, pictures, field instructions and
// every "\*" destination) are passed over.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zinnor {

// The text of an RTF document, or a null string when the data does not start
// with "{\rtf".
QString QVPlainTextFromRTF(const QByteArray &rtf);

// The bytes [start, end) of an RTF document that make one UTF-16 unit of its
// text: a text byte, a "\'hh" escape, a control word or symbol with its
// delimiter, "\uN" with the characters that stand in for it.
struct QVRTFSourceRange
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const QVRTFSourceRange &other) const = default;
};

// The text as above, and in sourceRanges the range of every unit of it, in
// order. The ranges are left empty when the text cannot be mapped unit by
// unit (a code page that decodes a byte to other than one unit).
QString QVPlainTextFromRTF(const QByteArray &rtf, QList<QVRTFSourceRange> *sourceRanges);

} // namespace zinnor
