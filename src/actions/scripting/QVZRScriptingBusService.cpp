/*
 * Receives the scripting calls of other programs and passes them to QVZRScriptingOperations. Large
 * Type, notifications and services are answered within the call. Actions and pasting go through
 * askThenRun, which postpones the reply, asks the user on a later turn of the event loop and then
 * replies through answer. Both routes report a refusal under the same error name.
 */
#include "QVZRScriptingBusService.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVZRActionsLogging.h"
#include "QVZRScriptingOperations.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFileInfo>
#include <QTimer>

namespace zinnor {

// m_bus starts on the connection name "none"; registerOnBus replaces it before a delayed answer
// can need it.
QVZRScriptingBusService::QVZRScriptingBusService(QObject *parent)
    : QObject(parent)
    , m_bus(QStringLiteral("none"))
{
    // Qt D-Bus can pass the options map to the slots only once its type is registered, so this
    // precedes registerObject.
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

bool QVZRScriptingBusService::registerOnBus(QDBusConnection bus)
{
    m_bus = bus;
    if (!bus.isConnected()
        || !bus.registerObject(objectPath(), interfaceName(), this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcActions) << "The scripting commands could not be offered on the session bus";
        return false;
    }
    // The name is taken after the object is registered, so a program that sees the name already
    // finds the interface.
    if (!bus.registerService(serviceName())) {
        qCWarning(lcActions).noquote() << "The session bus name" << serviceName()
                                       << "is taken:" << bus.lastError().message();
        return false;
    }
    return true;
}

void QVZRScriptingBusService::install()
{
    static auto *service = new QVZRScriptingBusService();
    // The result is not used: a failure is logged and start-up goes on without the bus commands.
    service->registerOnBus(QDBusConnection::sessionBus());
}

QString QVZRScriptingBusService::executableOfProcess(quint32 pid)
{
    // askThenRun leaves the pid at 0 when the bus did not tell it; the null result then leads to a
    // refusal.
    if (pid == 0)
        return QString();
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return target;
}

// Works from the stored message, because sendErrorReply applies to the call being handled and that
// call has returned by now.
void QVZRScriptingBusService::answer(const QDBusMessage &message, bool done)
{
    if (done)
        m_bus.send(message.createReply());
    else
        m_bus.send(message.createErrorReply(refusedErrorName(), QStringLiteral("Zinnor refused the request")));
}

void QVZRScriptingBusService::LargeType(const QString &text, const QMap<QString, QString> &options)
{
    const bool done = QVZRScriptingOperations::displayInLargeType(
        text, options.value(QStringLiteral("title")), options.value(QStringLiteral("fontName")),
        options.value(QStringLiteral("soundName")), options.value(QStringLiteral("delay")), QString());
    if (!done)
        sendErrorReply(refusedErrorName(), QStringLiteral("Large Type needs a text"));
}

void QVZRScriptingBusService::NotificationCenter(const QString &text, const QMap<QString, QString> &options)
{
    // The false marks the request as coming from outside. A link that is dropped for that reason
    // does not stop the notification, so no error is sent.
    QVZRScriptingOperations::displayInNotificationCenter(
        text, options.value(QStringLiteral("title")), options.value(QStringLiteral("subtitle")),
        options.value(QStringLiteral("url")), options.value(QStringLiteral("delay")), false);
}

void QVZRScriptingBusService::PerformService(const QString &name, const QMap<QString, QString> &options)
{
    if (!QVZRScriptingOperations::performService(name, options.value(QStringLiteral("string"))))
        sendErrorReply(refusedErrorName(), QStringLiteral("Services are not available on this system"));
}

void QVZRScriptingBusService::PerformAction(const QString &name, const QMap<QString, QString> &options)
{
    // Answered at once, so the user is not asked about a call that cannot run.
    if (name.isEmpty()) {
        sendErrorReply(refusedErrorName(), QStringLiteral("No action named"));
        return;
    }
    const QString string = options.value(QStringLiteral("string"));
    // The lambda holds copies of the strings, since it runs after this slot and its reference
    // parameters are gone.
    askThenRun(
        QVLocalizedString(QStringLiteral("_scriptingConsent_actionFormat %@")).replace(QStringLiteral("%@"), name),
        [name, string] { return QVZRScriptingOperations::performAction(name, string); });
}

void QVZRScriptingBusService::PasteInFrontmostApplication(const QString &text)
{
    if (text.isEmpty()) {
        sendErrorReply(refusedErrorName(), QStringLiteral("Nothing to paste"));
        return;
    }
    askThenRun(QVLocalizedString(QStringLiteral("_scriptingConsent_paste")),
               [text] { return QVInterApplicationServices::pasteInFrontmostApplication(text); });
}

void QVZRScriptingBusService::askThenRun(const QString &what, std::function<bool()> operation)
{
    // Stops Qt from sending an empty reply when the slot returns, so each path through the lambda
    // below has to call answer exactly once. The message and the connection are read here because
    // QDBusContext offers them only during the call.
    setDelayedReply(true);
    const QDBusMessage call = message();
    quint32 pid = 0;
    if (QDBusConnectionInterface *bus = connection().interface()) {
        const QDBusReply<uint> reply = bus->servicePid(call.service());
        if (reply.isValid())
            pid = reply.value();
    }
    const QString program = executableOfProcess(pid);
    // The question waits for the event loop: the call that brought it
    // returns first, and the bus is not held while the user thinks.
    QTimer::singleShot(0, this, [this, call, program, what, operation = std::move(operation)] {
        if (program.isEmpty()) {
            qCWarning(lcActions) << "Refused a scripting command from a program that cannot be named";
            answer(call, false);
            return;
        }
        // The key is the path of the executable, so another process of the same program is not
        // asked about again, whichever of the two commands it sends.
        if (!m_allowedPrograms.contains(program)) {
            const int choice = QVZRScriptingOperations::showScriptingAlert(
                QVLocalizedString(QStringLiteral("_scriptingConsent_titleFormat %@"))
                    .replace(QStringLiteral("%@"), program),
                what,
                {QVLocalizedString(QStringLiteral("_scriptingConsent_allow")),
                 QVLocalizedString(QStringLiteral("_scriptingConsent_deny"))});
            // Also covers the 0 of an alert that was not shown. A refusal is not remembered: the
            // next call asks again.
            if (choice != QVZRScriptingOperations::AlertFirstButtonReturn) {
                qCInfo(lcActions).noquote() << "The user refused a scripting command of" << program;
                answer(call, false);
                return;
            }
            m_allowedPrograms.insert(program);
        }
        // Permission is not yet success: an unknown action name makes the operation return false,
        // and the caller still gets the error.
        answer(call, operation());
    });
}

} // namespace zinnor

#include "moc_QVZRScriptingBusService.cpp"
