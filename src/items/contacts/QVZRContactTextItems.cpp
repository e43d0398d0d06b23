/*
 * Builds the name and note rows of a contact and decides which text each one shows. Both factories
 * attach the new item to the contact as its parent, and contactItem() finds the contact again
 * through that parent. The note item overrides originalName() with the contact's name, and its
 * title and subtitle depend on whether the display context lists the note's siblings.
 */
#include "QVZRContactTextItems.h"

#include "QVLocalization.h"
#include "QVZRCategory.h"
#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"

namespace zinnor {

std::shared_ptr<QVZRContactNameItem> QVZRContactNameItem::nameItemWithParent(const std::shared_ptr<QVZRObject> &contact,
                                                                             const QString &name, const QString &label)
{
    // The name goes in twice: the constructor takes just name and label, so the first copy is the
    // argument that create() takes besides them.
    return QVZRItem::create<QVZRContactNameItem>(contact, name, name, label);
}

std::shared_ptr<QVZRContactItem> QVZRContactNameItem::contactItem() const
{
    // Null when there is no parent or the parent is not a contact, so callers have to test the
    // result.
    return std::dynamic_pointer_cast<QVZRContactItem>(parentObject());
}

void QVZRContactNameItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                  QVariantMap *proposedAttributes,
                                                  const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
    if (details)
        *details = m_label;
}

std::shared_ptr<QVZRContactNoteItem>
QVZRContactNoteItem::contactNoteItemWithParent(const std::shared_ptr<QVZRObject> &contact, const QString &note)
{
    return QVZRItem::create<QVZRContactNoteItem>(contact, note, note);
}

std::shared_ptr<QVZRContactItem> QVZRContactNoteItem::contactItem() const
{
    return std::dynamic_pointer_cast<QVZRContactItem>(parentObject());
}

QString QVZRContactNoteItem::originalName() const
{
    if (const std::shared_ptr<QVZRContactItem> contact = contactItem())
        return contact->originalName();
    return localizedCategoryName();
}

QString QVZRContactNoteItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/ContactNoteColored");
}

QString QVZRContactNoteItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The qualified call matters: plain originalName() is overridden here and would give the
    // contact's name. With contact "Ann Lee" and note "Likes tea", the title among the siblings is
    // "Likes tea".
    if (context && context->isShowingSiblingsOfItem(*this))
        return QVZRStringItem::originalName();
    return QVZRStringItem::titleForDisplayContext(context);
}

QString QVZRContactNoteItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // Tests the same condition as titleForDisplayContext(); change both together, or a row could
    // show the note twice or not at all.
    if (context && context->isShowingSiblingsOfItem(*this))
        return localizedCategoryName();
    return QVZRStringItem::originalName();
}

bool QVZRContactNoteItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // A null parent item makes the cast give null, and the decision then falls to the base class.
    if (context && dynamic_cast<const QVZRCategory *>(context->parentItem().get()))
        return true;
    return QVZRStringItem::shouldShowItemListSubtitleForDisplayContext(context);
}

void QVZRContactNoteItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                  QVariantMap *proposedAttributes,
                                                  const QVZRDisplayContext *context) const
{
    // *details keeps the value the caller gave it unless all the conditions below hold.
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (details && context && QVZRContactItem::shouldShowItemListLabelDuringContactBrowsing()
        && dynamic_cast<const QVZRContactItem *>(context->parentItem().get()))
        *details = QVLocalizedString(QStringLiteral("Note"));
}

QVZRSpaceKeyAction QVZRContactNoteItem::spaceKeyActionForChildren(bool hasChildren,
                                                                  const QVZRTextInputHandler *textInputHandler) const
{
    Q_UNUSED(hasChildren)
    Q_UNUSED(textInputHandler)
    return QVZRSpaceKeyActionQuickLook;
}

} // namespace zinnor
