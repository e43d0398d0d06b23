// Quenmark: runs the scripts of JavaScript actions for Zinnor, which starts
// it with its end of a socket pair as descriptor 3. It ends when Zinnor
// closes that end (or dies).
#include "QVServiceConnection.h"
#include "QVZRJavaScriptGlobals.h"
#include "QVZRJavaScriptHTTP.h"
#include "QVZRQuenmarkService.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Quenmark"));
    // Zinnor's User-Agent, which the scripts' requests send as its own.
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--user-agent")); at > 0 && at + 1 < arguments.size())
        QVZRJavaScriptHTTP::setUserAgent(arguments.at(at + 1));
    QVZRInstallJavaScriptGlobals();
    QVServiceListener listener;
    QVZRQuenmarkService service([&listener](const QVariantMap &message) { listener.send(message); });
    QObject::connect(&listener, &QVServiceListener::messageReceived, &service, &QVZRQuenmarkService::receive);
    QObject::connect(&listener, &QVServiceListener::disconnected, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!listener.listen()) {
        std::fputs("quenmark: Zinnor starts this helper itself; it is not meant to be run by hand\n", stderr);
        return 2;
    }
    return application.exec();
}
