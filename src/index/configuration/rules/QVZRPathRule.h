// The rule whose data lies at one place in the file system (a folder, a
// browser's bookmarks file, a history database). It only fixes how that path
// becomes the list of paths the rule reads and observes: the rule base turns
// a non-empty list of observed paths into a path observer. Rule kinds with a
// fixed path (the top sites rule) derive from it directly; rules whose path
// the user chooses derive from QVZRMutablePathRule.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRPathRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRPathRule"); }
    QString className() const override { return staticClassName(); }

    // The rule's path; null here, rule kinds give theirs.
    virtual QString path() const;
    // The paths the rule reads: the path alone, none without a path.
    virtual QStringList paths() const;
    // The paths.
    QStringList observedPaths() const override;
};

} // namespace zinnor
