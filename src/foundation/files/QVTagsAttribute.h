// The tags of files as the desktops keep them: the extended attribute
// "user.xdg.tags", whose value is the tag names joined by "," (UTF-8). The
// file items read it for their colour dots, the tag actions read and write
// it, the tags scanner reads it while it walks the indexed folders.
//
// A value is read whole: its size is asked first and may be at most
// QVTagsAttributeMaximumSize bytes (the kernel's own limit of one
// attribute value), so a long list of tags is never cut short and then
// written back shortened. A file system without user attributes, and a file
// without the attribute, have no tags; any other failure is an error.
// A tag name holding "," cannot be stored and is refused.
//
// Another program may have stored tags that are not UTF-8. Shown, each of
// their bad bytes is a replacement character; read for a change, each such
// byte is kept as QVDecodeFileName() keeps it (a lone surrogate), so the
// tags a change leaves alone are written back byte for byte. Any thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zinnor {

inline constexpr qsizetype QVTagsAttributeMaximumSize = 64 * 1024;
inline constexpr char QVTagsAttributeName[] = "user.xdg.tags";

// How the bytes of a value that are not UTF-8 are read: as replacement
// characters (to show, to index), or kept for writing back.
enum class QVTagNameBytes { Replaced, Kept };

// The names of a value: split at ",", each trimmed, empty and repeated ones
// left out, in the order of the value.
QStringList QVTagNamesFromAttributeValue(const QByteArray &value,
                                         QVTagNameBytes bytes = QVTagNameBytes::Replaced);
// The value of the names: joined by ","; kept bytes are written as they were.
QByteArray QVAttributeValueFromTagNames(const QStringList &names);
// The name as it is shown (as a Replaced read gives it): kept bytes as
// replacement characters.
QString QVDisplayTagName(const QString &name);
// Whether the name can be stored: not empty or white space alone, no ",".
bool QVIsStorableTagName(const QString &name);

// Reads the tags of the file (symbolic links are followed): true with the
// names (none when it has no tags), or false with the error.
bool QVReadTagNames(const QString &path, QStringList *names, QVError *error = nullptr,
                    QVTagNameBytes bytes = QVTagNameBytes::Replaced);
// Sets the tags of the file; no names remove the attribute. False with the
// error when a name cannot be stored or the file system refuses.
bool QVWriteTagNames(const QString &path, const QStringList &names, QVError *error = nullptr);

} // namespace zinnor
