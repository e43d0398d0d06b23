// An item that keeps the name it was made with as its own name: the base of
// URL, contact-detail, music, calendar, system, group, character and alert
// items among others. A rescan that brings a different name replaces the
// stored one.
#pragma once

#include "QVZRItem.h"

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
    // The stored name as it is, whatever originalName() of a kind answers.
    const QString &storedName() const { return m_name; }

    // The base merge; then, when the new item's stored name differs (a missing
    // name counts as different), takes it and drops the search characters.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    QString m_name;
};

// The base of photos, tracks and many other kinds held by the ten thousand:
// the bare item and the name.
static_assert(sizeof(void *) != 8 || sizeof(QVZRNamedItem) <= 88,
              "QVZRNamedItem grew: its kinds take larger pool blocks");
