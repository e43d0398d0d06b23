// Dropbox's account list ("~/.dropbox/info.json"), read for the synced
// folders.
#include "FuzzSupport.h"
#include "QVZRCloudDocumentsRule.h"

namespace zinnor {

int fuzzDropboxInfo(const uint8_t *data, size_t size)
{
    const QStringList folders = QVZRCloudDocumentsRule::folderPathsOfDropboxInfo(QVFuzz::bytes(data, size));
    for (const QString &folder : folders)
        QVFuzz::check(!folder.isEmpty(), "an account's folder is never empty");
    return 0;
}

} // namespace zinnor
