/*
 * Routes an argument sent to the snippets rule item to the action that makes new snippets. The
 * action is created afresh from the class registry on each request.
 */
#include "QVZRSnippetsRuleItem.h"

#include "QVClassRegistry.h"
#include "QVZRIndexStoredClassNames.h"

namespace zinnor {

std::shared_ptr<QVZRItem> QVZRSnippetsRuleItem::createNewContentAction() const
{
    return QVClassRegistry<QVZRItem>::create(QVZRStoredClassNames::AddSnippetAction);
}

QVZRActionResponse QVZRSnippetsRuleItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                              const std::shared_ptr<QVZRItem> &argument,
                                                              QVZRLaunchOptions options, QVZRItemList *items)
{
    // Without an argument, or while the registry yields no action, control falls through to the
    // ordinary opening of a rule item.
    if (argument) {
        if (const std::shared_ptr<QVZRItem> action = createNewContentAction())
            return action->openInDisplayContext(context, argument, options, items);
    }
    return QVZRRuleItem::openInDisplayContext(context, argument, options, items);
}

} // namespace zinnor
