#include "QVSUInstallationTarget.h"

#include "QVSUInstalledParts.h"
#include "QVSULog.h"
#include "QVShell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

std::optional<QVSUInstallationTarget> &installed()
{
    static std::optional<QVSUInstallationTarget> target;
    return target;
}

// Whether the package tool, found on the environment's PATH, says a package owns the file.
bool packageOwns(const QString &tool, const QStringList &arguments, const QProcessEnvironment &environment)
{
    const QString program
        = QStandardPaths::findExecutable(tool, environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    if (program.isEmpty())
        return false;
    QVShell shell;
    shell.setBaseEnvironment(environment);
    // Its answer is the exit status; what it prints, complaints included, is not shown.
    shell.setDiscardsStandardError(true);
    shell.setTimeLimit(10'000);
    return shell.executeCommand(QStringList{program} + arguments) == 0;
}

} // namespace

const QStringList &QVSUInstallationTarget::parts()
{
    // The list the install rules are checked against, so that an update
    // replaces what an install put in place.
    static const QStringList parts = QVSUInstalledParts();
    return parts;
}

const QVSUInstallationTarget &QVSUInstallationTarget::current()
{
    if (!installed()) {
        installed() = inspect(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        if (!installed()->isInstallableInPlace())
            QVSULog(QStringLiteral("Installation at %1 does not update itself: %2").arg(installed()->prefix(), installed()->reason()));
    }
    return *installed();
}

void QVSUInstallationTarget::setCurrent(std::optional<QVSUInstallationTarget> target)
{
    installed() = std::move(target);
}

QVSUInstallationTarget QVSUInstallationTarget::inspect(const QString &executablePath, const QProcessEnvironment &environment)
{
    const QFileInfo executable(executablePath);
    const QString prefix = QFileInfo(executable.absolutePath()).absolutePath();
    if (environment.contains(QStringLiteral("FLATPAK_ID")) || QFileInfo::exists(QStringLiteral("/.flatpak-info")))
        return {prefix, Kind::Managed, QStringLiteral("runs in Flatpak")};
    if (environment.contains(QStringLiteral("SNAP")))
        return {prefix, Kind::Managed, QStringLiteral("runs in Snap")};
    if (packageOwns(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), executablePath}, environment)
        || packageOwns(QStringLiteral("rpm"), {QStringLiteral("-qf"), executablePath}, environment))
        return {prefix, Kind::Managed, QStringLiteral("a package owns %1").arg(executablePath)};
    if (QFileInfo(executable.absolutePath()).fileName() != QLatin1String("bin"))
        return {prefix, Kind::NotInstallable, QStringLiteral("the program is not in a bin folder")};
    if (QFileInfo::exists(prefix + QStringLiteral("/CMakeCache.txt")))
        return {prefix, Kind::NotInstallable, QStringLiteral("a build tree")};
    if (::geteuid() == 0)
        return {prefix, Kind::NotInstallable, QStringLiteral("running as the superuser")};
    for (const QString &folder : {prefix, prefix + QStringLiteral("/bin")}) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
            || status.st_uid != ::geteuid() || ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
            return {prefix, Kind::NotInstallable, QStringLiteral("%1 is not the user's to write").arg(folder)};
    }
    return {prefix, Kind::UserTree, QString()};
}

} // namespace zinnor
