// Random order of a list (Fisher-Yates), for lists that are to be shown or
// tried in no particular order. Not for anything secret.
#pragma once

#include <QList>
#include <QRandomGenerator>
#include <utility>

namespace zinnor {

// Reorders the list in place: for each index i from the last down to 1, the
// element at i is exchanged with the one at a random index j <= i.
template<typename T> void shuffle(QList<T> &list)
{
    for (qsizetype i = list.size() - 1; i >= 1; --i) {
        const qsizetype j = qsizetype(QRandomGenerator::system()->generate() % quint32(i + 1));
        if (i != j)
            list.swapItemsAt(i, j);
    }
}

// A shuffled copy.
template<typename T> QList<T> shuffledArray(QList<T> list)
{
    shuffle(list);
    return list;
}

} // namespace zinnor
