// The scanner of the emoji rule: one invisible emoji category per category
// of the emoji data source (QVZREmojiDataSource.h) and one emoji item per
// emoji, in the source's order. An emoji is named by the locale data's name
// in the user's language (title case without capitalized prepositions in
// English, else only its first letter upper-cased), else the emoji list's
// English name (the source gives the one or the other), else the Unicode
// name of its first code point; one without any name is left out. The Vulcan
// salute is always there: when the source has no categories, or lacks it, it
// is added to the people category. A helper that fails (not one that is
// not installed) fails the scan with an alert item that says why, so that
// the rule keeps the emoji of its last scan.
//
// Keeps no cache and never stops early: an emoji scan always runs to its end
// (the data source's wait is bounded).
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZREmojiDataSource;

class QVZREmojiScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZREmojiScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    // The scan over a given source (tests give their own).
    void scanDataSource(const QVZREmojiDataSource &source);

    // The display name of an emoji named so by the data in the language; the
    // Unicode name of the first code point when the data names it not.
    static QString displayName(const QString &emoji, const QString &name, bool english);
};

} // namespace zinnor
