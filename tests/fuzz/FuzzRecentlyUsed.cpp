// The desktop's recently-used list ("recently-used.xbel"), which every
// application writes: the records of one application and the paths of their
// bookmarks.
#include "FuzzSupport.h"
#include "QVRecentDocuments.h"

namespace zinnor {

int fuzzRecentlyUsed(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    // An application whose records the list may hold, made once.
    static const bool installed = QVFuzz::writeFile(
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.example.Editor.desktop"),
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
    QVFuzz::check(installed, "the application of the fuzz home can be written");

    const QString path = QVRecentlyUsedListPath();
    if (!QVFuzz::writeFile(path, input))
        return 0;
    const std::optional<QList<QByteArray>> bookmarks
        = QVSharedRecentDocumentBookmarks(QStringLiteral("org.example.Editor"), false);
    for (const QByteArray &bookmark : bookmarks.value_or(QList<QByteArray>()))
        QVPathFromBookmarkData(bookmark);
    for (const QVRecentlyUsedEntry &entry : QVRecentlyUsedEntries().value_or(QList<QVRecentlyUsedEntry>()))
        QVFuzz::check(entry.path.startsWith(u'/'), "every document of the list is a local path");
    QVFuzz::check(QVFuzz::readFile(path) == input, "reading the recently-used list leaves it as it was");
    return 0;
}

} // namespace zinnor
