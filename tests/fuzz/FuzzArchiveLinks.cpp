// An archive's links, one "path -> target" a line, judged together: the
// judgement does not depend on their order, and links judged to stay inside,
// once written as an unpacker writes them, resolve inside their folder.
#include "FuzzSupport.h"
#include "QVArchiveEntryPath.h"
#include "QVArchiveLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Makes the folders leading to the components below the root as real
// folders; false when one is there as something else (as the unpackers do).
bool makeFolders(const QString &root, const QStringList &components)
{
    QString path = root;
    for (qsizetype index = 0; index + 1 < components.size(); ++index) {
        path += u'/' + components.at(index);
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return false;
            continue;
        }
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
            return false;
    }
    return true;
}

} // namespace

int fuzzArchiveLinks(const uint8_t *data, size_t size)
{
    // The links the unpackers would judge: safe paths, texts that look
    // inside, one link a path.
    QList<std::pair<QStringList, QString>> links;
    QStringList seen;
    for (const QString &line : QVFuzz::text(data, size).split(u'\n')) {
        const qsizetype arrow = line.indexOf(QLatin1String(" -> "));
        if (arrow < 0 || links.size() >= 64)
            continue;
        const std::optional<QStringList> components = QVSafeArchiveComponents(line.first(arrow));
        const QString target = line.sliced(arrow + 4);
        if (!components || components->isEmpty() || !QVArchiveLinkStaysInside(*components, target)
            || seen.contains(components->join(u'/')))
            continue;
        seen << components->join(u'/');
        links.append({*components, target});
    }
    QVArchiveLinks forward;
    QVArchiveLinks backward;
    for (const auto &[components, target] : links)
        forward.add(components, target);
    for (auto link = links.crbegin(); link != links.crend(); ++link)
        backward.add(link->first, link->second);
    const bool inside = forward.firstLinkLeaving().isNull();
    QVFuzz::check(inside == backward.firstLinkLeaving().isNull(), "the links' order does not change the judgement");
    if (!inside)
        return 0;

    const QString root = QVFuzz::scratchPath(QStringLiteral("archive-links"));
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    for (const auto &[components, target] : links) {
        if (makeFolders(root, components))
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(root + u'/' + components.join(u'/')).constData());
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    for (const auto &[components, target] : links) {
        const QString resolved = QFileInfo(root + u'/' + components.join(u'/')).canonicalFilePath();
        QVFuzz::check(resolved.isEmpty() || resolved == canonicalRoot || resolved.startsWith(canonicalRoot + u'/'),
                      "a link judged inside resolves inside");
    }
    QDir(root).removeRecursively();
    return 0;
}

} // namespace zinnor
