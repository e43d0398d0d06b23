// The script global "HTTP": synchronous loads of http and https URLs for
// JavaScript actions — GET and POST shortcuts for text, JSON, property-list
// and byte results and bodies, requests made first and loaded later, and
// several requests loaded in parallel with one call. The transfers run on
// a network thread of their own (nothing stored on disk, cookies in memory
// only); the script's thread waits until every transfer of its call ended.
//
// Redirects are followed here, hop by hop, so that what a script sent to
// one server never reaches another: a redirect to another scheme, host or
// port drops the credential headers, an https URL never leads to an http
// one, and cookies go back only to the scheme and port that set them.
#pragma once

#include "QVZRQuenmarkHandler.h"

#include <QByteArray>
#include <QJSValue>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <optional>

namespace zinnor {

// A request a script made with a create method and may pass back to
// loadRequest or loadRequests; scripts see no properties on it.
class QVZRJavaScriptHTTPRequest : public QObject
{
    Q_OBJECT
public:
    // The data types of bodies and results.
    enum DataType : quint64 { None = 0, Text = 1, PropertyList = 2, JSON = 3, Binary = 4 };

    QUrl url;
    QByteArray method;
    std::optional<QByteArray> body;
    QList<std::pair<QByteArray, QByteArray>> headerFields;
    // Seconds without progress before the transfer ends as timed out.
    double timeout = 60;
    quint64 resultType = Text;
};

// One request as it goes out, the first or one that follows a redirect.
struct QVZRHTTPRequestPlan {
    QUrl url;
    QByteArray method;
    std::optional<QByteArray> body;
    QList<std::pair<QByteArray, QByteArray>> headerFields;
    double timeout = 60;
};

// What an answer with a redirect status leads to: the next request, or the
// error that ends the transfer; neither when the answer is no redirect to
// follow (no Location, or a status that does not move the request).
struct QVZRHTTPRedirect {
    std::optional<QVZRHTTPRequestPlan> next;
    QString error;
};

// What a finished transfer left, before its body is converted for the
// script.
struct QVZRHTTPTransferResult {
    bool answered = false; // the server answered over HTTP
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headerFields;
    QByteArray body;
    QString error; // the transfer's failure, empty when it succeeded
    bool timedOut = false;
};

class QVZRJavaScriptHTTP : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
public:
    explicit QVZRJavaScriptHTTP(QVZRQuenmarkHandler *handler);
    ~QVZRJavaScriptHTTP() override;

    // The request timeout when a script gives none.
    static constexpr double DefaultTimeout = 60;
    // How many redirects one transfer follows.
    static constexpr int MaximumRedirects = 50;
    // The largest answer body a transfer takes; a larger one ends the
    // transfer with an error. Real answers to actions are far smaller.
    static constexpr qint64 DefaultMaximumBodySize = 256 * 1024 * 1024;
    static qint64 maximumBodySize();
    // For tests: a smaller limit, or the default again with 0.
    static void setMaximumBodySize(qint64 bytes);

    // The User-Agent of every request whose script gives none: the
    // application's, which Zinnor hands to the helper at its start
    // ("--user-agent"). Empty until then (the network library's own).
    static QString userAgent();
    static void setUserAgent(const QString &userAgent);

    // The request that follows an answer of that status and Location
    // header to the plan (see QVZRHTTPRedirect).
    static QVZRHTTPRedirect followRedirect(const QVZRHTTPRequestPlan &plan, int status, const QByteArray &location);
    // Whether a header field may carry a credential: such fields are not
    // sent on to another origin.
    static bool isCredentialHeaderField(const QByteArray &name);

    // Each takes the call's arguments as an array.
    Q_INVOKABLE QJSValue get(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createGetRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue getJSON(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createGetJSONRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue getPlist(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createGetPlistRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue getData(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createGetDataRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue post(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createPostRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue postJSON(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createPostJSONRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue postPlist(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createPostPlistRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue postData(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createPostDataRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue loadRequest(const QJSValue &arguments);
    Q_INVOKABLE QJSValue loadRequests(const QJSValue &arguments);

    // Aborts the transfers still running; their results say so.
    void cleanUp() override;

    // The result object of a finished transfer, its body converted to the
    // result type (the engine's thread).
    static QJSValue resultForTransfer(QJSEngine *engine, const QVZRHTTPTransferResult &transfer, quint64 resultType);

private:
    struct Network;

    QJSValue raise(const QString &message);
    // Null (with the error raised) when the arguments make no request.
    QVZRJavaScriptHTTPRequest *makeRequest(const QJSValue &arguments, const QByteArray &method, quint64 bodyType,
                                           quint64 resultType);
    QJSValue create(const QJSValue &arguments, const char *method, quint64 bodyType, quint64 resultType);
    QJSValue load(const QJSValue &arguments, const char *method, quint64 bodyType, quint64 resultType);
    QList<QVZRHTTPTransferResult> transfer(const QList<QVZRJavaScriptHTTPRequest *> &requests);

    std::unique_ptr<Network> m_network;
};

} // namespace zinnor
