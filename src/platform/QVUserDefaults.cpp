#include "QVUserDefaults.h"

#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVScalarValue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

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

// Reads a domain file; a file that does not parse is moved aside so that the
// user's settings are kept for inspection and never overwritten.
QVariantMap readDomainFile(const QString &path, bool moveAsideWhenUnreadable)
{
    if (!QFileInfo::exists(path))
        return {};
    QVError error;
    const QVariant value = QVPropertyList::readFile(path, &error);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (error.isNull())
        error = QVError(QVPropertyListErrorDomain, 0, QStringLiteral("the top level is not a dictionary"));
    if (moveAsideWhenUnreadable) {
        const QString aside = path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::rename(path, aside);
        qCWarning(lcDefaults).noquote() << "Settings file" << path << "could not be read ("
                                        << error.localizedDescription() << "); it was moved to" << aside
                                        << "and the defaults are used.";
    } else {
        qCWarning(lcDefaults).noquote() << "Settings file" << path
                                        << "could not be read:" << error.localizedDescription();
    }
    return {};
}

} // namespace

QString QVUserDefaults::applicationDomain()
{
    const QString identifier = QVBundle::mainBundle() ? QVBundle::mainBundle()->bundleIdentifier() : QString();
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
    QWriteLocker locker(&m_lock);
    m_values = readDomainFile(m_path, true);
}

void QVUserDefaults::reload()
{
    QVariantMap fresh = readDomainFile(m_path, true);
    QStringList changed;
    {
        QWriteLocker locker(&m_lock);
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
            if (m_values.value(it.key()) != it.value())
                changed << it.key();
        }
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
            if (!fresh.contains(it.key()))
                changed << it.key();
        }
        m_values = std::move(fresh);
    }
    for (const QString &key : std::as_const(changed))
        emit valueChanged(key);
}

bool QVUserDefaults::save(const QVariantMap &values)
{
    QVError error;
    if (QVPropertyList::writeFile(m_path, values, QVPropertyList::Format::XML, &error))
        return true;
    qCWarning(lcDefaults).noquote() << "Could not write the settings file" << m_path << ":"
                                    << error.localizedDescription();
    return false;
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
    bool changed = false;
    {
        QWriteLocker locker(&m_lock);
        const QVariant before = m_values.value(key);
        QVariantMap updated = m_values;
        if (value.isValid())
            updated.insert(key, value);
        else
            updated.remove(key);
        changed = before != value || before.typeId() != value.typeId();
        if (!changed)
            return;
        // Keep the value in memory even when the disk refuses it, so the running
        // program behaves as the user asked; the failure is logged.
        save(updated);
        m_values = std::move(updated);
    }
    emit valueChanged(key);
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
    return readDomainFile(domainFilePath(domain, folder), false);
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
