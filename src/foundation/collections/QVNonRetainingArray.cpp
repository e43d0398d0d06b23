/*
 * Formats the errors of the array template and throws them: index and empty-array errors as
 * std::out_of_range, a failed allocation as QVAllocationError. None of these functions returns, so
 * the template's checks need no else branch.
 */
#include "QVNonRetainingArray.h"

#include <QString>

namespace zinnor {

void QVNonRetainingArrayDetail::throwIndexError(const char *method, const char *relation, std::size_t index,
                                                std::size_t count)
{
    // The relation repeats the failed check: objectAtIndex: with index 3 and count 3 reads "(3 >=
    // 3)".
    throw std::out_of_range(QStringLiteral("-[QVNonRetainingArray %1] index out of bounds (%2 %3 %4)")
                                .arg(QLatin1String(method))
                                .arg(index)
                                .arg(QLatin1String(relation))
                                .arg(count)
                                .toStdString());
}

void QVNonRetainingArrayDetail::throwEmptyError()
{
    throw std::out_of_range("-[QVNonRetainingArray removeLastObject] count is 0");
}

void QVNonRetainingArrayDetail::throwResizeError(std::size_t capacity)
{
    throw QVAllocationError(
        QStringLiteral("QVNonRetainingArray: error resizing to %1 slots").arg(capacity).toStdString());
}

} // namespace zinnor
