// A finished scan as the indexing rule takes it: the items the scanner built
// and when the scan started. The indexing engine's scanners run on its scan
// thread and hand their result to QVZRIndexingRule::takeItemsFromScanner() on
// the main thread.
//
// A rule names its scanner by class name (indexScannerClass()). What a scanner
// class answers without an instance (the cache file it claims for a rule,
// whether it reads another application's SQLite database) is asked by that
// name through QVZRIndexScanner::scannerClassNamed(); the indexing engine
// registers every scanner class at start-up. A name nobody registered answers
// as a scanner without cache or database does, so the configuration (which
// deletes the cache files no rule claims) and the rules work without an engine.
#pragma once

#include "QVTimestamp.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

namespace zinnor {

class QVFolderListings;
class QVZRIndexingRule;
class QVZRItem;

// The class side of one scanner class.
class QVZRIndexScannerClass
{
public:
    virtual ~QVZRIndexScannerClass() = default;

    // Whether the scanner reads another application's SQLite database (the
    // rule then watches it with an SQLite observer instead of a path observer).
    virtual bool scansSQLiteDatabase() const { return false; }
    // The name of the rule's cache file without ".cache"; null: no cache.
    virtual QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        Q_UNUSED(rule)
        return QString();
    }
    // The cache file the scanner claims for the rule ("<name>.cache"); null
    // when it keeps none.
    QString cacheFilenameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        const QString name = cacheNameForIndexingRule(rule);
        return name.isNull() ? QString() : name + QStringLiteral(".cache");
    }
};

class QVZRIndexScanner
{
public:
    virtual ~QVZRIndexScanner() = default;

    // The items of the scan, visible and invisible, in the order they were made.
    virtual QList<std::shared_ptr<QVZRItem>> items() const = 0;

    // The start of the scan (or the time of the cache it used).
    virtual QVTimestamp indexingStartTimestamp() const = 0;

    // The subfolders of the folders the scan read, for the rule's observers
    // to set their watches by; null for scanners that read no folders.
    virtual std::shared_ptr<const QVFolderListings> folderListings() const { return nullptr; }

    // The class side of the named scanner class; the base answers for a name
    // nobody registered. Any thread.
    static std::shared_ptr<const QVZRIndexScannerClass> scannerClassNamed(const QString &className)
    {
        static const auto base = std::make_shared<const QVZRIndexScannerClass>();
        QMutexLocker locker(&registryMutex());
        return registry().value(className, base);
    }

    // Registers (or replaces, null removes) the class side of a scanner class.
    static void registerScannerClass(const QString &className,
                                     std::shared_ptr<const QVZRIndexScannerClass> scannerClass)
    {
        QMutexLocker locker(&registryMutex());
        if (scannerClass)
            registry().insert(className, std::move(scannerClass));
        else
            registry().remove(className);
    }

private:
    static QHash<QString, std::shared_ptr<const QVZRIndexScannerClass>> &registry()
    {
        static QHash<QString, std::shared_ptr<const QVZRIndexScannerClass>> table;
        return table;
    }
    static QMutex &registryMutex()
    {
        static QMutex mutex;
        return mutex;
    }
};

} // namespace zinnor
