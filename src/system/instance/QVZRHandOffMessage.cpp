#include "QVZRHandOffMessage.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace zinnor {

namespace {

const QString KindKey = QStringLiteral("kind");
const QString FilesKey = QStringLiteral("files");
const QString URLsKey = QStringLiteral("urls");
const QString TextKey = QStringLiteral("text");
const QString OpenKind = QStringLiteral("open");
const QString ReopenKind = QStringLiteral("reopen");
const QString SendToKind = QStringLiteral("sendTo");
const QString SettingsKind = QStringLiteral("settings");
const QString TabKey = QStringLiteral("tab");

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Whether a string may travel in a message: not empty, and without a NUL
// character, which no path, URL or selected text holds and no property list
// written again could carry.
bool isMessageText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty()
        && !value.toString().contains(QChar(u'\0'));
}

// A list of strings of at most maximumEntries, each one that may travel.
bool readStrings(const QVariant &value, QStringList *strings, QString *error, const QString &key)
{
    if (!value.isValid())
        return true;
    if (value.typeId() != QMetaType::QVariantList)
        return fail(error, key + QStringLiteral(" is not a list"));
    const QVariantList list = value.toList();
    if (list.size() > QVZRHandOffMessage::maximumEntries)
        return fail(error, key + QStringLiteral(" has too many entries"));
    for (const QVariant &entry : list) {
        if (!isMessageText(entry))
            return fail(error, key + QStringLiteral(" holds an entry that is no text"));
        strings->append(entry.toString());
    }
    return true;
}

} // namespace

std::optional<QVZRHandOffMessage> QVZRHandOffMessage::fromArguments(const QStringList &arguments, const QString &folder,
                                                                    QString *error)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QVZRHandOffMessage message;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (scheme.match(argument).hasMatch()) {
            message.urls.append(argument);
            continue;
        }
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

bool QVZRHandOffMessage::isSettings(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return false;
    const QString &first = arguments.first();
    return first == settingsOption() || first.startsWith(settingsOption() + QLatin1Char('='));
}

bool QVZRHandOffMessage::isTabIdentifier(const QString &tab)
{
    if (tab.size() > maximumTabLength)
        return false;
    return std::all_of(tab.begin(), tab.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.';
    });
}

std::optional<QVZRHandOffMessage> QVZRHandOffMessage::settingsFromArguments(const QStringList &arguments,
                                                                            QString *error)
{
    if (!isSettings(arguments)) {
        fail(error, QStringLiteral("No settings option"));
        return std::nullopt;
    }
    if (arguments.size() > 1) {
        fail(error, QStringLiteral("The settings option takes no further arguments"));
        return std::nullopt;
    }
    QVZRHandOffMessage message;
    message.kind = Kind::Settings;
    message.tab = arguments.first().mid(settingsOption().size() + 1);
    if (!isTabIdentifier(message.tab)) {
        fail(error, QStringLiteral("A settings tab is named by letters, digits and dots: ") + message.tab);
        return std::nullopt;
    }
    return message;
}

bool QVZRHandOffMessage::isSendTo(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == sendToOption();
}

std::optional<QString> QVZRHandOffMessage::textFromInput(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // A leading byte-order mark marks the encoding, not the text: it is
    // dropped (the message could not carry it anyway).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QVZRHandOffMessage> QVZRHandOffMessage::sendToFromArguments(const QStringList &files,
                                                                          const QString &folder,
                                                                          const InputReader &readInput, QString *error,
                                                                          int *exitStatus)
{
    QVZRHandOffMessage message;
    message.kind = Kind::SendTo;
    QStringList problems;
    const auto failure = [&](int status, const QString &why) -> std::optional<QVZRHandOffMessage> {
        problems.append(why);
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        if (exitStatus)
            *exitStatus = status;
        return std::nullopt;
    };
    if (!files.isEmpty()) {
        for (const QString &file : files) {
            const QFileInfo info(QDir(folder), file);
            if (file.isEmpty() || !info.exists())
                problems.append(QStringLiteral("No such file: ") + file);
            else
                message.files.append(QDir::cleanPath(info.absoluteFilePath()));
        }
        if (message.files.isEmpty())
            return failure(1, QStringLiteral("Nothing to send"));
        if (message.files.size() > maximumEntries)
            return failure(1, QStringLiteral("More than %1 files to send at once").arg(maximumEntries));
    } else {
        // One byte more than a message may hold tells a text that is too long.
        const QByteArray bytes = readInput ? readInput(maximumSize + 1) : QByteArray();
        if (bytes.isEmpty())
            return failure(1, QStringLiteral("Nothing to send: no file given and no text on standard input"));
        if (bytes.size() > maximumSize)
            return failure(1,
                           QStringLiteral("The text on standard input is longer than %1 KiB").arg(maximumSize / 1024));
        const std::optional<QString> text = textFromInput(bytes);
        if (!text)
            return failure(2, QStringLiteral("The text on standard input is not UTF-8"));
        if (text->isEmpty())
            return failure(1, QStringLiteral("Nothing to send: the text on standard input is empty"));
        message.text = *text;
    }
    // Near the limit the property list's own bytes may tip a message over it.
    if (message.encode().isEmpty())
        return failure(1, QStringLiteral("Too much to send at once (at most %1 KiB)").arg(maximumSize / 1024));
    if (error)
        *error = problems.join(QLatin1Char('\n'));
    if (exitStatus)
        *exitStatus = 0;
    return message;
}

QByteArray QVZRHandOffMessage::encode() const
{
    // What the receiver would refuse is not sent at all.
    if (files.size() > maximumEntries || urls.size() > maximumEntries)
        return {};
    if (kind == Kind::Settings && !isTabIdentifier(tab))
        return {};
    const QString kindName = kind == Kind::Open       ? OpenKind
                             : kind == Kind::SendTo   ? SendToKind
                             : kind == Kind::Settings ? SettingsKind
                                                      : ReopenKind;
    QVariantMap dictionary{{KindKey, kindName}};
    if (!files.isEmpty())
        dictionary.insert(FilesKey, files);
    if (!urls.isEmpty())
        dictionary.insert(URLsKey, urls);
    if (!text.isEmpty())
        dictionary.insert(TextKey, text);
    if (kind == Kind::Settings)
        dictionary.insert(TabKey, tab);
    const QByteArray data = QVPropertyList::toData(dictionary, QVPropertyList::Format::Binary);
    if (data.isEmpty() || data.size() > maximumSize)
        return {};
    QByteArray framed(4, '\0');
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
    QVError readError;
    const QVariant value = QVPropertyList::fromData(data, &readError, &format);
    if (readError) {
        // Among them a string holding a NUL character, which would otherwise
        // arrive cut short at it.
        fail(error, QStringLiteral("message is no property list: ") + readError.localizedDescription());
        return std::nullopt;
    }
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
    else if (kind.typeId() == QMetaType::QString && kind.toString() == SendToKind)
        message.kind = Kind::SendTo;
    else if (kind.typeId() == QMetaType::QString && kind.toString() == SettingsKind)
        message.kind = Kind::Settings;
    else {
        fail(error, QStringLiteral("message of an unknown kind"));
        return std::nullopt;
    }
    if (!readStrings(dictionary.value(FilesKey), &message.files, error, FilesKey)
        || !readStrings(dictionary.value(URLsKey), &message.urls, error, URLsKey))
        return std::nullopt;
    for (const QString &file : std::as_const(message.files)) {
        if (!QDir::isAbsolutePath(file) || QDir::cleanPath(file) != file) {
            fail(error, QStringLiteral("a path that is not absolute and clean"));
            return std::nullopt;
        }
    }
    const QVariant text = dictionary.value(TextKey);
    if (text.isValid()) {
        if (!isMessageText(text)) {
            fail(error, QStringLiteral("text that is no text"));
            return std::nullopt;
        }
        message.text = text.toString();
    }
    const QVariant tab = dictionary.value(TabKey);
    if (tab.isValid()) {
        if (message.kind != Kind::Settings || tab.typeId() != QMetaType::QString || !isTabIdentifier(tab.toString())) {
            fail(error, QStringLiteral("a tab that is no settings tab"));
            return std::nullopt;
        }
        message.tab = tab.toString();
    }
    if (message.kind == Kind::Settings
        && !(message.files.isEmpty() && message.urls.isEmpty() && message.text.isEmpty())) {
        fail(error, QStringLiteral("a settings message with files, URLs or text"));
        return std::nullopt;
    }
    if (message.kind == Kind::Reopen
        && !(message.files.isEmpty() && message.urls.isEmpty() && message.text.isEmpty())) {
        fail(error, QStringLiteral("a reopen message with files, URLs or text"));
        return std::nullopt;
    }
    if (message.kind == Kind::Open && !message.text.isEmpty()) {
        fail(error, QStringLiteral("an open message with text"));
        return std::nullopt;
    }
    // Files or text, one of them: what a send-to start sends.
    if (message.kind == Kind::SendTo
        && (!message.urls.isEmpty() || message.files.isEmpty() == message.text.isEmpty())) {
        fail(error, QStringLiteral("a send-to message without files or text, or with both, or with URLs"));
        return std::nullopt;
    }
    return message;
}

} // namespace zinnor
