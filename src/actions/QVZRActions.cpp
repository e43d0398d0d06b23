#include "QVZRActions.h"

#include "QVZRActionScanner.h"
#include "QVZRBuiltInActions.h"
#include "QVZRActionsRule.h"
#include "QVZRScriptAction.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRConfiguration.h"

#include <QDir>

void QVZRActions::install()
{
    QVZRRegisterIndexScannerClass<QVZRActionScanner>();
    QVZRBuiltInActions::registerClasses();
    QVZRActionsRule::setScriptActionApplicationReader([](const QVZRItem &item) {
        const auto *action = dynamic_cast<const QVZRScriptAction *>(&item);
        return action ? action->associatedApplication() : QString();
    });
}

void QVZRActions::approveActionsOfEarlierVersions()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(approvedEarlierActionsKey()) || !QVZRConfiguration::isConfigurationInitialized())
        return;
    defaults.setBool(true, approvedEarlierActionsKey());
    if (const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
        rule && !rule->isCodeSignatureRequired())
        rule->setIsCodeSignatureRequired(true);
    const QString folder = QVZRActionsRule::customActionsFolder();
    if (folder.isEmpty())
        return;
    const QFileInfoList bundles = QDir(folder).entryInfoList({QStringLiteral("*.zraction")}, QDir::Dirs | QDir::NoDotAndDotDot);
    int approved = 0;
    for (const QFileInfo &bundle : bundles) {
        const std::shared_ptr<QVBundle> loaded = QVBundle::bundleWithPath(bundle.absoluteFilePath(), true);
        const QString identifier = loaded ? loaded->bundleIdentifier() : QString();
        if (!identifier.isEmpty()
            && QVZRActionApprovals::sharedInstance().approveBundleAtPath(identifier, bundle.absoluteFilePath()))
            ++approved;
    }
    if (approved > 0)
        qCInfo(lcActions).noquote() << QStringLiteral("Approved the %1 actions of the custom actions folder as they are").arg(approved);
}
