/*
 * Reads keyed archives and plain property lists into QVariant values, writes plain values, and
 * reads typed fields out of decoded objects. Bytes become a property list first; only a dictionary
 * with "$archiver" then goes through an Unarchiver, which starts at the root reference and
 * alternates between objectAt() for references, decode() for objects and field() for their
 * contents. These share one problem text, and once it is set each of them unwinds with a null
 * value. An object of a class without a conversion of its own comes out as a map, whose fields
 * QVCoder then checks one by one.
 */
#include "QVKeyedArchive.h"

#include "QVScalarValue.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"

#include <QSet>

namespace zinnor {

namespace {

// The archive's objects refer to each other by index, and each object's fields
// may nest arrays and dictionaries of their own. Decoding recurses once per
// level of either kind, so their sum over the whole path from the root is
// bounded: deeper archives are refused rather than recursed into. Archives
// that applications write nest some tens of levels.
constexpr int MaximumDepth = 512;

// Supplies the full stop after the reason, so reasons passed in are written without one.
QVError corruptArchive(const QString &why)
{
    return QVError(QVCoderErrorDomain, QVKeyedArchive::ReadCorruptError,
                   QStringLiteral("The data couldn’t be read because it isn’t in the correct format: %1.").arg(why));
}

bool isUid(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<QVPropertyListUID>();
}

// Decodes one archive. The object list stays unchanged throughout, while the cache, the path and
// the depth follow the recursion. A null result may be a legitimate "$null", so callers must ask
// failed() to tell the two apart.
class Unarchiver
{
public:
    explicit Unarchiver(QVariantList objects)
        : m_objects(std::move(objects))
    { }

    // The cache is asked before the path and the depth, so an object that is already decoded costs
    // no level. If object 3 holds a reference to 5 and 5 one back to 3, the second visit to 3
    // finds it in m_path and fails instead of recursing for ever.
    QVariant objectAt(const QVariant &reference)
    {
        if (!isUid(reference))
            return fail(QStringLiteral("an object reference is not a UID"));
        const quint64 index = reference.value<QVPropertyListUID>().value;
        // Compared as unsigned 64-bit numbers, before the index is narrowed to qsizetype below:
        // with 4 objects, 0 to 3 pass and any larger value fails, however large.
        if (index >= quint64(m_objects.size()))
            return fail(QStringLiteral("object reference %1 is out of range").arg(index));
        // Looking for the entry rather than for a valid value matters, since a decoded "$null" is
        // cached as a null QVariant.
        const auto done = m_decoded.constFind(index);
        if (done != m_decoded.cend())
            return *done;
        if (m_path.contains(index))
            return fail(QStringLiteral("object %1 contains itself").arg(index));
        // Must be a named local: it holds the level until this method returns, and so covers the
        // decode() call below.
        const Level level(this);
        if (failed())
            return QVariant();
        m_path.insert(index);
        const QVariant value = decode(m_objects.at(qsizetype(index)));
        m_path.remove(index);
        // A value cut short by a failure is never cached.
        if (!failed())
            m_decoded.insert(index, value);
        return value;
    }

    // The problem text doubles as the failure flag, so a reason given to fail() must not be empty.
    bool failed() const { return !m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

private:
    // One level of recursion, an object or a container inside one, for as
    // long as it is being decoded; entering one level too many fails.
    class Level
    {
    public:
        // Level 512 still decodes; entering the next raises the count to 513 and fails. The
        // constructor returns normally even then, so the destructor runs and the count stays
        // balanced. Whoever creates a Level has to test failed() right after it.
        explicit Level(Unarchiver *unarchiver)
            : m_unarchiver(unarchiver)
        {
            if (++m_unarchiver->m_depth > MaximumDepth)
                m_unarchiver->fail(QStringLiteral("the objects are nested too deeply"));
        }
        ~Level() { --m_unarchiver->m_depth; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        Unarchiver *m_unarchiver;
    };

    // Keeps the first reason, which is the one nearest the damage. When a string object's
    // "NS.string" points out of range, decode() goes on to report that the object has no string,
    // but the range problem is what remains. The null result lets callers fail and return in one
    // statement.
    QVariant fail(const QString &why)
    {
        if (m_problem.isEmpty())
            m_problem = why;
        return QVariant();
    }

    // A field's value: references are followed, containers decoded element by element.
    QVariant field(const QVariant &value)
    {
        if (isUid(value))
            return objectAt(value);
        // Plain values end the recursion and take no level; a reference takes its level in
        // objectAt().
        if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QVariantMap)
            return value;
        const Level level(this);
        if (failed())
            return QVariant();
        if (value.typeId() == QMetaType::QVariantList) {
            QVariantList list;
            for (const QVariant &element : value.toList()) {
                list.append(field(element));
                // Stops at the first bad element, so the rest of a damaged container is not
                // decoded for nothing.
                if (failed())
                    return QVariant();
            }
            return list;
        }
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            map.insert(it.key(), field(it.value()));
            if (failed())
                return QVariant();
        }
        return map;
    }

    // Gives an empty list both for an absent key and for a failure, so callers must check
    // failed(). An array object without "NS.objects" is thus simply empty.
    QVariantList objectList(const QVariantMap &object, const QString &key)
    {
        const QVariant references = object.value(key);
        if (!references.isValid())
            return {};
        if (references.typeId() != QMetaType::QVariantList) {
            fail(QStringLiteral("“%1” is not an array").arg(key));
            return {};
        }
        return field(references).toList();
    }

    // Turns one entry of the object list into its value. The class name picks the conversion, and
    // the fields are decoded only as that conversion needs them.
    QVariant decode(const QVariant &object)
    {
        // Only a whole object equal to "$null" means null. The same text written directly inside a
        // field passes through field() and stays a string.
        if (object.typeId() == QMetaType::QString && object.toString() == QLatin1String("$null"))
            return QVariant();
        if (isUid(object))
            return fail(QStringLiteral("an object is a bare reference"));
        if (object.typeId() != QMetaType::QVariantMap)
            return field(object); // strings, numbers, data and dates are stored as they are

        // The class reference is taken out of a copy, so that the generic decoding further down
        // does not treat it as an ordinary field.
        QVariantMap fields = object.toMap();
        const QVariant classReference = fields.take(QStringLiteral("$class"));
        // A dictionary without a class keeps its own keys. The class descriptions are such objects
        // themselves, which is how "$classname" can be read from one below.
        if (!classReference.isValid())
            return field(fields);
        // Going through objectAt() means a class description shared by many objects is decoded
        // once. A class entry that is no UID leaves the name empty and ends in the missing-name
        // error.
        const QVariant classObject = isUid(classReference) ? objectAt(classReference) : QVariant();
        const QString className = classObject.toMap().value(QStringLiteral("$classname")).toString();
        if (failed())
            return QVariant();
        if (className.isEmpty())
            return fail(QStringLiteral("an object has no class name"));

        if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString")) {
            // No check of failed() is needed here: a failed field is null, so it does not pass the
            // type test, and fail() keeps the earlier reason.
            const QVariant text = field(fields.value(QStringLiteral("NS.string")));
            if (text.typeId() != QMetaType::QString)
                return fail(QStringLiteral("a string object has no string"));
            return text;
        }
        if (className == QLatin1String("NSData") || className == QLatin1String("NSMutableData")) {
            const QVariant data = field(fields.value(QStringLiteral("NS.data")));
            if (data.typeId() != QMetaType::QByteArray)
                return fail(QStringLiteral("a data object has no data"));
            return data;
        }
        if (className == QLatin1String("NSDate")) {
            bool ok = false;
            // Read directly, without following references: a UID here does not convert to a number
            // and is refused, as is a missing time.
            const double seconds = fields.value(QStringLiteral("NS.time")).toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("a date object has no time"));
            return QVTimestamp(seconds).toDateTime();
        }
        // Sets become lists too, in stored order and without removing duplicates.
        if (className == QLatin1String("NSArray") || className == QLatin1String("NSMutableArray")
            || className == QLatin1String("NSSet") || className == QLatin1String("NSMutableSet")) {
            const QVariantList elements = objectList(fields, QStringLiteral("NS.objects"));
            return failed() ? QVariant() : QVariant(elements);
        }
        if (className == QLatin1String("NSDictionary") || className == QLatin1String("NSMutableDictionary")) {
            const QVariantList keys = objectList(fields, QStringLiteral("NS.keys"));
            const QVariantList values = objectList(fields, QStringLiteral("NS.objects"));
            if (failed())
                return QVariant();
            // Keys and values are parallel arrays matched by position, so unequal lengths leave no
            // way to pair them. This also catches a dictionary that has keys but lacks its
            // "NS.objects".
            if (keys.size() != values.size())
                return fail(
                    QStringLiteral("a dictionary has %1 keys and %2 values").arg(keys.size()).arg(values.size()));
            QVariantMap map;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const QVariant &key = keys.at(i);
                const int type = key.typeId();
                if (type != QMetaType::QString && type != QMetaType::LongLong && type != QMetaType::Double)
                    return fail(QStringLiteral("a dictionary key is neither a string nor a number"));
                // Number keys become text, so the integer 1 and the string "1" share an entry and
                // the later one wins.
                map.insert(key.toString(), values.at(i));
            }
            return map;
        }
        if (className == QLatin1String("NSURL")) {
            const QVariant base = field(fields.value(QStringLiteral("NS.base")));
            const QVariant relative = field(fields.value(QStringLiteral("NS.relative")));
            if (failed())
                return QVariant();
            // The base may be absent or "$null", but the relative part must be a string. With a
            // base whose path is /a/b, the relative part "c" resolves to /a/c.
            if (relative.typeId() != QMetaType::QString || (base.isValid() && base.typeId() != QMetaType::QUrl))
                return fail(QStringLiteral("a URL object is incomplete"));
            const QUrl url(relative.toString());
            return base.isValid() ? base.toUrl().resolved(url) : url;
        }

        // Such an object takes two levels, one in objectAt() and one for its map of fields, so a
        // chain of them reaches the limit after 256 objects.
        QVariantMap decoded = field(fields).toMap();
        if (failed())
            return QVariant();
        // Puts the class name where the reference was; QVCoder recognises NSValue and NSError by
        // it.
        decoded.insert(QStringLiteral("$class"), className);
        return decoded;
    }

    QVariantList m_objects;
    QHash<quint64, QVariant> m_decoded; // shared objects are decoded once
    // Indexes of the objects now being decoded, from the root to the current one.
    QSet<quint64> m_path;
    int m_depth = 0; // objects and containers being decoded, from the root down
    QString m_problem;
};

} // namespace

namespace QVKeyedArchive {

// The three stages fail separately: the property list itself, the archive's outer structure, and
// the objects. Each ends in ReadCorruptError with its own reason.
QVariant unarchivedTopLevelObjectFromData(const QByteArray &data, QVError *error)
{
    QVError plistError;
    const QVariant plist = QVPropertyList::fromData(data, &plistError);
    if (plistError) {
        QVSetError(error,
                   QVError(QVCoderErrorDomain, ReadCorruptError,
                           QStringLiteral("The data couldn’t be read because it isn’t in the correct format: %1")
                               .arg(plistError.localizedDescription())));
        return QVariant();
    }
    const QVariantMap archive = plist.toMap();
    // The "$archiver" key alone decides that a dictionary is an archive; without it the value is
    // returned undecoded.
    if (plist.typeId() != QMetaType::QVariantMap || !archive.contains(QStringLiteral("$archiver"))) {
        QVSetError(error, QVError());
        return plist; // a plain property list: what our own caches hold
    }
    const QVariant objects = archive.value(QStringLiteral("$objects"));
    const QVariant top = archive.value(QStringLiteral("$top"));
    if (objects.typeId() != QMetaType::QVariantList || top.typeId() != QMetaType::QVariantMap) {
        QVSetError(error, corruptArchive(QStringLiteral("the archive has no objects")));
        return QVariant();
    }
    const QVariant root = top.toMap().value(QStringLiteral("root"));
    if (!root.isValid()) {
        QVSetError(error, corruptArchive(QStringLiteral("the archive has no root object")));
        return QVariant();
    }
    Unarchiver unarchiver(objects.toList());
    const QVariant value = unarchiver.objectAt(root);
    // The value cannot show failure, because a root of "$null" is null as well.
    if (unarchiver.failed()) {
        QVSetError(error, corruptArchive(unarchiver.problem()));
        return QVariant();
    }
    QVSetError(error, QVError());
    return value;
}

// Adds no "$archiver" wrapper around the value, so reading the data back takes the plain property
// list way out above.
QByteArray archivedDataWithRootObject(const QVariant &value, QVError *error)
{
    QVError plistError;
    QByteArray data = QVPropertyList::toData(value, QVPropertyList::Format::Binary, &plistError);
    if (plistError) {
        QVSetError(error, QVError(QVCoderErrorDomain, WriteError, plistError.localizedDescription()));
        return QByteArray();
    }
    QVSetError(error, QVError());
    return data;
}

} // namespace QVKeyedArchive

QVCoder::QVCoder(QVariantMap fields)
    : m_fields(std::move(fields))
{ }

// True also for a key whose value is null, which the decode methods treat like an absent key.
bool QVCoder::containsValueForKey(const QString &key) const
{
    return m_fields.contains(key);
}

// Later mismatches leave the first error in place, so a caller can decode all its fields and look
// at error() once at the end. Callers pass only valid values, which have a type name to report.
void QVCoder::fail(const QString &key, const QString &expected, const QVariant &found)
{
    if (m_error)
        return;
    // One arg() call fills all three places at once, so a key that itself contains "%2" is not
    // substituted again.
    m_error = QVError(QVCoderErrorDomain, QVKeyedArchive::ReadCorruptError,
                      QStringLiteral("The value for the key “%1” is not %2 but a value of type %3.")
                          .arg(key, expected, QLatin1String(found.typeName())),
                      {{QStringLiteral("key"), key}});
}

QString QVCoder::decodeStringForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QString();
    // Compares the exact type instead of converting, because QVariant would readily turn the
    // number 5 into "5".
    if (value.typeId() != QMetaType::QString) {
        fail(key, QStringLiteral("a string"), value);
        return QString();
    }
    return value.toString();
}

QUrl QVCoder::decodeURLForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QUrl();
    // A string that merely holds an address is refused; the value must already be a QUrl, as
    // decoding an NSURL gives.
    if (value.typeId() != QMetaType::QUrl) {
        fail(key, QStringLiteral("a URL"), value);
        return QUrl();
    }
    return value.toUrl();
}

QByteArray QVCoder::decodeDataForKey(const QString &key)
{
    // Absent, mismatched and really empty data all look empty to the caller; only error() and
    // containsValueForKey() tell them apart.
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QByteArray();
    if (value.typeId() != QMetaType::QByteArray) {
        fail(key, QStringLiteral("data"), value);
        return QByteArray();
    }
    return value.toByteArray();
}

QDateTime QVCoder::decodeDateForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QDateTime();
    if (value.typeId() != QMetaType::QDateTime) {
        fail(key, QStringLiteral("a date"), value);
        return QDateTime();
    }
    return value.toDateTime();
}

QVariant QVCoder::decodeNumberForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QVariant();
    // The variant is returned as it is, so the caller can still tell an integer from a real.
    if (isNumberValue(value))
        return value;
    fail(key, QStringLiteral("a number"), value);
    return QVariant();
}

QVariant QVCoder::decodeValueForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QVariant();
    // Numbers are values of their own; other values (points, ranges, ...) are
    // decoded as the fields of their archived class.
    if (isNumberValue(value)
        || (value.typeId() == QMetaType::QVariantMap
            && value.toMap().value(QStringLiteral("$class")) == QLatin1String("NSValue")))
        return value;
    fail(key, QStringLiteral("a value"), value);
    return QVariant();
}

// Both forms are read by the same steps, with the "$class" entry choosing the key names. User info
// that is not a dictionary counts as empty rather than as a failure.
QVError QVCoder::decodeErrorForKey(const QString &key)
{
    const QVariant value = m_fields.value(key);
    if (!value.isValid())
        return QVError();
    const QVariantMap map = value.toMap();
    if (value.typeId() == QMetaType::QVariantMap) {
        const bool archived = map.value(QStringLiteral("$class")).toString() == QLatin1String("NSError");
        const QVariant domain = map.value(archived ? QStringLiteral("NSDomain") : QStringLiteral("domain"));
        const QVariant code = map.value(archived ? QStringLiteral("NSCode") : QStringLiteral("code"));
        QVariantMap userInfo = map.value(archived ? QStringLiteral("NSUserInfo") : QStringLiteral("userInfo")).toMap();
        const QVariant description = archived ? userInfo.value(QStringLiteral("NSLocalizedDescription"))
                                              : map.value(QStringLiteral("description"));
        // A bool is not accepted as a code, although decodeNumberForKey() takes one as a number.
        const bool codeIsNumber = code.typeId() == QMetaType::LongLong || code.typeId() == QMetaType::Int
            || code.typeId() == QMetaType::Double;
        // The domain must be non-empty text. The description may be missing and is then empty, but
        // one of another type refuses the whole error.
        if (domain.typeId() == QMetaType::QString && !domain.toString().isEmpty() && codeIsNumber
            && (!description.isValid() || description.typeId() == QMetaType::QString))
            return QVError(domain.toString(), code.toLongLong(), description.toString(), userInfo);
    }
    fail(key, QStringLiteral("an error"), value);
    return QVError();
}

} // namespace zinnor
