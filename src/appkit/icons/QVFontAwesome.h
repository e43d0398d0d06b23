// The Font Awesome symbol font of the icon provider's "font-awesome:"
// identifiers: whether a text is one of its glyphs, and the glyph character
// of an identifier such as "fa-star". The font is the installed family
// "FontAwesome"; the identifiers come from the resource bundle's resource
// "FontAwesomeIdentifiers.plist" (identifier to one-character glyph string,
// as published with the font). Each is loaded once per process, on first use;
// a missing one is logged then ("Unable to load font with name
// \"FontAwesome\"", "Unable to load resource \"FontAwesomeIdentifiers.plist\"").
//
// Safe on any thread.
#pragma once

#include <QString>

namespace zinnor {

inline const QString QVFontAwesomeFontFamily = QStringLiteral("FontAwesome");

// Whether the font is installed.
bool QVFontAwesomeFontIsAvailable();

// True when the string is non-empty and the font maps its first UTF-16 unit
// to a glyph; false when the font is not available.
bool QVIsFontAwesomeGlyph(const QString &string);

// The glyph string of an identifier ("fa-" is put in front of a name that
// lacks it); a null string when the table has no such identifier or could
// not be read.
QString QVFontAwesomeCharacterForIdentifier(const QString &name);

} // namespace zinnor
