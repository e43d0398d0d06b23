// Old-style text property lists, as scripts print them: the reader answers a
// value or an error, never both, and never runs away on deep nesting.
#include "FuzzSupport.h"
#include "QVPropertyList.h"

namespace zinnor {

int fuzzPropertyListText(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    QVError error;
    const QVariant value = QVPropertyList::fromOldStyleText(input, &error);
    QVFuzz::check(value.isNull() == bool(error), "old-style text gives either a value or an error");
    return 0;
}

} // namespace zinnor
