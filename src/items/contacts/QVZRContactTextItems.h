// The two text items of a contact card. A name item shows one of the card's
// names (name, nickname, maiden name) with its label at the top of the
// card's children; it exists only in that list. A note item is the card's
// note: indexed invisible, listed in the "Contact Note" category, found by
// the note's words after the contact's name, and otherwise text (Large Type
// with the contact's name above it, copying, its lines).
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRStringItem.h"

namespace zinnor {

class QVZRContactItem;

class QVZRContactNameItem : public QVZRStringItem
{
public:
    static std::shared_ptr<QVZRContactNameItem> nameItemWithParent(const std::shared_ptr<QVZRObject> &contact,
                                                                   const QString &name, const QString &label);

    QVZRContactNameItem(const QString &name = QString(), QString label = QString())
        : QVZRStringItem(name)
        , m_label(std::move(label))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRContactNameItem"); }
    QString className() const override { return staticClassName(); }

    const QString &label() const { return m_label; }
    std::shared_ptr<QVZRContactItem> contactItem() const;
    // The label, always.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

private:
    QString m_label;
};

class QVZRContactNoteItem : public QVZRStringItem
{
public:
    static std::shared_ptr<QVZRContactNoteItem> contactNoteItemWithParent(const std::shared_ptr<QVZRObject> &contact,
                                                                          const QString &note);

    using QVZRStringItem::QVZRStringItem;

    static QString staticClassName() { return QStringLiteral("QVZRContactNoteItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::contactNoteItem; }
    QString categoryName() const override { return QStringLiteral("Contact Note"); }

    std::shared_ptr<QVZRContactItem> contactItem() const;
    // The contact's name; the localized category without contact.
    QString originalName() const override;
    // The note: searched after the contact's name.
    QString searchSuffix() const override { return string(); }
    QString iconName(bool highlighted) const override;
    // Inside the contact the note is the title and "Contact Note" the
    // subtitle; elsewhere the contact's name is the title and the note the
    // subtitle.
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString largeTypeHeader() const override { return displayName(); }
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;
};

} // namespace zinnor
