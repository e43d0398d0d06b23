/*
 * Builds a contact's browse list, its actions and their titles, its icon and its merge with a
 * rescanned twin. Much of it rests on children(), which puts the names first, then the sorted
 * details, then the groups; primaryDetailItem() picks from that list the item to which opening,
 * text input and sending are forwarded. The "OpenFirstContactDetail" default decides whether a
 * plain open shows the card or opens that detail, and the titles read the same default so that
 * they match the action. The member count is kept apart from the members: the group setters adjust
 * it, while mergeWithItem() replaces groups without counting.
 */
#include "QVZRContactItem.h"

#include "QVAddressBook.h"
#include "QVContactsReveal.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVZRContactGroup.h"
#include "QVZRContactPropertyGroups.h"
#include "QVZRContactTextItems.h"
#include "QVZREmailItem.h"
#include "QVZRPostalAddressItem.h"
#include "QVZRItemRule.h"
#include "QVZRRegisteredObjects.h"

#include <algorithm>

namespace zinnor {

namespace {

// Read at each call instead of being kept, so the titles and openInDisplayContext() decide from
// the same setting.
bool openFirstContactDetail()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("OpenFirstContactDetail"));
}

// Stores the group and keeps the member count in step.
template<class Group>
void replaceGroup(QVZRContactItem &contact, std::shared_ptr<Group> &slot, const std::shared_ptr<Group> &group)
{
    // Groups are compared by address. Setting the group already held must leave the count alone;
    // with a count of 5, replacing one company by another goes to 4 and back to 5.
    if (slot == group)
        return;
    if (slot)
        contact.setNumberOfItems(contact.numberOfItems() - 1);
    slot = group;
    if (slot)
        contact.incrementNumberOfItems();
}

// The registered twin of the group, or the group when it is new.
template<class Group>
std::shared_ptr<Group> registeredGroup(const std::shared_ptr<Group> &group, QVZRRegisteredObjects &registeredObjects)
{
    if (!group)
        return nullptr;
    // The registry hands back a general object; should it be of another class, the cast gives null
    // and the contact ends up without that group.
    return std::dynamic_pointer_cast<Group>(registeredObjects.enforcedMember(group));
}

} // namespace

std::shared_ptr<QVZRContactItem>
QVZRContactItem::contactItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &addressBookIdentifier,
                                       const QString &recordIdentifier, const QString &name, const QString &nickname,
                                       const QString &maidenName, const QString &searchSuffix, const QString &sortKey,
                                       bool isCompany)
{
    // Address book "ab" and record "12" give the locator "ab:12". The bare record identifier is
    // passed as well, because the picture lookup, Quick Look and revealing use it without the
    // address book part.
    return QVZRItem::create<QVZRContactItem>(parent, addressBookIdentifier + u':' + recordIdentifier, name,
                                             recordIdentifier, nickname, maidenName, searchSuffix, sortKey,
                                             isCompany);
}

QVZRContactItem::QVZRContactItem(const QString &name, QString recordIdentifier, QString nickname, QString maidenName,
                                 QString searchSuffix, QString sortKey, bool isCompany)
    : QVZRLazyItemGroup(name)
    , m_recordIdentifier(std::move(recordIdentifier))
    , m_nickname(std::move(nickname))
    , m_maidenName(std::move(maidenName))
    , m_searchSuffix(std::move(searchSuffix))
    , m_sortKey(std::move(sortKey))
    , m_isCompany(isCompany)
{ }

QString QVZRContactItem::categoryName() const
{
    return m_isCompany ? QStringLiteral("Company Contact") : QStringLiteral("Personal Contact");
}

QStringList QVZRContactItem::categoryNames(qsizetype maxCount) const
{
    // The inherited names come first and may use up the limit: with maxCount 2, one inherited name
    // leaves room for "Contact", two do not.
    QStringList names = QVZRLazyItemGroup::categoryNames(maxCount);
    if (names.size() < maxCount)
        names.append(QStringLiteral("Contact"));
    return names;
}

void QVZRContactItem::setSearchSuffix(const QString &searchSuffix)
{
    m_searchSuffix = searchSuffix;
    // The suffix is part of the searched text, so characters prepared from the old one would still
    // match. There is no comparison here; mergeWithItem() makes it before calling.
    invalidateSearchCharacters();
}

void QVZRContactItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    Q_UNUSED(count)
    Q_UNUSED(abbreviationLength)
}

// A null company takes the present one away and lowers the count by one; the job title and
// department setters work alike.
void QVZRContactItem::setCompany(const std::shared_ptr<QVZRCompanyGroup> &company)
{
    replaceGroup(*this, m_company, company);
}

void QVZRContactItem::setJobTitle(const std::shared_ptr<QVZRJobTitleGroup> &jobTitle)
{
    replaceGroup(*this, m_jobTitle, jobTitle);
}

void QVZRContactItem::setDepartment(const std::shared_ptr<QVZRDepartmentGroup> &department)
{
    replaceGroup(*this, m_department, department);
}

QVZRItemList QVZRContactItem::items() const
{
    // The inherited part finds the details; the three groups are held by the contact itself and
    // have to be added. Their order matters to children(), whose stable sort keeps it between
    // equal ratings.
    QVZRItemList members = QVZRLazyItemGroup::items();
    if (m_company)
        members.append(m_company);
    if (m_jobTitle)
        members.append(m_jobTitle);
    if (m_department)
        members.append(m_department);
    return members;
}

// The list is built anew at each call, including the search through the rule's groups.
// primaryDetailItem() and primaryPostalAddress() pay that cost too, and so do the titles that
// depend on them.
QVZRItemList QVZRContactItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList details = items();
    std::stable_sort(details.begin(), details.end(), [](const auto &a, const auto &b) {
        return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
    });
    // QString's comparison treats null and empty as equal, so without the null test an e-mail item
    // with an empty address would count as preferred.
    if (!m_preferredEmailAddress.isNull()) {
        const auto found = std::find_if(details.begin(), details.end(), [this](const auto &item) {
            const auto email = std::dynamic_pointer_cast<QVZREmailItem>(item);
            return email && email->emailAddress() == m_preferredEmailAddress;
        });
        // The two items trade places and the rest stay put: phone, fax, e-mail becomes e-mail,
        // fax, phone.
        if (found != details.end() && found != details.begin())
            std::iter_swap(details.begin(), found);
    }

    // The name items take a non-const shared parent. The contact must already be owned by a
    // shared_ptr, or shared_from_this() throws.
    const auto self = std::const_pointer_cast<QVZRContactItem>(
        std::static_pointer_cast<const QVZRContactItem>(shared_from_this()));
    QVZRItemList list;
    // Added without a condition, so the list is never empty and primaryDetailItem() has something
    // to fall back on.
    list.append(QVZRContactNameItem::nameItemWithParent(self, displayName(), QVLocalizedString(QStringLiteral("Name"))));
    if (!m_nickname.isEmpty())
        list.append(
            QVZRContactNameItem::nameItemWithParent(self, m_nickname, QVLocalizedString(QStringLiteral("Nickname"))));
    if (!m_maidenName.isEmpty())
        list.append(QVZRContactNameItem::nameItemWithParent(self, m_maidenName,
                                                            QVLocalizedString(QStringLiteral("Maiden Name"))));
    list.append(details);

    QVZRItemList groups;
    // Without a rule there is nothing to search, and the contact lists no groups of this kind.
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule()) {
        const std::unique_ptr<QVZRItemEnumerator> candidates = rule->indexEnumeratorWithOptions(2);
        while (std::optional<std::shared_ptr<QVZRItem>> candidate = candidates->nextObject()) {
            const auto group = std::dynamic_pointer_cast<QVZRContactGroup>(*candidate);
            if (!group)
                continue;
            // Each group is asked for its members and this contact is looked for by address; an
            // equal but separate object does not count.
            const QVZRItemList members = group->items();
            if (std::any_of(members.begin(), members.end(), [this](const auto &m) { return m.get() == this; }))
                groups.append(group);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return a->compareNameAscending(*b) == QVComparisonResult::Ascending;
    });
    // A note in last place stays last. With Name, phone, note and two groups, at is 2, the groups
    // go in at 2 and 3, and the note moves to 4. A note elsewhere in the list is not looked for.
    if (!list.isEmpty() && std::dynamic_pointer_cast<QVZRContactNoteItem>(list.last())) {
        const qsizetype at = list.size() - 1;
        for (qsizetype i = 0; i < groups.size(); ++i)
            list.insert(at + i, groups.at(i));
    } else {
        list.append(groups);
    }
    return list;
}

std::shared_ptr<QVZRItem> QVZRContactItem::primaryDetailItem() const
{
    const QVZRItemList list = children();
    for (const std::shared_ptr<QVZRItem> &child : list) {
        // The company, job title and department are not of the class QVZRContactGroup and are not
        // skipped: a card with just a name and a company yields the company.
        if (!std::dynamic_pointer_cast<QVZRContactNameItem>(child) && !std::dynamic_pointer_cast<QVZRContactGroup>(child))
            return child;
    }
    return list.value(0);
}

std::shared_ptr<QVZREmailItem> QVZRContactItem::primaryEmailItem() const
{
    // Null when the primary detail is of another kind, even if an e-mail address follows further
    // down.
    return std::dynamic_pointer_cast<QVZREmailItem>(primaryDetailItem());
}

std::shared_ptr<QVZRPostalAddressItem> QVZRContactItem::primaryPostalAddress() const
{
    std::shared_ptr<QVZRPostalAddressItem> first;
    for (const std::shared_ptr<QVZRItem> &child : children()) {
        auto address = std::dynamic_pointer_cast<QVZRPostalAddressItem>(child);
        if (!address)
            continue;
        // A company (true) matches a work address (true), a person (false) one that is not. For a
        // person with a work and then a home address, the first is remembered and the second
        // returned.
        if (address->isWorkAddress() == m_isCompany)
            return address;
        if (!first)
            first = address;
    }
    return first;
}

bool QVZRContactItem::setNicknameIfChanged(const QString &nickname)
{
    // Null and empty strings compare equal, so nullness is tested separately: going from null to
    // "" counts as a change.
    if (nickname.isNull() == m_nickname.isNull() && nickname == m_nickname)
        return false;
    m_nickname = nickname;
    invalidateSearchCharacters();
    return true;
}

bool QVZRContactItem::setMaidenNameIfChanged(const QString &maidenName)
{
    if (maidenName.isNull() == m_maidenName.isNull() && maidenName == m_maidenName)
        return false;
    m_maidenName = maidenName;
    invalidateSearchCharacters();
    return true;
}

QVImage QVZRContactItem::readThumbnail() const
{
    const std::optional<QByteArray> data = QVAddressBook::sharedAddressBook().imageDataForRecord(m_recordIdentifier);
    if (!data)
        return QVImage();
    const QImage image = QVAddressBook::imageFromData(*data);
    if (!image.isNull())
        return QVImage(image).thumbnailOfSize(QSizeF(32, 32), m_isCompany ? 1 : 0, !m_isCompany, m_isCompany);
    // The record exists but its data gives no readable image. This differs from the null image
    // above, which stands for a record that was not found.
    return QVZRItemIconImageNamed(iconName(false));
}

QVImage QVZRContactItem::thumbnail() const
{
    // The flag is needed beside the image because a null image is a valid kept answer; testing the
    // image alone would repeat the lookup.
    if (m_hasThumbnail)
        return m_thumbnail;
    // A record that is gone is not looked for again at every paint: the
    // next rescan's merge reads it anew.
    m_thumbnail = readThumbnail();
    m_hasThumbnail = true;
    return m_thumbnail;
}

QVComparisonResult QVZRContactItem::compareSortKey(const QVZRContactItem &other) const
{
    // The comparison promises just a negative, zero or positive number, so its sign is tested and
    // not particular values.
    const int order = QString::localeAwareCompare(m_sortKey, other.m_sortKey);
    return order < 0 ? QVComparisonResult::Ascending
        : order > 0  ? QVComparisonResult::Descending
                     : QVComparisonResult::Same;
}

QString QVZRContactItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_isCompany ? QStringLiteral("Contacts/DefaultCompanyContact") : QStringLiteral("Contacts/DefaultContact");
}

QVImage QVZRContactItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // A width of exactly 16 still gets the inherited icon. The thumbnail is asked for last, so
    // small icons never cause a picture to be read.
    if (size.width() > 16 && QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("_UseContactIcons"))) {
        const QVImage picture = thumbnail();
        if (!picture.isNull())
            return picture;
    }
    return QVZRLazyItemGroup::iconWithSize(size, highlighted);
}

bool QVZRContactItem::shouldShowItemListLabelDuringContactBrowsing()
{
    return !QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles"));
}

// Always true, since children() holds at least the Name item; the list need not be built to know
// it.
bool QVZRContactItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QString QVZRContactItem::showChildrenActionName() const
{
    return QVLocalizedString(QStringLiteral("Browse Contact"));
}

QVZRActionResponse QVZRContactItem::revealWithOptions(QVZRLaunchOptions options)
{
    // Control is tested first: it wins over Shift, and it works for a contact without a record
    // identifier.
    if (options & QVZRLaunchOptionControl) {
        const std::shared_ptr<QVZRPostalAddressItem> address = primaryPostalAddress();
        return address ? address->openInDisplayContext(nullptr, nullptr, options, nullptr) : QVZRActionResponseFailed;
    }
    if (m_recordIdentifier.isEmpty())
        return QVZRActionResponseFailed;
    // A copy, so that the suffix does not end up in the member: "12" becomes "12?edit" for this
    // call alone.
    QString identifier = m_recordIdentifier;
    if (options & QVZRLaunchOptionShift)
        identifier += QStringLiteral("?edit");
    QVZRRevealInContacts(identifier, options & QVZRLaunchOptionHideOthers);
    return QVZRActionResponseDone;
}

QString QVZRContactItem::plainRevealActionName() const
{
    return QVLocalizedString(QStringLiteral("Open Contact"));
}

QString QVZRContactItem::revealActionName() const
{
    // With the setting off, a plain open already shows the card under this title, so no separate
    // title is offered.
    return openFirstContactDetail() ? plainRevealActionName() : QString();
}

QString QVZRContactItem::shiftRevealActionName() const
{
    return QVLocalizedString(QStringLiteral("Edit Contact"));
}

QString QVZRContactItem::controlRevealActionName() const
{
    // The same address that revealWithOptions() opens with Control, so title and action agree.
    const std::shared_ptr<QVZRPostalAddressItem> address = primaryPostalAddress();
    return address ? address->openActionName() : QString();
}

QString QVZRContactItem::openPrimaryDetailActionName() const
{
    const std::shared_ptr<QVZRItem> detail = primaryDetailItem();
    return detail ? detail->openActionName() : QString();
}

QString QVZRContactItem::openActionName() const
{
    // With the setting off, open reads "Open Contact" and Shift gives the detail's title; with it
    // on, open gives the detail's title, Shift is empty and revealActionName() supplies "Open
    // Contact".
    return openFirstContactDetail() ? openPrimaryDetailActionName() : plainRevealActionName();
}

QString QVZRContactItem::shiftOpenActionName() const
{
    return openFirstContactDetail() ? QString() : openPrimaryDetailActionName();
}

QVZRActionResponse QVZRContactItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                         const std::shared_ptr<QVZRItem> &argument,
                                                         QVZRLaunchOptions options, QVZRItemList *items)
{
    const std::shared_ptr<QVZRItem> detail = primaryDetailItem();
    if (!argument) {
        // Control also passes through here when the setting is off, and so reaches the postal
        // address in revealWithOptions(). With the setting on, it goes to the detail along with
        // the other options.
        if (!(options & QVZRLaunchOptionShift) && !openFirstContactDetail())
            return revealWithOptions(options);
        return detail ? detail->openInDisplayContext(context, nullptr, options, items) : QVZRActionResponseFailed;
    }
    // With an argument, neither Shift nor the setting matters here: the detail receives it and the
    // card is not shown.
    return detail ? detail->openInDisplayContext(context, argument, options, items) : QVZRActionResponseFailed;
}

QString QVZRContactItem::actionHandlerClassForMultipleSelection() const
{
    return QVZREmailItem::staticClassName();
}

QString QVZRContactItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                       Qt::KeyboardModifiers modifiers) const
{
    const std::shared_ptr<QVZREmailItem> email = primaryEmailItem();
    return email ? email->sendToActionNameForSourceItem(sourceItem, modifiers) : QString();
}

std::shared_ptr<QVZRTextInputHandler> QVZRContactItem::defaultTextInputHandler() const
{
    // Text is handled by the same item that receives an argument in openInDisplayContext(), so the
    // input suits its receiver.
    const std::shared_ptr<QVZRItem> detail = primaryDetailItem();
    return detail ? detail->defaultTextInputHandler() : nullptr;
}

QVZRSpaceKeyAction QVZRContactItem::spaceKeyActionForChildren(bool hasChildren,
                                                              const QVZRTextInputHandler *textInputHandler) const
{
    if (hasChildren)
        return QVZRSpaceKeyActionShowChildren;
    return QVZRLazyItemGroup::spaceKeyActionForChildren(false, textInputHandler);
}

QList<QUrl> QVZRContactItem::quickLookURLs() const
{
    const QUrl url = QVQuickLookURLForContactRecord(m_recordIdentifier);
    // An empty URL becomes an empty list, not a list with one blank entry.
    return url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url};
}

void QVZRContactItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRLazyItemGroup::mergeWithItem(item, registeredObjects);
    const auto *twin = dynamic_cast<const QVZRContactItem *>(item.get());
    // A null item or one of another class leaves the contact as its own twin, so its groups are
    // still exchanged for the registered ones.
    if (!twin)
        twin = this;
    // The counts came with the twin; the groups replace each other without
    // touching them.
    const auto take = [&](auto &slot, const auto &group) {
        // The slots are set directly, as setCompany() and its like would count a second time. A
        // twin without a group clears the slot.
        auto registered = registeredGroup(group, registeredObjects);
        if (registered != slot)
            slot = registered;
    };
    take(m_company, twin->m_company);
    take(m_jobTitle, twin->m_jobTitle);
    take(m_department, twin->m_department);
    if (twin != this) {
        setNicknameIfChanged(twin->m_nickname);
        setMaidenNameIfChanged(twin->m_maidenName);
        // Nullness is compared as well because isPotentialSendToTargetItem() depends on it, and !=
        // sees no difference between null and empty.
        if (twin->m_preferredEmailAddress != m_preferredEmailAddress
            || twin->m_preferredEmailAddress.isNull() != m_preferredEmailAddress.isNull())
            m_preferredEmailAddress = twin->m_preferredEmailAddress;
        if (twin->m_searchSuffix != m_searchSuffix)
            setSearchSuffix(twin->m_searchSuffix);
        if (twin->m_sortKey != m_sortKey)
            m_sortKey = twin->m_sortKey;
        m_isCompany = twin->m_isCompany;
    }
    // The picture may have changed with the card: read again when shown.
    m_hasThumbnail = false;
    // The cleared flag alone brings the new reading; this lets go of the old picture until then.
    m_thumbnail = QVImage();
}

} // namespace zinnor
