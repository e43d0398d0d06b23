// Extended attributes of files as UTF-8 strings: the marks that actions and
// the index leave on files (where a download came from, a tag). A final
// symbolic link is never followed.
//
// Attribute names without a namespace are those of the user namespace on this
// system: "com.example.mark" is stored as "user.com.example.mark", and the
// names read back are given without "user.". Names with a namespace of their
// own ("user.", "trusted.", "security.", "system.") are used as they are.
//
// Write failures are logged, not returned:
// "Failed to write extended attribute '%s' to path '%@' (Error %d: %s)" and
// "Failed to remove extended attribute '%s' from path '%@' (Error %d: %s)".
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace zinnor {

// The value decoded as UTF-8; null when the attribute is missing, empty or
// not valid UTF-8.
QString readExtendedAttribute(const QUrl &url, const QString &name);
// Every user attribute whose value is a string (others are left out); nothing
// when the item has no attributes (or cannot be read).
std::optional<QVariantMap> readExtendedAttributes(const QUrl &url);
// Sets the attribute to the UTF-8 bytes of the value (no terminating zero); a
// null value removes it, and removing a missing attribute is no error.
void writeExtendedAttribute(const QUrl &url, const QString &name, const QString &value);
// A null QVariant removes the attribute; any other value is written as its
// description (numbers in decimal, YES as "1" and NO as "0").
void writeExtendedAttributes(const QUrl &url, const QVariantMap &attributes);

} // namespace zinnor
