// A dictionary that remembers the order in which its keys were last set.
// Model comparison walks dictionaries in a stable key order (sortedKeys):
// the order of an ordered dictionary, the sorted keys of a plain one.
//
// Setting a key that is already present moves it to the end. Two ordered
// dictionaries are equal only with equal pairs in an equal order.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace zinnor {

template<typename K = QString, typename V = QVariant> class QVOrderedDictionary
{
public:
    QVOrderedDictionary() = default;
    explicit QVOrderedDictionary(qsizetype capacity)
    {
        m_dictionary.reserve(capacity);
        m_keys.reserve(capacity);
    }

    qsizetype count() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const K &key) const { return m_dictionary.contains(key); }

    std::optional<V> objectForKey(const K &key) const
    {
        const auto it = m_dictionary.constFind(key);
        if (it == m_dictionary.cend())
            return std::nullopt;
        return it.value();
    }
    // The value, or a default-constructed one for a missing key.
    V value(const K &key) const { return m_dictionary.value(key); }

    void setObject(const V &object, const K &key)
    {
        if (m_dictionary.contains(key))
            m_keys.removeOne(key);
        m_dictionary.insert(key, object);
        m_keys.append(key);
    }

    void removeObjectForKey(const K &key)
    {
        if (m_dictionary.remove(key))
            m_keys.removeOne(key);
    }

    // The keys in order; the reference follows later changes.
    const QList<K> &allKeys() const { return m_keys; }

    // Walking an ordered dictionary walks its keys in order.
    auto begin() const { return m_keys.cbegin(); }
    auto end() const { return m_keys.cend(); }

    bool operator==(const QVOrderedDictionary &other) const
    {
        return m_keys == other.m_keys && m_dictionary == other.m_dictionary;
    }

    // The archived form: the pairs under "dictionary", the key order under "keys".
    QVariantMap archive() const requires std::is_same_v<K, QString> && std::is_same_v<V, QVariant>
    {
        QVariantMap dictionary;
        for (auto it = m_dictionary.cbegin(); it != m_dictionary.cend(); ++it)
            dictionary.insert(it.key(), it.value());
        return {{QStringLiteral("dictionary"), dictionary}, {QStringLiteral("keys"), QStringList(m_keys)}};
    }

    // From the archived form. Keys listed without a value are dropped, and
    // values whose key is not listed follow the listed ones, so the key
    // order always names each key once.
    static QVOrderedDictionary
    fromArchive(const QVariantMap &archived) requires std::is_same_v<K, QString> && std::is_same_v<V, QVariant>
    {
        const QVariantMap dictionary = archived.value(QStringLiteral("dictionary")).toMap();
        QVOrderedDictionary result(dictionary.size());
        for (const QString &key : archived.value(QStringLiteral("keys")).toStringList()) {
            const auto it = dictionary.constFind(key);
            if (it != dictionary.cend() && !result.contains(key))
                result.setObject(it.value(), key);
        }
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            if (!result.contains(it.key()))
                result.setObject(it.value(), it.key());
        }
        return result;
    }

private:
    QHash<K, V> m_dictionary;
    QList<K> m_keys;
};

// The keys in the order model comparison walks them: a plain dictionary's
// keys sorted (QVariantMap keeps them sorted by UTF-16 units), an ordered
// dictionary's in their order.
inline QStringList sortedKeys(const QVariantMap &dictionary)
{
    return dictionary.keys();
}

template<typename V> QList<QString> sortedKeys(const QVOrderedDictionary<QString, V> &dictionary)
{
    return dictionary.allKeys();
}

} // namespace zinnor
