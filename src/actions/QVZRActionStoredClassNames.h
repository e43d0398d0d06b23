// Class names that the actions library spells out as strings although it cannot see
// their classes, or that no class here carries; see QVZRStoredClassNames.h
// for why they exist. Nothing here may change: the strings are stored in
// files users already have.
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRStoredClassNames {

using Name = QLatin1StringView;

// Built-in actions of the other platform, known by their class names in the
// action list, the habits and the custom shortcuts, that have no class
// here: the action scanner lists them, and the action registry has none.
inline constexpr Name AddToThingsAction{"QVZRAddToThingsAction"};
inline constexpr Name CurrentSafariPageAction{"QVZRCurrentSafariPageAction"};
inline constexpr Name ThingsListAction{"QVZRThingsListAction"};

inline constexpr Name ActionsWithoutClass[] = {
    AddToThingsAction,
    ThingsListAction,
};

// Built-in actions of a higher library (the clipboard, the window
// controller) that the action scanner lists.
inline constexpr Name ClearClipboardHistoryAction{"QVZRClearClipboardHistoryAction"};
inline constexpr Name ClipboardHistoryAction{"QVZRClipboardHistoryAction"};
inline constexpr Name EjectAction{"QVZREjectAction"};
inline constexpr Name TagAction{"QVZRTagAction"};

} // namespace QVZRStoredClassNames

} // namespace zinnor
