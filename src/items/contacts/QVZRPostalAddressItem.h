// One postal address of a contact card, laid out as its country writes it
// (street, then postal code and city, and so on), opened in a map through
// the user's map search template, shown in Large Type as a mailing label
// when no map query can be made, copied as a mailing label (with an
// attention line for a person at a company address) or as a map URL, and
// browsed into its lines. A work address is its own class only so that it
// ranks apart. Made by the contacts scanner.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

#include <QVariantMap>

namespace zinnor {

// The keys of an address dictionary.
namespace QVZRAddressKey {
inline const QString street = QStringLiteral("Street");
inline const QString city = QStringLiteral("City");
inline const QString state = QStringLiteral("State");
inline const QString zip = QStringLiteral("ZIP");
inline const QString country = QStringLiteral("Country");
inline const QString countryCode = QStringLiteral("CountryCode");
} // namespace QVZRAddressKey

class QVZRPostalAddressItem : public QVZRContactDetailItem
{
public:
    // The address of the dictionary (country code missing: the given one),
    // laid out and kept as the resource locator.
    static std::shared_ptr<QVZRPostalAddressItem>
    postalAddressItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                const QString &attention, const QVariantMap &addressDictionary,
                                const QString &countryCode, bool isWorkAddress, const QString &label);
    // The address text: the lines of the country's layout with the values
    // put in, blank lines dropped.
    static QString addressText(const QVariantMap &addressDictionary, const QString &countryCode);
    // The parts street, city, state, ZIP and country (else the country
    // code) joined by ","; null when the address has none.
    static QString mapQueryOf(const QVariantMap &addressDictionary, const QString &countryCode);

    QVZRPostalAddressItem(const QString &name = QString(), QString label = QString(), QString attention = QString(),
                          QString mapQuery = QString())
        : QVZRContactDetailItem(name, std::move(label))
        , m_attention(std::move(attention))
        , m_mapQuery(std::move(mapQuery))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRPostalAddressItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::postalAddressItem; }
    QString categoryName() const override { return QStringLiteral("Postal Address"); }
    virtual bool isWorkAddress() const { return false; }

    // The name, then ", attention" when there is one.
    QString originalName() const override;
    // The name, then the attention line ("attn: Anna Berg").
    QString mailingLabelHeader() const;
    QString mailingLabel() const;
    // The address on one line, its lines joined by ", ".
    QString postalAddress() const;
    QString primaryDetail() const override { return postalAddress(); }
    QString inspectorDetailsString() const override { return postalAddress(); }
    QString inspectorDetailsLabel() const override { return localizedCategoryName(); }
    const QString &attention() const { return m_attention; }
    const QString &mapQuery() const { return m_mapQuery; }
    // The user default "MapSearchTemplate" filled with the map query; null
    // without query.
    QString mapURLString() const;
    static QString mapSearchTemplate();

    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString iconName(bool highlighted) const override;
    bool hasLargePrimaryDetail() const override { return true; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The lines of the mailing label, when there are two or more.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The mailing label, its header in bold.
    QVariantMap quickLookLargeTypeProperties() const override;
    // -1 with an argument; the map without one, else Large Type.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString pasteboardString() const override { return mailingLabel(); }
    QString copyActionSubject() const override;
    QString alternativeCopyActionSubject() const override;
    bool writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override
    {
        Q_UNUSED(hasChildren)
        Q_UNUSED(textInputHandler)
        return QVZRSpaceKeyActionQuickLook;
    }

private:
    QString m_attention;
    QString m_mapQuery;
};

class QVZRWorkAddressItem : public QVZRPostalAddressItem
{
public:
    using QVZRPostalAddressItem::QVZRPostalAddressItem;

    static QString staticClassName() { return QStringLiteral("QVZRWorkAddressItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::workAddressItem; }
    bool isWorkAddress() const override { return true; }
};

} // namespace zinnor
