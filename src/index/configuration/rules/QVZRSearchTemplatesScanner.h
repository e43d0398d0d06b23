// The scan of the built-in search templates: the bundle resource
// "SearchTemplates.plist", an array of {"uuid", "name", "templateURL"}
// dictionaries whose names are keys of the "SearchTemplates" string table.
// Each entry becomes a search template item of the managed rule, trusted as
// the program's own resource (its command URLs run locally). Entries without
// a template are skipped. Made by the managed rule; scan() may run on any
// thread, the result is taken on the main thread.
#pragma once

#include "QVZRIndexScanner.h"
#include "QVZRItem.h"

namespace zinnor {

class QVZRManagedSearchTemplatesRule;

class QVZRSearchTemplatesScanner : public QVZRIndexScanner
{
public:
    explicit QVZRSearchTemplatesScanner(const std::shared_ptr<QVZRManagedSearchTemplatesRule> &rule);

    static QString staticClassName() { return QStringLiteral("QVZRSearchTemplatesScanner"); }
    QString className() const { return staticClassName(); }

    // Reads the resource (the resource bundle's unless a path is given); whether
    // it could be read.
    bool scan(const QString &resourcePath = QString());

    QVZRItemList items() const override { return m_items; }
    QVTimestamp indexingStartTimestamp() const override { return m_indexingStartTimestamp; }

private:
    std::weak_ptr<QVZRManagedSearchTemplatesRule> m_rule;
    QVZRItemList m_items;
    QVTimestamp m_indexingStartTimestamp;
};

} // namespace zinnor
