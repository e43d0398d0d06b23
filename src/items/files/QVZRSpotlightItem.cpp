/*
 * Turns the attribute map of one search result into a path item and derives the texts of its row
 * from that map. A mail message, recognised by its content type, gets its subject, authors and
 * recipients through mailValues(), which prefers stored attributes and otherwise reads the headers
 * of the file at path(). title() serves both title overrides and emailSubtitle() builds the
 * subtitle, while other files fall back on the base class. The item keeps no parsed headers, so
 * each attribute absent from the map calls QVMailHeaders::fromFile() anew.
 */
#include "QVZRSpotlightItem.h"

#include "QVDesktopSearch.h"
#include "QVMailHeaders.h"

namespace zinnor {

namespace {

const QString mailContentType = QStringLiteral("message/rfc822");

// Brings an attribute to one shape, whether it holds one value or several. An invalid variant
// gives an empty list, but an empty string still gives a list with one empty entry.
QStringList stringsOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList strings;
        for (const QVariant &element : value.toList())
            strings.append(element.toString());
        return strings;
    }
    return value.isNull() ? QStringList() : QStringList{value.toString()};
}

} // namespace

std::shared_ptr<QVZRSpotlightItem> QVZRSpotlightItem::itemWithMetadataItem(const QVariantMap &metadataItem)
{
    const QString path = metadataItem.value(QStringLiteral("kMDItemPath")).toString();
    if (path.isEmpty())
        return nullptr;
    // The map is attached after construction, so until the next line has run the item behaves like
    // a file without attributes.
    auto item = QVZRPathItem::pathItem<QVZRSpotlightItem>(nullptr, path, QString(), nullptr);
    item->m_metadataItem = metadataItem;
    return item;
}

bool QVZRSpotlightItem::isMailMessage() const
{
    return m_metadataItem.value(QVMetadataItemContentTypeAttribute).toString() == mailContentType;
}

QStringList QVZRSpotlightItem::mailValues(const QString &attribute) const
{
    // The presence of the key decides, not its content: an attribute stored empty is returned as
    // it is and the file is not read.
    if (m_metadataItem.contains(attribute))
        return stringsOf(m_metadataItem.value(attribute));
    const std::optional<QVMailHeaders> headers = QVMailHeaders::fromFile(path());
    if (!headers)
        return {};
    // A null subject gives no entry, while a non-null empty one gives one empty entry. title()
    // joins the list, so both end up as "(No Subject)".
    if (attribute == QVMetadataItemSubjectAttribute)
        return headers->subject.isNull() ? QStringList() : QStringList{headers->subject};
    if (attribute == QVMetadataItemAuthorsAttribute)
        return headers->authors;
    if (attribute == QVMetadataItemAuthorEmailAddressesAttribute)
        return headers->authorEmailAddresses;
    if (attribute == QVMetadataItemRecipientsAttribute)
        return headers->recipients;
    if (attribute == QVMetadataItemRecipientEmailAddressesAttribute)
        return headers->recipientEmailAddresses;
    return {};
}

QString QVZRSpotlightItem::title() const
{
    if (isMailMessage()) {
        const QString subject = mailValues(QVMetadataItemSubjectAttribute).join(QString());
        return subject.isEmpty() ? QStringLiteral("(No Subject)") : subject;
    }
    const QString name = m_metadataItem.value(QVMetadataItemDisplayNameAttribute).toString();
    return name.isEmpty() ? QVZRTemporaryPathItem::titleForDisplayContext(nullptr) : name;
}

QString QVZRSpotlightItem::titleForDisplayContext(const QVZRDisplayContext *) const
{
    return title();
}

QString QVZRSpotlightItem::itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    return title();
}

QString QVZRSpotlightItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                             QVRange *emphasizedRange) const
{
    // With no addresses of the user, neither side can match, so a row takes the two-sided form,
    // such as "From: Ann To: Bob, Cy". The emphasized range is left untouched for mail.
    if (isMailMessage())
        return emailSubtitle({});
    return QVZRTemporaryPathItem::itemListSubtitleForDisplayContext(context, emphasizedRange);
}

QString QVZRSpotlightItem::emailSubtitle(const QStringList &myAddresses) const
{
    auto firstOfMine = [&](const QStringList &addresses) {
        // Addresses are compared exactly, including case, and an empty list on either side gives
        // false.
        return std::any_of(addresses.cbegin(), addresses.cend(),
                           [&](const QString &address) { return myAddresses.contains(address); });
    };
    const bool fromMe = firstOfMine(mailValues(QVMetadataItemAuthorEmailAddressesAttribute));
    const bool toMe = firstOfMine(mailValues(QVMetadataItemRecipientEmailAddressesAttribute));
    const QString recipients = mailValues(QVMetadataItemRecipientsAttribute).join(QStringLiteral(", "));
    const QString authors = mailValues(QVMetadataItemAuthorsAttribute).join(QStringLiteral(", "));
    // The sender is tested first, so a message the user sent to themselves is shown as sent, with
    // "To: " and the recipients.
    if (fromMe)
        return recipients.isEmpty() ? QStringLiteral("From: Me") : QStringLiteral("To: ") + recipients;
    // Both texts go into a single arg() call, so that a "%2" inside an author's name is not taken
    // for the second placeholder.
    if (!toMe)
        return QStringLiteral("From: %1 To: %2")
            .arg(authors.isEmpty() ? QStringLiteral("?") : authors,
                 recipients.isEmpty() ? QStringLiteral("?") : recipients);
    return authors.isEmpty() ? QStringLiteral("To: Me") : QStringLiteral("From: ") + authors;
}

} // namespace zinnor
