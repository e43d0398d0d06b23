// Base64 of a string's UTF-8 bytes, and back. Used by text transformations
// and by readers of data that other programs store as Base64 text.
#pragma once

#include <QString>

namespace zinnor {

// Standard alphabet with "=" padding, on one line.
QString base64EncodedString(const QString &string);

// The text decoded from Base64, passing over characters outside the Base64
// alphabet (line breaks, spaces), then read as UTF-8. Null when the text does
// not decode or the bytes are not UTF-8.
QString base64DecodedString(const QString &string);

} // namespace zinnor
