// User account items: one account of the machine, found by its full name or
// its short name. Opening switches to that user's session through the
// display manager (QVUserSwitching); where no display manager offers that,
// it opens the user's home folder. The locator is the numeric user ID, ":"
// and the short name; the login screen is the account "-1" without a name.
// The user accounts scanner makes them with the user accounts rule as parent.
#pragma once

#include "QVImage.h"
#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRUserAccountItem : public QVZRNamedItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("FastUserSwitching"); }
    // The locator "1000:bob", the full name, the picture (may be null).
    static std::shared_ptr<QVZRUserAccountItem> userAccountItem(const std::shared_ptr<QVZRObject> &parent,
                                                                const QString &resourceLocator, const QString &name,
                                                                const QVImage &image = QVImage());

    QVZRUserAccountItem(const QString &name, const QVImage &image);
    static QString staticClassName() { return QStringLiteral("QVZRUserAccountItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::userAccountItem; }
    QString categoryName() const override { return QStringLiteral("User Account"); }

    const QVImage &image() const { return m_image; }
    // The locator before its first ":" (all of it without one).
    QString userID() const;
    // The locator after its first ":"; null without one.
    QString userName() const;
    // The user's home folder when it exists; null otherwise.
    QString homeDirectory() const;

    // The short name can be typed after the full name.
    QString searchSuffix() const override { return userName(); }
    QString iconName(bool highlighted) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString toolTip() const override;
    QString openActionName() const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QVZRItemList contentItems() const override;
    QVZRItemList additionalInfoItems() const override;

    static bool isFastUserSwitchingAvailable();

private:
    QVZRActionResponse performFastUserSwitching();

    QVImage m_image;
};

} // namespace zinnor
