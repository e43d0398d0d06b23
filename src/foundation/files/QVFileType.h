// File-type tokens: how the whole program speaks of a file's type in one
// string. A type is a reserved token in angle brackets ("<folder>",
// "<application>"), a lower-case file-name extension ("pdf") or a quoted
// four-character type code ("'TEXT'"). Indexed files, type collections of the
// index configuration and icon look-ups all use them; QVFile decides the type
// of a file and interns stored types (QVFile::uniqueFileType).
#pragma once

#include <QString>

namespace zinnor {

inline const QString QVFileTypeApplication = QStringLiteral("<application>");
inline const QString QVFileTypeExecutable = QStringLiteral("<executable>");
inline const QString QVFileTypeRemovableVolume = QStringLiteral("<removable-volume>");
inline const QString QVFileTypeVolume = QStringLiteral("<volume>");
inline const QString QVFileTypeFolder = QStringLiteral("<folder>");
inline const QString QVFileTypeApplicationsFolder = QStringLiteral("<applications-folder>");
inline const QString QVFileTypeFramework = QStringLiteral("<framework>");
inline const QString QVFileTypePlainFile = QStringLiteral("<plain-file>");
inline const QString QVFileTypeUnknown = QStringLiteral("<unknown-filetype>");

// Predicates on a file type. They compare contents, so a token that was not
// interned still answers right.
bool QVFileTypeIsApplication(const QString &fileType); // "<application>"
bool QVFileTypeIsVolume(const QString &fileType); // "<removable-volume>", "<volume>"
// "<removable-volume>", "<volume>", "<framework>", "<applications-folder>", "<folder>"
bool QVFileTypeIsContainer(const QString &fileType);
// "scpt", "scptd", "applescript" or "'osas'"
bool QVFileTypeIsAppleScript(const QString &fileType);

} // namespace zinnor
