// The desktop's file search index asked for files whose names (or, where the
// index holds them, contents) have a word starting with a text. The first
// index found answers: Baloo's command-line search when it is installed and
// has an index ($XDG_DATA_HOME/baloo/index), else the file-name database of
// plocate or locate. Each result is a dictionary of metadata attributes
// under the names the items read (kMDItemPath, kMDItemDisplayName,
// kMDItemContentType, kMDItemLastUsedDate), most recently used first, then by
// name.
//
// The live file search input runs one search per edit. The index program
// runs as a child process and its answer is read and the files looked at on
// a worker thread; the answer arrives on the main thread.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <memory>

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
    enum class Index { none, baloo, locate };

    explicit QVDesktopSearch(QObject *parent = nullptr);
    ~QVDesktopSearch() override;

    // The index a search would ask now.
    static Index availableIndex();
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
    void processFinished();
    void deliver(quint64 generation, const QList<QVariantMap> &results, bool indexAvailable);

    QProcess *m_process = nullptr;
    Index m_index = Index::none;
    QString m_text;
    QByteArray m_output;
    quint64 m_generation = 0;
    quint64 m_pendingGeneration = quint64(-1);
};
