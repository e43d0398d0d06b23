// The scanner of the tags rule: walks the folders of the enabled folder
// rules as they walk them (subfolder levels, packages, skip and exclude
// qualifiers; not their type collections, a tag is a tag on any file),
// reads each entry's tags attribute, and makes one tag group per tag found,
// holding the tagged files, plus one empty group per tag of the user's tag
// list that no file carries. The tagged files join the result invisible, so
// they are found through their tags, not twice by name. Keeps no cache.
//
// The folder rules' settings and the tag list are copied when the scanner
// is made (main thread); the walk runs on the scan thread.
#pragma once

#include "QVZRFileScanner.h"

namespace zinnor {

class QVZRTagsScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRTagsScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRTagsScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    QList<QVZRFileScanner::Settings> m_folders;
    QStringList m_definedTagNames;
};

} // namespace zinnor
