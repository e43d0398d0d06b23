// The headers of a mail message file (RFC 5322): the subject, the authors
// and the recipients with their addresses, decoded from MIME encoded words.
// The file search shows a message by them when the index does not know them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

struct QVMailHeaders
{
    QString subject;
    QStringList authors; // names, else addresses
    QStringList authorEmailAddresses;
    QStringList recipients; // To, then Cc
    QStringList recipientEmailAddresses;

    // The headers of the message's text (up to its first empty line).
    static QVMailHeaders fromData(const QByteArray &data);
    // Those of the file; nothing when it cannot be read.
    static std::optional<QVMailHeaders> fromFile(const QString &path);

    // The head read from a file: far more than the headers of any message.
    static constexpr qint64 maximumHeaderSize = 256 * 1024;
};

// A header value with its encoded words ("=?utf-8?Q?…?=") decoded.
QString QVDecodeMailHeaderValue(const QByteArray &value);

} // namespace zinnor
