// Item lists that scripts print: whatever the text, parsing answers a list or
// an error, and every list it answers validates and makes items.
#include "FuzzSupport.h"
#include "QVZRItemProperties.h"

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
    return 0;
}
