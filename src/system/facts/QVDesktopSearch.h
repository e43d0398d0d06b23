// The desktop's file search index asked for files whose names (or, where the
// index holds them, contents) have a word starting with a text. The first
// index found answers: the desktop's file indexer on the session bus
// (org.freedesktop.Tracker3.Miner.Files, running or startable by the bus),
// else Baloo's command-line search when it is installed and has an index
// ($XDG_DATA_HOME/baloo/index), else the file-name database of plocate or
// locate. Each result is a dictionary of metadata attributes under the names
// the items read (kMDItemPath, kMDItemDisplayName, kMDItemContentType,
// kMDItemLastUsedDate; for mail the subject and senders the indexer holds),
// most recently used first, then by name.
//
// The live file search input runs one search per edit. The indexer is asked
// on a worker thread; an index program runs as a child process and its
// answer is read and the files looked at on a worker thread; the answer
// arrives on the main thread.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

class QVIndexerCancellation;
struct QVMetadataQueryExpression;

inline const QString QVMetadataItemDisplayNameAttribute = QStringLiteral("kMDItemDisplayName");
inline const QString QVMetadataItemContentTypeAttribute = QStringLiteral("kMDItemContentType");
inline const QString QVMetadataItemLastUsedDateAttribute = QStringLiteral("kMDItemLastUsedDate");
inline const QString QVMetadataItemSubjectAttribute = QStringLiteral("kMDItemSubject");
inline const QString QVMetadataItemAuthorsAttribute = QStringLiteral("kMDItemAuthors");
inline const QString QVMetadataItemRecipientsAttribute = QStringLiteral("kMDItemRecipients");
inline const QString QVMetadataItemAuthorEmailAddressesAttribute = QStringLiteral("kMDItemAuthorEmailAddresses");
inline const QString QVMetadataItemRecipientEmailAddressesAttribute
    = QStringLiteral("kMDItemRecipientEmailAddresses");

class QVDesktopSearch : public QObject
{
    Q_OBJECT
public:
    enum class Index { none, tracker, baloo, locate };

    explicit QVDesktopSearch(QObject *parent = nullptr);
    ~QVDesktopSearch() override;

    // The index a search would ask now. Asks the session bus: not for the
    // main thread of the running program.
    static Index availableIndex();

    // The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the bus
    // socket in $XDG_RUNTIME_DIR; empty without either.
    static QString sessionBusAddress();
    // The bus name of the desktop's file indexer.
    static const QString &trackerServiceName();
    // Whether the indexer's name is owned or can be started on the bus.
    static bool trackerAvailable(const QString &busAddress);
    // The full-text match for files with a word starting with the text: the
    // text as one phrase whose last word may go on, its quotes doubled.
    static QString trackerMatchText(const QString &text);
    // The indexer's user files matching the text, at most limit, newest
    // first; nothing (no value) when the indexer is not on the bus or fails
    // to answer, so that the next index is asked. Blocks: worker threads
    // only. The cancellation (may be null) ends the wait early.
    static std::optional<QList<QVariantMap>> trackerResults(const QString &busAddress, const QString &text, int limit,
                                                            QVIndexerCancellation *cancellation = nullptr);
    // The indexer's files that the metadata query's expression matches, in
    // the folders given (all files without any), by path; nothing when the
    // indexer is not on the bus or fails to answer. Blocks: worker threads
    // only.
    static std::optional<QList<QVariantMap>> trackerQueryResults(const QString &busAddress,
                                                                 const QVMetadataQueryExpression &expression,
                                                                 const QStringList &folders,
                                                                 QVIndexerCancellation *cancellation = nullptr);
    // The folders whose files are the system's and the applications' own,
    // not the user's: the XDG data, configuration, cache and state homes,
    // /usr, /etc and /var. Applications (.desktop entries) are the user's
    // wherever they lie.
    static QStringList nonUserFolders();
    // Whether the path is one of the user's files by that measure.
    static bool isUserFilePath(const QString &path, const QString &contentType);
    // The program and arguments that ask the index for at most limit files
    // matching the text; an empty list without an index.
    static QStringList commandForSearch(Index index, const QString &text, int limit);
    // The paths in the index program's answer: one per line (Baloo, whose
    // other lines are no paths) or NUL-separated (locate); only absolute
    // paths, each once, in order.
    static QStringList pathsFromOutput(const QByteArray &output, bool nulSeparated);
    // Whether a word of the file name starts with the text (any case): the
    // name database matches anywhere in the path.
    static bool nameMatches(const QString &name, const QString &text);
    // The attributes of a file: path, display name (an application's own
    // name), content type, last use (its modification time).
    static QVariantMap attributesOfPath(const QString &path);
    // Most recently used first, then by display name.
    static void sortResults(QList<QVariantMap> &results);

    // Starts a search (the running one is dropped); finished() follows.
    void start(const QString &text, int limit);
    // Drops the running search: no finished() for it.
    void stop();
    bool isRunning() const { return m_process != nullptr || m_pendingGeneration == m_generation; }

    // The answer of a search is never larger than this: far beyond the paths
    // of the largest result list asked for.
    static constexpr qint64 maximumOutputSize = 16 * 1024 * 1024;

signals:
    // The results of the last search started; indexAvailable false when
    // there was no index to ask.
    void finished(const QList<QVariantMap> &results, bool indexAvailable);

private:
    void startProgram(quint64 generation, const QString &text, int limit);
    void processFinished();
    void deliver(quint64 generation, const QList<QVariantMap> &results, bool indexAvailable);

    QProcess *m_process = nullptr;
    // Ends the wait for the indexer of the running search.
    std::shared_ptr<QVIndexerCancellation> m_cancellation;
    Index m_index = Index::none;
    QString m_text;
    QByteArray m_output;
    quint64 m_generation = 0;
    quint64 m_pendingGeneration = quint64(-1);
};

} // namespace zinnor
