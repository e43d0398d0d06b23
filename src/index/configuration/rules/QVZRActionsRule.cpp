#include "QVZRActionsRule.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVWorkspace.h"
#include "QVZRAppInfoCache.h"
#include "QVZRApplicationSupport.h"
#include "QVZRIndexObserver.h"
#include "QVZRModelObject.h"
#include "QVZRTagsRule.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace zinnor {

namespace {

const QString IncludeBuiltInActionsKey = QStringLiteral("includeBuiltInActions");
const QString IncludeCustomActionsKey = QStringLiteral("includeCustomActions");
const QString IncludeSharingServicesKey = QStringLiteral("includeSharingServices");
const QString AllowsActionURLsKey = QStringLiteral("allowsActionURLs");
const QString IsCodeSignatureRequiredKey = QStringLiteral("isCodeSignatureRequired");

// Share service changes come in bursts; the rescan waits this long.
constexpr double SharingServicesUpdateDelay = 1.0;

QVZRActionsRule::ScriptActionApplicationReader &scriptActionApplicationReader()
{
    static QVZRActionsRule::ScriptActionApplicationReader reader;
    return reader;
}

} // namespace

QVZRActionSourcesAnnouncements &QVZRActionsRule::sourceAnnouncements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRActionSourcesAnnouncements;
    return *announcements;
}

QString QVZRActionsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ActionTemplate");
}

QString QVZRActionsRule::builtInActionsFolder()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    return bundle ? bundle->resourcePath() + QStringLiteral("/Actions") : QString();
}

QString QVZRActionsRule::customActionsFolder()
{
    return QVZRApplicationSupport::sharedInstance().actionsFolder();
}

QStringList QVZRActionsRule::actionFolders() const
{
    QStringList folders;
    if (m_includeBuiltInActions) {
        const QString builtIn = builtInActionsFolder();
        if (!builtIn.isEmpty())
            folders.append(builtIn);
    }
    if (m_includeCustomActions) {
        const QString custom = customActionsFolder();
        if (!custom.isEmpty())
            folders.append(custom);
    }
    return folders;
}

QStringList QVZRActionsRule::symlinkedFoldersToObserve()
{
    const QString custom = customActionsFolder();
    if (custom.isEmpty())
        return {};
    QSet<QString> linked;
    const QFileInfoList entries
        = QDir(custom).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link whose target (all links resolved) is an existing folder; the
        // link's own path is observed.
        if (entry.isSymLink() && QFileInfo(entry.canonicalFilePath()).isDir() && !entry.canonicalFilePath().isEmpty())
            linked.insert(entry.absoluteFilePath());
    }
    QStringList paths(linked.cbegin(), linked.cend());
    std::sort(paths.begin(), paths.end());
    return paths;
}

QStringList QVZRActionsRule::pathsToObserve() const
{
    QStringList paths = actionFolders();
    if (m_includeCustomActions)
        paths += symlinkedFoldersToObserve();
    return paths;
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRActionsRule::indexObservers()
{
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    m_observedPaths = pathsToObserve();

    QList<std::shared_ptr<QVZRIndexObserver>> observers;
    observers.append(factory.installedApplicationsObserver(rule));
    observers.append(factory.observationStateObserver(rule, [](const std::shared_ptr<QVZRIndexingRule> &changed) {
        return changed && QVZRModelObject::isModelClassKindOf(changed->className(), QVZRTagsRule::staticClassName());
    }));
    const QVZRActionSourcesAnnouncements &sources = sourceAnnouncements();
    observers.append(
        factory.notificationObserver(rule, {&sources, &QVZRActionSourcesAnnouncements::codeSignatureDidChange}, 0));
    if (!m_observedPaths->isEmpty())
        observers.append(factory.pathObserver(rule, *m_observedPaths, true));
    if (m_includeSharingServices)
        observers.append(factory.notificationObserver(
            rule, {&sources, &QVZRActionSourcesAnnouncements::sharingServicesDidChange}, SharingServicesUpdateDelay));
    return observers;
}

void QVZRActionsRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    QVZRIndexingRule::takeItemsFromScanner(scanner);

    // An application's children include the actions made for it.
    if (const ScriptActionApplicationReader &reader = scriptActionApplicationReader()) {
        QSet<QString> applications;
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            if (item->isScriptAction()) {
                const QString application = reader(*item);
                if (!application.isEmpty())
                    applications.insert(application);
            }
        }
        for (const QString &application : std::as_const(applications))
            QVZRAppInfoCache::sharedCache().invalidateHasChildrenCacheForApplicationWithBundleIdentifier(application);
    }

    // A linked folder added or removed: observe the new set.
    if (m_observedPaths && pathsToObserve() != *m_observedPaths)
        updateIndexObservers();
}

QString QVZRActionsRule::revealActionName() const
{
    return QVLocalizedString(QStringLiteral("Open Custom Actions Folder"));
}

void QVZRActionsRule::reveal()
{
    const QString folder = customActionsFolder();
    if (!folder.isEmpty())
        QVWorkspace::sharedWorkspace().openFile(folder);
}

QVariantList QVZRActionsRule::inspectorUIConfiguration() const
{
    const auto localized = [](const QString &key) { return QVLocalizedStringFromTable(key, localizationTable()); };
    const QVariantMap scope{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Search Scope"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Built-in Actions")), localized(QStringLiteral("Custom Actions")),
                      localized(QStringLiteral("Share Menu Actions"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{IncludeBuiltInActionsKey, IncludeCustomActionsKey, IncludeSharingServicesKey}},
    };
    const QVariantMap security{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Security"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Allow Action URLs to be opened from any app or website")),
                      localized(QStringLiteral("Allow actions from identified developers only"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixToolTips"),
         QVariantList{localized(QStringLiteral("_allowActionURLsTooltip")),
                      localized(QStringLiteral("_codeSignatureToolTip"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{AllowsActionURLsKey, IsCodeSignatureRequiredKey}},
    };
    return {scope, security};
}

QVariant QVZRActionsRule::valueForKey(const QString &key) const
{
    if (key == IncludeBuiltInActionsKey)
        return m_includeBuiltInActions;
    if (key == IncludeCustomActionsKey)
        return m_includeCustomActions;
    if (key == IncludeSharingServicesKey)
        return m_includeSharingServices;
    if (key == AllowsActionURLsKey)
        return m_allowsActionURLs;
    if (key == IsCodeSignatureRequiredKey)
        return m_isCodeSignatureRequired;
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRActionsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IncludeBuiltInActionsKey)
        setIncludeBuiltInActions(value.toBool());
    else if (key == IncludeCustomActionsKey)
        setIncludeCustomActions(value.toBool());
    else if (key == IncludeSharingServicesKey)
        setIncludeSharingServices(value.toBool());
    else if (key == AllowsActionURLsKey)
        setAllowsActionURLs(value.toBool());
    else if (key == IsCodeSignatureRequiredKey)
        setIsCodeSignatureRequired(value.toBool());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRActionsRule::setIncludeBuiltInActions(bool include)
{
    changeValue(m_includeBuiltInActions, include, IncludeBuiltInActionsKey);
    updateIndexObservers();
}

void QVZRActionsRule::setIncludeCustomActions(bool include)
{
    changeValue(m_includeCustomActions, include, IncludeCustomActionsKey);
    updateIndexObservers();
}

void QVZRActionsRule::setIncludeSharingServices(bool include)
{
    changeValue(m_includeSharingServices, include, IncludeSharingServicesKey);
    updateIndexObservers();
}

void QVZRActionsRule::setAllowsActionURLs(bool allows)
{
    changeValue(m_allowsActionURLs, allows, AllowsActionURLsKey);
}

void QVZRActionsRule::setIsCodeSignatureRequired(bool required)
{
    changeValue(m_isCodeSignatureRequired, required, IsCodeSignatureRequiredKey);
}

void QVZRActionsRule::setScriptActionApplicationReader(ScriptActionApplicationReader reader)
{
    scriptActionApplicationReader() = std::move(reader);
}

} // namespace zinnor

#include "moc_QVZRActionsRule.cpp"
