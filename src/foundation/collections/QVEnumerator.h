// An enumerator: hands out the objects of some sequence one at a time until
// it answers "no more" (an empty optional), and keeps answering so afterwards.
// The text enumerators, the field enumerator and the nested enumerator are
// enumerators; callers that only walk take a QVEnumerator<T>.
#pragma once

#include <QList>
#include <memory>
#include <optional>

namespace zinnor {

template<typename T> class QVEnumerator
{
public:
    using value_type = T;

    virtual ~QVEnumerator() = default;

    // The next object, or an empty optional at the end.
    virtual std::optional<T> nextObject() = 0;

    // The next object without a copy: valid until the next call or until the
    // enumerator goes away; null at the end. Walks that only look at the
    // objects (the search over every item) read them this way. Enumerators
    // that hold their objects override it; this one keeps a copy of
    // nextObject()'s answer.
    virtual const T *nextObjectPointer()
    {
        m_current = nextObject();
        return m_current ? &*m_current : nullptr;
    }

    // The objects not yet handed out, in order; the enumerator is at its end
    // afterwards.
    QList<T> allObjects()
    {
        QList<T> objects;
        while (std::optional<T> object = nextObject())
            objects.append(std::move(*object));
        return objects;
    }

private:
    // The object nextObjectPointer() handed out last.
    std::optional<T> m_current;
};

// An enumerator over the elements of a list, in order.
template<typename T> class QVListEnumerator : public QVEnumerator<T>
{
public:
    explicit QVListEnumerator(QList<T> objects)
        : m_objects(std::move(objects))
    { }

    std::optional<T> nextObject() override
    {
        if (m_next >= m_objects.size())
            return std::nullopt;
        return m_objects.at(m_next++);
    }
    const T *nextObjectPointer() override
    {
        if (m_next >= m_objects.size())
            return nullptr;
        return &m_objects.at(m_next++);
    }

private:
    QList<T> m_objects;
    qsizetype m_next = 0;
};

// A shared enumerator over a list, for handing to code that keeps enumerators.
template<typename T> std::shared_ptr<QVEnumerator<T>> objectEnumerator(QList<T> objects)
{
    return std::make_shared<QVListEnumerator<T>>(std::move(objects));
}

} // namespace zinnor
