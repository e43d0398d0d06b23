#include "QVCollectionExtensions.h"

#include "QVFoundationLogging.h"
#include "QVScalarValue.h"

namespace zinnor {

using QVCollectionDetail::PlistClass;

namespace {

QString expectedClassName(PlistClass expected)
{
    switch (expected) {
    case PlistClass::Array:
        return QStringLiteral("array");
    case PlistClass::Data:
        return QStringLiteral("data");
    case PlistClass::Date:
        return QStringLiteral("date");
    case PlistClass::Dictionary:
        return QStringLiteral("dictionary");
    case PlistClass::Number:
        return QStringLiteral("number");
    case PlistClass::String:
        return QStringLiteral("string");
    case PlistClass::URL:
        return QStringLiteral("URL");
    }
    return QString();
}

bool isOfClass(const QVariant &value, PlistClass expected)
{
    const int id = value.metaType().id();
    switch (expected) {
    case PlistClass::Array:
        return id == QMetaType::QVariantList || id == QMetaType::QStringList;
    case PlistClass::Data:
        return id == QMetaType::QByteArray;
    case PlistClass::Date:
        return id == QMetaType::QDateTime;
    case PlistClass::Dictionary:
        return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
    case PlistClass::Number:
        return isNumberValue(value);
    case PlistClass::String:
        return id == QMetaType::QString;
    case PlistClass::URL:
        return id == QMetaType::QUrl;
    }
    return false;
}

// Brings a value that passed isOfClass into the one form callers receive.
QVariant canonicalValue(const QVariant &value, PlistClass expected)
{
    switch (expected) {
    case PlistClass::Array:
        return value.metaType().id() == QMetaType::QVariantList ? value : QVariant(value.toList());
    case PlistClass::Dictionary:
        return value.metaType().id() == QMetaType::QVariantMap ? value : QVariant(value.toMap());
    case PlistClass::Number:
        return normalizedNumber(value);
    default:
        return value;
    }
}

void logWrongClassAtIndex(qsizetype index, const QVariant &value, const QString &expected)
{
    qCWarning(lcFoundation, "The list's element %llu is %s instead of the expected %s",
              static_cast<unsigned long long>(index), qUtf8Printable(propertyListTypeName(value)),
              qUtf8Printable(expected));
}

void logWrongClassForKey(const QString &key, const QVariant &value, const QString &expected)
{
    qCWarning(lcFoundation, "The value for key %s is %s instead of the expected %s", qUtf8Printable(key),
              qUtf8Printable(propertyListTypeName(value)), qUtf8Printable(expected));
}

const QString &scalarClassNames()
{
    static const QString names = QStringLiteral("string or number");
    return names;
}

const QVariant &elementAt(const QVariantList &array, qsizetype index)
{
    if (index < 0 || index >= array.size())
        throw std::out_of_range("index " + std::to_string(index) + " beyond bounds of an array of "
                                + std::to_string(array.size()) + " elements");
    return array.at(index);
}

QVariant objectOfClassAtIndex(const QVariantList &array, qsizetype index, PlistClass expected)
{
    const QVariant &value = elementAt(array, index);
    if (isOfClass(value, expected))
        return canonicalValue(value, expected);
    logWrongClassAtIndex(index, value, expectedClassName(expected));
    return QVariant();
}

QVariant scalarValueAtIndex(const QVariantList &array, qsizetype index)
{
    const QVariant &value = elementAt(array, index);
    if (isScalarValue(value))
        return value;
    logWrongClassAtIndex(index, value, scalarClassNames());
    return QVariant();
}

// A stored invalid QVariant reads as a missing key: that is what a look-up of
// a missing key gives as well.
QVariant objectOfClassForKey(const QVariantMap &dictionary, const QString &key, PlistClass expected)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return QVariant();
    if (isOfClass(value, expected))
        return canonicalValue(value, expected);
    logWrongClassForKey(key, value, expectedClassName(expected));
    return QVariant();
}

QVariant scalarValueForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return QVariant();
    if (isScalarValue(value))
        return value;
    logWrongClassForKey(key, value, scalarClassNames());
    return QVariant();
}

QVariant removeObjectOfClassForKey(QVariantMap &dictionary, const QString &key, PlistClass expected)
{
    const QVariant value = objectOfClassForKey(dictionary, key, expected);
    if (value.isValid())
        dictionary.remove(key);
    return value;
}

QVariant removeScalarValueForKey(QVariantMap &dictionary, const QString &key)
{
    const QVariant value = scalarValueForKey(dictionary, key);
    if (value.isValid())
        dictionary.remove(key);
    return value;
}

// The stored QVariant under the key, holding a container of type T.
template<typename T> T &storedContainer(QVariantMap &dictionary, const QString &key, PlistClass expected)
{
    QVariant &stored = dictionary[key];
    if (!stored.isValid()) {
        stored = QVariant::fromValue(T());
    } else if (stored.metaType() != QMetaType::fromType<T>()) {
        if (!isOfClass(stored, expected))
            throw std::invalid_argument(QStringLiteral("The value for key %1 is %2, not a mutable %3")
                                            .arg(key, propertyListTypeName(stored), expectedClassName(expected))
                                            .toStdString());
        stored = canonicalValue(stored, expected);
    }
    // data() detaches the value once; later calls find it unshared and
    // return the same object.
    return *static_cast<T *>(stored.data());
}

bool listsHaveSameDistinctElements(const QVariantList &array, const QVariantList &other)
{
    const auto allFoundIn = [](const QVariantList &elements, const QVariantList &in) {
        return std::all_of(elements.cbegin(), elements.cend(),
                           [&in](const QVariant &element) { return in.contains(element); });
    };
    return allFoundIn(array, other) && allFoundIn(other, array);
}

} // namespace

QString propertyListTypeName(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    if (isNumberValue(value))
        return QStringLiteral("number");
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QStringLiteral("string");
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("array");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("dictionary");
    case QMetaType::QByteArray:
        return QStringLiteral("data");
    case QMetaType::QDateTime:
        return QStringLiteral("date");
    case QMetaType::QUrl:
        return QStringLiteral("URL");
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    default:
        return QString::fromLatin1(value.metaType().name());
    }
}

QVariantList arrayAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::Array).toList();
}

QByteArray dataAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::Data).toByteArray();
}

QDateTime dateAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::Date).toDateTime();
}

QVariantMap dictionaryAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::Dictionary).toMap();
}

QVariant numberAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::Number);
}

QString stringAtIndex(const QVariantList &array, qsizetype index)
{
    return objectOfClassAtIndex(array, index, PlistClass::String).toString();
}

bool boolAtIndex(const QVariantList &array, qsizetype index)
{
    return scalarBoolValue(scalarValueAtIndex(array, index));
}

qint64 integerAtIndex(const QVariantList &array, qsizetype index)
{
    return scalarIntegerValue(scalarValueAtIndex(array, index));
}

double floatAtIndex(const QVariantList &array, qsizetype index)
{
    return scalarDoubleValue(scalarValueAtIndex(array, index));
}

void QVCollectionDetail::enumerateObjectsOfClass(const QVariantList &array, PlistClass expected,
                                                 const std::function<void(const QVariant &, qsizetype, bool &)> &block)
{
    bool stop = false;
    for (qsizetype index = 0; index < array.size() && !stop; ++index) {
        const QVariant &value = array.at(index);
        if (!isOfClass(value, expected)) {
            qCWarning(lcFoundation,
                      "Skipping element %llu in enumeration because it's %s instead of the expected %s",
                      static_cast<unsigned long long>(index), qUtf8Printable(propertyListTypeName(value)),
                      qUtf8Printable(expectedClassName(expected)));
            continue;
        }
        block(canonicalValue(value, expected), index, stop);
    }
}

QVariantList arrayForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::Array).toList();
}

QByteArray dataForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::Data).toByteArray();
}

QDateTime dateForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::Date).toDateTime();
}

QVariantMap dictionaryForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::Dictionary).toMap();
}

QVariant numberForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::Number);
}

QString stringForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::String).toString();
}

QUrl urlForKey(const QVariantMap &dictionary, const QString &key)
{
    return objectOfClassForKey(dictionary, key, PlistClass::URL).toUrl();
}

bool boolForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarBoolValue(scalarValueForKey(dictionary, key));
}

qint64 integerForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarIntegerValue(scalarValueForKey(dictionary, key));
}

double doubleForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarDoubleValue(scalarValueForKey(dictionary, key));
}

QVariantList unsafeArrayForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toList();
}

QVariantMap unsafeDictionaryForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toMap();
}

QByteArray unsafeDataForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toByteArray();
}

QDateTime unsafeDateForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toDateTime();
}

QVariant unsafeNumberForKey(const QVariantMap &dictionary, const QString &key)
{
    return normalizedNumber(dictionary.value(key));
}

QString unsafeStringForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toString();
}

QUrl unsafeURLForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toUrl();
}

QStringList unsafeStringArrayForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toStringList();
}

bool unsafeBoolForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarBoolValue(dictionary.value(key));
}

int unsafeIntForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarIntValue(dictionary.value(key));
}

uint unsafeUnsignedIntForKey(const QVariantMap &dictionary, const QString &key)
{
    return uint(scalarUnsignedIntegerValue(dictionary.value(key)));
}

qint64 unsafeIntegerForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarIntegerValue(dictionary.value(key));
}

quint64 unsafeUnsignedIntegerForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarUnsignedIntegerValue(dictionary.value(key));
}

double unsafeDoubleForKey(const QVariantMap &dictionary, const QString &key)
{
    return scalarDoubleValue(dictionary.value(key));
}

QVariantList removeArrayForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::Array).toList();
}

QByteArray removeDataForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::Data).toByteArray();
}

QDateTime removeDateForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::Date).toDateTime();
}

QVariantMap removeDictionaryForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::Dictionary).toMap();
}

QVariant removeNumberForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::Number);
}

QString removeStringForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::String).toString();
}

QUrl removeURLForKey(QVariantMap &dictionary, const QString &key)
{
    return removeObjectOfClassForKey(dictionary, key, PlistClass::URL).toUrl();
}

bool removeBoolForKey(QVariantMap &dictionary, const QString &key)
{
    return scalarBoolValue(removeScalarValueForKey(dictionary, key));
}

qint64 removeIntegerForKey(QVariantMap &dictionary, const QString &key)
{
    return scalarIntegerValue(removeScalarValueForKey(dictionary, key));
}

double removeDoubleForKey(QVariantMap &dictionary, const QString &key)
{
    return scalarDoubleValue(removeScalarValueForKey(dictionary, key));
}

QVariantList &mutableArrayForKey(QVariantMap &dictionary, const QString &key)
{
    return storedContainer<QVariantList>(dictionary, key, PlistClass::Array);
}

QVariantMap &mutableDictionaryForKey(QVariantMap &dictionary, const QString &key)
{
    return storedContainer<QVariantMap>(dictionary, key, PlistClass::Dictionary);
}

void addObjectToMutableArrayForKey(QVariantMap &dictionary, const QVariant &object, const QString &key)
{
    mutableArrayForKey(dictionary, key).append(object);
}

bool isEquivalent(const QVariantList &array, const QVariantList &other)
{
    if (array.size() != other.size())
        return false;
    return listsHaveSameDistinctElements(array, other);
}

bool isEquivalent(const QVariantMap &dictionary, const QVariantMap &other)
{
    if (dictionary.size() != other.size())
        return false;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const auto found = other.constFind(it.key());
        if (found == other.cend() || !isEquivalent(it.value(), found.value()))
            return false;
    }
    return true;
}

bool isEquivalent(const QVariant &value, const QVariant &other)
{
    const PlistClass containers[] = {PlistClass::Array, PlistClass::Dictionary};
    for (const PlistClass container : containers) {
        if (!isOfClass(value, container))
            continue;
        if (!isOfClass(other, container))
            return false;
        if (container == PlistClass::Array)
            return isEquivalent(value.toList(), other.toList());
        return isEquivalent(value.toMap(), other.toMap());
    }
    return value == other;
}

QString QVCollectionDetail::describeVariant(const QVariant &value)
{
    if (isScalarValue(value))
        return value.toString();
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}

void QVCollectionDetail::throwMissingMappedObject(const QString &description)
{
    throw std::invalid_argument(
        QStringLiteral("Mapped object must not be nil for object: %1").arg(description).toStdString());
}

void QVSubclassResponsibility(const QString &method, const QString &className)
{
    throw std::logic_error(QStringLiteral("Abstract method '%1' must be implemented in concrete subclass %2")
                               .arg(method, className)
                               .toStdString());
}

QVariant valueWithEdgeInsets(const QMarginsF &insets)
{
    return QVariant::fromValue(insets);
}

QMarginsF edgeInsetsValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QMarginsF>())
        return value.value<QMarginsF>();
    return QMarginsF();
}

} // namespace zinnor
