// A key-to-value cache held in memory, with a limit on the number of entries:
// storing beyond the limit evicts the least recently used entry. Offered to
// every subsystem for small look-up caches (character information, parsed
// values keyed by their source).
//
// Keys need qHash and operator== (a pointer key is compared by address).
// Reading an entry counts as a use. No lock: one thread uses a cache at a time.
#pragma once

#include <QDebug>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <optional>
#include <utility>

namespace zinnor {

template<typename Key, typename Value> class QVCache
{
public:
    static constexpr qsizetype DefaultCountLimit = 256;

    // A limit below 1 is taken as 1.
    explicit QVCache(qsizetype countLimit = DefaultCountLimit)
        : m_countLimit(qMax<qsizetype>(countLimit, 1))
    {
        m_nodes.reserve(m_countLimit);
    }

    qsizetype countLimit() const { return m_countLimit; }
    qsizetype count() const { return m_nodes.size(); }

    // The value, or nothing; a hit makes the entry the most recently used.
    std::optional<Value> objectForKey(const Key &key)
    {
        const auto found = m_nodes.constFind(key);
        if (found == m_nodes.cend())
            return std::nullopt;
        touch(found.value());
        return found.value()->second;
    }

    // Stores or replaces the value; the entry becomes the most recently used.
    // A new key in a full cache takes the place of the least recently used one.
    void setObject(Value value, const Key &key)
    {
        if (const auto found = m_nodes.constFind(key); found != m_nodes.cend()) {
            found.value()->second = std::move(value);
            touch(found.value());
            return;
        }
        if (m_nodes.size() >= m_countLimit) {
            // Reuse the least recently used node for the new entry.
            const auto oldest = m_usage.begin();
            m_nodes.remove(oldest->first);
            oldest->first = key;
            oldest->second = std::move(value);
            touch(oldest);
            m_nodes.insert(key, oldest);
            return;
        }
        m_usage.emplace_back(key, std::move(value));
        m_nodes.insert(key, std::prev(m_usage.end()));
    }

    // The cached value; on a miss, the value that the handler makes, stored
    // under the key first.
    Value objectForKey(const Key &key, const std::function<Value()> &objectCreationHandler)
    {
        if (std::optional<Value> cached = objectForKey(key))
            return std::move(*cached);
        Value created = objectCreationHandler();
        setObject(created, key);
        return created;
    }

    void removeObjectForKey(const Key &key)
    {
        if (const auto found = m_nodes.constFind(key); found != m_nodes.cend()) {
            m_usage.erase(found.value());
            m_nodes.erase(found);
        }
    }

    // "{", one line "\t<key> = <value>" per entry from the least to the most
    // recently used, "}". Needs QDebug output for both types.
    QString description() const
    {
        QStringList lines;
        for (const auto &entry : m_usage) {
            QString line;
            QDebug(&line).noquote().nospace() << '\t' << entry.first << " = " << entry.second;
            lines.append(line);
        }
        return QStringLiteral("{\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n}");
    }

private:
    using Usage = std::list<std::pair<Key, Value>>;

    // Moves an entry to the most recently used end.
    void touch(typename Usage::iterator node) { m_usage.splice(m_usage.end(), m_usage, node); }

    qsizetype m_countLimit;
    Usage m_usage; // least recently used first
    QHash<Key, typename Usage::iterator> m_nodes;
};

} // namespace zinnor
