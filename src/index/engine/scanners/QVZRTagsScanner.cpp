#include "QVZRTagsScanner.h"

#include "QVFile.h"
#include "QVFileEnumerator.h"
#include "QVFileTagSettings.h"
#include "QVTagsAttribute.h"
#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRPathItem.h"
#include "QVZRTagGroup.h"

#include <QMap>

namespace zinnor {

QVZRTagsScanner::QVZRTagsScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , m_definedTagNames(QVFileTagSettings::sharedInstance().tagNames())
{
    const auto configuration = rule ? std::dynamic_pointer_cast<QVZRConfiguration>(rule->configuration()) : nullptr;
    if (!configuration)
        return;
    QStringList seen;
    for (const auto &folderRule : configuration->rulesOfClass<QVZRFolderContentsRule>()) {
        if (!folderRule->isEnabled())
            continue;
        QVZRFileScanner::Settings settings = QVZRFileScanner::settingsOfRule(folderRule);
        if (settings.path.isEmpty() || seen.contains(settings.path))
            continue;
        seen.append(settings.path);
        m_folders.append(std::move(settings));
    }
}

bool QVZRTagsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    enterBackgroundPriority();
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    const auto stopped = [stop] { return stop && stop->load(); };

    // Tag name to its files, in the order the tags are first met; a file in
    // two folders' walks is taken once.
    QMap<QString, QVZRItemList> byTag;
    QStringList order;
    QSet<QString> taken;
    QVZRPathItem::WalkContext context;
    for (const QVZRFileScanner::Settings &folder : std::as_const(m_folders)) {
        if (stopped())
            break;
        const QStringList skip = QVZRExpandQualifiers(folder.skipQualifiers, folder.path);
        const QStringList exclude = QVZRExpandQualifiers(folder.excludeQualifiers, folder.path);
        unsigned options = QVFileEnumeratorMergeSystemApplications;
        if (folder.searchFilePackageContents)
            options |= QVFileEnumeratorEnterPackages;
        const quint64 depth
            = folder.subfolderLevels < 0 ? QVFileEnumerator::UnlimitedDepth : quint64(folder.subfolderLevels);
        QVFileEnumerator enumerator(folder.path, depth, options);
        while (const std::optional<std::shared_ptr<QVFile>> next = enumerator.nextObject()) {
            if (stopped())
                break;
            const QVFile &file = **next;
            const QString &path = file.path();
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            if (folder.excludeAliases && (file.isAliasFile() || file.isSymlink()))
                continue;
            if (!skip.isEmpty() && (file.isFolder() || folder.searchFilePackageContents)
                && QVZRPathMatchesQualifiers(path, name, skip, &enumerator)) {
                enumerator.skipDescendants();
                continue;
            }
            if (!exclude.isEmpty() && QVZRPathMatchesQualifiers(path, name, exclude, nullptr))
                continue;
            QStringList tags;
            if (!QVReadTagNames(path, &tags) || tags.isEmpty() || taken.contains(path))
                continue;
            taken.insert(path);
            std::shared_ptr<QVZRPathItem> item = QVZRPathItem::pathItemWithFile(rule, file, context);
            item->setInvisible(true);
            for (const QString &tag : std::as_const(tags)) {
                const QString composed = tag.normalized(QString::NormalizationForm_KC);
                if (!byTag.contains(composed))
                    order.append(composed);
                byTag[composed].append(item);
            }
            addItem(std::move(item));
        }
    }
    for (const QString &tag : std::as_const(order))
        addItem(QVZRTagGroup::tagGroupWithParent(rule, tag, byTag.value(tag)));
    // The user's tags that no file carries are there too, empty.
    for (const QString &tag : std::as_const(m_definedTagNames)) {
        const QString composed = tag.normalized(QString::NormalizationForm_KC);
        if (!byTag.contains(composed)) {
            byTag.insert(composed, {});
            addItem(QVZRTagGroup::tagGroupWithParent(rule, composed, {}));
        }
    }
    return true;
}

} // namespace zinnor
