// The page Firefox shows in its front window, read from its session store:
// the file "sessionstore-backups/recovery.jsonlz4" of the profile in use,
// which Firefox rewrites every few seconds while it runs. The Current Browser
// Page action asks it; its fuzz target feeds it any bytes.
//
// The file is Mozilla's LZ4 container: the magic "mozLz40\0", the size of the
// decompressed data as 4 bytes little-endian, then one LZ4 block. The data is
// JSON; the page is the current history entry (a tab's "index", counted from
// 1, into its "entries") of the selected tab ("selected", from 1) of the most
// recently used window ("selectedWindow", from 1). A value out of range falls
// back to the first window, the first tab and the last entry.
//
// The file comes from outside: it is read through the regular-file reader,
// and both the file and its decompressed data have a size limit. Any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zinnor {

struct QVZRBrowserPage
{
    QString urlString;
    QString title;
    bool operator==(const QVZRBrowserPage &) const = default;
};

// Why no page was found.
enum class QVZRSessionStoreFailure {
    NoProfile, // no Firefox profile
    NoFile, // the profile has no session store: Firefox is not running
    Unreadable, // not a regular file, too large, or unreadable
    Damaged, // not an LZ4 container, a block that does not decompress, or no JSON object
    NoPage, // the front window shows no web page
};

// The largest session store file read, and the largest decompressed size its
// header may declare: far above the session of a thousand tabs.
inline constexpr qint64 QVZRFirefoxSessionStoreMaximumFileSize = 32 * 1024 * 1024;
inline constexpr qint64 QVZRFirefoxSessionStoreMaximumDataSize = 64 * 1024 * 1024;

// The decompressed data of a "mozLz40" file; nothing when the bytes are not
// one (wrong magic, a declared size above the limit, a block that does not
// decompress to exactly the declared size).
std::optional<QByteArray> QVZRDecompressMozillaLZ4(const QByteArray &file,
                                                   qint64 maximumDataSize = QVZRFirefoxSessionStoreMaximumDataSize);

// The page of the session store's file content; nothing and the failure when
// the content is damaged, or its front window shows no web page (no window,
// no entry, or a blank or new-tab page).
std::optional<QVZRBrowserPage> QVZRFirefoxSessionStorePage(const QByteArray &file,
                                                           QVZRSessionStoreFailure *failure = nullptr);

// The session store file of the Firefox profile in use (beside its
// "places.sqlite", QVZRBrowserDataLocations.h); null when no profile is known.
QString QVZRFirefoxSessionStorePath();

// The page read from that file; nothing and the failure otherwise.
std::optional<QVZRBrowserPage> QVZRFirefoxCurrentPage(QVZRSessionStoreFailure *failure = nullptr);

} // namespace zinnor
