// Class names that the code spells out as strings, kept in tables so that
// they can be found and checked: one table per library that names them, so
// that a change to one rebuilds only that library's users.
//
// Every class of ours that is made or compared by name writes its name once,
// in its `static QString staticClassName()`, and every caller that can see
// the class uses `T::staticClassName()`, so the compiler catches a misspelt
// or renamed class. What remains are names the compiler cannot check:
//
// - names that no class of ours carries, because configuration files,
//   habits and shortcuts written on the other platform store them (a rule
//   kind, a scanner, a built-in action) and they must go on loading and
//   comparing exactly as before, although this build has no such class;
// - names of classes in a higher library, asked for by a lower one that
//   cannot include the class (it makes them through a registry the higher
//   library fills). StoredClassNamesTest and ClipboardClassNamesTest check
//   each against the class's staticClassName().
//
// Nothing here may change: the strings are stored in files users already
// have. A name goes into the table of the lowest library that asks for it;
// the tables of the libraries above are QVZRIndexStoredClassNames.h (the
// index configuration), QVZRTextInputStoredClassNames.h (the text input
// handlers) and QVZRActionStoredClassNames.h (the actions).
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRStoredClassNames {

using Name = QLatin1StringView;

// Classes of a higher library that the items name: the actions rule the
// script items, the bookmarks and history rules and the URL text input
// handler the URL items, the calendar and search template handlers their
// items, the service items their workflow kind (also the index inspector's).
inline constexpr Name ActionsRule{"QVZRActionsRule"};
inline constexpr Name BookmarksRule{"QVZRBookmarksRule"};
inline constexpr Name CalendarTextInputHandler{"QVZRCalendarTextInputHandler"};
inline constexpr Name HistoryRule{"QVZRHistoryRule"};
inline constexpr Name SearchTemplateTextInputHandler{"QVZRSearchTemplateTextInputHandler"};
inline constexpr Name URLTextInputHandler{"QVZRURLTextInputHandler"};
inline constexpr Name WorkflowServiceItem{"QVZRWorkflowServiceItem"};

} // namespace QVZRStoredClassNames

} // namespace zinnor
