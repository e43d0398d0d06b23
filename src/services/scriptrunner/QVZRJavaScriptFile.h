// The script global "File": synchronous access to the file system with the
// user's reach and nothing beyond — tests, folders and their listing,
// reading and writing text, bytes, property lists and JSON, bookmark data,
// and paths as file URLs. Paths have "~" expanded and their links resolved
// where the method says so; reads take regular files only, of a bounded
// size; writes are atomic, through a temporary file beside the target.
#pragma once

#include "QVZRQuenmarkHandler.h"

#include <QByteArray>
#include <QJSValue>
#include <optional>

namespace zinnor {

class QVZRJavaScriptFile : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
public:
    using QVZRJavaScriptExportedObject::QVZRJavaScriptExportedObject;

    // The largest file a script reads whole: far above any file a script
    // means to load into memory, and a bound for one that never ends.
    static constexpr qint64 MaximumReadSize = 256 * 1024 * 1024;

    // Each takes the call's arguments as an array.
    Q_INVOKABLE QJSValue exists(const QJSValue &arguments);
    Q_INVOKABLE QJSValue isDirectory(const QJSValue &arguments);
    Q_INVOKABLE QJSValue createDirectory(const QJSValue &arguments);
    Q_INVOKABLE QJSValue isReadable(const QJSValue &arguments);
    Q_INVOKABLE QJSValue isWritable(const QJSValue &arguments);
    Q_INVOKABLE QJSValue isExecutable(const QJSValue &arguments);
    Q_INVOKABLE QJSValue displayName(const QJSValue &arguments);
    Q_INVOKABLE QJSValue getDirectoryContents(const QJSValue &arguments);
    Q_INVOKABLE QJSValue readPlist(const QJSValue &arguments);
    Q_INVOKABLE QJSValue writePlist(const QJSValue &arguments);
    Q_INVOKABLE QJSValue readJSON(const QJSValue &arguments);
    Q_INVOKABLE QJSValue writeJSON(const QJSValue &arguments);
    Q_INVOKABLE QJSValue readText(const QJSValue &arguments);
    Q_INVOKABLE QJSValue writeText(const QJSValue &arguments);
    Q_INVOKABLE QJSValue readData(const QJSValue &arguments);
    Q_INVOKABLE QJSValue writeData(const QJSValue &arguments);
    Q_INVOKABLE QJSValue pathFromBookmarkData(const QJSValue &arguments);
    Q_INVOKABLE QJSValue pathFromBookmarkAtPath(const QJSValue &arguments);
    Q_INVOKABLE QJSValue fileURLForPath(const QJSValue &arguments);
    Q_INVOKABLE QJSValue pathForFileURL(const QJSValue &arguments);

    // "~" expanded, then links resolved when the item exists.
    static QString normalizedPath(const QString &path);
    static QString expandedTilde(const QString &path);
    // Writes the bytes through a new temporary file beside the path that
    // then replaces it (a link at the path is replaced, not written
    // through); false and the reason when that fails.
    static bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error);
    // JSON text as a script value (a bare string or number at the top
    // level too); undefined and the parser's message when it is not JSON.
    static QJSValue parseJSON(QJSEngine *engine, const QString &text, QString *error);
    // A script value as JSON text; null and the reason when the value holds
    // what JSON cannot (a function, undefined, an infinite number, a cycle).
    static QString serializeJSON(QJSEngine *engine, const QJSValue &value, bool pretty, QString *error);

private:
    QJSValue raise(const QString &message);
    std::optional<QByteArray> readFile(const QString &path);
    QJSValue resolveBookmarkData(const QByteArray &data);
};

} // namespace zinnor
