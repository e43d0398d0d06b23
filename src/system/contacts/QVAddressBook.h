// The user's address book as the contacts items and the contacts scanner
// see it: the cards of the vCard folders (a subfolder per book, one or more
// cards per ".vcf" file) and of the desktop's address-book service (its
// local books and the caches of its remote books, SQLite databases read
// only). A record is named "<book>/<UID>", the book's identifier
// percent-encoded; a UID in two books is one person on two linked cards.
// Groups of the cards' categories are named "category:<name>".
//
// Reading is on demand and keeps nothing: the scanner walks every card on
// the indexing thread, the items ask for one card's picture or file on the
// main thread. Outside data throughout: files are read through the
// regular-file reader with size limits, databases through the SQLite reader.
#pragma once

#include "QVVCardReader.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zinnor {

class QVAddressBook
{
public:
    struct Book
    {
        enum class Kind { Folder, ServiceDatabase, ServiceCache };
        // Unique among the books; part of every record identifier.
        QString identifier;
        QString name;
        Kind kind = Kind::Folder;
        // The folder of a vCard book, the database of a service book.
        QString path;
    };

    static QVAddressBook &sharedAddressBook();

    // "~/.contacts".
    static QStringList defaultVCardFolders();
    // The address-book service's source descriptions, local books and caches.
    static QString serviceSourcesFolder();
    static QString serviceBooksFolder();
    static QString serviceCacheFolder();
    // Where a change means the books changed.
    static QStringList observedPaths(const QStringList &vCardFolders);
    // The mail client's databases of collected addresses, one per profile,
    // and the client's desktop identifier.
    static QStringList recipientDatabasePaths();
    static QString mailClientIdentifier() { return QStringLiteral("thunderbird"); }

    // Every book: each subfolder of the vCard folders that holds ".vcf"
    // files (a folder with such files of its own is a book too), then the
    // enabled address books of the service with a local database or a cache
    // (whatever lies where the database belongs, so that one that cannot be
    // read shows as such).
    static QList<Book> books(const QStringList &vCardFolders);
    static bool hasAnyBook(const QStringList &vCardFolders);
    // Hands every card of the book to the visitor (with the file it came
    // from, null for a database) until it answers false; whether the book
    // could be read. The files of the book that are there and could not be
    // read go to unreadable: a card file that cannot be opened or holds text
    // but no card, a database that does not open or answer.
    using CardVisitor = std::function<bool(QVAddressBookCard &&card, const QString &filePath)>;
    static bool readBook(const Book &book, const CardVisitor &visitor, QStringList *unreadable = nullptr);
    static QString recordIdentifier(const Book &book, const QString &uid);
    // The book identifier and the UID of a record identifier; false for
    // anything else.
    static bool splitRecordIdentifier(const QString &recordIdentifier, QString *book, QString *uid);

    // The vCard folders beyond the default ones that records are looked up
    // in (the contacts rule's; set by its scanner).
    void setVCardFolders(const QStringList &folders);
    QStringList vCardFolders() const;
    // The files of the vCard folders that hold each UID, as the last scan
    // found them, so that looking a record up reads its file alone.
    void setFilesOfUIDs(QHash<QString, QStringList> files);

    // The picture data of the record, else of a linked card that has one;
    // empty data for a record without picture, nothing when there is no
    // such record.
    std::optional<QByteArray> imageDataForRecord(const QString &recordIdentifier) const;
    // The file of the record's card: a folder card's own file, or for a card
    // of the service a private copy (readable by the user alone, in a
    // private folder of the runtime directory that goes at quit); null when
    // there is no such record.
    QString fileForRecord(const QString &recordIdentifier) const;
    // Whether the record is a group (its card, or a category).
    bool isGroupRecord(const QString &recordIdentifier) const;

    // The picture of data no larger than maximumPhotoBytes and
    // maximumPhotoDimension pixels square; null for anything else.
    static QImage imageFromData(const QByteArray &data);

    static constexpr qint64 maximumPhotoBytes = qint64(1) << 20;
    static constexpr int maximumPhotoDimension = 4096;

private:
    struct Found
    {
        QVAddressBookCard card;
        QByteArray text;
        QString filePath;
    };
    // The cards of the UID in every book, the record's own book first.
    QList<Found> findRecord(const QString &recordIdentifier, bool linked) const;

    mutable QMutex m_lock;
    QStringList m_vCardFolders;
    QHash<QString, QStringList> m_filesOfUIDs;
};

} // namespace zinnor
