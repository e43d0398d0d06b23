/*
 * Answers glyph questions from two function-local statics, the font and the identifier table,
 * which C++ initialises once even when several threads arrive together. The glyph test and the
 * availability check go through the font, while the identifier look-up reads just the table, so an
 * identifier can resolve on a system without the font.
 */
#include "QVFontAwesome.h"

#include "QVAppKitLogging.h"
#include "QVBundle.h"
#include "QVFont.h"
#include "QVPropertyList.h"

#include <QVariantMap>
#include <optional>

namespace zinnor {

namespace {

const QString kIdentifiersResource = QStringLiteral("FontAwesomeIdentifiers");
// The size at which the font is loaded; glyph tests do not depend on it.
constexpr qreal kFontSize = 20;

// Nothing without fonts, or when the family is not installed.
const std::optional<QFont> &fontAwesomeFont()
{
    static const std::optional<QFont> none;
    // Tested on each call ahead of the static below, so a call made while fonts are unavailable
    // does not fix the answer; a later one can still load the font.
    if (!fontsAreAvailable())
        return none;
    static const std::optional<QFont> font = [] {
        std::optional<QFont> found = fontWithName(QVFontAwesomeFontFamily, kFontSize);
        if (!found)
            qCWarning(lcAppKit, "Unable to load font with name \"%s\"", qUtf8Printable(QVFontAwesomeFontFamily));
        return found;
    }();
    return font;
}

const QVariantMap &identifierTable()
{
    static const QVariantMap table = [] {
        const auto bundle = QVBundle::resourceBundle();
        const QString path
            = bundle ? bundle->pathForResource(kIdentifiersResource, QStringLiteral("plist")) : QString();
        const QVariant contents = path.isEmpty() ? QVariant() : QVPropertyList::readFile(path);
        if (contents.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcAppKit, "Unable to load resource \"%s.plist\"", qUtf8Printable(kIdentifiersResource));
            return QVariantMap();
        }
        return contents.toMap();
    }();
    return table;
}

} // namespace

bool QVFontAwesomeFontIsAvailable()
{
    return fontAwesomeFont().has_value();
}

bool QVIsFontAwesomeGlyph(const QString &string)
{
    const std::optional<QFont> &font = fontAwesomeFont();
    return font && glyphForFirstCharacterInString(*font, string) != 0;
}

QString QVFontAwesomeCharacterForIdentifier(const QString &name)
{
    const QString identifier = name.startsWith(QLatin1String("fa-")) ? name : QStringLiteral("fa-") + name;
    const QVariant value = identifierTable().value(identifier);
    // A value of another type, such as a number, would also convert with toString(), so the type
    // is checked first.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace zinnor
