// The settings window as the libraries below it see it: showing the window
// on one of its tabs ("shortcuts", where the activation hot key is set, when
// that hot key collides with the desktop's launcher).
//
// The settings window implements it and installs its controller with
// setSharedSettingsController() at start-up. Until then the default
// controller shows nothing: it logs the request, which is what a program
// without windows (and the tests) can do. Main thread only.
#pragma once

#include <QDebug>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRSettingsController
{
public:
    virtual ~QVZRSettingsController() = default;

    // The installed controller, or the default one.
    static QVZRSettingsController &sharedSettingsController()
    {
        std::shared_ptr<QVZRSettingsController> &controller = installed();
        static QVZRSettingsController fallback;
        return controller ? *controller : fallback;
    }

    // Installs the program's controller (null: back to the default one).
    static void setSharedSettingsController(std::shared_ptr<QVZRSettingsController> controller)
    {
        installed() = std::move(controller);
    }

    // Brings the settings window forward on the tab with the identifier.
    virtual void showTabWithIdentifier(const QString &identifier)
    {
        qWarning().noquote() << "No settings window to show the tab" << identifier;
    }

protected:
    QVZRSettingsController() = default;

private:
    static std::shared_ptr<QVZRSettingsController> &installed()
    {
        static std::shared_ptr<QVZRSettingsController> controller;
        return controller;
    }
};

} // namespace zinnor
