// The user's named folders — Desktop, Documents, Downloads, Music, Pictures,
// Videos, Public and Templates — where the desktop keeps them, as the
// freedesktop xdg-user-dirs tool names them: in "$XDG_CONFIG_HOME/user-dirs.dirs"
// (~/.config when the variable is unset or not absolute), which the tool
// writes, often under localized names ("~/Dokumente"). The factory folder
// rules of the index read their folders through here.
//
// The file is another program's data and is read as such: only as a regular
// file of at most 64 KB (a FIFO or a device in its place is refused, never
// waited on). Its lines are shell assignments,
//     XDG_DOCUMENTS_DIR="$HOME/Dokumente"
//     XDG_MUSIC_DIR="/data/music"
// where the value is "$HOME/…" or an absolute path in double quotes, with
// backslash escapes; lines of any other form are passed over, and the last
// line of a name wins, as the xdg-user-dirs look-up does. A folder set to
// "$HOME/" is the home folder itself: the desktop has no such folder apart.
// A folder the file does not name, and every folder when there is no file
// (or one that cannot be read), is its usual one below the home folder:
// "Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos",
// "Public", "Templates".
//
// Any thread may call these; nothing is cached, so a changed file counts at
// once.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace zinnor {

namespace QVUserFolders {

enum class Folder { Desktop, Documents, Download, Music, Pictures, Videos, PublicShare, Templates };

// The folder's path, cleaned (no trailing "/").
QString path(Folder folder);

// The largest "user-dirs.dirs" read; real ones hold a few hundred bytes.
inline constexpr qint64 MaximumFileSize = 64 * 1024;

// The assignments of a "user-dirs.dirs" text: the name between "XDG_" and
// "_DIR" ("DOCUMENTS") to the folder's cleaned path, "$HOME/" standing for
// the home folder given. Names of folders this program does not know are
// kept too. The bytes of a path that are no UTF-8 keep their values
// (QVDecodeFileName).
QHash<QString, QString> parse(QByteArrayView text, const QString &home);

} // namespace QVUserFolders

} // namespace zinnor
