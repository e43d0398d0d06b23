#include "QVZRUserDefaultsObserver.h"

#include "QVUserDefaults.h"

#include <QStandardPaths>

namespace zinnor {

std::shared_ptr<QVZRUserDefaultsObserver>
QVZRUserDefaultsObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &domainName,
                                   const QStringList &observedKeys)
{
    auto observer = std::make_shared<QVZRUserDefaultsObserver>(rule, domainName, observedKeys);
    observer->startFileSystemEventStreams();
    return observer;
}

QVZRUserDefaultsObserver::QVZRUserDefaultsObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                   const QString &domainName, const QStringList &observedKeys)
    : QVZRPathObserver(rule, {domainFilePath(domainName)}, true)
    , m_domainName(domainName)
    , m_observedKeys(observedKeys)
{
    m_currentValues = observedValues();
}

QString QVZRUserDefaultsObserver::domainFilePath(const QString &domainName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + domainName
        + QStringLiteral(".plist");
}

QVariantMap QVZRUserDefaultsObserver::observedValues() const
{
    const QVariantMap domain = QVUserDefaults::persistentDomainForName(m_domainName);
    QVariantMap values;
    for (const QString &key : m_observedKeys) {
        const auto it = domain.constFind(key);
        if (it != domain.cend())
            values.insert(key, *it);
    }
    return values;
}

bool QVZRUserDefaultsObserver::shouldUpdateIndexForPath(const QString &path) const
{
    Q_UNUSED(path)
    const QVariantMap values = observedValues();
    QMutexLocker locker(&m_lock);
    if (values == m_currentValues)
        return false;
    m_currentValues = values;
    return true;
}

} // namespace zinnor
