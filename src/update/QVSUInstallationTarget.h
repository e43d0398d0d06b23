// Where the running Zinnor is installed, and whether it may update itself
// there: only a tree of its own in the user's hands (usually ~/.local) that
// the user owns and may write, never as the superuser. A copy that a
// package manager installed (dpkg or rpm owns the executable, or it runs in
// Flatpak or Snap) leaves updates to it; a build tree or someone else's
// tree only offers the download page.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

class QVSUInstallationTarget
{
public:
    enum class Kind { UserTree, Managed, NotInstallable };

    // The parts of an installed tree, relative to its prefix.
    static const QStringList &parts();

    // The running program's installation (looked at once, then kept).
    static const QVSUInstallationTarget &current();
    // Replaces what current() answers (tests); nullopt looks again.
    static void setCurrent(std::optional<QVSUInstallationTarget> target);

    // The installation of the executable: its prefix is the folder above its
    // "bin/". The environment gives PATH (for dpkg-query and rpm) and the
    // sandboxes' variables.
    static QVSUInstallationTarget inspect(const QString &executablePath,
                                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    QVSUInstallationTarget(QString prefix, Kind kind, QString reason)
        : m_prefix(std::move(prefix))
        , m_kind(kind)
        , m_reason(std::move(reason))
    { }

    const QString &prefix() const { return m_prefix; }
    Kind kind() const { return m_kind; }
    // Why it is not a user tree, for the log.
    const QString &reason() const { return m_reason; }
    bool isManaged() const { return m_kind == Kind::Managed; }
    bool isInstallableInPlace() const { return m_kind == Kind::UserTree; }

private:
    QString m_prefix;
    Kind m_kind;
    QString m_reason;
};

} // namespace zinnor
