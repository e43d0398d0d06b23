// The rule item of the snippets rule: a rule item whose new-content action
// is the Add Snippet action, so that the snippets list offers to add one.
// The snippets rule makes it.
#pragma once

#include "QVZRRuleItem.h"

namespace zinnor {

class QVZRSnippetsRuleItem : public QVZRRuleItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSnippetsRuleItem"); }
    QString className() const override { return staticClassName(); }
    // The action registered as "QVZRAddSnippetAction" in
    // QVClassRegistry<QVZRItem> by the actions subsystem; null while none is.
    std::shared_ptr<QVZRItem> createNewContentAction() const override;
    // A text sent to the item makes a snippet of it (the Add Snippet action).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override;
};

} // namespace zinnor
