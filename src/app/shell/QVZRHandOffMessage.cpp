/*
 * Builds the hand-off message in the second start and checks it in the running instance.
 * fromArguments() sorts the arguments into files and URLs, encode() turns the result into bytes,
 * and decode() rebuilds it on the other side. The two directions are not exact mirrors: encode()
 * puts a length in front, which the receiver must strip before it calls decode(). Both apply the
 * same limits, and a refused message is dropped whole, never delivered in part.
 */
#include "QVZRHandOffMessage.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// These strings are the wire format shared by encode() and decode(); two instances that spell them
// differently refuse each other's messages.
const QString KindKey = QStringLiteral("kind");
const QString FilesKey = QStringLiteral("files");
const QString URLsKey = QStringLiteral("urls");
const QString OpenKind = QStringLiteral("open");
const QString ReopenKind = QStringLiteral("reopen");

// Returns false in every case, so that a check can report and refuse in one return statement;
// error may be null.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// A list of strings of at most maximumEntries, none empty.
bool readStrings(const QVariant &value, QStringList *strings, QString *error, const QString &key)
{
    // A missing key is valid and leaves the list empty, since encode() leaves out empty lists.
    if (!value.isValid())
        return true;
    if (value.typeId() != QMetaType::QVariantList)
        return fail(error, key + QStringLiteral(" is not a list"));
    const QVariantList list = value.toList();
    if (list.size() > QVZRHandOffMessage::maximumEntries)
        return fail(error, key + QStringLiteral(" has too many entries"));
    for (const QVariant &entry : list) {
        // The type is tested first because toString() would also turn a number into text. Entries
        // before a bad one are already appended, so the caller must discard the message on false.
        if (entry.typeId() != QMetaType::QString || entry.toString().isEmpty())
            return fail(error, key + QStringLiteral(" holds an entry that is no text"));
        strings->append(entry.toString());
    }
    return true;
}

} // namespace

std::optional<QVZRHandOffMessage> QVZRHandOffMessage::fromArguments(const QStringList &arguments, const QString &folder,
                                                                    QString *error)
{
    // At least two characters must precede the colon, so "C:/notes" is a path and "https:" a URL.
    // A file named "notes:old" reads as a URL unless it is given as "./notes:old".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QVZRHandOffMessage message;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (scheme.match(argument).hasMatch()) {
            message.urls.append(argument);
            continue;
        }
        // An absolute argument ignores the folder. With folder /home/u, "../a.txt" becomes
        // /home/a.txt; the cleaning is needed because decode() refuses a path that still holds
        // "..".
        const QFileInfo file(QDir(folder), argument);
        if (!file.exists()) {
            fail(error, QStringLiteral("No such file: ") + argument);
            return std::nullopt;
        }
        message.files.append(QDir::cleanPath(file.absoluteFilePath()));
    }
    message.kind = message.files.isEmpty() && message.urls.isEmpty() ? Kind::Reopen : Kind::Open;
    return message;
}

QByteArray QVZRHandOffMessage::encode() const
{
    // What the receiver would refuse is not sent at all.
    if (files.size() > maximumEntries || urls.size() > maximumEntries)
        return {};
    QVariantMap dictionary{{KindKey, kind == Kind::Open ? OpenKind : ReopenKind}};
    if (!files.isEmpty())
        dictionary.insert(FilesKey, files);
    if (!urls.isEmpty())
        dictionary.insert(URLsKey, urls);
    const QByteArray data = QVPropertyList::toData(dictionary, QVPropertyList::Format::Binary);
    // The limit applies to the property list alone, so the framed message can be four bytes
    // longer: 262144 + 4 = 262148.
    if (data.isEmpty() || data.size() > maximumSize)
        return {};
    QByteArray framed(4, '\0');
    // A list of 300 bytes gets the prefix 00 00 01 2C. The size check above keeps the value well
    // within 32 bits.
    qToBigEndian(quint32(data.size()), framed.data());
    return framed + data;
}

std::optional<QVZRHandOffMessage> QVZRHandOffMessage::decode(const QByteArray &data, QString *error)
{
    if (data.isEmpty() || data.size() > maximumSize) {
        fail(error, QStringLiteral("message of a wrong size"));
        return std::nullopt;
    }
    QVPropertyList::Format format{};
    const QVariant value = QVPropertyList::fromData(data, nullptr, &format);
    // A property list in another format is refused even if its content would be right; data that
    // cannot be parsed fails the map test.
    if (format != QVPropertyList::Format::Binary || value.typeId() != QMetaType::QVariantMap) {
        fail(error, QStringLiteral("message is no binary property-list dictionary"));
        return std::nullopt;
    }
    const QVariantMap dictionary = value.toMap();
    QVZRHandOffMessage message;
    const QVariant kind = dictionary.value(KindKey);
    if (kind.typeId() == QMetaType::QString && kind.toString() == OpenKind)
        message.kind = Kind::Open;
    else if (kind.typeId() == QMetaType::QString && kind.toString() == ReopenKind)
        message.kind = Kind::Reopen;
    else {
        fail(error, QStringLiteral("message of an unknown kind"));
        return std::nullopt;
    }
    if (!readStrings(dictionary.value(FilesKey), &message.files, error, FilesKey)
        || !readStrings(dictionary.value(URLsKey), &message.urls, error, URLsKey))
        return std::nullopt;
    for (const QString &file : std::as_const(message.files)) {
        // A path must equal its cleaned form, so "/a/../b" and "/a/" are both refused. Whether the
        // file exists is not checked here.
        if (!QDir::isAbsolutePath(file) || QDir::cleanPath(file) != file) {
            fail(error, QStringLiteral("a path that is not absolute and clean"));
            return std::nullopt;
        }
    }
    if (message.kind == Kind::Reopen && !(message.files.isEmpty() && message.urls.isEmpty())) {
        fail(error, QStringLiteral("a reopen message with files or URLs"));
        return std::nullopt;
    }
    return message;
}
