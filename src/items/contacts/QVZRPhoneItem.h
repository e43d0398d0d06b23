// One phone or fax number of a contact card. Opening it shows the number in
// Large Type (and speaks it with speech on) so the user can dial it, unless
// the user named a call handler, an action bundle in the user default
// "PhoneHandler", which gets the item. Copying gives the number as stored,
// or with the contact's name in front. Made by the contacts scanner.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

#include <functional>

namespace zinnor {

// The kinds of numbers, from the card's type parameters.
enum QVZRPhoneNumberType : qint64 {
    QVZRPhoneNumberHomeFax = 0,
    QVZRPhoneNumberWorkFax = 1,
    QVZRPhoneNumberPager = 2,
    QVZRPhoneNumberOther = 3,
    QVZRPhoneNumberHome = 4,
    QVZRPhoneNumberWork = 5,
    QVZRPhoneNumberMobile = 6,
    QVZRPhoneNumberMain = 7,
};

class QVZRPhoneItem : public QVZRContactDetailItem
{
public:
    static std::shared_ptr<QVZRPhoneItem> phoneItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &name, const QString &phoneNumber,
                                                              qint64 type, const QString &label);

    QVZRPhoneItem(const QString &name = QString(), QString label = QString(), qint64 type = QVZRPhoneNumberOther)
        : QVZRContactDetailItem(name, std::move(label))
        , m_phoneNumberType(type)
    { }

    static QString staticClassName() { return QStringLiteral("QVZRPhoneItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRPhoneItemBaseRating(m_phoneNumberType); }
    QString categoryName() const override { return QStringLiteral("Phone Number"); }
    // Then "Mobile Phone Number" for a mobile number.
    QStringList categoryNames(qsizetype maxCount) const override;

    QString phoneNumber() const { return resourceLocator(); }
    // The number as stored: numbers are not reformatted here.
    QString formattedPhoneNumber() const { return phoneNumber(); }
    qint64 phoneNumberType() const { return m_phoneNumberType; }
    bool isMobilePhoneNumber() const { return m_phoneNumberType == QVZRPhoneNumberMobile; }
    bool isFaxNumber() const { return m_phoneNumberType < QVZRPhoneNumberPager; }

    QString primaryDetail() const override { return formattedPhoneNumber(); }
    QString inspectorDetailsString() const override { return formattedPhoneNumber(); }
    QString inspectorDetailsLabel() const override { return localizedCategoryName(); }
    QString pasteboardString() const override { return formattedPhoneNumber(); }
    // "tel:" ("fax:" for a fax) and the number, spaces as "-", NULs left
    // out; empty when that is no URL.
    QUrl URL() const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString iconName(bool highlighted) const override;
    QVariantMap quickLookLargeTypeProperties() const override;
    // -1 with an argument; the handler without Shift when one is set (an
    // action bundle; a script is refused with an alert, -2); otherwise Large
    // Type (1).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString shiftOpenActionName() const override;
    QString copyActionSubject() const override;
    QString alternativeCopyActionSubject() const override;
    // "Name: number" as text.
    bool writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override
    {
        Q_UNUSED(hasChildren)
        Q_UNUSED(textInputHandler)
        return QVZRSpaceKeyActionQuickLook;
    }

    // The handler of the user default, its leading "%@" (which stands for
    // the built-in Actions folder) replaced literally; null when none.
    static QString phoneHandlerPath();
    // Makes the action of a bundle path (the actions library installs it);
    // null when the bundle does not load.
    using ActionMaker = std::function<std::shared_ptr<QVZRItem>(const QString &path)>;
    static void setHandlerActionMaker(ActionMaker maker);
    // Where "%@" in the handler points (the built-in Actions folder).
    static void setBuiltInActionsFolder(const QString &folder);
    static QString builtInActionsFolder();

private:
    qint64 m_phoneNumberType = QVZRPhoneNumberOther;
};

} // namespace zinnor
