/*
 * Turns the head of a message into decoded strings. Folded lines are joined first, then each value
 * is decoded from its encoded words, and only then are address lists split into mailboxes. Names
 * and addresses are collected into separate lists. Reading stops at the first empty line or at the
 * size limit, so the body of a message is not parsed.
 */
#include "QVMailHeaders.h"

#include "QVRegularFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace zinnor {

namespace {

// Yields raw bytes, not characters: the charset is applied by the caller. "a_=C3=A9" becomes the
// bytes 61 20 C3 A9, which UTF-8 then reads as three characters. An "=" without two hex digits
// after it stays as it is.
QByteArray decodeQuotedPrintableWord(const QByteArray &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '_') {
            bytes.append(' ');
        } else if (c == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 2;
            } else {
                bytes.append(c);
            }
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

// One mailbox ("Name <address>", "address", "address (Name)").
void addMailbox(const QString &mailbox, QStringList *names, QStringList *addresses)
{
    const QString trimmed = mailbox.trimmed();
    if (trimmed.isEmpty())
        return;
    QString name;
    QString address;
    const qsizetype open = trimmed.lastIndexOf(u'<');
    const qsizetype close = trimmed.lastIndexOf(u'>');
    if (open >= 0 && close > open) {
        address = trimmed.mid(open + 1, close - open - 1).trimmed();
        name = trimmed.left(open).trimmed();
    } else {
        address = trimmed;
    }
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    // A mailbox without a name is listed by its address, while an empty address is not stored.
    // "Name <>" thus adds a name only, so the two lists can differ in length and must not be
    // paired by index.
    names->append(name.isEmpty() ? address : name);
    if (!address.isEmpty())
        addresses->append(address);
}

// The mailboxes of an address list, split at commas outside quotes and
// angle brackets.
void addMailboxes(const QString &list, QStringList *names, QStringList *addresses)
{
    // For example, "A, B" <x>, y with the quotes kept gives two mailboxes: the first comma is
    // inside quotes, the second is not. The names are then A, B and y, the addresses x and y.
    QString current;
    bool quoted = false;
    int angle = 0;
    for (const QChar c : list) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'<')
            ++angle;
        else if (!quoted && c == u'>' && angle > 0)
            --angle;
        if (c == u',' && !quoted && angle == 0) {
            addMailbox(current, names, addresses);
            current.clear();
        } else {
            current.append(c);
        }
    }
    addMailbox(current, names, addresses);
}

} // namespace

QString QVDecodeMailHeaderValue(const QByteArray &value)
{
    static const QRegularExpression encodedWord(QStringLiteral(R"(=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=)"));
    // Latin-1 maps each byte to exactly one character, so match positions in the text are also
    // byte offsets in the value. The parts between words are cut from the value by them and read
    // as UTF-8.
    const QString text = QString::fromLatin1(value);
    QString result;
    qsizetype position = 0;
    // -1 differs from the starting position, so white space before the first encoded word is kept.
    qsizetype lastWordEnd = -1;
    auto it = encodedWord.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString between = text.mid(position, match.capturedStart() - position);
        // White space between two encoded words is not part of the text.
        if (!(lastWordEnd == position && between.trimmed().isEmpty()))
            result += QString::fromUtf8(value.mid(position, match.capturedStart() - position));
        const QByteArray payload = match.captured(3).toLatin1();
        const QByteArray bytes = match.captured(2).compare(u"B", Qt::CaseInsensitive) == 0
                                     ? QByteArray::fromBase64(payload)
                                     : decodeQuotedPrintableWord(payload);
        // A charset may carry a language after "*", as in "utf-8*en"; only the part before it
        // names the decoder. An unknown charset falls back to Latin-1.
        QStringDecoder decoder(match.captured(1).section(u'*', 0, 0).toLatin1().constData());
        result += decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        position = match.capturedEnd();
        lastWordEnd = position;
    }
    result += QString::fromUtf8(value.mid(position));
    return result;
}

QVMailHeaders QVMailHeaders::fromData(const QByteArray &data)
{
    QVMailHeaders headers;
    QList<QByteArray> lines;
    for (QByteArray line : data.left(maximumHeaderSize).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        // A line starting with white space continues the header above it and is joined by a single
        // space. This comes after the test for an empty line, so a line of blanks does not end the
        // headers.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
            lines.last() += ' ' + line.trimmed();
        else
            lines.append(line);
    }
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QString value = QVDecodeMailHeaderValue(line.mid(colon + 1).trimmed());
        // A subject already held is not replaced by a later one, whereas repeated address headers
        // add to their lists.
        if (name == "subject" && headers.subject.isNull())
            headers.subject = value;
        else if (name == "from")
            addMailboxes(value, &headers.authors, &headers.authorEmailAddresses);
        else if (name == "to" || name == "cc")
            addMailboxes(value, &headers.recipients, &headers.recipientEmailAddresses);
    }
    return headers;
}

std::optional<QVMailHeaders> QVMailHeaders::fromFile(const QString &path)
{
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path);
    if (!file)
        return std::nullopt;
    return fromData(file->read(maximumHeaderSize));
}

} // namespace zinnor
