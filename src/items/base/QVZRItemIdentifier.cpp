#include "QVZRItemIdentifier.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cstring>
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

QVZRItemIdentifier::QVZRItemIdentifier(const QString &prefix, const QString &suffix)
    : m_lead(quintptr(internedString(prefix)))
    , m_string(suffix.isNull() ? *prefixObject() : prefix + u':' + suffix)
{ }

QVZRItemIdentifier::QVZRItemIdentifier(const Head &head, QString tail)
    : m_string(std::move(tail))
{
    if (Head::Data *data = head.m_data) {
        static_assert(alignof(Head::Data) > HeadTag);
        data->references.fetch_add(1, std::memory_order_relaxed);
        m_lead = quintptr(data) | HeadTag;
    }
}

QVZRItemIdentifier::QVZRItemIdentifier(const QVZRItemIdentifier &other)
    : m_lead(other.m_lead)
    , m_string(other.m_string)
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
    return data ? data->characters + m_string : m_string;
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
    return index < head.size() ? head.at(index) : m_string.at(index - head.size());
}

void QVZRItemIdentifier::getCharacters(QChar *buffer, QVRange range) const
{
    if (range.location < 0 || range.length < 0 || range.end() > length())
        throw std::out_of_range("-[QVZRItemIdentifier getCharacters:range:]: Range or index out of bounds");
    const QString &head = headCharacters();
    for (qsizetype i = range.location; i < range.end(); ++i)
        *buffer++ = i < head.size() ? head.at(i) : m_string.at(i - head.size());
}

bool QVZRItemIdentifier::hasSameCharacters(const QVZRItemIdentifier &other) const
{
    const Head::Data *data = head();
    const Head::Data *otherData = other.head();
    if (data == otherData)
        return m_string == other.m_string;
    if (length() != other.length())
        return false;
    if (!otherData)
        return hasCharacters(other.m_string);
    if (!data)
        return other.hasCharacters(m_string);
    // Two heads: the shorter head, then the rest of both.
    const QStringView head = data->characters;
    const QStringView otherHead = otherData->characters;
    const qsizetype common = std::min(head.size(), otherHead.size());
    if (head.first(common) != otherHead.first(common))
        return false;
    if (head.size() > common) {
        const QStringView rest = head.sliced(common);
        return QStringView(other.m_string).first(rest.size()) == rest
            && QStringView(other.m_string).sliced(rest.size()) == QStringView(m_string);
    }
    const QStringView otherRest = otherHead.sliced(common);
    return QStringView(m_string).first(otherRest.size()) == otherRest
        && QStringView(m_string).sliced(otherRest.size()) == QStringView(other.m_string);
}

bool QVZRItemIdentifier::hasCharacters(QStringView string) const
{
    const QString &head = headCharacters();
    return string.size() == length() && string.first(head.size()) == QStringView(head)
        && string.sliced(head.size()) == QStringView(m_string);
}

size_t QVZRItemIdentifier::hashValue(size_t seed) const
{
    const Head::Data *data = head();
    if (!data)
        return qHash(QStringView(m_string), seed);
    // Joined on the stack for the common lengths, left uninitialized.
    const qsizetype size = length();
    constexpr qsizetype StackSize = 512;
    if (size > StackSize)
        return qHash(QStringView(toString()), seed);
    char16_t characters[StackSize];
    const qsizetype headSize = data->characters.size();
    std::memcpy(characters, data->characters.utf16(), size_t(headSize) * sizeof(char16_t));
    std::memcpy(characters + headSize, m_string.utf16(), size_t(m_string.size()) * sizeof(char16_t));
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
