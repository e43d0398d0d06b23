// The weight by which the matcher keeps and orders a matching item: the match
// score times the item kind's base rating, raised by how often the item was
// chosen, by an abbreviation habit (which ranks above every item without one)
// and by a very recent use. Called for every matching candidate of a search,
// so it is inline: without habits it comes down to one multiplication.
#pragma once

#include <QtGlobal>

namespace zinnor {

namespace QVAbbreviationRelevanceTunables {
// Each use closes part of the gap to 1: 1 - UseCountDamping / (useCount + UseCountDamping).
inline constexpr double UseCountDamping = 0.8;
// A use within this many seconds adds 1, above every match not used just now.
inline constexpr qint64 JustUsedSeconds = 30;
// A use within this many seconds closes part of the gap to 1, less as it ages.
inline constexpr qint64 RecentlyUsedSeconds = 600;
} // namespace QVAbbreviationRelevanceTunables

// secondsSinceLastAccess is negative when no access is recorded.
inline float QVAbbreviationRelevance(qint64 useCount, qint64 habitPlace, qint64 secondsSinceLastAccess, float score,
                                     float baseRating)
{
    using namespace QVAbbreviationRelevanceTunables;
    float relevance = score * baseRating;
    if (useCount >= 1)
        relevance
            = float(relevance + (1.0 - relevance) * (1.0 - UseCountDamping / (double(useCount) + UseCountDamping)));
    if (habitPlace >= 1)
        return relevance + float(habitPlace) + 1.0f;
    if (secondsSinceLastAccess < 0 || secondsSinceLastAccess >= RecentlyUsedSeconds)
        return relevance;
    if (secondsSinceLastAccess < JustUsedSeconds)
        return relevance + 1.0f;
    return float(relevance + (1.0 - relevance) * (1.0 - double(secondsSinceLastAccess) / double(RecentlyUsedSeconds)));
}

} // namespace zinnor
