// One labelled value of a contact card (an e-mail address, a phone number,
// a postal address, a chat name, a profile, the birthday): a named item whose
// parent is the card's contact item (QVZRContactItem) and which keeps the
// card's label of the value ("work", "home"). A detail is found by the
// contact's nickname, its name, its label and its value, shows its value
// while the contact is browsed, and hands revealing to its contact.
//
// The base of the detail kinds; made by the contacts scanner and the
// factories on the indexing thread, used on the main thread.
#pragma once

#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRContactItem;

class QVZRContactDetailItem : public QVZRNamedItem
{
public:
    explicit QVZRContactDetailItem(const QString &name = QString(), QString label = QString())
        : QVZRNamedItem(name)
        , m_label(std::move(label))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRContactDetailItem"); }
    QString className() const override { return staticClassName(); }

    // The card's label of the value, null when none; kinds may answer
    // another text (the chat protocol, the age).
    virtual QString label() const { return m_label; }
    // The label as the card gave it.
    const QString &storedLabel() const { return m_label; }
    // The name of the value's owner.
    QString realName() const { return displayName(); }
    // "Name (label)" when the label is longer than one character; else the name.
    QString labeledRealName() const;
    // The parent when it is a contact item.
    std::shared_ptr<QVZRContactItem> contactItem() const;

    // The contact's nickname.
    QString searchPrefix() const override;
    // "label value", or the value alone without label.
    QString searchSuffix() const override;
    // Details are never cut short for short abbreviations.
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override;
    // The base merge, then the twin's label.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    // The value labelled with the kind, the label, then the contact.
    QVZRItemList additionalInfoItems() const override;

    // Whether a category list shows the subtitle of the kind.
    virtual bool shouldShowItemListSubtitleDuringCategoryBrowsing() const { return true; }
    // Whether the value is long (an address): category lists then show it as
    // subtitle and the label beside it, instead of the other way round.
    virtual bool hasLargePrimaryDetail() const { return false; }
    // The label when another detail of the contact has the same icon (two
    // phone numbers), so that search results tell them apart; else null.
    QString disambiguationLabel() const;

    // The value while the contact is browsed.
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

    // Revealing is the contact's.
    bool canBeRevealed() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    QString shiftRevealActionName() const override;
    QString pasteboardString() const override { return primaryDetail(); }

    // Whether the context lists a category (the detail is seen among the
    // members of its category).
    static bool isCategoryContext(const QVZRDisplayContext *context);

private:
    QString m_label;
};

} // namespace zinnor
