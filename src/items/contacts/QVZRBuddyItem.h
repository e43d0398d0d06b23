// The online identities of a contact card. A chat item is a screen name on
// a chat service; opening it invites the contact to a chat through the
// service's URL scheme. A profile item is a profile on a social network;
// opening it opens the profile's web address. Made by the contacts scanner.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

namespace zinnor {

class QVZRBuddyItem : public QVZRContactDetailItem
{
public:
    // The locator is "protocol:screen name".
    static std::shared_ptr<QVZRBuddyItem> buddyItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &name, const QString &protocol,
                                                              const QString &screenName, const QString &label);
    // The schemes that chat URLs may have; other services open nothing.
    static const QStringList &chatURLSchemes();

    using QVZRContactDetailItem::QVZRContactDetailItem;

    static QString staticClassName() { return QStringLiteral("QVZRBuddyItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::buddyItem; }
    QString categoryName() const override { return QStringLiteral("Screen Name"); }

    QString screenName() const;
    QString protocol() const;
    QString label() const override { return protocol(); }
    QString inspectorDetailsLabel() const override { return protocol(); }
    // The chat URL of the service, the screen name percent-encoded ("+" and
    // "&" too); empty for a service whose scheme is not a chat scheme.
    QUrl URL() const override;
    QString primaryDetail() const override { return screenName(); }
    QString inspectorDetailsString() const override { return screenName(); }
    QString pasteboardString() const override { return screenName(); }
    QString iconName(bool highlighted) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // -1 with an argument or without chat URL; else the URL opens.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString copyActionSubject() const override;
};

class QVZRSocialProfileItem : public QVZRContactDetailItem
{
public:
    // The locator is "service:user name" (the URL when there is no user name).
    static std::shared_ptr<QVZRSocialProfileItem>
    socialProfileItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                const QString &URLString, const QString &userName, const QString &label);

    QVZRSocialProfileItem(const QString &name = QString(), QString label = QString(), QString URLString = QString())
        : QVZRContactDetailItem(name, std::move(label))
        , m_URLString(std::move(URLString))
    { }

    static QString staticClassName() { return QStringLiteral("QVZRSocialProfileItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::socialProfileItem; }
    // "<service> Profile", then "Profile".
    QString categoryName() const override;
    QStringList categoryNames(qsizetype maxCount) const override;

    QUrl URL() const override;
    const QString &URLString() const { return m_URLString; }
    QString serviceName() const;
    QString userName() const;
    // The user name when the service is Twitter and it is a valid handle.
    QString twitterHandle() const;
    // "@handle" for a Twitter handle, else the user name.
    QString primaryDetail() const override;
    QString inspectorDetailsLabel() const override { return serviceName(); }
    QString inspectorDetailsString() const override { return userName(); }
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    bool shouldShowItemListSubtitleDuringCategoryBrowsing() const override { return false; }
    QString iconName(bool highlighted) const override;
    // The detail's, then the Twitter profile page.
    QVZRItemList additionalInfoItems() const override;
    QString accessibilityTitleNameComponent() const override;
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override
    {
        Q_UNUSED(argument)
        return false;
    }
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

private:
    QString m_URLString;
};

} // namespace zinnor
