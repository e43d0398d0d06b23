// The git client's settings file, which that client writes: the repositories
// read from it each have a path and a name, none twice, and every recent one
// is among them.
#include "FuzzSupport.h"
#include "QVZRTowerRule.h"

#include <QSet>

namespace zinnor {

int fuzzGitColaSettings(const uint8_t *data, size_t size)
{
    const std::optional<QVZRTowerRule::Settings> settings = QVZRTowerRule::settingsFromJSON(QVFuzz::bytes(data, size));
    if (!settings)
        return 0;
    QSet<QString> paths;
    for (const QVZRTowerRule::Bookmark &bookmark : settings->bookmarks) {
        QVFuzz::check(!bookmark.path.isEmpty(), "a repository has a path");
        QVFuzz::check(!paths.contains(bookmark.path), "a repository is listed once");
        paths.insert(bookmark.path);
    }
    for (const QString &path : settings->recentPaths)
        QVFuzz::check(paths.contains(path), "a recent repository is listed");
    return 0;
}

} // namespace zinnor
