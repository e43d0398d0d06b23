// Class names that the text input library spells out as strings although it cannot see
// their classes, or that no class here carries; see QVZRStoredClassNames.h
// for why they exist. Nothing here may change: the strings are stored in
// files users already have.
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRStoredClassNames {

using Name = QLatin1StringView;

// The action that the calendar text input handler makes.
inline constexpr Name AddReminderAction{"QVZRAddReminderAction"};

} // namespace QVZRStoredClassNames

} // namespace zinnor
