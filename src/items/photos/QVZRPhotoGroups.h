// The groups of the photo library: albums (the photo manager's tags, or the
// pictures folder's folders) and events (the photo manager's events, or the
// days photos were taken on). Both hold their photo items as members and
// open them all in their default applications.
#pragma once

#include "QVZRDistinctItemGroup.h"

namespace zinnor {

class QVZRPhotoGroup : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;
    static QString staticClassName() { return QStringLiteral("QVZRPhotoGroup"); }
    QString className() const override { return staticClassName(); }
    // The photos open in their default applications (0); -1 with an argument
    // or without photos.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRPhotoAlbum : public QVZRPhotoGroup
{
public:
    using QVZRPhotoGroup::QVZRPhotoGroup;
    static QString staticClassName() { return QStringLiteral("QVZRPhotoAlbum"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Photo Album"); }
    QString categoryName() const override { return staticCategoryName(); }
    QString itemNotation() const override { return QStringLiteral("item"); }
    // The stored icon name, else "PhotoAlbum".
    QString iconName(bool highlighted) const override;
    void setIconName(const QString &name) { m_iconName = name; }

private:
    QString m_iconName;
};

class QVZRPhotoEvent : public QVZRPhotoGroup
{
public:
    using QVZRPhotoGroup::QVZRPhotoGroup;
    static QString staticClassName() { return QStringLiteral("QVZRPhotoEvent"); }
    QString className() const override { return staticClassName(); }
    static QString staticCategoryName() { return QStringLiteral("Photo Event"); }
    QString categoryName() const override { return staticCategoryName(); }
    QString itemNotation() const override { return QStringLiteral("photo"); }
    QString iconName(bool highlighted) const override;
};

} // namespace zinnor
