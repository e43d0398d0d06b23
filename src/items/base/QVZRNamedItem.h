// An item that keeps the name it was made with as its own name: the base of
// URL, contact-detail, music, calendar, system, group, character and alert
// items among others. A rescan that brings a different name replaces the
// stored one.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRNamedItem : public QVZRItem
{
public:
    // Made through QVZRItem::create<Kind>(parent, locator, name).
    explicit QVZRNamedItem(const QString &name = QString());

    static QString staticClassName() { return QStringLiteral("QVZRNamedItem"); }
    QString className() const override { return staticClassName(); }

    QString originalName() const override;
    // Stores the name and drops the search characters.
    virtual void setName(const QString &name);
    // Stores a name kept compactly already (QVSearchCharacterBuffer::
    // compactText()), sharing its block, and drops the search characters.
    void setCompactName(const QVSearchCharacterBuffer &bytes, bool eightBit);
    // Stores the other item's name as it is (null included), sharing its
    // block, and drops the search characters.
    void setNameSharing(const QVZRNamedItem &other);
    // The stored name as it is, whatever originalName() of a kind answers:
    // null when the item was given none, empty when given an empty one.
    QString storedName() const;
    bool storedNameIsNull() const { return m_nameFlags & NameIsNull; }
    bool storedNameIsEmpty() const { return m_name.isEmpty(); }
    // The characters of the stored name (empty for a null name) and whether
    // they are one byte each.
    const QVSearchCharacterBuffer &storedNameBytes() const { return m_name; }
    bool storedNameIsEightBit() const { return m_nameFlags & NameIsEightBit; }

    // The base merge; then, when the new item's stored name differs (a missing
    // name counts as different), takes it and drops the search characters.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

protected:
    // An eight-bit name: the search characters are mostly the name alone.
    const QVSearchCharacterBuffer *sharableSearchCharacterBytes() const override;

private:
    enum NameFlag : quint8 {
        NameIsNull = 1u << 0,
        NameIsEightBit = 1u << 1,
    };
    // Whether the stored name equals the other's (a null name equals an empty
    // one, as strings do).
    bool storedNameEquals(const QVZRNamedItem &other) const;

    // In the bytes that the base leaves to its kinds, before the name.
    quint8 m_nameFlags = NameIsNull | NameIsEightBit;
    // One byte a character when all lie below U+0100, else UTF-16 units, in
    // one block of the pool of their size; blocks are shared, never written
    // after they are made, so items of any thread may share one.
    QVSearchCharacterBuffer m_name;
};

// The base of photos, tracks and many other kinds held by the ten thousand:
// the bare item, the name's flags in the base's last word, the name's block.
static_assert(sizeof(void *) != 8 || sizeof(QVZRNamedItem) <= 72,
              "QVZRNamedItem grew: its kinds take larger pool blocks");

} // namespace zinnor
