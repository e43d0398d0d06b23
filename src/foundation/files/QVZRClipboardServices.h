// The services of the clipboard history and snippets that the path and
// string helpers of this library and the item model need: stripping the
// hidden special extension of snippet files from a shown file name, the
// snippet property-list extension (which the URL item's icon also asks for
// its scheme), and the display name of the application that a clipboard
// entry came from. They live here because
// these helpers sit below the clipboard subsystem; its clipboard history
// answers its application names through QVZRAppNameFromNormalizedAppBundleIdentifier.
#pragma once

#include <QString>

namespace zinnor {

// The name without its last 20 characters when those are "." and the
// special snippet extension (recognised by its SHA-256 digest); otherwise
// the name unchanged.
QString QVZRStripHashedFileNameSuffix(const QString &fileName);

// Whether the string is the snippet property-list extension, recognised by
// the SHA-256 digest of its UTF-8 form; once a string matched, later ones are
// compared with it directly. Any thread.
bool QVZRIsHashedSpecialExtension(const QString &string);
// Whether the path's extension is that extension.
bool QVZRPathHasHashedSpecialExtension(const QString &path);
// The same test, for a URL's scheme (the URL item's icon).
bool QVZRIsHashedSpecialExtensionForURL(const QString &string);

// The display name of the installed application with this identifier (its
// desktop entry's name in the user's language), a fixed name for one
// password manager that copies to the clipboard without an entry of its
// own, or a null string.
QString QVZRAppNameFromNormalizedAppBundleIdentifier(const QString &bundleIdentifier);

} // namespace zinnor
