/*
 * Finds functions in shared libraries that are loaded when first asked for. symbol() works out the
 * file from the plugin folder, loads it once, looks up the name and remembers both results,
 * failures included. All state sits in one registry behind one mutex. Nothing here unloads a
 * library, so addresses handed out stay valid.
 */
#include "QVPlugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

namespace zinnor {

Q_LOGGING_CATEGORY(lcPlugins, "zinnor.platform.plugins")

namespace {

struct PluginRegistry
{
    QMutex mutex;
    QString directory;
    QString testDirectory;
    // By file: the loaded library (null once loading it failed).
    QHash<QString, void *> libraries;
    // By plugin and symbol: the address (null once it was not found).
    QHash<QByteArray, void *> symbols;
};

PluginRegistry &pluginRegistry()
{
    static PluginRegistry instance;
    return instance;
}

QString defaultPluginDirectory()
{
    // The canonical path resolves symbolic links, so a program started through a link still finds
    // the folder of its real file.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir folder = QFileInfo(program).absoluteDir();
    const QString beside = QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../lib/zinnor")));
    if (QFileInfo(beside).isDir())
        return beside;
    // For a program in /b/src/app, the first try is /b/src/lib/zinnor and this one /b/lib/zinnor.
    // If neither exists, the first is returned, so later load warnings name it.
    const QString above = QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../../lib/zinnor")));
    if (QFileInfo(above).isDir())
        return above;
    return beside;
}

// The caller must hold the registry's mutex. symbol() uses this rather than directory(), which
// would lock the same non-recursive mutex again.
QString pluginDirectoryLocked(PluginRegistry &registry)
{
    if (!registry.testDirectory.isEmpty())
        return registry.testDirectory;
    if (registry.directory.isEmpty())
        registry.directory = defaultPluginDirectory();
    return registry.directory;
}

QString pluginFileName(const char *plugin)
{
    return QString::fromLatin1(plugin) + QStringLiteral(".so");
}

} // namespace

QString QVPlugins::directory()
{
    PluginRegistry &plugins = pluginRegistry();
    const QMutexLocker lock(&plugins.mutex);
    return pluginDirectoryLocked(plugins);
}

QString QVPlugins::path(const char *plugin)
{
    return directory() + u'/' + pluginFileName(plugin);
}

void *QVPlugins::symbol(const char *plugin, const char *name)
{
    PluginRegistry &plugins = pluginRegistry();
    const QMutexLocker lock(&plugins.mutex);
    const QByteArray key = QByteArray(plugin) + ':' + name;
    // A remembered null is returned too, so a missing symbol is neither looked up nor logged
    // again.
    if (const auto found = plugins.symbols.constFind(key); found != plugins.symbols.cend())
        return found.value();

    const QString file = pluginDirectoryLocked(plugins) + u'/' + pluginFileName(plugin);
    auto library = plugins.libraries.constFind(file);
    if (library == plugins.libraries.cend()) {
        // RTLD_NOW makes unresolved references fail here instead of at some later call, and
        // RTLD_LOCAL keeps the plugin's symbols from serving libraries loaded later.
        void *loaded = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!loaded)
            qCWarning(lcPlugins, "Could not load the plugin %s, what needs it is left out: %s", qPrintable(file),
                      dlerror());
        // A null handle is stored as well, so other symbols of the same plugin do not retry the
        // load.
        library = plugins.libraries.insert(file, loaded);
    }
    void *address = nullptr;
    if (library.value()) {
        dlerror();
        address = dlsym(library.value(), name);
        if (!address)
            qCWarning(lcPlugins, "The plugin %s has no %s (it is of another build), what needs it is left out",
                      qPrintable(file), name);
    }
    plugins.symbols.insert(key, address);
    return address;
}

void QVPlugins::setDirectoryForTests(const QString &folder)
{
    PluginRegistry &plugins = pluginRegistry();
    const QMutexLocker lock(&plugins.mutex);
    plugins.testDirectory = folder;
    // A file that failed may be there now; one that loaded stays loaded.
    plugins.libraries.removeIf([](const auto &loaded) { return !loaded.value(); });
    // Symbol keys hold the plugin's name but not its folder, so addresses from the previous folder
    // would otherwise still be returned.
    plugins.symbols.clear();
}

} // namespace zinnor
