// The rule of the user's tags: one tag group per tag with the files that
// carry it (QVZRTagGroup), made by the tags scanner of the indexing engine,
// which walks the folders of the enabled folder rules as those rules do
// (their depth and exclusions) and reads each file's tags attribute. No
// desktop search indexes that attribute reliably, so the walk is the only
// source. The rule re-indexes when a file in those folders changes, also
// its attributes alone (a tag added by another program), and when the
// user's tag list changes (QVFileTagSettings). One per configuration.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRTagsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRTagsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Tags"); }
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 15; }
    QString ruleIconName(const QVariant &variant) const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::TagsScanner; }
    // The folders of the enabled folder rules.
    QStringList observedPaths() const override;
    bool shouldObserveFileModifications() const override { return true; }
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // The rule base's children without the tag actions filed under it.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
};

} // namespace zinnor
