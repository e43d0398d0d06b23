// Safari's Reading List: the entries of its "Reading List" folder of
// "Bookmarks.plist", as ordered bookmarks in Safari's order. No browser of
// this system keeps a reading list that can be read, so the rule is not
// available here; it is kept so that a configuration that names it reads and
// writes it unchanged, and its scanner reads such a file wherever one lies.
#pragma once

#include "QVError.h"
#include "QVZRPathRule.h"

namespace zinnor {

class QVZRDisplayContext;

class QVZRSafariReadingListRule : public QVZRPathRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSafariReadingListRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Safari Reading List"); }
    bool isAvailable() const override { return false; }
    // The items in the list's order.
    QVZRItemList sortedItems() const override;
    qint64 comparingPrecedence() const override { return 3; }
    QString path() const override;
    QString ruleIconName(const QVariant &variant) const override;
    QString associatedApplication() const override;
    QString indexScannerClass() const override;
    qint64 indexingPriority() const override { return 2; }
    // The "cannot read" error when the file exists but cannot be read.
    QVError indexUpdatePreconditionError() const override;
    // "Reading List" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
};

} // namespace zinnor
