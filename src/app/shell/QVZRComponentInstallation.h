// Installing the program's components (action bundles, themes and the other
// component files) that other programs hand to Zinnor: the start-up asks
// whether handed files are such components and lets the installation window
// install them.
//
// The actions library implements it with its installation window and
// installs it with setSharedInstance() at start-up. Until then no file is a
// component, and an installation logs that it is not available and answers
// false. Main thread only.
#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVZRComponentInstallation
{
public:
    virtual ~QVZRComponentInstallation() = default;

    static QVZRComponentInstallation &sharedInstance()
    {
        std::shared_ptr<QVZRComponentInstallation> &installation = installed();
        static QVZRComponentInstallation fallback;
        return installation ? *installation : fallback;
    }
    static void setSharedInstance(std::shared_ptr<QVZRComponentInstallation> installation)
    {
        installed() = std::move(installation);
    }

    // Whether every path is a component this window can install.
    virtual bool canInstallFilesAtPaths(const QStringList &paths) const
    {
        Q_UNUSED(paths)
        return false;
    }
    // Installs them; whether they were installed.
    virtual bool installFilesAtPaths(const QStringList &paths)
    {
        qCInfo(logging()).noquote() << "Installing components is not available:" << paths.join(QStringLiteral(", "));
        return false;
    }

protected:
    QVZRComponentInstallation() = default;

private:
    static std::shared_ptr<QVZRComponentInstallation> &installed()
    {
        static std::shared_ptr<QVZRComponentInstallation> installation;
        return installation;
    }
    static const QLoggingCategory &logging()
    {
        static const QLoggingCategory category("zinnor.actions.installation");
        return category;
    }
};

} // namespace zinnor
