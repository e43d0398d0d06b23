// The binary format, as this writer uses it: the header "bplist00", the
// objects, a table of each object's offset, and a 32-byte trailer (offset
// and reference sizes, object count, top object, table offset). An object is
// a marker byte (kind in the high half, a small count in the low half; a
// larger count follows as an integer object) and its bytes; arrays and
// dictionaries hold references (indices into the offset table) to their
// elements, which are written first, so the top object comes last.
//
// Short strings (keys, type names) are written once each; a longer one once
// per string buffer as far as a small table of the buffers seen last
// remembers them, which finds the shared ones without hashing every path. Numbers, data and containers are not shared,
// which keeps the reader's expansion bound (a value per byte) far away.
#include "QVBinaryPropertyListWriter.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <vector>

#include "QVPropertyList.h"
#include "QVTimestamp.h"

namespace zinnor {

namespace QVBinaryPropertyListWriter {

namespace {

// How many bytes (1, 2, 4 or 8) an unsigned number needs.
int neededBytes(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFu)
        return 4;
    return 8;
}

// The bytes being written: grown in large steps, written through a pointer,
// since a cache is a hundred thousand small objects. With a device, the
// bytes go to it whenever a chunk is full, so that a large property list
// never lies in memory whole: touching megabytes of new memory costs more
// than writing them.
class Buffer
{
public:
    // The chunk a device is written in.
    static constexpr qsizetype ChunkSize = 64 * 1024;

    explicit Buffer(QIODevice *device = nullptr)
        : m_device(device)
    {
        if (m_device)
            reserve(ChunkSize);
    }
    void reserve(qsizetype capacity)
    {
        if (capacity > m_bytes.size()) {
            m_bytes.resize(capacity);
            m_data = m_bytes.data();
        }
    }
    // Room for n more bytes, returned for writing.
    char *grow(qsizetype n)
    {
        if (m_size + n > m_bytes.size()) {
            if (m_device && m_size > 0)
                flush();
            if (m_size + n > m_bytes.size())
                reserve(std::max(m_bytes.size() * 2, m_size + n));
        }
        char *start = m_data + m_size;
        m_size += n;
        return start;
    }
    void append(char byte) { *grow(1) = byte; }
    void append(const char *bytes, qsizetype n)
    {
        if (n <= 0)
            return;
        // Long runs go to the device as they are.
        if (m_device && n >= ChunkSize) {
            flush();
            if (m_failed || m_device->write(bytes, n) != n)
                m_failed = true;
            m_written += n;
            return;
        }
        std::memcpy(grow(n), bytes, size_t(n));
    }
    void appendBigEndian(quint64 value, int n)
    {
        char *bytes = grow(n);
        for (int i = n - 1; i >= 0; --i) {
            bytes[i] = char(value & 0xFF);
            value >>= 8;
        }
    }
    // The bytes so far, those already on the device included.
    qsizetype size() const { return m_written + m_size; }
    // Hands the bytes held to the device.
    void flush()
    {
        if (!m_device || m_size == 0)
            return;
        if (m_failed || m_device->write(m_data, m_size) != m_size)
            m_failed = true;
        m_written += m_size;
        m_size = 0;
    }
    // Whether writing to the device failed.
    bool failed() const { return m_failed; }
    QByteArray take()
    {
        m_bytes.resize(m_size);
        m_data = nullptr;
        m_size = 0;
        return std::move(m_bytes);
    }

private:
    QIODevice *m_device = nullptr;
    QByteArray m_bytes; // its size is the capacity
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_written = 0; // handed to the device
    bool m_failed = false;
};

// Copies ASCII UTF-16 units into bytes.
void narrow(const char16_t *units, char *bytes, qsizetype length)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < length; ++i)
        bytes[i] = char(units[i]);
}

class Writer
{
public:
    QString why;

    explicit Writer(QIODevice *device = nullptr)
        : m_out(device)
        , m_toDevice(device != nullptr)
    { }

    // The whole property list (nothing when it goes to a device); a null
    // array when the value cannot be stored.
    QByteArray run(const QVariant &root)
    {
        m_refSize = neededBytes(objectBound(root));
        m_offsets.reserve(size_t(m_objectBound));
        if (!m_toDevice)
            m_out.reserve(qsizetype(m_byteEstimate + m_objectBound * quint64(m_refSize + 4)) + 64);
        m_out.append("bplist00", 8);
        const quint64 top = write(root);
        if (!why.isNull())
            return QByteArray();
        const quint64 tableOffset = quint64(m_out.size());
        const int offsetSize = neededBytes(tableOffset);
        if (!m_toDevice)
            m_out.reserve(m_out.size() + qsizetype(m_offsets.size()) * offsetSize + 32);
        for (const quint64 offset : m_offsets)
            m_out.appendBigEndian(offset, offsetSize);
        const char unused[6] = {};
        m_out.append(unused, 6);
        m_out.append(char(offsetSize));
        m_out.append(char(m_refSize));
        m_out.appendBigEndian(m_offsets.size(), 8);
        m_out.appendBigEndian(top, 8);
        m_out.appendBigEndian(tableOffset, 8);
        if (m_toDevice) {
            m_out.flush();
            return QByteArray();
        }
        return m_out.take();
    }

    // Writes the property list to the device; false (with why, unless it was
    // the device that failed) when it cannot be stored or written.
    bool runToDevice(const QVariant &root)
    {
        run(root);
        return why.isNull() && !m_out.failed();
    }

private:
    // At least as many objects as the value makes: what the reference size
    // is chosen for before anything is written.
    quint64 objectBound(const QVariant &value)
    {
        m_objectBound = 0;
        countObjects(value);
        return m_objectBound;
    }

    void countObjects(const QVariant &value)
    {
        ++m_objectBound;
        switch (value.typeId()) {
        case QMetaType::QStringList: {
            const QStringList &list = *static_cast<const QStringList *>(value.constData());
            m_objectBound += quint64(list.size());
            for (const QString &element : list)
                m_byteEstimate += quint64(element.size()) + 2;
            break;
        }
        case QMetaType::QString:
            m_byteEstimate += quint64(static_cast<const QString *>(value.constData())->size()) + 2;
            break;
        case QMetaType::QVariantList:
            for (const QVariant &element : *static_cast<const QVariantList *>(value.constData()))
                countObjects(element);
            break;
        case QMetaType::QVariantMap: {
            const QVariantMap &map = *static_cast<const QVariantMap *>(value.constData());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                ++m_objectBound;
                countObjects(it.value());
            }
            break;
        }
        default:
            break;
        }
    }

    quint64 beginObject()
    {
        m_offsets.push_back(quint64(m_out.size()));
        return m_offsets.size() - 1;
    }

    // A marker with its count: in the low half, or as an integer after it.
    void appendMarker(quint8 kind, quint64 count)
    {
        if (count < 15) {
            m_out.append(char((kind << 4) | count));
            return;
        }
        m_out.append(char((kind << 4) | 0xF));
        const int size = neededBytes(count);
        m_out.append(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        m_out.appendBigEndian(count, size);
    }

    quint64 writeInteger(qint64 value)
    {
        const quint64 index = beginObject();
        // Negative numbers take the 8-byte form, which is the signed one.
        const int size = value < 0 ? 8 : neededBytes(quint64(value));
        m_out.append(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        m_out.appendBigEndian(quint64(value), size);
        return index;
    }

    quint64 writeString(const QString &text, const QString &what)
    {
        const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
        const qsizetype length = text.size();
        WrittenString &seen = m_seen[(quintptr(units) >> 4) % SeenStrings];
        if (seen.units == units && seen.length == length && seen.valid)
            return seen.index;
        const bool isShort = length <= ShortString;
        if (isShort) {
            if (const auto found = m_shortStrings.constFind(QStringView(units, length));
                found != m_shortStrings.cend()) {
                seen = WrittenString{units, length, *found, true};
                return *found;
            }
        }
        // ASCII is written as bytes; anything else, in UTF-16.
        const QStringView view(units, length);
        const bool ascii = QtPrivate::isAscii(view) && QtPrivate::qustrchr(view, u'\0') == units + length;
        if (!ascii) {
            // The library path's words for what cannot be stored.
            const QString problem = unstorableString(text, what);
            if (!problem.isNull()) {
                why = problem;
                return 0;
            }
        }
        const quint64 index = beginObject();
        appendMarker(ascii ? 0x5 : 0x6, quint64(length));
        char *bytes = m_out.grow(ascii ? length : 2 * length);
        if (ascii)
            narrow(units, bytes, length);
        else
            qToBigEndian<quint16>(units, length, bytes);
        seen = WrittenString{units, length, index, true};
        if (isShort)
            m_shortStrings.insert(QStringView(units, length), index);
        return index;
    }

    void appendReferences(const std::vector<quint64> &references)
    {
        // In pieces, so that a device's chunk holds them.
        constexpr size_t Piece = 4096;
        for (size_t start = 0; start < references.size(); start += Piece) {
            const size_t end = std::min(references.size(), start + Piece);
            char *p = m_out.grow(qsizetype(end - start) * m_refSize);
            for (size_t index = start; index < end; ++index) {
                quint64 reference = references[index];
                for (int i = m_refSize - 1; i >= 0; --i) {
                    p[i] = char(reference & 0xFF);
                    reference >>= 8;
                }
                p += m_refSize;
            }
        }
    }

    quint64 write(const QVariant &value)
    {
        if (!why.isNull())
            return 0;
        switch (value.typeId()) {
        case QMetaType::Bool: {
            const quint64 index = beginObject();
            m_out.append(value.toBool() ? '\x09' : '\x08');
            return index;
        }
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
                    why = QStringLiteral("the integer %1 is too large for a property list").arg(value.toULongLong());
                    return 0;
                }
            }
            return writeInteger(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            const quint64 index = beginObject();
            const double real = value.toDouble();
            quint64 bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            m_out.append('\x23');
            m_out.appendBigEndian(bits, 8);
            return index;
        }
        case QMetaType::QString:
            return writeString(*static_cast<const QString *>(value.constData()), QStringLiteral("string"));
        case QMetaType::QByteArray: {
            const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
            const quint64 index = beginObject();
            appendMarker(0x4, quint64(bytes.size()));
            m_out.append(bytes.constData(), bytes.size());
            return index;
        }
        case QMetaType::QDateTime: {
            qint64 seconds = 0;
            qint64 microseconds = 0;
            const QString problem
                = storableDate(*static_cast<const QDateTime *>(value.constData()), false, &seconds, &microseconds);
            if (!problem.isNull()) {
                why = problem;
                return 0;
            }
            // The sum as the library forms it, so both give the same bits.
            const double real = double(seconds) + double(microseconds) / 1000000;
            quint64 bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            const quint64 index = beginObject();
            m_out.append('\x33');
            m_out.appendBigEndian(bits, 8);
            return index;
        }
        case QMetaType::QStringList: {
            const QStringList &list = *static_cast<const QStringList *>(value.constData());
            std::vector<quint64> references;
            references.reserve(size_t(list.size()));
            for (const QString &element : list) {
                references.push_back(writeString(element, QStringLiteral("string")));
                if (!why.isNull())
                    return 0;
            }
            const quint64 index = beginObject();
            appendMarker(0xA, references.size());
            appendReferences(references);
            return index;
        }
        case QMetaType::QVariantList: {
            const QVariantList &list = *static_cast<const QVariantList *>(value.constData());
            std::vector<quint64> references;
            references.reserve(size_t(list.size()));
            for (const QVariant &element : list) {
                references.push_back(write(element));
                if (!why.isNull())
                    return 0;
            }
            const quint64 index = beginObject();
            appendMarker(0xA, references.size());
            appendReferences(references);
            return index;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap &map = *static_cast<const QVariantMap *>(value.constData());
            std::vector<quint64> references(size_t(map.size()) * 2);
            size_t i = 0;
            for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                references[i] = writeString(it.key(), QStringLiteral("key"));
                if (!why.isNull())
                    return 0;
                references[map.size() + i] = write(it.value());
                if (!why.isNull())
                    return 0;
            }
            const quint64 index = beginObject();
            appendMarker(0xD, quint64(map.size()));
            appendReferences(references);
            return index;
        }
        default:
            if (value.typeId() == qMetaTypeId<QVPropertyListUID>()) {
                const quint64 uid = value.value<QVPropertyListUID>().value;
                why = unstorableUID(uid);
                if (!why.isNull())
                    return 0;
                const int size = neededBytes(uid);
                const quint64 index = beginObject();
                m_out.append(char(0x80 | (size - 1)));
                m_out.appendBigEndian(uid, size);
                return index;
            }
            why = value.isValid() ? QStringLiteral("a value of type %1 cannot be stored in a property list")
                                        .arg(QLatin1String(value.typeName()))
                                  : QStringLiteral("a null value cannot be stored in a property list");
            return 0;
        }
    }

    struct WrittenString
    {
        const char16_t *units = nullptr;
        qsizetype length = 0;
        quint64 index = 0;
        bool valid = false;
    };
    static constexpr size_t SeenStrings = 64;
    static constexpr qsizetype ShortString = 24;

    Buffer m_out;
    bool m_toDevice = false;
    std::vector<quint64> m_offsets;
    // Strings written lately, by their buffer (which the value keeps alive).
    WrittenString m_seen[SeenStrings];
    // Short strings written, by their characters (views into the value).
    QHash<QStringView, quint64> m_shortStrings;
    quint64 m_objectBound = 0;
    quint64 m_byteEstimate = 0;
    int m_refSize = 1;
};

} // namespace

QByteArray write(const QVariant &value, QString *why)
{
    Writer writer;
    QByteArray bytes = writer.run(value);
    if (why)
        *why = writer.why;
    return bytes;
}

bool write(const QVariant &value, QIODevice *device, QString *why)
{
    Writer writer(device);
    const bool written = writer.runToDevice(value);
    if (why)
        *why = writer.why;
    return written;
}

QString unstorableString(const QString &text, const QString &what)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            return QStringLiteral("a %1 containing a NUL character cannot be stored in a property list").arg(what);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("a %1 containing an unpaired surrogate (U+%2) cannot be stored in a property list")
                .arg(what, QString::number(c.unicode(), 16).toUpper());
    }
    return QString();
}

QString unstorableUID(quint64 uid)
{
    // Readers take UIDs of at most four bytes (the library would cut a larger
    // one to its low 32 bits when writing).
    if (uid > 0xFFFFFFFFu)
        return QStringLiteral("the UID %1 is too large for a property list").arg(uid);
    return QString();
}

QString storableDate(const QDateTime &date, bool wholeSeconds, qint64 *seconds, qint64 *microseconds)
{
    if (!date.isValid())
        return QStringLiteral("an invalid date cannot be stored in a property list");
    qint64 msecs = QVTimestamp::referenceDate().msecsTo(date);
    // XML keeps whole seconds; the library would round earlier dates up.
    if (wholeSeconds)
        msecs -= ((msecs % 1000) + 1000) % 1000;
    *seconds = msecs / 1000;
    *microseconds = (msecs % 1000) * 1000;
    // The library carries dates as 32-bit seconds.
    if (*seconds < std::numeric_limits<int32_t>::min() + 1 || *seconds > std::numeric_limits<int32_t>::max())
        return QStringLiteral("the date %1 is outside the range a property list can store here")
            .arg(date.toUTC().toString(Qt::ISODate));
    return QString();
}

} // namespace QVBinaryPropertyListWriter

} // namespace zinnor
