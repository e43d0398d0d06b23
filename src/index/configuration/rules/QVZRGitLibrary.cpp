// The plugin "git": the repositories rule's reader over libgit2.
#include "QVZRGitRepositoryStatus.h"

#include "QVPlugin.h"

#include <git2.h>

#include <memory>

namespace zinnor {

namespace {

template<class T, void (*Free)(T *)> struct Freer
{
    void operator()(T *object) const { Free(object); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;
using StatusList = std::unique_ptr<git_status_list, Freer<git_status_list, git_status_list_free>>;

void initializeOnce()
{
    static const bool initialized = [] {
        git_libgit2_init();
        return true;
    }();
    Q_UNUSED(initialized)
}

class Library final : public QVZRGitLibrary1
{
public:
    std::optional<QVZRGitRepositoryStatus> readStatus(const QString &path) const override
    {
        initializeOnce();
        git_repository *opened = nullptr;
        // The folder itself, never one above it.
        if (git_repository_open_ext(&opened, path.toLocal8Bit().constData(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr)
            != 0)
            return std::nullopt;
        const Repository repository(opened);
        if (git_repository_is_bare(repository.get()))
            return std::nullopt;

        QVZRGitRepositoryStatus status;
        git_status_options options = GIT_STATUS_OPTIONS_INIT;
        options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
        options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED;
        git_status_list *list = nullptr;
        if (git_status_list_new(&list, repository.get(), &options) != 0)
            return std::nullopt;
        const StatusList statuses(list);
        status.changes = git_status_list_entrycount(list);

        git_reference *head = nullptr;
        if (git_repository_head(&head, repository.get()) != 0)
            return status;
        const Reference headReference(head);
        git_reference *upstream = nullptr;
        if (git_branch_upstream(&upstream, head) != 0)
            return status;
        const Reference upstreamReference(upstream);
        const git_oid *local = git_reference_target(head);
        const git_oid *remote = git_reference_target(upstream);
        size_t ahead = 0;
        size_t behind = 0;
        if (local && remote && git_graph_ahead_behind(&ahead, &behind, repository.get(), local, remote) == 0) {
            status.ahead = ahead;
            status.behind = behind;
        }
        return status;
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVZRGitLibrary1 *QVZRGitLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor
