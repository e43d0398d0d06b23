#include "QVUserDefaults.h"

#include "QVAtomicFile.h"
#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVScalarValue.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

namespace zinnor {

Q_LOGGING_CATEGORY(lcDefaults, "zinnor.platform.defaults")

namespace {

QString configFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString domainFilePath(const QString &domain, const QString &folder)
{
    return configFolder(folder) + QLatin1Char('/') + domain + QStringLiteral(".plist");
}

// How long a write waits for another process to finish its write of the same
// domain. A write holds the lock for milliseconds, and a lock left behind by a
// process that ended is taken over at once.
constexpr int FileLockTimeoutMs = 10'000;
// How often a waiting write looks at the lock again. QLockFile's own waiting
// backs off to seconds, far longer than the writes it waits for.
constexpr int FileLockRetryMs = 5;

QString lockFilePath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// Takes the domain's lock file, waiting up to FileLockTimeoutMs for its holder.
bool lockDomainFile(QLockFile &lock)
{
    const QDeadlineTimer deadline(FileLockTimeoutMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(FileLockRetryMs);
    }
    return true;
}

// What reading a domain file found. Only bytes that were read and are not a
// settings dictionary count as damaged; a file that could not be read at all
// (no permission, no file descriptors left, a folder in its place) is kept as
// it is. An empty file (nothing but white space) holds no settings, but is no
// damaged file either: it is what a writer leaves that lost its bytes, or one
// caught in the middle of writing them.
struct DomainFile
{
    enum Status { Read, Missing, Empty, Damaged, Unavailable } status;
    QVariantMap values;
    QVError error;
};

DomainFile readDomainFile(const QString &path)
{
    QVError error;
    const std::optional<QByteArray> bytes = QVReadRegularFile(path, QVPropertyList::MaximumFileSize, &error);
    if (!bytes) {
        if (error.domain() == QVFileErrorDomain && error.code() == QVFileNoSuchFileError)
            return {DomainFile::Missing, {}, {}};
        return {DomainFile::Unavailable, {}, error};
    }
    if (bytes->trimmed().isEmpty())
        return {DomainFile::Empty, {}, {}};
    const QVariant value = QVPropertyList::fromData(*bytes, &error);
    if (value.typeId() == QMetaType::QVariantMap)
        return {DomainFile::Read, value.toMap(), {}};
    if (error.isNull())
        return {DomainFile::Damaged,
                {},
                QVError(QVPropertyListErrorDomain, 0, QStringLiteral("the top level is not a dictionary"))};
    return {DomainFile::Damaged, {}, error};
}

// The copy of the last settings read or written whole, which replaces a
// damaged file.
QString lastGoodFilePath(const QString &path)
{
    return path + QStringLiteral(".last-good");
}

// Moves a damaged file aside so that the user's settings are kept for
// inspection and never overwritten; where it went, nothing when it could not
// be moved.
std::optional<QString> moveAside(const QString &path, const QVError &error)
{
    // Never over one set aside before in the same second.
    const QString stamped = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stamped;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stamped + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcDefaults).noquote() << "Settings file" << path << "could not be read ("
                                        << error.localizedDescription() << ") nor moved aside to" << aside
                                        << "; it is kept and not written.";
        return std::nullopt;
    }
    qCWarning(lcDefaults).noquote() << "Settings file" << path << "could not be read (" << error.localizedDescription()
                                    << "); it was moved to" << aside << ".";
    return aside;
}

// Keeps the copy of good settings in step with them; a failure is logged and
// costs only the copy.
void writeLastGood(const QString &path, const QVariantMap &values)
{
    QVError error;
    if (!QVPropertyList::writeFile(lastGoodFilePath(path), values, QVPropertyList::Format::XML, &error,
                                   QVFileAccess::OwnerOnly))
        qCWarning(lcDefaults).noquote() << "Could not keep a copy of the settings in" << lastGoodFilePath(path) << ":"
                                        << error.localizedDescription();
}

void warnUnavailable(const QString &path, const QVError &error)
{
    qCWarning(lcDefaults).noquote() << "Settings file" << path << "could not be read:" << error.localizedDescription();
}

void warnEmpty(const QString &path)
{
    qCWarning(lcDefaults).noquote() << "Settings file" << path
                                    << "is empty; it is kept, and the next change writes the settings known here.";
}

// Whether the file can hold the value under the key; logs why not. A value
// that cannot be written would make every later write fail. (What the writer
// takes, the reader gives back.)
bool isStorable(const QString &key, const QVariant &value)
{
    QVError error;
    if (!QVPropertyList::toData(QVariantMap{{key, value}}, QVPropertyList::Format::XML, &error).isEmpty())
        return true;
    qCWarning(lcDefaults).noquote() << "The setting" << key << "was not changed:" << error.localizedDescription();
    return false;
}

// Whether two values are stored alike: a string list and a list of the same
// strings, an int and a 64-bit integer of the same value.
bool isStoredAlike(const QVariant &a, const QVariant &b)
{
    if (a == b)
        return true;
    if (!a.isValid() || !b.isValid())
        return false;
    const QByteArray stored = QVPropertyList::toData(a, QVPropertyList::Format::XML);
    return !stored.isEmpty() && stored == QVPropertyList::toData(b, QVPropertyList::Format::XML);
}

// Replaces the values by those stored, keeping the known form of each value
// that is stored alike; returns the keys whose values changed.
QStringList adoptStoredValues(QVariantMap &values, QVariantMap stored)
{
    QStringList changed;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const auto known = values.constFind(it.key());
        if (known == values.cend() || !isStoredAlike(*known, *it))
            changed << it.key();
        else
            *it = *known;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!stored.contains(it.key()))
            changed << it.key();
    }
    values = std::move(stored);
    return changed;
}

} // namespace

QString QVUserDefaults::applicationDomain()
{
    const QString identifier = QVBundle::resourceBundle() ? QVBundle::resourceBundle()->bundleIdentifier() : QString();
    return identifier.isEmpty() ? QStringLiteral("org.zinnor.Zinnor") : identifier;
}

QVUserDefaults &QVUserDefaults::standardUserDefaults()
{
    // Lives until the process ends: settings are read from any thread up to exit.
    static QVUserDefaults *defaults = new QVUserDefaults(applicationDomain());
    return *defaults;
}

QVUserDefaults::QVUserDefaults(const QString &domain, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_domain(domain)
    , m_path(domainFilePath(domain, folder))
{
    load();
}

void QVUserDefaults::load()
{
    bool wasRead = false;
    std::optional<QVariantMap> stored = readStoredValues(false, nullptr, &wasRead);
    // Settings written by hand, or by an earlier version, become the copy a
    // damaged file is replaced with. Every write here refreshes the copy after
    // the file, so only a file changed elsewhere is newer than its copy.
    if (wasRead) {
        const QFileInfo copy(lastGoodFilePath(m_path));
        if (!copy.exists() || QFileInfo(m_path).lastModified() > copy.lastModified())
            writeLastGood(m_path, *stored);
    }
    QWriteLocker locker(&m_lock);
    m_values = stored ? std::move(*stored) : QVariantMap();
}

std::optional<QVUserDefaults::DamagedFile> QVUserDefaults::damagedFile() const
{
    QMutexLocker locker(&m_damageLock);
    return m_damagedFile;
}

void QVUserDefaults::forgetDamagedFileForTesting()
{
    QMutexLocker locker(&m_damageLock);
    m_damagedFile.reset();
}

int QVUserDefaults::damagedFileCount() const
{
    QMutexLocker locker(&m_damageLock);
    return m_damagedFileCount;
}

void QVUserDefaults::announceDamagedFileSince(int count)
{
    const std::optional<DamagedFile> damaged = damagedFile();
    if (damaged && damagedFileCount() != count)
        emit damagedFileSetAside(damaged->setAsidePath, damaged->restored);
}

std::optional<QVariantMap> QVUserDefaults::replaceDamagedFile(const QVError &error) const
{
    const std::optional<QString> aside = moveAside(m_path, error);
    if (!aside)
        return std::nullopt;
    DomainFile lastGood = readDomainFile(lastGoodFilePath(m_path));
    const bool restored = lastGood.status == DomainFile::Read;
    if (restored) {
        QVError writeError;
        if (QVPropertyList::writeFile(m_path, lastGood.values, QVPropertyList::Format::XML, &writeError,
                                      QVFileAccess::OwnerOnly))
            qCWarning(lcDefaults).noquote() << "The settings last read or written whole were restored from"
                                            << lastGoodFilePath(m_path) << ".";
        else // they are used all the same, and the next change writes them
            qCWarning(lcDefaults).noquote() << "The settings of" << lastGoodFilePath(m_path) << "are used, but"
                                            << m_path << "could not be written:" << writeError.localizedDescription();
    } else {
        qCWarning(lcDefaults).noquote() << "No copy of earlier settings in" << lastGoodFilePath(m_path)
                                        << "; the defaults are used.";
    }
    QMutexLocker locker(&m_damageLock);
    m_damagedFile = DamagedFile{*aside, restored};
    ++m_damagedFileCount;
    return restored ? std::move(lastGood.values) : QVariantMap();
}

std::optional<QVariantMap> QVUserDefaults::readStoredValues(bool holdingFileLock, bool *isEmpty, bool *wasRead) const
{
    DomainFile file = readDomainFile(m_path);
    if (isEmpty)
        *isEmpty = file.status == DomainFile::Empty;
    if (wasRead)
        *wasRead = file.status == DomainFile::Read;
    switch (file.status) {
    case DomainFile::Read:
        return std::move(file.values);
    case DomainFile::Missing:
        return QVariantMap();
    case DomainFile::Empty:
        if (!holdingFileLock) // a write is about to fill it, and says so
            warnEmpty(m_path);
        return std::nullopt;
    case DomainFile::Unavailable:
        warnUnavailable(m_path, file.error);
        return std::nullopt;
    case DomainFile::Damaged:
        break;
    }
    if (holdingFileLock)
        return replaceDamagedFile(file.error);
    // Another process may be replacing the damaged file right now: look again
    // under the lock before moving it aside.
    QLockFile lock(lockFilePath(m_path));
    if (!lockDomainFile(lock)) {
        warnUnavailable(m_path, file.error);
        return std::nullopt;
    }
    return readStoredValues(true, isEmpty, wasRead);
}

// Puts the changes of this instance that are not on disk yet over the stored
// values, so that they stay ahead of what another writer stored.
void QVUserDefaults::applyUnsavedChanges(QVariantMap &stored) const
{
    for (const QString &key : std::as_const(m_unsavedKeys)) {
        const auto it = m_values.constFind(key);
        if (it != m_values.cend())
            stored.insert(key, *it);
        else
            stored.remove(key);
    }
}

void QVUserDefaults::reload()
{
    const int damaged = damagedFileCount();
    const auto announce = qScopeGuard([this, damaged] { announceDamagedFileSince(damaged); });
    std::optional<QVariantMap> stored = readStoredValues(false);
    if (!stored)
        return; // logged; the values known so far stay
    QStringList changed;
    {
        QWriteLocker locker(&m_lock);
        applyUnsavedChanges(*stored);
        changed = adoptStoredValues(m_values, std::move(*stored));
    }
    for (const QString &key : std::as_const(changed))
        emit valueChanged(key);
}

QStringList QVUserDefaults::save()
{
    const QString lockPath = lockFilePath(m_path);
    QLockFile lock(lockPath);
    if (!QVMakeFolderPath(QFileInfo(m_path).absolutePath(), QVFileAccess::OwnerOnly) || !lockDomainFile(lock)) {
        qCWarning(lcDefaults).noquote() << "Could not write the settings file" << m_path << ": its lock file"
                                        << lockPath << "could not be taken.";
        return {};
    }
    bool isEmpty = false;
    std::optional<QVariantMap> stored = readStoredValues(true, &isEmpty);
    // An empty file has no settings to keep, and what this instance knows
    // replaces it: never the defaults with the one changed key alone.
    if (!stored && isEmpty)
        stored = m_values;
    if (!stored) {
        qCWarning(lcDefaults).noquote() << "The settings file" << m_path
                                        << "is kept as it is; changes are not written to it.";
        return {};
    }
    QVariantMap merged = std::move(*stored);
    applyUnsavedChanges(merged);
    QVError error;
    if (!QVPropertyList::writeFile(m_path, merged, QVPropertyList::Format::XML, &error, QVFileAccess::OwnerOnly)) {
        qCWarning(lcDefaults).noquote() << "Could not write the settings file" << m_path << ":"
                                        << error.localizedDescription();
        return {};
    }
    if (isEmpty)
        qCWarning(lcDefaults).noquote() << "Settings file" << m_path
                                        << "was empty; the settings known here were written into it.";
    writeLastGood(m_path, merged);
    m_unsavedKeys.clear();
    return adoptStoredValues(m_values, std::move(merged));
}

QVariant QVUserDefaults::objectForKey(const QString &key) const
{
    QReadLocker locker(&m_lock);
    auto it = m_values.constFind(key);
    if (it != m_values.cend())
        return *it;
    return m_registered.value(key);
}

QString QVUserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isNumberValue(value))
        return value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
    return QString();
}

bool QVUserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return text.toLongLong() != 0;
    }
    if (isNumberValue(value))
        return value.toDouble() != 0.0;
    return false;
}

qint64 QVUserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? qint64(number) : 0;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble());
    return isNumberValue(value) ? value.toLongLong() : 0;
}

double QVUserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return isNumberValue(value) ? value.toDouble() : 0.0;
}

QVariantList QVUserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

QStringList QVUserDefaults::stringArrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        strings << element.toString();
    }
    return strings;
}

QVariantMap QVUserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray QVUserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void QVUserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (value.isValid() && !isStorable(key, value))
        return;
    const int damaged = damagedFileCount();
    QStringList changedElsewhere;
    {
        QWriteLocker locker(&m_lock);
        const QVariant before = m_values.value(key);
        if (before == value && before.typeId() == value.typeId())
            return;
        if (value.isValid())
            m_values.insert(key, value);
        else
            m_values.remove(key);
        // Keep the value in memory even when the disk refuses it, so the running
        // program behaves as the user asked; the failure is logged and the key
        // is written with the next change that reaches the disk.
        m_unsavedKeys.insert(key);
        changedElsewhere = save();
    }
    emit valueChanged(key);
    for (const QString &other : std::as_const(changedElsewhere))
        emit valueChanged(other);
    announceDamagedFileSince(damaged);
}

void QVUserDefaults::invertBoolForKey(const QString &key)
{
    setBool(!boolForKey(key), key);
}

void QVUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changed;
    {
        QWriteLocker locker(&m_lock);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            if (!m_values.contains(it.key()) && m_registered.value(it.key()) != it.value())
                changed << it.key();
            m_registered.insert(it.key(), it.value());
        }
    }
    for (const QString &key : std::as_const(changed))
        emit valueChanged(key);
}

QVariantMap QVUserDefaults::registeredDefaults() const
{
    QReadLocker locker(&m_lock);
    return m_registered;
}

QVariantMap QVUserDefaults::persistentDomain() const
{
    QReadLocker locker(&m_lock);
    return m_values;
}

QVariantMap QVUserDefaults::dictionaryRepresentation() const
{
    QReadLocker locker(&m_lock);
    QVariantMap all = m_registered;
    all.insert(m_values);
    return all;
}

QMetaObject::Connection QVUserDefaults::observe(const QString &key, QObject *context, std::function<void()> handler)
{
    return connect(this, &QVUserDefaults::valueChanged, context,
                   [key, handler = std::move(handler)](const QString &changed) {
                       if (changed == key)
                           handler();
                   });
}

QVariantMap QVUserDefaults::persistentDomainForName(const QString &domain, const QString &folder)
{
    const QString path = domainFilePath(domain, folder);
    const DomainFile file = readDomainFile(path);
    if (file.status == DomainFile::Empty)
        warnEmpty(path);
    else if (file.status == DomainFile::Damaged || file.status == DomainFile::Unavailable)
        warnUnavailable(path, file.error);
    return file.values;
}

QVariantMap QVUserDefaults::defaultsOfApplicationWithBundleIdentifier(const QString &bundleIdentifier)
{
    const QString container = QDir::homePath()
        + QStringLiteral("/Library/Containers/%1/Data/Library/Preferences/%1.plist").arg(bundleIdentifier);
    if (QFileInfo::exists(container)) {
        const QVariant value = QVPropertyList::readFile(container);
        if (value.typeId() == QMetaType::QVariantMap)
            return value.toMap();
    }
    return persistentDomainForName(bundleIdentifier);
}

} // namespace zinnor

#include "moc_QVUserDefaults.cpp"
