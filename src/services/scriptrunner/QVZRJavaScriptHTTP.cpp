/*
 * Gives scripts blocking HTTP calls on top of Qt's asynchronous network classes. makeRequest turns
 * a script's arguments into a request; create hands it to the script, while load and loadRequests
 * pass it to transfer, which copies it into a plan for the Network thread and waits on a
 * semaphore. There start sends each hop, keeps the cookies and asks followRedirect for the next
 * one, until a result is stored at its index. Back on the calling thread, resultForTransfer
 * decodes the body into a script object. cleanUp ends what still runs and drops the thread and its
 * cookies.
 */
#include "QVZRJavaScriptHTTP.h"

#include "QVZRJavaScriptAction.h"
#include "QVZRJavaScriptData.h"
#include "QVZRJavaScriptFile.h"
#include "QVZRJavaScriptValue.h"
#include "QVZRScriptRunnerLogging.h"

#include "QVPropertyList.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace zinnor {

namespace {

// A missing option, a value that is no string and an unknown name all give None, which makeRequest
// replaces with the default of the called method. Names match by exact letter case, so "JSON"
// gives None too.
quint64 dataTypeNamed(const QJSValue &value)
{
    const QString name = value.isString() ? value.toString() : QString();
    if (name == QLatin1String("text"))
        return QVZRJavaScriptHTTPRequest::Text;
    if (name == QLatin1String("plist"))
        return QVZRJavaScriptHTTPRequest::PropertyList;
    if (name == QLatin1String("json"))
        return QVZRJavaScriptHTTPRequest::JSON;
    if (name == QLatin1String("binary"))
        return QVZRJavaScriptHTTPRequest::Binary;
    return QVZRJavaScriptHTTPRequest::None;
}

// An option of the wrong kind counts as missing; the helper's log says so.
QJSValue typedOption(const QJSValue &options, const char *name, bool (QJSValue::*isKind)() const)
{
    if (!options.isObject())
        return QJSValue();
    const QJSValue value = options.property(QString::fromLatin1(name));
    if (value.isUndefined())
        return value;
    // The caller picks the test by a pointer to a QJSValue member such as isNumber. A null is not
    // undefined, so it is logged here and dropped like any other value of the wrong type.
    if (!(value.*isKind)()) {
        qCInfo(lcScriptRunner).noquote() << "Ignored the HTTP option" << name << "of the wrong type:" << value.toString();
        return QJSValue();
    }
    return value;
}

// The platform's texts of the common status codes; the class of the code
// for the rest.
QString localizedStatus(int status)
{
    static const QHash<int, QString> texts{
        {100, QStringLiteral("continue")},
        {101, QStringLiteral("switching protocols")},
        {200, QStringLiteral("no error")},
        {201, QStringLiteral("created")},
        {202, QStringLiteral("accepted")},
        {203, QStringLiteral("non-authoritative information")},
        {204, QStringLiteral("no content")},
        {205, QStringLiteral("reset content")},
        {206, QStringLiteral("partial content")},
        {300, QStringLiteral("multiple choices")},
        {301, QStringLiteral("moved permanently")},
        {302, QStringLiteral("found")},
        {303, QStringLiteral("see other")},
        {304, QStringLiteral("not modified")},
        {305, QStringLiteral("needs proxy")},
        {307, QStringLiteral("temporarily redirected")},
        {400, QStringLiteral("bad request")},
        {401, QStringLiteral("unauthorized")},
        {402, QStringLiteral("payment required")},
        {403, QStringLiteral("forbidden")},
        {404, QStringLiteral("not found")},
        {405, QStringLiteral("method not allowed")},
        {406, QStringLiteral("unacceptable")},
        {407, QStringLiteral("proxy authentication required")},
        {408, QStringLiteral("request timed out")},
        {409, QStringLiteral("conflict")},
        {410, QStringLiteral("no longer exists")},
        {411, QStringLiteral("length required")},
        {412, QStringLiteral("precondition failed")},
        {413, QStringLiteral("request too large")},
        {414, QStringLiteral("requested URL too long")},
        {415, QStringLiteral("unsupported media type")},
        {416, QStringLiteral("requested range not satisfiable")},
        {417, QStringLiteral("expectation failed")},
        {429, QStringLiteral("too many requests")},
        {500, QStringLiteral("internal server error")},
        {501, QStringLiteral("unimplemented")},
        {502, QStringLiteral("bad gateway")},
        {503, QStringLiteral("service unavailable")},
        {504, QStringLiteral("gateway timed out")},
        {505, QStringLiteral("unsupported version")},
    };
    // The table comes first, the ranges after it: 404 gives "not found", while 418 is not in the
    // table and falls to "client error". A code outside 100 to 599 gives "unknown".
    const auto text = texts.constFind(status);
    if (text != texts.cend())
        return text.value();
    if (status >= 100 && status < 200)
        return QStringLiteral("informational");
    if (status >= 200 && status < 300)
        return QStringLiteral("success");
    if (status >= 300 && status < 400)
        return QStringLiteral("redirected");
    if (status >= 400 && status < 500)
        return QStringLiteral("client error");
    if (status >= 500 && status < 600)
        return QStringLiteral("server error");
    return QStringLiteral("unknown");
}

// The URL-loading system's texts of its failures.
QString transferErrorText(QNetworkReply::NetworkError error, const QString &fallback)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The request timed out.");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("cancelled");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many HTTP redirects");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("unsupported URL");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The network connection was lost.");
    default:
        return fallback;
    }
}

// The charset a Content-Type declares; empty when none.
QString declaredCharset(const QList<std::pair<QByteArray, QByteArray>> &headerFields)
{
    for (const auto &[name, value] : headerFields) {
        if (name.compare("content-type", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &parameter : value.split(';')) {
            const QByteArray trimmed = parameter.trimmed();
            // The letter case is folded for the test alone; the value is cut from the original
            // after the eight characters of "charset=". So text/html; Charset="ISO-8859-1" gives
            // ISO-8859-1, without its quotes.
            if (trimmed.toLower().startsWith("charset=")) {
                QByteArray name = trimmed.mid(8).trimmed();
                if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                    name = name.mid(1, name.size() - 2);
                return QString::fromLatin1(name);
            }
        }
    }
    return QString();
}

// Form text: each pair's name and value in the body's encoding, then
// percent-encoded as a form is, so that "&", "=" and "+" in a value stay
// in that value.
std::optional<QByteArray> formComponent(const QString &text, const QString &encoding)
{
    const std::optional<QByteArray> bytes = QVZRTextEncoding::encode(text, encoding);
    if (!bytes)
        return std::nullopt;
    // Spaces are left out of the percent-encoding and turned into "+" afterwards. By then a real
    // "+" is already %2B, so the two stay apart: "a+b c" becomes "a%2Bb+c". In the other order
    // every space would end up as %2B.
    return bytes->toPercentEncoding(" ").replace(' ', '+');
}

// One limit for the whole process. It is atomic because start reads it on the network thread while
// setMaximumBodySize may store a new value from another.
std::atomic<qint64> bodySizeLimit{QVZRJavaScriptHTTP::DefaultMaximumBodySize};

// The User-Agent Zinnor handed over, read by the network thread.
struct SharedUserAgent
{
    QMutex mutex;
    QString value;
};
// A static local is built on first use, and C++ makes that safe between threads. The value must be
// read and written under the mutex, since a QString cannot be assigned in one thread while another
// copies it.
SharedUserAgent &sharedUserAgent()
{
    static SharedUserAgent instance;
    return instance;
}

bool hasHeaderField(const QList<std::pair<QByteArray, QByteArray>> &fields, const QByteArray &name)
{
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&name](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// The transfers of one call: their results by index, and one release of
// the semaphore for each that ended.
struct Transfers {
    // Guards results, which the network thread fills while the calling thread waits. The list gets
    // its full size before any transfer starts, so finish can write by index without growing it.
    QMutex mutex;
    QList<QVZRHTTPTransferResult> results;
    QSemaphore finished;

    // Must run exactly once for each index: a missing call leaves transfer waiting forever, a
    // second one lets it return before another result is there. The result is stored before the
    // release, so whoever acquires a permit finds a result behind it.
    void finish(qsizetype index, QVZRHTTPTransferResult result)
    {
        {
            QMutexLocker locker(&mutex);
            results[index] = std::move(result);
        }
        finished.release();
    }
};

QVZRHTTPTransferResult failedTransfer(const QString &error)
{
    QVZRHTTPTransferResult result;
    result.error = error;
    return result;
}

// What a finished reply left (network thread).
QVZRHTTPTransferResult resultOfReply(QNetworkReply *reply)
{
    QVZRHTTPTransferResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.answered = status.isValid();
    result.status = status.toInt();
    result.headerFields = reply->rawHeaderPairs();
    // Checked before the reply's error, because the abort that limitBody makes shows up as
    // OperationCanceledError and would be taken for a timeout below. The status and the header
    // fields are already in the result, so the script still sees them beside the error.
    if (reply->property("zinnorTooLarge").toBool()) {
        result.error = QStringLiteral("resource exceeds maximum size");
        return result;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // An answer of the server with an error status is no transfer failure:
    // its body is the result.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error < 300)
        || (error >= QNetworkReply::InternalServerError && error < 500);
    // Qt reports an error status as an error as well: a 404 arrives as ContentNotFoundError (203)
    // and lies in the first range, a 503 as ServiceUnavailableError (403) in the second. With a
    // status present neither counts as failed, and the body is read. Protocol errors from 301 up
    // stay outside both ranges.
    const bool failed = error != QNetworkReply::NoError && !(result.answered && statusError);
    if (failed) {
        // Qt's transfer timeout cancels the reply, so a cancellation without the mark that
        // abortAll sets is a timeout. With the mark it becomes "cancelled".
        result.timedOut = error == QNetworkReply::TimeoutError
            || (error == QNetworkReply::OperationCanceledError && !reply->property("zinnorAborted").toBool());
        result.error = result.timedOut ? QStringLiteral("The request timed out.")
                                       : transferErrorText(error, reply->errorString());
        // A timed-out transfer counts as unanswered even when its header fields had arrived, so
        // the script gets no response object. Other failures after the header fields keep theirs.
        result.answered = result.answered && !result.timedOut;
    } else {
        result.body = reply->readAll();
    }
    return result;
}

// Any scheme but https gets 80. Both users of this compare http and https URLs: start and
// followRedirect turn other schemes away first.
int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// Scheme, host and port: what a redirect must keep for credentials to
// follow it.
QString originOf(const QUrl &url)
{
    // The port is always written out, so an https URL with ":443" and one without a port give the
    // same text. The host is compared in its encoded, lower-case form, so an international name
    // and its ASCII spelling match.
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':'
        + QString::number(url.port(defaultPort(scheme)));
}

} // namespace

// Owns the network thread and what lives on it. Other threads reach it by posting work to context,
// and that work runs in the order it was posted, one piece at a time. The thread of the script
// must therefore never be this one, or the blocking waits would wait for themselves.
struct QVZRJavaScriptHTTP::Network {
    // A manager opens at most six connections to one host and queues the
    // rest: loadRequests spreads its transfers over as many managers as it
    // takes to start every one at once.
    static constexpr qsizetype TransfersPerManager = 6;

    QThread thread;
    // Lives on the network thread and receives the posted calls. It is also the parent of the
    // managers and cookie jars, which Qt requires to be on the same thread as their parent.
    QObject *context = nullptr;
    // Made and used on the network thread only.
    QList<QNetworkAccessManager *> managers;
    // The cookies of the connection, in memory only: one store for each
    // scheme and port, so that a cookie goes back only to the kind of
    // server that set it, never to another program on the same host.
    QHash<QString, QNetworkCookieJar *> cookieJars;
    // Set once the transfers were aborted: no redirect is followed after.
    bool aborted = false;
    QMutex mutex;
    // Replies that have started and not yet finished, kept so that abortAll can find them. A
    // QPointer turns null when its reply is deleted.
    QList<QPointer<QNetworkReply>> running;

    Network()
    {
        thread.setObjectName(QStringLiteral("HTTPQueue"));
        context = new QObject;
        // Moved before the thread starts, so every call posted to it runs there. An object with a
        // parent could not be moved, which is why the destructor has to delete this one by hand.
        context->moveToThread(&thread);
        thread.start();
    }
    ~Network()
    {
        // Managers and jars must be deleted on the thread they live on, so the deletion is posted
        // and waited for. Calls posted earlier, such as the one of abortAll, run first. The thread
        // must still be running its event loop here; after quit this would wait forever.
        QMetaObject::invokeMethod(
            context,
            [this] {
                qDeleteAll(managers);
                managers.clear();
                qDeleteAll(cookieJars);
                cookieJars.clear();
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        // Safe to delete from this thread once wait has returned, since nothing can run on the
        // object's own thread any more.
        delete context;
    }
    // The manager of the transfer with this index in one call (network
    // thread only). Nothing of the transfers is kept on disk.
    QNetworkAccessManager *managerForTransfer(qsizetype index)
    {
        // Indexes 0 to 5 use the first manager, 6 to 11 the second; the thirteenth transfer (index
        // 12) makes a third. The managers stay for later calls, which can then reuse connections
        // that are still open.
        while (managers.size() <= index / TransfersPerManager)
            managers.append(new QNetworkAccessManager(context));
        return managers.at(index / TransfersPerManager);
    }
    QNetworkCookieJar *cookieJarFor(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        // A reference into the hash: a new key inserts a null pointer, and the jar made below is
        // stored in its place. The key reads like "https:443", with the default port filled in.
        // The host is not part of it, because the jar itself matches cookies by domain and path.
        QNetworkCookieJar *&jar = cookieJars[scheme + u':' + QString::number(url.port(defaultPort(scheme)))];
        if (!jar)
            jar = new QNetworkCookieJar(context);
        return jar;
    }
    // Ends every running transfer; their results say so.
    void abortAll()
    {
        // Posted, not waited for: the caller goes on at once and learns of the end through the
        // results. Being set and read on the network thread alone, aborted needs no lock. It is
        // never reset, so a Network that was aborted sends nothing more.
        QMetaObject::invokeMethod(context, [this] {
            aborted = true;
            QMutexLocker locker(&mutex);
            // A copy, released from the lock before the loop. abort emits finished before it
            // returns, and that handler takes the same mutex and removes its reply from running;
            // holding the lock would deadlock, and walking the list itself would see it change.
            const QList<QPointer<QNetworkReply>> replies = running;
            locker.unlock();
            for (const QPointer<QNetworkReply> &reply : replies) {
                if (reply) {
                    // Set before abort, because the finished handler runs inside abort and reads
                    // it to tell a cancellation from a timeout.
                    reply->setProperty("zinnorAborted", true);
                    reply->abort();
                }
            }
        });
    }
    // Sends one request of a transfer and, while the answers redirect,
    // the requests that follow; the transfer's result goes to its index
    // (network thread).
    void start(const std::shared_ptr<Transfers> &transfers, qsizetype index, const QVZRHTTPRequestPlan &plan,
               int redirects)
    {
        // Checked for each hop, before anything is sent. The early ends in this method still go
        // through finish, so the waiting thread gets its permit.
        const QString scheme = plan.url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            transfers->finish(index, failedTransfer(QStringLiteral("unsupported URL")));
            return;
        }
        if (aborted) {
            transfers->finish(index, failedTransfer(QStringLiteral("cancelled")));
            return;
        }
        QNetworkRequest request(plan.url);
        for (const auto &[name, value] : plan.headerFields)
            request.setRawHeader(name, value);
        // The application's one User-Agent, unless the script gave its own.
        if (const QString userAgent = QVZRJavaScriptHTTP::userAgent();
            !userAgent.isEmpty() && !hasHeaderField(plan.headerFields, "User-Agent"))
            request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        // Seconds become whole milliseconds: 60 gives 60000. Qt takes an int, so a huge value from
        // a script is capped at the largest one, where the plain conversion would overflow. Every
        // hop of a redirect starts with the full timeout again.
        request.setTransferTimeout(int(qMin(plan.timeout * 1000.0, double(std::numeric_limits<int>::max()))));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Redirects and cookies are handled here, where each hop is judged.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // With both set to Manual the manager neither adds nor stores cookies of its own.
        // Otherwise its built-in jar would mix servers that cookieJarFor keeps apart by scheme and
        // port.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Looked up anew for each hop, so a cookie set by a redirect goes along with the request
        // that follows it. The header is set after the plan's own fields: cookies from the jar
        // replace a Cookie field the script gave, and with none in the jar that field stays.
        const QList<QNetworkCookie> cookies = cookieJarFor(plan.url)->cookiesForUrl(plan.url);
        if (!cookies.isEmpty())
            request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
        QNetworkAccessManager *manager = managerForTransfer(index);
        // A present but empty body is sent as a body of no bytes, which is different from having
        // none. That is why the plan holds an optional and not just an empty array.
        QNetworkReply *reply = plan.body ? manager->sendCustomRequest(request, plan.method, *plan.body)
                                         : manager->sendCustomRequest(request, plan.method);
        {
            QMutexLocker locker(&mutex);
            running.append(reply);
        }
        // A body past the limit ends the transfer as soon as it is known:
        // from the declared length, else as it arrives.
        const qint64 limit = bodySizeLimit.load();
        // The mark is set before abort, as the finished handler that runs inside it reads the
        // mark. Testing it first also keeps a later progress signal from aborting a second time. A
        // body of exactly the limit passes; one byte more does not.
        const auto limitBody = [reply, limit](qint64 size) {
            if (size > limit && !reply->property("zinnorTooLarge").toBool()) {
                reply->setProperty("zinnorTooLarge", true);
                reply->abort();
            }
        };
        // A server may leave the length out, and then downloadProgress below does the counting.
        // The limit was read once for this request, so a change in the meantime does not affect
        // it.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limitBody] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                limitBody(length.toLongLong());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [limitBody](qint64 received, qint64) { limitBody(received); });
        // Captures the plan by value, since the reference given to start is gone by the time the
        // reply ends. The shared pointer keeps the results alive for as long as a reply can still
        // write to them.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, transfers, reply, index, plan, redirects] {
            {
                QMutexLocker locker(&mutex);
                running.removeAll(reply);
            }
            // Deleted later and not at once, because this code runs inside a signal of the reply
            // itself, which is still read below.
            reply->deleteLater();
            QVZRHTTPTransferResult result = resultOfReply(reply);
            // Without an answer there are no cookies to keep and no redirect to follow; the error
            // is the result.
            if (!result.answered)
                return transfers->finish(index, std::move(result));
            // Every answer's cookies are kept, a redirect's too.
            const QVariant setCookies = reply->header(QNetworkRequest::SetCookieHeader);
            if (setCookies.isValid())
                cookieJarFor(plan.url)->setCookiesFromUrl(setCookies.value<QList<QNetworkCookie>>(), plan.url);
            // An answered transfer can still have failed, by its size or by a connection that
            // broke off. Its cookies were kept above, but its redirect is not followed.
            if (!result.error.isEmpty())
                return transfers->finish(index, std::move(result));
            const QVZRHTTPRedirect redirect
                = QVZRJavaScriptHTTP::followRedirect(plan, result.status, reply->rawHeader("Location"));
            // redirects counts the hops already followed, starting at 0, so exactly
            // MaximumRedirects of them are allowed. The index stays the same for the whole chain
            // and finish is not called here: the last hop does that once for all of them.
            if (redirect.next && redirects < QVZRJavaScriptHTTP::MaximumRedirects)
                return start(transfers, index, *redirect.next, redirects + 1);
            // Reached with a next plan just when the limit is used up. The redirect's own answer
            // stays in the result, so the script gets the error together with a response that
            // shows, for example, status 302.
            if (redirect.next || !redirect.error.isEmpty()) {
                result.error = redirect.next ? QStringLiteral("too many HTTP redirects") : redirect.error;
                result.body.clear();
            }
            transfers->finish(index, std::move(result));
        });
    }
};

QVZRJavaScriptHTTP::QVZRJavaScriptHTTP(QVZRQuenmarkHandler *handler)
    : QVZRJavaScriptExportedObject(handler)
{
}

// Defined here, where Network is complete; a unique_ptr cannot delete a type that is merely
// declared, as it would be in the header.
QVZRJavaScriptHTTP::~QVZRJavaScriptHTTP() = default;

// Returns undefined so that a caller can leave with "return raise(...)". Code must return to the
// script right after it and not go on with the call.
QJSValue QVZRJavaScriptHTTP::raise(const QString &message)
{
    QVZRSetExceptionWithNewErrorFromMessage(handler()->engine(), message);
    return QJSValue();
}

// Checks the arguments and builds the request without sending anything. The caller owns the
// result: create gives it to the script's collector, load to a unique_ptr. A null result means the
// call must end at once. The unique_ptr inside frees a half-built request on each early return.
QVZRJavaScriptHTTPRequest *QVZRJavaScriptHTTP::makeRequest(const QJSValue &arguments, const QByteArray &method,
                                                           quint64 defaultBodyType, quint64 defaultResultType)
{
    QJSEngine *engine = handler()->engine();
    const QJSValue urlValue = arguments.property(0);
    QJSValue options = arguments.property(1);
    // The second argument may be missing, undefined, null, an object or a number; a string or a
    // boolean raises. A bare number is short for the timeout, so (url, 30) acts like (url,
    // {timeout: 30}).
    const bool optionsFit = QVZRJavaScriptArgumentCount(arguments) < 2 || options.isUndefined() || options.isNull()
        || options.isObject() || options.isNumber();
    if (!urlValue.isString() || !optionsFit) {
        raise(QStringLiteral("Expected (url, [options]) arguments"));
        return nullptr;
    }
    // Strict parsing refuses a malformed URL instead of repairing it, so the script hears of a
    // stray character and no altered address is requested.
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    if (urlValue.toString().isEmpty() || !url.isValid()) {
        raise(QStringLiteral("Invalid URL: %1").arg(urlValue.toString()));
        return nullptr;
    }
    if (options.isNumber()) {
        QJSValue object = engine->newObject();
        object.setProperty(QStringLiteral("timeout"), options);
        options = object;
    }

    auto request = std::make_unique<QVZRJavaScriptHTTPRequest>();
    request->url = url;
    request->method = method;

    const QJSValue timeout = typedOption(options, "timeout", &QJSValue::isNumber);
    // Zero, a negative number and NaN fail the comparison and give the default, just like a
    // missing option.
    request->timeout = timeout.isNumber() && timeout.toNumber() > 0 ? timeout.toNumber() : DefaultTimeout;

    const QJSValue headerFields = typedOption(options, "headerFields", &QJSValue::isObject);
    bool hasContentType = false;
    if (headerFields.isObject()) {
        QVZRJavaScriptEnumerateProperties(engine, headerFields, [&](const QString &name, const QJSValue &value, bool *) {
            const QByteArray field = name.toUtf8();
            // One value per name, whatever its letter case: a later one
            // replaces an earlier.
            request->headerFields.removeIf(
                [&field](const auto &pair) { return pair.first.compare(field, Qt::CaseInsensitive) == 0; });
            // The value is turned into text whatever its type, so a number works as well.
            // {"accept": "a", "Accept": "b"} leaves the single field Accept with "b".
            request->headerFields.append({field, value.toString().toUtf8()});
            if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
                hasContentType = true;
        });
    }

    const QJSValue methodOption = typedOption(options, "method", &QJSValue::isString);
    if (methodOption.isString())
        request->method = methodOption.toString().toUtf8();

    const QJSValue body = options.isObject() ? options.property(QStringLiteral("body")) : QJSValue();
    // Presence is tested apart from the value, because {body: undefined} is a body that was given:
    // a JSON or text request then reports it, while a missing key just means no body.
    if (options.isObject() && options.hasProperty(QStringLiteral("body"))) {
        quint64 bodyType = dataTypeNamed(typedOption(options, "bodyType", &QJSValue::isString));
        // For the GET calls the default is None as well, so a body given without a bodyType
        // reaches the default case of the switch and is not sent.
        if (bodyType == QVZRJavaScriptHTTPRequest::None)
            bodyType = defaultBodyType;
        QByteArray bytes;
        QByteArray contentType;
        bool hasBody = true;
        switch (bodyType) {
        case QVZRJavaScriptHTTPRequest::Text: {
            const QJSValue encodingOption = typedOption(options, "bodyTextEncoding", &QJSValue::isString);
            const QString encoding = encodingOption.isString() ? encodingOption.toString() : QStringLiteral("UTF-8");
            if (!QVZRTextEncoding::isKnown(encoding)) {
                raise(QStringLiteral("Invalid body encoding: %1").arg(encoding));
                return nullptr;
            }
            const QString unconvertible = QStringLiteral("Unable to converet body to \"%1\" encoding: %2");
            // A string is sent as it stands, without escaping, so the script must have
            // form-encoded it if the server expects that. An object is encoded here: {a: "1 2", b:
            // "x&y"} becomes a=1+2&b=x%26y.
            if (body.isString()) {
                const std::optional<QByteArray> encoded = QVZRTextEncoding::encode(body.toString(), encoding);
                if (!encoded) {
                    raise(unconvertible.arg(encoding, body.toString()));
                    return nullptr;
                }
                bytes = *encoded;
            } else if (body.isObject() && !QVZRJavaScriptIsFunction(body)) {
                QList<QByteArray> pairs;
                bool failed = false;
                QVZRJavaScriptEnumerateProperties(engine, body, [&](const QString &name, const QJSValue &value,
                                                                   bool *stop) {
                    const std::optional<QByteArray> key = formComponent(name, encoding);
                    const std::optional<QByteArray> text = formComponent(value.toString(), encoding);
                    if (!key || !text) {
                        // The callback cannot return from makeRequest, so it notes the failure,
                        // stops the enumeration and leaves the raising to the code after it.
                        failed = true;
                        *stop = true;
                        return;
                    }
                    pairs.append(*key + '=' + *text);
                });
                if (failed) {
                    raise(unconvertible.arg(encoding, body.toString()));
                    return nullptr;
                }
                bytes = pairs.join('&');
            } else {
                raise(QStringLiteral("Body is not a string or an object: %1").arg(body.toString()));
                return nullptr;
            }
            contentType = "application/x-www-form-urlencoded";
            break;
        }
        case QVZRJavaScriptHTTPRequest::PropertyList: {
            const QJSValue format = typedOption(options, "bodyPlistFormat", &QJSValue::isString);
            const bool binary = format.isString() && format.toString() == QLatin1String("binary");
            QVError error;
            const QVariant value = QVZRJavaScriptToPropertyListValue(engine, body);
            // Any property list has at least some bytes, so an empty array stands for failure. The
            // error object is filled by toData alone; when the value could not be converted in the
            // first place it stays null, and the general message below is used.
            bytes = value.isValid()
                ? QVPropertyList::toData(value, binary ? QVPropertyList::Format::Binary : QVPropertyList::Format::XML,
                                         &error)
                : QByteArray();
            if (bytes.isEmpty()) {
                raise(error.isNull() ? QStringLiteral("Property list invalid for format: %1").arg(body.toString())
                                     : error.localizedDescription());
                return nullptr;
            }
            contentType = binary ? "application/octet-stream" : "application/xml";
            break;
        }
        case QVZRJavaScriptHTTPRequest::JSON: {
            const QJSValue pretty = typedOption(options, "bodyJSONPrettyPrint", &QJSValue::isBool);
            QString error;
            const QString text = QVZRJavaScriptFile::serializeJSON(engine, body, pretty.toBool(), &error);
            // Null, not empty, marks the failure, as serializeJSON promises.
            if (text.isNull()) {
                raise(QStringLiteral("Unable to convert body to JSON: %1").arg(body.toString()));
                return nullptr;
            }
            bytes = text.toUtf8();
            contentType = "application/json";
            break;
        }
        case QVZRJavaScriptHTTPRequest::Binary: {
            // Undefined and null mean no body; anything else must be bytes,
            // not silently nothing.
            if (body.isUndefined() || body.isNull()) {
                hasBody = false;
                break;
            }
            // Three kinds of value count as bytes: the script's own data object, an ArrayBuffer
            // and a Uint8Array. Other typed arrays and plain strings raise.
            const bool isBytes = qobject_cast<QVZRJavaScriptData *>(body.toQObject())
                || QVZRJavaScriptIsInstanceOfConstructor(engine, body, QStringLiteral("ArrayBuffer"))
                || QVZRJavaScriptIsInstanceOfConstructor(engine, body, QStringLiteral("Uint8Array"));
            if (!isBytes) {
                raise(QStringLiteral("Body is not a data object: %1").arg(body.toString()));
                return nullptr;
            }
            const std::optional<QByteArray> data = QVZRJavaScriptData::dataWithJavaScriptValue(engine, body);
            if (!data)
                return nullptr;
            bytes = *data;
            contentType = "application/octet-stream";
            break;
        }
        default:
            hasBody = false;
            break;
        }
        // An empty text still counts as a body and gets its Content-Type. The type chosen above is
        // added just when headerFields had none, so the script's own always wins and the field
        // never appears twice.
        if (hasBody) {
            request->body = bytes;
            if (!hasContentType)
                request->headerFields.append({QByteArrayLiteral("Content-Type"), contentType});
        }
    }

    const quint64 resultType = dataTypeNamed(typedOption(options, "resultType", &QJSValue::isString));
    // The same fallback as for the body type: an unknown or missing name keeps what the called
    // method promises, such as JSON for getJSON.
    request->resultType = resultType != QVZRJavaScriptHTTPRequest::None ? resultType : defaultResultType;
    return request.release();
}

// Sends nothing; the script passes the object to loadRequest or loadRequests when it wants to.
QJSValue QVZRJavaScriptHTTP::create(const QJSValue &arguments, const char *method, quint64 bodyType,
                                    quint64 resultType)
{
    QVZRJavaScriptHTTPRequest *request = makeRequest(arguments, method, bodyType, resultType);
    if (!request)
        return QJSValue();
    // The script's garbage collector owns it.
    QJSEngine::setObjectOwnership(request, QJSEngine::JavaScriptOwnership);
    return handler()->engine()->newQObject(request);
}

QJSValue QVZRJavaScriptHTTP::load(const QJSValue &arguments, const char *method, quint64 bodyType, quint64 resultType)
{
    // The request never reaches the script here, so it is owned locally and must live until the
    // result type is read at the end.
    std::unique_ptr<QVZRJavaScriptHTTPRequest> request(makeRequest(arguments, method, bodyType, resultType));
    if (!request)
        return QJSValue();
    const QList<QVZRHTTPTransferResult> results = transfer({request.get()});
    if (results.isEmpty())
        return QJSValue();
    return resultForTransfer(handler()->engine(), results.first(), request->resultType);
}

using Request = QVZRJavaScriptHTTPRequest;

// In these wrappers the two types are defaults that the options bodyType and resultType can
// override: first how a given body is encoded, then how the answer is decoded.
QJSValue QVZRJavaScriptHTTP::get(const QJSValue &a) { return load(a, "GET", Request::None, Request::Text); }
QJSValue QVZRJavaScriptHTTP::createGetRequest(const QJSValue &a) { return create(a, "GET", Request::None, Request::Text); }
QJSValue QVZRJavaScriptHTTP::getJSON(const QJSValue &a) { return load(a, "GET", Request::None, Request::JSON); }
QJSValue QVZRJavaScriptHTTP::createGetJSONRequest(const QJSValue &a)
{
    return create(a, "GET", Request::None, Request::JSON);
}
QJSValue QVZRJavaScriptHTTP::getPlist(const QJSValue &a) { return load(a, "GET", Request::None, Request::PropertyList); }
QJSValue QVZRJavaScriptHTTP::createGetPlistRequest(const QJSValue &a)
{
    return create(a, "GET", Request::None, Request::PropertyList);
}
QJSValue QVZRJavaScriptHTTP::getData(const QJSValue &a) { return load(a, "GET", Request::None, Request::Binary); }
QJSValue QVZRJavaScriptHTTP::createGetDataRequest(const QJSValue &a)
{
    return create(a, "GET", Request::None, Request::Binary);
}
// Text as the body type means that an object given as body is sent as a form.
QJSValue QVZRJavaScriptHTTP::post(const QJSValue &a) { return load(a, "POST", Request::Text, Request::Text); }
QJSValue QVZRJavaScriptHTTP::createPostRequest(const QJSValue &a) { return create(a, "POST", Request::Text, Request::Text); }
// The default type covers what is sent and not what comes back: the answer is given as text unless
// resultType asks for "json".
QJSValue QVZRJavaScriptHTTP::postJSON(const QJSValue &a) { return load(a, "POST", Request::JSON, Request::Text); }
QJSValue QVZRJavaScriptHTTP::createPostJSONRequest(const QJSValue &a)
{
    return create(a, "POST", Request::JSON, Request::Text);
}
QJSValue QVZRJavaScriptHTTP::postPlist(const QJSValue &a)
{
    return load(a, "POST", Request::PropertyList, Request::Text);
}
QJSValue QVZRJavaScriptHTTP::createPostPlistRequest(const QJSValue &a)
{
    return create(a, "POST", Request::PropertyList, Request::Text);
}
QJSValue QVZRJavaScriptHTTP::postData(const QJSValue &a) { return load(a, "POST", Request::Binary, Request::Text); }
QJSValue QVZRJavaScriptHTTP::createPostDataRequest(const QJSValue &a)
{
    return create(a, "POST", Request::Binary, Request::Text);
}
// Starts with the same defaults as createGetRequest; the options method, bodyType and resultType
// turn it into any other kind of request.
QJSValue QVZRJavaScriptHTTP::createRequest(const QJSValue &a) { return create(a, "GET", Request::None, Request::Text); }

QJSValue QVZRJavaScriptHTTP::loadRequest(const QJSValue &arguments)
{
    auto *request = qobject_cast<QVZRJavaScriptHTTPRequest *>(arguments.property(0).toQObject());
    // Anything that is no request object is treated as the (url, [options]) form, so a wrong
    // argument gets the message of makeRequest.
    if (!request)
        return get(arguments);
    const QList<QVZRHTTPTransferResult> results = transfer({request});
    if (results.isEmpty())
        return QJSValue();
    return resultForTransfer(handler()->engine(), results.first(), request->resultType);
}

QJSValue QVZRJavaScriptHTTP::loadRequests(const QJSValue &arguments)
{
    QJSEngine *engine = handler()->engine();
    const QJSValue given = arguments.property(0);
    QJSValueList elements;
    // A single request without an array is accepted as a list of one. Undefined and null give an
    // empty list, for which transfer starts nothing and the script gets an empty array.
    if (QVZRJavaScriptIsArray(given)) {
        const quint32 length = given.property(QStringLiteral("length")).toUInt();
        for (quint32 i = 0; i < length; ++i)
            elements.append(given.property(i));
    } else if (!given.isUndefined() && !given.isNull()) {
        elements.append(given);
    }
    QList<QVZRJavaScriptHTTPRequest *> requests;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // All elements are checked before the first transfer starts, so one wrong element means
        // that no request is sent at all.
        auto *request = qobject_cast<QVZRJavaScriptHTTPRequest *>(elements.at(i).toQObject());
        if (!request)
            return raise(QStringLiteral("Expected loadRequests(requests), but object at index %1 is not a "
                                        "HTTPRequest. Use HTTP.createRequest() to create one.")
                             .arg(i));
        requests.append(request);
    }
    const QList<QVZRHTTPTransferResult> results = transfer(requests);
    QJSValue array = engine->newArray(quint32(results.size()));
    // Results stand in the order of the requests, however the transfers ended. One that failed
    // holds its own error at its place and does not affect the others.
    for (qsizetype i = 0; i < results.size(); ++i)
        array.setProperty(quint32(i), resultForTransfer(engine, results.at(i), requests.at(i)->resultType));
    return array;
}

QList<QVZRHTTPTransferResult> QVZRJavaScriptHTTP::transfer(const QList<QVZRJavaScriptHTTPRequest *> &requests)
{
    if (requests.isEmpty())
        return {};
    // The thread is made by the first call that needs it, so a script that never uses HTTP costs
    // none. Later calls share it, and with it the cookies and open connections.
    if (!m_network)
        m_network = std::make_unique<Network>();
    Network *network = m_network.get();

    // Shared with the network thread, which may still be leaving finish when the last permit wakes
    // this one; the copies held there keep the semaphore valid until then.
    auto transfers = std::make_shared<Transfers>();
    transfers->results.resize(requests.size());
    // Copies for the network thread: the requests belong to the script.
    QList<QVZRHTTPRequestPlan> plans;
    for (const QVZRJavaScriptHTTPRequest *request : requests)
        plans.append({request->url, request->method, request->body, request->headerFields, request->timeout});
    // Posts one call that starts every transfer, so none waits for another. The raw network
    // pointer holds because this method does not return before all of them have ended.
    QMetaObject::invokeMethod(network->context, [network, transfers, plans] {
        for (qsizetype index = 0; index < plans.size(); ++index)
            network->start(transfers, index, plans.at(index), 0);
    });

    // Every transfer ends, at the latest at its timeout; the end of the
    // connection ends them at once.
    qsizetype remaining = requests.size();
    bool aborting = false;
    while (remaining > 0) {
        // Waits at most 100 ms at a time, so an invalidated handler is noticed within about that
        // time even when no transfer ends.
        if (transfers->finished.tryAcquire(1, 100)) {
            --remaining;
            continue;
        }
        if (!aborting && handler()->isInvalidated()) {
            // Asked for once; the loop then goes on until each aborted transfer has delivered its
            // result. Leaving early would return a list with unfilled places.
            aborting = true;
            network->abortAll();
        }
    }
    QMutexLocker locker(&transfers->mutex);
    return transfers->results;
}

void QVZRJavaScriptHTTP::cleanUp()
{
    if (!m_network)
        return;
    // The order holds because both steps post to the same context: replies are aborted and report
    // their end first, then the destructor deletes the managers. Calling this again does nothing,
    // and a transfer after it would begin with a new thread and no cookies.
    m_network->abortAll();
    m_network.reset();
}

qint64 QVZRJavaScriptHTTP::maximumBodySize()
{
    return bodySizeLimit.load();
}

void QVZRJavaScriptHTTP::setMaximumBodySize(qint64 bytes)
{
    // Zero or less restores the default and does not mean "no limit". Requests already running
    // keep the limit they started with.
    bodySizeLimit.store(bytes > 0 ? bytes : DefaultMaximumBodySize);
}

QString QVZRJavaScriptHTTP::userAgent()
{
    SharedUserAgent &shared = sharedUserAgent();
    QMutexLocker locker(&shared.mutex);
    // Returns a copy made under the lock. start calls this on the network thread for every hop.
    return shared.value;
}

void QVZRJavaScriptHTTP::setUserAgent(const QString &userAgent)
{
    SharedUserAgent &shared = sharedUserAgent();
    QMutexLocker locker(&shared.mutex);
    // Takes effect from the next request or redirect hop. With an empty value start leaves the
    // header to Qt.
    shared.value = userAgent;
}

bool QVZRJavaScriptHTTP::isCredentialHeaderField(const QByteArray &name)
{
    // Authorization, Proxy-Authorization, Cookie and the many names that
    // services give their keys and tokens (X-API-Key, X-Auth-Token,
    // Private-Token, X-Goog-Api-Key, ...). A harmless field that happens
    // to match only stays behind.
    static const char *const parts[]
        = {"auth", "cookie", "token", "key", "secret", "session", "password", "passwd", "credential", "signature"};
    // The parts are matched anywhere in the lower-cased name, so a part added to the list must be
    // written in lower case or it will never match.
    const QByteArray lower = name.toLower();
    return std::any_of(std::begin(parts), std::end(parts), [&lower](const char *part) { return lower.contains(part); });
}

QVZRHTTPRedirect QVZRJavaScriptHTTP::followRedirect(const QVZRHTTPRequestPlan &plan, int status,
                                                    const QByteArray &location)
{
    // 300, 304 and 305 are not followed although they belong to the same class. For them, and for
    // an answer without a Location, the result has neither a plan nor an error, which tells start
    // that this answer is the final one.
    const bool moves = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const QByteArray given = location.trimmed();
    if (!moves || given.isEmpty())
        return {};
    // Resolves a relative Location against the URL of this hop: "/b" keeps scheme, host and port
    // and replaces the path. The tolerant mode accepts small mistakes that servers make, such as
    // an unencoded space.
    const QUrl target = plan.url.resolved(QUrl(QString::fromUtf8(given), QUrl::TolerantMode));
    if (!target.isValid() || target.host().isEmpty())
        return {std::nullopt, QStringLiteral("bad URL")};
    const QString from = plan.url.scheme().toLower();
    const QString to = target.scheme().toLower();
    if (to != QLatin1String("http") && to != QLatin1String("https"))
        return {std::nullopt, QStringLiteral("unsupported URL")};
    // What was meant for a secure connection never goes out in the clear.
    if (from == QLatin1String("https") && to == QLatin1String("http"))
        return {std::nullopt, QStringLiteral("refused a redirect from https to http")};

    QVZRHTTPRequestPlan next = plan;
    next.url = target;
    // The names are lower-cased before the test, so the tests passed in must compare with
    // lower-case text.
    const auto dropFields = [&next](const auto &matches) {
        next.headerFields.removeIf(
            [&matches](const std::pair<QByteArray, QByteArray> &field) { return matches(field.first.toLower()); });
    };
    // As browsers do: See Other always, and Moved or Found after a POST,
    // continue with a GET without the body.
    const bool toGet
        = (status == 303 && plan.method != "HEAD") || ((status == 301 || status == 302) && plan.method == "POST");
    // 307 and 308 repeat the method and the body, and so do 301 and 302 after a method other than
    // POST: a PUT answered with 302 stays a PUT, while with 303 it becomes a GET. HEAD stays HEAD
    // throughout.
    if (toGet) {
        next.method = "GET";
        next.body.reset();
        // These fields describe the body that was just dropped; a GET that still carried them
        // would announce content it does not have.
        dropFields([](const QByteArray &name) {
            return name == "content-type" || name == "content-length" || name == "content-encoding"
                || name == "content-language" || name == "content-location";
        });
    }
    // Another port or a step from http to https is another origin too. The fields are gone from
    // the plan for good: if a later hop leads back to the first server, they are not added again.
    if (originOf(target) != originOf(plan.url))
        dropFields([](const QByteArray &name) { return isCredentialHeaderField(name); });
    return {std::move(next), QString()};
}

QJSValue QVZRJavaScriptHTTP::resultForTransfer(QJSEngine *engine, const QVZRHTTPTransferResult &transfer,
                                               quint64 resultType)
{
    QJSValue result = engine->newObject();
    // Data and response are set independently. A 404 with a body gives data and a response with
    // status 404 and no error, so a script must look at the status itself.
    if (transfer.error.isEmpty()) {
        const QByteArray &body = transfer.body;
        switch (resultType) {
        case QVZRJavaScriptHTTPRequest::Text: {
            if (body.isEmpty()) {
                result.setProperty(QStringLiteral("data"), QString());
                break;
            }
            QString encoding = declaredCharset(transfer.headerFields);
            // A missing charset and one the converter does not know are both read as UTF-8. An
            // error is reported when the bytes do not fit the chosen encoding.
            if (encoding.isEmpty() || !QVZRTextEncoding::isKnown(encoding))
                encoding = QStringLiteral("UTF-8");
            const std::optional<QString> text = QVZRTextEncoding::decode(body, encoding);
            if (text)
                result.setProperty(QStringLiteral("data"), *text);
            else
                result.setProperty(QStringLiteral("error"), QStringLiteral("Unable to parse data as string"));
            break;
        }
        case QVZRJavaScriptHTTPRequest::PropertyList: {
            if (body.isEmpty()) {
                result.setProperty(QStringLiteral("data"), engine->newObject());
                break;
            }
            QString error;
            const QVariant value = QVZRJavaScriptPlist::parsePropertyList(body, &error);
            if (value.isValid())
                result.setProperty(QStringLiteral("data"), QVZRJavaScriptFromPropertyListValue(engine, value));
            else
                result.setProperty(QStringLiteral("error"), error);
            break;
        }
        case QVZRJavaScriptHTTPRequest::JSON: {
            // An empty body would be a parse error, so an answer such as 204 gives an empty object
            // instead. The property list case above does the same.
            if (body.isEmpty()) {
                result.setProperty(QStringLiteral("data"), engine->newObject());
                break;
            }
            const std::optional<QString> text = QVZRTextEncoding::decode(body, QStringLiteral("UTF-8"));
            QString error;
            const QJSValue value = text ? QVZRJavaScriptFile::parseJSON(engine, *text, &error) : QJSValue();
            if (!text)
                error = QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
            // Decided by the error and not by the value, because the JSON text "null" is valid and
            // gives a null value with no error.
            if (error.isNull())
                result.setProperty(QStringLiteral("data"), value);
            else
                result.setProperty(QStringLiteral("error"), error);
            break;
        }
        case QVZRJavaScriptHTTPRequest::Binary:
            result.setProperty(QStringLiteral("data"), QVZRJavaScriptData::wrap(engine, body));
            break;
        default:
            break;
        }
    } else {
        result.setProperty(QStringLiteral("error"), transfer.error);
        // Present just when true; otherwise the script reads undefined, which counts as false.
        if (transfer.timedOut)
            result.setProperty(QStringLiteral("timedOut"), true);
    }
    if (transfer.answered) {
        QJSValue response = engine->newObject();
        response.setProperty(QStringLiteral("status"), transfer.status);
        response.setProperty(QStringLiteral("localizedStatus"), localizedStatus(transfer.status));
        QJSValue headers = engine->newObject();
        for (const auto &[name, value] : transfer.headerFields) {
            const QString key = QString::fromLatin1(name);
            const QJSValue earlier = headers.property(key);
            const QString text = QString::fromLatin1(value);
            // A repeated field is joined in the order received: "a" and "b" give "a, b". The test
            // for a string also passes over what a new object inherits, so a field named
            // "toString" does not get the text of that function in front of it.
            headers.setProperty(key, earlier.isString() ? earlier.toString() + QStringLiteral(", ") + text : text);
        }
        response.setProperty(QStringLiteral("headerFields"), headers);
        result.setProperty(QStringLiteral("response"), response);
    }
    return result;
}

} // namespace zinnor

#include "moc_QVZRJavaScriptHTTP.cpp"
