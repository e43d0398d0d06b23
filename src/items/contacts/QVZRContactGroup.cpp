/*
 * Lets a group of contacts act as one e-mail recipient. Opened alone, the group becomes a
 * "mailto:" URL carrying its name; opened with an argument, it collects the preferred addresses of
 * its members and passes them on with the argument. Revealing and previewing use the group's
 * identifier instead of its name.
 */
#include "QVZRContactGroup.h"

#include "QVContactsReveal.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"
#include "QVZREmailItem.h"
#include "QVZRURLItem.h"

namespace zinnor {

QUrl QVZRContactGroup::URL() const
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the name literally, so a percent sign in it is not read as an escape: "50%
    // club" ends up as "mailto:50%25%20club" once fully encoded.
    url.setPath(originalName(), QUrl::DecodedMode);
    return url;
}

QString QVZRContactGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/ContactGroup");
}

// Writes only if list labels are on and the parent in the context is a contact; otherwise *details
// stays untouched.
void QVZRContactGroup::getItemListExtraDetails(QString *details, double *truncatability,
                                               QVariantMap *proposedAttributes,
                                               const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (details && context && QVZRContactItem::shouldShowItemListLabelDuringContactBrowsing()
        && dynamic_cast<const QVZRContactItem *>(context->parentItem().get()))
        *details = QVLocalizedString(QStringLiteral("Group"));
}

QString QVZRContactGroup::openActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Email to “%@”")), {originalName()});
}

QVZRActionResponse QVZRContactGroup::revealWithOptions(QVZRLaunchOptions options)
{
    // Just the hide-others flag is passed on; other launch options have no effect on revealing.
    QVZRRevealInContacts(groupIdentifier(), options & QVZRLaunchOptionHideOthers);
    return QVZRActionResponseDone;
}

QString QVZRContactGroup::revealActionName() const
{
    return QVLocalizedString(QStringLiteral("Show in Contacts"));
}

QString QVZRContactGroup::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                        Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Send to “%@”")), {originalName()});
}

std::shared_ptr<QVZRItem> QVZRContactGroup::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return QVZRItem::create<QVZRURLItem>(nullptr, URL().toString(QUrl::FullyEncoded));
}

QVZRActionResponse QVZRContactGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                          const std::shared_ptr<QVZRItem> &argument,
                                                          QVZRLaunchOptions options, QVZRItemList *items)
{
    if (!argument) {
        const std::shared_ptr<QVZRItem> url = sendToArgumentForTargetApplication(QString());
        return url ? url->openInDisplayContext(context, nullptr, options, items) : QVZRActionResponseFailed;
    }
    QStringList addresses;
    // The qualified call fixes the base class's member list, whatever a subclass overrides.
    // Members that are not contacts, or have no primary e-mail, are skipped: three contacts of
    // which one lacks an address give two recipients. The list may therefore be empty when it is
    // handed on.
    for (const std::shared_ptr<QVZRItem> &member : QVZRDistinctItemGroup::items()) {
        const auto contact = std::dynamic_pointer_cast<QVZRContactItem>(member);
        if (const std::shared_ptr<QVZREmailItem> email = contact ? contact->primaryEmailItem() : nullptr)
            addresses.append(email->labeledEmailAddress());
    }
    return QVZREmailItem::openEmailAddresses(addresses, argument, options);
}

QList<QUrl> QVZRContactGroup::quickLookURLs() const
{
    const QUrl url = QVQuickLookURLForContactRecord(groupIdentifier());
    // An empty URL becomes an empty list, so callers never get a list holding an unusable entry.
    return url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url};
}

QString QVZRContactGroup::showChildrenActionName() const
{
    return QVLocalizedString(QStringLiteral("Browse Group"));
}

} // namespace zinnor
