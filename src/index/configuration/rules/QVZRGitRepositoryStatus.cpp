#include "QVZRGitRepositoryStatus.h"

#include "QVPlugin.h"

#include <atomic>

namespace zinnor {

namespace {

std::atomic<quint64> openCount{0};

} // namespace

std::optional<QVZRGitRepositoryStatus> QVZRReadGitRepositoryStatus(const QString &path)
{
    const QVZRGitLibrary1 *library = QVPlugins::instance<QVZRGitLibrary1>("git", "QVZRGitLibrary1Instance");
    if (!library)
        return std::nullopt;
    ++openCount;
    return library->readStatus(path);
}

quint64 QVZRGitRepositoryOpenCount()
{
    return openCount.load();
}

} // namespace zinnor
