// The index observer of another program's preferences: watches the domain's
// file ("$XDG_CONFIG_HOME/<domain>.plist") as a path observer that counts
// content changes, and asks for a rescan only when one of the observed keys
// has a new value. The contacts rule uses it for its display preferences.
// Made by the engine's observer factory.
#pragma once

#include "QVZRPathObserver.h"

#include <QMutex>
#include <QVariantMap>

namespace zinnor {

class QVZRUserDefaultsObserver : public QVZRPathObserver
{
public:
    // A started observer of the keys of the domain.
    static std::shared_ptr<QVZRUserDefaultsObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QString &domainName,
                                                              const QStringList &observedKeys);

    // Reads the keys' values once; the first change of one of them counts.
    QVZRUserDefaultsObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &domainName,
                             const QStringList &observedKeys);

    static QString staticClassName() { return QStringLiteral("QVZRUserDefaultsObserver"); }
    QString className() const override { return staticClassName(); }

    // The preferences file of a domain.
    static QString domainFilePath(const QString &domainName);

    // Accepts when the observed keys' values differ from the ones seen last
    // (which it then keeps); the path tests of the base do not apply.
    bool shouldUpdateIndexForPath(const QString &path) const override;

private:
    QVariantMap observedValues() const;

    const QString m_domainName;
    const QStringList m_observedKeys;
    mutable QMutex m_lock;
    mutable QVariantMap m_currentValues;
};

} // namespace zinnor
