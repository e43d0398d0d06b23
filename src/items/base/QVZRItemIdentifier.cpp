#include "QVZRItemIdentifier.h"

#include <QMutex>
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

QVZRItemIdentifier::QVZRItemIdentifier(const QString &prefix, const QString &suffix)
    : m_prefix(internedString(prefix))
    , m_string(suffix.isNull() ? *m_prefix : *m_prefix + u':' + suffix)
{ }

const QString &QVZRItemIdentifier::prefix() const
{
    return m_prefix ? *m_prefix : emptyString;
}

QString QVZRItemIdentifier::suffix() const
{
    if (!hasSuffix())
        return QString();
    const QString suffix = m_string.sliced(m_prefix->size() + 1);
    // An empty locator is a locator all the same, unlike a missing one.
    return suffix.isNull() ? QStringLiteral("") : suffix;
}

QChar QVZRItemIdentifier::characterAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_string.size())
        throw std::out_of_range("-[QVZRItemIdentifier characterAtIndex:]: Range or index out of bounds");
    return m_string.at(index);
}

void QVZRItemIdentifier::getCharacters(QChar *buffer, QVRange range) const
{
    if (range.location < 0 || range.length < 0 || range.end() > m_string.size())
        throw std::out_of_range("-[QVZRItemIdentifier getCharacters:range:]: Range or index out of bounds");
    std::copy_n(m_string.constData() + range.location, range.length, buffer);
}

QVariantMap QVZRItemIdentifier::encodeWithCoder() const
{
    QVariantMap fields{
        {QStringLiteral("NS.string"), m_string},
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
