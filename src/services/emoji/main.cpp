// Glimsett: reads the system's emoji catalogue for Zinnor, which starts it
// with its end of a socket pair as descriptor 3 and the emoji data folder as
// its argument (the system's when none is given). Parsing other packages'
// files here keeps their faults out of Zinnor. It ends when Zinnor closes
// that end (or dies).
#include "QVServiceConnection.h"
#include "QVZRGlimsett.h"
#include "QVZRGlimsettService.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Glimsett"));
    const QStringList arguments = QCoreApplication::arguments();
    const QString dataFolder = arguments.size() > 1 ? arguments.at(1) : QVZRGlimsett::DefaultDataFolder;
    QVServiceListener listener;
    QVZRGlimsettService service(dataFolder, [&listener](const QVariantMap &message) { listener.send(message); });
    QObject::connect(&listener, &QVServiceListener::messageReceived, &service, &QVZRGlimsettService::receive);
    QObject::connect(&listener, &QVServiceListener::disconnected, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!listener.listen()) {
        std::fputs("glimsett: Zinnor starts this helper itself; it is not meant to be run by hand\n", stderr);
        return 2;
    }
    return application.exec();
}
