/*
 * Reads and writes attributes through the xattr calls that act on a link itself, converting
 * between UTF-8 bytes and strings. A caller's name first gets its namespace from systemName();
 * reading then goes through rawValue() for the bytes and decodedValue() for the text. A null
 * string stands for "no value" throughout: reading yields it for anything unusable, and writing
 * takes it as the order to remove. No state is kept between calls.
 */
#include "QVExtendedAttributes.h"

#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"

#include "QVFoundationLogging.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <vector>

namespace zinnor {

namespace {

const QByteArray UserNamespace = QByteArrayLiteral("user.");

QByteArray systemName(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // The dot is part of each prefix, so "username" has no namespace and becomes "user.username".
    for (const char *prefix : {"user.", "trusted.", "security.", "system."}) {
        if (utf8.startsWith(prefix))
            return utf8;
    }
    return UserNamespace + utf8;
}

QString decodedValue(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // Stateless makes a character cut off at the end an error, instead of keeping its bytes for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString value = decoder.decode(bytes);
    return decoder.hasError() ? QString() : value;
}

std::optional<QByteArray> rawValue(const QByteArray &path, const QByteArray &name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = lgetxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = lgetxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0) {
            // The value may have shrunk between the two calls: 10 bytes announced and 6 read leave
            // 6.
            value.truncate(read);
            return value;
        }
        if (errno != ERANGE) // ERANGE: it grew meanwhile
            return std::nullopt;
    }
    // A value that outgrew the buffer four times in a row counts as unreadable.
    return std::nullopt;
}

QString description(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

} // namespace

QString readExtendedAttribute(const QUrl &url, const QString &name)
{
    const auto value = rawValue(QVEncodeFileName(url.toLocalFile()), systemName(name));
    return value ? decodedValue(*value) : QString();
}

std::optional<QVariantMap> readExtendedAttributes(const QUrl &url)
{
    const QByteArray path = QVEncodeFileName(url.toLocalFile());
    const ssize_t size = llistxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t listed = llistxattr(path.constData(), names.data(), names.size());
    if (listed <= 0)
        return std::nullopt;
    QVariantMap attributes;
    // Tells a file without user attributes (nothing) from one whose user attributes all fail to
    // decode (an empty map).
    bool any = false;
    // The names lie end to end, each closed by a zero byte: "user.a" and "user.bc" fill 15 bytes,
    // passed in steps of 7 and 8.
    for (const char *name = names.data(); name < names.data() + listed; name += strlen(name) + 1) {
        const QByteArray full(name);
        if (!full.startsWith(UserNamespace))
            continue;
        any = true;
        const auto value = rawValue(path, full);
        const QString text = value ? decodedValue(*value) : QString();
        if (!text.isNull())
            attributes.insert(QString::fromUtf8(full.mid(UserNamespace.size())), text);
    }
    if (!any)
        return std::nullopt;
    return attributes;
}

void writeExtendedAttribute(const QUrl &url, const QString &name, const QString &value)
{
    const QString path = url.toLocalFile();
    const QByteArray encodedPath = QVEncodeFileName(path);
    const QByteArray attribute = systemName(name);
    if (value.isNull()) {
        if (lremovexattr(encodedPath.constData(), attribute.constData()) != 0 && errno != ENODATA) {
            // Copied at once, since the calls that build the message may change errno.
            const int error = errno;
            qCWarning(lcFoundation, "Failed to remove extended attribute '%s' from path '%s' (Error %d: %s)",
                      name.toUtf8().constData(), qUtf8Printable(stringByAbbreviatingWithTildeInPath(path)), error,
                      strerror(error));
        }
        return;
    }
    const QByteArray bytes = value.toUtf8();
    // Flags 0 create the attribute or replace its value. An empty but non-null string stores zero
    // bytes.
    if (lsetxattr(encodedPath.constData(), attribute.constData(), bytes.constData(), size_t(bytes.size()), 0) != 0) {
        const int error = errno;
        qCWarning(lcFoundation, "Failed to write extended attribute '%s' to path '%s' (Error %d: %s)",
                  name.toUtf8().constData(), qUtf8Printable(stringByAbbreviatingWithTildeInPath(path)), error,
                  strerror(error));
    }
}

void writeExtendedAttributes(const QUrl &url, const QVariantMap &attributes)
{
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        writeExtendedAttribute(url, it.key(), it.value().isNull() ? QString() : description(it.value()));
}

} // namespace zinnor
