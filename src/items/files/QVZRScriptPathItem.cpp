/*
 * Builds items for script files, names them after the file and places them under the actions rule
 * where that applies. Creating an item first checks for an old side file, which affects the log
 * but not the item.
 */
#include "QVZRScriptPathItem.h"

#include "QVPathExtensions.h"
#include "QVZRItemRule.h"
#include "QVZRItemsLogging.h"
#include "QVZRStoredClassNames.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace zinnor {

namespace {

// Reports a script's ".plist" side file, once per path for the process.
void reportDeprecatedSideFile(const QString &scriptPath)
{
    // "/a/run.sh" leads to "/a/run.plist"; "/a/run.py" leads to the same file, so the two share
    // one report.
    const QString sideFile = stringByDeletingPathExtension(scriptPath) + QStringLiteral(".plist");
    if (!QFileInfo::exists(sideFile))
        return;
    static QMutex lock;
    static QSet<QString> reported;
    {
        // Lookup and insertion share one lock, so two threads cannot both report the same file;
        // the logging itself happens after the lock is released.
        QMutexLocker locker(&lock);
        if (reported.contains(sideFile))
            return;
        reported.insert(sideFile);
    }
    qCInfo(lcItems).noquote() << QStringLiteral("Use of deprecated script info type: %1").arg(sideFile);
}

} // namespace

std::shared_ptr<QVZRScriptPathItem> QVZRScriptPathItem::scriptPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                                       const QString &path, const QString &type)
{
    reportDeprecatedSideFile(path);
    return pathItem<QVZRScriptPathItem>(parent, path, type, nullptr);
}

QString QVZRScriptPathItem::originalName() const
{
    return stringByDeletingPathExtension(lastPathComponent(path()));
}

QVImage QVZRScriptPathItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return QVZRItemIconImageNamed(QStringLiteral("ActionTemplate"));
}

std::shared_ptr<QVZRItem> QVZRScriptPathItem::parentItem() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    // A missing rule or one of another class falls through to the path item's parent.
    if (rule && rule->className() == QVZRStoredClassNames::ActionsRule)
        return rule->ruleItem();
    return QVZRPathItem::parentItem();
}

} // namespace zinnor
