#include "QVZRServicesScanner.h"

#include "QVBundle.h"
#include "QVFileManagerServices.h"
#include "QVLocalization.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRServiceItem.h"

#include <QSet>

namespace zinnor {

namespace {

QString runningLocalization()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    const QStringList localizations = bundle ? bundle->preferredLocalizations() : QStringList();
    return localizations.isEmpty() ? QStringLiteral("en") : localizations.constFirst();
}

} // namespace

QVariantMap QVZRServicesScanner::serviceDictionary(const QVFileManagerService &service)
{
    // No program here offers services for text: files only.
    return {
        {QVZRServiceItem::NonLocalizedServiceNameKey, service.name},
        {QVZRServiceItem::LocalizedServiceNameKey, service.localizedName},
        {QVZRServiceItem::MessageKey, QString(QStringLiteral(""))},
        {QVZRServiceItem::AcceptsStringsKey, false},
        {QVZRServiceItem::AcceptsFilesKey, true},
        {QVZRServiceItem::BundlePathKey, service.path},
        {QVZRServiceItem::BundleIdentifierKey, service.identifier},
    };
}

QVariantList QVZRServicesScanner::installedServiceDictionaries(QStringList *unreadable)
{
    QVariantList dictionaries;
    QSet<QString> keys;
    for (const QVFileManagerService &service : QVFileManagerServices::installedServices(unreadable)) {
        const QString key = QStringLiteral("<%1>/<%2>").arg(service.identifier, service.name);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        dictionaries.append(serviceDictionary(service));
    }
    return dictionaries;
}

QVariantList QVZRServicesScanner::workflowServiceDictionaries(QStringList *unreadable)
{
    QVariantList dictionaries;
    for (const QVFileManagerService &workflow : QVFileManagerServices::installedWorkflows(unreadable))
        dictionaries.append(serviceDictionary(workflow));
    return dictionaries;
}

bool QVZRServicesScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                    const std::atomic<bool> *stop)
{
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const QString localization = runningLocalization();
    QVariantList dictionaries;
    bool cached = false;
    if (usingCache) {
        const QVariantMap cache = readIndexCache(cacheName()).properties.toMap();
        if (cache.value(QStringLiteral("localization")).toString() == localization
            && cache.value(QStringLiteral("version")).toLongLong() == CacheVersion
            && cache.value(QStringLiteral("items")).typeId() == QMetaType::QVariantList) {
            dictionaries = cache.value(QStringLiteral("items")).toList();
            cached = true;
        }
    }
    if (!cached) {
        const QString details = indexAutomatorServices() ? QStringLiteral("Indexing workflows")
                                                         : QStringLiteral("Reading list of installed services");
        if (center)
            center->setDetailsString(QVLocalizedString(details) + QStringLiteral("…"));
        QStringList unreadable;
        dictionaries = indexAutomatorServices() ? workflowServiceDictionaries(&unreadable)
                                                : installedServiceDictionaries(&unreadable);
        // What could not be read shows beside the services that could; a
        // list without them is not kept for the next start.
        const QString scripts = QVFileManagerServices::scriptsFolder();
        for (const QString &path : std::as_const(unreadable)) {
            if (path == scripts || path.startsWith(scripts + u'/'))
                addAlertItemForUnreadableFolder(path);
            else
                addAlertItemForUnreadableFile(path);
        }
        if (unreadable.isEmpty())
            writeIndexCache(QVariantMap{{QStringLiteral("localization"), localization},
                                        {QStringLiteral("version"), CacheVersion},
                                        {QStringLiteral("items"), dictionaries}},
                            cacheName());
    }
    for (const QVariant &dictionary : std::as_const(dictionaries)) {
        if (dictionary.typeId() == QMetaType::QVariantMap)
            addItem(QVZRServiceItem::serviceItemWithParent(indexingRule(), dictionary.toMap()));
    }
    return true;
}

} // namespace zinnor
