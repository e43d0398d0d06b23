// The switches of the abbreviation search as the user defaults hold them,
// apart from the search itself (QVAbbreviationMatcher.h): a program whose
// searches always pass the switches links neither the user defaults nor
// what stores them.
#pragma once

namespace zinnor {

// The user defaults that switch parts of the ranking off, read at the start of
// every search unless the caller passes them.
struct QVAbbreviationSearchSwitches
{
    bool usePriorityFilter = true; // "AAS_UsePriorityFilter": off, every base rating is 1.0
    bool useAbbreviationHabits = true; // "AAS_UseAbbreviationHabits": off, habit places are ignored
    bool useObjectHabits = false; // "AAS_UseObjectHabits": off, use counts are ignored
    bool useLastAccess = true; // "AAS_UseLastAccess": off, last-access times are ignored

    // The four values from the standard user defaults (registering their
    // defaults first, once per process).
    static QVAbbreviationSearchSwitches fromUserDefaults();
};

// Registers the defaults of the four switches in the standard user defaults,
// with those of the abbreviation collector ("RetypeDelay" 0.7,
// "UseCommaToStageItems" 1) and of the recent items
// ("MaximumNumberOfRecentItems" 30).
void QVRegisterAbbreviationSearchDefaults();

} // namespace zinnor
