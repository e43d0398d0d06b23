// The folder rule of the benches that scan a generated tree: the folder
// rule's options, every level walked, the folder set by the bench.
#pragma once

#include "QVZRIndexingRule.h"

#include <QString>
#include <QVariant>

namespace zinnor {

class BenchFolderRule : public QVZRIndexingRule
{
public:
    QString className() const override { return QStringLiteral("BenchFolderRule"); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Files"); }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRFileScanner"); }
    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("path"))
            return folder;
        if (key == QLatin1String("subfolderLevels"))
            return -1;
        if (key == QLatin1String("searchFilePackageContents") || key == QLatin1String("excludeAliases"))
            return false;
        if (key == QLatin1String("skipQualifiers") || key == QLatin1String("excludeQualifiers")
            || key == QLatin1String("typeCollectionIdentifier"))
            return QVariant();
        return QVZRIndexingRule::valueForKey(key);
    }
    QString folder;
};

// Points HOME and the XDG folders at the bench's home, and Qt at the
// offscreen platform unless one is set, before the application is made.
inline void benchUseHome(const QString &home)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace zinnor
