/*
 * Finds the user's address books, which are folders of vCard files and the databases of the
 * Evolution service, and hands their cards to a visitor one at a time. books() lists what exists
 * on disk, and readBook() picks the file or database reader by the book's kind. A record is named
 * by its book's identifier and its uid; findRecord() resolves such a name by reading the books
 * anew, and the photo, file and group queries build on it. The extra folders and the index from
 * uids to files are shared between threads under m_lock.
 */
#include "QVAddressBook.h"

#include "QVIniFile.h"
#include "QVPathExtensions.h"
#include "QVRegularFile.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVSystemLogging.h"
#include "QVXDGBaseFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace zinnor {

namespace {

// The rows read from a service database at a time, so that a large book
// never sits in memory whole.
constexpr int pageSize = 256;

// Looks only in the folder itself, not in those below it, and stops at the first match.
bool hasVCardFiles(const QString &folder)
{
    QDirIterator files(folder, {QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files);
    return files.hasNext();
}

// The private folder of copied cards: made on first use (0700), removed
// with what it holds when the program ends.
class CopyFolder
{
public:
    ~CopyFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    QString path()
    {
        QMutexLocker locker(&m_lock);
        // The folder is checked on each call, since it may have been removed while the program
        // runs; it is then made again.
        if (!m_path.isEmpty() && QFileInfo(m_path).isDir())
            return m_path;
        QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
            runtime = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // The process number keeps the folders of programs that run at the same time apart, so the
        // destructor of one does not remove the copies of another.
        const QString folder = runtime + QStringLiteral("/zinnor-contacts-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = folder;
        return m_path;
    }

private:
    QMutex m_lock;
    QString m_path;
};

CopyFolder &copyFolder()
{
    // Being static, it is destroyed when the program ends normally, and that removes the copied
    // cards.
    static CopyFolder shared;
    return shared;
}

// Turns a uid into a plain file name: "a/b@c" becomes "a_b_c.vcf". With slashes replaced the name
// cannot lead out of the folder, and the x in front keeps it from being empty or hidden. The uid
// part is cut to 100 characters.
QString safeFileName(const QString &uid)
{
    QString name;
    for (const QChar c : uid)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'x');
    return name.left(100) + QStringLiteral(".vcf");
}

// Reads the cards of a folder's files, or just those of onlyFiles that lie in this folder. A
// visitor that returns false ends the reading. The result is true in either case; files that
// failed are told only through unreadable.
bool readFolderBook(const QVAddressBook::Book &book, const QVAddressBook::CardVisitor &visitor,
                    const std::optional<QStringList> &onlyFiles = std::nullopt, QStringList *unreadable = nullptr)
{
    QStringList paths;
    if (onlyFiles) {
        for (const QString &path : *onlyFiles) {
            // The list may name files of several books, as one uid can occur in more than one;
            // those of other folders are left to their own book.
            if (QFileInfo(path).path() == book.path)
                paths.append(path);
        }
    } else {
        QDirIterator files(book.path, {QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files);
        while (files.hasNext())
            paths.append(files.next());
    }
    // Directory order is arbitrary; sorting makes the order of cards, and which of two cards with
    // one uid is found first, the same on each run.
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        QVError error;
        const std::optional<QByteArray> data = QVReadRegularFile(path, QVVCardReader::maximumFileSize, &error);
        if (!data) {
            qCWarning(lcSystem).noquote() << QStringLiteral("Cannot read the cards of %1").arg(path);
            if (unreadable)
                unreadable->append(path);
            // One unreadable file does not end the book; the others are still read.
            continue;
        }
        const QList<QVVCard> cards = QVVCardReader::readCards(*data, path);
        // Text that holds no card is no card file, or a damaged one.
        if (cards.isEmpty() && !data->trimmed().isEmpty() && unreadable)
            unreadable->append(path);
        for (const QVVCard &vcard : cards) {
            if (!visitor(QVVCardReader::cardFromVCard(vcard), path))
                return true;
        }
    }
    return true;
}

// Reads a service database in pages, or only the rows of onlyUid when that is not null. It returns
// false only if the database cannot be opened or the first query fails. Stopping at the visitor's
// wish counts as success.
bool readDatabaseBook(const QVAddressBook::Book &book, const QVAddressBook::CardVisitor &visitor,
                      const QString &onlyUid = QString(), QByteArray *text = nullptr,
                      QStringList *unreadable = nullptr)
{
    const std::shared_ptr<QVSQLiteLegacyDatabase> database = QVSQLiteLegacyDatabase::databaseWithFile(book.path);
    if (!database)
        return false;
    // The two kinds of database keep the same pair, uid and card text, under different table and
    // column names. Both lists put the uid at column 0 and the card at column 1, which the loop
    // below relies on.
    const bool local = book.kind == QVAddressBook::Book::Kind::ServiceDatabase;
    const QString columns = local ? QStringLiteral("uid, vcard FROM folder_id") : QStringLiteral("ECacheUID, ECacheOBJ FROM ECacheObjects");
    const QString uidColumn = local ? QStringLiteral("uid") : QStringLiteral("ECacheUID");
    for (qint64 offset = 0;; offset += pageSize) {
        // The fixed order by rowid makes the pages join without gaps or repeats as long as the
        // table does not change. The uid is bound to the ? and not put into the command text, so
        // quotes in it do no harm.
        const std::shared_ptr<QVSQLiteResult> result
            = onlyUid.isNull() ? database->executeSQLCommand(QStringLiteral("SELECT %1 ORDER BY rowid LIMIT %2 OFFSET %3")
                                                                 .arg(columns)
                                                                 .arg(pageSize)
                                                                 .arg(offset))
                               : database->executeSQLCommand(
                                     QStringLiteral("SELECT %1 WHERE %2 = ?").arg(columns, uidColumn), {onlyUid});
        if (!result) {
            // Cards handed out stay handed out; the rest of the book is lost.
            if (offset > 0 && unreadable)
                unreadable->append(book.path);
            return offset > 0;
        }
        QVSQLiteRowEnumerator rows = result->rowEnumerator();
        int count = 0;
        while (std::optional<QVSQLiteRow> row = rows.nextObject()) {
            // Counted before an oversized card is skipped. Otherwise a full page with such a card
            // would look short and end the reading too early.
            ++count;
            const QByteArray data = row->stringForColumnAtIndex(1).toUtf8();
            if (data.size() > QVVCardReader::maximumCardSize)
                continue;
            QVAddressBookCard card = QVVCardReader::cardFromText(data, book.path);
            // A card text without a UID takes that of its row, so that the card still has a record
            // identifier and findRecord() can match it.
            if (card.uid.isEmpty())
                card.uid = row->stringForColumnAtIndex(0);
            // Set before the visitor runs, because the visitor in findRecord() copies this text
            // along with the card.
            if (text)
                *text = data;
            if (!visitor(std::move(card), QString()))
                return true;
        }
        // A short page is the last one: 600 rows come as 256, 256 and 88. With exactly 512 rows a
        // third, empty page ends the loop. A search for one uid needs a single query.
        if (!onlyUid.isNull() || count < pageSize)
            return true;
    }
}

} // namespace

QVAddressBook &QVAddressBook::sharedAddressBook()
{
    static QVAddressBook shared;
    return shared;
}

QStringList QVAddressBook::defaultVCardFolders()
{
    return {QDir::homePath() + QStringLiteral("/.contacts")};
}

QString QVAddressBook::serviceSourcesFolder()
{
    return QVXDGBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/evolution/sources");
}

QString QVAddressBook::serviceBooksFolder()
{
    return QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/evolution/addressbook");
}

QString QVAddressBook::serviceCacheFolder()
{
    return QVXDGBaseFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/evolution/addressbook");
}

QStringList QVAddressBook::observedPaths(const QStringList &vCardFolders)
{
    // Folders are named whether they exist or not.
    return QStringList{serviceSourcesFolder(), serviceBooksFolder(), serviceCacheFolder()} + vCardFolders;
}

QStringList QVAddressBook::recipientDatabasePaths()
{
    QStringList databases;
    // The profile folders of an ordinary, a Flatpak and a snap installation of Thunderbird. A root
    // that does not exist adds nothing, and the databases are sorted within each root, not across
    // them.
    for (const QString &root : {QDir::homePath() + QStringLiteral("/.thunderbird"),
                                QDir::homePath() + QStringLiteral("/.var/app/org.mozilla.Thunderbird/.thunderbird"),
                                QDir::homePath() + QStringLiteral("/snap/thunderbird/common/.thunderbird")}) {
        QDirIterator profiles(root, QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList found;
        while (profiles.hasNext()) {
            const QString database = profiles.next() + QStringLiteral("/history.sqlite");
            if (QFileInfo(database).isFile())
                found.append(database);
        }
        found.sort();
        databases += found;
    }
    return databases;
}

// Lists the vCard folders first, in the given order, then the service's books. A root counts as a
// book if it holds cards itself, and so does each folder directly below it; deeper ones are not
// searched.
QList<QVAddressBook::Book> QVAddressBook::books(const QStringList &vCardFolders)
{
    QList<Book> found;
    for (const QString &root : vCardFolders) {
        if (!QFileInfo(root).isDir())
            continue;
        QStringList folders;
        if (hasVCardFiles(root))
            folders.append(root);
        QDirIterator subfolders(root, QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList children;
        while (subfolders.hasNext()) {
            const QString folder = subfolders.next();
            if (hasVCardFiles(folder))
                children.append(folder);
        }
        children.sort();
        folders += children;
        for (const QString &folder : std::as_const(folders)) {
            Book book;
            book.identifier = stringByAbbreviatingWithTildeInPath(folder);
            book.name = QFileInfo(folder).fileName();
            book.kind = Book::Kind::Folder;
            book.path = folder;
            found.append(book);
        }
    }

    // The service's books: its source descriptions, and the built-in
    // "system" book, which needs none.
    QStringList uids{QStringLiteral("system")};
    QHash<QString, QString> names{{QStringLiteral("system"), QStringLiteral("Personal")}};
    QDirIterator sources(serviceSourcesFolder(), {QStringLiteral("*.source")}, QDir::Files);
    QStringList sourceFiles;
    while (sources.hasNext())
        sourceFiles.append(sources.next());
    sourceFiles.sort();
    for (const QString &file : std::as_const(sourceFiles)) {
        const std::optional<QVariantMap> ini = dictionaryWithContentsOfIniFile(file);
        if (!ini || !ini->contains(QStringLiteral("Address Book")))
            continue;
        const QVariantMap source = ini->value(QStringLiteral("Data Source")).toMap();
        // Only the last suffix is removed, so a uid that contains dots stays whole: "a.b.source"
        // gives "a.b".
        QString uid = QFileInfo(file).completeBaseName();
        // The service's own book is described as "system-address-book" and
        // kept in the folder "system".
        if (uid == QLatin1String("system-address-book"))
            uid = QStringLiteral("system");
        // Only an explicit "false" switches a book off; a source without the key counts as
        // enabled. The uid is removed from the list because "system" is in it from the start.
        if (source.value(QStringLiteral("Enabled")).toString().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            uids.removeAll(uid);
            continue;
        }
        if (!uids.contains(uid))
            uids.append(uid);
        names.insert(uid, source.value(QStringLiteral("DisplayName")).toString());
    }
    for (const QString &uid : std::as_const(uids)) {
        const QString local = serviceBooksFolder() + u'/' + uid + QStringLiteral("/contacts.db");
        const QString cache = serviceCacheFolder() + u'/' + uid + QStringLiteral("/cache.db");
        Book book;
        book.identifier = QStringLiteral("service:") + uid;
        book.name = names.value(uid, uid);
        // The local database wins over the cache when both exist. A source with neither has no
        // cards on this computer and is left out.
        if (QFileInfo::exists(local)) {
            book.kind = Book::Kind::ServiceDatabase;
            book.path = local;
        } else if (QFileInfo::exists(cache)) {
            book.kind = Book::Kind::ServiceCache;
            book.path = cache;
        } else {
            continue;
        }
        found.append(book);
    }
    return found;
}

bool QVAddressBook::hasAnyBook(const QStringList &vCardFolders)
{
    return !books(vCardFolders).isEmpty();
}

bool QVAddressBook::readBook(const Book &book, const CardVisitor &visitor, QStringList *unreadable)
{
    if (book.kind == Book::Kind::Folder)
        return readFolderBook(book, visitor, std::nullopt, unreadable);
    const bool read = readDatabaseBook(book, visitor, QString(), nullptr, unreadable);
    // A database that could not be read at all is reported here, as readDatabaseBook() itself
    // names only one that broke off after the first page.
    if (!read && unreadable && !unreadable->contains(book.path))
        unreadable->append(book.path);
    return read;
}

// The book's identifier is percent-encoded so that the first slash is always the separator:
// "~/.contacts" and "ab/c" give "~%2F.contacts/ab/c". The uid is left as it is and may hold
// slashes.
QString QVAddressBook::recordIdentifier(const Book &book, const QString &uid)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(book.identifier)) + u'/' + uid;
}

bool QVAddressBook::splitRecordIdentifier(const QString &recordIdentifier, QString *book, QString *uid)
{
    const qsizetype slash = recordIdentifier.indexOf(u'/');
    // Refuses a text without a slash (-1), with an empty book (0) or with an empty uid. In these
    // cases book and uid stay untouched.
    if (slash <= 0 || slash + 1 == recordIdentifier.size())
        return false;
    if (book)
        *book = QUrl::fromPercentEncoding(recordIdentifier.left(slash).toLatin1());
    if (uid)
        *uid = recordIdentifier.mid(slash + 1);
    return true;
}

void QVAddressBook::setVCardFolders(const QStringList &folders)
{
    QMutexLocker locker(&m_lock);
    m_vCardFolders = folders;
}

// The default folders come first and the ones set by the user follow, without those that repeat a
// path letter for letter. The list is a copy, so the caller needs no lock to use it.
QStringList QVAddressBook::vCardFolders() const
{
    QMutexLocker locker(&m_lock);
    QStringList folders = defaultVCardFolders();
    for (const QString &folder : m_vCardFolders) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// Replaces the whole index. findRecord() takes it as a hint and not as the truth: the files it
// names are read again, and their cards must still carry the uid.
void QVAddressBook::setFilesOfUIDs(QHash<QString, QStringList> files)
{
    QMutexLocker locker(&m_lock);
    m_filesOfUIDs = std::move(files);
}

// Finds the card in the book that the identifier names. With linked, cards of the same uid in
// other books follow, but only if the named book has the card. At most one card is taken from each
// book.
QList<QVAddressBook::Found> QVAddressBook::findRecord(const QString &recordIdentifier, bool linked) const
{
    QString bookIdentifier;
    QString uid;
    QList<Found> found;
    if (!splitRecordIdentifier(recordIdentifier, &bookIdentifier, &uid))
        return found;
    std::optional<QStringList> knownFiles;
    {
        // The lock is held for this lookup alone. vCardFolders() below takes the same mutex, which
        // is not recursive, so holding it longer would block this thread for good.
        QMutexLocker locker(&m_lock);
        const auto files = m_filesOfUIDs.constFind(uid);
        if (files != m_filesOfUIDs.constEnd())
            knownFiles = *files;
    }
    QList<Book> all = books(vCardFolders());
    // Brings the named book to the front and keeps the order of the others. The loop can therefore
    // stop at the first other book when those are not wanted.
    std::stable_partition(all.begin(), all.end(), [&](const Book &book) { return book.identifier == bookIdentifier; });
    for (const Book &book : std::as_const(all)) {
        if (book.identifier != bookIdentifier && (!linked || found.isEmpty()))
            break;
        if (book.kind == Book::Kind::Folder) {
            const auto visit = [&](QVAddressBookCard &&card, const QString &filePath) {
                if (card.uid != uid)
                    return true;
                // A card from a folder carries its file path and no text, one from a database its
                // text and no path. fileForRecord() tells the two apart by the path.
                found.append({std::move(card), QByteArray(), filePath});
                return false;
            };
            // The files the last scan saw the UID in; all of the book when
            // that finds nothing (a card added since).
            const qsizetype before = found.size();
            if (knownFiles)
                readFolderBook(book, visit, knownFiles);
            // The full scan of a folder can be slow, so it is made only for the named book, or for
            // any book when the index does not know the uid.
            if (found.size() == before && (!knownFiles || book.identifier == bookIdentifier))
                readFolderBook(book, visit);
        } else {
            QByteArray text;
            readDatabaseBook(
                book,
                [&](QVAddressBookCard &&card, const QString &) {
                    if (card.uid == uid)
                        found.append({std::move(card), text, QString()});
                    // One row is enough, whether it matched or not, as the query already asked for
                    // this uid.
                    return false;
                },
                uid, &text);
        }
    }
    return found;
}

// Nothing means that there is no such record; an empty array means that the record has no photo.
// Otherwise the first photo counts, with the named book ahead of cards with the same uid
// elsewhere.
std::optional<QByteArray> QVAddressBook::imageDataForRecord(const QString &recordIdentifier) const
{
    const QList<Found> cards = findRecord(recordIdentifier, true);
    if (cards.isEmpty())
        return std::nullopt;
    for (const Found &found : cards) {
        if (!found.card.photo.isEmpty())
            return found.card.photo;
    }
    return QByteArray();
}

// A card from a folder answers its own file, so changes to that file reach the address book. A
// card from a database is written out as a copy on each call, replacing an earlier one, and
// changes to that copy do not reach the database.
QString QVAddressBook::fileForRecord(const QString &recordIdentifier) const
{
    const QList<Found> cards = findRecord(recordIdentifier, false);
    if (cards.isEmpty())
        return QString();
    const Found &found = cards.first();
    if (!found.filePath.isEmpty())
        return found.filePath;
    const QString folder = copyFolder().path();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + u'/' + safeFileName(found.card.uid);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
    file.write(found.text);
    file.close();
    return path;
}

bool QVAddressBook::isGroupRecord(const QString &recordIdentifier) const
{
    // Groups made from a category are known by their prefix, without reading any book.
    if (recordIdentifier.startsWith(QLatin1String("category:")))
        return true;
    const QList<Found> cards = findRecord(recordIdentifier, false);
    return !cards.isEmpty() && cards.first().card.isGroup;
}

QImage QVAddressBook::imageFromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumPhotoBytes)
        return QImage();
    QBuffer buffer;
    // The data must be set before the buffer is opened, as QBuffer ignores setData() on an open
    // one.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so a small file that claims huge
    // dimensions is refused without the memory being allocated. A format that cannot tell its size
    // beforehand is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maximumPhotoDimension || size.height() > maximumPhotoDimension)
        return QImage();
    return reader.read();
}

} // namespace zinnor
