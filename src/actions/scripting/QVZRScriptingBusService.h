// The scripting commands that other programs send over the session bus: the
// service "org.zinnor.Zinnor" exports at "/org/zinnor/Zinnor" the interface
// "org.zinnor.Zinnor.Scripting" with
//     LargeType(s text, a{ss} options)           "title", "fontName", "soundName", "delay"
//     NotificationCenter(s text, a{ss} options)  "title", "subtitle", "url", "delay"
//     PerformService(s name, a{ss} options)      "string"
//     PerformAction(s name, a{ss} options)       "string"
//     PasteInFrontmostApplication(s text)
// Each calls the shared scripting operation; when the operation refuses
// (an empty text, an unknown action, services, which do not exist here)
// the caller gets the error "org.zinnor.Zinnor.Error.Refused".
//
// Any program of the user's session can call: whatever runs an action or
// types into another program (PerformAction, PasteInFrontmostApplication)
// first asks the user in a window naming the calling program (its
// executable, read from /proc), who may allow that program until Zinnor
// quits. A program whose executable cannot be named is refused. A
// notification's link from here opens only when it is a web address.
//
// Main thread only.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace zinnor {

class QVZRScriptingBusService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zinnor.Zinnor.Scripting")
public:
    static QString serviceName() { return QStringLiteral("org.zinnor.Zinnor"); }
    static QString objectPath() { return QStringLiteral("/org/zinnor/Zinnor"); }
    static QString interfaceName() { return QStringLiteral("org.zinnor.Zinnor.Scripting"); }
    static QString refusedErrorName() { return QStringLiteral("org.zinnor.Zinnor.Error.Refused"); }

    explicit QVZRScriptingBusService(QObject *parent = nullptr);

    // Exports the interface on the bus and takes the service name; false
    // (logged) when either fails.
    bool registerOnBus(QDBusConnection bus);
    // The service on the session bus for the rest of the run; at start-up.
    static void install();

    // The executable of the process, null when it cannot be read.
    static QString executableOfProcess(quint32 pid);
    // The programs allowed until Zinnor quits.
    const QSet<QString> &allowedPrograms() const { return m_allowedPrograms; }

public slots:
    Q_SCRIPTABLE void LargeType(const QString &text, const QMap<QString, QString> &options);
    Q_SCRIPTABLE void NotificationCenter(const QString &text, const QMap<QString, QString> &options);
    Q_SCRIPTABLE void PerformService(const QString &name, const QMap<QString, QString> &options);
    Q_SCRIPTABLE void PerformAction(const QString &name, const QMap<QString, QString> &options);
    Q_SCRIPTABLE void PasteInFrontmostApplication(const QString &text);

private:
    // Answers the call: refused unless the operation succeeded.
    void answer(const QDBusMessage &message, bool done);
    // Asks (later, on the event loop) whether the caller may run what is
    // described, then runs the operation and answers.
    void askThenRun(const QString &what, std::function<bool()> operation);

    QDBusConnection m_bus;
    QSet<QString> m_allowedPrograms;
};

} // namespace zinnor
