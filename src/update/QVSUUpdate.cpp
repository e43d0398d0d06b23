/*
 * Turns the property list of an update feed into read-only update descriptions, and answers
 * whether one suits this system and beats another. updatesFromFeedData() reads the list and hands
 * its dictionaries to updateWithProperties(), which checks types, picks localizations and keeps
 * the known keys in one map. The getters convert from that map at each call, so they rely on the
 * checks made there and give an empty or default value for a key left out. isBetterThanUpdate()
 * rests on isAutoUpgradable(), which rests on isCompatibleWithSystemVersion().
 */
#include "QVSUUpdate.h"

#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVSULog.h"

#include <QUrlQuery>

namespace zinnor {

namespace {

const QString BundleVersionKey = QStringLiteral("BundleVersion");
const QString BundleShortVersionStringKey = QStringLiteral("BundleShortVersionString");
const QString InstallationObjectKey = QStringLiteral("InstallationObject");
const QString InstallationMechanismKey = QStringLiteral("InstallationMechanism");
const QString DownloadURLKey = QStringLiteral("DownloadURL");
const QString DownloadPageURLKey = QStringLiteral("DownloadPageURL");
const QString ReleaseNotesURLKey = QStringLiteral("ReleaseNotesURL");
const QString ReleaseLifecycleKey = QStringLiteral("ReleaseLifecycle");
const QString MinimumSystemVersionKey = QStringLiteral("MinimumSystemVersion");
const QString MaximumSystemVersionKey = QStringLiteral("MaximumSystemVersion");
const QString MinimumBaseVersionKey = QStringLiteral("MinimumBaseVersion");
const QString SuppressAutoUpdateKey = QStringLiteral("SuppressAutoUpdate");
const QString DownloadSignatureKey = QStringLiteral("DownloadSignature");

// Counts from the front of entryKeys(): BundleVersion up to and including DownloadPageURL must be
// present, and the keys from ReleaseNotesURL on may be absent.
constexpr int RequiredKeyCount = 6;

bool isLocalizable(const QString &key)
{
    return key == DownloadPageURLKey || key == ReleaseNotesURLKey;
}

// The class name of a property-list value, as the log lines name it.
QString className(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("NSString");
    case QMetaType::QVariantMap:
        return QStringLiteral("NSDictionary");
    case QMetaType::QVariantList:
        return QStringLiteral("NSArray");
    case QMetaType::QByteArray:
        return QStringLiteral("NSData");
    case QMetaType::QDateTime:
        return QStringLiteral("NSDate");
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return QStringLiteral("NSNumber");
    default:
        return QString::fromLatin1(value.typeName() ? value.typeName() : "nil");
    }
}

bool isNumber(const QVariant &value)
{
    // Bool counts as a number here, so a real boolean in the property list passes for
    // SuppressAutoUpdate.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The value of a localizable key: a string as it is, or from a dictionary the
// string under the user's most preferred of its localizations; null when none
// is preferred or the chosen value is absent.
QVariant localizedValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return value;
    const QVariantMap localized = value.toMap();
    // With localizations "de" and "en" and a user who prefers German, the list starts with "de"
    // and the string under "de" is taken.
    const QStringList preferred
        = QVBundle::preferredLocalizationsFromArray(localized.keys(), QVBundle::preferredLanguages());
    if (preferred.isEmpty())
        return QVariant();
    return localized.value(preferred.first());
}

} // namespace

// The order carries meaning: updateWithProperties() treats the first RequiredKeyCount names as
// mandatory. An optional key goes after them; a new mandatory one goes among them, with the count
// raised.
const QStringList &QVSUUpdate::entryKeys()
{
    static const QStringList keys{BundleVersionKey, BundleShortVersionStringKey, InstallationObjectKey,
                                  InstallationMechanismKey, DownloadURLKey, DownloadPageURLKey,
                                  ReleaseNotesURLKey, ReleaseLifecycleKey, MinimumSystemVersionKey,
                                  MaximumSystemVersionKey, MinimumBaseVersionKey, SuppressAutoUpdateKey,
                                  DownloadSignatureKey};
    return keys;
}

// Walks the known keys rather than the given ones, so unknown keys in the feed are dropped without
// a word. One missing mandatory key or one value of the wrong type rejects the whole entry with a
// null result and a log line.
std::shared_ptr<const QVSUUpdate> QVSUUpdate::updateWithProperties(const QVariantMap &properties)
{
    QVariantMap normalized;
    const QStringList &keys = entryKeys();
    for (qsizetype index = 0; index < keys.size(); ++index) {
        const QString &key = keys[index];
        QVariant value = properties.value(key);
        // Localizing comes before the validity test, so a dictionary without a suitable
        // localization counts as a missing key: that rejects the entry for DownloadPageURL, but
        // merely leaves ReleaseNotesURL out.
        if (isLocalizable(key))
            value = localizedValue(value);
        if (!value.isValid()) {
            if (index < RequiredKeyCount) {
                QVSULog(QStringLiteral("Mandatory property %1 not found in update description").arg(key));
                return nullptr;
            }
            continue;
        }
        if (key == SuppressAutoUpdateKey) {
            // A string is turned into a bool here: "YES" and "yes" give true, any other text, "1"
            // and "true" included, gives false. A number is stored as it is and converted by
            // suppressAutoUpdate().
            if (value.typeId() == QMetaType::QString)
                value = value.toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
            else if (!isNumber(value)) {
                QVSULog(QStringLiteral("Class of property %1 is %2, not NSNumber").arg(key, className(value)));
                return nullptr;
            }
        } else if (value.typeId() != QMetaType::QString) {
            QVSULog(QStringLiteral("Class of property %1 is %2, not NSString").arg(key, className(value)));
            return nullptr;
        }
        normalized.insert(key, value);
    }
    return std::shared_ptr<const QVSUUpdate>(new QVSUUpdate(std::move(normalized)));
}

// Gives nullopt and an error when the data can't be read or its root is neither an array nor a
// dictionary. A readable feed without a usable entry gives an empty vector and no error, so
// callers must tell the two apart.
std::optional<std::vector<std::shared_ptr<const QVSUUpdate>>> QVSUUpdate::updatesFromFeedData(const QByteArray &data,
                                                                                               QVError *error)
{
    QVError readError;
    const QVariant root = QVPropertyList::fromData(data, &readError);
    if (readError) {
        QVSetError(error, readError);
        return std::nullopt;
    }
    QVariantList entries;
    if (root.typeId() == QMetaType::QVariantList)
        entries = root.toList();
    else if (root.typeId() == QMetaType::QVariantMap)
        entries = {root};
    else {
        QVSetError(error, QVError(QVFileErrorDomain, QVSUFeedNotAnArrayError,
                                  QStringLiteral("Received property list is not an array")));
        return std::nullopt;
    }
    std::vector<std::shared_ptr<const QVSUUpdate>> updates;
    for (const QVariant &entry : std::as_const(entries)) {
        // A bad entry costs just itself: entries that aren't dictionaries are passed over here,
        // those that updateWithProperties() rejects are left out below, and the rest keep their
        // feed order.
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        if (std::shared_ptr<const QVSUUpdate> update = updateWithProperties(entry.toMap()))
            updates.push_back(std::move(update));
    }
    return updates;
}

QVSUVersion QVSUUpdate::version() const
{
    return QVSUVersion(m_properties.value(BundleVersionKey).toString(),
                       m_properties.value(BundleShortVersionStringKey).toString());
}

// Nullopt means that the feed set no such limit, which callers treat differently from a limit that
// is present.
std::optional<QVSUVersion> QVSUUpdate::optionalVersion(const QString &key) const
{
    const auto found = m_properties.constFind(key);
    if (found == m_properties.cend())
        return std::nullopt;
    return QVSUVersion(found->toString());
}

std::optional<QVSUVersion> QVSUUpdate::minimumSystemVersion() const
{
    return optionalVersion(MinimumSystemVersionKey);
}

std::optional<QVSUVersion> QVSUUpdate::maximumSystemVersion() const
{
    return optionalVersion(MaximumSystemVersionKey);
}

std::optional<QVSUVersion> QVSUUpdate::minimumBaseVersion() const
{
    return optionalVersion(MinimumBaseVersionKey);
}

// The names are compared with their case: "installer" gives InstallationMechanismUnknown, and it
// is left to the caller to deal with that.
QVSUUpdate::InstallationMechanism QVSUUpdate::installationMechanism() const
{
    const QString mechanism = m_properties.value(InstallationMechanismKey).toString();
    if (mechanism == QLatin1String("Installer"))
        return InstallationMechanismInstaller;
    if (mechanism == QLatin1String("ReplaceBundle"))
        return InstallationMechanismReplaceBundle;
    return InstallationMechanismUnknown;
}

// A missing or unfamiliar lifecycle counts as a full release; case matters here too, so "Beta" is
// a release.
QVSUUpdate::ReleaseLifecycle QVSUUpdate::releaseLifecycle() const
{
    const QString lifecycle = m_properties.value(ReleaseLifecycleKey).toString();
    if (lifecycle == QLatin1String("beta"))
        return ReleaseLifecycleBeta;
    if (lifecycle == QLatin1String("nightly"))
        return ReleaseLifecycleNightly;
    if (lifecycle == QLatin1String("release candidate"))
        return ReleaseLifecycleReleaseCandidate;
    return ReleaseLifecycleRelease;
}

QString QVSUUpdate::installationObject() const
{
    return m_properties.value(InstallationObjectKey).toString();
}

bool QVSUUpdate::suppressAutoUpdate() const
{
    const QVariant value = m_properties.value(SuppressAutoUpdateKey);
    return value.isValid() && value.toBool();
}

QUrl QVSUUpdate::url(const QString &key) const
{
    const auto found = m_properties.constFind(key);
    if (found == m_properties.cend())
        return QUrl();
    // StrictMode refuses malformed text instead of repairing it, and what it refuses becomes an
    // empty URL, the same answer as for a missing key.
    const QUrl url(found->toString(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QUrl QVSUUpdate::downloadURL() const
{
    return url(DownloadURLKey);
}

QUrl QVSUUpdate::downloadPageURL() const
{
    return url(DownloadPageURLKey);
}

QUrl QVSUUpdate::releaseNotesURL() const
{
    QUrl notes = url(ReleaseNotesURLKey);
    if (notes.isEmpty())
        return notes;
    // A query item rather than "?v=" pasted on: a page address with a query
    // of its own keeps it.
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    if (!installed)
        return notes;
    QUrlQuery query(notes);
    // A query of "lang=de" with installed version number 1234 becomes "lang=de&v=1234"; an address
    // without a query gets "v=1234" alone.
    query.addQueryItem(QStringLiteral("v"), installed->versionNumber());
    notes.setQuery(query);
    return notes;
}

QString QVSUUpdate::downloadSignature() const
{
    return m_properties.value(DownloadSignatureKey).toString();
}

QString QVSUUpdate::description() const
{
    QStringList pairs;
    // QVariantMap iterates in key order, so the pairs come out sorted by name and not in the order
    // of entryKeys().
    for (auto entry = m_properties.cbegin(); entry != m_properties.cend(); ++entry)
        pairs << QStringLiteral("%1 = %2;").arg(entry.key(), entry.value().toString());
    return QStringLiteral("{ %1 } ").arg(pairs.join(u' '));
}

// Both limits are inclusive: with a minimum of 11 and a maximum of 13, systems 11 and 13 pass, 10
// and 14 don't. A missing minimum is replaced by version 0, and a missing maximum skips the upper
// test.
bool QVSUUpdate::isCompatibleWithSystemVersion() const
{
    const QVSUVersion system = QVSUVersion::systemVersion();
    const QVSUVersion minimum = minimumSystemVersion().value_or(QVSUVersion(QStringLiteral("0")));
    if (system.compareVersion(minimum) < 0) {
        QVSUDebugLog(QStringLiteral("Skipping update to %1 because it requires at least system version %2")
                         .arg(version().description(), minimum.description()));
        return false;
    }
    if (const std::optional<QVSUVersion> maximum = maximumSystemVersion(); maximum && system.compareVersion(*maximum) > 0) {
        QVSUDebugLog(QStringLiteral("Skipping update to %1 because it runs only up to system version %2")
                         .arg(version().description(), maximum->description()));
        return false;
    }
    return true;
}

// Requires a fitting system, an installed version at or above the minimum base if the feed names
// one, and no suppression. With a base of 4.0, an installed 3.9 fails and 4.0 passes; without a
// base the installed version isn't looked at.
bool QVSUUpdate::isAutoUpgradable() const
{
    if (!isCompatibleWithSystemVersion())
        return false;
    // Without a known installed version no base can be vouched for.
    if (const std::optional<QVSUVersion> base = minimumBaseVersion(); base) {
        const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
        if (!installed || installed->compareVersion(*base) < 0)
            return false;
    }
    return !suppressAutoUpdate();
}

// Picks the better of two candidates; anything beats null, so a search for the best can start from
// null. Fitness for automatic upgrade outranks the version: an upgradable 4.0 beats a suppressed
// 5.0. The version decides when both are upgradable or neither is.
bool QVSUUpdate::isBetterThanUpdate(const QVSUUpdate *other) const
{
    if (!other)
        return true;
    const bool mine = isCompatibleWithSystemVersion() && isAutoUpgradable();
    const bool theirs = other->isCompatibleWithSystemVersion() && other->isAutoUpgradable();
    if (mine != theirs)
        return mine;
    // Strictly newer: equal versions give false in both directions, so a loop that replaces its
    // best on true keeps the earlier of two equals.
    return other->version().compareVersion(version()) < 0;
}

} // namespace zinnor
