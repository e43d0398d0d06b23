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
// A tag name holding "," cannot be stored and is refused. Any thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr qsizetype QVTagsAttributeMaximumSize = 64 * 1024;
inline constexpr char QVTagsAttributeName[] = "user.xdg.tags";

// The names of a value: split at ",", each trimmed, empty and repeated ones
// left out, in the order of the value. Bytes that are not UTF-8 become
// replacement characters.
QStringList QVTagNamesFromAttributeValue(const QByteArray &value);
// The value of the names: joined by ",".
QByteArray QVAttributeValueFromTagNames(const QStringList &names);
// Whether the name can be stored: not empty or white space alone, no ",".
bool QVIsStorableTagName(const QString &name);

// Reads the tags of the file (symbolic links are followed): true with the
// names (none when it has no tags), or false with the error.
bool QVReadTagNames(const QString &path, QStringList *names, QVError *error = nullptr);
// Sets the tags of the file; no names remove the attribute. False with the
// error when a name cannot be stored or the file system refuses.
bool QVWriteTagNames(const QString &path, const QStringList &names, QVError *error = nullptr);
