/*
 * Builds the result by moving both by-value arguments into the members.
 */
#include "QVZRSubsearchResult.h"

namespace zinnor {

QVZRSubsearchResult::QVZRSubsearchResult(QString abbreviation, QVZRItemList items)
    : m_abbreviation(std::move(abbreviation))
    , m_items(std::move(items))
{ }

} // namespace zinnor
