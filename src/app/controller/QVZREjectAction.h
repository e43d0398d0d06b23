// The Eject action as the main window's Eject command and action menu see it:
// which volumes ejecting the given paths would eject (the volumes themselves,
// or the volumes that hold the paths).
//
// The actions subsystem installs its answer with setEjectablePathsFinder().
// Until then nothing is ejectable (null), and the menu shows no Eject entry.
// Main thread only.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zinnor {

class QVZREjectAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREjectAction"); }
    using Finder = std::function<std::optional<QSet<QString>>(const QStringList &paths)>;

    // The volume paths to eject; null when there is nothing to eject.
    static std::optional<QSet<QString>> ejectablePathsFromPaths(const QStringList &paths)
    {
        const Finder &find = finder();
        if (!find)
            return std::nullopt;
        std::optional<QSet<QString>> ejectable = find(paths);
        if (ejectable && ejectable->isEmpty())
            return std::nullopt;
        return ejectable;
    }
    static void setEjectablePathsFinder(Finder find) { finder() = std::move(find); }

private:
    static Finder &finder()
    {
        static Finder installed;
        return installed;
    }
};

} // namespace zinnor
