/*
 * Holds the options of the contacts rule, and turns them into change observers, the inspector's
 * checkboxes and the list shown when the rule is browsed. The flags live in one array indexed by
 * the Flag enum, and a table in the same order gives each its stored key and initial value.
 * Reading and writing by key search that table, and writes go on through setFlag() and
 * setVCardFolders(). Those two store the value first and then refresh the observers where the
 * option affects what is watched.
 */
#include "QVZRContactsRule.h"

#include "QVAddressBook.h"
#include "QVDesktopApplications.h"
#include "QVPathExtensions.h"
#include "QVLocalization.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRIndexObserver.h"

namespace zinnor {

namespace {

const QString VCardFoldersKey = QStringLiteral("vCardFolders");

// The stored key and factory value of each flag. Persons, companies and
// groups are found directly by default; the details through their contact.
struct FlagInfo
{
    const char *key;
    bool initial;
};
// The rows must follow the order of the Flag enum, because the enum value is the index here and in
// m_flags. A new flag needs its row at the same position: a row left out at the end would still
// compile, with a null key and false. Changing a key loses the connection to values already stored
// under the old one.
constexpr FlagInfo flagInfo[QVZRContactsRule::FlagCount] = {
    {"includePersonalContacts", true},  {"includeCompanyContacts", true},   {"includeEmailAddresses", false},
    {"includePhoneNumbers", false},     {"includeInternetLocations", false}, {"includeBuddies", false},
    {"includeSocialProfiles", false},   {"includeGroups", true},            {"includeCompanies", true},
    {"includeJobTitles", false},        {"includeDepartments", false},      {"includeTitle", false},
    {"includeMiddleName", true},        {"includePhoneticName", false},     {"includePreviousRecipients", false},
};

} // namespace

// The flag array has no initial values of its own, so it must be filled here before anything reads
// it.
QVZRContactsRule::QVZRContactsRule()
{
    for (int i = 0; i < FlagCount; ++i)
        m_flags[i] = flagInfo[i].initial;
}

// The flag indexes the table unchecked, so FlagCount itself must not be passed.
QString QVZRContactsRule::keyOfFlag(Flag flag)
{
    return QString::fromLatin1(flagInfo[flag].key);
}

QString QVZRContactsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Contacts/Contacts");
}

QString QVZRContactsRule::associatedApplication() const
{
    const QString entry = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("text/vcard"));
    // Without a default application for vCards the result is a null string, and no identifier is
    // looked up.
    return entry.isEmpty() ? QString() : QVDesktopApplications::bundleIdentifierOfDesktopEntry(entry);
}

bool QVZRContactsRule::shouldBeIncludedInFactoryConfiguration() const
{
    return QVAddressBook::hasAnyBook(expandedVCardFolders());
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRContactsRule::indexObservers()
{
    // Needs the rule to be owned by a shared pointer already, so the observers can't be made from
    // the constructor.
    auto self = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    QList<std::shared_ptr<QVZRIndexObserver>> observers;
    observers.append(factory.pathObserver(self, QVAddressBook::observedPaths(expandedVCardFolders()), true));
    // The mail client's databases are watched only while the option is on, with one observer per
    // database. This is why setFlag() refreshes the observers for this one flag.
    if (includePreviousRecipients()) {
        for (const QString &database : QVAddressBook::recipientDatabasePaths())
            observers.append(factory.sqliteObserver(self, database, QVAddressBook::mailClientIdentifier()));
    }
    return observers;
}

// Describes two groups of checkboxes, four for names and recipients and eleven for direct access,
// which together cover the fifteen flags. Titles and key paths are separate lists matched by
// position: "Instant Messaging Names", tenth in its list, stands for IncludeBuddies, tenth in the
// other. Add, move or remove entries in both lists at once.
QVariantList QVZRContactsRule::inspectorUIConfiguration() const
{
    const auto titles = [this](std::initializer_list<const char *> texts) {
        QVariantList list;
        for (const char *text : texts)
            list.append(QVLocalizedStringFromTable(QString::fromUtf8(text), localizationTable()));
        return list;
    };
    // Takes the keys from the flag table, so a checkbox uses the same key that valueForKey() and
    // setValueForKey() understand.
    const auto keys = [](std::initializer_list<Flag> flags) {
        QVariantList list;
        for (const Flag flag : flags)
            list.append(keyOfFlag(flag));
        return list;
    };
    return {
        QVariantMap{
            {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
             titles({"Prefix with title", "Prefix with phonetic name", "Include middle name",
                     "Include previous email recipients"})},
            {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
             keys({IncludeTitle, IncludePhoneticName, IncludeMiddleName, IncludePreviousRecipients})},
        },
        QVariantMap{
            {QStringLiteral("QVZRInspector_SectionHeader"),
             QVLocalizedStringFromTable(QStringLiteral("Direct Access"), localizationTable())},
            {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
             titles({"Groups", "Personal Contacts", "Company Contacts", "Companies", "Job Titles", "Departments",
                     "Email Addresses", "Phone Numbers", "Internet Locations", "Instant Messaging Names",
                     "Profiles"})},
            {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
             keys({IncludeGroups, IncludePersonalContacts, IncludeCompanyContacts, IncludeCompanies, IncludeJobTitles,
                   IncludeDepartments, IncludeEmailAddresses, IncludePhoneNumbers, IncludeInternetLocations,
                   IncludeBuddies, IncludeSocialProfiles})},
            {QStringLiteral("QVZRInspector_CheckboxMatrixTwoColumnLayout"), true},
            {QStringLiteral("QVZRInspector_CheckboxMatrixToolTip"),
             QVLocalizedStringFromTable(
                 QStringLiteral("Select a category to make its items directly accessible via Abbreviation Search"),
                 localizationTable())},
        },
    };
}

// Builds the categories and the contacts as two separately sorted runs in one list. The preferred
// item is only passed on to the base class; when the list built here is returned, it is left as
// the caller set it.
QVZRItemList QVZRContactsRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (browseOptions & QVZRBrowseOptionSubsearch)
        return QVZRIndexingRule::children(browseOptions, preferred);
    QVZRItemList list;
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(QVZRIndexingRule::configuration());
    // A rule without a configuration, or one whose configuration has no categories rule, still
    // lists its contacts.
    if (const std::shared_ptr<QVZRCategoriesRule> categories = configuration ? configuration->categoriesRule() : nullptr) {
        for (const char *name : {"Birthday", "Contact Group", "Company", "Job Title", "Department", "Email Address",
                                 "Previous Recipient", "Phone Number", "Profile", "Screen Name", "Postal Address",
                                 "Contact Note"})
            categories->addNonEmptyCategoryWithName(QString::fromLatin1(name), list);
        // Sorted before the contacts are added, so that the categories stay together at the top.
        // The names in the loop above are in no particular order.
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return a->compareNameAscending(*b) == QVComparisonResult::Ascending;
        });
    }
    // The item lookup below takes a pointer to a non-const rule, while this method is const.
    auto self = std::const_pointer_cast<QVZRContactsRule>(
        std::dynamic_pointer_cast<const QVZRContactsRule>(shared_from_this()));
    QList<std::shared_ptr<QVZRContactItem>> contacts = self->itemsOfClass<QVZRContactItem>(self, 2, nullptr);
    std::stable_sort(contacts.begin(), contacts.end(), [](const auto &a, const auto &b) {
        return a->compareSortKey(*b) == QVComparisonResult::Ascending;
    });
    for (const auto &contact : contacts)
        list.append(contact);
    // With neither categories nor contacts to show, the base class decides what appears.
    if (list.isEmpty())
        return QVZRIndexingRule::children(browseOptions, preferred);
    return list;
}

QVariant QVZRContactsRule::valueForKey(const QString &key) const
{
    for (int i = 0; i < FlagCount; ++i) {
        if (key == QLatin1String(flagInfo[i].key))
            return m_flags[i];
    }
    if (key == VCardFoldersKey)
        return m_vCardFolders;
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRContactsRule::setValueForKey(const QVariant &value, const QString &key)
{
    for (int i = 0; i < FlagCount; ++i) {
        if (key == QLatin1String(flagInfo[i].key)) {
            // Goes through setFlag() rather than writing the array, so that a value set by key
            // also refreshes the observers when it concerns previous recipients.
            setFlag(Flag(i), value.toBool());
            return;
        }
    }
    if (key == VCardFoldersKey)
        setVCardFolders(value.toStringList());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRContactsRule::setFlag(Flag flag, bool on)
{
    // The new value must be in place before the refresh, since indexObservers() reads this flag to
    // decide whether to watch the databases.
    changeValue(m_flags[flag], on, keyOfFlag(flag));
    if (flag == IncludePreviousRecipients)
        updateIndexObservers();
}

void QVZRContactsRule::setVCardFolders(const QStringList &folders)
{
    // Stored as given, with any "~" left in; expandedVCardFolders() resolves it on each use. As in
    // setFlag(), the observers are refreshed after the change because their paths come from this
    // list.
    changeValue(m_vCardFolders, folders, VCardFoldersKey);
    updateIndexObservers();
}

// The default folders come first, followed by the user's in stored order. Observers and the
// factory check both take their folders from here, so they look at the same places.
QStringList QVZRContactsRule::expandedVCardFolders() const
{
    QStringList folders = QVAddressBook::defaultVCardFolders();
    for (const QString &folder : m_vCardFolders)
        folders.append(stringByExpandingTildeInPath(folder));
    return folders;
}

} // namespace zinnor
