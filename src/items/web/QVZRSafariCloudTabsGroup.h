// The tabs open on one of the user's other devices, as a lazy group of the
// bookmark rule whose members are ordered bookmarks in the device's tab
// order. Its icon is the desktop theme's icon of the kind of device its name
// suggests (tablet, phone, laptop, desktop computer, server). Made by the
// bookmark scanners.
#pragma once

#include "QVImage.h"
#include "QVZRLazyItemGroup.h"

namespace zinnor {

class QVZRSafariCloudTabsGroup : public QVZRLazyItemGroup
{
public:
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRSafariCloudTabsGroup"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Safari iCloud Tabs Device"); }

    // The members in tab order.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The theme icon names of the device kind its name suggests, in the
    // order they are tried; empty when the name suggests none.
    static QStringList deviceIconNames(const QString &deviceName);
    // The device's theme icon, made once; "Web/iCloudTabs" without one.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString iconName(bool highlighted) const override;

private:
    mutable QVImage m_icon;
};

} // namespace zinnor
