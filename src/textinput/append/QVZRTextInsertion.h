// Putting a typed line into a text file without touching the rest of it:
// the file's bytes stay byte for byte, and only the new text is encoded.
//
// Plain text: the encoding is the file's (its byte-order mark, else UTF-8
// when the bytes are valid UTF-8 without NUL, else Latin-1, as the text
// file reader decides), and the new text is encoded in it; text the encoding
// cannot hold is refused rather than written with replacement characters.
// At the start the text goes after the byte-order mark.
//
// RTF: the text is escaped for RTF (a line break as \par, characters beyond
// ASCII as \uN?, braces and backslashes escaped) and put before the
// document's last "}" (at the end) or after its header (at the start: the
// font, colour, style and information groups and the document's control
// words, so it takes the first paragraph's format). A document whose braces
// do not balance, or that does not begin with "{\rtf", is refused.
//
// Pure functions of bytes: the append handlers write what they answer, the
// fuzz target feeds them any bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zinnor {

// The typed text as the line it becomes: each backslash a line break, a line
// break at the end.
QString QVZRTextInsertionLines(const QString &typed);

// Plain text: where the new bytes go and what they are.
struct QVZRPlainTextInsertion
{
    qsizetype offset = 0; // in the file's bytes: its end, or after the mark
    QByteArray bytes;
};
// The insertion of the lines into the file's bytes (empty for a file that
// does not exist): at the end, after a line break when the file's text does
// not end with one; or at the start. Nothing when the file's encoding
// cannot hold the text.
std::optional<QVZRPlainTextInsertion> QVZRInsertionIntoPlainText(const QByteArray &file, const QString &lines,
                                                               bool atStart);

// The RTF document with the lines inserted; nothing when the document is
// not RTF or its braces do not balance.
std::optional<QByteArray> QVZRRTFWithInsertedLines(const QByteArray &rtf, const QString &lines, bool atStart);
// The lines as RTF text.
QByteArray QVZRRTFEscapedText(const QString &text);

} // namespace zinnor
