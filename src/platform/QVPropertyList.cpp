// Property lists through libplist.
//
// libplist parses what it is given without reporting errors: a cut XML file
// can come back as the part before the cut, and a deeply nested binary file
// overflows its recursive parser. So bytes are checked here before libplist
// sees them (the binary object table is walked, the XML is read with a strict
// XML reader against the property-list grammar), and the XML result is
// compared with the number of values the check counted. Anything that does
// not pass gives an error, never a partly read value.
//
// libplist's date accessors carry whole seconds in 32 bits (1933 to 2069
// around the 2001 reference date); dates outside that range are read back
// through the library's XML form, which keeps them whole, and cannot be
// written. XML dates hold whole seconds (the format's own precision); binary
// dates keep milliseconds.
#include "QVPropertyList.h"

#include "QVTimestamp.h"

#include "QVAtomicFile.h"
#include "QVBinaryPropertyListWriter.h"
#include "QVOutsideXmlReader.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <plist/plist.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <locale.h>
#include <optional>
#include <memory>
#include <optional>

namespace zinnor {

namespace {

// Deeper nesting than this is refused: libplist recurses once per level.
constexpr int MaximumNesting = 512;
// A binary property list may share one object from many places; libplist
// copies it each time, so a file of a few hundred bytes can stand for
// billions of values or gigabytes of data. Writers share equal strings,
// numbers and data, but not containers: their files make at most one value
// per byte of the file (a reference takes a byte at least), and repeat a
// string or data a few times at most. What a file may expand to is bounded
// accordingly, in proportion to its size, with floors for small files (which
// cost a few hundred megabytes of memory at most when reached).
constexpr quint64 MinimumExpandedValues = 1'000'000;
constexpr quint64 ExpandedValuesPerByte = 1;
constexpr quint64 MinimumExpandedBytes = 64 * 1024 * 1024; // of strings and data
constexpr quint64 ExpandedBytesPerByte = 4;
// Dates further than this from 2001 (about 3000 years) are refused.
constexpr double MaximumDateSeconds = 1e11;

const QDateTime &referenceDate()
{
    return QVTimestamp::referenceDate();
}

QVError corrupt(const QString &why)
{
    return QVError(QVPropertyListErrorDomain, QVPropertyList::ReadCorruptError,
                   QStringLiteral("The data is not a valid property list: %1.").arg(why));
}

struct PlistFree
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist formats and parses reals with the C library, which follows
// LC_NUMERIC; the property-list form always uses a decimal point. uselocale
// affects only the calling thread.
class CNumericLocale
{
public:
    CNumericLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (c)
            m_previous = uselocale(c);
    }
    ~CNumericLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_previous = locale_t(nullptr);
};

// ---- binary check ---------------------------------------------------------

class BinaryChecker
{
public:
    explicit BinaryChecker(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
    { }

    // An empty string when libplist can safely parse the data, else why not.
    QString check()
    {
        if (m_size < 8 || memcmp(m_bytes, "bplist00", 8) != 0)
            return QStringLiteral("the binary format version is not supported");
        if (m_size < 8 + 1 + 32)
            return QStringLiteral("the binary data is too short");
        const uchar *trailer = m_bytes + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return QStringLiteral("the binary trailer is damaged");
        if (m_count == 0 || top >= m_count || m_tableOffset < 9 || m_tableOffset > m_size - 32
            || m_count > (m_size - 32 - m_tableOffset) / m_offsetSize)
            return QStringLiteral("the binary object table is damaged");
        return walk(top);
    }

private:
    static quint64 bigEndian(const uchar *p, quint64 size)
    {
        quint64 value = 0;
        for (quint64 i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    // Whether [start, start + length) lies within the object area.
    bool fits(quint64 start, quint64 length) const { return start <= m_tableOffset && length <= m_tableOffset - start; }

    bool objectOffset(quint64 index, quint64 *offset) const
    {
        *offset = bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize);
        return *offset >= 8 && *offset < m_tableOffset;
    }

    // The object's references to other objects and the bytes of its own
    // string or data; false when the object is damaged.
    bool references(quint64 index, QList<quint64> *refs, quint64 *bytes) const
    {
        refs->clear();
        *bytes = 0;
        quint64 offset = 0;
        if (!objectOffset(index, &offset))
            return false;
        const uchar marker = m_bytes[offset];
        const int kind = marker >> 4;
        const int low = marker & 0xF;
        quint64 start = offset + 1;
        switch (kind) {
        case 0x0:
            return low == 0x8 || low == 0x9; // false, true
        case 0x1:
            return low <= 4 && fits(start, quint64(1) << low);
        case 0x2:
            return (low == 2 || low == 3) && fits(start, quint64(1) << low);
        case 0x3: {
            if (low != 3 || !fits(start, 8))
                return false;
            // Beyond some thousands of years the library's calendar code fails.
            const quint64 bits = bigEndian(m_bytes + start, 8);
            double seconds = 0;
            memcpy(&seconds, &bits, sizeof seconds);
            return std::isfinite(seconds) && std::fabs(seconds) <= MaximumDateSeconds;
        }
        case 0x8:
            return (low == 0 || low == 1 || low == 3 || low == 7) && fits(start, quint64(low) + 1);
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xD:
            break;
        default:
            return false;
        }
        quint64 count = low;
        if (low == 0xF) {
            if (!fits(start, 1))
                return false;
            const uchar sizeMarker = m_bytes[start];
            if ((sizeMarker >> 4) != 0x1 || (sizeMarker & 0xF) > 3
                || !fits(start + 1, quint64(1) << (sizeMarker & 0xF)))
                return false;
            count = bigEndian(m_bytes + start + 1, quint64(1) << (sizeMarker & 0xF));
            start += 1 + (quint64(1) << (sizeMarker & 0xF));
        }
        switch (kind) {
        case 0x4:
        case 0x5:
            *bytes = count;
            return fits(start, count);
        case 0x6:
            *bytes = count * 2;
            return count <= m_tableOffset && fits(start, count * 2);
        default:
            break;
        }
        const quint64 refCount = kind == 0xD ? count * 2 : count;
        if (count > m_tableOffset || !fits(start, refCount * m_refSize))
            return false;
        refs->reserve(qsizetype(refCount));
        for (quint64 i = 0; i < refCount; ++i) {
            const quint64 ref = bigEndian(m_bytes + start + i * m_refSize, m_refSize);
            if (ref >= m_count)
                return false;
            if (kind == 0xD && i < count && !isValidKey(ref))
                return false;
            refs->append(ref);
        }
        return true;
    }

    // Keys are strings without NUL characters (libplist aborts on those).
    bool isValidKey(quint64 index) const
    {
        quint64 offset = 0;
        if (!objectOffset(index, &offset))
            return false;
        const int kind = m_bytes[offset] >> 4;
        QList<quint64> none;
        quint64 bytes = 0;
        return (kind == 0x5 || kind == 0x6) && references(index, &none, &bytes) // checks the string's extent
            && !holdsNul(offset);
    }

    // Whether the string at the offset, whose extent references() checked,
    // holds a NUL character. libplist ends a string at its first one, so
    // "/etc/hostname\0x" would read as "/etc/hostname": such a string is
    // refused instead of being read as a different one.
    bool holdsNul(quint64 offset) const
    {
        const uchar marker = m_bytes[offset];
        const int kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        quint64 start = offset + 1;
        quint64 count = marker & 0xF;
        if (count == 0xF) {
            const quint64 size = quint64(1) << (m_bytes[start] & 0xF);
            count = bigEndian(m_bytes + start + 1, size);
            start += 1 + size;
        }
        if (kind == 0x5)
            return memchr(m_bytes + start, 0, count) != nullptr;
        for (quint64 i = 0; i < count; ++i) {
            if (m_bytes[start + 2 * i] == 0 && m_bytes[start + 2 * i + 1] == 0)
                return true;
        }
        return false;
    }

    // Depth-first walk from the top object without recursion: rejects damaged
    // objects, strings holding NUL characters, cycles, too deep nesting and
    // too large an expansion. What an object expands to is counted once and
    // added at every reference to it, so the walk stops at the first
    // reference that goes over the limits, never expanding anything itself.
    QString walk(quint64 top)
    {
        struct Expansion
        {
            quint64 values = 0;
            quint64 bytes = 0;
        };
        const Expansion maximum{qMax(MinimumExpandedValues, m_size * ExpandedValuesPerByte),
                                qMax(MinimumExpandedBytes, m_size * ExpandedBytesPerByte)};
        // Both sums stay below twice their limit: no overflow.
        auto add = [&](Expansion *sum, const Expansion &more) -> QString {
            sum->values += more.values;
            sum->bytes += more.bytes;
            if (sum->values > maximum.values)
                return QStringLiteral("the data expands to more than %1 values").arg(maximum.values);
            if (sum->bytes > maximum.bytes)
                return QStringLiteral("the data expands to more than %1 bytes of strings and data").arg(maximum.bytes);
            return QString();
        };
        enum : quint8 { Unseen, OnPath, Done };
        QList<quint8> state(qsizetype(m_count), Unseen);
        QList<Expansion> expanded(qsizetype(m_count), Expansion{});
        struct Frame
        {
            quint64 index;
            QList<quint64> refs;
            qsizetype next = 0;
            Expansion total{1, 0};
        };
        QList<Frame> path;
        auto enter = [&](quint64 index) -> QString {
            if (path.size() >= MaximumNesting)
                return QStringLiteral("the values are nested too deeply");
            Frame frame{index, {}};
            if (!references(index, &frame.refs, &frame.total.bytes))
                return QStringLiteral("object %1 is damaged").arg(index);
            quint64 offset = 0;
            if (objectOffset(index, &offset) && holdsNul(offset))
                return QStringLiteral("string object %1 holds a NUL character").arg(index);
            state[qsizetype(index)] = OnPath;
            path.append(std::move(frame));
            return QString();
        };
        QString problem = enter(top);
        while (problem.isEmpty() && !path.isEmpty()) {
            Frame &frame = path.last();
            if (frame.next < frame.refs.size()) {
                const quint64 child = frame.refs.at(frame.next++);
                switch (state.at(qsizetype(child))) {
                case OnPath:
                    problem = QStringLiteral("object %1 contains itself").arg(child);
                    break;
                case Done:
                    problem = add(&frame.total, expanded.at(qsizetype(child)));
                    break;
                default:
                    problem = enter(child);
                    break;
                }
                continue;
            }
            const Expansion total = frame.total;
            state[qsizetype(frame.index)] = Done;
            expanded[qsizetype(frame.index)] = total;
            path.removeLast();
            if (!path.isEmpty())
                problem = add(&path.last().total, total);
        }
        return problem;
    }

    const uchar *m_bytes;
    quint64 m_size;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_tableOffset = 0;
};

// ---- binary read ----------------------------------------------------------

// Reads a binary property list that BinaryChecker accepted straight into
// values, in one walk over its bytes: a history cache of thousands of
// entries loads in a fraction of the time libplist's tree of nodes takes to
// be built, converted and freed. It takes the plain forms only: booleans,
// integers of up to 63 bits, reals, data, text without NUL characters,
// surrogates or a byte order mark, arrays and dictionaries without repeated
// keys. Anything else (dates, UIDs, larger integers) gives nothing, and
// libplist reads the data as before: the value is the same either way. An
// object referenced from several places is read once and shared.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
    {
        const uchar *trailer = m_bytes + data.size() - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
    }

    std::optional<QVariant> read()
    {
        m_values.resize(qsizetype(m_count));
        m_read.resize(qsizetype(m_count));
        QVariant value;
        if (!object(m_top, &value))
            return std::nullopt;
        return value;
    }

private:
    static quint64 bigEndian(const uchar *p, quint64 size)
    {
        quint64 value = 0;
        for (quint64 i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    quint64 offsetOf(quint64 index) const { return bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize); }

    // The object's length field and where its contents start.
    quint64 length(quint64 offset, quint64 *start) const
    {
        const uchar low = m_bytes[offset] & 0xF;
        *start = offset + 1;
        if (low != 0xF)
            return low;
        const quint64 size = quint64(1) << (m_bytes[*start] & 0xF);
        const quint64 count = bigEndian(m_bytes + *start + 1, size);
        *start += 1 + size;
        return count;
    }

    bool text(quint64 offset, QString *out) const
    {
        quint64 start = 0;
        const quint64 count = length(offset, &start);
        const char *bytes = reinterpret_cast<const char *>(m_bytes + start);
        if ((m_bytes[offset] >> 4) == 0x5) {
            for (quint64 i = 0; i < count; ++i) {
                if (m_bytes[start + i] == 0 || m_bytes[start + i] >= 0x80)
                    return false;
            }
            *out = QString::fromUtf8(bytes, qsizetype(count));
            return true;
        }
        QString string(qsizetype(count), Qt::Uninitialized);
        for (quint64 i = 0; i < count; ++i) {
            const char16_t unit = char16_t(m_bytes[start + 2 * i] << 8 | m_bytes[start + 2 * i + 1]);
            if (unit == 0 || QChar::isSurrogate(unit) || (i == 0 && unit == 0xFEFF))
                return false;
            string[qsizetype(i)] = QChar(unit);
        }
        *out = count == 0 ? QString::fromUtf8(bytes, 0) : string;
        return true;
    }

    bool object(quint64 index, QVariant *out)
    {
        if (m_read.at(qsizetype(index))) {
            *out = m_values.at(qsizetype(index));
            return true;
        }
        const quint64 offset = offsetOf(index);
        const uchar marker = m_bytes[offset];
        const int low = marker & 0xF;
        switch (marker >> 4) {
        case 0x0:
            *out = low == 0x9;
            break;
        case 0x1: {
            if (low > 3)
                return false;
            const quint64 value = bigEndian(m_bytes + offset + 1, quint64(1) << low);
            if (value > quint64(std::numeric_limits<qint64>::max()))
                return false;
            *out = qint64(value);
            break;
        }
        case 0x2: {
            const quint64 bits = bigEndian(m_bytes + offset + 1, quint64(1) << low);
            if (low == 2) {
                float value = 0;
                const quint32 narrow = quint32(bits);
                memcpy(&value, &narrow, sizeof value);
                *out = double(value);
            } else {
                double value = 0;
                memcpy(&value, &bits, sizeof value);
                *out = value;
            }
            break;
        }
        case 0x4: {
            quint64 start = 0;
            const quint64 count = length(offset, &start);
            *out = QByteArray(reinterpret_cast<const char *>(m_bytes + start), qsizetype(count));
            break;
        }
        case 0x5:
        case 0x6: {
            QString string;
            if (!text(offset, &string))
                return false;
            *out = string;
            break;
        }
        case 0xA: {
            quint64 start = 0;
            const quint64 count = length(offset, &start);
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                QVariant item;
                if (!object(bigEndian(m_bytes + start + i * m_refSize, m_refSize), &item))
                    return false;
                list.append(std::move(item));
            }
            *out = std::move(list);
            break;
        }
        case 0xD: {
            quint64 start = 0;
            const quint64 count = length(offset, &start);
            QVariantMap map;
            for (quint64 i = 0; i < count; ++i) {
                QString key;
                QVariant value;
                if (!text(offsetOf(bigEndian(m_bytes + start + i * m_refSize, m_refSize)), &key)
                    || !object(bigEndian(m_bytes + start + (count + i) * m_refSize, m_refSize), &value))
                    return false;
                map.insert(key, std::move(value));
            }
            if (quint64(map.size()) != count)
                return false; // a key twice
            *out = std::move(map);
            break;
        }
        default:
            return false; // dates and UIDs: libplist's reading stays
        }
        m_values[qsizetype(index)] = *out;
        m_read[qsizetype(index)] = true;
        return true;
    }

    const uchar *m_bytes;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_tableOffset = 0;
    QList<QVariant> m_values;
    QList<bool> m_read;
};

// ---- XML check ------------------------------------------------------------

bool isValidInteger(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[+-]?[0-9]+|0[xX][0-9a-fA-F]+)$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        trimmed.mid(2).toULongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1Char('-')))
        trimmed.toLongLong(&ok);
    else
        trimmed.toULongLong(&ok);
    return ok;
}

bool isValidReal(const QString &text)
{
    const QString trimmed = text.trimmed().toLower();
    static const QStringList special{
        QStringLiteral("nan"),      QStringLiteral("inf"),       QStringLiteral("+inf"),     QStringLiteral("-inf"),
        QStringLiteral("infinity"), QStringLiteral("+infinity"), QStringLiteral("-infinity")};
    if (special.contains(trimmed))
        return true;
    bool ok = false;
    trimmed.toDouble(&ok);
    return ok;
}

bool isValidDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"));
    const QString trimmed = text.trimmed();
    return pattern.match(trimmed).hasMatch() && QDateTime::fromString(trimmed, Qt::ISODate).isValid();
}

bool isValidBase64(const QString &text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7F)
            return false;
        compact.append(char(c.unicode()));
    }
    return bool(QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors));
}

// Reads the XML against the property-list grammar; returns why it is not a
// property list (empty when it is) and counts the values.
QString checkXml(const QByteArray &data, qint64 *valueCount)
{
    // libplist aborts on a key with a NUL in it.
    if (data.contains('\0'))
        return QStringLiteral("the XML contains a NUL character");
    // Property-list writers put control characters and the noncharacters
    // U+FFFE and U+FFFF into strings as they are; they are not XML characters,
    // but they do not change the structure.
    QByteArray text = data;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text.at(i));
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            text[i] = ' ';
        } else if (c == 0xEF && i + 2 < text.size() && uchar(text.at(i + 1)) == 0xBF
                   && (uchar(text.at(i + 2)) & 0xFE) == 0xBE) {
            text.replace(i, 3, "   ");
            i += 2;
        }
    }
    QVOutsideXmlReader reader(text);
    auto at = [&](const QString &why) {
        return QStringLiteral("%1 (line %2, column %3)").arg(why).arg(reader.lineNumber()).arg(reader.columnNumber());
    };
    struct Container
    {
        bool isDict;
        bool expectsKey;
    };
    QList<Container> open;
    bool inPlist = false;
    bool sawValue = false;
    qint64 count = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                return at(QStringLiteral("unexpected text"));
            break;
        case QXmlStreamReader::EntityReference:
            return at(QStringLiteral("unknown entity"));
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            if (!inPlist) {
                if (name != QLatin1String("plist"))
                    return at(QStringLiteral("expected <plist>"));
                inPlist = true;
                break;
            }
            if (open.isEmpty()) {
                if (sawValue)
                    return at(QStringLiteral("expected </plist>"));
                sawValue = true;
            } else if (open.last().isDict) {
                if (open.last().expectsKey) {
                    if (name != QLatin1String("key"))
                        return at(QStringLiteral("expected <key>"));
                    reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    open.last().expectsKey = false;
                    break;
                }
                open.last().expectsKey = true;
            }
            if (name == QLatin1String("key"))
                return at(QStringLiteral("unexpected <key>"));
            ++count;
            if (name == QLatin1String("array") || name == QLatin1String("dict")) {
                if (open.size() >= MaximumNesting)
                    return at(QStringLiteral("the values are nested too deeply"));
                open.append({name == QLatin1String("dict"), true});
                break;
            }
            std::function<bool(const QString &)> valid;
            if (name == QLatin1String("string"))
                valid = [](const QString &) { return true; };
            else if (name == QLatin1String("integer"))
                valid = isValidInteger;
            else if (name == QLatin1String("real"))
                valid = isValidReal;
            else if (name == QLatin1String("date"))
                valid = isValidDate;
            else if (name == QLatin1String("data"))
                valid = isValidBase64;
            else if (name == QLatin1String("true") || name == QLatin1String("false"))
                valid = [](const QString &value) { return value.trimmed().isEmpty(); };
            else
                return at(QStringLiteral("unknown element <%1>").arg(name));
            const QString value = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (reader.hasError())
                break;
            if (!valid(value))
                return at(QStringLiteral("invalid <%1> value").arg(name));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty()) {
                if (open.last().isDict && !open.last().expectsKey)
                    return at(QStringLiteral("expected a value after <key>"));
                open.removeLast();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        QString why = reader.errorString();
        if (why.endsWith(u'.'))
            why.chop(1);
        return at(why);
    }
    if (!sawValue)
        return QStringLiteral("there is no value in <plist>");
    *valueCount = count;
    return QString();
}

// ---- libplist -> QVariant -------------------------------------------------

QDateTime dateFromNode(plist_t node)
{
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    if (seconds == std::numeric_limits<int32_t>::min()) {
        // The seconds did not fit the accessor; the XML form carries them whole.
        PlistPtr copy(plist_copy(node));
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(copy.get(), &xml, &length);
        const QByteArray text(xml, xml ? qsizetype(length) : 0);
        plist_to_xml_free(xml);
        // The year is written without leading zeros ("1-01-01T00:00:00Z").
        static const QRegularExpression pattern(
            QStringLiteral("<date>(-?[0-9]+)-([0-9]+)-([0-9]+)T([0-9]+):([0-9]+):([0-9]+)Z</date>"));
        const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
        if (match.hasMatch()) {
            const QDateTime date(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                                 QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()),
                                 Qt::UTC);
            if (date.isValid())
                return date;
        }
    }
    // The accessor gives the fraction without its sign; a date less than a
    // second before the reference date cannot be told from one after it.
    const qint64 fraction = qRound64(microseconds / 1000.0);
    return referenceDate().addMSecs(qint64(seconds) * 1000 + (seconds < 0 ? -fraction : fraction));
}

// The text of a string's UTF-8 bytes. QString::fromUtf8 skips a leading
// byte-order mark; in a property list it is the string's first character.
QString stringFromUtf8(const char *bytes, qsizetype length)
{
    if (length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(bytes, length));
    }
    return QString::fromUtf8(bytes, length);
}

// Whether an integer node holds an unsigned value above the qint64 range
// rather than the negative number of the same bits. libplist keeps one
// integer type and its accessor cannot tell them apart; the library's XML
// form writes the one with a sign and the other without.
bool isLargeUnsigned(plist_t node)
{
    PlistPtr copy(plist_copy(node));
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    const QByteArray text(xml, xml ? qsizetype(length) : 0);
    plist_to_xml_free(xml);
    const qsizetype start = text.indexOf("<integer>");
    return start >= 0 && text.mid(start + 9, 1) != "-";
}

struct Reader
{
    bool fromXml = false;
    qint64 count = 0;
    bool failed = false;

    QVariant convert(plist_t node)
    {
        ++count;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return bool(value);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Numbers are qint64 or double: a larger unsigned one is a double.
            if (value > uint64_t(std::numeric_limits<qint64>::max()) && isLargeUnsigned(node))
                return double(value);
            return qint64(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            return stringFromUtf8(text, text ? qsizetype(length) : 0);
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            return QByteArray(bytes, bytes ? qsizetype(length) : 0);
        }
        case PLIST_DATE:
            return dateFromNode(node);
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return QVariant::fromValue(QVPropertyListUID{value});
        }
        case PLIST_ARRAY: {
            QVariantList list;
            list.reserve(plist_array_get_size(node));
            // Through the iterator: plist_array_get_item walks the array from
            // its start in arrays read from binary data.
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            while (it && !failed) {
                plist_t item = nullptr;
                plist_array_next_item(node, it, &item);
                if (!item)
                    break;
                list.append(convert(item));
            }
            free(it);
            return list;
        }
        case PLIST_DICT: {
            QVariantMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            while (it && !failed) {
                char *key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    free(key);
                    break;
                }
                map.insert(stringFromUtf8(key, key ? qsizetype(strlen(key)) : 0), convert(value));
                free(key);
            }
            free(it);
            // XML keyed archives spell their object references this way.
            if (fromXml && map.size() == 1 && map.firstKey() == QLatin1String("CF$UID")
                && map.first().typeId() == QMetaType::LongLong)
                return QVariant::fromValue(QVPropertyListUID{quint64(map.first().toLongLong())});
            return map;
        }
        default:
            failed = true;
            return QVariant();
        }
    }
};

// ---- QVariant -> libplist -------------------------------------------------

using QVBinaryPropertyListWriter::unstorableString;

plist_t nodeFromVariant(const QVariant &value, QVPropertyList::Format format, QString *why)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
                *why = QStringLiteral("the integer %1 is too large for a property list").arg(value.toULongLong());
                return nullptr;
            }
        }
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        *why = unstorableString(text, QStringLiteral("string"));
        if (!why->isNull())
            return nullptr;
        return plist_new_string(text.toUtf8().constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        qint64 seconds = 0;
        qint64 microseconds = 0;
        *why = QVBinaryPropertyListWriter::storableDate(value.toDateTime(), format == QVPropertyList::Format::XML,
                                                        &seconds, &microseconds);
        if (!why->isNull())
            return nullptr;
        return plist_new_date(int32_t(seconds), int32_t(microseconds));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        PlistPtr array(plist_new_array());
        const QVariantList list = value.toList();
        for (const QVariant &element : list) {
            plist_t node = nodeFromVariant(element, format, why);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            *why = unstorableString(it.key(), QStringLiteral("key"));
            if (!why->isNull())
                return nullptr;
            plist_t node = nodeFromVariant(it.value(), format, why);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    default:
        if (value.typeId() == qMetaTypeId<QVPropertyListUID>()) {
            const quint64 uid = value.value<QVPropertyListUID>().value;
            *why = QVBinaryPropertyListWriter::unstorableUID(uid);
            if (!why->isNull())
                return nullptr;
            return plist_new_uid(uid);
        }
        *why = value.isValid() ? QStringLiteral("a value of type %1 cannot be stored in a property list")
                                     .arg(QLatin1String(value.typeName()))
                               : QStringLiteral("a null value cannot be stored in a property list");
        return nullptr;
    }
}

// Whether XML 1.0 can hold the character at all, even as a reference: not
// the control characters other than tab, line feed and carriage return, nor
// U+FFFE and U+FFFF.
bool isXmlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u != 0xFFFE && u != 0xFFFF) || u == u'\t' || u == u'\n' || u == u'\r';
}

// Whether every string and key of the value is made of XML characters.
bool fitsXml(const QVariant &value)
{
    auto fits = [](const QString &text) { return std::all_of(text.cbegin(), text.cend(), isXmlCharacter); };
    switch (value.typeId()) {
    case QMetaType::QString:
        return fits(value.toString());
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        return std::all_of(list.cbegin(), list.cend(), fits);
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), fitsXml);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!fits(it.key()) || !fitsXml(it.value()))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// libplist reads XML as UTF-8 whatever it declares. Text in another encoding,
// declared or told by a byte order mark (UTF-16, UTF-32), is converted to
// UTF-8 first, and its declaration then names UTF-8. Returns why it could not
// be converted, or a null string.
QString convertXmlToUtf8(QByteArray *bytes)
{
    static const QRegularExpression declaration(QStringLiteral(R"(^(\s*<\?xml\s[^>]*?\bencoding\s*=\s*["'])([^"']*))"));
    QStringDecoder decoder;
    QString name;
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(*bytes, u'<');
    if (marked && *marked != QStringConverter::Utf8) {
        decoder = QStringDecoder(*marked);
        name = QString::fromLatin1(QStringConverter::nameForEncoding(*marked));
    } else {
        const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes->left(1024)));
        name = match.captured(2);
        static const QStringList utf8Compatible{QStringLiteral("UTF-8"), QStringLiteral("UTF8"),
                                                QStringLiteral("US-ASCII"), QStringLiteral("ASCII")};
        if (!match.hasMatch() || utf8Compatible.contains(name, Qt::CaseInsensitive))
            return QString();
        decoder = QStringDecoder(name.toLatin1().constData());
        if (!decoder.isValid()) {
            // Text in ASCII reads the same in any encoding a file may name.
            if (!std::all_of(bytes->cbegin(), bytes->cend(), [](char c) { return uchar(c) < 0x80; }))
                return QStringLiteral("the encoding “%1” is not supported").arg(name);
            decoder = QStringDecoder(QStringConverter::Latin1);
        }
    }
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return QStringLiteral("the text is not valid %1").arg(name);
    text.replace(declaration, QStringLiteral("\\1UTF-8"));
    *bytes = text.toUtf8();
    return QString();
}

bool looksLikeXml(const QByteArray &data)
{
    for (char c : data) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<';
    }
    return false;
}

} // namespace

namespace QVPropertyList {

namespace {

QVariant readData(const QByteArray &data, QVError *error, Format *detectedFormat, bool forceLibrary)
{
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.isEmpty()) {
        QVSetError(error, corrupt(QStringLiteral("the data is empty")));
        return QVariant();
    }
    const bool binary = bytes.startsWith("bplist");
    qint64 expectedValues = -1;
    QString problem = binary ? QString() : convertXmlToUtf8(&bytes);
    if (problem.isEmpty()) {
        if (bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
            problem = QStringLiteral("the data is too large");
        else if (binary)
            problem = BinaryChecker(bytes).check();
        else if (looksLikeXml(bytes))
            problem = checkXml(bytes, &expectedValues);
        else
            problem = QStringLiteral("the data is neither an XML nor a binary property list");
    }
    if (!problem.isEmpty()) {
        QVSetError(error, corrupt(problem));
        return QVariant();
    }

    if (binary && !forceLibrary) {
        if (std::optional<QVariant> value = BinaryReader(bytes).read()) {
            if (detectedFormat)
                *detectedFormat = Format::Binary;
            QVSetError(error, QVError());
            return std::move(*value);
        }
    }

    plist_t root = nullptr;
    {
        CNumericLocale cLocale;
        if (binary)
            plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        else
            plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    }
    PlistPtr owner(root);
    if (!root) {
        QVSetError(error, corrupt(QStringLiteral("the data could not be parsed")));
        return QVariant();
    }
    Reader reader;
    reader.fromXml = !binary;
    QVariant value = reader.convert(root);
    if (reader.failed || (expectedValues >= 0 && reader.count != expectedValues)) {
        QVSetError(error, corrupt(QStringLiteral("the data could not be parsed completely")));
        return QVariant();
    }
    if (detectedFormat)
        *detectedFormat = binary ? Format::Binary : Format::XML;
    QVSetError(error, QVError());
    return value;
}

} // namespace

QVariant fromData(const QByteArray &data, QVError *error, Format *detectedFormat)
{
    return readData(data, error, detectedFormat, false);
}

QVariant fromDataThroughLibrary(const QByteArray &data, QVError *error)
{
    return readData(data, error, nullptr, true);
}

namespace {

QByteArray libraryData(const QVariant &value, Format format, QVError *error)
{
    QString why;
    PlistPtr root(nodeFromVariant(value, format, &why));
    if (!root) {
        QVSetError(error,
                   QVError(QVPropertyListErrorDomain, WriteInvalidError,
                           QStringLiteral("The value cannot be written as a property list: %1.").arg(why)));
        return QByteArray();
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    {
        CNumericLocale cLocale;
        if (format == Format::XML)
            plist_to_xml(root.get(), &bytes, &length);
        else
            plist_to_bin(root.get(), &bytes, &length);
    }
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (format == Format::XML)
        plist_to_xml_free(bytes);
    else
        plist_to_bin_free(bytes);
    if (result.isEmpty()) {
        QVSetError(error,
                   QVError(QVPropertyListErrorDomain, WriteInvalidError,
                           QStringLiteral("The value cannot be written as a property list.")));
        return QByteArray();
    }
    QVSetError(error, QVError());
    return result;
}

} // namespace

QByteArray toData(const QVariant &value, Format format, QVError *error)
{
    if (format == Format::XML)
        return libraryData(value, format, error);
    QString why;
    QByteArray result = QVBinaryPropertyListWriter::write(value, &why);
    if (!why.isNull()) {
        QVSetError(error,
                   QVError(QVPropertyListErrorDomain, WriteInvalidError,
                           QStringLiteral("The value cannot be written as a property list: %1.").arg(why)));
        return QByteArray();
    }
    QVSetError(error, QVError());
    return result;
}

QByteArray toBinaryDataThroughLibrary(const QVariant &value, QVError *error)
{
    return libraryData(value, Format::Binary, error);
}

QVariant readFile(const QString &path, QVError *error, Format *detectedFormat)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumFileSize, error);
    if (!data)
        return QVariant();
    QVError parseError;
    QVariant value = fromData(*data, &parseError, detectedFormat);
    if (parseError) {
        QVSetError(
            error,
            QVError(parseError.domain(), parseError.code(),
                    QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, parseError.localizedDescription()),
                    {{QStringLiteral("path"), path}}));
        return QVariant();
    }
    QVSetError(error, QVError());
    return value;
}

bool writeFile(const QString &path, const QVariant &value, Format format, QVError *error, QVFileAccess access)
{
    // libplist would write such characters as they are, making a file that
    // XML readers reject; the binary format holds them, and every reader of
    // property-list files detects it.
    if (format == Format::XML && !fitsXml(value))
        format = Format::Binary;
    const QByteArray data = toData(value, format, error);
    if (data.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QVMakeFolderPath(folder, access)) {
        QVSetError(error, QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                                  QStringLiteral("The file “%1” couldn’t be written: the folder “%2” couldn’t be created.")
                                      .arg(path, folder),
                                  {{QStringLiteral("path"), path}}));
        return false;
    }
    return QVWriteFileAtomically(path, data, access, error);
}

} // namespace QVPropertyList

} // namespace zinnor
