// One connection to Quenmark, the helper that runs a JavaScript action's
// script, as the JavaScript runner sees it: one connection per script run.
// prepare() hands over the run's dictionary and answers the names of the
// script's global functions (or an error text); callFunctionNamed() calls
// one with property-list arguments and answers item dictionaries (or an
// error text). While a script runs, the helper calls back into the program
// through the callbacks given when the connection was made.
//
// The program's start installs the maker of connections to the helper
// program (QVZRQuenmarkServiceConnection). Without one (a test that runs
// no helper) the default connection answers every request with "The
// JavaScript helper could not be started: none is installed" (on the main
// thread, later), so nothing runs. Main thread only.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

// What a running script asks of the program. The defaults refuse: no alert
// is shown, no clipboard text is given, nothing is opened.
class QVZRQuenmarkCallbacks
{
public:
    virtual ~QVZRQuenmarkCallbacks() = default;
    // An alert with the message, informative text and buttons; the reply
    // gets the chosen button's index (or -1). The script waits for it.
    virtual void alertWithMessage(const QString &message, const QString &info, const QStringList &buttonTitles,
                                  std::function<void(qint64 button)> reply)
    {
        Q_UNUSED(message)
        Q_UNUSED(info)
        Q_UNUSED(buttonTitles)
        reply(-1);
    }
    // The clipboard's text (null for none). The script waits for it.
    virtual void fetchClipboardString(std::function<void(const QString &text)> reply) { reply(QString()); }
    // Any other callback of the helper by name, with its arguments.
    virtual void perform(const QString &callback, const QVariantList &arguments)
    {
        Q_UNUSED(callback)
        Q_UNUSED(arguments)
    }
};

class QVZRQuenmarkConnection
{
public:
    using PrepareReply = std::function<void(const QVariantMap &info, const QString &errorText)>;
    using CallReply = std::function<void(const std::optional<QVariantList> &items, const QString &errorText)>;
    using Maker = std::function<std::shared_ptr<QVZRQuenmarkConnection>(std::shared_ptr<QVZRQuenmarkCallbacks>)>;

    virtual ~QVZRQuenmarkConnection() = default;

    // A new connection with the callbacks: the installed maker's, else the
    // default one.
    static std::shared_ptr<QVZRQuenmarkConnection> connection(std::shared_ptr<QVZRQuenmarkCallbacks> callbacks)
    {
        if (const Maker &make = maker())
            return make(std::move(callbacks));
        return std::shared_ptr<QVZRQuenmarkConnection>(new QVZRQuenmarkConnection);
    }
    // Installs the helper's maker (empty: the default again).
    static void setConnectionMaker(Maker make) { maker() = std::move(make); }

    static QString notAvailableText()
    {
        return QStringLiteral("The JavaScript helper could not be started: none is installed");
    }

    // Reads and evaluates the script; the reply once, with
    // {"functionNames": [...]} or an error text.
    virtual void prepare(const QVariantMap &dictionary, PrepareReply reply)
    {
        Q_UNUSED(dictionary)
        later([reply] { reply({}, notAvailableText()); });
    }
    // Calls the script's global function; the reply once, with the item
    // dictionaries or an error text.
    virtual void callFunctionNamed(const QString &name, const QVariantList &arguments, CallReply reply)
    {
        Q_UNUSED(name)
        Q_UNUSED(arguments)
        later([reply] { reply(std::nullopt, notAvailableText()); });
    }
    // Ends the connection; replies not yet given never come.
    virtual void invalidate() { }
    // Called once when the helper is lost (crashed, killed, sent damage)
    // while the connection is open, instead of any reply still to come.
    virtual void setInterruptionHandler(std::function<void()> handler) { Q_UNUSED(handler) }

protected:
    QVZRQuenmarkConnection() = default;

private:
    static void later(std::function<void()> work)
    {
        if (QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
        else
            work();
    }
    static Maker &maker()
    {
        static Maker installed;
        return installed;
    }
};

} // namespace zinnor
