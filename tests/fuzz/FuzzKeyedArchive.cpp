// Keyed archives that other applications and older versions stored, and the
// typed reading of an archived object's fields.
#include "FuzzSupport.h"
#include "QVKeyedArchive.h"

int fuzzKeyedArchive(const uint8_t *data, size_t size)
{
    QVError error;
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(QVFuzz::bytes(data, size), &error);
    if (error || value.typeId() != QMetaType::QVariantMap)
        return 0;
    // Every field read as every kind: a mismatch is a recorded failure, never more.
    QVCoder coder(value.toMap());
    const QStringList keys = coder.fields().keys();
    for (const QString &key : keys) {
        coder.decodeStringForKey(key);
        coder.decodeURLForKey(key);
        coder.decodeDataForKey(key);
        coder.decodeDateForKey(key);
        coder.decodeNumberForKey(key);
        coder.decodeValueForKey(key);
        coder.decodeErrorForKey(key);
    }
    return 0;
}
