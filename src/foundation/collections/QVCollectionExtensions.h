// Typed access to property-list collections, mapping and filtering, set
// algebra, order-insensitive equivalence, sorted insertion and the
// abstract-method exception.
//
// Property lists read from disk or from other applications may hold anything,
// so every reader of plist data in the program goes through the typed
// accessors here instead of bare look-ups: a value of the wrong type is
// logged once and read as missing (a null QString, an empty list or map, a
// null QVariant, 0 or false). Class names in the log lines are the
// property-list class names (NSString, NSNumber, NSArray, NSDictionary,
// NSData, NSDate, NSURL), which is what users and other tools see in the files.
//
// Missing values: QString and QByteArray are null, QDateTime invalid, QUrl
// empty, QVariantList and QVariantMap empty (use contains() where an empty
// container and a missing one must be told apart).
//
// Everything here is stateless and runs on the caller's thread.
#pragma once

#include "QVRange.h"

#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QMarginsF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// ---------------------------------------------------------------------------
// Typed array elements. The index must lie within the list (std::out_of_range
// otherwise: that is a programming error).

namespace zinnor {

// The property-list type of a value, as log texts name it: "string", "number",
// "array", "dictionary", "data", "date", "URL", "null" (a JSON null), "nil"
// (an invalid QVariant), else the Qt type name.
QString propertyListTypeName(const QVariant &value);

QVariantList arrayAtIndex(const QVariantList &array, qsizetype index);
QByteArray dataAtIndex(const QVariantList &array, qsizetype index);
QDateTime dateAtIndex(const QVariantList &array, qsizetype index);
QVariantMap dictionaryAtIndex(const QVariantList &array, qsizetype index);
QVariant numberAtIndex(const QVariantList &array, qsizetype index); // bool, qint64 or double
QString stringAtIndex(const QVariantList &array, qsizetype index);

// A string or a number read as a scalar (QVScalarValue.h): false, 0 or 0.0
// when the element is anything else (which is logged).
bool boolAtIndex(const QVariantList &array, qsizetype index);
qint64 integerAtIndex(const QVariantList &array, qsizetype index);
double floatAtIndex(const QVariantList &array, qsizetype index);

namespace QVCollectionDetail {
enum class PlistClass { Array, Data, Date, Dictionary, Number, String, URL };
void enumerateObjectsOfClass(const QVariantList &array, PlistClass expected,
                             const std::function<void(const QVariant &, qsizetype, bool &)> &block);
} // namespace QVCollectionDetail

// Calls the block for each string (number) element in order; other elements
// are skipped with a log line. The block takes (value) or
// (value, index, bool &stop); setting stop ends the walk. Numbers are given
// as bool, qint64 or double.
template<typename F> void enumerateStrings(const QVariantList &array, F block)
{
    QVCollectionDetail::enumerateObjectsOfClass(
        array, QVCollectionDetail::PlistClass::String, [&block](const QVariant &value, qsizetype index, bool &stop) {
            const QString string = value.toString();
            if constexpr (std::is_invocable_v<F &, const QString &, qsizetype, bool &>)
                std::invoke(block, string, index, stop);
            else
                std::invoke(block, string);
        });
}

template<typename F> void enumerateNumbers(const QVariantList &array, F block)
{
    QVCollectionDetail::enumerateObjectsOfClass(
        array, QVCollectionDetail::PlistClass::Number, [&block](const QVariant &value, qsizetype index, bool &stop) {
            if constexpr (std::is_invocable_v<F &, const QVariant &, qsizetype, bool &>)
                std::invoke(block, value, index, stop);
            else
                std::invoke(block, value);
        });
}

// ---------------------------------------------------------------------------
// Typed dictionary values. A missing key reads as missing without a log line.

QVariantList arrayForKey(const QVariantMap &dictionary, const QString &key);
QByteArray dataForKey(const QVariantMap &dictionary, const QString &key);
QDateTime dateForKey(const QVariantMap &dictionary, const QString &key);
QVariantMap dictionaryForKey(const QVariantMap &dictionary, const QString &key);
QVariant numberForKey(const QVariantMap &dictionary, const QString &key); // bool, qint64 or double
QString stringForKey(const QVariantMap &dictionary, const QString &key);
// Only QUrl values count: property lists store no URLs, so a URL under a key
// is one the program put there itself; a string is reported like any other
// value of the wrong type.
QUrl urlForKey(const QVariantMap &dictionary, const QString &key);

bool boolForKey(const QVariantMap &dictionary, const QString &key);
qint64 integerForKey(const QVariantMap &dictionary, const QString &key);
double doubleForKey(const QVariantMap &dictionary, const QString &key);

// The stored value without a type check, for dictionaries the program wrote
// itself: Qt's conversion of the value, scalars read as above.
QVariantList unsafeArrayForKey(const QVariantMap &dictionary, const QString &key);
QVariantMap unsafeDictionaryForKey(const QVariantMap &dictionary, const QString &key);
QByteArray unsafeDataForKey(const QVariantMap &dictionary, const QString &key);
QDateTime unsafeDateForKey(const QVariantMap &dictionary, const QString &key);
QVariant unsafeNumberForKey(const QVariantMap &dictionary, const QString &key);
QString unsafeStringForKey(const QVariantMap &dictionary, const QString &key);
QUrl unsafeURLForKey(const QVariantMap &dictionary, const QString &key);
QStringList unsafeStringArrayForKey(const QVariantMap &dictionary, const QString &key);
template<typename T> QSet<T> unsafeSetForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).template value<QSet<T>>();
}
bool unsafeBoolForKey(const QVariantMap &dictionary, const QString &key);
int unsafeIntForKey(const QVariantMap &dictionary, const QString &key);
uint unsafeUnsignedIntForKey(const QVariantMap &dictionary, const QString &key);
qint64 unsafeIntegerForKey(const QVariantMap &dictionary, const QString &key);
quint64 unsafeUnsignedIntegerForKey(const QVariantMap &dictionary, const QString &key);
double unsafeDoubleForKey(const QVariantMap &dictionary, const QString &key);

// The typed value (as arrayForKey and its siblings); the key is removed only
// when the value had the expected type: a value of another type stays.
QVariantList removeArrayForKey(QVariantMap &dictionary, const QString &key);
QByteArray removeDataForKey(QVariantMap &dictionary, const QString &key);
QDateTime removeDateForKey(QVariantMap &dictionary, const QString &key);
QVariantMap removeDictionaryForKey(QVariantMap &dictionary, const QString &key);
QVariant removeNumberForKey(QVariantMap &dictionary, const QString &key);
QString removeStringForKey(QVariantMap &dictionary, const QString &key);
QUrl removeURLForKey(QVariantMap &dictionary, const QString &key);
// The scalar value; the key is removed when the value is a string or number.
bool removeBoolForKey(QVariantMap &dictionary, const QString &key);
qint64 removeIntegerForKey(QVariantMap &dictionary, const QString &key);
double removeDoubleForKey(QVariantMap &dictionary, const QString &key);

// The list (map) stored under the key, as a reference into the dictionary's
// own value, so repeated calls give the same container; a missing key gets a
// new empty container first. A QStringList (QVariantHash) value is turned into
// a QVariantList (QVariantMap) in place. A value of any other type is a
// programming error (std::invalid_argument). The reference stays valid until
// the key is removed or the dictionary is copied and then changed.
QVariantList &mutableArrayForKey(QVariantMap &dictionary, const QString &key);
QVariantMap &mutableDictionaryForKey(QVariantMap &dictionary, const QString &key);
void addObjectToMutableArrayForKey(QVariantMap &dictionary, const QVariant &object, const QString &key);

// ---------------------------------------------------------------------------
// Equivalence of property-list values: maps are equivalent when they have the
// same keys and each value is equivalent to the other's; lists when they have
// the same number of elements and the same set of distinct elements (order and
// repetition ignored; elements themselves compare by equality); anything else
// by equality.
bool isEquivalent(const QVariant &value, const QVariant &other);
bool isEquivalent(const QVariantList &array, const QVariantList &other);
bool isEquivalent(const QVariantMap &dictionary, const QVariantMap &other);

// ---------------------------------------------------------------------------
// Mapping and filtering. A mapped result is "missing" when it is an empty
// std::optional, a null pointer or shared_ptr, or an invalid QVariant; the
// results of other types are always present. Blocks may be any callable,
// member-function pointers included (compactMap(items, &Item::name)).

// Option bits of arrayByMappingObjects.
enum QVMappingOption : unsigned {
    QVMappingSkipMissing = 1, // leave missing results out instead of throwing
    QVMappingReverse = 2, // visit and collect from the last element to the first
};

namespace QVCollectionDetail {

template<typename R> struct MappedValue
{
    using Type = R;
    static bool isMissing(const R &) { return false; }
    static const R &unwrap(const R &value) { return value; }
};
template<typename U> struct MappedValue<std::optional<U>>
{
    using Type = U;
    static bool isMissing(const std::optional<U> &value) { return !value.has_value(); }
    static const U &unwrap(const std::optional<U> &value) { return *value; }
};
template<typename U> struct MappedValue<std::shared_ptr<U>>
{
    using Type = std::shared_ptr<U>;
    static bool isMissing(const std::shared_ptr<U> &value) { return !value; }
    static const Type &unwrap(const Type &value) { return value; }
};
template<typename U> struct MappedValue<U *>
{
    using Type = U *;
    static bool isMissing(U *value) { return value == nullptr; }
    static U *unwrap(U *value) { return value; }
};
template<> struct MappedValue<QVariant>
{
    using Type = QVariant;
    static bool isMissing(const QVariant &value) { return !value.isValid(); }
    static const QVariant &unwrap(const QVariant &value) { return value; }
};

// A short text for an element in an exception message.
QString describeVariant(const QVariant &value);
template<typename T> QString describe(const T &value)
{
    if constexpr (std::is_convertible_v<const T &, QString>) {
        return QString(value);
    } else if constexpr (std::is_same_v<T, QVariant>) {
        return describeVariant(value);
    } else if constexpr (requires(QDebug debug, const T &v) { debug << v; }) {
        QString text;
        QDebug(&text).noquote().nospace() << value;
        return text;
    } else {
        return QStringLiteral("<object>");
    }
}

[[noreturn]] void throwMissingMappedObject(const QString &description);

// Calls a block that takes (element) or (element, index, bool &stop).
template<typename F, typename T>
decltype(auto) callElementBlock(F &block, const T &element, qsizetype index, bool &stop)
{
    if constexpr (std::is_invocable_v<F &, const T &, qsizetype, bool &>)
        return std::invoke(block, element, index, stop);
    else
        return std::invoke(block, element);
}

template<typename F, typename T>
using ElementBlockResult = std::remove_cvref_t<decltype(callElementBlock(std::declval<F &>(), std::declval<const T &>(),
                                                                         qsizetype(0), std::declval<bool &>()))>;

} // namespace QVCollectionDetail

// The block's results, in order (or reversed with QVMappingReverse). A missing
// result throws std::invalid_argument "Mapped object must not be nil for
// object: <element>" unless QVMappingSkipMissing is set. The block takes
// (element) or (element, index, bool &stop); the result of the call that sets
// stop is still collected.
template<typename T, typename F> auto arrayByMappingObjects(const QList<T> &array, unsigned options, F block)
{
    using Result = QVCollectionDetail::ElementBlockResult<F, T>;
    using Traits = QVCollectionDetail::MappedValue<Result>;
    QList<typename Traits::Type> results;
    results.reserve(array.size());
    const bool reverse = options & QVMappingReverse;
    bool stop = false;
    for (qsizetype n = 0; n < array.size() && !stop; ++n) {
        const qsizetype index = reverse ? array.size() - 1 - n : n;
        const Result result = QVCollectionDetail::callElementBlock(block, array[index], index, stop);
        if (Traits::isMissing(result)) {
            if (options & QVMappingSkipMissing)
                continue;
            QVCollectionDetail::throwMissingMappedObject(QVCollectionDetail::describe(array[index]));
        }
        results.append(Traits::unwrap(result));
    }
    return results;
}

template<typename T, typename F> auto arrayByMappingObjects(const QList<T> &array, F block)
{
    return arrayByMappingObjects(array, 0, std::move(block));
}

// The block (taking the element) applied to each element, in order; a
// missing result throws as above.
template<typename T, typename F> auto map(const QList<T> &array, F block)
{
    return arrayByMappingObjects(array, 0, [&block](const T &element) { return std::invoke(block, element); });
}

// As map, missing results left out.
template<typename T, typename F> auto compactMap(const QList<T> &array, F block)
{
    return arrayByMappingObjects(array, QVMappingSkipMissing,
                                 [&block](const T &element) { return std::invoke(block, element); });
}

// The elements for which the block answers true, in order. The block takes
// (element) or (element, index, bool &stop).
template<typename T, typename F> QList<T> filter(const QList<T> &array, F block)
{
    QList<T> results;
    bool stop = false;
    for (qsizetype index = 0; index < array.size() && !stop; ++index) {
        if (QVCollectionDetail::callElementBlock(block, array[index], index, stop))
            results.append(array[index]);
    }
    return results;
}

template<typename T, typename F> QList<T> arrayWithObjectsPassingTest(const QList<T> &array, F block)
{
    return filter(array, std::move(block));
}

// A new list of the same elements, sorted stably (equal elements keep their
// order) with a comparison function of two elements that returns a
// QVComparisonResult or a standard ordering.
template<typename T, typename Compare> QList<T> mergeSortedArray(const QList<T> &array, Compare compare)
{
    QList<T> sorted = array;
    std::stable_sort(sorted.begin(), sorted.end(), [&compare](const T &a, const T &b) {
        return toComparisonResult(std::invoke(compare, a, b)) == QVComparisonResult::Ascending;
    });
    return sorted;
}

// ---------------------------------------------------------------------------
// Sorted insertion. The comparison is called as compare(element, object) and
// returns a QVComparisonResult or a standard ordering. Bisection: Ascending
// goes on in the lower half, Descending in the upper half, Same is a hit. With
// the natural comparison the list is therefore kept in descending order:
// elements greater than the object stay before it.

namespace QVSortedSearchDetail {
// Bisection: the index of a hit and true, or where the object would be
// inserted and false.
template<typename T, typename Compare>
std::pair<qsizetype, bool> bisect(const QList<T> &array, const T &object, Compare &compare)
{
    qsizetype low = 0;
    qsizetype high = array.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        switch (toComparisonResult(std::invoke(compare, array[middle], object))) {
        case QVComparisonResult::Ascending:
            high = middle;
            break;
        case QVComparisonResult::Descending:
            low = middle + 1;
            break;
        case QVComparisonResult::Same:
            return {middle, true};
        }
    }
    return {low, false};
}
} // namespace QVSortedSearchDetail

// The index of a hit; without one, where the object would be inserted.
template<typename T, typename Compare>
qsizetype nearestIndexOfObjectAssumingSorted(const QList<T> &array, const T &object, Compare compare)
{
    return QVSortedSearchDetail::bisect(array, object, compare).first;
}

// The index of a hit; nothing without one.
template<typename T, typename Compare>
std::optional<qsizetype> indexOfObjectAssumingSorted(const QList<T> &array, const T &object, Compare compare)
{
    const auto [index, found] = QVSortedSearchDetail::bisect(array, object, compare);
    return found ? std::optional<qsizetype>(index) : std::nullopt;
}

// Inserts the object at the nearest index; returns that index.
template<typename T, typename Compare>
qsizetype insertObjectAssumingSorted(QList<T> &array, const T &object, Compare compare)
{
    const qsizetype index = nearestIndexOfObjectAssumingSorted(array, object, std::move(compare));
    array.insert(index, object);
    return index;
}

// ---------------------------------------------------------------------------
// Sets.

// A set of the elements of any iterable collection.
template<typename Collection> auto setWithCollection(const Collection &collection)
{
    QSet<std::remove_cvref_t<decltype(*std::begin(collection))>> set;
    for (const auto &element : collection)
        set.insert(element);
    return set;
}

// A copy of the set with the collection's elements added (removed).
template<typename T, typename Collection>
QSet<T> setByAddingObjectsFromCollection(const QSet<T> &set, const Collection &collection)
{
    QSet<T> result = set;
    for (const auto &element : collection)
        result.insert(element);
    return result;
}

template<typename T, typename Collection>
QSet<T> setByRemovingObjectsFromCollection(const QSet<T> &set, const Collection &collection)
{
    QSet<T> result = set;
    for (const auto &element : collection)
        result.remove(element);
    return result;
}

template<typename T> QSet<T> setByIntersectingWithObjectsFromSet(const QSet<T> &set, const QSet<T> &other)
{
    QSet<T> result = set;
    result.intersect(other);
    return result;
}

// True as soon as the predicate holds for an element.
template<typename T, typename Predicate> bool containsObjectPassingTest(const QSet<T> &set, Predicate predicate)
{
    return std::any_of(set.cbegin(), set.cend(), [&](const T &element) { return std::invoke(predicate, element); });
}

// False as soon as the predicate fails for an element; true for an empty set.
template<typename T, typename Predicate> bool allObjectsPassTest(const QSet<T> &set, Predicate predicate)
{
    return std::all_of(set.cbegin(), set.cend(), [&](const T &element) { return std::invoke(predicate, element); });
}

// The elements for which the block (element, bool &stop) answers true; the
// walk ends when the block sets stop (the element of that call still counts).
template<typename T, typename Predicate> QSet<T> setWithObjectsPassingTest(const QSet<T> &set, Predicate predicate)
{
    QSet<T> result;
    bool stop = false;
    for (auto it = set.cbegin(); it != set.cend() && !stop; ++it) {
        if (std::invoke(predicate, *it, stop))
            result.insert(*it);
    }
    return result;
}

// The member equal to the object when there is one; otherwise the object,
// after adding it. Interns values: equal inputs come back as one shared value.
template<typename T> T enforcedMember(QSet<T> &set, const T &object)
{
    const auto it = set.constFind(object);
    if (it != set.cend())
        return *it;
    set.insert(object);
    return object;
}

// ---------------------------------------------------------------------------
// Objects and values.

// Abstract methods call this: throws std::logic_error "Abstract method
// '<method>' must be implemented in concrete subclass <className>".
[[noreturn]] void QVSubclassResponsibility(const QString &method, const QString &className);

// Edge insets travel as QMarginsF (top, left, bottom and right as its
// members); these box them into a QVariant and back (zero insets for a
// value that holds none).
QVariant valueWithEdgeInsets(const QMarginsF &insets);
QMarginsF edgeInsetsValue(const QVariant &value);

} // namespace zinnor
