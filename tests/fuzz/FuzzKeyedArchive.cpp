// Keyed archives that other applications and older versions stored, the
// typed reading of an archived object's fields, and our own caches' plain
// property lists, which write and read back to the same value.
#include "FuzzSupport.h"
#include "QVKeyedArchive.h"
#include "QVPropertyList.h"

namespace zinnor {

int fuzzKeyedArchive(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    QVError error;
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(input, &error);
    if (error)
        return 0;
    // A plain property list (what our caches hold) is written and read back
    // to the same value; values that cannot be written are refused.
    if (!QVPropertyList::fromData(input).toMap().contains(QStringLiteral("$archiver"))) {
        QVError writeError;
        const QByteArray written = QVKeyedArchive::archivedDataWithRootObject(value, &writeError);
        if (!writeError) {
            QVError readError;
            const QVariant again = QVKeyedArchive::unarchivedTopLevelObjectFromData(written, &readError);
            QVFuzz::check(!readError, "an archived value reads back");
            QVFuzz::check(QVFuzz::sameValue(value, again), "an archived value reads back to the same value");
        }
    }
    if (value.typeId() != QMetaType::QVariantMap)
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

} // namespace zinnor
