/*
 * Gives the services rule its icon and the two observers that cover its folders and the installed
 * applications.
 */
#include "QVZRServicesRule.h"

#include "QVFileManagerServices.h"
#include "QVZRIndexObserver.h"

namespace zinnor {

QString QVZRServicesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ServiceTemplate");
}

QStringList QVZRServicesRule::observedPaths() const
{
    return QVFileManagerServices::serviceMenuFolders() << QVFileManagerServices::scriptsFolder();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRServicesRule::indexObservers()
{
    // shared_from_this() needs the rule to be owned by a shared pointer already, so this cannot be
    // called from a constructor.
    const auto self = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    // A script made executable changes only its mode: modifications count.
    return {factory.pathObserver(self, observedPaths(), true), factory.installedApplicationsObserver(self)};
}

} // namespace zinnor
