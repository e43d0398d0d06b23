#include "QVZRManagedSearchTemplatesRule.h"

#include "QVZRSearchTemplatesScanner.h"

void QVZRManagedSearchTemplatesRule::scanTemplates(const QString &resourcePath)
{
    QVZRSearchTemplatesScanner scanner(std::dynamic_pointer_cast<QVZRManagedSearchTemplatesRule>(shared_from_this()));
    if (scanner.scan(resourcePath))
        takeItemsFromScanner(&scanner);
}
