#include "QVZRAddressBookScanner.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVSQLiteDatabaseProxy.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVStringTransformations.h"
#include "QVZRBirthdayItem.h"
#include "QVZRBuddyItem.h"
#include "QVZRContactGroup.h"
#include "QVZRContactItem.h"
#include "QVZRContactPropertyGroups.h"
#include "QVZRContactTextItems.h"
#include "QVZRDebugOptions.h"
#include "QVZREmailItem.h"
#include "QVZRIndexEngineLogging.h"
#include "QVStringExtensions.h"
#include "QVZRItemFactories.h"
#include "QVZRPhoneItem.h"
#include "QVZRPostalAddressItem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

namespace zinnor {

namespace {

const QString AddressBookIdentifier = QStringLiteral("vcard");

QString joinNonEmpty(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(u' ');
}

QString localizedLabel(const QString &label)
{
    return label.isEmpty() ? QString() : QVLocalizedString(label);
}

// The locale's country as a lower-case code ("de").
QString defaultCountryCode()
{
    const QString code = QLocale::territoryToCode(QLocale().territory());
    return code.toLower();
}

struct ContactState
{
    std::shared_ptr<QVZRContactItem> contact;
    QSet<QString> details;
    bool hasBirthday = false;
    QVZRAddressBookScanner::Names names;
};

struct GroupState
{
    QString identifier;
    QString name;
    QStringList memberUids;
    QList<std::shared_ptr<QVZRContactItem>> members;
};

} // namespace

QVZRAddressBookScanner::QVZRAddressBookScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(std::move(rule))
{ }

QString QVZRAddressBookScanner::cleaned(const QString &text)
{
    return text.simplified();
}

QString QVZRAddressBookScanner::jobTitleKey(const QString &jobTitle)
{
    if (jobTitle.endsWith(QLatin1String("in")) && !jobTitle.endsWith(QLatin1String("edizin")))
        return jobTitle.left(jobTitle.size() - 2);
    static const std::pair<const char16_t *, const char16_t *> replacements[] = {
        {u"Ärztin", u"Arzt"}, {u"ärztin", u"arzt"}, {u"rätin", u"rat"}, {u"ogin", u"oge"}};
    for (const auto &[feminine, masculine] : replacements) {
        const QString from = QString::fromUtf16(feminine);
        const qsizetype at = jobTitle.indexOf(from);
        if (at >= 0)
            return QString(jobTitle).replace(at, from.size(), QString::fromUtf16(masculine));
    }
    return jobTitle;
}

QString QVZRAddressBookScanner::Names::detailName(bool isWork) const
{
    if (!company.isEmpty() && (isCompany || isWork))
        return fullName.isEmpty() ? company : company + QStringLiteral(", ") + fullName;
    return fullName.isEmpty() ? company : fullName;
}

QVZRAddressBookScanner::Names QVZRAddressBookScanner::composeNames(const QVAddressBookCard &card,
                                                                   const NameOptions &options)
{
    const QString title = options.includeTitle ? cleaned(card.title) : QString();
    const QString first = cleaned(card.firstName);
    const QString middle = options.includeMiddleName ? cleaned(card.middleName) : QString();
    const QString last = cleaned(card.lastName);
    const QString suffix = options.includeTitle ? cleaned(card.suffix) : QString();
    const QString nickname = cleaned(card.nickname);
    const QString maiden = cleaned(card.maidenName);
    const QString phoneticFirst = options.includePhoneticName ? cleaned(card.phoneticFirstName) : QString();
    const QString phoneticLast = options.includePhoneticName ? cleaned(card.phoneticLastName) : QString();
    const QString company = cleaned(card.organization);
    const QString jobKey = jobTitleKey(cleaned(card.jobTitle));
    const bool lastFirst = card.lastNameFirst;

    Names names;
    names.company = company;
    names.isCompany = card.isCompany;
    QString full = lastFirst ? joinNonEmpty({title, last, first, middle, suffix})
                             : joinNonEmpty({title, first, middle, last, suffix});
    // Cards that give only a formatted name.
    if (full.isEmpty() && !card.isCompany)
        full = cleaned(card.formattedName) == company ? QString() : cleaned(card.formattedName);
    if (full.isEmpty())
        full = nickname;
    names.fullName = full;
    const QString phonetic = lastFirst ? joinNonEmpty({phoneticLast, phoneticFirst})
                                       : joinNonEmpty({phoneticFirst, phoneticLast});
    QString person = full;
    if (!phonetic.isEmpty())
        person = full.isEmpty() ? phonetic : phonetic + QStringLiteral(" · ") + full;

    QString display;
    if (card.isCompany) {
        if (!person.isEmpty() && !company.isEmpty() && !person.contains(company, Qt::CaseInsensitive))
            display = company + QStringLiteral(", ") + person;
        else if (person.isEmpty())
            display = company;
        else
            display = person;
        if (!display.isEmpty() && !jobKey.isEmpty() && !display.contains(jobKey, Qt::CaseInsensitive))
            display += QStringLiteral(", ") + jobKey;
        if (display.isEmpty())
            display = jobKey;
    } else {
        display = !person.isEmpty() ? person : !company.isEmpty() ? company : jobKey;
    }
    if (display.isEmpty())
        display = QVLocalizedString(QStringLiteral("No Name"));
    names.displayName = display;

    QString searchSuffix;
    if ((!first.isEmpty() && !last.isEmpty()) || (!phoneticFirst.isEmpty() && !phoneticLast.isEmpty())) {
        if (lastFirst)
            searchSuffix = !phoneticLast.isEmpty() ? phoneticLast : last;
        else
            searchSuffix = joinNonEmpty({!phoneticFirst.isEmpty() ? phoneticFirst : first, middle});
    }
    if (!maiden.isEmpty())
        searchSuffix = searchSuffix.isEmpty() ? maiden : maiden + u' ' + searchSuffix;
    names.searchSuffix = searchSuffix;

    const QString third = card.isCompany ? company : last;
    names.sortKey = options.sortByLastName ? joinNonEmpty({third, first, middle}) : joinNonEmpty({first, middle, third});
    return names;
}

bool QVZRAddressBookScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                       std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    const QVariantMap &options = ruleOptions();
    const auto option = [&options](const char *key) { return options.value(QString::fromLatin1(key)).toBool(); };
    const bool includePersons = option("includePersonalContacts");
    const bool includeCompanyCards = option("includeCompanyContacts");
    const bool includeEmails = option("includeEmailAddresses");
    const bool includePhones = option("includePhoneNumbers");
    const bool includeURLs = option("includeInternetLocations");
    const bool includeBuddies = option("includeBuddies");
    const bool includeProfiles = option("includeSocialProfiles");
    const bool includeGroups = option("includeGroups");
    const bool includeCompanies = option("includeCompanies");
    const bool includeJobTitles = option("includeJobTitles");
    const bool includeDepartments = option("includeDepartments");
    NameOptions nameOptions;
    nameOptions.includeTitle = option("includeTitle");
    nameOptions.includeMiddleName = option("includeMiddleName");
    nameOptions.includePhoneticName = option("includePhoneticName");

    QStringList folders = QVAddressBook::defaultVCardFolders();
    QStringList extraFolders;
    for (const QString &folder : options.value(QStringLiteral("vCardFolders")).toStringList())
        extraFolders.append(stringByExpandingTildeInPath(folder));
    folders += extraFolders;
    QVAddressBook::sharedAddressBook().setVCardFolders(extraFolders);

    const quint64 debug = QVZRDebugOptions::value();
    const bool logPeople = debug & QVZRDebugOptions::LogContactsPeopleIndexingProgress;
    const bool logGroups = debug & QVZRDebugOptions::LogContactsGroupIndexingProgress;
    if (logPeople || logGroups)
        qCInfo(lcIndexEngineScanners, "*** start indexing contacts");

    const std::shared_ptr<QVZRIndexingRule> rule = indexingRule();
    const QString countryCode = defaultCountryCode();
    QHash<QString, std::shared_ptr<QVZRCompanyGroup>> companies;
    QHash<QString, std::shared_ptr<QVZRJobTitleGroup>> jobTitles;
    QHash<QString, std::shared_ptr<QVZRDepartmentGroup>> departments;
    QHash<QString, ContactState> contactsByUid;
    QSet<QString> knownAddresses;
    QList<GroupState> groups;
    QHash<QString, qsizetype> categoryGroups;
    QHash<QString, QStringList> filesOfUIDs;
    bool stopped = false;

    const auto addDetail = [this](ContactState &state, const std::shared_ptr<QVZRItem> &item, bool invisible) {
        if (!item || state.details.contains(item->itemIdentifier().toString()))
            return;
        state.details.insert(item->itemIdentifier().toString());
        item->setInvisible(invisible);
        addItem(item);
        state.contact->incrementNumberOfItems();
    };

    // The files of the books and of the recipients that are there and could
    // not be read.
    QStringList unreadable;
    for (const QVAddressBook::Book &book : QVAddressBook::books(folders)) {
        if (stopped)
            break;
        qsizetype cardIndex = 0;
        QVAddressBook::readBook(book, [&](QVAddressBookCard &&card, const QString &filePath) {
            if (stop && stop->load()) {
                stopped = true;
                return false;
            }
            ++cardIndex;
            if (card.uid.isEmpty() && !filePath.isEmpty())
                card.uid = QFileInfo(filePath).completeBaseName() + QStringLiteral("#%1").arg(cardIndex);
            if (card.uid.isEmpty())
                return true;
            if (logPeople)
                qCInfo(lcIndexEngineScanners, "indexing record %s", qUtf8Printable(card.uid));
            if (!filePath.isEmpty() && !filesOfUIDs[card.uid].contains(filePath))
                filesOfUIDs[card.uid].append(filePath);
            const QString record = QVAddressBook::recordIdentifier(book, card.uid);

            if (card.isGroup) {
                if (includeGroups) {
                    QString name = cleaned(card.formattedName);
                    if (name.isEmpty())
                        name = cleaned(card.organization);
                    groups.append({record, name.isEmpty() ? QVLocalizedString(QStringLiteral("No Name")) : name,
                                   card.memberUids, {}});
                }
                return true;
            }

            const bool linked = contactsByUid.contains(card.uid);
            ContactState &state = contactsByUid[card.uid];
            if (!linked) {
                state.names = composeNames(card, nameOptions);
                state.contact = QVZRContactItem::contactItemWithParent(
                    rule, AddressBookIdentifier, record, state.names.displayName, cleaned(card.nickname),
                    cleaned(card.maidenName), state.names.searchSuffix, state.names.sortKey, card.isCompany);
                state.contact->setInvisible(card.isCompany ? !includeCompanyCards : !includePersons);
                addItem(state.contact);

                const QString company = cleaned(card.organization);
                const QString title = cleaned(card.jobTitle);
                const QString jobKey = jobTitleKey(title);
                const QString department = cleaned(card.department);
                if (!company.isEmpty()) {
                    auto &group = companies[company];
                    if (!group) {
                        group = QVZRItem::create<QVZRCompanyGroup>(rule, AddressBookIdentifier + u':' + company,
                                                                  company);
                        group->setInvisible(!includeCompanies);
                        addItem(group);
                    }
                    group->incrementNumberOfItems();
                    state.contact->setCompany(group);
                }
                if (!jobKey.isEmpty()) {
                    auto &group = jobTitles[jobKey];
                    if (!group) {
                        group = QVZRItem::create<QVZRJobTitleGroup>(rule, AddressBookIdentifier + u':' + jobKey,
                                                                   title);
                        group->setInvisible(!includeJobTitles);
                        addItem(group);
                    } else if (title.size() < group->storedName().size()) {
                        // The group shows the shortest of its titles.
                        group->setName(title);
                    }
                    group->incrementNumberOfItems();
                    state.contact->setJobTitle(group);
                }
                if (!department.isEmpty()) {
                    auto &group = departments[department];
                    if (!group) {
                        group = QVZRItem::create<QVZRDepartmentGroup>(
                            rule, AddressBookIdentifier + u':' + department, department);
                        group->setInvisible(!includeDepartments);
                        addItem(group);
                    }
                    group->incrementNumberOfItems();
                    state.contact->setDepartment(group);
                }
            }

            const Names &names = state.names;
            const std::shared_ptr<QVZRObject> parent = state.contact;
            for (const QVAddressBookCard::Detail &email : card.emails) {
                knownAddresses.insert(email.value);
                addDetail(state,
                          QVZRItemFactories::emailItemWithParent(parent, names.detailName(email.isWork), email.value,
                                                                 localizedLabel(email.label)),
                          !includeEmails);
            }
            // The last linked card decides.
            state.contact->setPreferredEmailAddress(card.emails.isEmpty() ? QString() : card.emails.first().value);
            for (const QVAddressBookCard::Detail &phone : card.phones)
                addDetail(state,
                          QVZRItemFactories::phoneItemWithParent(parent, names.detailName(phone.isWork), phone.value,
                                                                 phone.phoneType, localizedLabel(phone.label)),
                          !includePhones);
            for (const QVAddressBookCard::Detail &url : card.urls) {
                const QString name = !names.company.isEmpty() && (names.isCompany || url.isWork) ? names.company
                                                                                                  : names.fullName;
                addDetail(state,
                          QVZRItemFactories::URLItemWithParent(parent, name, url.value, localizedLabel(url.label)),
                          !includeURLs);
            }
            for (const QVAddressBookCard::Chat &chat : card.chats) {
                QString name = names.detailName(false);
                if (name.isEmpty())
                    name = chat.screenName;
                addDetail(state,
                          QVZRItemFactories::buddyItemWithParent(parent, name, chat.protocol, chat.screenName,
                                                                 chat.protocol),
                          !includeBuddies);
            }
            for (const QVAddressBookCard::Address &address : card.addresses) {
                QString name = names.fullName;
                QString attention;
                if (!names.company.isEmpty() && (names.isCompany || address.isWork)) {
                    if (names.company == names.fullName || names.fullName.isEmpty()) {
                        name = names.company;
                    } else {
                        name = names.company;
                        attention = names.fullName;
                    }
                }
                addDetail(state,
                          QVZRItemFactories::postalAddressItemWithParent(parent, name, attention, address.dictionary,
                                                                         countryCode, address.isWork,
                                                                         localizedLabel(address.label)),
                          true);
            }
            if (containsVisibleCharacters(card.note))
                addDetail(state, QVZRItemFactories::contactNoteItemWithParent(parent, card.note), true);
            for (const QVAddressBookCard::Profile &profile : card.profiles) {
                QString name = names.detailName(false);
                if (name.isEmpty())
                    name = profile.userName;
                addDetail(state,
                          QVZRItemFactories::socialProfileItemWithParent(parent, name, profile.URL, profile.userName,
                                                                         profile.service),
                          !includeProfiles);
            }
            if (card.birthday.isValid() && !state.hasBirthday) {
                state.hasBirthday = true;
                addDetail(state,
                          QVZRBirthdayItem::birthdayItemWithParent(parent, names.detailName(false), card.birthday),
                          true);
            }
            if (includeGroups) {
                for (const QString &category : card.categories) {
                    auto found = categoryGroups.constFind(category);
                    if (found == categoryGroups.constEnd()) {
                        found = categoryGroups.insert(category, groups.size());
                        groups.append({QStringLiteral("category:") + category, category, {}, {}});
                    }
                    GroupState &group = groups[*found];
                    if (!group.members.contains(state.contact))
                        group.members.append(state.contact);
                }
            }
            return true;
        }, &unreadable);
    }

    if (!stopped)
        QVAddressBook::sharedAddressBook().setFilesOfUIDs(std::move(filesOfUIDs));

    if (includeGroups && !stopped) {
        if (logGroups)
            qCInfo(lcIndexEngineScanners, "start reading contact groups");
        for (GroupState &group : groups) {
            if (stop && stop->load())
                break;
            if (logGroups)
                qCInfo(lcIndexEngineScanners, "> reading members of group \"%s\" (%s)", qUtf8Printable(group.name),
                       qUtf8Printable(group.identifier));
            for (const QString &uid : std::as_const(group.memberUids)) {
                const auto member = contactsByUid.constFind(uid);
                if (member != contactsByUid.constEnd() && !group.members.contains(member->contact))
                    group.members.append(member->contact);
            }
            QVZRItemList members(group.members.begin(), group.members.end());
            addItem(QVZRItem::create<QVZRContactGroup>(rule, group.identifier, group.name, members));
        }
    }

    if (options.value(QStringLiteral("includePreviousRecipients")).toBool()) {
        // The mail client's collected addresses: a card of properties per
        // address, with the time of its last change in seconds.
        const qint64 bound = QDateTime::currentSecsSinceEpoch() - previousRecipientDays * 86400;
        QHash<QString, QString> recipients;
        QStringList order;
        for (const QString &path : QVAddressBook::recipientDatabasePaths()) {
            const QString copy = QVSQLiteDatabaseProxy::temporaryProxyPathForDatabasePath(
                path, QVAddressBook::mailClientIdentifier());
            const std::shared_ptr<QVSQLiteLegacyDatabase> database = QVSQLiteLegacyDatabase::databaseWithFile(copy);
            const std::shared_ptr<QVSQLiteResult> result = database ? database->executeSQLCommand(QStringLiteral(
                "SELECT card, name, value FROM properties WHERE name IN "
                "('PrimaryEmail', 'DisplayName', 'LastModifiedDate') ORDER BY card"))
                                                                    : nullptr;
            if (!result) {
                unreadable.append(path);
                continue;
            }
            struct Entry
            {
                QString address, name;
                qint64 modified = -1;
            };
            QHash<QString, Entry> cards;
            QStringList cardOrder;
            QVSQLiteRowEnumerator rows = result->rowEnumerator();
            while (std::optional<QVSQLiteRow> row = rows.nextObject()) {
                const QString card = row->stringForColumnAtIndex(0);
                if (!cards.contains(card))
                    cardOrder.append(card);
                Entry &entry = cards[card];
                const QString key = row->stringForColumnAtIndex(1);
                const QString value = row->stringForColumnAtIndex(2);
                if (key == QLatin1String("PrimaryEmail"))
                    entry.address = value.trimmed();
                else if (key == QLatin1String("DisplayName"))
                    entry.name = value.trimmed();
                else
                    entry.modified = value.toLongLong();
            }
            for (const QString &card : std::as_const(cardOrder)) {
                const Entry &entry = cards.value(card);
                if (entry.address.isEmpty() || entry.modified < bound || knownAddresses.contains(entry.address))
                    continue;
                if (!recipients.contains(entry.address))
                    order.append(entry.address);
                if (recipients.value(entry.address).isEmpty())
                    recipients.insert(entry.address, entry.name);
            }
        }
        for (const QString &address : std::as_const(order)) {
            if (isValidEmailAddress(address))
                addItem(QVZRItemFactories::previousRecipientItemWithParent(rule, recipients.value(address), address));
        }
    }

    // A book that cannot be read would take its contacts out of the search:
    // the scan fails, so that the rule keeps those of its last scan, and
    // says which files beside them.
    for (const QString &path : std::as_const(unreadable))
        addAlertItemForUnreadableFile(path);
    return unreadable.isEmpty();
}

} // namespace zinnor
