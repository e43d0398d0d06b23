/*
 * Expands printf-style placeholders in a text with values from a list. QVStringWithFormat copies
 * the text between placeholders and takes each placeholder through three steps: parsePlaceholder
 * reads it into a Placeholder, convert turns one argument into text, and pad brings that text to
 * its width. convert also reports how many leading characters are a sign or prefix, because pad
 * puts zeros after them. For text conversions it calls QVObjectDescription, which calls itself for
 * the elements of lists and maps.
 */
#include "QVStringFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace zinnor {

namespace {

// Filled by parsePlaceholder for one placeholder. A parse that fails can leave it half filled, so
// QVStringWithFormat makes a new one for each attempt.
struct Placeholder
{
    int position = 0; // 1-based; 0 when the placeholder takes the next argument
    bool leftAligned = false;
    bool zeroPadded = false;
    bool alternate = false;
    QChar positiveSign; // '+', ' ' or none
    int width = 0;
    // -1 differs from 0: "%f" falls back to 6 decimals, while "%.0f" and "%.f" show none.
    int precision = -1; // none
    bool hasLength = false;
    QChar conversion;
};

// Reads a run of decimal digits at i; -1 when there is none. Values are
// capped, so a corrupt table cannot ask for a gigantic width.
int readNumber(const QString &format, qsizetype &i)
{
    // Wider than any text an alert or a log line shows.
    constexpr int maximumNumber = 4096;
    int value = -1;
    while (i < format.size() && format.at(i).isDigit() && format.at(i).unicode() < 128) {
        // The cap is applied at each digit, so the product stays below 41000 and cannot overflow
        // an int; "99999" is read to its end and gives 4096.
        value = std::min((value < 0 ? 0 : value) * 10 + (format.at(i).unicode() - '0'), maximumNumber);
        ++i;
    }
    return value;
}

// Parses the placeholder after the "%" at start; returns the index after it,
// or -1 when the text there is no complete placeholder.
qsizetype parsePlaceholder(const QString &format, qsizetype start, Placeholder &placeholder)
{
    qsizetype i = start + 1;
    // An argument position is digits followed by "$"; otherwise the digits
    // are the width.
    qsizetype afterDigits = i;
    // The digits are read on a copy of the index. In "%08d" no "$" follows, so i stays put and the
    // same characters are read again as the flag "0" and the width 8.
    const int number = readNumber(format, afterDigits);
    if (number > 0 && afterDigits < format.size() && format.at(afterDigits) == u'$') {
        placeholder.position = number;
        i = afterDigits + 1;
    }
    for (; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'-')
            placeholder.leftAligned = true;
        else if (c == u'0')
            placeholder.zeroPadded = true;
        else if (c == u'#')
            placeholder.alternate = true;
        else if (c == u'+')
            placeholder.positiveSign = u'+';
        else if (c == u' ') {
            // A "+" wins over a space in either order: it overwrites the space, and a space is
            // stored only when no sign is set yet.
            if (placeholder.positiveSign.isNull())
                placeholder.positiveSign = u' ';
        } else if (c != u'\'')
            break;
    }
    placeholder.width = std::max(readNumber(format, i), 0);
    if (i < format.size() && format.at(i) == u'.') {
        ++i;
        placeholder.precision = std::max(readNumber(format, i), 0);
    }
    while (i < format.size() && QStringView(u"hlqLzjt").contains(format.at(i))) {
        placeholder.hasLength = true;
        ++i;
    }
    if (i >= format.size() || !QStringView(u"@sSdiuxXofFeEgGcC").contains(format.at(i)))
        return -1;
    placeholder.conversion = format.at(i);
    return i + 1;
}

// Reads the value as signed first, so that -1 under "%x" becomes "ffffffff", or sixteen f's with a
// length. A value that reads as positive keeps all its bits either way. Text beyond the signed
// range, such as "18446744073709551615", fails that reading and is read as unsigned.
QString unsignedDigits(const QVariant &value, const Placeholder &placeholder, int base)
{
    bool isNumber = false;
    quint64 number = 0;
    const qint64 signedValue = value.toLongLong(&isNumber);
    if (isNumber) {
        number = placeholder.hasLength || signedValue >= 0 ? quint64(signedValue) : quint64(quint32(signedValue));
    } else {
        number = value.toULongLong();
    }
    QString digits = QString::number(number, base);
    // Precision is a minimum count of digits here, not a limit: 255 as "%.4x" gives "00ff".
    if (placeholder.precision >= 0 && digits.size() < placeholder.precision)
        digits.prepend(QString(placeholder.precision - digits.size(), u'0'));
    if (placeholder.conversion == u'X')
        digits = digits.toUpper();
    return digits;
}

// The text of one placeholder before padding, and whether it is a number
// (which zero padding applies to, after its sign or prefix).
QString convert(const QVariant &value, const Placeholder &placeholder, qsizetype *signLength)
{
    *signLength = 0;
    switch (placeholder.conversion.unicode()) {
    case u'@':
    case u's':
    case u'S': {
        const QString text = QVObjectDescription(value);
        // For text, precision is a limit: "%.3@" of "abcdef" gives "abc".
        return placeholder.precision >= 0 ? text.left(placeholder.precision) : text;
    }
    case u'c':
    case u'C': {
        // A code that is no Unicode scalar value (or NUL) shows nothing.
        const qint64 code = value.toLongLong();
        if (code <= 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return QString();
        const char32_t character = char32_t(code);
        return QString::fromUcs4(&character, 1);
    }
    case u'd':
    case u'i': {
        const qint64 number = value.toLongLong();
        // Negating after the cast to unsigned is defined even for the smallest qint64, whose
        // magnitude 9223372036854775808 has no signed form.
        QString digits = QString::number(number < 0 ? -quint64(number) : quint64(number));
        if (placeholder.precision >= 0 && digits.size() < placeholder.precision)
            digits.prepend(QString(placeholder.precision - digits.size(), u'0'));
        const QString sign = number < 0         ? QStringLiteral("-")
            : placeholder.positiveSign.isNull() ? QString()
                                                : QString(placeholder.positiveSign);
        *signLength = sign.size();
        return sign + digits;
    }
    case u'u':
        return unsignedDigits(value, placeholder, 10);
    case u'x':
    case u'X':
    case u'o': {
        const QString digits = unsignedDigits(value, placeholder, placeholder.conversion == u'o' ? 8 : 16);
        QString prefix;
        if (placeholder.alternate && digits != u"0")
            prefix = placeholder.conversion == u'o' ? QStringLiteral("0") : QString(u'0') + placeholder.conversion;
        *signLength = prefix.size();
        return prefix + digits;
    }
    default: { // f F e E g G
        const double number = value.toDouble();
        const char kind = char(placeholder.conversion.toLower().toLatin1());
        QString text = QString::number(number, kind, placeholder.precision >= 0 ? placeholder.precision : 6);
        if (placeholder.conversion.isUpper())
            text = text.toUpper();
        if (!text.startsWith(u'-') && !placeholder.positiveSign.isNull())
            text.prepend(placeholder.positiveSign);
        *signLength = text.startsWith(u'-') || text.startsWith(u'+') || text.startsWith(u' ') ? 1 : 0;
        return text;
    }
    }
}

// Width is a minimum, so longer text is returned uncut. Left alignment overrules "0", and text
// conversions are filled with spaces even when "0" is given.
QString pad(QString text, const Placeholder &placeholder, qsizetype signLength)
{
    const qsizetype missing = placeholder.width - text.size();
    if (missing <= 0)
        return text;
    if (placeholder.leftAligned)
        return text + QString(missing, u' ');
    const bool isNumber = !QStringView(u"@sScC").contains(placeholder.conversion);
    // C ignores "0" when an integer has a precision.
    const bool integerWithPrecision
        = QStringView(u"diuxXo").contains(placeholder.conversion) && placeholder.precision >= 0;
    if (placeholder.zeroPadded && isNumber && !integerWithPrecision) {
        // Zeros go after the sign or prefix: -42 as "%05d" lacks two characters, which are
        // inserted at 1 to give "-0042"; 255 as "%#06x" gives "0x00ff".
        text.insert(signLength, QString(missing, u'0'));
        return text;
    }
    return QString(missing, u' ') + text;
}

} // namespace

QString QVStringWithFormat(const QString &format, const QVariantList &arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype nextArgument = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const qsizetype percent = format.indexOf(u'%', i);
        if (percent < 0) {
            result.append(QStringView(format).mid(i));
            break;
        }
        result.append(QStringView(format).mid(i, percent - i));
        // "%%" is settled before parsing and both characters are skipped, so "%%d" shows "%d" and
        // takes no argument.
        if (percent + 1 < format.size() && format.at(percent + 1) == u'%') {
            result.append(u'%');
            i = percent + 2;
            continue;
        }
        Placeholder placeholder;
        // "% d" is a complete placeholder, so "50% done" with the argument 7 becomes "50 7one"; a
        // percent sign in such a text must be written "%%".
        const qsizetype end = parsePlaceholder(format, percent, placeholder);
        if (end < 0) {
            // Not a placeholder: the "%" stays, and the text after it is read as text.
            result.append(u'%');
            i = percent + 1;
            continue;
        }
        // Only a sequential placeholder advances nextArgument: "%2$@ %@" with a and b gives "b a".
        const qsizetype index = placeholder.position > 0 ? placeholder.position - 1 : nextArgument++;
        if (index < arguments.size()) {
            qsizetype signLength = 0;
            const QString text = convert(arguments.at(index), placeholder, &signLength);
            result.append(pad(text, placeholder, signLength));
        }
        i = end;
    }
    return result;
}

// Qt 6's QVariant::isNull does not look inside a QString, hence the separate test for null
// strings; an empty string that is not null shows as empty text.
QString QVObjectDescription(const QVariant &value)
{
    // A null string stands for no string at all, as an empty variant does.
    if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // The "+0000" is literal text in the pattern and holds only because toUTC comes first.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QByteArray:
        return u'<' + QString::fromLatin1(value.toByteArray().toHex()) + u'>';
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList elements;
        for (const QVariant &element : value.toList())
            elements << QVObjectDescription(element);
        return u'(' + elements.join(QStringLiteral(", ")) + u')';
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << it.key() + QStringLiteral(" = ") + QVObjectDescription(it.value());
        return u'{' + entries.join(QStringLiteral("; ")) + u'}';
    }
    default:
        break;
    }
    // Integers come this way, through QVariant's own conversion; a type without one, such as
    // QSize, shows its type name.
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

} // namespace zinnor
