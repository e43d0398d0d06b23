#include "QVZRBundleScanner.h"

#include "QVBundle.h"
#include "QVPathExtensions.h"
#include "QVZRBundleItem.h"

#include <QDir>
#include <QHash>

namespace zinnor {

bool QVZRBundleScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                  const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const QString nameSuffix = suffix();
    if (nameSuffix.isEmpty())
        return true;
    QStringList keys; // in the order they were first stored
    QHash<QString, QString> pathsByKey;
    for (const QString &folder : folders()) {
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                         QDir::Unsorted);
        for (const QString &name : names) {
            if (stopped())
                break;
            if (!name.endsWith(nameSuffix))
                continue;
            const QString path = folder + u'/' + name;
            const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path);
            if (!bundle)
                continue;
            // A bundle reached through a symbolic link is known by its real path.
            const QString ownPath = stringByResolvingSymlinksInPathUsingRealpath(path);
            const bool canonical = ownPath == path;
            if (!canonical && shouldExcludeSymlinks())
                continue;
            const QString key = bundle->bundleIdentifier();
            if (key.isEmpty())
                continue;
            const auto existing = pathsByKey.constFind(key);
            if (existing != pathsByKey.cend() && !canonical && *existing == ownPath)
                continue; // a link does not displace the bundle it points to
            if (existing == pathsByKey.cend())
                keys.append(key);
            pathsByKey.insert(key, path);
        }
    }
    for (const QString &key : std::as_const(keys)) {
        if (stopped())
            break;
        addItem(QVZRPathItem::pathItem<QVZRBundleItem>(indexingRule(), pathsByKey.value(key), QString(), nullptr));
    }
    return true;
}

} // namespace zinnor
