// A script host driven the way Quenmark drives it, for the tests: a handler
// whose callbacks are recorded (and answered from a table), scripts written
// into an action bundle of the temporary home, and waits for the replies.
#pragma once

#include "QVZRJavaScriptGlobals.h"
#include "QVZRQuenmarkHandler.h"
#include "TestSupport.h"

#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <gtest/gtest.h>

namespace zinnor {

namespace QVTest {

class RecordingSender : public QVZRQuenmarkCallbackSender
{
public:
    void send(const QString &callback, const QVariantList &arguments) override
    {
        QMutexLocker locker(&mutex);
        sent.append({callback, arguments});
    }
    void sendWithReply(const QString &callback, const QVariantList &arguments,
                       std::function<void(const QVariant &)> reply) override
    {
        {
            QMutexLocker locker(&mutex);
            sent.append({callback, arguments});
            if (!answers.contains(callback)) {
                pending = reply;
                return;
            }
        }
        reply(answers.value(callback));
    }
    QList<std::pair<QString, QVariantList>> sentCopy()
    {
        QMutexLocker locker(&mutex);
        return sent;
    }
    QStringList logLines()
    {
        QStringList lines;
        for (const auto &[callback, arguments] : sentCopy()) {
            if (callback == QLatin1String("log"))
                lines.append(arguments.value(0).toString());
        }
        return lines;
    }

    QMutex mutex;
    QList<std::pair<QString, QVariantList>> sent;
    QHash<QString, QVariant> answers;
    std::function<void(const QVariant &)> pending;
};

struct Reply {
    QVariant value;
    QString error;
};

// Waits for one reply of the handler (the reply comes from its thread).
class ReplyWaiter
{
public:
    QVZRQuenmarkHandler::Reply callback()
    {
        return [this](const QVariant &value, const QString &error) {
            {
                QMutexLocker locker(&m_mutex);
                m_replies.append({value, error});
            }
            m_arrived.release();
        };
    }
    // The next reply; a failed test when none comes in time.
    Reply next(int timeoutMs = 30'000)
    {
        if (!m_arrived.tryAcquire(1, timeoutMs)) {
            ADD_FAILURE() << "no reply came";
            return {};
        }
        QMutexLocker locker(&m_mutex);
        return m_replies.takeFirst();
    }
    int count()
    {
        QMutexLocker locker(&m_mutex);
        return int(m_replies.size());
    }

private:
    QMutex m_mutex;
    QSemaphore m_arrived;
    QList<Reply> m_replies;
};

// An action bundle "A.zraction" of the temporary home with the script
// "a.js" and the other files given (paths below the bundle).
inline QString writeScriptBundle(const QByteArray &script, const QList<std::pair<QString, QByteArray>> &files = {})
{
    const QString bundle = homePath() + QStringLiteral("/Actions/A.zraction");
    QDir(bundle).removeRecursively();
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>org.example.a</string>"
              "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>\n");
    writeFile(bundle + QStringLiteral("/Contents/Scripts/a.js"), script);
    for (const auto &[path, content] : files)
        writeFile(bundle + u'/' + path, content);
    return bundle;
}

inline QVariantMap prepareDictionary(const QString &bundle, const QString &resultType = QStringLiteral("string"))
{
    return {
        {QStringLiteral("actionBundlePath"), bundle},
        {QStringLiteral("actionCachePath"), homePath() + QStringLiteral("/cache")},
        {QStringLiteral("actionSupportPath"), homePath() + QStringLiteral("/support")},
        {QStringLiteral("zinnorBundlePath"), homePath() + QStringLiteral("/zinnor")},
        {QStringLiteral("scriptPath"), bundle + QStringLiteral("/Contents/Scripts/a.js")},
        {QStringLiteral("scriptType"), QStringLiteral("default")},
        {QStringLiteral("resultType"), resultType},
        {QStringLiteral("optionFlags"), 0},
        {QStringLiteral("debugLogEnabled"), false},
    };
}

// A handler prepared with a script: prepare's reply, then calls.
struct PreparedScript {
    explicit PreparedScript(const QByteArray &script, const QString &resultType = QStringLiteral("string"),
                            const QList<std::pair<QString, QByteArray>> &files = {})
        : sender(std::make_shared<RecordingSender>())
        , handler(std::make_unique<QVZRQuenmarkHandler>(sender))
    {
        handler->prepare(prepareDictionary(writeScriptBundle(script, files), resultType), waiter.callback());
        prepared = waiter.next();
    }
    Reply call(const QString &name, const QVariantList &arguments = {})
    {
        handler->callFunctionNamed(name, arguments, waiter.callback());
        return waiter.next();
    }
    // The text that the function returns as its only item's title.
    QString title(const QString &name)
    {
        const Reply reply = call(name);
        if (!reply.error.isEmpty())
            return QStringLiteral("error: ") + reply.error;
        return reply.value.toList().value(0).toMap().value(QStringLiteral("title")).toString();
    }

    std::shared_ptr<RecordingSender> sender;
    std::unique_ptr<QVZRQuenmarkHandler> handler;
    ReplyWaiter waiter;
    Reply prepared;
};

// The helper's script globals, installed for the life of the value.
struct ScriptGlobalsInstalled {
    ScriptGlobalsInstalled() { QVZRInstallJavaScriptGlobals(); }
    ~ScriptGlobalsInstalled() { QVZRQuenmarkHandler::setGlobalMakers({}); }
};

// A script with the helper's globals whose run(code) evaluates the code
// and answers its string form, or "error: <message>" for what it throws.
// The prepare dictionary's values may be changed.
struct GlobalsScript {
    explicit GlobalsScript(const QVariantMap &changes = {}, const QList<std::pair<QString, QByteArray>> &files = {})
        : sender(std::make_shared<RecordingSender>())
        , handler(std::make_unique<QVZRQuenmarkHandler>(sender))
    {
        const QByteArray script = "function run(code) {\n"
                                  "  try { return [String((0, eval)(code))]; }\n"
                                  "  catch (e) { return ['error: ' + (e && e.message !== undefined ? e.message : e)]; }\n"
                                  "}\n";
        bundle = writeScriptBundle(script, files);
        QVariantMap dictionary = prepareDictionary(bundle);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            dictionary.insert(it.key(), it.value());
        handler->prepare(dictionary, waiter.callback());
        prepared = waiter.next();
    }
    QString eval(const QString &code, int timeoutMs = 30'000)
    {
        handler->callFunctionNamed(QStringLiteral("run"), {code}, waiter.callback());
        const Reply reply = waiter.next(timeoutMs);
        if (!reply.error.isEmpty())
            return QStringLiteral("uncaught: ") + reply.error;
        return reply.value.toList().value(0).toMap().value(QStringLiteral("title")).toString();
    }
    // Ends the connection the way the helper does, and waits for its
    // clean-up.
    bool end()
    {
        handler->invalidate();
        return handler->waitForCleanUp(30'000);
    }

    ScriptGlobalsInstalled installed;
    std::shared_ptr<RecordingSender> sender;
    std::unique_ptr<QVZRQuenmarkHandler> handler;
    ReplyWaiter waiter;
    Reply prepared;
    QString bundle;
};

} // namespace QVTest

} // namespace zinnor
