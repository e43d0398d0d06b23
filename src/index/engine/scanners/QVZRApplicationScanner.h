// The scanner of the applications rule: finds the applications the user may
// launch and makes one path item of type "<application>" for each, keeping
// the list (path → cached application facts) in the index cache
// "Applications" so that the first scan after launch touches no application.
//
// Applications are the desktop entries of the XDG application folders (an
// entry of the user's folder hides the system's entry of the same id; hidden
// entries, entries whose TryExec program cannot be found and those that are
// no applications are left out; NoDisplay entries are the "library
// applications", indexed only when the rule asks for them) and the directory
// bundles ("*.app") of the applications folders. In the "specific places"
// scope with both lists switched off, the places are walked instead. The
// candidates' cheap string tests (".exe", ".framework/", a hidden component
// below the application folder or place) come before any file access; a
// bundle whose program is for another processor is left out.
//
// The indexing centre runs it on its scan thread; progress() is read from the
// main thread while it runs.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "QVZRPathItemAppInfo.h"

namespace zinnor {

class QVZRApplicationScanner : public QVZRIndexScannerBase
{
public:
    // Candidate sources: the installed application list; a metadata index
    // (not on this system, logged).
    enum SearchOption : unsigned { LaunchServices = 1, Spotlight = 2 };

    explicit QVZRApplicationScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRApplicationScanner"); }
    QString className() const override { return staticClassName(); }
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule);

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // Before the candidates are counted, an estimate that starts at 0, is 0.3
    // after 8 s and stays below 0.6; then 0.6 growing linearly to 1.
    double progress() const override;

    // The applications, by path, with their facts; stopped early, those
    // accepted so far. Null places: no place filter.
    QHash<QString, QVZRPathItemAppInfo> allApplications(QVZREngineIndexingCenter *center, bool usingCache,
                                                        const QStringList &places, bool includeLibraryApps,
                                                        unsigned options, std::atomic<bool> *showDetails,
                                                        const std::atomic<bool> *stop);
    // The applications found by walking the folders.
    QSet<QString> allApplicationPaths(QVZREngineIndexingCenter *center, const QStringList &folders,
                                      bool logToConsole, std::atomic<bool> *showDetails,
                                      const std::atomic<bool> *stop);
    // The desktop entries of the application folders, one per desktop file
    // id (the first folder's), unchecked.
    static QSet<QString> desktopEntryPaths();

    // The rule's settings as the scan reads them.
    qint64 scope() const { return m_scope; }
    const QStringList &places() const { return m_places; }
    unsigned searchOptions() const { return m_options; }
    bool includesLibraryApps() const { return m_includeLibraryApps; }

protected:
    // Seconds since the reference date (tests give their own clock).
    virtual double currentTime() const;

private:
    bool isCandidateAccepted(const QString &path, const QStringList &places, bool includeLibraryApps,
                             unsigned options, const QStringList &applicationFolders) const;

    qint64 m_scope = 0;
    QStringList m_places;
    unsigned m_options = 0;
    bool m_includeLibraryApps = false;
    mutable std::atomic<double> m_scanStart{0};
    std::atomic<qint64> m_index{0};
    std::atomic<qint64> m_count{-1};
};

} // namespace zinnor
