// What the item model and the snippets rule know of a snippet item: a path
// item of the class "QVZRSnippetItem" with the snippets' rating. The
// clipboard library's QVZRSnippetItem (which reads, fills in and pastes the
// snippet) derives from it and registers itself by class name, so that the
// snippets rule and its scanner make the full items without linking that
// library; without it they make these plain ones.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRPathItem.h"

namespace zinnor {

class QVZRSnippetItemBase : public QVZRPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSnippetItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::snippetItem; }

    // The snippet item of the path with the rule as parent: made by the
    // factory registered as "QVZRSnippetItem" in QVClassRegistry<QVZRItem,
    // std::shared_ptr<QVZRObject>, QString, QString> (rule, path, type), else a
    // plain one.
    static std::shared_ptr<QVZRSnippetItemBase> snippetItem(const std::shared_ptr<QVZRObject> &parent,
                                                            const QString &path, const QString &type = QString());
};

} // namespace zinnor
