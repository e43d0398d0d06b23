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

void QVZRItemIdentifier::setRest(QStringView characters)
{
    bool eightBit = false;
    m_rest = QVSearchCharacterBuffer::compactText(characters, &eightBit);
    m_lead |= RestTag | (eightBit ? EightBitTag : 0);
}

const QVSearchCharacterBuffer *QVZRItemIdentifier::eightBitRest() const
{
    return restIsEightBit() ? &m_rest : nullptr;
}

QChar QVZRItemIdentifier::restAt(qsizetype index) const
{
    if (restIsEightBit())
        return QChar(uchar(m_rest.data()[index]));
    return QChar(reinterpret_cast<const char16_t *>(m_rest.data())[index]);
}

void QVZRItemIdentifier::copyRest(char16_t *out) const
{
    const qsizetype size = restSize();
    if (restIsEightBit()) {
        const auto *bytes = reinterpret_cast<const uchar *>(m_rest.data());
        for (qsizetype i = 0; i < size; ++i)
            out[i] = bytes[i];
    } else {
        std::memcpy(out, m_rest.data(), size_t(size) * sizeof(char16_t));
    }
}

QString QVZRItemIdentifier::restString() const
{
    if (!(m_lead & RestTag))
        return QString();
    return m_rest.text(restIsEightBit());
}

bool QVZRItemIdentifier::restEquals(QStringView string) const
{
    return m_rest.textEquals(string, restIsEightBit());
}

QVZRItemIdentifier::QVZRItemIdentifier(const QString &prefix, const QString &suffix)
    : m_lead(quintptr(internedString(prefix)))
{
    const QString &characters = suffix.isNull() ? *prefixObject() : prefix + u':' + suffix;
    if (!characters.isNull())
        setRest(characters);
}

QVZRItemIdentifier::QVZRItemIdentifier(const QString *internedPrefix, const QString &characters)
    : m_lead(quintptr(internedPrefix))
{
    if (!characters.isNull())
        setRest(characters);
}

QVZRItemIdentifier::QVZRItemIdentifier(const Head &head, const QString &tail)
{
    static_assert(alignof(Head::Data) > TagMask && alignof(QString) > TagMask);
    if (Head::Data *data = head.m_data) {
        data->references.fetch_add(1, std::memory_order_relaxed);
        m_lead = quintptr(data) | HeadTag;
    }
    if (!tail.isNull())
        setRest(tail);
}

QVZRItemIdentifier::QVZRItemIdentifier(const QVZRItemIdentifier &other)
    : m_lead(other.m_lead)
    , m_rest(QVSearchCharacterBuffer::sharing(other.m_rest))
{
    if (Head::Data *data = head())
        data->references.fetch_add(1, std::memory_order_relaxed);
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
}

const QString *QVZRItemIdentifier::prefixObject() const
{
    if (Head::Data *data = head())
        return data->prefix;
    return reinterpret_cast<const QString *>(m_lead & ~TagMask);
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
    if (!(m_lead & RestTag))
        return data->characters;
    const qsizetype headSize = data->characters.size();
    QString joined(headSize + restSize(), Qt::Uninitialized);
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
        if (m_rest.sharesBytesWith(other.m_rest))
            return true;
        const qsizetype size = restSize();
        if (size != other.restSize())
            return false;
        if (size == 0)
            return true;
        if (restIsEightBit() != other.restIsEightBit())
            return false;
        return std::memcmp(m_rest.data(), other.m_rest.data(), size_t(m_rest.size())) == 0;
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
    if (!data && !restIsEightBit())
        return qHash(QStringView(reinterpret_cast<const char16_t *>(m_rest.data()), restSize()), seed);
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
