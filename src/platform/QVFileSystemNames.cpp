/*
 * Converts file names between the bytes of the file system and QString so that bytes which are not
 * UTF-8 survive the round trip. Decoding turns each such byte into a lone low surrogate, which
 * well-formed text cannot contain, and encoding turns it back. The display and URL functions first
 * ask whether a name holds such escapes and take the plain Qt route when it does not.
 */
#include "QVFileSystemNames.h"

#include <algorithm>

namespace zinnor {

namespace {

// Escaped bytes 0x80–0xFF are U+DC80–U+DCFF (bytes below 0x80 are always
// text, so they are never escaped).
constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

bool isEscape(char16_t unit)
{
    return unit >= FirstEscape && unit <= LastEscape;
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of the bytes
// (Unicode's table of well-formed byte sequences), or 0 when there is none.
qsizetype sequenceLength(const uchar *bytes, qsizetype available)
{
    // Reads the first byte unchecked, so at least one must be available. ASCII leads also give 0;
    // the decoder handles them before calling.
    const uchar lead = bytes[0];
    qsizetype length = 0;
    // The range allowed for the second byte, narrowed below for four leads; later bytes take any
    // continuation value.
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // above are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // Covers stray continuation bytes, the leads 0xC0 and 0xC1, which could only start
        // overlong forms, and those above 0xF4.
        return 0;
    }
    // The length test comes first so that bytes[1] is not read past the end of a cut-off sequence.
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype index = 2; index < length; ++index) {
        if (!isContinuation(bytes[index]))
            return 0;
    }
    return length;
}

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

QString QVDecodeFileName(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype position = 0;
    // Pure ASCII, the empty name included, needs no decoding. Otherwise the prefix found here is
    // copied in one go and decoding starts at the first high byte.
    while (position < size && data[position] < 0x80)
        ++position;
    if (position == size)
        return QString::fromLatin1(bytes.data(), size);

    QString result;
    result.reserve(size);
    result.append(QLatin1StringView(bytes.data(), position));
    while (position < size) {
        const uchar lead = data[position];
        if (lead < 0x80) {
            result.append(QChar(char16_t(lead)));
            ++position;
            continue;
        }
        const qsizetype length = sequenceLength(data + position, size - position);
        if (length == 0) {
            // One byte is escaped at a time, and decoding resumes at the next: 0xFF becomes
            // U+DCFF. Encoded surrogates are escaped too, so ED B2 80 becomes three escapes and
            // cannot be confused with the single escape U+DC80.
            result.append(QChar(char16_t(EscapeBase + lead)));
            ++position;
            continue;
        }
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        char32_t code = lead & (0xFF >> (length + 1));
        for (qsizetype index = 1; index < length; ++index)
            code = (code << 6) | (data[position + index] & 0x3F);
        result.append(QChar::fromUcs4(code));
        position += length;
    }
    return result;
}

QByteArray QVEncodeFileName(QStringView name)
{
    // Nearly every path is ASCII: one pass and a plain copy.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toLatin1();
    QByteArray result;
    result.reserve(name.size());
    const char16_t *units = name.utf16();
    const qsizetype size = name.size();
    for (qsizetype index = 0; index < size; ++index) {
        const char16_t unit = units[index];
        if (unit < 0x80) {
            // Pairs must be recognized before escapes, as the low half of a real character may lie
            // in the escape range: U+1F480 is D83D DC80, and its second unit is not the byte 0x80.
            result.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && index + 1 < size && QChar::isLowSurrogate(units[index + 1])) {
            appendUtf8(result, QChar::surrogateToUcs4(unit, units[index + 1]));
            ++index;
        } else if (isEscape(unit)) {
            result.append(char(unit - EscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // Other lone surrogates stand for no byte and have no UTF-8 form, so they become
            // U+FFFD; such a name does not convert back to itself.
            appendUtf8(result, QChar::ReplacementCharacter);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

bool QVFileNameNeedsBytes(QStringView name)
{
    const char16_t *units = name.utf16();
    const qsizetype size = name.size();
    for (qsizetype index = 0; index < size; ++index) {
        const char16_t unit = units[index];
        if (!QChar::isSurrogate(unit))
            continue;
        // The low half of a pair is skipped for the same reason as in QVEncodeFileName(). Lone
        // surrogates outside the escape range do not count.
        if (QChar::isHighSurrogate(unit) && index + 1 < size && QChar::isLowSurrogate(units[index + 1]))
            ++index;
        else if (isEscape(unit))
            return true;
    }
    return false;
}

QString QVDisplayFileName(const QString &name)
{
    if (!QVFileNameNeedsBytes(name))
        return name;
    QString shown = name;
    // data() detaches the copy, so the caller's name stays unchanged. Units are replaced one for
    // one, which keeps the length and this pointer valid.
    char16_t *units = reinterpret_cast<char16_t *>(shown.data());
    for (qsizetype index = 0; index < shown.size(); ++index) {
        if (QChar::isHighSurrogate(units[index]) && index + 1 < shown.size()
            && QChar::isLowSurrogate(units[index + 1]))
            ++index;
        else if (isEscape(units[index]))
            units[index] = QChar::ReplacementCharacter;
    }
    return shown;
}

QUrl QVFileURLForPath(const QString &path)
{
    if (!QVFileNameNeedsBytes(path))
        return QUrl::fromLocalFile(path);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // The original bytes are percent-encoded, not the escapes, so U+DCFF appears as "%FF". "/" is
    // exempt to remain a separator.
    url.setPath(QString::fromLatin1(QVEncodeFileName(path).toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

QString QVPathForFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    if (!url.host().isEmpty())
        return url.toLocalFile(); // a share on another machine: "//host/path"
    // The fully encoded path is ASCII, so toLatin1() loses nothing. Undoing the percent-encoding
    // on bytes lets "%FF" reach the decoder as 0xFF and become an escape again.
    return QVDecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace zinnor
