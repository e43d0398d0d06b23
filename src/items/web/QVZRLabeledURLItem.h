// A URL of a contact with the card's label for it ("home page", "work"). It
// looks like any URL item, except while the contact's details are browsed:
// then it shows the URL as title and the label beside it. Made by
// QVZRItemFactories::URLItemWithParent(parent, name, URL string, label).
#pragma once

#include "QVZRURLItem.h"

namespace zinnor {

class QVZRLabeledURLItem : public QVZRURLItem
{
public:
    explicit QVZRLabeledURLItem(const QString &name = QString(), QString label = QString());

    static QString staticClassName() { return QStringLiteral("QVZRLabeledURLItem"); }
    QString className() const override { return staticClassName(); }

    const QString &label() const { return m_label; }

    // The base merge, then the rescanned twin's label (also a removed one).
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // The label while the contact is browsed and list subtitles are off;
    // else none.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

    // Whether contact details show their labels as the list's extra detail:
    // exactly when the user default "ShowItemListSubtitles" is off.
    static bool shouldShowItemListLabelDuringContactBrowsing();

private:
    QString m_label;
};

} // namespace zinnor
