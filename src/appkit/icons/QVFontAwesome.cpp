#include "QVFontAwesome.h"

#include "QVAppKitLogging.h"
#include "QVBundle.h"
#include "QVPropertyList.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QRawFont>
#include <QVariantMap>

namespace {

const QString kIdentifiersResource = QStringLiteral("FontAwesomeIdentifiers");
// The size at which the font is loaded; glyph tests do not depend on it.
constexpr int kFontSize = 20;

// Fonts exist only in a process with a GUI application.
bool fontsAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The font engine behind a raw font is not made for concurrent use.
QMutex fontMutex;

const QRawFont *fontAwesomeFont()
{
    if (!fontsAvailable())
        return nullptr;
    static const QRawFont *font = []() -> const QRawFont * {
        if (QFontDatabase::hasFamily(QVFontAwesomeFontFamily)) {
            QFont font(QVFontAwesomeFontFamily);
            font.setPixelSize(kFontSize);
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid() && raw.familyName() == QVFontAwesomeFontFamily)
                return new QRawFont(raw);
        }
        qCWarning(lcAppKit, "Unable to load font with name \"%s\"", qUtf8Printable(QVFontAwesomeFontFamily));
        return nullptr;
    }();
    return font;
}

const QVariantMap &identifierTable()
{
    static const QVariantMap table = [] {
        const auto bundle = QVBundle::mainBundle();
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
    return fontAwesomeFont() != nullptr;
}

bool QVIsFontAwesomeGlyph(const QString &string)
{
    if (string.isEmpty())
        return false;
    const QRawFont *font = fontAwesomeFont();
    if (!font)
        return false;
    QMutexLocker locker(&fontMutex);
    const QList<quint32> glyphs = font->glyphIndexesForString(string.left(1));
    return !glyphs.isEmpty() && glyphs.first() != 0;
}

QString QVFontAwesomeCharacterForIdentifier(const QString &name)
{
    const QString identifier = name.startsWith(QLatin1String("fa-")) ? name : QStringLiteral("fa-") + name;
    const QVariant value = identifierTable().value(identifier);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
