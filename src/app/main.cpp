// Entry point of the launcher. For now it starts the application, registers
// its settings (migrating stored ones), reads the debug options, reports what
// it is and where it keeps the user's data, and quits; the window, the index
// and the hot keys join as they are built.
#include "QVAlertPresenters.h"
#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRDebugController.h"
#include "QVZRItemFactories.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRUserDefaults.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    // Without any display Qt would abort; start without a window instead and
    // say so, so the program stays usable from a plain terminal.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "No display found: starting without a window.\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The libraries' alerts appear as alerts from now on. On a platform
    // without a screen nobody could answer them: they stay logged and unconfirmed.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QVInstallAlertPresenters();
    const auto bundle = QVBundle::mainBundle();
    const QString name = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    const QString version = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    QApplication::setApplicationName(name.isEmpty() ? QStringLiteral("Zinnor") : name);
    QApplication::setApplicationVersion(version.isEmpty() ? QStringLiteral(ZINNOR_VERSION) : version);

    // Finds or creates the support folder, migrating the folders of earlier generations.
    const QString supportFolder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    // Every setting has a value from here on, and stored ones have today's layout.
    QVZRUserDefaults::registerDefaults();
    // The item model makes path items through the factories.
    QVZRItemFactories::install();
    // Items make their text input handlers (and the calculator) from here on.
    QVZRInstallTextInputHandlers();
    // Diagnostics for this run (Alt held: the debug options panel).
    QVZRDebugController::initDebugOptions();

    std::printf("%s %s\n", qPrintable(QApplication::applicationName()), qPrintable(QApplication::applicationVersion()));
    std::printf("support folder: %s\n", qPrintable(QDir::toNativeSeparators(supportFolder)));
    std::printf("settings: %s\n", qPrintable(QVUserDefaults::standardUserDefaults().filePath()));
    return 0;
}
