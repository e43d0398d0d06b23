/*
 * Asks libpkgconf for its default search folders, or for the modules found in given folders, and
 * copies the answers into Qt types. Both public functions take the one lock, build a short-lived
 * Client, walk what the library returns and free the client again, so no library pointer leaves
 * this code.
 */
#include "QVPkgConfigModules.h"

#include "QVFileSystemNames.h"

#include <QHash>
#include <QSet>
#include <libpkgconf/libpkgconf.h>
#include <algorithm>
#include <mutex>

namespace zinnor {

namespace {

// pkgconf builds its default personality once, unguarded; every use goes
// through this lock.
std::mutex &pkgconfMutex()
{
    static std::mutex mutex;
    return mutex;
}

// pkgconf's complaints about a broken module file are no concern of the
// launcher's: such a module is simply left out.
bool ignoreError(const char *message, const pkgconf_client_t *client, const void *data)
{
    Q_UNUSED(message)
    Q_UNUSED(client)
    Q_UNUSED(data)
    return true;
}

// A client that searches only the given folders (none: its own defaults
// are built).
struct Client
{
    explicit Client(const QStringList *folders)
    {
        pkgconf_cross_personality_t *personality = pkgconf_cross_personality_default();
        client = pkgconf_client_new(ignoreError, nullptr, personality);
        // The client stays null on failure, and both users test it before going on.
        if (!client)
            return;
        pkgconf_client_set_flags(client, PKGCONF_PKG_PKGF_SKIP_ERRORS | PKGCONF_PKG_PKGF_NO_UNINSTALLED);
        // A null pointer asks for the defaults, which is different from a pointer to an empty
        // list, where no folder would be added.
        if (!folders) {
            pkgconf_client_dir_list_build(client, personality);
            return;
        }
        for (const QString &folder : *folders)
            pkgconf_path_add(QVEncodeFileName(folder).constData(), &client->dir_list, false);
    }
    ~Client()
    {
        if (client)
            pkgconf_client_free(client);
    }
    // A copy would free the same library client twice.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    pkgconf_client_t *client = nullptr;
};

struct ScanState
{
    const std::atomic<bool> *stop = nullptr;
    QList<QVPkgConfigModule> modules;
    QSet<QString> names;
};

QString firstIncludeFolder(const pkgconf_client_t *client, pkgconf_pkg_t *pkg)
{
    pkgconf_node_t *node = nullptr;
    PKGCONF_FOREACH_LIST_ENTRY(pkg->cflags.head, node)
    {
        const auto *fragment = static_cast<const pkgconf_fragment_t *>(node->data);
        // The library stores the option's letter apart from its argument: "-I/opt/x/include" has
        // type 'I' and data "/opt/x/include". Other flags, and an "-I" without a folder, are
        // passed over.
        if (fragment && fragment->type == 'I' && fragment->data && *fragment->data)
            return QVDecodeFileName(QByteArray(fragment->data));
    }
    if (const char *includedir = pkgconf_tuple_find(client, &pkg->vars, "includedir"))
        return QVDecodeFileName(QByteArray(includedir));
    return QString();
}

} // namespace

QStringList QVPkgConfigSearchPath()
{
    std::lock_guard lock(pkgconfMutex());
    // Declared after the lock, so it is destroyed first and the client is freed while the lock is
    // still held.
    const Client client(nullptr);
    QStringList folders;
    if (!client.client)
        return folders;
    pkgconf_node_t *node = nullptr;
    PKGCONF_FOREACH_LIST_ENTRY(client.client->dir_list.head, node)
    {
        const auto *path = static_cast<const pkgconf_path_t *>(node->data);
        if (path && path->path) {
            const QString folder = QVDecodeFileName(QByteArray(path->path));
            // A folder listed twice keeps its first place, which preserves the search order.
            if (!folders.contains(folder))
                folders.append(folder);
        }
    }
    return folders;
}

QList<QVPkgConfigModule> QVPkgConfigModulesInFolders(const QStringList &folders, const std::atomic<bool> *stop)
{
    if (folders.isEmpty())
        return {};
    std::lock_guard lock(pkgconfMutex());
    Client client(&folders);
    if (!client.client)
        return {};
    struct Context
    {
        pkgconf_client_t *client;
        ScanState state;
    } context{client.client, {stop, {}, {}}};
    pkgconf_scan_all(client.client, &context, [](const pkgconf_pkg_t *constPkg, void *data) -> bool {
        auto *context = static_cast<Context *>(data);
        // Returning true ends the scan, while false moves on to the next module. The flag is
        // looked at once per module, and what was gathered before it was set is still sorted and
        // returned.
        if (context->state.stop && context->state.stop->load())
            return true;
        auto *pkg = const_cast<pkgconf_pkg_t *>(constPkg);
        if (!pkg->id)
            return false;
        const QString name = QString::fromUtf8(pkg->id);
        // The scan follows the order in which the folders were added, so the first module of a
        // name is kept and later ones are ignored.
        if (name.isEmpty() || context->state.names.contains(name))
            return false;
        context->state.names.insert(name);
        context->state.modules.append({name, firstIncludeFolder(context->client, pkg)});
        return false;
    });
    QList<QVPkgConfigModule> modules = std::move(context.state.modules);
    // Names are unique by now, so the sorted order does not depend on the scan order.
    std::sort(modules.begin(), modules.end(),
              [](const QVPkgConfigModule &a, const QVPkgConfigModule &b) { return a.name < b.name; });
    return modules;
}

} // namespace zinnor
