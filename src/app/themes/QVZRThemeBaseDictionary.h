// The built-in values of the base theme, the end of every theme's parent
// chain: one value for every attribute the window draws with (for a font its
// "Name" and "Size", for a shadow its "Color", "Offset" and "BlurRadius", for
// a gradient its dictionary), so that every look-up ends in a value. Other
// themes override what they like; values that refer to "@defaultTextColor"
// and kin follow a child's redefinition of those keys. Numbers are reals
// except the five that count or enumerate (material, shadow style, widths,
// inner-shadow repeat), which are integers. QVZRTheme reads it as the parent
// of every theme that names none.
#pragma once

#include <QVariantMap>

namespace zinnor {

// The base theme's dictionary, built once; any thread.
const QVariantMap &QVZRThemeBaseDictionary();

} // namespace zinnor
