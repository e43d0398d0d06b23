// Reads INI files (bookmark and item files of other applications) into a
// dictionary from section name to a dictionary of key to value, all strings.
//
// "[name]" opens a section (a section given again starts afresh); "key = value"
// is stored in the current section with key and value trimmed of spaces and
// tabs, the last of repeated keys winning; keys before any section go into
// the section named with the empty string; lines starting with ";" are
// comments; empty lines and lines of any other form are ignored. Lines are
// not trimmed before these tests, so an indented ";" is no comment.
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace zinnor {

// The largest INI file read; other applications' item files hold kilobytes.
constexpr qint64 QVIniFileMaximumSize = 16 * 1024 * 1024;

// Nothing when the file cannot be read (also when it is no regular file or
// larger than QVIniFileMaximumSize). The text is read as UTF-8 (or the
// UTF-16/32 of a byte-order mark), else as Latin-1.
std::optional<QVariantMap> dictionaryWithContentsOfIniFile(const QString &path);

} // namespace zinnor
