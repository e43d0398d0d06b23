/*
 * Wires the actions subsystem into the indexing engine and carries existing custom actions over to
 * the approvals file. The installation step registers classes and hands small callbacks to the
 * phone item and the actions rule, so that those can use script actions through functions given to
 * them. The approval step is separate and needs an initialised configuration.
 */
#include "QVZRActions.h"

#include "QVZRActionScanner.h"
#include "QVZRBuiltInActions.h"
#include "QVZRPhoneItem.h"
#include "QVZRActionsRule.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptActionTextInputHandler.h"

#include "QVBundle.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRConfiguration.h"

#include <QDir>

namespace zinnor {

void QVZRActions::install()
{
    QVZRRegisterIndexScannerClass<QVZRActionScanner>();
    QVZRBuiltInActions::registerClasses();
    // Script actions that take text get their own input.
    QVZRScriptActionTextInputHandler::registerClass();
    // A phone number's call handler is an action bundle.
    QVZRPhoneItem::setHandlerActionMaker([](const QString &path) -> std::shared_ptr<QVZRItem> {
        // The handler gets no parent, and its signature is checked whatever the rule's own setting
        // says.
        return QVZRScriptAction::scriptActionWithParent(nullptr, path, true);
    });
    QVZRActionsRule::setScriptActionApplicationReader([](const QVZRItem &item) {
        // An item that is not a script action gives an empty application.
        const auto *action = dynamic_cast<const QVZRScriptAction *>(&item);
        return action ? action->associatedApplication() : QString();
    });
}

void QVZRActions::approveActionsOfEarlierVersions()
{
    QVZRActionApprovals &approvals = QVZRActionApprovals::sharedInstance();
    // Returning before the configuration is initialised writes nothing, so a later call can still
    // do the work.
    if (approvals.fileExists() || !QVZRConfiguration::isConfigurationInitialized())
        return;
    if (const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
        rule && !rule->isCodeSignatureRequired())
        rule->setIsCodeSignatureRequired(true);
    const QString folder = QVZRActionsRule::customActionsFolder();
    // An empty folder must not reach QDir, which would take it as the current directory. Only
    // directories directly inside the folder are listed.
    const QFileInfoList bundles = folder.isEmpty()
        ? QFileInfoList()
        : QDir(folder).entryInfoList({QStringLiteral("*.zraction")}, QDir::Dirs | QDir::NoDotAndDotDot);
    int approved = 0;
    for (const QFileInfo &bundle : bundles) {
        const std::shared_ptr<QVBundle> loaded = QVBundle::bundleWithPath(bundle.absoluteFilePath(), true);
        const QString identifier = loaded ? loaded->bundleIdentifier() : QString();
        if (!identifier.isEmpty() && approvals.approveBundleAtPath(identifier, bundle.absoluteFilePath()))
            ++approved;
    }
    // Also with nothing to approve: what arrives from now on asks first.
    approvals.writeFileIfMissing();
    if (approved > 0)
        qCInfo(lcActions).noquote()
            << QStringLiteral("Approved the %1 actions of the custom actions folder as they are").arg(approved);
}

} // namespace zinnor
