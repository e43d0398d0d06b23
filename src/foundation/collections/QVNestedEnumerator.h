// An enumerator that walks the objects of several enumerators one after the
// other: its enclosing enumerator yields inner enumerators, and it hands out
// each inner enumerator's objects in turn. The history scanner uses it to read
// one row enumerator per history database as one stream.
//
// Inner enumerators that yield nothing, and null entries, are passed over:
// the walk ends only when the enclosing enumerator is exhausted, so every
// non-empty inner enumerator is reached.
#pragma once

#include "QVEnumerator.h"

namespace zinnor {

template<typename T> class QVNestedEnumerator : public QVEnumerator<T>
{
public:
    using InnerEnumerator = std::shared_ptr<QVEnumerator<T>>;

    explicit QVNestedEnumerator(std::shared_ptr<QVEnumerator<InnerEnumerator>> enclosingEnumerator)
        : m_enclosingEnumerator(std::move(enclosingEnumerator))
    {
        advanceToNextInnerEnumerator();
    }

    std::optional<T> nextObject() override
    {
        while (m_currentEnumerator) {
            if (std::optional<T> object = m_currentEnumerator->nextObject())
                return object;
            advanceToNextInnerEnumerator();
        }
        return std::nullopt;
    }

private:
    // The next non-null inner enumerator, or none when the enclosing
    // enumerator has no more.
    void advanceToNextInnerEnumerator()
    {
        m_currentEnumerator = nullptr;
        if (!m_enclosingEnumerator)
            return;
        while (std::optional<InnerEnumerator> inner = m_enclosingEnumerator->nextObject()) {
            if (*inner) {
                m_currentEnumerator = std::move(*inner);
                return;
            }
        }
        m_enclosingEnumerator = nullptr;
    }

    std::shared_ptr<QVEnumerator<InnerEnumerator>> m_enclosingEnumerator;
    InnerEnumerator m_currentEnumerator;
};

// A nested enumerator over an enumerator of enumerators.
template<typename T>
std::shared_ptr<QVNestedEnumerator<T>>
nestedEnumerator(std::shared_ptr<QVEnumerator<std::shared_ptr<QVEnumerator<T>>>> enclosingEnumerator)
{
    return std::make_shared<QVNestedEnumerator<T>>(std::move(enclosingEnumerator));
}

} // namespace zinnor
