/*
 * Converts between tag names and the bytes of one extended attribute, and reads or writes that
 * attribute with the system's xattr calls. Reading asks for the size, fetches the value and splits
 * it into names; writing checks the names, joins them and replaces the whole value. Changing one
 * tag therefore means reading the list, editing it and writing it all back, and such a read needs
 * QVTagNameBytes::Kept to preserve bytes that are not UTF-8.
 */
#include "QVTagsAttribute.h"

#include "QVFileSystemNames.h"

#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace zinnor {

namespace {

bool meansNoTags(int code)
{
    return code == ENODATA || code == ENOTSUP || code == EOPNOTSUPP;
}

} // namespace

QStringList QVTagNamesFromAttributeValue(const QByteArray &value, QVTagNameBytes bytes)
{
    QStringList names;
    QSet<QString> seen;
    // Each byte that is not UTF-8 becomes one character either way, so a
    // kept name shows as exactly the name read for showing.
    const QString kept = QVDecodeFileName(value);
    const QString text = bytes == QVTagNameBytes::Kept ? kept : QVDisplayFileName(kept);
    // The set finds repeats while the list keeps the order: "red, blue,,red" gives "red" and
    // "blue".
    for (const QString &part : text.split(u',')) {
        const QString name = part.trimmed();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
    }
    return names;
}

QByteArray QVAttributeValueFromTagNames(const QStringList &names)
{
    return QVEncodeFileName(names.join(u','));
}

QString QVDisplayTagName(const QString &name)
{
    return QVDisplayFileName(name);
}

// A comma would split the name in two on the next read, and a blank name would be dropped by it.
bool QVIsStorableTagName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(u',');
}

bool QVReadTagNames(const QString &path, QStringList *names, QVError *error, QVTagNameBytes bytes)
{
    const QByteArray file = QVEncodeFileName(path);
    // The value may change between asking its size and reading it: ask again
    // a few times before giving up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // With no buffer and size 0 the call only reports the size of the value.
        const ssize_t size = ::getxattr(file.constData(), QVTagsAttributeName, nullptr, 0);
        if (size < 0) {
            // Saved at once, since later calls may overwrite errno.
            const int code = errno;
            if (!meansNoTags(code)) {
                QVSetError(error, QVPOSIXError(code, path));
                return false;
            }
            if (names)
                names->clear();
            return true;
        }
        if (size > QVTagsAttributeMaximumSize) {
            QVSetError(error, QVPOSIXError(E2BIG, path));
            return false;
        }
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        // An empty value skips the second call, because size 0 would ask for the size again.
        const ssize_t read = size == 0 ? 0 : ::getxattr(file.constData(), QVTagsAttributeName, value.data(), size_t(size));
        if (read < 0) {
            const int code = errno;
            // The value grew after its size was asked, so the next attempt starts with the new
            // size.
            if (code == ERANGE)
                continue;
            if (!meansNoTags(code)) {
                QVSetError(error, QVPOSIXError(code, path));
                return false;
            }
            // The attribute vanished between the two calls, which counts as having no tags.
            value.clear();
        } else {
            // The value may have shrunk; this cuts off the uninitialised rest of the buffer.
            value.truncate(read);
        }
        if (names)
            *names = QVTagNamesFromAttributeValue(value, bytes);
        return true;
    }
    QVSetError(error, QVPOSIXError(ERANGE, path));
    return false;
}

bool QVWriteTagNames(const QString &path, const QStringList &names, QVError *error)
{
    // All names are checked before the file is touched, so one refused name leaves the stored tags
    // unchanged.
    for (const QString &name : names) {
        if (!QVIsStorableTagName(name)) {
            QVSetError(error,
                       QVError(QVPOSIXErrorDomain, EINVAL,
                               QStringLiteral("The tag name “%1” cannot be stored: tag names hold no commas.").arg(name),
                               {{QVFilePathErrorKey, path}}));
            return false;
        }
    }
    const QByteArray file = QVEncodeFileName(path);
    if (names.isEmpty()) {
        // ENODATA means there was no attribute to remove, which is already the wanted state.
        if (::removexattr(file.constData(), QVTagsAttributeName) != 0 && errno != ENODATA) {
            QVSetError(error, QVPOSIXError(errno, path));
            return false;
        }
        return true;
    }
    const QByteArray value = QVAttributeValueFromTagNames(names);
    // The limit counts encoded bytes, not characters, so it is tested after joining and encoding.
    if (value.size() > QVTagsAttributeMaximumSize) {
        QVSetError(error, QVPOSIXError(E2BIG, path));
        return false;
    }
    if (::setxattr(file.constData(), QVTagsAttributeName, value.constData(), size_t(value.size()), 0) != 0) {
        QVSetError(error, QVPOSIXError(errno, path));
        return false;
    }
    return true;
}

} // namespace zinnor
