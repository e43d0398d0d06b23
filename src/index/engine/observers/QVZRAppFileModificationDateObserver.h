// The file modification date observer that compares only while an
// application with the bundle identifier runs: the rules whose source only
// that application changes (QVZRIndexingRule::shouldObserveFileModificationDates)
// use it. Made by the engine's observer factory. Main thread.
#pragma once

#include "QVZRFileModificationDateObserver.h"

namespace zinnor {

class QVZRAppFileModificationDateObserver : public QVZRFileModificationDateObserver
{
public:
    static std::shared_ptr<QVZRAppFileModificationDateObserver>
    observer(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths,
             const QString &appBundleIdentifier);

    QVZRAppFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                        const QStringList &observedPaths, const QString &appBundleIdentifier);

    static QString staticClassName() { return QStringLiteral("QVZRAppFileModificationDateObserver"); }
    QString className() const override { return staticClassName(); }

    const QString &appBundleIdentifier() const { return m_appBundleIdentifier; }
    // Whether an application with the identifier runs.
    bool shouldPerformCheck() const override;

private:
    QString m_appBundleIdentifier;
};

} // namespace zinnor
