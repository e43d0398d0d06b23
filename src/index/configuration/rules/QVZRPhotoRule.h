// The rule of the user's photos (QVPhotoLibrary: the photo manager's
// library, else the pictures folder): events, albums and photos, made by
// QVZRPhotoScanner. Offered where either source exists; a stored rule is
// dropped where neither does.
//
// Persisted properties: "includeEvents", "includeAlbums", "includePhotos".
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRPhotoRule : public QVZRIndexingRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("iPhoto"); }
    static QString staticClassName() { return QStringLiteral("QVZRPhotoRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Photo Library"); }
    QString ruleIconName(const QVariant &variant) const override;
    QString associatedApplication() const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRPhotoScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-iphoto"); }
    bool hasDescendants() const override { return true; }
    bool isAvailable() const override;
    bool shouldBeIncludedInFactoryConfiguration() const override { return isAvailable(); }
    bool shouldBeIncludedInUserConfiguration() const override { return shouldBeIncludedInFactoryConfiguration(); }
    // The library's database, or the pictures folder; none without either.
    QStringList observedPaths() const override;
    QVariantList inspectorUIConfiguration() const override;
    // The non-empty categories of events, albums and photos; the members of
    // the one category when only one has any. With 0x20 the base children.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool includeEvents() const { return m_includeEvents; }
    void setIncludeEvents(bool include);
    bool includeAlbums() const { return m_includeAlbums; }
    void setIncludeAlbums(bool include);
    bool includePhotos() const { return m_includePhotos; }
    void setIncludePhotos(bool include);

private:
    bool m_includeEvents = true;
    bool m_includeAlbums = true;
    bool m_includePhotos = true;
};

} // namespace zinnor
