// Keyed archives: decoding the archived objects that other applications and
// older versions store (a property list with "$archiver", "$objects" and "$top"),
// and the plain binary property lists that our own caches are written as.
// Callers that read cache files or archived fields use
// unarchivedTopLevelObjectFromData and QVCoder; cache writers use
// archivedDataWithRootObject.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace zinnor {

inline const QString QVCoderErrorDomain = QStringLiteral("QVCoderErrorDomain");

namespace QVKeyedArchive {

// Codes of QVCoderErrorDomain.
enum ErrorCode : qint64 {
    ReadCorruptError = 4864, // not an archive, a damaged one, or a value of the wrong type
    WriteError = 4866, // the value cannot be archived
};

// Decodes the root object of a keyed archive; any archived class is accepted:
//   NSString, NSMutableString           -> QString
//   NSNumber (stored as plain numbers)  -> bool, qint64 or double
//   NSData, NSMutableData               -> QByteArray
//   NSDate                              -> QDateTime (UTC)
//   NSArray, NSMutableArray, NSSet, NSMutableSet -> QVariantList
//   NSDictionary, NSMutableDictionary   -> QVariantMap (keys must be strings or numbers)
//   NSURL                               -> QUrl
//   "$null"                             -> a null QVariant
//   any other class -> a QVariantMap of its decoded fields plus "$class" = the class name.
// An archive whose root is "$null" gives a null QVariant and no error. Data
// that is no property list, a damaged archive, or one whose objects refer to
// themselves gives a null QVariant and an error.
//
// Data that is a valid property list but not a keyed archive is returned as
// that property list's value: our own caches are written as plain binary
// property lists (see archivedDataWithRootObject), and reading them goes
// through this same call.
QVariant unarchivedTopLevelObjectFromData(const QByteArray &data, QVError *error = nullptr);

// Writes a plain value (property-list types only) as a binary property list;
// an empty array and an error when it holds anything else.
QByteArray archivedDataWithRootObject(const QVariant &value, QVError *error = nullptr);

} // namespace QVKeyedArchive

// Typed reading of an archived object's fields (the QVariantMap that
// unarchivedTopLevelObjectFromData gives for an object of another class).
// Each decode accepts exactly one kind of value, so a damaged or hostile
// archive cannot slip a value of another type into a field: on a mismatch it
// returns a null result and records the failure (the first one is kept in
// error()). An absent key or a null value gives a null result without failure.
class QVCoder
{
public:
    explicit QVCoder(QVariantMap fields = {});

    const QVariantMap &fields() const { return m_fields; }
    bool containsValueForKey(const QString &key) const;
    // The value as it was decoded, of any type.
    QVariant decodeObjectForKey(const QString &key) const { return m_fields.value(key); }

    QString decodeStringForKey(const QString &key); // QString only
    QUrl decodeURLForKey(const QString &key); // QUrl only
    QByteArray decodeDataForKey(const QString &key); // QByteArray only
    QDateTime decodeDateForKey(const QString &key); // QDateTime only
    QVariant decodeNumberForKey(const QString &key); // bool, integer or real
    // A number (bool, integer or real) or an archived NSValue (its fields with
    // "$class" = "NSValue"), as a number is a kind of value.
    QVariant decodeValueForKey(const QString &key);
    // A dictionary with "domain" (string), "code" (number), "description"
    // (string) and optionally "userInfo", or an archived NSError ("NSDomain",
    // "NSCode", "NSUserInfo" with "NSLocalizedDescription").
    QVError decodeErrorForKey(const QString &key);

    // The first decoding failure, or a null error.
    const QVError &error() const { return m_error; }

private:
    void fail(const QString &key, const QString &expected, const QVariant &found);

    QVariantMap m_fields;
    QVError m_error;
};

} // namespace zinnor
