#include "QVJSONSerialization.h"

#include "QVCollectionExtensions.h"
#include "QVScalarValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace zinnor {

namespace {

// Why the value cannot be written, or a null string when it can.
QString invalidReason(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &element : value.toList()) {
            const QString reason = invalidReason(element);
            if (!reason.isNull())
                return reason;
        }
        return QString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        for (const QVariant &element : value.toMap()) {
            const QString reason = invalidReason(element);
            if (!reason.isNull())
                return reason;
        }
        return QString();
    default:
        break;
    }
    if (isNumberValue(value)) {
        const QVariant number = normalizedNumber(value);
        if (number.metaType().id() == QMetaType::Double && !std::isfinite(number.toDouble()))
            return std::isnan(number.toDouble()) ? QStringLiteral("Invalid number value (NaN) in JSON write")
                                                 : QStringLiteral("Invalid number value (infinite) in JSON write");
        return QString();
    }
    return QStringLiteral("Invalid type in JSON write (%1)").arg(propertyListTypeName(value));
}

bool isContainer(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList || id == QMetaType::QVariantMap
        || id == QMetaType::QVariantHash;
}

} // namespace

QByteArray safeDataWithJSONObject(const QVariant &object, unsigned options, QVError *error)
{
    const bool fragmentsAllowed = options & QVJSONWritingFragmentsAllowed;
    QString reason = invalidReason(object);
    if (reason.isNull() && !fragmentsAllowed && !isContainer(object))
        reason = QStringLiteral("Invalid top-level type in JSON write");
    if (!reason.isNull()) {
        QVSetError(error, QVError(QVCocoaErrorDomain, QVJSONWriteErrorCode, reason));
        return QByteArray();
    }

    const QJsonDocument::JsonFormat format
        = (options & QVJSONWritingPrettyPrinted) ? QJsonDocument::Indented : QJsonDocument::Compact;
    const int id = object.metaType().id();
    if (id == QMetaType::QVariantMap || id == QMetaType::QVariantHash)
        return QJsonDocument(QJsonObject::fromVariantMap(object.toMap())).toJson(format);
    if (isContainer(object))
        return QJsonDocument(QJsonArray::fromVariantList(object.toList())).toJson(format);
    // A fragment: written as the only element of an array, without the brackets.
    const QByteArray wrapped
        = QJsonDocument(QJsonArray{QJsonValue::fromVariant(object)}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace zinnor
