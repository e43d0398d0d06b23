// A server's answer as a script's result object: the Content-Type line
// (its charset chooses the text encoding) and the body, converted to every
// result type. Whatever the bytes, the conversion ends with a result
// object that holds either the data or an error, and the response.
#include "FuzzSupport.h"
#include "QVZRJavaScriptHTTP.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace zinnor {

int fuzzHTTPResult(const uint8_t *data, size_t size)
{
    // Made once and let go while the application object still stands: an
    // engine destroyed after it would outlive what it needs.
    static QJSEngine *const engine = [] {
        qAddPostRoutine([] { delete engine; });
        return new QJSEngine;
    }();
    static int runs = 0;
    const QByteArray input = QVFuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    QVZRHTTPTransferResult transfer;
    transfer.answered = true;
    transfer.status = 200;
    transfer.headerFields.append({QByteArrayLiteral("Content-Type"), lineEnd < 0 ? QByteArray() : input.left(lineEnd)});
    transfer.body = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    for (quint64 type = QVZRJavaScriptHTTPRequest::None; type <= QVZRJavaScriptHTTPRequest::Binary; ++type) {
        const QJSValue result = QVZRJavaScriptHTTP::resultForTransfer(engine, transfer, type);
        QVFuzz::check(result.isObject(), "a result is an object");
        const bool hasData = result.hasOwnProperty(QStringLiteral("data"));
        const bool hasError = result.hasOwnProperty(QStringLiteral("error"));
        QVFuzz::check(type == QVZRJavaScriptHTTPRequest::None ? !hasData && !hasError : hasData != hasError,
                      "a result holds its data or an error");
        QVFuzz::check(result.property(QStringLiteral("response")).property(QStringLiteral("status")).toInt() == 200,
                      "the response is kept");
        if (engine->hasError())
            engine->catchError();
    }
    if (++runs % 256 == 0)
        engine->collectGarbage();
    return 0;
}

} // namespace zinnor
