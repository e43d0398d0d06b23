// The documents that applications opened recently, from the desktop's own
// record, and the alias and bookmark resolution that reading such records
// needs (QVBookmarks.h of the platform layer, included here). The recent
// documents manager, the item model and the application scanners call them.
//
// The record is the freedesktop recently-used list
// "$XDG_DATA_HOME/recently-used.xbel": one bookmark per document (its file
// URL) naming the applications that used it, each with the time it last did.
// An application is matched to its records by its identifier, its desktop
// entry's name or its program. Documents come most recently used first.
#pragma once

#include "QVBookmarks.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

// The path of the desktop's recently-used list.
QString QVRecentlyUsedListPath();

// One document of the list: its path, when an application last used it (the
// newest of the applications' times), and whether an application keeps it
// to itself (<bookmark:private/>: it never shows among the user's recent
// documents).
struct QVRecentlyUsedEntry
{
    QString path;
    QDateTime lastUsed;
    bool isPrivate = false;
};

// Every local document of the list, most recently used first; nothing when
// the list is missing or cannot be read. Any thread.
std::optional<QList<QVRecentlyUsedEntry>> QVRecentlyUsedEntries();
// The last use of the document at the path that the list records; invalid
// when it records none.
QDateTime QVRecentlyUsedDateOfPath(const QString &path);

// The bookmark data of the documents that the application with this
// identifier used, most recent first; nothing when the list is missing or
// cannot be read. With debug on, each step is logged.
std::optional<QList<QByteArray>> QVSharedRecentDocumentBookmarks(const QString &bundleIdentifier, bool debug);

// The paths of the application's recent documents that still exist, without
// duplicates, in the list's order; nothing when the application (a desktop
// entry or a directory bundle) has no identifier. The user default
// "DebugLogRecentDocuments" logs each document.
std::optional<QStringList> QVRecentDocumentPathsOfApplication(const QString &applicationPath);

// Whether the application has recent documents: always for a few applications
// known to keep them elsewhere, never for one known to have none or when the
// caller says it cannot have them, otherwise when its recently-used records
// are not empty.
bool QVApplicationMayHaveRecentDocuments(const QString &bundleIdentifier, bool mightHave);

} // namespace zinnor
