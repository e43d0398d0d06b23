/*
 * Turns the bytes of ".vcf" files, or the card text of a database, into address-book cards in two
 * steps. The first step unfolds physical lines into logical ones, groups these by BEGIN and END,
 * and parses each into a property with group, name, parameters and a raw or binary value. The
 * second step maps those properties to the fields of one card, undoing backslash escapes only
 * then, since the separators of structured values must be found first. Nothing is kept between
 * calls. Malformed lines are reported and skipped, so that one bad line does not cost the rest of
 * the card.
 */
#include "QVVCardReader.h"

#include "QVAddressBook.h"
#include "QVSystemLogging.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zinnor {

namespace {

// Splits at the separator where no backslash escapes it.
QStringList splitUnescaped(const QString &value, QChar separator)
{
    // Empty parts are kept, and even an empty value gives one part, because callers address
    // components by position.
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            // The backslash stays in the part along with the character it escapes, because
            // unescape() runs on each part afterwards: "a\;b;c" gives "a\;b" and "c", and the
            // first then becomes "a;b".
            current += c;
            current += value.at(++i);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

// Each backslash is consumed together with the character after it, so an escaped backslash
// followed by "n" gives a backslash and an "n", not a line break. A lone backslash at the end is
// kept as it is.
QString unescape(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        text += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return text;
}

// The value of one hexadecimal digit in either case, -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Works on bytes, not text: the result still has to be decoded in the property's character set,
// since one character may be spread over several "=XX" groups.
QByteArray decodeQuotedPrintable(const QByteArray &encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c != '=') {
            decoded += c;
            continue;
        }
        // Both digits must be there: "=41" gives 4 * 16 + 1 = 65, the letter "A". A malformed
        // "=4Z" falls through and is kept literally.
        if (i + 2 < encoded.size()) {
            const int high = hexValue(encoded.at(i + 1));
            const int low = hexValue(encoded.at(i + 2));
            if (high >= 0 && low >= 0) {
                decoded += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        // A soft line break left at the end, or "=" not followed by hex.
        if (i + 1 < encoded.size())
            decoded += c;
    }
    return decoded;
}

// The decoded size of base64 text, without decoding it.
qint64 base64DecodedSize(qsizetype length)
{
    // An upper bound, so that oversized data is refused before memory is spent on decoding it: 8
    // characters give 8 / 4 * 3 + 3 = 9, where at most 6 bytes come out.
    return qint64(length) / 4 * 3 + 3;
}

// One row of the tables below. Keys are compared exactly, so they must be in the case that the
// lookup uses: lower case for schemes, upper case for property names.
struct ProtocolName
{
    const char *key;
    const char *protocol;
};

// The chat services of URL schemes (IMPP) and of the older X- properties.
constexpr ProtocolName schemeProtocols[] = {
    {"aim", "AIM"},         {"icq", "ICQ"},     {"xmpp", "Jabber"},      {"msnim", "MSN"}, {"msn", "MSN"},
    {"ymsgr", "Yahoo"},     {"yahoo", "Yahoo"}, {"skype", "Skype"},      {"gg", "GaduGadu"},
    {"gtalk", "Google Talk"}, {"qq", "QQ"},     {"sip", "SIP"},          {"facebook", "Facebook"},
};
// Several keys may lead to one protocol. A new key must begin with "X-", or cardFromVCard() never
// gets to this table with it.
constexpr ProtocolName propertyProtocols[] = {
    {"X-AIM", "AIM"},       {"X-ICQ", "ICQ"},     {"X-JABBER", "Jabber"},        {"X-MSN", "MSN"},
    {"X-YAHOO", "Yahoo"},   {"X-SKYPE", "Skype"}, {"X-SKYPE-USERNAME", "Skype"}, {"X-GADUGADU", "GaduGadu"},
    {"X-GOOGLE-TALK", "Google Talk"}, {"X-QQ", "QQ"}, {"X-SIP", "SIP"},          {"X-FACEBOOK", "Facebook"},
};

// The names that profiles of a service are shown with.
QString serviceDisplayName(const QString &service)
{
    static const QStringList known{QStringLiteral("Twitter"),   QStringLiteral("Facebook"),
                                   QStringLiteral("Flickr"),    QStringLiteral("Instagram"),
                                   QStringLiteral("LinkedIn"),  QStringLiteral("Sina Weibo"),
                                   QStringLiteral("Tencent Weibo"), QStringLiteral("Myspace"),
                                   QStringLiteral("TikTok"),    QStringLiteral("Tumblr"),
                                   QStringLiteral("Yelp")};
    // Spaces and case are ignored on both sides, because the service arrives as a single
    // lower-case type word: "sinaweibo" gives "Sina Weibo". An unknown service only gets its first
    // letter raised, and an empty one stays empty.
    const QString compact = QString(service).remove(u' ');
    for (const QString &name : known) {
        if (QString(name).remove(u' ').compare(compact, Qt::CaseInsensitive) == 0)
            return name;
    }
    return service.isEmpty() ? service : service.left(1).toUpper() + service.mid(1);
}

// The label of a detail: its first type word that says where it belongs.
QString labelOfTypes(const QStringList &types)
{
    // Words that say nothing about where a detail belongs: the types "pref", "voice", "work" give
    // the label "work". The list is in lower case because parseNamePart() lowers every type.
    static const QStringList ignored{QStringLiteral("internet"), QStringLiteral("pref"), QStringLiteral("voice"),
                                     QStringLiteral("x400"),     QStringLiteral("msg"),  QStringLiteral("text")};
    for (const QString &type : types) {
        if (!ignored.contains(type) && !type.startsWith(QLatin1String("x-evolution")))
            return type;
    }
    return QString();
}

// The order of the tests decides when several types are given. Fax comes first, so "work" with
// "fax" gives 1 rather than 5, and "cell" with "work" gives 6. A number with none of these types
// gets 3.
qint64 phoneTypeOf(const QStringList &types)
{
    const bool fax = types.contains(QStringLiteral("fax"));
    if (fax && types.contains(QStringLiteral("work")))
        return 1;
    if (fax)
        return 0;
    if (types.contains(QStringLiteral("cell")) || types.contains(QStringLiteral("mobile"))
        || types.contains(QStringLiteral("iphone")))
        return 6;
    if (types.contains(QStringLiteral("pager")))
        return 2;
    if (types.contains(QStringLiteral("home")))
        return 4;
    if (types.contains(QStringLiteral("work")))
        return 5;
    if (types.contains(QStringLiteral("main")) || types.contains(QStringLiteral("x-main")))
        return 7;
    return 3;
}

// Accepts both the type word "pref" and a PREF parameter of its own. The parameter's value is not
// compared, so its presence alone counts.
bool isPreferred(const QVVCardProperty &property)
{
    return property.hasType(QStringLiteral("pref")) || !property.parameterValues(QStringLiteral("PREF")).isEmpty();
}

// UIDs and group members must come out in the same form to match each other, so both go through
// here. The 9 is the length of "urn:uuid:".
QString withoutURNPrefix(QString uid)
{
    if (uid.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
        uid.remove(0, 9);
    return uid.trimmed();
}

// Takes the picture either from the bytes that an ENCODING parameter had decoded or from a "data:"
// URL in the value. Whatever is too large or in another form gives empty data, which the caller
// treats as no picture.
QByteArray photoData(const QVVCardProperty &property)
{
    if (!property.binary.isEmpty())
        return property.binary.size() <= QVAddressBook::maximumPhotoBytes ? property.binary : QByteArray();
    const QString value = property.rawValue.trimmed();
    // Only inline pictures: a URL is never fetched.
    if (!value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QByteArray();
    // What stands before the first comma describes the data, as in "data:image/png;base64,".
    // Without the ";base64" ending the rest would be percent-encoded text, which is not accepted.
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0 || !value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray();
    if (base64DecodedSize(value.size() - comma - 1) > QVAddressBook::maximumPhotoBytes + 3)
        return QByteArray();
    // The check before this line only estimates the size; the decoded bytes are measured again for
    // the real limit.
    const QByteArray decoded = QByteArray::fromBase64(value.mid(comma + 1).toLatin1());
    return decoded.size() <= QVAddressBook::maximumPhotoBytes ? decoded : QByteArray();
}

// One property line after unfolding, still undecoded. The line number is that of its first
// physical line, counted from 1, so that problems point to where the property begins.
struct LogicalLine
{
    QByteArray bytes;
    int line = 0;
};

// Splits the name part ("item1.TEL;TYPE=work") into group, name and
// parameters; the 2.1 form's bare words are types.
bool parseNamePart(const QString &part, QVVCardProperty &property)
{
    QStringList tokens;
    QString current;
    bool quoted = false;
    // A semicolon inside quotes belongs to a parameter value and must not end the token. The
    // quotes stay in the tokens here and come off further down.
    for (const QChar c : part) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            tokens.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    tokens.append(current);
    QString name = tokens.takeFirst().trimmed();
    // Everything before the last dot is the group: "item1.TEL" gives the group "item1" and the
    // name "TEL".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        property.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return false;
    // Names are stored in upper case, which is why every lookup by name in this code can compare
    // exactly.
    property.name = name.toUpper();
    for (const QString &token : std::as_const(tokens)) {
        const qsizetype equals = token.indexOf(u'=');
        QString key = equals < 0 ? QStringLiteral("TYPE") : token.left(equals).trimmed().toUpper();
        QString values = equals < 0 ? token.trimmed() : token.mid(equals + 1).trimmed();
        // A bare word is a type unless it names an encoding: in "NOTE;QUOTED-PRINTABLE" the word
        // has to become ENCODING, or the value would be left undecoded.
        if (equals < 0 && (values.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0
                           || values.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0)) {
            key = QStringLiteral("ENCODING");
        }
        // Quotes around the whole list come off before it is split, so TYPE="work,voice" gives two
        // types.
        if (values.size() >= 2 && values.startsWith(u'"') && values.endsWith(u'"'))
            values = values.mid(1, values.size() - 2);
        for (QString value : values.split(u',')) {
            value = value.trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (value.isEmpty())
                continue;
            // Each value becomes an entry of its own under the same key. Only types are lowered;
            // other values, such as user names and contact UIDs, keep their case.
            property.parameters.append({key, key == QLatin1String("TYPE") ? value.toLower() : value});
        }
    }
    return true;
}

// Text of a card: in the character set its CHARSET parameter names, else
// UTF-8. The later versions require UTF-8, but cards of 2.1 (and those that
// name no version) were often written in Latin-1 by older programs; their
// bytes that are not UTF-8 are read as Latin-1 rather than lost.
QString decodeBytes(const QByteArray &bytes, const QString &charset, bool latin1Fallback)
{
    // Stateless: a sequence cut off at the end is an error, not the start
    // of a next chunk that never comes.
    if (!charset.isEmpty()) {
        // A character set that the decoder does not know is no error: the bytes are then tried as
        // UTF-8 like those without a CHARSET.
        QStringDecoder decoder(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // In a card of version 3 or 4 the bad sequences stay as replacement characters, because there
    // the bytes are not taken for Latin-1.
    if (utf8.hasError() && latin1Fallback)
        return QString::fromLatin1(bytes);
    return text;
}

// Whether the card's text may fall back to Latin-1: a card of version 2.1,
// or one without a VERSION line.
bool isLegacyCard(const QList<LogicalLine> &lines)
{
    for (const LogicalLine &line : lines) {
        const qsizetype colon = line.bytes.indexOf(':');
        if (colon < 0 || line.bytes.left(colon).trimmed().toUpper() != "VERSION")
            continue;
        const QByteArray version = line.bytes.mid(colon + 1).trimmed();
        // The first VERSION line decides, by its first character: "3.0" and "4.0" give false,
        // "2.1" and an empty version give true.
        return !version.startsWith('3') && !version.startsWith('4');
    }
    return true;
}

// The bytes split at line breaks (CR LF, LF or CR).
QList<QByteArray> physicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        // CR LF counts as one break. Taken as two, it would add an empty line after each line,
        // which would shift the reported line numbers and separate a folded line from its
        // continuation.
        if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // The rest after the last break is a line too. It is empty when the data ends in a break, and
    // readCards() passes over empty lines.
    lines.append(data.mid(start));
    return lines;
}

} // namespace

// All values of the parameter in the order of the line, empty when it is absent. The name must be
// given in upper case, as parseNamePart() stores it.
QStringList QVVCardProperty::parameterValues(const QString &parameter) const
{
    QStringList values;
    for (const auto &[key, value] : parameters) {
        if (key == parameter)
            values.append(value);
    }
    return values;
}

// The whole value as one text. A property with base64 encoding has only binary data, so its text
// is empty.
QString QVVCardProperty::text() const
{
    return unescape(rawValue);
}

// Splits before unescaping, so an escaped semicolon stays inside its component. Empty components
// are kept: their position tells what they mean.
QStringList QVVCardProperty::components() const
{
    QStringList parts = splitUnescaped(rawValue, u';');
    for (QString &part : parts)
        part = unescape(part).trimmed();
    return parts;
}

// Unlike components(), drops empty entries, since the position in a comma list carries no meaning:
// "a,,b" gives "a" and "b".
QStringList QVVCardProperty::listValues() const
{
    QStringList values;
    for (const QString &part : splitUnescaped(rawValue, u',')) {
        const QString value = unescape(part).trimmed();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

// The first property of that name, given in upper case, or null. The pointer leads into the card's
// own list, so it must not be used after the card is gone or its properties have changed.
const QVVCardProperty *QVVCard::property(const QString &name) const
{
    for (const QVVCardProperty &candidate : properties) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

// Like property(), but with every match in the order of the card. The pointers are bound to the
// card's list in the same way.
QList<const QVVCardProperty *> QVVCard::propertiesNamed(const QString &name) const
{
    QList<const QVVCardProperty *> found;
    for (const QVVCardProperty &candidate : properties) {
        if (candidate.name == name)
            found.append(&candidate);
    }
    return found;
}

// A missing property and an empty one both give an empty text, so callers need no null check.
QString QVVCard::text(const QString &name) const
{
    const QVVCardProperty *found = property(name);
    return found ? found->text().trimmed() : QString();
}

// Never fails as a whole: it returns the cards it could make out, and each problem goes to the log
// and, when the caller passes a list, there as well.
QList<QVVCard> QVVCardReader::readCards(const QByteArray &data, const QString &fileName, QStringList *problems)
{
    const auto report = [&](int line, const QString &what) {
        qCWarning(lcSystem).noquote() << QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        if (problems)
            problems->append(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what));
    };

    // Physical lines, then logical ones: a line that begins with a space or
    // a tab continues the one before; a quoted-printable value ending in "="
    // continues on the next line. The text stays in bytes until its card's
    // version and character set say how to decode it.
    QByteArray bytes = data.left(maximumFileSize);
    // The byte order mark has to go, or the first line would not equal "BEGIN:VCARD" and the first
    // card would be lost.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> physical = physicalLines(bytes);
    QList<LogicalLine> logical;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const QByteArray &line = physical.at(i);
        if (!logical.isEmpty() && !line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) {
            // Only the one folding character is removed; further spaces belong to the value.
            // Joining bytes rather than text keeps a character whole that was folded in its
            // middle.
            logical.last().bytes += line.mid(1);
            continue;
        }
        logical.append({line, int(i + 1)});
        while (logical.last().bytes.endsWith('=') && i + 1 < physical.size()) {
            const QByteArray &current = logical.last().bytes;
            const qsizetype colon = current.indexOf(':');
            // Base64 padding also ends in "=". Without this test a picture's last line would
            // swallow the line after it, possibly the END:VCARD.
            if (colon < 0 || !current.left(colon).toUpper().contains("QUOTED-PRINTABLE"))
                break;
            logical.last().bytes.chop(1);
            // The next line is added whole, leading spaces included, since a soft line break has
            // no folding character to remove.
            logical.last().bytes += physical.at(++i);
        }
    }

    // The properties of one card's lines.
    const auto readCard = [&](const QList<LogicalLine> &lines, int firstLine) {
        QVVCard card;
        card.line = firstLine;
        // Settled before any property is decoded, because the VERSION line need not come first in
        // the card.
        const bool legacy = isLegacyCard(lines);
        for (const LogicalLine &line : lines) {
            // The first ":" outside a quoted parameter value ends the name
            // part.
            qsizetype colon = -1;
            // Quotes matter here because a quoted parameter value may itself contain a colon, as a
            // URL does.
            bool quoted = false;
            for (qsizetype i = 0; i < line.bytes.size(); ++i) {
                const char c = line.bytes.at(i);
                if (c == '"')
                    quoted = !quoted;
                else if (c == ':' && !quoted) {
                    colon = i;
                    break;
                }
            }
            QVVCardProperty property;
            if (colon <= 0 || !parseNamePart(decodeBytes(line.bytes.left(colon), QString(), legacy), property)) {
                report(line.line, QStringLiteral("expected a property \"NAME:value\""));
                continue;
            }
            property.line = line.line;
            const QByteArray value = line.bytes.mid(colon + 1);
            const QString charset = property.parameterValues(QStringLiteral("CHARSET")).value(0);
            const QString encoding = property.parameterValues(QStringLiteral("ENCODING")).value(0).toUpper();
            if (encoding == QLatin1String("QUOTED-PRINTABLE")) {
                // The "=XX" groups become bytes first and text afterwards: "=C3=A9" is two bytes
                // but a single character in UTF-8.
                property.rawValue = decodeBytes(decodeQuotedPrintable(value), charset, legacy);
            } else if (encoding == QLatin1String("B") || encoding == QLatin1String("BASE64")) {
                QByteArray compact = value;
                // Spaces and tabs left over from folding are not part of the base64 text and would
                // also inflate the estimate of its size.
                compact.removeIf([](char c) { return c == ' ' || c == '\t'; });
                if (base64DecodedSize(compact.size()) <= maximumCardSize)
                    property.binary = QByteArray::fromBase64(compact);
            } else {
                property.rawValue = decodeBytes(value, charset, legacy);
            }
            card.properties.append(std::move(property));
        }
        return card;
    };

    QList<QVVCard> cards;
    QList<LogicalLine> cardLines;
    int cardLine = 0;
    // The number of cards open at this line. Only lines at depth 1 are collected, so the
    // properties of a card nested in another do not mix with those of the outer one.
    int depth = 0;
    qint64 cardSize = 0;
    bool cardTooLarge = false;
    for (const LogicalLine &line : std::as_const(logical)) {
        const QByteArray trimmed = line.bytes.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
            // Only an outermost BEGIN starts afresh; a nested one must not discard the lines
            // already collected for the card around it.
            if (depth++ == 0) {
                cardLines.clear();
                cardLine = line.line;
                cardSize = 0;
                cardTooLarge = false;
            }
            continue;
        }
        if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
            if (depth == 0) {
                report(line.line, QStringLiteral("END:VCARD without BEGIN:VCARD"));
                continue;
            }
            if (--depth == 0) {
                if (cardTooLarge)
                    report(cardLine, QStringLiteral("card larger than %1 bytes skipped").arg(maximumCardSize));
                else
                    cards.append(readCard(cardLines, cardLine));
                cardLines.clear();
            }
            continue;
        }
        if (depth != 1) {
            if (depth == 0)
                report(line.line, QStringLiteral("line outside a card"));
            continue;
        }
        // Counts the unfolded bytes of the card's own lines. Once the limit is passed, the flag
        // stays set until the next outermost BEGIN, so the remaining lines are dropped as they
        // come instead of filling memory.
        cardSize += line.bytes.size();
        if (cardSize > maximumCardSize)
            cardTooLarge = true;
        if (cardTooLarge)
            cardLines.clear();
        else
            cardLines.append(line);
    }
    if (depth > 0) {
        // Lines of an unfinished card are still read; their problems come
        // before the one of the missing end.
        if (!cardTooLarge)
            cards.append(readCard(cardLines, cardLine));
        report(cardLine, QStringLiteral("card without END:VCARD"));
    }
    return cards;
}

// Reads dates with or without hyphens and ignores a time after "T": "19850412" and
// "1985-04-12T00:00:00Z" give the same day. Other forms and impossible days give an invalid date,
// which callers have to check for.
QDate QVVCardReader::dateFromText(const QString &text)
{
    QString value = text.trimmed();
    const qsizetype time = value.indexOf(u'T');
    if (time >= 0)
        value.truncate(time);
    static const QRegularExpression withoutYear(QStringLiteral("^--(\\d\\d)-?(\\d\\d)$"));
    static const QRegularExpression withYear(QStringLiteral("^(\\d{4})-?(\\d\\d)-?(\\d\\d)$"));
    // 1604 stands in for a missing year: "--0412" becomes 12 April 1604. Being a leap year, it
    // also allows 29 February.
    if (const QRegularExpressionMatch match = withoutYear.match(value); match.hasMatch())
        return QDate(1604, match.captured(1).toInt(), match.captured(2).toInt());
    if (const QRegularExpressionMatch match = withYear.match(value); match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return QDate();
}

// Fields without a property stay empty. A card without UID gets no substitute, so its uid is empty
// too.
QVAddressBookCard QVVCardReader::cardFromVCard(const QVVCard &vcard)
{
    QVAddressBookCard card;
    card.uid = withoutURNPrefix(vcard.text(QStringLiteral("UID")));
    card.formattedName = vcard.text(QStringLiteral("FN"));
    if (const QVVCardProperty *name = vcard.property(QStringLiteral("N"))) {
        // The order is fixed by the format: "Family;Given;;Dr.;" gives the last name, the first
        // name, no middle name and the title "Dr.". Components missing at the end read as empty.
        const QStringList parts = name->components();
        card.lastName = parts.value(0);
        card.firstName = parts.value(1);
        card.middleName = parts.value(2);
        card.title = parts.value(3);
        card.suffix = parts.value(4);
    }
    if (const QVVCardProperty *nickname = vcard.property(QStringLiteral("NICKNAME")))
        card.nickname = nickname->listValues().value(0);
    card.maidenName = vcard.text(QStringLiteral("X-MAIDENNAME"));
    card.phoneticFirstName = vcard.text(QStringLiteral("X-PHONETIC-FIRST-NAME"));
    card.phoneticLastName = vcard.text(QStringLiteral("X-PHONETIC-LAST-NAME"));
    if (const QVVCardProperty *organization = vcard.property(QStringLiteral("ORG"))) {
        // The first component is the organization and the second its department; deeper units are
        // not kept.
        const QStringList parts = organization->components();
        card.organization = parts.value(0);
        card.department = parts.value(1);
    }
    card.jobTitle = vcard.text(QStringLiteral("TITLE"));
    const QString kind = vcard.text(QStringLiteral("KIND")).toLower();
    card.isCompany = kind == QLatin1String("org") || kind == QLatin1String("organization")
        || vcard.text(QStringLiteral("X-ABSHOWAS")).compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0;
    // Has to be known before the loop below, where an EMAIL adds a member only if the card is a
    // group.
    card.isGroup = kind == QLatin1String("group")
        || vcard.text(QStringLiteral("X-EVOLUTION-LIST")).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    // Guessed from the formatted name, and only when both names are there: "Family Given" sets it,
    // "Given Family" does not.
    card.lastNameFirst = !card.lastName.isEmpty() && !card.firstName.isEmpty()
        && card.formattedName.startsWith(card.lastName);

    // Preferred addresses are collected apart and put in front after the loop, so the first
    // address is a preferred one if there is any. Within both lists the order of the card is kept.
    QList<QVAddressBookCard::Detail> preferredEmails;
    for (const QVVCardProperty &property : vcard.properties) {
        const QString &name = property.name;
        if (name == QLatin1String("EMAIL")) {
            const QString address = property.text().trimmed();
            if (address.isEmpty())
                continue;
            QVAddressBookCard::Detail detail{address, labelOfTypes(property.types()), property.hasType(QStringLiteral("work"))};
            (isPreferred(property) ? preferredEmails : card.emails).append(detail);
            const QString member = property.parameterValues(QStringLiteral("X-EVOLUTION-DEST-CONTACT-UID")).value(0);
            if (card.isGroup && !member.isEmpty())
                card.memberUids.append(member);
        } else if (name == QLatin1String("TEL")) {
            const QString number = property.text().trimmed();
            if (number.isEmpty())
                continue;
            QVAddressBookCard::Detail detail{number, labelOfTypes(property.types()),
                                             property.hasType(QStringLiteral("work"))};
            detail.phoneType = phoneTypeOf(property.types());
            card.phones.append(detail);
        } else if (name == QLatin1String("URL")) {
            const QString url = property.text().trimmed();
            if (!url.isEmpty())
                card.urls.append({url, labelOfTypes(property.types()), property.hasType(QStringLiteral("work"))});
        } else if (name == QLatin1String("IMPP")) {
            const QString value = property.text().trimmed();
            const qsizetype colon = value.indexOf(u':');
            // Both a scheme and something after it are needed; a bare name could not be assigned
            // to a service.
            if (colon <= 0 || colon + 1 == value.size())
                continue;
            const QString scheme = value.left(colon).toLower();
            QString protocol = property.parameterValues(QStringLiteral("X-SERVICE-TYPE")).value(0);
            for (const ProtocolName &known : schemeProtocols) {
                // An explicit service type wins over the scheme, and the test for an empty
                // protocol also makes the first matching row win. An unknown scheme serves as the
                // protocol itself: "gtalk:a%20b" gives "Google Talk" and "a b", while "foo:x"
                // gives "foo" and "x".
                if (protocol.isEmpty() && scheme == QLatin1String(known.key))
                    protocol = QString::fromLatin1(known.protocol);
            }
            if (protocol.isEmpty())
                protocol = scheme;
            card.chats.append({protocol, QUrl::fromPercentEncoding(value.mid(colon + 1).toUtf8())});
        } else if (name.startsWith(QLatin1String("X-"))) {
            for (const ProtocolName &known : propertyProtocols) {
                if (name == QLatin1String(known.key)) {
                    const QString screenName = property.text().trimmed();
                    if (!screenName.isEmpty())
                        card.chats.append({QString::fromLatin1(known.protocol), screenName});
                }
            }
            if (name == QLatin1String("X-SOCIALPROFILE")) {
                // The service is the first type word, already in lower case, which
                // serviceDisplayName() turns into its usual spelling. A profile needs a URL or a
                // user name; one of them is enough.
                const QString service = property.types().value(0);
                const QString url = property.text().trimmed();
                const QString user = property.parameterValues(QStringLiteral("X-USER")).value(0);
                if (!url.isEmpty() || !user.isEmpty())
                    card.profiles.append({serviceDisplayName(service), user, url});
            } else if (name == QLatin1String("X-ADDRESSBOOKSERVER-MEMBER")) {
                card.memberUids.append(withoutURNPrefix(property.text()));
            }
        } else if (name == QLatin1String("ADR")) {
            const QStringList parts = property.components();
            QStringList street;
            // The first three components (post office box, extended address, street) share one
            // field, a line for each that is filled, so that no blank lines arise.
            for (const QString &part : {parts.value(0), parts.value(1), parts.value(2)}) {
                if (!part.isEmpty())
                    street.append(part);
            }
            QVariantMap dictionary;
            // Only filled fields get a key, so an address of nothing but semicolons leaves the
            // dictionary empty and is not added at all.
            const auto put = [&dictionary](const QString &key, const QString &value) {
                if (!value.isEmpty())
                    dictionary.insert(key, value);
            };
            put(QStringLiteral("Street"), street.join(u'\n'));
            put(QStringLiteral("City"), parts.value(3));
            put(QStringLiteral("State"), parts.value(4));
            put(QStringLiteral("ZIP"), parts.value(5));
            put(QStringLiteral("Country"), parts.value(6));
            if (!dictionary.isEmpty())
                card.addresses.append({dictionary, labelOfTypes(property.types()),
                                       property.hasType(QStringLiteral("work"))});
        } else if (name == QLatin1String("NOTE")) {
            // A later NOTE replaces an earlier one. The text is not trimmed, unlike most other
            // fields.
            card.note = property.text();
        } else if (name == QLatin1String("BDAY")) {
            card.birthday = dateFromText(property.text());
            // Some cards carry a made-up year and mark it with this parameter. The year becomes
            // 1604, the same as for a date written without one, so that both look alike to the
            // rest of the program.
            if (card.birthday.isValid() && !property.parameterValues(QStringLiteral("X-APPLE-OMIT-YEAR")).isEmpty())
                card.birthday = QDate(1604, card.birthday.month(), card.birthday.day());
        } else if (name == QLatin1String("CATEGORIES")) {
            for (const QString &category : property.listValues()) {
                // Repeated categories are dropped, also across several CATEGORIES lines. The
                // comparison respects case, so "Work" and "work" both stay.
                if (!card.categories.contains(category))
                    card.categories.append(category);
            }
        } else if (name == QLatin1String("MEMBER")) {
            card.memberUids.append(withoutURNPrefix(property.text()));
        } else if (name == QLatin1String("PHOTO") && card.photo.isEmpty()) {
            // Tried again for each PHOTO until one gives data, so a linked or oversized picture
            // does not keep a later inline one from being used.
            card.photo = photoData(property);
        }
    }
    card.emails = preferredEmails + card.emails;
    return card;
}

// For text that holds one card: any further cards are ignored, and text without a card gives an
// empty one, which the caller can tell by its empty fields. Problems go to the log only.
QVAddressBookCard QVVCardReader::cardFromText(const QByteArray &data, const QString &fileName)
{
    const QList<QVVCard> cards = readCards(data, fileName);
    return cards.isEmpty() ? QVAddressBookCard() : cardFromVCard(cards.first());
}

} // namespace zinnor
