/*
 * Turns an e-mail address and its owner's name into display text, a "mailto:" URL, a new message
 * and a list of related addresses. Labelled text starts in labeledEmailAddress(), which quotes the
 * name through QVZREmailDisplayName(); mailtoURLWithLabeledEmailAddresses() then joins and encodes
 * such texts. Opening one item or several goes through openItems() to openEmailAddresses(), which
 * chooses between sending files, sending text and opening the URL. Browsing reads the item store
 * given by configuration() and compares domains and names there.
 */
#include "QVZREmailItem.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "QVZRItemStore.h"
#include "QVZRTextInputHandler.h"
#include "QVZRURLItem.h"

#include <algorithm>

namespace zinnor {

namespace {

// The characters that end a display name's atoms in RFC 5322 (its
// "specials"), and the quote and backslash that a quoted name escapes.
bool needsQuoting(const QString &name)
{
    // Static, so the lambda below can use it without a capture. The dot is in the set, so "J. Lee"
    // is quoted as well.
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    // Has to come before front() and back(), which need a non-empty string.
    if (name.isEmpty())
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return true;
    return std::any_of(name.begin(), name.end(), [](QChar c) { return specials.contains(c); });
}

std::shared_ptr<QVZRItem> urlItemWithString(const QString &string)
{
    return QVZRItem::create<QVZRURLItem>(nullptr, string);
}

} // namespace

QString QVZREmailDisplayName(const QString &name)
{
    QString flat = name;
    // Runs before the quoting test, so a line break at the end turns into a trailing space and
    // makes the name quoted. Each replaced character becomes one space, so the length stays the
    // same.
    for (QChar &c : flat) {
        if (c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0))
            c = u' ';
    }
    if (!needsQuoting(flat))
        return flat;
    QString quoted;
    quoted.reserve(flat.size() + 4);
    quoted += u'"';
    for (QChar c : flat) {
        // Without the backslash a quote inside the name would end it early: Ann "Bo" Lee becomes
        // "Ann \"Bo\" Lee".
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

std::shared_ptr<QVZREmailItem> QVZREmailItem::emailItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QString &name, const QString &emailAddress,
                                                                  const QString &label)
{
    QString realName = name.isEmpty() ? emailAddress : name;
    // Removes one colon at most, so "Ann::" becomes "Ann:". The fallback name is cut the same way,
    // while the address passed to create() keeps its text.
    if (realName.endsWith(u':'))
        realName.chop(1);
    return QVZRItem::create<QVZREmailItem>(parent, emailAddress, realName, label);
}

QString QVZREmailItem::defaultName()
{
    return QVLocalizedString(QStringLiteral("Email Address"));
}

bool QVZREmailItem::addsRealNameToEmailAddress()
{
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("AddRealNameToEmailAddress");
    // An unset key counts as on; the null test keeps it apart from a stored false.
    return defaults.objectForKey(key).isNull() || defaults.boolForKey(key);
}

QString QVZREmailItem::labeledEmailAddress(bool withRealName) const
{
    const QString address = resourceLocator();
    if (!withRealName)
        return address;
    const QString name = realName();
    // In these cases the name adds nothing, or, with a comma in the address, one name would stand
    // in front of several recipients. A name made of spaces alone is dropped too.
    if (name == defaultName() || name == address || address.contains(u',') || name.trimmed().isEmpty())
        return address;
    // Both values go into one arg() call, which replaces them in a single pass; chained calls
    // would treat a "%2" inside the name as a place for the address.
    return QStringLiteral("%1 <%2>").arg(QVZREmailDisplayName(name), address);
}

QString QVZREmailItem::labeledEmailAddress() const
{
    return labeledEmailAddress(addsRealNameToEmailAddress());
}

QUrl QVZREmailItem::mailtoURLWithLabeledEmailAddresses(const QStringList &addresses)
{
    QStringList entries;
    for (QString entry : addresses) {
        const qsizetype bracket = entry.indexOf(u'<');
        if (bracket >= 0) {
            const QString name = entry.left(bracket).trimmed();
            // An unquoted comma would split the name into two recipients once the entries are
            // joined, so Lee, Ann in front of the bracket becomes "Lee, Ann". A quote at either
            // end leaves the entry alone, so names already quoted by QVZREmailDisplayName() are
            // not quoted twice.
            if (name.contains(u',') && !name.startsWith(u'"') && !name.endsWith(u'"'))
                entry = QStringLiteral("\"%1\" %2").arg(name, entry.mid(bracket));
        }
        entries.append(entry);
    }
    const QString joined = entries.join(u',');
    // Catches an empty list and a single empty entry, which would otherwise give a URL with a
    // scheme and no recipient.
    if (joined.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the text literally and encodes what a path cannot hold, so a "%", "?" or
    // "#" in a name stays part of the path instead of starting an escape, query or fragment.
    url.setPath(joined, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

QUrl QVZREmailItem::labeledMailtoURL(bool withRealName) const
{
    return mailtoURLWithLabeledEmailAddresses({labeledEmailAddress(withRealName)});
}

QUrl QVZREmailItem::URL() const
{
    // Built without the name, so isValid(), which relies on this URL, does not depend on the
    // owner's name or the user default.
    return labeledMailtoURL(false);
}

QString QVZREmailItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // Avoids showing the address on both lines when the title already is the address.
    return titleForDisplayContext(context) == emailAddress() ? localizedCategoryName() : emailAddress();
}

QString QVZREmailItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/EmailColored");
}

QString QVZREmailItem::emailDomain() const
{
    const QString address = emailAddress();
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? address : address.mid(at + 1);
}

std::shared_ptr<QVZRItem> QVZREmailItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    const QUrl url = labeledMailtoURL(addsRealNameToEmailAddress());
    if (url.isEmpty())
        return nullptr;
    return urlItemWithString(url.toString(QUrl::FullyEncoded));
}

QVZRActionResponse QVZREmailItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    return openItems({std::static_pointer_cast<QVZRItem>(shared_from_this())}, context, argument, options, items);
}

QString QVZREmailItem::openActionName() const
{
    return sendToActionNameForSourceItem(nullptr, Qt::NoModifier);
}

std::shared_ptr<QVZREmailItem> QVZREmailItem::emailItemForItem(const std::shared_ptr<QVZRItem> &item)
{
    if (auto email = std::dynamic_pointer_cast<QVZREmailItem>(item))
        return email;
    if (const auto contact = std::dynamic_pointer_cast<QVZRContactItem>(item))
        return contact->primaryEmailItem();
    return nullptr;
}

QVZRActionResponse QVZREmailItem::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    QStringList addresses;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        // Items that give no e-mail item are skipped, but equal addresses are not merged: two
        // items with one address list it twice.
        if (const std::shared_ptr<QVZREmailItem> email = emailItemForItem(item))
            addresses.append(email->labeledEmailAddress());
    }
    return openEmailAddresses(addresses, argument, options);
}

QVZRActionResponse QVZREmailItem::openEmailAddresses(const QStringList &addresses,
                                                     const std::shared_ptr<QVZRItem> &argument,
                                                     QVZRLaunchOptions options)
{
    if (addresses.isEmpty())
        return QVZRActionResponseFailed;
    const bool hide = options & QVZRLaunchOptionHideOthers;
    if (argument) {
        // Files win over text: an argument with at least one path is sent as files and its text is
        // not read.
        const QStringList paths = argument->paths();
        bool sent = false;
        if (!paths.isEmpty()) {
            sent = QVInterApplicationServices::sendFiles(paths, addresses, hide);
        } else {
            const QString text = argument->pasteboardString();
            // Just a null string fails here; an empty but non-null text is still handed on for
            // sending.
            if (text.isNull())
                return QVZRActionResponseFailed;
            sent = QVInterApplicationServices::sendString(text, addresses, hide);
        }
        return sent ? QVZRActionResponseDone : QVZRActionResponseFailed;
    }
    const QUrl url = mailtoURLWithLabeledEmailAddresses(addresses);
    if (url.isEmpty())
        return QVZRActionResponseFailed;
    return QVZRURLItem::openURLString(url.toString(QUrl::FullyEncoded), QString(), options, QVZRItemSource::OutsideData);
}

QString QVZREmailItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                     const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    if (targetItems.size() != 1)
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Email to %lu Recipients")),
                                  {qulonglong(targetItems.size())});
    // The count is exactly one here, so first() is valid; an empty list took the branch above with
    // a count of 0.
    const std::shared_ptr<QVZREmailItem> email = emailItemForItem(targetItems.first());
    if (!email)
        return QString();
    const QString name = email->realName() == defaultName() ? email->emailAddress() : email->realName();
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Email to “%@”")), {name});
}

QString QVZREmailItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                     Qt::KeyboardModifiers modifiers) const
{
    // Passes a list of this one item to the static overload, so the wording is decided in one
    // place. The const cast is needed because the list holds pointers to non-const items while
    // this method is const.
    return sendToActionNameForSourceItem(
        sourceItem,
        QVZRItemList{std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))},
        modifiers);
}

QString QVZREmailItem::textSearchTitle() const
{
    return QVLocalizedString(QStringLiteral("Send Email"));
}

QString QVZREmailItem::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

quint64 QVZREmailItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                 QVZRItemList *items)
{
    Q_UNUSED(items)
    const bool sent = QVInterApplicationServices::sendString(string, {labeledEmailAddress()},
                                                             options & QVZRLaunchOptionHideOthers);
    return sent ? 0x400 : 1;
}

QString QVZREmailItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Email Address"));
}

QString QVZREmailItem::alternativeCopyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Labeled Email Address"));
}

bool QVZREmailItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    // Passes true, so the name is asked for even when the user default turns it off.
    setString(pasteboard, labeledEmailAddress(true));
    const QUrl url = URL();
    if (!url.isEmpty())
        setURLs(pasteboard, {url});
    return true;
}

bool QVZREmailItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(browseOptions)
    if (!context || !context->isBrowsingInfo())
        return false;
    const std::shared_ptr<QVZRItemStore> store = configuration();
    // A domain with a count of 1 offers nothing to browse. The count covers the domain alone;
    // children() matches by name as well.
    return store && store->numberOfItemsInEmailDomain(emailDomain()) >= 2;
}

QVZRItemList QVZREmailItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList found;
    const std::shared_ptr<QVZRItemStore> store = configuration();
    if (!store)
        return found;
    const QString domain = emailDomain();
    const QString name = displayName();
    const std::unique_ptr<QVZRItemEnumerator> candidates = store->indexEnumeratorWithOptions(2);
    // An empty optional ends the loop; items of other kinds fail the cast and are skipped. This
    // item is among the results if the enumerator yields it.
    while (std::optional<std::shared_ptr<QVZRItem>> candidate = candidates->nextObject()) {
        const auto email = std::dynamic_pointer_cast<QVZREmailItem>(*candidate);
        if (email && (email->emailDomain() == domain || email->displayName() == name))
            found.append(email);
    }
    // Stable, so addresses with equal names keep the order in which the index gave them.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a->displayName(), b->displayName()) < 0;
    });
    return found;
}

QVZRItemList QVZREmailItem::additionalInfoItems() const
{
    QVZRItemList items;
    items.append(QVZRInfoItem::infoItemWithString(emailAddress(), QVLocalizedString(QStringLiteral("Email"))));
    items.append(
        QVZRInfoItem::infoItemWithString(labeledEmailAddress(), QVLocalizedString(QStringLiteral("Name & Email"))));
    // The domain is passed as the name and the full address as the address, so the entry is named
    // after the domain while its emailDomain() still equals this item's when children() compares
    // them.
    items.append(emailItemWithParent(configuration(), emailDomain(), emailAddress(),
                                     QVLocalizedString(QStringLiteral("Domain"))));
    return items;
}

// ---------------------------------------------------------------------------
// Previous recipients.

std::shared_ptr<QVZRPreviousRecipientItem>
QVZRPreviousRecipientItem::previousRecipientItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                           const QString &name, const QString &emailAddress)
{
    // Repeats the name rules of emailItemWithParent(), which cannot be called here because it
    // creates a plain QVZREmailItem.
    QString realName = name.isEmpty() ? emailAddress : name;
    if (realName.endsWith(u':'))
        realName.chop(1);
    return QVZRItem::create<QVZRPreviousRecipientItem>(parent, emailAddress, realName, QString());
}

QStringList QVZRPreviousRecipientItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZREmailItem::categoryNames(maxCount);
    // Added while there is room: with maxCount 1 and one name from the base class, the list stays
    // at one.
    if (names.size() < maxCount)
        names.append(QStringLiteral("Email Address"));
    return names;
}

QString QVZRPreviousRecipientItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Email"));
}

QString QVZRPreviousRecipientItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/PreviousRecipient");
}

} // namespace zinnor
