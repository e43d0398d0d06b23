// The most visited pages of a Chrome-format browser (Chrome, Chromium,
// Opera), as the browser shows them on a new tab: ordered bookmarks in the
// browser's order, one group per profile when there are several. Like the
// bookmarks rule, its path names the browser's data folder and is stored as
// a token ("_chromeTopSitesPath", …); its scanner reads every profile's "Top
// Sites" database.
//
// Persisted properties: "considerHostName" and "scope" (unused).
#pragma once

#include "QVError.h"
#include "QVZRBrowserDataRule.h"

namespace zinnor {

class QVZRDisplayContext;

class QVZRTopSitesRule : public QVZRBrowserDataRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRTopSitesRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 4; }
    qint64 indexingPriority() const override { return 2; }
    QString ruleIconName(const QVariant &variant) const override;
    // The full-disk-access check's error when the data exists but cannot be
    // read.
    QVError indexUpdatePreconditionError() const override;
    // "Top Sites" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString ruleDescription() const override;
    // The items in the browser's order (their order numbers, ascending).
    QVZRItemList sortedItems() const override;

    bool acceptsFolders() const override { return true; }
    bool acceptsFiles() const override { return false; }

protected:
    QVZRBrowserDataKind dataKind() const override { return QVZRBrowserDataKind::TopSites; }
    const QList<Switch> &switches() const override;
};

} // namespace zinnor
