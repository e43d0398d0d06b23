// The index observer of the installed applications: asks its rule for a
// rescan whenever the applications rule took new items. The actions and
// services rules use it; made by the engine's observer factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"

#include <QObject>

namespace zinnor {

class QVZRInstalledApplicationsObserver : public QVZREngineIndexObserver
{
public:
    static std::shared_ptr<QVZRInstalledApplicationsObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule);

    using QVZREngineIndexObserver::QVZREngineIndexObserver;

    static QString staticClassName() { return QStringLiteral("QVZRInstalledApplicationsObserver"); }
    QString className() const override { return staticClassName(); }

    void invalidate() override;

private:
    QMetaObject::Connection m_connection;
    QObject m_context;
};

} // namespace zinnor
