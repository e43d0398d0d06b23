// The installed applications as lists and defaults: the default application
// of a URL scheme, the set of all applications, and whether a list of
// pasteboard types carries files or text. The application scanner, the item
// model, the workspace and the validity tests of pasted text call them.
//
// Applications are the desktop entries of the XDG application folders
// (QVDesktopApplications) and the directory bundles (".app" folders with
// "Contents/Info.plist") of the applications folders "/Applications" and
// "~/Applications". There is no metadata index to ask for more.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace zinnor {

// The path of the default application for URLs of a scheme (given without
// colon): the text "<scheme>:" ("file:/" for "file") must form a URL, else the
// result is a null string, as it is when no application takes the scheme.
QString QVDefaultApplicationPathForURLScheme(const QString &scheme);

// Option bits of QVAllApplicationPaths.
enum QVApplicationListOption : unsigned {
    QVApplicationListRegistered = 1, // the installed desktop entries
    QVApplicationListMetadataQuery = 2, // the desktop entries the desktop's file indexer holds (blocks)
};

// The paths of all applications: with either option the registered ones,
// always the bundles of the applications folders. Applications inside other
// applications' bundles are left out.
QSet<QString> QVAllApplicationPaths(unsigned options);

// The folders searched for application bundles.
QStringList QVApplicationsFolderPaths();

// Whether one of the pasteboard types carries files: "NSFilenamesPboardType",
// "public.file-url" or the MIME type of URL lists, "text/uri-list".
bool QVTypesIncludeFileType(const QStringList &types);
// Whether one of them carries plain text: "NSStringPboardType", a
// plain-text type identifier ("public.plain-text", "public.utf8-plain-text",
// …) or "text/plain" with any parameters.
bool QVTypesIncludeStringType(const QStringList &types);

} // namespace zinnor
