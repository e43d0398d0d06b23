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
#include <QString>

// The text of an RTF document, or a null string when the data does not start
// with "{\rtf".
QString QVPlainTextFromRTF(const QByteArray &rtf);
