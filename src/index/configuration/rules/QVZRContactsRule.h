// The rule of the user's address book: person and company cards with their
// details, the address book's groups, groups of contacts by company, job
// title and department, and, when asked, the addresses the user wrote e-mail
// to without having them on a card (the mail client's collected addresses).
// Its options decide which kinds the abbreviation search finds directly
// (the others are indexed invisible and reached by browsing) and how the
// names of contacts are composed. The scanner (QVZRAddressBookScanner)
// reads the address-book service's books and the vCard folders: "~/.contacts"
// and the folders of "vCardFolders", a subfolder per book.
//
// Persisted properties: the fifteen "include…" flags and "vCardFolders".
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRContactsRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("Contacts"); }
    QVZRContactsRule();

    static QString staticClassName() { return QStringLiteral("QVZRContactsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Contacts"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    // The desktop entry of the default application of vCards.
    QString associatedApplication() const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::AddressBookScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("page-contacts"); }
    // Kept in a new configuration when an address book exists.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    // The books' folders (a change of a card rescans), and with previous
    // recipients the mail client's address databases.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    QVariantList inspectorUIConfiguration() const override;
    bool hasDescendants() const override { return true; }
    // The non-empty contact categories by name, then every card by sort key;
    // as a sub-search the base children.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // The flags, in the order of the options table.
    enum Flag {
        IncludePersonalContacts,
        IncludeCompanyContacts,
        IncludeEmailAddresses,
        IncludePhoneNumbers,
        IncludeInternetLocations,
        IncludeBuddies,
        IncludeSocialProfiles,
        IncludeGroups,
        IncludeCompanies,
        IncludeJobTitles,
        IncludeDepartments,
        IncludeTitle,
        IncludeMiddleName,
        IncludePhoneticName,
        IncludePreviousRecipients,
        FlagCount
    };
    static QString keyOfFlag(Flag flag);
    bool flag(Flag flag) const { return m_flags[flag]; }
    // Stores the flag; "includePreviousRecipients" also rebuilds the
    // observers at once.
    void setFlag(Flag flag, bool on);

    bool includePersonalContacts() const { return flag(IncludePersonalContacts); }
    bool includeCompanyContacts() const { return flag(IncludeCompanyContacts); }
    bool includeEmailAddresses() const { return flag(IncludeEmailAddresses); }
    bool includeGroups() const { return flag(IncludeGroups); }
    bool includePreviousRecipients() const { return flag(IncludePreviousRecipients); }
    void setIncludePreviousRecipients(bool include) { setFlag(IncludePreviousRecipients, include); }

    // The vCard folders beyond "~/.contacts", as stored ("~" abbreviated).
    const QStringList &vCardFolders() const { return m_vCardFolders; }
    void setVCardFolders(const QStringList &folders);
    // "~/.contacts" and the stored folders, "~" expanded.
    QStringList expandedVCardFolders() const;

private:
    bool m_flags[FlagCount];
    QStringList m_vCardFolders;
};

} // namespace zinnor
