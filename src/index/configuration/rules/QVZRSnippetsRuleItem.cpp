#include "QVZRSnippetsRuleItem.h"

#include "QVClassRegistry.h"

std::shared_ptr<QVZRItem> QVZRSnippetsRuleItem::createNewContentAction() const
{
    return QVClassRegistry<QVZRItem>::create(QStringLiteral("QVZRAddSnippetAction"));
}
