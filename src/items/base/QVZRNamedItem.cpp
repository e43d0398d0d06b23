/*
 * Keeps an item's name as a compact character block plus two flags, for null and for one-byte
 * characters. Block and flags change together, and each setter then drops the search characters,
 * which may have been made from the old name.
 */
#include "QVZRNamedItem.h"

namespace zinnor {

QVZRNamedItem::QVZRNamedItem(const QString &name)
{
    bool eightBit = true;
    m_name = QVSearchCharacterBuffer::compactText(name, &eightBit);
    // A null and an empty name both leave the block empty; only the flag tells them apart.
    m_nameFlags = quint8((name.isNull() ? NameIsNull : 0) | (eightBit ? NameIsEightBit : 0));
}

QString QVZRNamedItem::storedName() const
{
    return m_name.textOrNull(m_nameFlags & NameIsEightBit, m_nameFlags & NameIsNull);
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
    // Clears the null flag, so empty bytes are read back as an empty name, not a null one.
    m_nameFlags = eightBit ? NameIsEightBit : 0;
    invalidateSearchCharacters();
}

void QVZRNamedItem::setNameSharing(const QVZRNamedItem &other)
{
    m_name = QVSearchCharacterBuffer::sharing(other.m_name);
    m_nameFlags = other.m_nameFlags;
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
    // Bytes compare only at equal width: on a little-endian machine U+4142 is stored as the same
    // two bytes as "BA".
    if ((m_nameFlags & NameIsEightBit) == (other.m_nameFlags & NameIsEightBit))
        return m_name.rawByteArray() == other.m_name.rawByteArray();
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
        // The qualified call skips any override of setName() in a derived kind.
        QVZRNamedItem::setName(QString());
        return;
    }
    // The rescan's item goes away: its block is taken, not copied.
    if (named->storedNameIsNull() || !storedNameEquals(*named))
        setNameSharing(*named);
}

} // namespace zinnor
