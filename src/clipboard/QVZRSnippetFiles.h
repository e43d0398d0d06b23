// The file format of snippets, shared by the snippet items, the snippets
// scanner and the Add Snippet action: which files of a snippet folder are
// snippets, and how a snippet's title, text and sections are read.
//
// A snippet folder's direct entries are snippets by their extension, compared
// exactly: "txt" (plain text), "rtf" and "rtfd" (rich text, pasted as its
// plain text), and our own property-list snippet file ".zinnorsnippet", a
// dictionary of the strings "title", "string" and "date" whose text may hold
// several sections split by "+++" lines. Subfolders are not searched.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

// "QVZRSnippetItem" for txt, rtf and rtfd files, "QVZRSnippetFileItem" for
// property-list snippet files, a null string for anything else.
QString QVZRSnippetItemClassForPath(const QString &path);
// The snippet files among the folder's direct entries, sorted by name.
QStringList QVZRSnippetPathsInFolder(const QString &folder);

// The title of a property-list snippet file: "title" without a leading
// "@<digits><white space>", else the first line of "string"; "Untitled
// Snippet" when empty; with "date", its first 10 characters before it.
QString QVZRSnippetTitleAtPath(const QString &path);
// The text of a property-list snippet file (see the .cpp); null when the
// file gives none.
QString QVZRSnippetTextAtPath(const QString &path);
// The "string" value of a property-list snippet file as written; null when
// the file has none.
QString QVZRSnippetStringAtPath(const QString &path);
// The part after the first "\n===\n", else the whole text.
QString QVZRSnippetBodyAfterSeparator(const QString &text);
// The sections of a text split by lines beginning with "+++"; the last
// section is always there (it may be empty).
QStringList QVZRSnippetSectionsSeparatedByPlusLines(const QString &text);
// The text of the property-list rule applied to a "string" value (exposed
// for the fuzz target and the tests).
QString QVZRSnippetTextOfString(const QString &string);

// A plain-text file's text: UTF-8, or UTF-16/32 by their byte-order mark,
// else Latin-1 when it is no valid UTF-8; null when unreadable.
QString QVZRSnippetPlainTextAtPath(const QString &path);
// A rich-text file's (or package's) plain text; null when unreadable.
QString QVZRSnippetRichTextAtPath(const QString &path);
// Whether the snippet file is rich text ("rtf", or an "rtfd" package).
bool QVZRSnippetIsRichText(const QString &path);
// The RTF document of a rich-text file, or of an "rtfd" package (its
// "TXT.rtf"); nothing when it cannot be read as a regular file of at most
// QVTextFileMaximumSize bytes.
std::optional<QByteArray> QVZRSnippetRTFAtPath(const QString &path);
// The text of any snippet file by its kind: rich text, the property-list
// rule (then plain text), else plain text. Null when there is none.
QString QVZRSnippetSourceTextAtPath(const QString &path);

} // namespace zinnor
