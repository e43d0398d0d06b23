#include "QVZRItemIdentifier.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace {

struct StringHash
{
    size_t operator()(const QString &string) const noexcept { return qHash(string); }
};

// Node-based, so the address of an interned string never changes; entries are
// never removed.
struct InternTable
{
    QMutex mutex;
    std::unordered_set<QString, StringHash> strings;
};

InternTable &internTable()
{
    static InternTable table;
    return table;
}

const QString emptyString;

} // namespace

const QString *QVZRItemIdentifier::internedString(const QString &string)
{
    InternTable &table = internTable();
    QMutexLocker locker(&table.mutex);
    return &*table.strings.insert(string).first;
}

struct QVZRItemIdentifier::Head::Data
{
    std::atomic<int> references{1};
    const QString *prefix = nullptr;
    QString characters;
};

QVZRItemIdentifier::Head::Head(const QString *internedPrefix, QString characters)
    : m_data(new Data{{1}, internedPrefix, std::move(characters)})
{ }

QVZRItemIdentifier::Head::Head(const Head &other)
    : m_data(other.m_data)
{
    if (m_data)
        m_data->references.fetch_add(1, std::memory_order_relaxed);
}

QVZRItemIdentifier::Head &QVZRItemIdentifier::Head::operator=(const Head &other)
{
    Head copy(other);
    std::swap(m_data, copy.m_data);
    return *this;
}

QVZRItemIdentifier::Head::~Head()
{
    if (m_data && m_data->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_data;
}

const QString *QVZRItemIdentifier::Head::prefix() const
{
    return m_data ? m_data->prefix : nullptr;
}

const QString &QVZRItemIdentifier::Head::characters() const
{
    return m_data ? m_data->characters : emptyString;
}

struct QVZRItemIdentifier::Rest
{
    std::atomic<int> references{1};
    // The count of characters, in the low 31 bits; the top bit: one byte a
    // character.
    quint32 sizeAndWidth = 0;
    static constexpr quint32 EightBit = 1u << 31;

    qsizetype size() const { return qsizetype(sizeAndWidth & ~EightBit); }
    bool eightBit() const { return sizeAndWidth & EightBit; }
    const uchar *bytes() const { return reinterpret_cast<const uchar *>(this + 1); }
    const char16_t *units() const { return reinterpret_cast<const char16_t *>(this + 1); }
    char16_t at(qsizetype index) const { return eightBit() ? char16_t(bytes()[index]) : units()[index]; }
};

QVZRItemIdentifier::Rest *QVZRItemIdentifier::makeRest(QStringView characters)
{
    const qsizetype size = characters.size();
    if (quint64(size) >= Rest::EightBit)
        throw std::length_error("QVZRItemIdentifier: too many characters");
    const bool eightBit = std::all_of(characters.begin(), characters.end(), [](QChar c) { return c.unicode() < 0x100; });
    const size_t bytes = sizeof(Rest) + size_t(size) * (eightBit ? 1 : sizeof(char16_t));
    void *block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    Rest *rest = new (block) Rest;
    rest->sizeAndWidth = quint32(size) | (eightBit ? Rest::EightBit : 0);
    if (eightBit) {
        uchar *out = reinterpret_cast<uchar *>(rest + 1);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = uchar(characters[i].unicode());
    } else if (size > 0) {
        std::memcpy(rest + 1, characters.utf16(), size_t(size) * sizeof(char16_t));
    }
    return rest;
}

void QVZRItemIdentifier::release(Rest *rest)
{
    if (rest && rest->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        rest->~Rest();
        std::free(rest);
    }
}

qsizetype QVZRItemIdentifier::restSize() const
{
    return m_rest ? m_rest->size() : 0;
}

QChar QVZRItemIdentifier::restAt(qsizetype index) const
{
    return QChar(m_rest->at(index));
}

void QVZRItemIdentifier::copyRest(char16_t *out) const
{
    if (!m_rest)
        return;
    const qsizetype size = m_rest->size();
    if (m_rest->eightBit()) {
        const uchar *bytes = m_rest->bytes();
        for (qsizetype i = 0; i < size; ++i)
            out[i] = bytes[i];
    } else {
        std::memcpy(out, m_rest->units(), size_t(size) * sizeof(char16_t));
    }
}

QString QVZRItemIdentifier::restString() const
{
    if (!m_rest)
        return QString();
    if (m_rest->eightBit())
        return QString::fromLatin1(reinterpret_cast<const char *>(m_rest->bytes()), m_rest->size());
    return QString(reinterpret_cast<const QChar *>(m_rest->units()), m_rest->size());
}

bool QVZRItemIdentifier::restEquals(QStringView string) const
{
    const qsizetype size = restSize();
    if (string.size() != size)
        return false;
    if (size == 0)
        return true;
    if (!m_rest->eightBit())
        return std::memcmp(m_rest->units(), string.utf16(), size_t(size) * sizeof(char16_t)) == 0;
    const uchar *bytes = m_rest->bytes();
    for (qsizetype i = 0; i < size; ++i) {
        if (string[i].unicode() != bytes[i])
            return false;
    }
    return true;
}

QVZRItemIdentifier::QVZRItemIdentifier(const QString &prefix, const QString &suffix)
    : m_lead(quintptr(internedString(prefix)))
{
    m_rest = makeRest(suffix.isNull() ? QStringView(*prefixObject()) : QStringView(prefix + u':' + suffix));
}

QVZRItemIdentifier::QVZRItemIdentifier(const QString *internedPrefix, const QString &characters)
    : m_lead(quintptr(internedPrefix))
    , m_rest(characters.isNull() ? nullptr : makeRest(characters))
{ }

QVZRItemIdentifier::QVZRItemIdentifier(const Head &head, const QString &tail)
    : m_rest(tail.isNull() ? nullptr : makeRest(tail))
{
    if (Head::Data *data = head.m_data) {
        static_assert(alignof(Head::Data) > HeadTag);
        data->references.fetch_add(1, std::memory_order_relaxed);
        m_lead = quintptr(data) | HeadTag;
    }
}

QVZRItemIdentifier::QVZRItemIdentifier(const QVZRItemIdentifier &other)
    : m_lead(other.m_lead)
    , m_rest(other.m_rest)
{
    if (Head::Data *data = head())
        data->references.fetch_add(1, std::memory_order_relaxed);
    if (m_rest)
        m_rest->references.fetch_add(1, std::memory_order_relaxed);
}

QVZRItemIdentifier &QVZRItemIdentifier::operator=(const QVZRItemIdentifier &other)
{
    QVZRItemIdentifier copy(other);
    return *this = std::move(copy);
}

QVZRItemIdentifier::~QVZRItemIdentifier()
{
    if (Head::Data *data = head(); data && data->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete data;
    release(m_rest);
}

const QString *QVZRItemIdentifier::prefixObject() const
{
    if (Head::Data *data = head())
        return data->prefix;
    return reinterpret_cast<const QString *>(m_lead);
}

const QString &QVZRItemIdentifier::headCharacters() const
{
    Head::Data *data = head();
    return data ? data->characters : emptyString;
}

const QString &QVZRItemIdentifier::prefix() const
{
    const QString *object = prefixObject();
    return object ? *object : emptyString;
}

QString QVZRItemIdentifier::toString() const
{
    Head::Data *data = head();
    if (!data)
        return restString();
    if (!m_rest)
        return data->characters;
    const qsizetype headSize = data->characters.size();
    QString joined(headSize + m_rest->size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(joined.data());
    std::memcpy(out, data->characters.utf16(), size_t(headSize) * sizeof(char16_t));
    copyRest(out + headSize);
    return joined;
}

QString QVZRItemIdentifier::suffix() const
{
    if (!hasSuffix())
        return QString();
    const QString suffix = toString().sliced(prefix().size() + 1);
    // An empty locator is a locator all the same, unlike a missing one.
    return suffix.isNull() ? QStringLiteral("") : suffix;
}

QChar QVZRItemIdentifier::characterAtIndex(qsizetype index) const
{
    if (index < 0 || index >= length())
        throw std::out_of_range("-[QVZRItemIdentifier characterAtIndex:]: Range or index out of bounds");
    const QString &head = headCharacters();
    return index < head.size() ? head.at(index) : restAt(index - head.size());
}

void QVZRItemIdentifier::getCharacters(QChar *buffer, QVRange range) const
{
    if (range.location < 0 || range.length < 0 || range.end() > length())
        throw std::out_of_range("-[QVZRItemIdentifier getCharacters:range:]: Range or index out of bounds");
    const QString &head = headCharacters();
    for (qsizetype i = range.location; i < range.end(); ++i)
        *buffer++ = i < head.size() ? head.at(i) : restAt(i - head.size());
}

bool QVZRItemIdentifier::hasSameCharacters(const QVZRItemIdentifier &other) const
{
    const Head::Data *data = head();
    const Head::Data *otherData = other.head();
    if (data == otherData) {
        // Equal characters are kept alike (one byte each exactly when all
        // fit), so the bytes compare.
        if (m_rest == other.m_rest)
            return true;
        const qsizetype size = restSize();
        if (size != other.restSize())
            return false;
        if (size == 0)
            return true;
        if (m_rest->eightBit() != other.m_rest->eightBit())
            return false;
        return std::memcmp(m_rest + 1, other.m_rest + 1,
                           size_t(size) * (m_rest->eightBit() ? 1 : sizeof(char16_t)))
            == 0;
    }
    if (length() != other.length())
        return false;
    // Different heads: one side joined (on the stack for the common
    // lengths) and compared with the other.
    const qsizetype size = other.length();
    constexpr qsizetype StackSize = 512;
    if (size > StackSize)
        return hasCharacters(other.toString());
    char16_t characters[StackSize];
    const QString &otherHead = other.headCharacters();
    std::memcpy(characters, otherHead.utf16(), size_t(otherHead.size()) * sizeof(char16_t));
    other.copyRest(characters + otherHead.size());
    return hasCharacters(QStringView(characters, size));
}

bool QVZRItemIdentifier::hasCharacters(QStringView string) const
{
    const QString &head = headCharacters();
    return string.size() == length() && string.first(head.size()) == QStringView(head)
        && restEquals(string.sliced(head.size()));
}

size_t QVZRItemIdentifier::hashValue(size_t seed) const
{
    const Head::Data *data = head();
    if (!data && m_rest && !m_rest->eightBit())
        return qHash(QStringView(m_rest->units(), m_rest->size()), seed);
    // Joined on the stack for the common lengths, left uninitialized.
    const qsizetype size = length();
    constexpr qsizetype StackSize = 512;
    if (size > StackSize)
        return qHash(QStringView(toString()), seed);
    char16_t characters[StackSize];
    const QString &head = headCharacters();
    const qsizetype headSize = head.size();
    std::memcpy(characters, head.utf16(), size_t(headSize) * sizeof(char16_t));
    copyRest(characters + headSize);
    return qHash(QStringView(characters, size), seed);
}

QVariantMap QVZRItemIdentifier::encodeWithCoder() const
{
    QVariantMap fields{
        {QStringLiteral("NS.string"), toString()},
        {QStringLiteral("prefix"), prefix()},
    };
    if (hasSuffix())
        fields.insert(QStringLiteral("suffix"), suffix());
    return fields;
}

QVZRItemIdentifier QVZRItemIdentifier::initWithCoder(QVCoder &coder)
{
    const QString prefix = coder.decodeStringForKey(QStringLiteral("prefix"));
    const QString suffix = coder.decodeStringForKey(QStringLiteral("suffix"));
    if (prefix.isNull())
        return QVZRItemIdentifier();
    return QVZRItemIdentifier(prefix, suffix);
}
