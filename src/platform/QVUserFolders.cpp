/*
 * Finds one named folder per call: path() reads the whole settings file, parse() cuts it into
 * lines, and parseLine() puts each accepted assignment into a hash, from which path() takes the
 * one name it wants. When the hash lacks that name, or the text could not be read, the second
 * string from namesOf() is appended to the home folder. The only state kept between calls is the
 * last logged reason, guarded by a mutex.
 */
#include "QVUserFolders.h"

#include "QVFileSystemNames.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace zinnor {

Q_LOGGING_CATEGORY(lcUserFolders, "zinnor.platform.userfolders")

namespace {

struct FolderNames
{
    const char *key; // as in "XDG_<key>_DIR"
    const char *usual; // below the home folder
};

FolderNames namesOf(QVUserFolders::Folder folder)
{
    switch (folder) {
    case QVUserFolders::Folder::Desktop:
        return {"DESKTOP", "Desktop"};
    case QVUserFolders::Folder::Documents:
        return {"DOCUMENTS", "Documents"};
    case QVUserFolders::Folder::Download:
        return {"DOWNLOAD", "Downloads"};
    case QVUserFolders::Folder::Music:
        return {"MUSIC", "Music"};
    case QVUserFolders::Folder::Pictures:
        return {"PICTURES", "Pictures"};
    case QVUserFolders::Folder::Videos:
        return {"VIDEOS", "Videos"};
    case QVUserFolders::Folder::PublicShare:
        return {"PUBLICSHARE", "Public"};
    case QVUserFolders::Folder::Templates:
        return {"TEMPLATES", "Templates"};
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
    // warn when a new enumerator has no case.
    return {"", ""};
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool startsWith(const char *at, const char *end, const char *prefix)
{
    const qsizetype length = qstrlen(prefix);
    // The length is compared first, so memcmp never reads beyond end; the text need not be
    // null-terminated.
    return end - at >= length && memcmp(at, prefix, size_t(length)) == 0;
}

// One line "XDG_<NAME>_DIR=\"<value>\"" into the table; anything else is
// passed over.
void parseLine(const char *at, const char *end, const QString &home, QHash<QString, QString> &folders)
{
    while (at < end && isBlank(*at))
        ++at;
    const char *nameStart = at;
    while (at < end && isNameCharacter(*at))
        ++at;
    const QByteArrayView token(nameStart, at - nameStart);
    // "XDG_" and "_DIR" take 8 bytes, so a longer token has a name between them. The size test
    // also stops "XDG_DIR", whose 7 bytes pass both other tests by sharing the underscore and
    // would give sliced() a negative length.
    if (!token.startsWith("XDG_") || !token.endsWith("_DIR") || token.size() <= 8)
        return;
    // "XDG_MUSIC_DIR" has 13 bytes: 13 - 8 = 5 bytes from offset 4 are "MUSIC".
    const QString name = QString::fromLatin1(token.sliced(4, token.size() - 8));
    while (at < end && isBlank(*at))
        ++at;
    if (at == end || *at++ != '=')
        return;
    while (at < end && isBlank(*at))
        ++at;
    if (at == end || *at++ != '"')
        return;
    bool relative = false;
    if (startsWith(at, end, "$HOME/")) {
        at += 6;
        relative = true;
    } else if (startsWith(at, end, "$HOME\"")) {
        // Stops on the closing quote, so the value stays empty and cleanPath() reduces home + "/"
        // to the home folder. Something like "$HOMEX/a" matches neither prefix and is dropped.
        at += 5;
        relative = true;
    } else if (at == end || *at != '/') {
        return;
    }
    // Up to the closing quote, or the end of the line as the xdg-user-dirs
    // look-up takes it; a backslash takes the next byte as it is.
    QByteArray value;
    while (at < end && *at != '"') {
        // An escaped quote is thus appended instead of ending the value: a\"b becomes a"b. A
        // backslash that is the line's last byte is kept as a plain character.
        if (*at == '\\' && at + 1 < end)
            ++at;
        // Tested after the backslash step, so an escaped null byte also drops the line; an earlier
        // assignment of the same name then stays in force.
        if (*at == '\0')
            return; // no path holds it
        value.append(*at++);
    }
    const QString path = QVDecodeFileName(value);
    folders.insert(name, QDir::cleanPath(relative ? home + u'/' + path : path));
}

QString configHome(const QString &home)
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return home + QStringLiteral("/.config");
}

// Logs why an existing file was not read, once for each new reason.
void logUnreadable(const QString &reason)
{
    // path() may run on several threads, so the mutex guards lastReason. Only the latest reason is
    // remembered: A, A, B, A logs three times.
    static QMutex mutex;
    static QString lastReason;
    QMutexLocker locker(&mutex);
    if (reason == lastReason)
        return;
    lastReason = reason;
    qCInfo(lcUserFolders).noquote() << QStringLiteral("Using the usual user folders: %1").arg(reason);
}

} // namespace

namespace QVUserFolders {

QHash<QString, QString> parse(QByteArrayView text, const QString &home)
{
    QHash<QString, QString> folders;
    const char *at = text.data();
    const char *const end = at + text.size();
    while (at < end) {
        const char *lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        parseLine(at, lineEnd, home, folders);
        // Steps over the newline only if there is one, so a last line without it leaves at exactly
        // on end.
        at = lineEnd + (lineEnd < end ? 1 : 0);
    }
    return folders;
}

QString path(Folder folder)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const FolderNames names = namesOf(folder);
    QVError error;
    const std::optional<QByteArray> text
        = QVReadRegularFile(configHome(home) + QStringLiteral("/user-dirs.dirs"), MaximumFileSize, &error);
    if (text) {
        const QString named = parse(*text, home).value(QString::fromLatin1(names.key));
        // value() returns a null string for a name the file lacks, which leads on to the usual
        // folder.
        if (!named.isNull())
            return named;
    } else if (error.code() != QVFileNoSuchFileError) {
        // A missing file is an ordinary state and passes silently.
        logUnreadable(error.localizedDescription());
    }
    return home + u'/' + QLatin1String(names.usual);
}

} // namespace QVUserFolders

} // namespace zinnor
