/*
 * Searches the desktop's file index for a text and reports through finished(), at most once per
 * start(). The indexer on the bus is asked first, on a worker thread; if it gives no answer,
 * startProgram() runs an index program, and processFinished() has a second worker turn the output
 * into sorted attribute maps. Workers do not touch the object's state: they post back to the
 * application's thread, where the object therefore has to live. Each posted result carries the
 * generation number of its search, and deliver() drops it once stop() or a newer start() has moved
 * the number on.
 */
#include "QVDesktopSearch.h"

#include "QVDesktopEntry.h"
#include "QVIndexerCancellation.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

namespace zinnor {

namespace {

QString searchIndexDataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : configured;
}

QString homeFolder(const char *variable, const QString &fallback)
{
    const QString configured = qEnvironmentVariable(variable);
    // The cleaned path has no trailing slash, which isUserFilePath() relies on when it appends its
    // own.
    return QDir::cleanPath(configured.isEmpty() ? QDir::homePath() + fallback : configured);
}

QString namesProgram()
{
    for (const QString &name : {QStringLiteral("plocate"), QStringLiteral("locate")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// The threads that wait for the indexer: few, so that searches dropped while
// the indexer starts queue here instead of holding the shared pool's threads
// (a dropped search, cancelled, ends at once when its turn comes).
QThreadPool &indexerThreads()
{
    // Both statics are initialized once, so the thread limit is in place before the first caller
    // gets the pool.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(configured)
    return pool;
}

// The index programs, asked when the indexer is not on the bus.
QVDesktopSearch::Index programIndex()
{
    // The program alone is not enough: without its index file the choice falls through to the
    // locate programs.
    if (!QStandardPaths::findExecutable(QStringLiteral("baloosearch")).isEmpty()
        && QFileInfo::exists(searchIndexDataHome() + QStringLiteral("/baloo/index")))
        return QVDesktopSearch::Index::baloo;
    if (!namesProgram().isEmpty())
        return QVDesktopSearch::Index::locate;
    return QVDesktopSearch::Index::none;
}

} // namespace

QVDesktopSearch::QVDesktopSearch(QObject *parent)
    : QObject(parent)
{ }

QVDesktopSearch::~QVDesktopSearch()
{
    stop();
}

QVDesktopSearch::Index QVDesktopSearch::availableIndex()
{
    const QString address = sessionBusAddress();
    if (!address.isEmpty() && trackerAvailable(address))
        return Index::tracker;
    return programIndex();
}

QStringList QVDesktopSearch::nonUserFolders()
{
    return {homeFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")),
            homeFolder("XDG_CACHE_HOME", QStringLiteral("/.cache")),
            homeFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")),
            QStringLiteral("/usr"),
            QStringLiteral("/etc"),
            QStringLiteral("/var")};
}

bool QVDesktopSearch::isUserFilePath(const QString &path, const QString &contentType)
{
    if (path.isEmpty())
        return false;
    // Tested before the folders, because desktop entries normally lie under "/usr" or the data
    // folder and would be excluded there.
    if (contentType == u"application/x-desktop")
        return true;
    const QStringList excluded = nonUserFolders();
    return std::none_of(excluded.cbegin(), excluded.cend(), [&path](const QString &folder) {
        // The added slash keeps "/usr" from also excluding a sibling such as "/usrdata/a".
        return path == folder || path.startsWith(folder + u'/');
    });
}

QStringList QVDesktopSearch::commandForSearch(Index index, const QString &text, int limit)
{
    // A limit of zero or less asks for one result.
    const QString count = QString::number(std::max(limit, 1));
    switch (index) {
    case Index::baloo:
        // After "--" a text that begins with a dash is taken as the search text, not as an option.
        return {QStandardPaths::findExecutable(QStringLiteral("baloosearch")), QStringLiteral("-l"), count,
                QStringLiteral("--"), text};
    case Index::locate:
        // "-0" separates the paths by NUL, so a file name containing a line break stays whole;
        // processFinished() has the output split to match.
        return {namesProgram(), QStringLiteral("-i"), QStringLiteral("-0"), QStringLiteral("-l"), count,
                QStringLiteral("--"), text};
    case Index::tracker:
    case Index::none:
        break;
    }
    // An empty command tells startProgram() that there is nothing to run.
    return {};
}

QStringList QVDesktopSearch::pathsFromOutput(const QByteArray &output, bool nulSeparated)
{
    static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    QStringList paths;
    QSet<QString> seen;
    for (const QByteArray &part : output.split(nulSeparated ? '\0' : '\n')) {
        QString path = QFile::decodeName(part);
        if (!nulSeparated) {
            // A terminal's colours, should the program add them.
            path.remove(escapes);
            if (path.endsWith(u'\r'))
                path.chop(1);
        }
        // Lines that are not absolute paths go, among them the empty piece after the last
        // separator. Of duplicates the first keeps its place.
        if (!path.startsWith(u'/') || path.contains(QChar(0)) || seen.contains(path))
            continue;
        seen.insert(path);
        paths.append(path);
    }
    return paths;
}

bool QVDesktopSearch::nameMatches(const QString &name, const QString &text)
{
    // Without this test an empty text would be found at position 0 of any name.
    if (text.isEmpty())
        return false;
    // A match counts only where no letter or digit stands before it. For "port", the name "report
    // port" fails at 2 (after "e"), and the search goes on from 3 and succeeds at 7 (after the
    // space); "report" alone fails.
    for (qsizetype at = name.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = name.indexOf(text, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !name.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

QVariantMap QVDesktopSearch::attributesOfPath(const QString &path)
{
    const QFileInfo info(path);
    QVariantMap attributes{{QStringLiteral("kMDItemPath"), path}, {QVMetadataItemDisplayNameAttribute, info.fileName()}};
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        attributes.insert(QVMetadataItemContentTypeAttribute, QStringLiteral("application/x-desktop"));
        if (const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
            entry && !entry->localizedName().isEmpty())
            attributes.insert(QVMetadataItemDisplayNameAttribute, entry->localizedName());
    } else {
        static const QMimeDatabase mimeTypes;
        // The type is judged by the file name, without reading the content.
        attributes.insert(QVMetadataItemContentTypeAttribute,
                          info.isDir() ? QStringLiteral("inode/directory")
                                       : mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
    }
    // The modification time serves as the last-used date that sortResults() orders by; a path
    // without one gets no date.
    const QDateTime modified = info.lastModified().toUTC();
    if (modified.isValid())
        attributes.insert(QVMetadataItemLastUsedDateAttribute, modified);
    return attributes;
}

void QVDesktopSearch::sortResults(QList<QVariantMap> &results)
{
    // Newest first; equal dates are ordered by name without regard to case, and full ties keep the
    // order in which they were found.
    std::stable_sort(results.begin(), results.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const QDateTime da = a.value(QVMetadataItemLastUsedDateAttribute).toDateTime();
        const QDateTime db = b.value(QVMetadataItemLastUsedDateAttribute).toDateTime();
        if (da != db)
            return da > db;
        return a.value(QVMetadataItemDisplayNameAttribute).toString().compare(
                   b.value(QVMetadataItemDisplayNameAttribute).toString(), Qt::CaseInsensitive)
               < 0;
    });
}

void QVDesktopSearch::start(const QString &text, int limit)
{
    // Ends the previous search first. stop() also raises the generation and clears the pending
    // number, so both have to be set after it.
    stop();
    const quint64 generation = ++m_generation;
    m_pendingGeneration = generation;
    m_cancellation = std::make_shared<QVIndexerCancellation>();
    // The indexer is asked on a worker: finding it, and its answer, are
    // calls over the bus that may take long.
    const QString address = sessionBusAddress();
    const QPointer<QVDesktopSearch> self(this);
    // The worker holds its own reference to the cancellation, which outlives the reset in stop()
    // and the object itself.
    indexerThreads().start([self, generation, address, text, limit, cancellation = m_cancellation] {
        std::optional<QList<QVariantMap>> results;
        if (!address.isEmpty() && !cancellation->isCancelled())
            results = trackerResults(address, text, limit, cancellation.get());
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, generation, results, text, limit] {
                if (!self)
                    return;
                // An empty list is an answer too and is delivered as it is; only a missing one
                // leads to the index program.
                if (results)
                    self->deliver(generation, *results, true);
                else
                    self->startProgram(generation, text, limit);
            },
            Qt::QueuedConnection);
    });
}

void QVDesktopSearch::startProgram(quint64 generation, const QString &text, int limit)
{
    if (generation != m_generation || m_pendingGeneration != generation)
        return; // stopped meanwhile
    // The all-ones value means that no delivery is awaited. processFinished() sets the number
    // again when the program has ended.
    m_pendingGeneration = quint64(-1);
    m_text = text;
    m_index = programIndex();
    const QStringList command = commandForSearch(m_index, text, limit);
    if (command.isEmpty()) {
        m_pendingGeneration = generation;
        // Queued, so that finished() is not emitted from inside this call; a stop() that comes
        // first makes deliver() drop it.
        QMetaObject::invokeMethod(
            this, [this, generation] { deliver(generation, {}, false); }, Qt::QueuedConnection);
        return;
    }
    m_output.clear();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_output += m_process->readAllStandardOutput();
        // A runaway answer ends the program: what came is read.
        if (m_output.size() > maximumOutputSize) {
            m_output.truncate(maximumOutputSize);
            m_process->kill();
        }
    });
    connect(m_process, &QProcess::finished, this, &QVDesktopSearch::processFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that fails to start sends no finished signal, so the end is handled here.
        // Other errors are left to that signal.
        if (error == QProcess::FailedToStart)
            processFinished();
    });
    m_process->start(command.first(), command.mid(1));
}

void QVDesktopSearch::processFinished()
{
    // The pointer is cleared on the first pass, so a second notice of the same end does nothing.
    if (!m_process)
        return;
    m_output += m_process->readAllStandardOutput();
    m_process->disconnect(this);
    // This may run inside a signal of the process itself, which must not be deleted before that
    // signal returns.
    m_process->deleteLater();
    m_process = nullptr;
    // Still the number of this run: stop() raises it only while also disconnecting and removing
    // the process.
    const quint64 generation = m_generation;
    m_pendingGeneration = generation;
    const QByteArray output = std::exchange(m_output, QByteArray());
    const bool names = m_index == Index::locate;
    const QString text = m_text;
    const QPointer<QVDesktopSearch> self(this);
    QThreadPool::globalInstance()->start([self, generation, output, names, text] {
        QList<QVariantMap> results;
        for (const QString &path : pathsFromOutput(output, names)) {
            // The locate programs match the whole path, so for "port" the file "/home/port/a.txt"
            // is dropped here. Baloo's results are not filtered by name, as it can also match on
            // content.
            if (names && !nameMatches(QFileInfo(path).fileName(), text))
                continue;
            // An index can still list files that have since been deleted.
            if (QFileInfo::exists(path))
                results.append(attributesOfPath(path));
        }
        sortResults(results);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, generation, results] {
                if (self)
                    self->deliver(generation, results, true);
            },
            Qt::QueuedConnection);
    });
}

void QVDesktopSearch::deliver(quint64 generation, const QList<QVariantMap> &results, bool indexAvailable)
{
    if (generation != m_generation || m_pendingGeneration != generation)
        return;
    // Cleared before the signal: a slot may call start() at once, and clearing afterwards would
    // wipe the new search's number.
    m_pendingGeneration = quint64(-1);
    emit finished(results, indexAvailable);
}

void QVDesktopSearch::stop()
{
    ++m_generation;
    m_pendingGeneration = quint64(-1);
    if (m_cancellation) {
        // Only asks the worker to end; whatever it still posts carries an old generation.
        m_cancellation->cancel();
        m_cancellation.reset();
    }
    if (m_process) {
        // Disconnected before the kill, otherwise the wait below could run processFinished() for a
        // search that was stopped. The wait holds the caller for up to a second.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
        delete m_process;
        m_process = nullptr;
    }
}

} // namespace zinnor

#include "moc_QVDesktopSearch.cpp"
