// The status of a git repository as the repositories rule shows it: the
// working tree's changes (untracked files count, ignored ones do not) and how
// many commits its branch is ahead of and behind its upstream. Read in this
// process through libgit2, read-only: no hook, no file-system monitor and no
// other program runs, whatever the repository's configuration names. Any
// thread.
//
// libgit2 is loaded when a repository is first read: its wrapper is the
// plugin "git" (QVZRGitLibrary.cpp). Without it no repository opens.
#pragma once

#include <QString>
#include <optional>

namespace zinnor {

struct QVZRGitRepositoryStatus
{
    quint64 changes = 0;
    quint64 ahead = 0;
    quint64 behind = 0;
};

// What the plugin implements.
class QVZRGitLibrary1
{
public:
    virtual std::optional<QVZRGitRepositoryStatus> readStatus(const QString &path) const = 0;

protected:
    ~QVZRGitLibrary1() = default;
};

// The status of the repository whose working tree is at the path; nothing
// when no repository opens there.
std::optional<QVZRGitRepositoryStatus> QVZRReadGitRepositoryStatus(const QString &path);

// How many repositories were opened so far (for tests).
quint64 QVZRGitRepositoryOpenCount();

} // namespace zinnor
