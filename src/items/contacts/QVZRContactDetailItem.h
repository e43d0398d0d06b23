// One detail of a contact (an e-mail address, a phone number, an address):
// a named item with the card's label of the value ("work", "home"). The base
// of the contact detail kinds; made by the contacts scanner and the
// factories.
#pragma once

#include "QVZRNamedItem.h"

class QVZRContactDetailItem : public QVZRNamedItem
{
public:
    explicit QVZRContactDetailItem(const QString &name = QString(), QString label = QString())
        : QVZRNamedItem(name)
        , m_label(std::move(label))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRContactDetailItem"); }
    QString className() const override { return staticClassName(); }

    // The card's label of the value, null when none.
    const QString &label() const { return m_label; }
    // The name of the value's owner.
    QString realName() const { return displayName(); }

private:
    QString m_label;
};
