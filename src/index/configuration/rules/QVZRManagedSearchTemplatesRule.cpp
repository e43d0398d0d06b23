#include "QVZRManagedSearchTemplatesRule.h"

#include "QVZRSearchTemplatesScanner.h"

namespace zinnor {

void QVZRManagedSearchTemplatesRule::scanTemplates(const QString &resourcePath)
{
    QVZRSearchTemplatesScanner scanner(std::dynamic_pointer_cast<QVZRManagedSearchTemplatesRule>(shared_from_this()));
    if (scanner.scan(resourcePath))
        takeItemsFromScanner(&scanner);
}

} // namespace zinnor
