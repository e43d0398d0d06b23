// Item lists that scripts print: whatever the text, parsing answers a list or
// an error, and every list it answers validates and makes items; the reading
// without plain lines agrees with it.
#include "FuzzSupport.h"
#include "QVZRItemProperties.h"

namespace zinnor {

int fuzzItemProperties(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(QVFuzz::bytes(data, size));
    QVError error;
    const std::optional<QVariantList> properties
        = QVZRItemProperties::plain().itemsPropertiesFromSerializationString(text, &error);
    QVFuzz::check(properties.has_value() != bool(error), "item properties give either a list or an error");
    if (properties) {
        QVFuzz::check(QVZRItemProperties::plain().validateItemsProperties(*properties, nullptr),
                      "an answered list validates");
        QVZRItemProperties::itemsWithParent(nullptr, *properties);
    }
    // Without plain lines (a script setting the selection as a list): a list
    // only where the full reading finds the same one.
    const std::optional<QVZRItemList> structured
        = QVZRItemProperties::plain().itemsFromStructuredSerializationString(text, nullptr);
    if (structured)
        QVFuzz::check(properties
                          && QVZRItemProperties::itemsWithParent(nullptr, *properties).size() == structured->size(),
                      "structured items are the items of the full reading");
    return 0;
}

} // namespace zinnor
