// The scanner of a folder rule ("Files & Folders"): walks the rule's folder
// and makes one path item for every entry that passes the rule's filters —
// how many subfolder levels are entered, whether packages are entered,
// whether symbolic links count, which file types count (the rule's type
// collection), which folders are not entered (skip qualifiers) and which
// entries are not listed (exclude qualifiers). The user default
// "FileIndexingLimit" caps the items of one scan. The result is kept in an
// index cache whose name is a digest of every setting that changes it.
//
// Qualifiers: "//pattern" (skip only) matches a folder that holds an entry
// whose name matches the pattern; "/path" (after "~" and "./" are expanded,
// "./" standing for the rule's folder) matches exactly that path; anything
// else is a shell pattern matched against the entry's name.
//
// The indexing centre runs it on its scan thread; the settings are copied
// from the rule when the scanner is made, on the main thread.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QStringList>
#include <optional>

namespace zinnor {

class QVFileEnumerator;

class QVZRFileScanner : public QVZRIndexScannerBase
{
public:
    // What the scan reads of its rule.
    struct Settings
    {
        QString path;
        std::optional<QSet<QString>> types; // none: every type
        QString typeDefinition; // the collection's definition, "" without one
        QStringList skipQualifiers;
        QStringList excludeQualifiers;
        qint64 subfolderLevels = -1; // negative: every level
        bool searchFilePackageContents = false;
        bool excludeAliases = false;
    };

    explicit QVZRFileScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRFileScanner"); }
    QString className() const override { return staticClassName(); }

    // The settings of a folder rule (main thread).
    static Settings settingsOfRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    // "0<sha1 of path&definition&skip&exclude&levels&packages&aliases&limit>.fileCache".
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    static QString cacheNameForSettings(const Settings &settings, qint64 limit);

    const Settings &settings() const { return m_settings; }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    // What a walk that went to its end read; null after a scan from the cache.
    std::shared_ptr<const QVFolderListings> folderListings() const override { return m_folderListings; }

private:
    Settings m_settings;
    qint64 m_limit = 0;
    bool m_keepFolderListings = false;
    std::shared_ptr<const QVFolderListings> m_folderListings;
};

// The qualifiers with "~" expanded and "./" turned into the folder; "//"
// qualifiers stay as they are.
QStringList QVZRExpandQualifiers(const QStringList &qualifiers, const QString &folderPath);
// Whether the entry (its path and name) matches one of the qualifiers; the
// walker, when given, lets "//" qualifiers look into the folder just handed out.
bool QVZRPathMatchesQualifiers(const QString &path, const QString &name, const QStringList &qualifiers,
                               const QVFileEnumerator *enumerator);

} // namespace zinnor
