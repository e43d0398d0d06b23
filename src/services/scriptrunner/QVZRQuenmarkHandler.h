// The script host of one connection to Quenmark: one engine on a thread of
// its own, which reads and evaluates the action's script once (prepare),
// lists its global functions, calls the one Zinnor names and turns what it
// returns into item dictionaries. It installs include, the String.prototype
// extensions (localize and the Base64 and data conversions) and the script
// globals, and sends the script's requests to Zinnor through the callback
// sender. All script code runs on the handler's thread, one task at a time;
// the public functions may be called from any thread and reply from the
// handler's thread.
#pragma once

#include <QHash>
#include <QJSValue>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>
#include <functional>
#include <memory>

class QJSEngine;

namespace zinnor {

class QVZRQuenmarkHandler;

// How the handler reaches Zinnor.
class QVZRQuenmarkCallbackSender
{
public:
    virtual ~QVZRQuenmarkCallbackSender() = default;
    // A callback that wants no answer.
    virtual void send(const QString &callback, const QVariantList &arguments) = 0;
    // A callback whose answer the script waits for: the reply is called once,
    // from any thread, with the answer (invalid when there is none).
    virtual void sendWithReply(const QString &callback, const QVariantList &arguments,
                               std::function<void(const QVariant &answer)> reply)
        = 0;
};

// The base of the objects the handler installs as script globals; cleanUp
// runs when the connection ends.
class QVZRJavaScriptExportedObject : public QObject
{
    Q_OBJECT
public:
    explicit QVZRJavaScriptExportedObject(QVZRQuenmarkHandler *handler)
        : m_handler(handler)
    {
    }
    QVZRQuenmarkHandler *handler() const { return m_handler; }
    virtual void cleanUp() { }

private:
    QVZRQuenmarkHandler *m_handler;
};

class QVZRQuenmarkHandler : public QObject
{
    Q_OBJECT
public:
    // (value, error text): the value is the prepare reply's dictionary or
    // the call's array of item dictionaries.
    using Reply = std::function<void(const QVariant &value, const QString &errorText)>;
    // Makes the global of that name for a handler (on the handler's thread).
    using GlobalMaker = std::function<QVZRJavaScriptExportedObject *(QVZRQuenmarkHandler *handler)>;

    explicit QVZRQuenmarkHandler(std::shared_ptr<QVZRQuenmarkCallbackSender> sender);
    // Cleans up and waits for the thread.
    ~QVZRQuenmarkHandler() override;

    // The script globals ("Action", "File", "HTTP", "Zinnor", "Plist", in
    // that order), made for each connection. None until they are installed.
    static void setGlobalMakers(QList<std::pair<QString, GlobalMaker>> makers);

    // Only the first prepare with a dictionary is honoured; a later one
    // never replies.
    void prepare(const QVariantMap &dictionary, Reply reply);
    void callFunctionNamed(const QString &name, const QVariantList &arguments, Reply reply);
    // Interrupts the script that runs, ends its waits for Zinnor, and
    // (on the handler's thread) cleans the globals up and drops the engine.
    // Replies not yet given never come.
    void invalidate();
    // Waits for the clean-up after invalidate; false when it did not end
    // within the time (a script the engine could not interrupt).
    bool waitForCleanUp(int milliseconds);

    // For the script globals, on the handler's thread.
    QJSEngine *engine() const { return m_engine; }
    QVariantMap scriptInfo() const { return m_scriptInfo; }
    QString actionBundlePath() const;
    QString zinnorBundlePath() const;
    QString scriptPath() const;
    qint64 optionFlags() const;
    bool isDebugLogEnabled() const;
    void log(const QString &text);
    void debugLog(const QString &text);
    // Waits for Zinnor's answer (the button's index; -1 when the connection
    // ended first).
    qint64 alertWithMessage(const QString &message, const QString &info, const QStringList &buttonTitles);
    QString clipboardString();
    void send(const QString &callback, const QVariantList &arguments = {});
    // Whether the connection ended: work that blocks the script (programs,
    // transfers) stops when it has.
    bool isInvalidated() const;

    // The script's include(name) and String.prototype.localize([table]);
    // `arguments` is the array of the script's arguments. include reads
    // only files that lie, once every link is followed, inside the action
    // bundle's "Contents/Scripts" or "Contents/Resources", or Zinnor's
    // shared scripts; anything else raises an error in the script.
    QJSValue include(const QJSValue &arguments);
    QJSValue localize(const QJSValue &self, const QJSValue &arguments);

    // The item dictionaries of a returned value.
    QVariantList resultItemsPropertiesForValue(const QJSValue &value) const;

private:
    void onScriptThread(std::function<void()> work);
    QString sharedScriptsFolder() const;
    // The folders include may read from, every link in them followed.
    QStringList includeFolders() const;
    Reply unlessInvalidated(Reply reply) const;
    void setUpContext();
    QJSValue scriptObjectFor(QVZRJavaScriptExportedObject *object);
    void cleanUpOnScriptThread();
    void logUnhandledException(const QJSValue &exception);
    QVariant waitForAnswer(const QString &callback, const QVariantList &arguments);
    const QHash<QString, QString> *localizationTableNamed(const QString &name);

    std::shared_ptr<QVZRQuenmarkCallbackSender> m_sender;
    QThread m_thread;
    QObject *m_threadContext = nullptr;
    QJSEngine *m_engine = nullptr;
    QVariantMap m_scriptInfo;
    bool m_prepared = false;
    bool m_scriptRead = false;
    QString m_scriptName;
    QString m_defaultTableName;
    QHash<QString, QHash<QString, QString>> m_localizationTables;
    QList<std::pair<QString, QVZRJavaScriptExportedObject *>> m_globals;

    // What invalidate touches from another thread, shared with the replies
    // of Zinnor that may come after the handler is gone.
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace zinnor
