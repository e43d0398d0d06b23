// A bundle found by the bundle scanner: a settings pane, a plug-in, any
// directory bundle that an indexing rule lists. The scanner may give it a
// name and an icon name of its own; otherwise its name is read from the
// bundle, and a kind suffix ("Displays Settings", "Mail Plug-in") tells what
// it is in search results. Shown while browsing its rule or its application,
// the suffix is left off.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRPathItem.h"

namespace zinnor {

class QVZRBundleItem : public QVZRPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRBundleItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::bundleItem; }

    const QString &customName() const { return m_customName; }
    void setCustomName(const QString &name) { m_customName = name; }
    const QString &customIconName() const { return m_customIconName; }
    void setCustomIconName(const QString &name) { m_customIconName = name; }

    // The custom name, else the bundle's name read afresh, else the file's
    // name; always followed by the kind suffix.
    QString originalName() const override;
    // "Settings" or "Preferences" for a settings pane, else the path item's.
    QString categoryName() const override;
    // A settings pane is also found by the older term "Preference Pane".
    QString searchSuffix() const override;
    // The list title without the kind suffix while browsing a parent.
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    // The application the rule reads for when the system has it, else the
    // rule's item.
    std::shared_ptr<QVZRItem> parentItem() const override;
    // The image of the custom icon name when there is one, else the path
    // item's icon.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;

private:
    // " Settings" (or " Preferences") for a settings pane, else a blank and
    // the localized kind.
    QString nameSuffix() const;

    QString m_customName;
    QString m_customIconName;
};

} // namespace zinnor
