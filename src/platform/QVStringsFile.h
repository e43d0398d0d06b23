// The ".strings" string-table format of bundles' language folders:
//   /* comment */  // comment
//   "key" = "value";   key = value;   "key";  (the last means key = key)
// Files are UTF-8, or UTF-16 with a byte-order mark (either byte order);
// strings know the escapes \n \t \r \" \' \\ \a \b \f \v \0, \Uxxxx and \uxxxx
// (UTF-16 units, surrogate pairs joined) and octal \ooo.
// A file that is an XML or binary property list holding a dictionary of strings
// is read too.
#pragma once

#include "QVError.h"

#include <QHash>
#include <QString>

namespace zinnor {

namespace QVStringsFile {

// Parses the bytes of a strings file. On a syntax error returns an empty table
// and sets an error whose description says where: "<name>:<line>:<column>:
// <what was expected>", with name the given display name.
QHash<QString, QString> parse(const QByteArray &data, const QString &displayName = QString(), QVError *error = nullptr);

// The largest string table readFile reads; real ones hold kilobytes.
constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

// Reads and parses a file; a missing file is an error too, and so is anything
// but a regular file of at most MaximumFileSize bytes.
QHash<QString, QString> readFile(const QString &path, QVError *error = nullptr);

// Formats one entry as a strings-file line: "key" = "value";\n with the
// quotes, backslashes and line breaks of key and value escaped, and halves
// of surrogate pairs standing alone written as \Uxxxx, so that the line
// reads back to the same key and value from UTF-8.
QString formatEntry(const QString &key, const QString &value);

} // namespace QVStringsFile

} // namespace zinnor
