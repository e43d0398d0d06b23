// Pairs an object with a sort key, for objects that carry no suitable order
// of their own: wrap each object with its float or string key, sort the
// wrappers with compare(), and unwrap. Found items are sorted by domain this
// way.
//
// A float wrapper orders by the float values (smaller first); a string
// wrapper by the strings' UTF-16 units (case-sensitive: "B" before "a"). A
// wrapper compared with one of the other kind reads the other's key in its own
// kind: floatValue() of a string wrapper is the number its string starts with,
// stringValue() of a float wrapper the number written out. A wrapper made
// without a key is the same as everything.
#pragma once

#include "QVRange.h"
#include "QVScalarValue.h"

#include <QList>
#include <QString>
#include <algorithm>

namespace zinnor {

template<typename T> class QVObjectWrapper
{
public:
    explicit QVObjectWrapper(T object)
        : m_object(std::move(object))
    { }
    static QVObjectWrapper wrapperWithObject(T object, float floatValue)
    {
        QVObjectWrapper wrapper(std::move(object));
        wrapper.m_kind = Kind::Float;
        wrapper.m_floatValue = floatValue;
        return wrapper;
    }
    static QVObjectWrapper wrapperWithObject(T object, const QString &stringValue)
    {
        QVObjectWrapper wrapper(std::move(object));
        wrapper.m_kind = Kind::String;
        wrapper.m_stringValue = stringValue;
        return wrapper;
    }

    const T &object() const { return m_object; }

    float floatValue() const { return m_kind == Kind::String ? float(stringDoubleValue(m_stringValue)) : m_floatValue; }
    QString stringValue() const
    {
        return m_kind == Kind::Float ? QString::number(double(m_floatValue), 'g', 7) : m_stringValue;
    }

    QVComparisonResult compare(const QVObjectWrapper &other) const
    {
        switch (m_kind) {
        case Kind::Float: {
            const float otherValue = other.floatValue();
            if (m_floatValue < otherValue)
                return QVComparisonResult::Ascending;
            return m_floatValue > otherValue ? QVComparisonResult::Descending : QVComparisonResult::Same;
        }
        case Kind::String:
            return toComparisonResult(m_stringValue.compare(other.stringValue(), Qt::CaseSensitive) <=> 0);
        case Kind::None:
            break;
        }
        return QVComparisonResult::Same;
    }

    // For sorting algorithms that take a "less than".
    bool operator<(const QVObjectWrapper &other) const { return compare(other) == QVComparisonResult::Ascending; }

private:
    enum class Kind { None, Float, String };

    T m_object;
    Kind m_kind = Kind::None;
    float m_floatValue = 0;
    QString m_stringValue;
};

// The wrapped objects, in order.
template<typename T> QList<T> unwrappedObjects(const QList<QVObjectWrapper<T>> &wrappers)
{
    QList<T> objects;
    objects.reserve(wrappers.size());
    for (const QVObjectWrapper<T> &wrapper : wrappers)
        objects.append(wrapper.object());
    return objects;
}

} // namespace zinnor
