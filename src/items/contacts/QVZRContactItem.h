// One card of the user's address book, a person or a company. Typing a name
// finds the card; Return shows the card in the contacts application (or, by
// choice, opens its most important detail: its preferred e-mail address,
// a phone number); browsing it lists its names, its details, its company,
// job title and department, its groups and its note.
//
// A lazy group: its details are the rule's items whose parent it is, found
// when asked; the scanner counts them. Made by the contacts scanner on the
// indexing thread; every operation below runs on the main thread.
#pragma once

#include "QVImage.h"
#include "QVZRBaseRatings.h"
#include "QVZRLazyItemGroup.h"

namespace zinnor {

class QVZRCompanyGroup;
class QVZRDepartmentGroup;
class QVZREmailItem;
class QVZRJobTitleGroup;
class QVZRPostalAddressItem;

class QVZRContactItem : public QVZRLazyItemGroup
{
public:
    // The identifier's locator is "<address book>:<record>".
    static std::shared_ptr<QVZRContactItem>
    contactItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &addressBookIdentifier,
                          const QString &recordIdentifier, const QString &name, const QString &nickname,
                          const QString &maidenName, const QString &searchSuffix, const QString &sortKey,
                          bool isCompany);

    QVZRContactItem(const QString &name = QString(), QString recordIdentifier = QString(), QString nickname = QString(),
                    QString maidenName = QString(), QString searchSuffix = QString(), QString sortKey = QString(),
                    bool isCompany = false);

    static QString staticClassName() { return QStringLiteral("QVZRContactItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override
    {
        return m_isCompany ? QVZRBaseRating::companyContactItem : QVZRBaseRating::personContactItem;
    }

    // "Company Contact" or "Personal Contact", then "Contact".
    QString categoryName() const override;
    QStringList categoryNames(qsizetype maxCount) const override;
    // Group summaries count details.
    QString itemNotation() const override { return QStringLiteral("detail"); }

    const QString &recordIdentifier() const { return m_recordIdentifier; }
    // The nickname is searched before the name.
    QString searchPrefix() const override { return m_nickname; }
    QString searchSuffix() const override { return m_searchSuffix; }
    void setSearchSuffix(const QString &searchSuffix);
    // Contacts are never cut short for short abbreviations.
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override;

    const std::shared_ptr<QVZRCompanyGroup> &company() const { return m_company; }
    const std::shared_ptr<QVZRJobTitleGroup> &jobTitle() const { return m_jobTitle; }
    const std::shared_ptr<QVZRDepartmentGroup> &department() const { return m_department; }
    // Replace the group and keep the member count in step: one less for a
    // group set before, one more for a new one.
    void setCompany(const std::shared_ptr<QVZRCompanyGroup> &company);
    void setJobTitle(const std::shared_ptr<QVZRJobTitleGroup> &jobTitle);
    void setDepartment(const std::shared_ptr<QVZRDepartmentGroup> &department);

    // The details, then company, job title and department when set.
    QVZRItemList items() const override;
    // The first child that is no name and no group (the preferred e-mail
    // address when there is one); else the Name item.
    std::shared_ptr<QVZRItem> primaryDetailItem() const;
    std::shared_ptr<QVZREmailItem> primaryEmailItem() const;
    // A company's work address, a person's home address, else the first
    // address; null without address.
    std::shared_ptr<QVZRPostalAddressItem> primaryPostalAddress() const;

    const QString &nickname() const { return m_nickname; }
    const QString &maidenName() const { return m_maidenName; }
    // Store the value and drop the search characters when it differs;
    // whether it did.
    bool setNicknameIfChanged(const QString &nickname);
    bool setMaidenNameIfChanged(const QString &maidenName);

    // The card's picture as a 32-point thumbnail (a square with a border for
    // a company, a circle for a person), else the default picture; built on
    // first use and kept (also the answer of a record that is gone: null).
    QVImage thumbnail() const;
    // The localized order of the sort keys.
    QVComparisonResult compareSortKey(const QVZRContactItem &other) const;
    bool isCompany() const { return m_isCompany; }
    const QString &sortKey() const { return m_sortKey; }
    void setSortKey(const QString &sortKey) { m_sortKey = sortKey; }
    const QString &preferredEmailAddress() const { return m_preferredEmailAddress; }
    void setPreferredEmailAddress(const QString &address) { m_preferredEmailAddress = address; }

    QString iconName(bool highlighted) const override;
    // The thumbnail above 16 points with "_UseContactIcons" on.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // Whether details and groups show their labels beside them while a
    // contact is browsed: exactly when "ShowItemListSubtitles" is off.
    static bool shouldShowItemListLabelDuringContactBrowsing();

    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // Names, details (the preferred e-mail address first), groups, note.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QString showChildrenActionName() const override;

    bool canBeRevealed() const override { return true; }
    // Control: opens the primary postal address. Otherwise shows the card in
    // the contacts application ("?edit" appended with Shift).
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    // "Open Contact", the title of showing the card.
    QString plainRevealActionName() const;
    QString revealActionName() const override;
    QString shiftRevealActionName() const override;
    QString controlRevealActionName() const override;
    QString openPrimaryDetailActionName() const;
    QString openActionName() const override;
    QString shiftOpenActionName() const override;
    // Without argument: shows the card, or (Shift, or "OpenFirstContactDetail")
    // opens the primary detail. With one: sends it to the primary detail.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // Several contacts opened together become one e-mail.
    QString actionHandlerClassForMultipleSelection() const override;
    bool isPotentialSendToTargetItem() const override { return !m_preferredEmailAddress.isNull(); }
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;
    QList<QUrl> quickLookURLs() const override;

    // The inherited merge, then the twin's groups (the registered ones),
    // names, preferred address, search suffix, sort key and company flag; the
    // thumbnail is read anew when next shown.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    QVImage readThumbnail() const;

    std::shared_ptr<QVZRCompanyGroup> m_company;
    std::shared_ptr<QVZRJobTitleGroup> m_jobTitle;
    std::shared_ptr<QVZRDepartmentGroup> m_department;
    QString m_recordIdentifier;
    QString m_nickname;
    QString m_maidenName;
    QString m_searchSuffix;
    QString m_sortKey;
    QString m_preferredEmailAddress;
    mutable QVImage m_thumbnail;
    mutable bool m_hasThumbnail = false;
    bool m_isCompany = false;
};

} // namespace zinnor
