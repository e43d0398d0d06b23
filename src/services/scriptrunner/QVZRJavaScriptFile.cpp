/*
 * Gives scripts file access: tests, folder listing and creation, and reading and writing of
 * property lists, JSON, text and raw data, along with bookmarks and file URLs. Most calls pass
 * their path through normalizedPath, then read through readFile or save through writeAtomically.
 * Writers convert the value completely before they touch the disk, so a value that cannot be
 * converted leaves an existing file as it was. Failures become script exceptions through raise.
 * readFile raises by itself and its callers just return, while writeAtomically and the JSON
 * helpers return error text for the caller to raise.
 */
#include "QVZRJavaScriptFile.h"

#include "QVZRJavaScriptAction.h"
#include "QVZRJavaScriptData.h"
#include "QVZRJavaScriptValue.h"

#include "QVBookmarks.h"
#include "QVFileSystemNames.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// cleanPath removes a trailing slash, so "/a/b/" is named "b". The root has no last component and
// is named by its path.
QString nameOf(const QString &path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

// The platform's texts of its file errors, naming the item.
QString noSuchFileText(const QString &path)
{
    return QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(nameOf(path));
}

QString noPermissionText(const QString &path)
{
    return QStringLiteral("The file “%1” couldn’t be opened because you don’t have permission to view it.")
        .arg(nameOf(path));
}

QString unknownReadText(const QString &path)
{
    return QStringLiteral("The file “%1” couldn’t be opened.").arg(nameOf(path));
}

// Turns an errno value of a failed save into a message. It takes the code as an argument because
// cleaning up may have changed errno by the time the text is made.
QString writeErrorText(const QString &path, int code)
{
    const QString folder = nameOf(QFileInfo(path).path());
    // A save creates its file, so ENOENT points to the folder: for "/a/b.txt" the message says
    // that "a" does not exist. A used-up quota is reported like a full disk.
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder “%1” doesn’t exist.").arg(folder);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("You don’t have permission to save the file “%1” in the folder “%2”.")
            .arg(nameOf(path), folder);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The file “%1” couldn’t be saved because there isn’t enough space.").arg(nameOf(path));
    default:
        return QStringLiteral("The file “%1” couldn’t be saved.").arg(nameOf(path));
    }
}

// Here the path is the folder itself, so ENOENT names the path and not its parent. A path that is
// not a folder gets the general text.
QString folderErrorText(const QString &path, int code)
{
    switch (code) {
    case ENOENT:
        return QStringLiteral("The folder “%1” doesn’t exist.").arg(nameOf(path));
    case EACCES:
    case EPERM:
        return noPermissionText(path);
    default:
        return unknownReadText(path);
    }
}

// Small functions of the script language for JSON: the engine's own parser
// (which takes a bare string or number at the top level), and a writer that
// refuses what JSON cannot hold instead of silently leaving it out.
QJSValue jsonHelper(QJSEngine *engine, const char *name)
{
    // "seen" holds only the objects on the way down to the current value, since each is popped
    // after its children. An object used twice side by side therefore passes, and one that
    // contains itself is refused. JSON.stringify alone would drop an undefined member and write
    // NaN as null; check throws for both. Dates are let through because JSON.stringify writes them
    // as text.
    static const char *const source = R"js((function() {
        function check(value, seen) {
            var type = typeof value;
            if (type === "function" || type === "symbol" || type === "undefined")
                throw new Error("Invalid type in JSON write (" + type + ")");
            if (type === "number" && !isFinite(value))
                throw new Error("Invalid number value (" + value + ") in JSON write");
            if (value === null || type !== "object" || value instanceof Date)
                return;
            if (seen.indexOf(value) >= 0)
                throw new Error("Invalid value in JSON write (an object that contains itself)");
            seen.push(value);
            if (Array.isArray(value))
                value.forEach(function(element) { check(element, seen); });
            else
                Object.keys(value).forEach(function(key) { check(value[key], seen); });
            seen.pop();
        }
        return {
            parse: function(text) { return JSON.parse(text); },
            stringify: function(value, pretty) {
                check(value, []);
                return pretty ? JSON.stringify(value, null, 2) : JSON.stringify(value);
            }
        };
    })())js";
    // The pair of functions is built on first use and kept on the engine, so later calls only look
    // up the one they name.
    QVariant stored = engine->property("_zinnorJSONHelpers");
    QJSValue helpers = stored.value<QJSValue>();
    if (!stored.isValid()) {
        helpers = engine->evaluate(QString::fromLatin1(source), QVZRJavaScriptHelperFileName);
        engine->setProperty("_zinnorJSONHelpers", QVariant::fromValue(helpers));
    }
    return helpers.property(QString::fromLatin1(name));
}

// A script can throw any value. An Error gives its message property; something like a thrown
// number is turned into text itself.
QString messageOf(const QJSValue &exception)
{
    const QJSValue message = exception.isObject() ? exception.property(QStringLiteral("message")) : QJSValue();
    return message.isString() ? message.toString() : exception.toString();
}

} // namespace

// Only the user's own folder is expanded: "~/a" becomes the home path plus "/a", while "~name/a"
// is returned unchanged.
QString QVZRJavaScriptFile::expandedTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// An existing path comes back absolute and with its links resolved. One that does not exist, such
// as a file about to be written, comes back with only the tilde expanded, so a relative path stays
// relative.
QString QVZRJavaScriptFile::normalizedPath(const QString &path)
{
    const QString expanded = expandedTilde(path);
    if (expanded.isEmpty())
        return expanded;
    const QByteArray encoded = QVEncodeFileName(expanded);
    // With a null buffer realpath allocates the result, which has to be released with free.
    char *resolved = ::realpath(encoded.constData(), nullptr);
    if (!resolved)
        return expanded;
    const QString result = QVDecodeFileName(resolved);
    ::free(resolved);
    return result;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the new. The temporary file must be in the same folder because rename
// does not work across file systems. *error is set only when the answer is false.
bool QVZRJavaScriptFile::writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolute).path();
    const QString baseName = QFileInfo(absolute).fileName();
    // A path such as "/" has no file name to write to.
    if (baseName.isEmpty()) {
        *error = writeErrorText(absolute, EISDIR);
        return false;
    }
    // A name no one else uses, made only if it does not exist, never
    // through a link someone placed there.
    int descriptor = -1;
    QByteArray temporary;
    // Another name is tried only if the one chosen is taken. Any other error, such as a missing
    // folder, would come back each time and ends the loop at once.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        // The number is written in base 36, at most seven characters for 32 bits. For "/a/b.txt"
        // the name looks like "/a/.b.txt.1k9x2f.tmp", and its leading dot keeps it out of
        // getDirectoryContents unless hidden files are asked for.
        temporary = QVEncodeFileName(folder + QStringLiteral("/.") + baseName + QStringLiteral(".")
                                     + QString::number(QRandomGenerator::global()->generate(), 36)
                                     + QStringLiteral(".tmp"));
        // The process's umask narrows 0666. A new file keeps the resulting mode, since the mode is
        // copied below only from a regular file being replaced.
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        *error = writeErrorText(absolute, errno);
        return false;
    }
    const QByteArray target = QVEncodeFileName(absolute);
    // A file that is replaced keeps who may read it.
    struct stat existing {};
    // lstat looks at the link and not at what it points to, so a link at the target fails the
    // S_ISREG test and lends no mode to the new file.
    if (::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(descriptor, existing.st_mode & 07777);
    qint64 written = 0;
    // write may take less than it is offered: if 4096 of 10000 bytes went out, the next round
    // offers the remaining 5904 from there. Empty content skips the loop and yields an empty file.
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted call wrote nothing and is simply repeated.
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            // The code is saved first because close and unlink can change errno.
            const int code = errno;
            ::close(descriptor);
            ::unlink(temporary.constData());
            *error = writeErrorText(absolute, code);
            return false;
        }
        written += step;
    }
    // The file is closed before the rename, since some write errors show up only on closing. If
    // close fails, the rename is not tried and the target keeps its old content.
    if (::close(descriptor) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        *error = writeErrorText(absolute, code == EISDIR ? EISDIR : code);
        return false;
    }
    return true;
}

// *error is left untouched on success. Callers have to test it and not the returned value, because
// the text "null" is valid JSON.
QJSValue QVZRJavaScriptFile::parseJSON(QJSEngine *engine, const QString &text, QString *error)
{
    QJSValue exception;
    bool threw = false;
    const QJSValue value
        = QVZRJavaScriptCall(engine, jsonHelper(engine, "parse"), QJSValue(), {QJSValue(text)}, &exception, &threw);
    if (threw) {
        *error = messageOf(exception);
        return QJSValue();
    }
    return value;
}

// A null string means failure. A success is never empty: even an empty script string is written as
// two quotation marks.
QString QVZRJavaScriptFile::serializeJSON(QJSEngine *engine, const QJSValue &value, bool pretty, QString *error)
{
    QJSValue exception;
    bool threw = false;
    const QJSValue text = QVZRJavaScriptCall(engine, jsonHelper(engine, "stringify"), QJSValue(),
                                             {value, QJSValue(pretty)}, &exception, &threw);
    if (threw) {
        *error = messageOf(exception);
        return QString();
    }
    return text.toString();
}

// Returns undefined so that the methods can raise and leave in one statement.
QJSValue QVZRJavaScriptFile::raise(const QString &message)
{
    QVZRSetExceptionWithNewErrorFromMessage(handler()->engine(), message);
    return QJSValue();
}

// The checks up front serve to pick the message; the read itself can still fail. The path is used
// as given, so callers expand and resolve it first. After an empty result the exception is already
// pending, and raising again would replace it.
std::optional<QByteArray> QVZRJavaScriptFile::readFile(const QString &path)
{
    const QByteArray encoded = QVEncodeFileName(path);
    struct stat status {};
    if (path.isEmpty() || ::stat(encoded.constData(), &status) != 0) {
        raise(noSuchFileText(path));
        return std::nullopt;
    }
    if (::access(encoded.constData(), R_OK) != 0) {
        raise(noPermissionText(path));
        return std::nullopt;
    }
    // Regular files only (a FIFO would block the script for ever, a device
    // never end), and not larger than a script can hold.
    QVError error;
    std::optional<QByteArray> bytes = QVReadRegularFile(path, MaximumReadSize, &error);
    // A folder, a FIFO, a file over the size limit and a failed read all get this general text.
    if (!bytes)
        raise(unknownReadText(path));
    return bytes;
}

QJSValue QVZRJavaScriptFile::exists(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    struct stat status {};
    // stat follows links, so a link whose target is gone counts as not existing.
    return ::stat(QVEncodeFileName(path).constData(), &status) == 0;
}

QJSValue QVZRJavaScriptFile::isDirectory(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    struct stat status {};
    // A link to a folder counts as a folder, and a missing item simply answers false.
    return ::stat(QVEncodeFileName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QJSValue QVZRJavaScriptFile::createDirectory(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    if (path.isEmpty()) {
        raise(QStringLiteral("The folder “” couldn’t be created."));
        return false;
    }
    // Each missing folder from the top down; one that exists is no error.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString current;
    // For "/a/b/c" this tries "/a", "/a/b" and "/a/b/c" in turn. If a later one fails, the folders
    // made before it remain.
    for (const QString &component : absolute.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + component;
        const QByteArray encoded = QVEncodeFileName(current);
        if (::mkdir(encoded.constData(), 0777) == 0)
            continue;
        // Saved before the stat below, which can set errno itself.
        const int code = errno;
        struct stat status {};
        // EEXIST alone does not tell a folder from a file in the way. stat follows links, so a
        // link to a folder is accepted as a part of the path.
        if (code == EEXIST && ::stat(encoded.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            continue;
        if (code == EEXIST)
            raise(QStringLiteral("The file “%1” couldn’t be saved because a file with the same name already exists.")
                      .arg(nameOf(current)));
        else if (code == EACCES || code == EPERM || code == EROFS)
            raise(QStringLiteral("You don’t have permission to save the file “%1” in the folder “%2”.")
                      .arg(nameOf(current), nameOf(QFileInfo(current).path())));
        else
            raise(QStringLiteral("The folder “%1” couldn’t be created: %2")
                      .arg(nameOf(current), QString::fromLocal8Bit(std::strerror(code))));
        return false;
    }
    return true;
}

// The three access tests ask the system about the current user's rights, raise nothing, and answer
// false for a missing item.
QJSValue QVZRJavaScriptFile::isReadable(const QJSValue &arguments)
{
    return ::access(QVEncodeFileName(normalizedPath(arguments.property(0).toString())).constData(), R_OK) == 0;
}

QJSValue QVZRJavaScriptFile::isWritable(const QJSValue &arguments)
{
    return ::access(QVEncodeFileName(normalizedPath(arguments.property(0).toString())).constData(), W_OK) == 0;
}

// For a folder this right means that it may be entered, so true does not imply a program.
QJSValue QVZRJavaScriptFile::isExecutable(const QJSValue &arguments)
{
    return ::access(QVEncodeFileName(normalizedPath(arguments.property(0).toString())).constData(), X_OK) == 0;
}

QJSValue QVZRJavaScriptFile::displayName(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    // The root has no file name, and the line below would turn it into an empty text.
    if (path == QLatin1String("/"))
        return path;
    return QVDisplayFileName(QFileInfo(path).fileName());
}

// Lists the names in one folder, without their paths and without going deeper. They come in the
// order in which the system returns them, which is not sorted.
QJSValue QVZRJavaScriptFile::getDirectoryContents(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    const QJSValue options = arguments.property(1);
    const bool includeHidden
        = options.isObject() && options.property(QStringLiteral("includeHidden")).toBool();
    DIR *folder = ::opendir(QVEncodeFileName(path).constData());
    if (!folder)
        return raise(folderErrorText(path, errno));
    QStringList names;
    while (const dirent *entry = ::readdir(folder)) {
        const QString name = QVDecodeFileName(entry->d_name);
        // The folder itself and its parent are left out even when hidden names are asked for.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (!includeHidden && name.startsWith(u'.'))
            continue;
        names.append(name);
    }
    ::closedir(folder);
    QJSValue array = handler()->engine()->newArray(quint32(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        array.setProperty(quint32(i), names.at(i));
    return array;
}

QJSValue QVZRJavaScriptFile::readPlist(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    const std::optional<QByteArray> bytes = readFile(path);
    // readFile has already raised the error, so undefined is all that is left to return.
    if (!bytes)
        return QJSValue();
    QString error;
    const QVariant value = QVZRJavaScriptPlist::parsePropertyList(*bytes, &error);
    if (!value.isValid())
        return raise(error);
    return QVZRJavaScriptFromPropertyListValue(handler()->engine(), value);
}

// The value comes first and the path second, the reverse of the reading calls.
QJSValue QVZRJavaScriptFile::writePlist(const QJSValue &arguments)
{
    const QVariant value = QVZRJavaScriptToPropertyListValue(handler()->engine(), arguments.property(0));
    const QString path = normalizedPath(arguments.property(1).toString());
    const QJSValue options = arguments.property(2);
    // Only the exact string "binary" selects that format; another value, or none, gives XML.
    const bool binary = options.isObject() && options.property(QStringLiteral("format")).isString()
        && options.property(QStringLiteral("format")).toString() == QLatin1String("binary");
    QVError serializationError;
    const QByteArray bytes = value.isValid()
        ? QVPropertyList::toData(value, binary ? QVPropertyList::Format::Binary : QVPropertyList::Format::XML,
                                 &serializationError)
        : QByteArray();
    // Covers two cases. A value that could not be converted never reached the serializer, so
    // serializationError is still null and the fixed text is used; otherwise the serializer gives
    // its own reason.
    if (bytes.isEmpty()) {
        return raise(serializationError.isNull()
                         ? QStringLiteral("Property list invalid for format: the value is not a property list")
                         : serializationError.localizedDescription());
    }
    QString error;
    if (!writeAtomically(path, bytes, &error))
        return raise(error);
    return QJSValue();
}

QJSValue QVZRJavaScriptFile::readJSON(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return QJSValue();
    // Bytes that are not valid UTF-8 are refused here, before the JSON parser could see altered
    // text.
    const std::optional<QString> text = QVZRTextEncoding::decode(*bytes, QStringLiteral("UTF-8"));
    if (!text)
        return raise(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
    QString error;
    const QJSValue value = parseJSON(handler()->engine(), *text, &error);
    // The error decides, not the value: a file that holds just null is read successfully.
    if (!error.isNull())
        return raise(QStringLiteral("The data couldn’t be read because it isn’t in the correct format. ") + error);
    return value;
}

QJSValue QVZRJavaScriptFile::writeJSON(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(1).toString());
    const QJSValue options = arguments.property(2);
    // Indented output is the default, and only the boolean false turns it off. A prettyPrint of 0
    // is no boolean and still gives indented text.
    const bool pretty = !(options.isObject() && options.property(QStringLiteral("prettyPrint")).isBool()
                          && !options.property(QStringLiteral("prettyPrint")).toBool());
    QString reason;
    const QString text = serializeJSON(handler()->engine(), arguments.property(0), pretty, &reason);
    // Leaving here keeps an existing file intact when the value holds something JSON cannot
    // express.
    if (text.isNull())
        return raise(reason);
    QString error;
    if (!writeAtomically(path, text.toUtf8(), &error))
        return raise(error);
    return QJSValue();
}

QJSValue QVZRJavaScriptFile::readText(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count < 1 || count > 2)
        return raise(QStringLiteral("Expected readText(path, [encoding])"));
    QString encoding = QStringLiteral("UTF-8");
    if (count == 2) {
        encoding = arguments.property(1).toString();
        // The name is tested before the file is opened, so a wrong name is reported as such even
        // if the file is missing too.
        if (!QVZRTextEncoding::isKnown(encoding))
            return raise(QStringLiteral("Invalid encoding name"));
    }
    const QString path = normalizedPath(arguments.property(0).toString());
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return QJSValue();
    const std::optional<QString> text = QVZRTextEncoding::decode(*bytes, encoding);
    if (!text)
        return raise(QStringLiteral("The file “%1” couldn’t be opened using text encoding %2.")
                         .arg(nameOf(path), encoding));
    return *text;
}

QJSValue QVZRJavaScriptFile::writeText(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count < 2 || count > 3)
        return raise(QStringLiteral("Expected writeText(string, path, [encoding])"));
    QString encoding = QStringLiteral("UTF-8");
    if (count == 3) {
        encoding = arguments.property(2).toString();
        if (!QVZRTextEncoding::isKnown(encoding))
            return raise(QStringLiteral("Invalid encoding name"));
    }
    const QString path = normalizedPath(arguments.property(1).toString());
    // The whole text is encoded before anything is written. One character that the encoding lacks
    // ends the call with the old file still in place.
    const std::optional<QByteArray> bytes = QVZRTextEncoding::encode(arguments.property(0).toString(), encoding);
    if (!bytes)
        return raise(QStringLiteral("The file “%1” couldn’t be saved using text encoding %2.")
                         .arg(nameOf(path), encoding));
    QString error;
    if (!writeAtomically(path, *bytes, &error))
        return raise(error);
    return QJSValue();
}

// Hands over the bytes unchanged as a data object, with no decoding, so any content is accepted
// within readFile's limits.
QJSValue QVZRJavaScriptFile::readData(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return QJSValue();
    return QVZRJavaScriptData::wrap(handler()->engine(), *bytes);
}

QJSValue QVZRJavaScriptFile::writeData(const QJSValue &arguments)
{
    if (QVZRJavaScriptArgumentCount(arguments) != 2 || !arguments.property(1).isString())
        return raise(QStringLiteral("Expected writeData(Data object or ArrayBuffer or ArrayBufferView, path)"));
    const std::optional<QByteArray> bytes
        = QVZRJavaScriptData::dataWithJavaScriptValue(handler()->engine(), arguments.property(0));
    // dataWithJavaScriptValue has raised its own message about the wrong type.
    if (!bytes)
        return QJSValue();
    // Only "~": a link at the path is replaced by the file, never written
    // through.
    const QString path = expandedTilde(arguments.property(1).toString());
    QString error;
    if (!writeAtomically(path, *bytes, &error))
        return raise(error);
    return QJSValue();
}

QJSValue QVZRJavaScriptFile::resolveBookmarkData(const QByteArray &data)
{
    // Resolving on this system never asks the user or mounts anything, so
    // the options change nothing.
    const QString path = QVPathFromBookmarkData(data);
    // A null path is the only sign of failure, so unreadable bookmark data and a vanished target
    // give the same message.
    if (path.isNull())
        return raise(QStringLiteral("The file couldn’t be opened because it doesn’t exist."));
    return path;
}

QJSValue QVZRJavaScriptFile::pathFromBookmarkData(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    // A second argument is permitted by the count but its content is not read.
    if (count < 1 || count > 2)
        return raise(QStringLiteral("Expected pathFromBookmarkData(Data object or ArrayBuffer or ArrayBufferView, "
                                    "options)"));
    const std::optional<QByteArray> bytes
        = QVZRJavaScriptData::dataWithJavaScriptValue(handler()->engine(), arguments.property(0));
    if (!bytes)
        return QJSValue();
    return resolveBookmarkData(*bytes);
}

// The file's content is taken as the bookmark data, so a file of any other kind fails in
// resolveBookmarkData and not while being read.
QJSValue QVZRJavaScriptFile::pathFromBookmarkAtPath(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return QJSValue();
    return resolveBookmarkData(*bytes);
}

QJSValue QVZRJavaScriptFile::fileURLForPath(const QJSValue &arguments)
{
    const QString path = normalizedPath(arguments.property(0).toString());
    // A relative path is made absolute first. The URL is percent-encoded, so a space becomes %20,
    // and the file does not have to exist.
    return QVFileURLForPath(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QJSValue QVZRJavaScriptFile::pathForFileURL(const QJSValue &arguments)
{
    const QString text = arguments.property(0).toString();
    const QUrl url(text, QUrl::StrictMode);
    // Empty or malformed text answers undefined and raises nothing.
    if (text.isEmpty() || !url.isValid())
        return QJSValue();
    if (url.isLocalFile())
        return QVPathForFileURL(url);
    // A URL of another scheme gives just its path part with the percent signs decoded: "/a%20b"
    // becomes "/a b".
    return url.path(QUrl::FullyDecoded);
}

} // namespace zinnor

#include "moc_QVZRJavaScriptFile.cpp"
