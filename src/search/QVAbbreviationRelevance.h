// The weight by which the matcher keeps and orders a matching item: the match
// score times the item kind's base rating, raised by how often the item was
// chosen, by an abbreviation habit (which ranks above every item without one)
// and by a very recent use. Called for every matching candidate of a search.
#pragma once

#include <QtGlobal>

// secondsSinceLastAccess is negative when no access is recorded.
float QVAbbreviationRelevance(qint64 useCount, qint64 habitPlace, qint64 secondsSinceLastAccess, float score,
                              float baseRating);
