// The scanner of the development resources rule: the development libraries
// (pkg-config's modules, each as the folder of its headers), their header
// files, and the reference pages of the installed manuals, each page named
// by the title of its HTML.
//
// Libraries: every module of the rule's module folders, in name order (only
// the essential ones in the essential scopes), one item per header folder
// (its first "-I" folder, else its "includedir"), of the type "<framework>"
// and named after the module; headers: the ".h" files directly in that
// folder, with the subcategory "<module> Header File" (none for
// "/usr/include" itself, which holds every library's headers).
//
// Manuals: each manual folder is walked; a folder with an "index.html"
// stands for everything below it (one page read per manual, however many
// pages it has) and becomes one item titled by that page; a page that
// redirects (a meta refresh) to a local file is replaced by that file.
//
// The result is kept in an index cache named after the scope and the
// switches, so that the first scan after launch reads no manual.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QSet>

namespace zinnor {

class QVZRDevelopmentResourceScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRDevelopmentResourceScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRDevelopmentResourceScanner"); }
    QString className() const override { return staticClassName(); }
    // "0", the SHA-1 of the scope and the five switches, ".frameworkCache".
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule);

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The title of an HTML page's text: its "title" element (else, or when
    // that is empty, its first "h1"), markup removed, white space collapsed,
    // character references decoded. A "Head: Tail" title is shortened to
    // the tail when the tail repeats the head or both name "Reference" or
    // "Release Note". Null for a redirect page and for a page without one.
    static QString titleOfHTML(const QString &html);
    // The same for the file at the path; null when it cannot be read.
    static QString nameForHTMLFile(const QString &path);
    // The local page a redirect page's meta refresh names, relative to its
    // folder; null when the page is no redirect or names a web address.
    static QString refreshTargetOfHTML(const QString &html);

    // The largest page read; manuals' index pages hold kilobytes.
    static constexpr qint64 MaximumPageSize = 8 * 1024 * 1024;

private:
    void scanLibraries(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails,
                       const std::atomic<bool> *stop);
    void scanReferenceFolder(const QString &folder, const QString &subcategory, QVZREngineIndexingCenter *center,
                             std::atomic<bool> *showDetails, const std::atomic<bool> *stop);
    bool readCache();
    void writeCache();

    qint64 m_scope = 1;
    bool m_includeFrameworks = false;
    bool m_includeHeaders = false;
    bool m_includeReference = false;
    bool m_scansThisSystem = false;
    bool m_essentialOnly = false;
    QStringList m_frameworkFolders;
    QStringList m_documentationFolders;
    QSet<QString> m_essentialFrameworks;
    QString m_headerFile;
};

} // namespace zinnor
