/*
 * Finds theme bundles on disk, loads each with its chain of parents, and answers look-ups of
 * colours, fonts, numbers, images, shadows and gradients by key; it also draws icons, badges and
 * tag discs from those values. The typed look-ups get their raw value through resolve(), which
 * asks a theme's own dictionary, then its parents, and follows "@name" references starting again
 * from the theme first asked. Results are kept in caches for each theme, and look-ups that can
 * refer to each other are bracketed by enter() and leave(), which share one stack to detect
 * cycles. The bound window's pixel ratio selects between "@1x" and "@2x" entries, so a change
 * across 1.0 empties the caches of the whole chain. A theme has to be loaded through
 * themeWithBundle(), since most methods rely on the info dictionary and parent set there.
 */
#include "QVZRTheme.h"

#include "QVBezierPath.h"
#include "QVBundle.h"
#include "QVColor.h"
#include "QVError.h"
#include "QVFont.h"
#include "QVPropertyList.h"
#include "QVRange.h"
#include "QVRegularFile.h"
#include "QVUserDefaults.h"
#include "QVVersionNumber.h"
#include "QVZRAppLogging.h"
#include "QVZRApplicationSupport.h"
#include "QVZRItemListImageCell.h"
#include "QVZRThemeBaseDictionary.h"
#include "QVZRThemeExpression.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zinnor {

namespace {

// Counters shared by all themes of the process. entryForKey() raises them, so a look-up answered
// from a cache costs nothing here, and one that climbs to a parent counts once for each theme
// asked.
quint64 s_dictionaryReads = 0;
QHash<QString, quint64> s_dictionaryReadsByKey;

// A whole-value reference: "@" and one or more word characters, nothing else.
bool isReference(const QVariant &value, QString *name = nullptr)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    // \z, not $: "$" would also match before a final line feed.
    static const QRegularExpression reference(QStringLiteral("\\A@(\\w+)\\z"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Captured text is the name without its "@": "@accent" gives "accent", while "@accent * 2" is
    // no reference and is left to the expression or colour parser.
    const QRegularExpressionMatch match = reference.match(value.toString());
    if (!match.hasMatch())
        return false;
    if (name)
        *name = match.captured(1);
    return true;
}

// Booleans count as numbers here, so a true in a dictionary reads as 1. Text does not, even when
// it holds digits: the callers parse it by their own rules.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

qreal systemFontPixelSize(QFontDatabase::SystemFont which = QFontDatabase::GeneralFont)
{
    // QFontInfo gives the size of the font as matched. QFont::pixelSize() would be -1 for a font
    // whose size was set in points.
    return QFontInfo(QFontDatabase::systemFont(which)).pixelSize();
}

// Font sizes a theme may name instead of a number.
std::optional<qreal> namedFontSize(const QString &name)
{
    if (name == QLatin1String("systemFontSize"))
        return systemFontPixelSize();
    // Both names give the same size, that of the smallest readable font. An unknown name gives no
    // value, and fontForKey() then reads the entry as a number.
    if (name == QLatin1String("smallSystemFontSize") || name == QLatin1String("labelFontSize"))
        return systemFontPixelSize(QFontDatabase::SmallestReadableFont);
    return std::nullopt;
}

// Fonts a theme may name by their system role ("boldSystemFont").
std::optional<QFont> namedFont(const QString &name)
{
    // Names without a counterpart among Qt's system fonts share the general font. The bold one is
    // listed as the general font too and gets its weight after the look-up.
    static const QHash<QString, QFontDatabase::SystemFont> roles = {
        {QStringLiteral("systemFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("boldSystemFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("labelFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("messageFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("controlContentFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("menuFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("menuBarFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("paletteFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("toolTipsFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("userFont"), QFontDatabase::GeneralFont},
        {QStringLiteral("titleBarFont"), QFontDatabase::TitleFont},
        {QStringLiteral("userFixedPitchFont"), QFontDatabase::FixedFont},
    };
    const auto role = roles.constFind(name);
    if (role == roles.constEnd())
        return std::nullopt;
    QFont font = QFontDatabase::systemFont(*role);
    if (name == QLatin1String("boldSystemFont"))
        font.setBold(true);
    return font;
}

using QVZRThemeFonts::withPixelSize;

// The system font in the weight that a face's name ends with ("Avenir Next
// Demi Bold" gives a demi-bold system font), so that a theme whose fonts are
// not installed keeps the contrast between its faces.
QFont systemFontWithWeightOfName(const QString &name)
{
    // The first match wins, so a longer word has to stand before the word it ends with: "demibold"
    // before "bold", "ultralight" before "light". With "bold" first, "Avenir Next Demi Bold" would
    // come out bold instead of demi-bold.
    static const QList<std::pair<QLatin1String, QFont::Weight>> weights = {
        {QLatin1String("ultralight"), QFont::ExtraLight}, {QLatin1String("extralight"), QFont::ExtraLight},
        {QLatin1String("thin"), QFont::Thin},             {QLatin1String("light"), QFont::Light},
        {QLatin1String("regular"), QFont::Normal},        {QLatin1String("medium"), QFont::Medium},
        {QLatin1String("demibold"), QFont::DemiBold},     {QLatin1String("semibold"), QFont::DemiBold},
        {QLatin1String("extrabold"), QFont::ExtraBold},   {QLatin1String("ultrabold"), QFont::ExtraBold},
        {QLatin1String("heavy"), QFont::Black},           {QLatin1String("black"), QFont::Black},
        {QLatin1String("bold"), QFont::Bold},
    };
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QString compact = name.toLower();
    // Spaces and hyphens go, so "Demi Bold", "Demi-Bold" and "DemiBold" all end with "demibold". A
    // name with no weight word, or an empty one, leaves the system font as it is.
    compact.remove(u' ').remove(u'-');
    for (const auto &[word, weight] : weights) {
        if (compact.endsWith(word)) {
            font.setWeight(weight);
            break;
        }
    }
    return font;
}

// Font names of themes that are not installed here. Themes name fonts of
// another system ("Avenir Next", "Lucida Grande", the base theme's own):
// each name is looked for once a run and then drawn in the desktop's font.
// That is how themes are drawn here, no fault, so it is logged only when
// asked for (zinnor.app.themes.fonts.debug=true), and then only the first
// missing name, since a theme made elsewhere misses most of its fonts at
// once.
Q_LOGGING_CATEGORY(lcThemeFonts, "zinnor.app.themes.fonts", QtInfoMsg)

struct MissingThemeFonts
{
    // Guards both members below; each access in the functions that follow holds it.
    QMutex mutex;
    QSet<QString> names;
    // Set with the first missing name and from then on suppresses the message for other names too.
    bool logged = false;
};

MissingThemeFonts &missingThemeFonts()
{
    static MissingThemeFonts fonts;
    return fonts;
}

bool isKnownMissingFont(const QString &name)
{
    // Lets fontForKey() skip the search for a font that has already failed once, whichever theme
    // or key asked for it.
    MissingThemeFonts &fonts = missingThemeFonts();
    const QMutexLocker locker(&fonts.mutex);
    return fonts.names.contains(name);
}

// Notes a font that is not installed; whether it is the run's first, to log.
bool noteMissingFont(const QString &name)
{
    MissingThemeFonts &fonts = missingThemeFonts();
    const QMutexLocker locker(&fonts.mutex);
    fonts.names.insert(name);
    // std::exchange returns the old flag while setting it, so exactly one caller gets true until
    // the state is reset. Insertion and test happen under one lock, so two threads cannot both be
    // first.
    return !std::exchange(fonts.logged, true);
}

// The image of a theme's file; a null image for a file that is no regular
// file, which is never opened. A resource the bundle lacks has no path, and
// opening an empty path would only fill the log with Qt's complaints.
QImage imageAtPath(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    // QImageReader does not take ownership of the device, so the file is declared before the
    // reader and is destroyed after it.
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path);
    if (!file)
        return QImage();
    // The suffix is passed as the format to read, as in "png" for "arrow.png".
    QImageReader reader(file.get(), QFileInfo(path).suffix().toLatin1());
    return reader.read();
}

QVImage imageNamedInBundle(const QVBundle &bundle, const QString &name)
{
    if (name.isEmpty())
        return {};
    // The first extension with a readable image at either resolution wins; a "png" hides a "jpg"
    // of the same name. The plain and "@2x" files are paired only within one extension.
    for (const QString &extension : {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("svg")}) {
        const QString path = bundle.pathForResource(name, extension);
        const QString retinaPath = bundle.pathForResource(name + QStringLiteral("@2x"), extension);
        const QImage image = imageAtPath(path);
        QImage retina = imageAtPath(retinaPath);
        if (image.isNull() && retina.isNull())
            continue;
        // With a ratio of 2 a file of 64 by 64 pixels measures 32 by 32 units, the same as its
        // plain partner. Without it the two representations would differ in size.
        retina.setDevicePixelRatio(2.0);
        // The plain image comes first when there is one and the "@2x" image joins it as a second
        // representation. With the "@2x" file alone, that becomes the only representation.
        QVImage result(image.isNull() ? retina : image);
        if (!image.isNull() && !retina.isNull())
            result.addRepresentation(retina);
        return result;
    }
    return {};
}

QString descriptionOf(const QVariant &value)
{
    // Qt would write a boolean as "true" or "false"; themes are read with "1" and "0". A value
    // that has no text form, such as a map, comes out as its debug output.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// The identifiers of the themes being loaded, outermost first: a parent that
// is among them would make the chain endless.
QStringList &themesBeingLoaded()
{
    // One list for all nested loads: themeWithBundle() appends an identifier before it loads the
    // parent and takes it off afterwards, so outside of a load the list is empty.
    static QStringList identifiers;
    return identifiers;
}

} // namespace

// MARK: Finding themes

void QVZRTheme::registerDefaults()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the registration, so later calls return at once. themeWithBundle() and
    // preferredThemeForAppearance() both call this, and either may be the first.
    registered = true;
    QVUserDefaults::standardUserDefaults().registerDefaults(
        {{themeDefaultsKey(), defaultThemeIdentifier()}, {themeAppearanceDefaultsKey(), 0}});
}

QString QVZRTheme::defaultThemeIdentifier()
{
    const std::shared_ptr<QVBundle> main = QVBundle::resourceBundle();
    // Without a resource bundle the identifier is just ".theme.Default". baseThemeIdentifier()
    // below is built the same way.
    return (main ? main->bundleIdentifier() : QString()) + QStringLiteral(".theme.Default");
}

QString QVZRTheme::baseThemeIdentifier()
{
    const std::shared_ptr<QVBundle> main = QVBundle::resourceBundle();
    return (main ? main->bundleIdentifier() : QString()) + QStringLiteral(".theme.Base");
}

const QVariantMap &QVZRTheme::baseThemeDictionary()
{
    return QVZRThemeBaseDictionary();
}

QStringList QVZRTheme::themesDirectoryPaths()
{
    // The order matters: the application's folder comes first, and themeBundleWithIdentifier()
    // takes the first match, so a user's theme with the same identifier does not replace a
    // built-in one.
    QStringList paths;
    if (const std::shared_ptr<QVBundle> main = QVBundle::resourceBundle())
        paths.append(main->resourcePath() + QStringLiteral("/Themes"));
    const QString support = QVZRApplicationSupport::sharedInstance().themesFolder();
    if (!support.isEmpty())
        paths.append(support);
    return paths;
}

QList<std::shared_ptr<QVBundle>> QVZRTheme::allThemeBundles()
{
    QList<std::shared_ptr<QVBundle>> bundles;
    for (const QString &folder : themesDirectoryPaths()) {
        const QDir directory(folder);
        // Hidden folders are included and the order within a folder is whatever the file system
        // gives, so nothing may depend on which of two duplicates in one folder comes first.
        const QStringList names = directory.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        for (const QString &name : names) {
            // Compares only what follows the last dot, with case: "My.Own.zrtheme" is taken,
            // "Own.ZRTHEME" is passed over.
            if (QFileInfo(name).suffix() != QLatin1String("zrtheme"))
                continue;
            if (std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(directory.filePath(name), true))
                bundles.append(std::move(bundle));
        }
    }
    return bundles;
}

QList<std::shared_ptr<QVZRTheme>> QVZRTheme::allThemes()
{
    QList<std::shared_ptr<QVZRTheme>> themes;
    // A bundle whose theme does not load is left out of the list and does not stop the others.
    // Each theme loaded here gets its own freshly loaded parents.
    for (const std::shared_ptr<QVBundle> &bundle : allThemeBundles())
        if (std::shared_ptr<QVZRTheme> theme = themeWithBundle(bundle))
            themes.append(std::move(theme));
    return themes;
}

QList<std::shared_ptr<QVZRTheme>> QVZRTheme::compatibleThemes()
{
    const QVVersionNumber system = QVVersionNumber::currentSystemVersion();
    QList<std::shared_ptr<QVZRTheme>> themes = allThemes();
    themes.removeIf([&system](const std::shared_ptr<QVZRTheme> &theme) {
        // A missing or unreadable minimum gives no version, and the theme stays in the list; only
        // a minimum that compares as newer than the running system removes it.
        const std::optional<QVVersionNumber> minimum
            = QVVersionNumber::versionNumberWithVersionString(theme->minimumSystemVersion());
        return minimum && minimum->compare(system) > 0;
    });
    return themes;
}

std::shared_ptr<QVBundle> QVZRTheme::themeBundleWithIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return nullptr;
    // Walks the theme folders anew on each call, so a theme installed while the application runs
    // is found without a restart.
    for (const std::shared_ptr<QVBundle> &bundle : allThemeBundles())
        if (bundle->bundleIdentifier() == identifier)
            return bundle;
    return nullptr;
}

std::shared_ptr<QVZRTheme> QVZRTheme::themeWithIdentifier(const QString &identifier)
{
    const std::shared_ptr<QVBundle> bundle = themeBundleWithIdentifier(identifier);
    // Null stands for both cases, no bundle with that identifier and a bundle that fails to load.
    // themeWithBundle() relies on this when it loads a parent.
    return bundle ? themeWithBundle(bundle) : nullptr;
}

std::shared_ptr<QVZRTheme> QVZRTheme::themeWithIdentifier(const QString &identifier, bool dark)
{
    // Falls back in steps: for "x" and dark it tries "x.dark", then "x", then the base theme. The
    // result may thus be a light theme although a dark one was asked for, and is null when even
    // the base theme cannot be loaded.
    if (dark)
        if (std::shared_ptr<QVZRTheme> theme = themeWithIdentifier(identifier + QStringLiteral(".dark")))
            return theme;
    if (std::shared_ptr<QVZRTheme> theme = themeWithIdentifier(identifier))
        return theme;
    return baseTheme();
}

std::shared_ptr<QVZRTheme> QVZRTheme::preferredThemeForAppearance(bool appearanceIsDark)
{
    // The defaults have to be registered before they are read, or a user who never chose a theme
    // would give an empty identifier.
    registerDefaults();
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const qint64 appearance = defaults.integerForKey(themeAppearanceDefaultsKey());
    // A stored 0 follows the appearance passed in, 2 is dark whatever that is, and any other
    // number is light. So with a stored 1 the result is light even when appearanceIsDark is true.
    const bool dark = appearance == 2 || (appearance == 0 && appearanceIsDark);
    return themeWithIdentifier(defaults.stringForKey(themeDefaultsKey()), dark);
}

std::shared_ptr<QVZRTheme> QVZRTheme::baseTheme()
{
    // The base theme needs a bundle on disk although its properties come from
    // baseThemeDictionary(): the bundle gives its identifier, name and images.
    const std::shared_ptr<QVBundle> bundle = themeBundleWithIdentifier(baseThemeIdentifier());
    if (!bundle) {
        qCWarning(lcApp, "Error: Base theme not found");
        return nullptr;
    }
    return themeWithBundle(bundle);
}

// MARK: Loading

QVZRTheme::QVZRTheme(std::shared_ptr<QVBundle> bundle)
    : m_bundle(std::move(bundle))
{ }

QVZRTheme::~QVZRTheme() = default;

// Loads a bundle in a fixed order: info dictionary, then properties, then parent. Each step reads
// what the one before it set, and a failure at any step logs and returns null instead of a
// half-loaded theme.
std::shared_ptr<QVZRTheme> QVZRTheme::themeWithBundle(const std::shared_ptr<QVBundle> &bundle)
{
    if (!bundle)
        return nullptr;
    registerDefaults();
    bundle->invalidateCache();
    std::shared_ptr<QVZRTheme> theme(new QVZRTheme(bundle));
    // Must be set first: identifier(), localizedName(), isBaseTheme() and logTheme() all read from
    // it.
    theme->m_bundleInfoDictionary = bundle->localizedInfoDictionary();
    if (theme->identifier().isEmpty() || theme->localizedName().isEmpty()) {
        theme->logTheme(QStringLiteral("Unable to load theme (CFBundleIdentifier or CFBundleName missing)"));
        return nullptr;
    }
    if (!theme->loadThemeDictionary())
        return nullptr;
    // The base theme ends each chain with a null parent, which is what the loops over
    // m_parentTheme stop at. Without this return it would ask for the base theme as its own parent
    // and never finish.
    if (theme->isBaseTheme())
        return theme;

    QStringList &loading = themesBeingLoaded();
    // The parent is named in the properties, not in the info dictionary, so it is known only after
    // loadThemeDictionary().
    const QString parentIdentifier = theme->m_themeDictionary.value(QStringLiteral("parent")).toString();
    if (parentIdentifier.isEmpty()) {
        // A theme that names no parent inherits from the base theme. Unlike a named parent that
        // cannot be loaded, a missing base theme does not reject the theme here.
        theme->m_parentTheme = baseTheme();
        return theme;
    }
    // If A names B and B names A, loading A puts "A" in the list, loading B finds its parent "A"
    // there and returns null, and A is then rejected for its missing parent. A theme that names
    // itself is caught by the second test, as its own identifier is not in the list yet.
    if (loading.contains(parentIdentifier) || parentIdentifier == theme->identifier()) {
        theme->logTheme(
            QStringLiteral("Unable to load theme: parent theme chain returns to identifier: %1").arg(parentIdentifier));
        return nullptr;
    }
    // The list holds the descendants still waiting for their parents, so its size is the depth of
    // the recursion. The limit also stops a long chain that has no loop.
    if (loading.size() >= maximumParentChainLength) {
        theme->logTheme(QStringLiteral("Unable to load theme: parent theme chain too long at identifier: %1")
                            .arg(parentIdentifier));
        return nullptr;
    }
    // Append and removal must stay paired with no return between them; an identifier left behind
    // would make later loads look like loops.
    loading.append(theme->identifier());
    theme->m_parentTheme = themeWithIdentifier(parentIdentifier);
    loading.removeLast();
    if (!theme->m_parentTheme) {
        theme->logTheme(
            QStringLiteral("Unable to load theme: parent theme for identifier missing: %1").arg(parentIdentifier));
        return nullptr;
    }
    return theme;
}

bool QVZRTheme::loadThemeDictionary()
{
    // The base theme's properties are built in, so look-ups that reach the end of the chain do not
    // depend on a property list on disk.
    if (isBaseTheme()) {
        m_themeDictionary = baseThemeDictionary();
        return true;
    }
    const QString name = QStringLiteral("Properties");
    const QString path = m_bundle->pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty()) {
        logTheme(QStringLiteral("%1.plist file not found in %2").arg(name, bundlePath()));
        return false;
    }
    // A theme is outside data: its properties may be anything under that
    // name, a FIFO or a link to a device among them.
    QVError error;
    // The size limit applies to the reading itself, so an oversized file is refused before any
    // parsing.
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVPropertyList::MaximumFileSize, &error);
    if (!data) {
        logTheme(QStringLiteral("Error loading data from %1: %2").arg(path, error.localizedDescription()));
        return false;
    }
    const QVariant plist = QVPropertyList::fromData(*data, &error);
    if (!plist.isValid()) {
        logTheme(QStringLiteral("Error while parsing %1: %2").arg(path, error.localizedDescription()));
        return false;
    }
    // A property list may have an array or a single value at its root; the look-ups need a
    // dictionary.
    if (plist.typeId() != QMetaType::QVariantMap) {
        logTheme(QStringLiteral("Error: %1 is not a dictionary plist").arg(path));
        return false;
    }
    // Assigned only after all checks have passed, so a failed read leaves the dictionary as it
    // was.
    m_themeDictionary = plist.toMap();
    return true;
}

void QVZRTheme::logTheme(const QString &message) const
{
    // Shared by all theme objects and kept for the whole run, since themes are loaded again each
    // time the folders are listed. A bundle gets one message per path, so a later problem of the
    // same bundle stays silent. Themes without a path log each time.
    static QSet<QString> loggedPaths;
    const QString path = bundlePath();
    if (!path.isEmpty()) {
        if (loggedPaths.contains(path))
            return;
        loggedPaths.insert(path);
    }
    qCWarning(lcApp).noquote() << QStringLiteral("Theme \"%1\" (%2): %3 (%4)")
                                      .arg(
                                          m_bundleInfoDictionary.value(QStringLiteral("CFBundleName")).toString(),
                                          m_bundleInfoDictionary.value(QStringLiteral("CFBundleIdentifier")).toString(),
                                          message, path);
}

void QVZRTheme::logOnce(const QString &token, const QString &message)
{
    // The token, not the message, decides whether something was logged. The set belongs to this
    // theme and is cleared by emptyCaches(), so after a reload a problem that is still there is
    // reported again.
    if (m_loggedOnce.contains(token))
        return;
    m_loggedOnce.insert(token);
    qCWarning(lcApp).noquote() << message;
}

// MARK: Properties

QString QVZRTheme::identifier() const
{
    return m_bundleInfoDictionary.value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString QVZRTheme::localizedName() const
{
    return m_bundleInfoDictionary.value(QStringLiteral("CFBundleName")).toString();
}

QString QVZRTheme::localizedDescription() const
{
    return m_bundleInfoDictionary.value(QStringLiteral("ZRThemeDescription")).toString();
}

QString QVZRTheme::version() const
{
    return m_bundleInfoDictionary.value(QStringLiteral("CFBundleVersion")).toString();
}

QString QVZRTheme::minimumSystemVersion() const
{
    return m_bundleInfoDictionary.value(QStringLiteral("LSMinimumSystemVersion")).toString();
}

QString QVZRTheme::bundlePath() const
{
    return m_bundle ? m_bundle->bundlePath() : QString();
}

QVZRTheme::Origin QVZRTheme::origin() const
{
    // The default theme is recognised by its identifier, wherever its bundle lies; only the other
    // two origins are told apart by path.
    if (identifier() == defaultThemeIdentifier())
        return DefaultOrigin;
    const std::shared_ptr<QVBundle> main = QVBundle::resourceBundle();
    // The added "/" keeps a neighbour out: with the application at "/opt/zr", a theme under
    // "/opt/zr-extra" would otherwise pass as part of it.
    if (main && bundlePath().startsWith(QDir::cleanPath(main->bundlePath()) + u'/'))
        return ApplicationOrigin;
    return UserOrigin;
}

bool QVZRTheme::isDark() const
{
    // Darkness is a matter of naming: the same ".dark" suffix that themeWithIdentifier() appends.
    // Nothing in the properties has a say.
    return identifier().endsWith(QLatin1String(".dark"));
}

bool QVZRTheme::isBaseTheme() const
{
    return identifier() == baseThemeIdentifier();
}

bool QVZRTheme::isEqual(const QVZRTheme &other) const
{
    // Compares the theme's own bundle and dictionaries. Parents, the bound window and the caches
    // play no part.
    return bundlePath() == other.bundlePath() && m_bundleInfoDictionary == other.m_bundleInfoDictionary
        && m_themeDictionary == other.m_themeDictionary;
}

size_t QVZRTheme::hash() const
{
    // Uses only the path and the dictionaries' keys, which isEqual() compares as well, so equal
    // themes have equal hashes. Themes that differ only in values share a hash and are told apart
    // by isEqual().
    return qHash(bundlePath()) ^ (qHash(m_bundleInfoDictionary.keys()) << 3) ^ (qHash(m_themeDictionary.keys()) >> 7);
}

quint64 QVZRTheme::dictionaryReadCount()
{
    return s_dictionaryReads;
}

const QHash<QString, quint64> &QVZRTheme::dictionaryReadCountsByKey()
{
    return s_dictionaryReadsByKey;
}

// MARK: Window and caches

void QVZRTheme::setWindow(QWindow *window)
{
    // Binding the same window again changes nothing and keeps the caches.
    if (window == m_window)
        return;
    // The old window loses its filter and connections before the new one is set; otherwise its
    // events would still reach this theme.
    if (m_window)
        m_window->removeEventFilter(this);
    for (const QMetaObject::Connection &connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    // Parents get the window as well, because each theme computes with its own state. Only this
    // theme listens to the window, and passes changes on to its parents in
    // updateRetinaAttributes().
    for (QVZRTheme *theme = this; theme; theme = theme->m_parentTheme.get())
        theme->m_window = window;
    // Runs for a null window too: the ratio is then 1.0, so an unbound theme uses the "@1x"
    // entries.
    updateRetinaAttributes();
    observeScreen(window ? window->screen() : nullptr);
    if (!window)
        return;
    // A move to another screen always starts afresh; a new scale of the same
    // screen comes as a screen signal or a window event, depending on the
    // platform and the Qt version, and counts when the ratio picks other
    // entries.
    m_windowConnections.append(connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        observeScreen(screen);
        updateRetinaAttributes();
    }));
    window->installEventFilter(this);
}

void QVZRTheme::setPixelRatioSource(PixelRatioSource source)
{
    // The source belongs to this theme alone and takes the place of the window's own ratio in
    // pixelRatio(). Setting an empty one restores the window's ratio.
    m_pixelRatioSource = std::move(source);
    followPixelRatio();
}

qreal QVZRTheme::pixelRatio() const
{
    if (!m_window)
        return 1.0;
    return m_pixelRatioSource ? m_pixelRatioSource(*m_window) : m_window->devicePixelRatio();
}

void QVZRTheme::observeScreen(QScreen *screen)
{
    // Connections to the former screen go first, so a change of its resolution no longer touches
    // this theme once the window has moved.
    for (const QMetaObject::Connection &connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_screenConnections.clear();
    if (!screen)
        return;
    const auto follow = [this] { followPixelRatio(); };
    m_screenConnections = {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, follow),
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, follow),
        connect(screen, &QScreen::geometryChanged, this, follow),
    };
}

bool QVZRTheme::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the events are not consumed, and the base class's answer lets them go on to
    // the window.
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // This event type exists from Qt 6.6 on; older versions would not compile the case.
        case QEvent::DevicePixelRatioChange:
#endif
            followPixelRatio();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QVZRTheme::followPixelRatio()
{
    // Only crossing 1.0 matters. A change from 1.25 to 2.0 keeps the caches, as both pick "@2x"
    // entries; from 1.0 to 1.5 empties them.
    if ((pixelRatio() > 1.0) != m_useRetinaAttributes)
        updateRetinaAttributes();
}

void QVZRTheme::updateRetinaAttributes()
{
    // Any ratio above 1.0 counts as retina, so a scale of 1.25 already picks the "@2x" entries.
    const bool retina = pixelRatio() > 1.0;
    // The flag has to be equal along the chain, since entryForKey() reads the one of the theme it
    // is called on. The caches go with it, because they may hold values from entries for the other
    // scale.
    for (QVZRTheme *theme = this; theme; theme = theme->m_parentTheme.get()) {
        theme->m_useRetinaAttributes = retina;
        theme->emptyCaches();
    }
}

void QVZRTheme::synchronize()
{
    // The chain itself stays as it was loaded: a changed "parent" entry has no effect until the
    // theme is loaded again through themeWithBundle(). Every cache is emptied, as a child's caches
    // also hold values inherited from its parents.
    for (QVZRTheme *theme = this; theme; theme = theme->m_parentTheme.get()) {
        // A dictionary that no longer reads keeps the one read before: the
        // window goes on drawing with it (the failure is logged).
        const QVariantMap previous = theme->m_themeDictionary;
        if (!theme->loadThemeDictionary())
            theme->m_themeDictionary = previous;
        theme->emptyCaches();
    }
}

void QVZRTheme::emptyCaches()
{
    m_primitiveCache.clear();
    m_numberCache.clear();
    m_colorCache.clear();
    m_fontCache.clear();
    m_shadowCache.clear();
    m_gradientCache.clear();
    m_imageCache.clear();
    m_parsedCache.clear();
    // Not a cache of values, but cleared with them, so that cycles still present after a reload
    // are logged once more.
    m_loggedOnce.clear();
}

// MARK: Primitive look-up

QVariant QVZRTheme::entryForKey(const QString &key) const
{
    // Counted before the search, so a key that is absent here counts as a read as well.
    ++s_dictionaryReads;
    ++s_dictionaryReadsByKey[key];
    // An entry for the current scale goes before the plain one: at 2x "rowHeight" is sought as
    // "rowHeight@2x" and then as "rowHeight". The entry for the other scale is never used as a
    // substitute.
    const auto variant
        = m_themeDictionary.constFind(key + (m_useRetinaAttributes ? QStringLiteral("@2x") : QStringLiteral("@1x")));
    if (variant != m_themeDictionary.constEnd())
        return *variant;
    return m_themeDictionary.value(key);
}

QVariant QVZRTheme::primitiveUnresolvedObjectForKey(const QString &key) const
{
    // The nearest theme with any entry wins, so a child's plain "rowHeight" goes before a parent's
    // "rowHeight@2x". References come back as written ("@other"), nothing is cached and a missing
    // key is not logged, which makes this fit for testing whether a key exists.
    for (const QVZRTheme *theme = this; theme; theme = theme->m_parentTheme.get()) {
        const QVariant value = theme->entryForKey(key);
        if (value.isValid())
            return value;
    }
    return {};
}

QVariant QVZRTheme::objectForKey(const QString &key)
{
    // A look-up from outside starts with this theme as its own base. A missing key and a broken
    // reference both give an invalid value.
    return resolve(key, *this).value;
}

// Looks the key up here and then in the parents, and follows a reference if the entry is one. The
// base is the theme the look-up began at, and references go back to it: if a parent has titleColor
// "@accent" and this child sets its own accent, titleColor gives the child's accent. Resolving in
// the parent instead would ignore the child's value.
QVZRTheme::Resolution QVZRTheme::resolve(const QString &key, QVZRTheme &base)
{
    if (const auto cached = m_primitiveCache.constFind(key); cached != m_primitiveCache.constEnd())
        return {*cached, Lookup::Found};
    QVariant value = entryForKey(key);
    if (!value.isValid()) {
        const Resolution inherited = m_parentTheme ? m_parentTheme->resolve(key, base) : Resolution();
        // Only found values are cached. A missing key is searched and logged again the next time;
        // an unresolvable one is passed on without another message.
        if (inherited.status == Lookup::Found)
            m_primitiveCache.insert(key, inherited.value);
        else if (inherited.status == Lookup::Missing)
            qCWarning(lcApp).noquote()
                << QStringLiteral("Theme \"%1\": No object for key \"%2\" found").arg(identifier(), key);
        return inherited;
    }
    QString name;
    if (isReference(value, &name)) {
        // The "@" keeps these tokens apart from those of the typed look-ups, such as "number x" or
        // "color x", which lie on the same stack.
        const QString token = u'@' + name;
        if (!base.enter(token))
            return {{}, Lookup::Unresolvable};
        // Resolves all the way down: with a set to "@b" and b to "@c", the value that comes back
        // is c's. With a set to "@b" and b to "@a", the search enters "@b", then "@a", meets "@b"
        // again and ends as unresolvable.
        const Resolution referenced = base.resolve(name, base);
        // leave() has to run before the status is tested, or a failed reference would leave its
        // token on the stack and look like a cycle later.
        const bool cycle = base.leave(token);
        if (referenced.status != Lookup::Found || cycle)
            return {{}, Lookup::Unresolvable};
        value = referenced.value;
    }
    m_primitiveCache.insert(key, value);
    return {value, Lookup::Found};
}

// Opens a nested look-up under a token. On false nothing was pushed, so the caller must return its
// fallback without calling leave(); on true it must call leave() with the same token exactly once.
bool QVZRTheme::enter(const QString &token)
{
    if (m_resolving.contains(token)) {
        // Marks the look-up that is now open, so that its leave() reports the cycle and its caller
        // uses the fallback too.
        m_cycleMet = true;
        logOnce(QStringLiteral("cycle ") + token,
                QStringLiteral("Theme \"%1\": Reference cycle at \"%2\", using the fallback value")
                    .arg(identifier(), token));
        return false;
    }
    // A long chain of references without a cycle would still use up the call stack; it is cut off
    // here and treated like a cycle.
    if (m_resolving.size() >= maximumReferenceDepth) {
        m_cycleMet = true;
        logOnce(QStringLiteral("depth ") + token,
                QStringLiteral("Theme \"%1\": References nest too deeply at \"%2\", using the fallback value")
                    .arg(identifier(), token));
        return false;
    }
    m_resolving.append(token);
    // The flag of the enclosing look-up is set aside and a fresh one started, so that leave()
    // tells about cycles met inside this look-up and not about those of an earlier sibling.
    m_savedCycleFlags.append(m_cycleMet);
    m_cycleMet = false;
    return true;
}

// Closes the last look-up opened and tells whether a cycle was met inside it. The order is
// strictly last in, first out.
bool QVZRTheme::leave(const QString &token)
{
    Q_ASSERT(!m_resolving.isEmpty() && m_resolving.last() == token);
    m_resolving.removeLast();
    const bool met = m_cycleMet;
    // A cycle is handed on to the enclosing look-up as well, so a value computed from a broken one
    // also falls back. Otherwise it would be built from the placeholder the inner look-up
    // returned.
    m_cycleMet = m_savedCycleFlags.takeLast() || met;
    return met;
}

// MARK: Typed look-ups

bool QVZRTheme::boolForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    // A number is true when it is not zero, so 0.5 is true here. A missing key or a value of
    // another kind, such as a list, is false.
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        // The boolean reading of text: "Y", "y", "T", "t" or a non-zero number
        // after optional white space.
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        const QChar first = text.at(0);
        if (first == u'Y' || first == u'y' || first == u'T' || first == u't')
            return true;
        // Judges the leading digits before any point: "012" and "-3" are true, "0" and "0.5" are
        // not, nor is "on".
        static const QRegularExpression number(QStringLiteral("^[-+]?0*[1-9]"));
        return number.match(text).hasMatch();
    }
    return false;
}

// Reads a number, or text as an arithmetic expression that may refer to other keys. Each outcome
// except the early return on a cycle is cached, the 0 for unreadable text included, so its warning
// appears once until the caches are emptied.
double QVZRTheme::numberForKey(const QString &key)
{
    if (const auto cached = m_numberCache.constFind(key); cached != m_numberCache.constEnd())
        return *cached;
    const QString token = QStringLiteral("number ") + key;
    // Reached again for a key still being computed, as when width is "@height * 2" and height is
    // "@width / 2". The 0 only ends the recursion; the outer calls learn of the cycle from
    // leave().
    if (!enter(token))
        return 0;
    const QVariant value = objectForKey(key);
    std::optional<double> number;
    if (!value.isValid())
        number = 0; // the look-up has logged the missing key
    else if (isNumber(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = evaluateExpression(value.toString(), key);
    else if (bool ok = false; value.canConvert<double>() && (number = value.toDouble(&ok), ok))
        ;
    else
        number.reset();
    // No return may stand between enter() and this call. A cycle is tested first, since its
    // computed number may look valid but rests on placeholders.
    if (leave(token)) {
        number = 0; // a cycle: the fallback (logged)
    } else if (!number || !std::isfinite(*number)) {
        qCWarning(lcApp).noquote() << QStringLiteral(
                                          "Theme \"%1\", key \"%2\": Unable to parse number: \"%3\", returning 0")
                                          .arg(identifier(), key, descriptionOf(value));
        number = 0;
    }
    m_numberCache.insert(key, *number);
    return *number;
}

// Replaces each "@name" in the text by its number and evaluates what is left. With rowHeight at
// 20, "@rowHeight * 2" becomes "20.000000 * 2". Text that is nothing but a reference was already
// followed by resolve() and does not arrive here in that form.
std::optional<double> QVZRTheme::evaluateExpression(const QString &expression, const QString &key)
{
    if (expression.isEmpty()) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Theme \"%1\": Expression for key \"%2\" is empty").arg(identifier(), key);
        return std::nullopt;
    }
    static const QRegularExpression operand(QStringLiteral("@(\\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = expression;
    // Searches from the start after each replacement, as positions shift. The number put in has no
    // "@", so every pass removes one reference and the loop ends.
    for (QRegularExpressionMatch match = operand.match(text); match.hasMatch(); match = operand.match(text)) {
        const double value = numberForKey(match.captured(1));
        // "%f" writes no exponent and six decimals, so finer digits are lost: 0.1234567 goes in as
        // 0.123457.
        text.replace(match.capturedStart(), match.capturedLength(), QString::asprintf("%f", value));
        // Checked after each replacement, because the text can grow quickly: 1e300 is written out
        // with 301 digits before its point.
        if (text.size() > QVZRThemeExpression::maximumLength)
            return std::nullopt;
    }
    return QVZRThemeExpression::evaluate(text);
}

QString QVZRTheme::stringForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    // A null string stands for a missing key. The colour, image and number readers test isNull()
    // to tell this from an entry that is there but empty.
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Uses the shortest text that reads back as the same number, so 0.1 gives "0.1". Booleans go
    // to descriptionOf() and become "1" or "0".
    if (isNumber(value) && value.typeId() != QMetaType::Bool)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return descriptionOf(value);
}

QVariantMap QVZRTheme::dictionaryForKey(const QString &key)
{
    // The prefix keeps this entry apart from those scanNumbers() puts in the same cache, such as
    // "size " and the key.
    const QString cacheKey = QStringLiteral("dictionary ") + key;
    if (const auto cached = m_parsedCache.constFind(cacheKey); cached != m_parsedCache.constEnd())
        return cached->toMap();
    const QVariant value = objectForKey(key);
    // A missing key or a value of another kind gives an empty dictionary and is not cached.
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap dictionary = value.toMap();
    // The marker says that the values are colours in text form. It is removed before the loop,
    // which would otherwise try to read "color" as a colour and add it as an entry.
    if (dictionary.value(QStringLiteral("valueType")).toString() == QLatin1String("color")) {
        dictionary.remove(QStringLiteral("valueType"));
        for (auto entry = dictionary.begin(); entry != dictionary.end(); ++entry) {
            // Entries are full colour strings, so they may hold references and operations. One
            // that cannot be read becomes black without spoiling the others.
            QColor color = colorWithString(entry->toString());
            if (!color.isValid()) {
                qCWarning(lcApp).noquote() << QStringLiteral("Theme \"%1\", key \"%2\": Unable to parse string for "
                                                             "color key \"%3\": \"%4\", returning black color")
                                                  .arg(identifier(), key, entry.key(), descriptionOf(*entry));
                color = Qt::black;
            }
            *entry = color;
        }
    }
    m_parsedCache.insert(cacheKey, dictionary);
    return dictionary;
}

std::optional<QList<double>> QVZRTheme::scanNumbers(const QString &key, int count, const QString &what,
                                                    const QString &zeroName)
{
    // The kind is part of the cache key because the same text may be read with different counts:
    // two numbers for a point, four for a rect.
    const QString cacheKey = what + u' ' + key;
    if (const auto cached = m_parsedCache.constFind(cacheKey); cached != m_parsedCache.constEnd())
        return cached->value<QList<double>>();
    const QString string = stringForKey(key);
    if (string.isNull())
        return std::nullopt; // missing: the zero value, not cached
    std::optional<QList<double>> numbers = numbersInString(string, count);
    if (!numbers) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Theme \"%1\", key \"%2\": Unable to parse string for %3: \"%4\", returning %5")
                   .arg(identifier(), key, what, string, zeroName);
        // Zeros are cached in place of unreadable text, so the warning comes once. The list still
        // has the asked length, and callers may index it without a further test.
        numbers = QList<double>(count, 0.0);
    }
    m_parsedCache.insert(cacheKey, QVariant::fromValue(*numbers));
    return numbers;
}

// Reads exactly count numbers and nothing after them. No separator other than white space is
// accepted: "1 2" gives two numbers, "1, 2" gives none.
std::optional<QList<double>> QVZRTheme::numbersInString(const QString &string, int count)
{
    // A scanner's reading: each number after optional white space, a sign
    // belonging to the number, so "0 -1" and "0-1" are both two numbers.
    const QStringView text = string;
    qsizetype position = 0;
    const auto skipSpace = [&] {
        while (position < text.size() && text.at(position).isSpace())
            ++position;
    };
    const auto isDigit = [&](qsizetype at) {
        return at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9';
    };
    const auto skipDigits = [&] {
        const qsizetype from = position;
        while (isDigit(position))
            ++position;
        // Returns how many digits were passed, which lets the callers tell an empty part from a
        // present one.
        return position - from;
    };
    QList<double> numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i) {
        skipSpace();
        const qsizetype start = position;
        if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-'))
            ++position;
        // Digits on either side of the point are enough, so ".5" and "5." are numbers, while "."
        // or a sign alone is not.
        qsizetype digits = skipDigits();
        if (position < text.size() && text.at(position) == u'.') {
            ++position;
            digits += skipDigits();
        }
        if (digits == 0)
            return std::nullopt;
        if (position < text.size() && (text.at(position) == u'e' || text.at(position) == u'E')) {
            // Without digits after it the "e" is not an exponent, and the position goes back to
            // it: "2em" reads as 2 with "em" left over, which then fails the next number or the
            // test for the end.
            const qsizetype mark = position++;
            if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-'))
                ++position;
            if (skipDigits() == 0)
                position = mark;
        }
        bool ok = false;
        const double number = text.mid(start, position - start).toDouble(&ok);
        // A number too large for a double, such as "1e999", makes the whole text unreadable.
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        numbers.append(number);
    }
    skipSpace();
    // Leftover text rejects the whole reading, so "1 2 3" is no point.
    if (position != text.size())
        return std::nullopt;
    return numbers;
}

QPointF QVZRTheme::pointForKey(const QString &key)
{
    const auto n = scanNumbers(key, 2, QStringLiteral("point"), QStringLiteral("NSZeroPoint"));
    return n ? QPointF(n->at(0), n->at(1)) : QPointF();
}

QSizeF QVZRTheme::sizeForKey(const QString &key)
{
    const auto n = scanNumbers(key, 2, QStringLiteral("size"), QStringLiteral("NSZeroSize"));
    // The zero size is written out because a default QSizeF is -1 by -1, an invalid size.
    return n ? QSizeF(n->at(0), n->at(1)) : QSizeF(0, 0);
}

QRectF QVZRTheme::rectForKey(const QString &key)
{
    const auto n = scanNumbers(key, 4, QStringLiteral("rect"), QStringLiteral("NSZeroRect"));
    return n ? QRectF(n->at(0), n->at(1), n->at(2), n->at(3)) : QRectF();
}

QMarginsF QVZRTheme::edgeInsetsForKey(const QString &key)
{
    // Written top, left, bottom, right.
    const auto n = scanNumbers(key, 4, QStringLiteral("edge insets"), QStringLiteral("empty edge insets"));
    // QMarginsF takes left, top, right, bottom, so the order is swapped: "1 2 3 4" becomes
    // QMarginsF(2, 1, 4, 3).
    return n ? QMarginsF(n->at(1), n->at(0), n->at(3), n->at(2)) : QMarginsF();
}

// Reads a colour followed by any number of operations. In "#808080 + 0.2 * 0.5" the walk from the
// end collects "*" with 0.5 and then "+" with 0.2, leaving "#808080"; applied from the left, the
// colour is shifted by 0.2 and then gets an alpha of 0.5. There is no precedence among the
// operators.
QColor QVZRTheme::colorWithString(const QString &string)
{
    // The last of "+", "-", "*" splits: what lies before it is a colour
    // string again and after it one number. Walking from the end collects
    // the operations; they apply from the left.
    struct Operation
    {
        QChar op;
        double operand;
    };
    QList<Operation> operations;
    QString rest = string;
    for (;;) {
        qsizetype position = -1;
        for (const QChar op : {u'+', u'-', u'*'})
            position = qMax(position, rest.lastIndexOf(op));
        if (position < 0)
            break;
        // An operator needs text on both sides. This also turns down a signed number: in "@a +
        // -0.2" the "-" takes 0.2, and the "+" is then left at the end.
        if (position == 0 || position == rest.size() - 1)
            return {};
        bool ok = false;
        const double operand = rest.mid(position + 1).trimmed().toDouble(&ok);
        // Not an error in itself: an image name such as "paper-grain" splits at the "-" and ends
        // here, and colorForKey() then tries the text as an image.
        if (!ok || !std::isfinite(operand))
            return {};
        // Prepending restores the written order, since the walk goes from right to left.
        operations.prepend({rest.at(position), operand});
        rest = rest.left(position).trimmed();
    }
    QColor color = colorWithOperand(rest);
    if (!color.isValid())
        return {};
    // "+" and "-" shift the colour's level. "*" does not multiply: it replaces the alpha, held
    // between 0 and 1.
    for (const Operation &operation : std::as_const(operations)) {
        if (operation.op == u'+')
            color = offsetWithLevel(color, operation.operand);
        else if (operation.op == u'-')
            color = offsetWithLevel(color, -operation.operand);
        else
            color.setAlphaF(float(qBound(0.0, operation.operand, 1.0)));
    }
    return color;
}

QColor QVZRTheme::colorWithOperand(const QString &string)
{
    QString name;
    if (isReference(string, &name)) {
        // A pattern has no colour to lighten, darken or make transparent.
        const QBrush referenced = colorForKey(name);
        return referenced.style() == Qt::SolidPattern ? referenced.color() : QColor();
    }
    // The forms are tested in order: reference, name ending in "Color", "#" with hex digits, and
    // whatever is left as RGB numbers. An invalid colour means the text is none of them.
    if (string.endsWith(QLatin1String("Color")))
        return colorWithName(string);
    if (string.startsWith(u'#'))
        return colorWithHexString(string);
    return colorWithRGBString(string);
}

QBrush QVZRTheme::patternWithImageNamed(const QString &name) const
{
    // Looks in this theme's own bundle and then among the application's images. Parents' bundles
    // are not searched; colorForKey() turns to the parent itself for its value. An empty brush
    // says that there is no such image.
    QVImage image = m_bundle ? imageNamedInBundle(*m_bundle, name) : QVImage();
    if (image.isNull())
        image = QVImage::imageNamed(name);
    if (image.isNull())
        return {};
    // Drawn at the bound window's scale, so that the pattern's pixels meet
    // the screen's.
    const QImage texture = image.toImage(m_useRetinaAttributes ? 2.0 : 1.0);
    if (texture.isNull())
        return {};
    QBrush pattern;
    // Gives the brush a texture style, by which colorWithOperand() recognises patterns.
    pattern.setTextureImage(texture);
    return pattern;
}

// Reads the key as a colour, then as the name of a pattern image, then takes the parent's value,
// and at last black. The result is cached whichever it was, so a warning comes once until the
// caches are emptied.
QBrush QVZRTheme::colorForKey(const QString &key)
{
    if (const auto cached = m_colorCache.constFind(key); cached != m_colorCache.constEnd())
        return *cached;
    const QString token = QStringLiteral("color ") + key;
    if (!enter(token))
        return QBrush(Qt::black);
    const QString string = stringForKey(key);
    // A brush without a style means undecided through the steps below. The parent is asked only if
    // it has an entry for the key, as its own look-up would otherwise warn about a missing key.
    QBrush brush;
    if (!string.isNull()) {
        if (const QColor color = colorWithString(string); color.isValid())
            brush = QBrush(color);
        else
            brush = patternWithImageNamed(string);
    }
    // The parent's value for the key, when it has one.
    if (brush.style() == Qt::NoBrush && m_parentTheme && m_parentTheme->primitiveUnresolvedObjectForKey(key).isValid())
        brush = m_parentTheme->colorForKey(key);
    // Any cycle met on the way makes the result black, even when an earlier step found a brush, as
    // that may rest on a placeholder.
    if (leave(token)) {
        brush = QBrush(Qt::black);
    } else if (brush.style() == Qt::NoBrush) {
        qCWarning(lcApp).noquote()
            << QStringLiteral(
                   "Theme \"%1\", key \"%2\": Unable to parse string for color: \"%3\", returning black color")
                   .arg(identifier(), key, string);
        brush = QBrush(Qt::black);
    }
    m_colorCache.insert(key, brush);
    return brush;
}

// Searches the bundles by file name, nearest theme first. A child can thus replace a picture by
// shipping a file of the same name, although only the parent's dictionary mentions it.
QVImage QVZRTheme::imageNamedInChain(const QString &name) const
{
    for (const QVZRTheme *theme = this; theme; theme = theme->m_parentTheme.get())
        if (theme->m_bundle)
            if (QVImage image = imageNamedInBundle(*theme->m_bundle, name); !image.isNull())
                return image;
    return {};
}

QVImage QVZRTheme::imageForKey(const QString &key)
{
    if (const auto cached = m_imageCache.constFind(key); cached != m_imageCache.constEnd())
        return *cached;
    const QString name = stringForKey(key);
    // Missing key: resolve() has logged it, and the null image is not cached.
    if (name.isNull())
        return {};
    // Tries the named file in the whole chain, then the image the parent's own entry names, then
    // the application's images. The recursion needs no cycle check, since each step goes one theme
    // up the chain.
    QVImage image = imageNamedInChain(name);
    if (image.isNull() && m_parentTheme && m_parentTheme->primitiveUnresolvedObjectForKey(key).isValid())
        image = m_parentTheme->imageForKey(key);
    if (image.isNull())
        image = QVImage::imageNamed(name);
    if (image.isNull()) {
        qCWarning(lcApp).noquote() << QStringLiteral(
                                          "Theme \"%1\", key \"%2\": Unable to load image named: \"%3\", returning nil")
                                          .arg(identifier(), key, name);
        return {};
    }
    m_imageCache.insert(key, image);
    return image;
}

void QVZRTheme::resetMissingFontsForTesting()
{
    MissingThemeFonts &fonts = missingThemeFonts();
    const QMutexLocker locker(&fonts.mutex);
    // Names and flag are cleared together, so the next missing font is searched for and logged as
    // if it were the first.
    fonts.names.clear();
    fonts.logged = false;
}

QFont QVZRTheme::fontForKey(const QString &key)
{
    if (const auto cached = m_fontCache.constFind(key); cached != m_fontCache.constEnd())
        return *cached;
    const QString token = QStringLiteral("font ") + key;
    // The fallback for a cycle is the plain system font at its own size. leave() below makes the
    // same choice, so every font in the cycle ends up alike.
    if (!enter(token))
        return withPixelSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), systemFontPixelSize());
    QFont font;
    QString referenced;
    // Uses the unresolved entry on purpose: a font under "title" is stored as titleName and
    // titleSize, and "title" itself exists only as a reference to another font. objectForKey()
    // would try to follow it to a plain value that is not there.
    if (isReference(primitiveUnresolvedObjectForKey(key), &referenced)) {
        font = fontForKey(referenced);
    } else {
        const QString sizeKey = key + QStringLiteral("Size");
        const QVariant sizeValue = objectForKey(sizeKey);
        qreal size = 0;
        // A size may be a name such as "smallSystemFontSize". Any other text goes through
        // floatForKey() and may be an expression.
        if (const std::optional<qreal> named = namedFontSize(sizeValue.toString());
            named && sizeValue.typeId() == QMetaType::QString)
            size = *named;
        else if (sizeValue.isValid())
            size = floatForKey(sizeKey);
        // Written as a negation so that a size that is not a number is caught too. Exactly 5 and
        // below, including the 0 of an unreadable size, give the system size.
        if (!(size > 5.0))
            size = systemFontPixelSize();

        const QVariant nameValue = objectForKey(key + QStringLiteral("Name"));
        const QString name = nameValue.isValid() ? descriptionOf(nameValue) : QString();
        // Tries a system role, then an installed font, then the system font in the weight the name
        // suggests. The size is set again on the result in each case, so all three come out at the
        // theme's pixel size.
        if (const std::optional<QFont> named = namedFont(name)) {
            font = withPixelSize(*named, size);
        } else if (const std::optional<QFont> installed
                   = name.isEmpty() || isKnownMissingFont(name) ? std::nullopt : fontWithName(name, size)) {
            font = withPixelSize(*installed, size);
        } else {
            // A missing name entry is not noted, as there is nothing to search for; it gives the
            // system font without a change of weight.
            if (!name.isEmpty() && noteMissingFont(name))
                qCDebug(lcThemeFonts).noquote()
                    << QStringLiteral(
                           "Theme \"%1\", key \"%2\": Unable to load font with name \"%3\", reverting to system font")
                           .arg(identifier(), key, name);
            font = withPixelSize(systemFontWithWeightOfName(name), size);
        }
    }
    if (leave(token))
        font = withPixelSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), systemFontPixelSize());
    m_fontCache.insert(key, font);
    return font;
}

QVShadow QVZRTheme::shadowForKey(const QString &key)
{
    if (const auto cached = m_shadowCache.constFind(key); cached != m_shadowCache.constEnd())
        return *cached;
    const QString token = QStringLiteral("shadow ") + key;
    // A black shadow without offset or blur, used where a reference leads back to itself.
    const QVShadow fallback = QVShadow::shadowWithColor(Qt::black, QSizeF(0, 0), 0);
    if (!enter(token))
        return fallback;
    QVShadow shadow;
    QString referenced;
    // As with fonts, the key itself exists only as a reference; otherwise the shadow is put
    // together from the keys ending in "Offset", "Color" and "BlurRadius".
    if (isReference(primitiveUnresolvedObjectForKey(key), &referenced)) {
        shadow = shadowForKey(referenced);
    } else {
        // Theme offsets count upward ("0 -1" is one point down); painters
        // count downward.
        const QSizeF offset = sizeForKey(key + QStringLiteral("Offset"));
        shadow = QVShadow::shadowWithColor(colorForKey(key + QStringLiteral("Color")).color(),
                                           QSizeF(offset.width(), -offset.height()),
                                           floatForKey(key + QStringLiteral("BlurRadius")));
    }
    if (leave(token))
        shadow = fallback;
    m_shadowCache.insert(key, shadow);
    return shadow;
}

QGradientStops QVZRTheme::gradientForKey(const QString &key)
{
    if (const auto cached = m_gradientCache.constFind(key); cached != m_gradientCache.constEnd())
        return *cached;
    const QString token = QStringLiteral("gradient ") + key;
    if (!enter(token))
        return {};
    QGradientStops stops;
    QString referenced;
    // A gradient is either a reference to another or a dictionary from location to colour, such as
    // "0" to "#ffffff" and "1" to "#000000".
    if (isReference(primitiveUnresolvedObjectForKey(key), &referenced)) {
        stops = gradientForKey(referenced);
    } else {
        // Locations sort as text, which orders "0", "0.5", "1" as numbers do.
        // A dictionary marked as colours has its colours read already.
        const QVariantMap dictionary = dictionaryForKey(key);
        for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
            QColor color
                = entry->typeId() == QMetaType::QColor ? entry->value<QColor>() : colorWithString(entry->toString());
            if (!color.isValid()) {
                qCWarning(lcApp).noquote() << QStringLiteral("Theme \"%1\", key \"%2\": Unable to parse string for "
                                                             "gradient location %3: \"%4\", returning black color")
                                                  .arg(identifier(), key, entry.key(), descriptionOf(*entry));
                color = Qt::black;
            }
            // A key that is no number converts to 0, so its colour lands at the start of the
            // gradient.
            stops.append({entry.key().toDouble(), color});
        }
    }
    // Stops go in ascending order of location, whatever the text of the keys.
    std::stable_sort(stops.begin(), stops.end(), [](const QGradientStop &a, const QGradientStop &b) {
        return a.first < b.first;
    });
    if (leave(token))
        stops.clear();
    // An empty result, from a cycle, a missing key or an empty dictionary, is not cached and is
    // worked out again when asked.
    if (!stops.isEmpty())
        m_gradientCache.insert(key, stops);
    return stops;
}

// ---------------------------------------------------------------------------
// The drawing that belongs to the theme itself: icons (the input area's and
// the rows'), the navigation arrow of items that can be browsed into and the
// labelled extra-details badge, each in the current theme's colours, fonts and
// metrics.

namespace {

// A piece of the badge's text in its font, raised by its baseline offset.
struct BadgeRun
{
    QString text;
    QFont font;
    // Positive values move the run up, against the painter's downward axis.
    qreal baselineOffset = 0;
};

struct BadgeLine
{
    // Runs share one baseline. Ascent and descent are the largest of all runs after their offsets,
    // so the height covers each of them.
    QList<BadgeRun> runs;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal height() const { return ascent + descent; }
};

// Splits the text into up to three runs around the de-emphasised range and measures them. In "12
// of 30" a range of 6 characters from 2 gives "12" in the normal font and " of 30" in the lesser
// one.
BadgeLine badgeLine(QVZRTheme &theme, const QString &text, const QVRange &deemphasizedRange)
{
    BadgeLine line;
    const QFont font = theme.itemListLabeledExtraDetailsFont();
    // No range, or one that starts behind the text, leaves a single run in the normal font.
    if (deemphasizedRange.length == 0 || deemphasizedRange.location >= text.size()) {
        line.runs.append({text, font, 0});
    } else {
        // The range is cut to the text, so one that reaches past either end does not read outside
        // it.
        const qsizetype start = qMax<qsizetype>(0, deemphasizedRange.location);
        const qsizetype end = qMin<qsizetype>(text.size(), deemphasizedRange.end());
        const QFont deemphasized = theme.itemListLabeledExtraDetailsDeemphasizedFont();
        const qreal offset = theme.itemListLabeledExtraDetailsDeemphasizedBaselineOffset();
        if (start > 0)
            line.runs.append({text.left(start), font, 0});
        line.runs.append({text.mid(start, end - start), deemphasized, offset});
        if (end < text.size())
            line.runs.append({text.mid(end), font, 0});
    }
    for (const BadgeRun &run : line.runs) {
        const QFontMetricsF metrics(run.font);
        line.width += metrics.horizontalAdvance(run.text);
        // Raising a run adds to its ascent and takes from its descent: with ascent 10, descent 3
        // and an offset of 2 it needs 12 above the baseline and 1 below.
        line.ascent = qMax(line.ascent, metrics.ascent() + run.baselineOffset);
        line.descent = qMax(line.descent, metrics.descent() - run.baselineOffset);
    }
    return line;
}

} // namespace

// Draws through the one shared cell, which has to be given image and highlight state before each
// drawing. Template images take the theme's tint and shadow for the state; others keep their own
// colours and get no shadow.
void QVZRTheme::drawIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rect,
                         qreal fraction)
{
    QVZRItemListImageCell &cell = QVZRItemListImageCell::sharedCell();
    QColor tint;
    QVShadow shadow;
    const bool isTemplate = image.isTemplate();
    if (isTemplate) {
        tint = (highlighted ? templateIconSelectedTintColor() : templateIconTintColor()).color();
        shadow = highlighted ? templateIconSelectedShadow() : templateIconShadow();
    }
    cell.setImage(image);
    cell.setHighlighted(highlighted);
    cell.drawWithFrame(painter, rect, tint, isTemplate ? &shadow : nullptr, fraction);
    // The cell keeps no image between icons: the next one sets its own.
    cell.setImage(QVImage());
}

QRectF QVZRTheme::itemListIconFrameInRect(const QRectF &rowRect)
{
    const QSizeF size = itemListIconSize();
    // Centred in the row and rounded down to a whole unit, so the icon does not blur between
    // pixels: 32 high in a row of 41 from 0 gives 4.5 and is placed at 4.
    return {rowRect.x() + itemListIconPaddingLeft(),
            std::floor(rowRect.y() + rowRect.height() / 2 - size.height() / 2), size.width(), size.height()};
}

void QVZRTheme::drawItemListIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rowRect)
{
    drawIcon(painter, image, highlighted, itemListIconFrameInRect(rowRect), 1.0);
}

void QVZRTheme::drawItemListNavigationArrowImageOnDarkBackground(QPainter &painter, bool onDarkBackground,
                                                                 const QRectF &rowRect)
{
    QVImage image = imageForKey(QStringLiteral("itemListNavigationArrowImage"));
    // A template image is tinted for either background, so only an image with its own colours is
    // exchanged for the selected one.
    if (onDarkBackground && !image.isTemplate())
        image = imageForKey(QStringLiteral("itemListSelectedNavigationArrowImage"));
    if (image.isNull())
        return;
    const QSizeF size = image.size();
    const QRectF rect(rowRect.x() + rowRect.width() - size.width() - itemListNavigationArrowPaddingRight(),
                      std::floor(rowRect.y() + rowRect.height() / 2 - size.height() / 2), size.width(),
                      size.height());
    if (image.isTemplate()) {
        // A cell of its own, so the shared one of drawIcon() keeps its state. The arrow is given
        // no shadow.
        QVZRItemListImageCell cell;
        cell.setImage(image);
        const QBrush tint =
            onDarkBackground ? itemListSelectedNavigationArrowTintColor() : itemListNavigationArrowTintColor();
        cell.drawWithFrame(painter, rect, tint.color(), nullptr, 1.0);
        return;
    }
    image.draw(painter, rect, QRectF(), QPainter::CompositionMode_SourceOver, 1.0);
}

// Measures and draws with the same arithmetic: with a null painter it returns the badge's width
// without drawing, so a row can reserve exactly the space that is filled later.
qreal QVZRTheme::drawItemListLabeledExtraDetails(QPainter *painter, const QString &text, bool highlighted,
                                                 const QVRange &deemphasizedRange, const QRectF &rect)
{
    const QColor textColor =
        (highlighted ? itemListLabeledExtraDetailsSelectedTextColor() : itemListLabeledExtraDetailsTextColor())
            .color();
    const BadgeLine line = badgeLine(*this, text, deemphasizedRange);
    const qreal padding = itemListLabeledExtraDetailsPadding();
    const qreal width = 2 * padding + line.width;
    if (!painter)
        return width;

    const qreal height = itemListLabeledExtraDetailsBadgeHeight();
    // The badge sits at the right edge of the rect and is centred in its height; it grows to the
    // left with the text.
    const QRectF badge(rect.x() + rect.width() - width, rect.y() + rect.height() / 2 - height / 2, width, height);
    const qreal radius = itemListLabeledExtraDetailsBadgeCornerRadius();
    const QPainterPath path = bezierPathWithRoundedRect(badge, radius);
    // Font, pen and antialiasing change below and are put back by restore(), so the row's other
    // drawing is not affected.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, highlighted ? itemListLabeledExtraDetailsSelectedBackgroundColor()
                                        : itemListLabeledExtraDetailsBackgroundColor());
    const QColor border = (highlighted ? itemListLabeledExtraDetailsSelectedBorderColor()
                                       : itemListLabeledExtraDetailsBorderColor())
                              .color();
    const qreal borderWidth = itemListLabeledExtraDetailsBorderWidth();
    // A width of 0 has to be kept out, because a QPen of width 0 still draws a line one pixel
    // wide.
    if (border.alpha() != 0 && borderWidth > 0) {
        QPen pen(border);
        pen.setWidthF(borderWidth);
        painter->strokePath(path, pen);
    }
    // Centres the line by its ascent and descent, then lifts it by the theme's offset. With the
    // badge at 10 and 16 high, a line of 12 and an offset of 1, the text's top is at 11.
    const qreal top = badge.y() + height / 2 - line.height() / 2 - itemListLabeledExtraDetailsBaselineOffset();
    qreal x = badge.x() + padding;
    painter->setPen(textColor);
    for (const BadgeRun &run : line.runs) {
        painter->setFont(run.font);
        // drawText() takes the baseline, hence the ascent added to the top. The advance below is
        // the one badgeLine() added up, so the last run ends at the right padding.
        painter->drawText(QPointF(x, top + line.ascent - run.baselineOffset), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
    painter->restore();
    return width;
}

// ---------------------------------------------------------------------------
// Tag colours as a row of overlapping discs. Each disc is a ring and a
// filled centre; every disc after the first is cut where the one before it
// lies (widened by the ring), so that it seems to lie behind it with a thin
// gap. The disc images draw on demand at the resolution of whatever they are
// drawn into, and are kept in the theme's colour-label cache under the
// colour's "r g b [a]" text, with " clipped" and " onDarkBackground" added
// for those kinds.

namespace {

// At most this many discs are shown.
constexpr int maximumColorLabels = 3;
// The diameter of a theme that gives none.
constexpr qreal defaultCircleDiameter = 14;

qreal circleDiameter(QVZRTheme &theme)
{
    // A diameter of 0 or less counts as not given, which also keeps the drawing code from dividing
    // by zero.
    const qreal diameter = theme.itemListLabelCircleDiameter();
    return diameter > 0 ? diameter : defaultCircleDiameter;
}

QString discKey(const QColor &color, bool clipped, bool onDarkBackground)
{
    // Kinds are kept apart because the same colour looks different as a first disc, as a covered
    // one and on a dark background.
    QString key = RGBString(color);
    if (clipped)
        key += QStringLiteral(" clipped");
    if (onDarkBackground)
        key += QStringLiteral(" onDarkBackground");
    return key;
}

QVImage plainDisc(qreal diameter, qreal strokeWidth, const QColor &ringColor, const QColor &color)
{
    // The drawing runs later, perhaps after the caller's colours are gone, so the lambda captures
    // everything by value.
    return QVImage::imageWithSize(
        QSizeF(diameter, diameter), false, [=](QPainter &painter, const QRectF &rect) {
            // The rect may be larger than the nominal size. At 28 for a diameter of 14 the scale
            // is 2 and a ring of 1 is drawn 2 wide, so the proportions hold.
            const qreal scale = rect.width() / diameter;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The ring is a full disc painted first; the centre is drawn over it, smaller by the
            // ring's width on each side.
            painter.setBrush(ringColor);
            painter.drawEllipse(rect);
            painter.setBrush(color);
            const qreal inset = strokeWidth * scale;
            painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
            painter.restore();
            return true;
        });
}

QVImage clippedDisc(qreal diameter, qreal strokeWidth, const QVImage &disc)
{
    return QVImage::imageWithSize(
        QSizeF(diameter, diameter), false, [=](QPainter &painter, const QRectF &rect) {
            const qreal scale = rect.width() / diameter;
            // The previous disc, grown by the ring, half a disc to the left.
            const qreal grow = strokeWidth * scale;
            // With a diameter of 14 and a ring of 1 the hole spans -8 to 8 in this disc's
            // coordinates. The disc before it ends at 7, which leaves the gap of 1.
            const QRectF previous =
                rect.adjusted(-grow, -grow, grow, grow).translated(-rect.width() * 0.5, 0);
            QPainterPath square;
            square.addRect(rect);
            QPainterPath hole;
            hole.addEllipse(previous);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            // Intersecting adds to a clip already set on the painter; replacing that clip could
            // let the disc be drawn outside its row.
            painter.setClipPath(square.subtracted(hole), Qt::IntersectClip);
            disc.draw(painter, rect);
            painter.restore();
            return true;
        });
}

} // namespace

QSizeF QVZRTheme::sizeOfItemListColorLabels(const QList<QColor> &colors)
{
    const qreal diameter = circleDiameter(*this);
    const qsizetype count = qMin<qsizetype>(colors.size(), maximumColorLabels);
    // Discs after the first add half a diameter each. Five colours count as three, so with a
    // diameter of 14 the size is 28 by 14.
    return {((count - 1) * 0.5 + 1) * diameter, diameter};
}

void QVZRTheme::drawItemListColorLabels(QPainter &painter, const QList<QColor> &colors, bool onDarkBackground,
                                        const QPointF &point)
{
    const qreal diameter = circleDiameter(*this);
    const qreal strokeWidth = itemListLabelCircleStrokeWidth();
    // Kept between calls, so a disc is built once for its key and then reused by each row that
    // shows the same tag.
    QHash<QString, QVImage> &cache = colorLabelImageCache();
    qreal x = point.x();
    // The same limit as in sizeOfItemListColorLabels(), so the drawing stays within the size
    // reported there.
    const qsizetype count = qMin<qsizetype>(colors.size(), maximumColorLabels);
    for (qsizetype i = 0; i < count; ++i) {
        const QColor &color = colors.at(i);
        const bool clipped = i > 0;
        const QString key = discKey(color, clipped, onDarkBackground);
        QVImage image = cache.value(key);
        if (image.isNull()) {
            // On a dark background the ring has one fixed colour from the theme; elsewhere it is
            // the tag's colour made darker by the theme's level.
            const QColor ringColor = onDarkBackground
                ? itemListLabelCircleHighlightStrokeColor().color()
                : offsetWithLevel(color, -itemListLabelCircleStrokeShadowLevel());
            image = plainDisc(diameter, strokeWidth, ringColor, color);
            // The covered kind wraps the plain disc and cuts it when drawn, so both share one
            // look. The first disc stays whole.
            if (clipped)
                image = clippedDisc(diameter, strokeWidth, image);
            cache.insert(key, image);
        }
        image.draw(painter, QRectF(QPointF(x, point.y()), image.size()));
        // Half a disc's width to the next, the same shift that clippedDisc() assumes for its hole;
        // the two have to change together.
        x += image.size().width() * 0.5;
    }
}

} // namespace zinnor

#include "moc_QVZRTheme.cpp"
