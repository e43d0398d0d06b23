// The walk of one online-account drive for the cloud documents scanner.
// Listing such a drive is a request over the network that may take long or
// never end (a slow or offline service), so the folders are listed on a
// thread of the walk's own while the scanner waits for them: when no
// listing finishes within the time limit the scanner gives up on the drive
// (the thread stops after the listing it is in) and reports it as timed
// out. A drive that keeps answering is walked however long that takes.
//
// The lister is given, so that the tests put a folder that never answers in
// place of a drive.
#pragma once

#include "QVFile.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVZROnlineDriveWalk
{
public:
    // The entries of one folder (hidden ones left out), or nothing when it
    // cannot be listed. Runs on the walk's thread.
    using Lister = std::function<std::optional<QList<std::shared_ptr<QVFile>>>(const QString &folder)>;

    enum class Outcome { complete, timedOut, failed, stopped };
    struct Result
    {
        Outcome outcome = Outcome::complete;
        // What was found before the walk ended, in listing order.
        QList<std::shared_ptr<QVFile>> entries;
    };

    // The local folder lister: the folder's own entries.
    static Lister folderLister();

    // Lists the root and its subfolders down to levels below it (0: the
    // root's own entries); packages are not entered. Ends early as
    // timedOut when no listing finishes within timeoutMs, as failed when
    // the root cannot be listed, and as stopped when the stop flag (may be
    // null) is set.
    static Result walk(const QString &root, quint64 levels, const Lister &lister, int timeoutMs,
                       const std::atomic<bool> *stop);
};

} // namespace zinnor
