// The scanner of the contacts rule: reads every card of the user's address
// book (QVAddressBook: the vCard folders and the address-book service's
// books) and makes a contact item per person or company, with its details,
// its company, job-title and department groups, the groups of the address
// book (the cards' categories, group cards and mailing lists) and, when the
// rule asks, the addresses the user wrote to without having them on a card
// (the mail client's collected addresses).
//
// Cards of the same UID in several books are linked: one contact, whose
// details are those of all its cards. Options that keep a kind out of the
// search mark its items invisible rather than leaving them out. Nothing is
// cached: every scan reads the books anew, card by card, so that memory
// stays flat beyond the items made. A card file or database that is there
// and cannot be read fails the scan after all books were read (the rule
// keeps the contacts it had) with an alert item per such file.
#pragma once

#include "QVAddressBook.h"
#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRContactItem;

class QVZRAddressBookScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRAddressBookScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRAddressBookScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // What the rule's options say of names.
    struct NameOptions
    {
        bool includeTitle = false;
        bool includeMiddleName = true;
        bool includePhoneticName = false;
        bool sortByLastName = true;
    };
    // The names the scanner composes for a card.
    struct Names
    {
        QString fullName;
        QString displayName;
        QString searchSuffix;
        QString sortKey;
        // The name of the card's details: "Company, Full Name" for a company
        // card or a work value, else the full name.
        QString detailName(bool isWork) const;
        QString company;
        bool isCompany = false;
    };
    static Names composeNames(const QVAddressBookCard &card, const NameOptions &options);
    // Feminine German job titles folded onto the masculine form ("Lehrerin"
    // gives "Lehrer"), so that both share one group.
    static QString jobTitleKey(const QString &jobTitle);
    // Runs of white space and line breaks as single spaces, trimmed.
    static QString cleaned(const QString &text);

    // The oldest use of a collected address that still counts.
    static constexpr qint64 previousRecipientDays = 730;
};

} // namespace zinnor
