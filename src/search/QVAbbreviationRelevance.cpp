#include "QVAbbreviationRelevance.h"

namespace {
// Each use closes part of the gap to 1: 1 - UseCountDamping / (useCount + UseCountDamping).
constexpr double UseCountDamping = 0.8;
// A use within this many seconds adds 1, above every match not used just now.
constexpr qint64 JustUsedSeconds = 30;
// A use within this many seconds closes part of the gap to 1, less as it ages.
constexpr qint64 RecentlyUsedSeconds = 600;
} // namespace

float QVAbbreviationRelevance(qint64 useCount, qint64 habitPlace, qint64 secondsSinceLastAccess, float score,
                              float baseRating)
{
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
