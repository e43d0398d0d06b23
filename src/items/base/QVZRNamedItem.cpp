#include "QVZRNamedItem.h"

#include <cstring>

QVZRNamedItem::QVZRNamedItem(const QString &name)
{
    bool eightBit = true;
    m_name = QVSearchCharacterBuffer::compactText(name, &eightBit);
    m_nameFlags = quint8((name.isNull() ? NameIsNull : 0) | (eightBit ? NameIsEightBit : 0));
}

QString QVZRNamedItem::storedName() const
{
    if (m_nameFlags & NameIsNull)
        return QString();
    if (m_name.isEmpty())
        return QStringLiteral("");
    return m_name.text(m_nameFlags & NameIsEightBit);
}

QString QVZRNamedItem::originalName() const
{
    return storedName();
}

void QVZRNamedItem::setName(const QString &name)
{
    bool eightBit = true;
    m_name = QVSearchCharacterBuffer::compactText(name, &eightBit);
    m_nameFlags = quint8((name.isNull() ? NameIsNull : 0) | (eightBit ? NameIsEightBit : 0));
    invalidateSearchCharacters();
}

void QVZRNamedItem::setCompactName(const QVSearchCharacterBuffer &bytes, bool eightBit)
{
    m_name = QVSearchCharacterBuffer::sharing(bytes);
    m_nameFlags = eightBit ? NameIsEightBit : 0;
    invalidateSearchCharacters();
}

const QVSearchCharacterBuffer *QVZRNamedItem::sharableSearchCharacterBytes() const
{
    if ((m_nameFlags & NameIsEightBit) && !m_name.isEmpty())
        return &m_name;
    return QVZRItem::sharableSearchCharacterBytes();
}

bool QVZRNamedItem::storedNameEquals(const QVZRNamedItem &other) const
{
    if ((m_nameFlags & NameIsEightBit) == (other.m_nameFlags & NameIsEightBit)) {
        return m_name.size() == other.m_name.size()
            && std::memcmp(m_name.data(), other.m_name.data(), size_t(m_name.size())) == 0;
    }
    // Names are kept one byte a character whenever they can be, so that
    // names of different widths differ; unless one is empty.
    return m_name.isEmpty() && other.m_name.isEmpty();
}

void QVZRNamedItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRItem::mergeWithItem(item, registeredObjects);
    if (!item)
        return;
    const auto *named = dynamic_cast<const QVZRNamedItem *>(item.get());
    if (!named) {
        invalidateSearchCharacters();
        m_name = QVSearchCharacterBuffer();
        m_nameFlags = NameIsNull | NameIsEightBit;
        return;
    }
    if (named->storedNameIsNull() || !storedNameEquals(*named)) {
        invalidateSearchCharacters();
        // The rescan's item goes away: its block is taken, not copied.
        m_name = QVSearchCharacterBuffer::sharing(named->m_name);
        m_nameFlags = named->m_nameFlags;
    }
}
