// The status of a git repository as the repositories rule shows it: the
// working tree's changes (untracked files count, ignored ones do not) and how
// many commits its branch is ahead of and behind its upstream. Read in this
// process through libgit2, read-only: no hook, no file-system monitor and no
// other program runs, whatever the repository's configuration names. Any
// thread.
#pragma once

#include <QString>
#include <optional>

struct QVZRGitRepositoryStatus
{
    quint64 changes = 0;
    quint64 ahead = 0;
    quint64 behind = 0;
};

// The status of the repository whose working tree is at the path; nothing
// when no repository opens there.
std::optional<QVZRGitRepositoryStatus> QVZRReadGitRepositoryStatus(const QString &path);

// How many repositories were opened so far (for tests).
quint64 QVZRGitRepositoryOpenCount();
