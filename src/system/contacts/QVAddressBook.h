// The user's address book as the contacts items and the contacts scanner
// see it: the cards of the vCard folders (a subfolder per book, one or more
// cards per ".vcf" file) and of the desktop's address-book service (its
// local books and the caches of its remote books, SQLite databases read
// only). A record is named "<book>/<UID>"; a UID in two books is one person
// on two linked cards.
//
// Reading is on demand and keeps nothing: the scanner walks every card on
// the indexing thread, the items ask for one card's picture or file on the
// main thread. Outside data throughout: files are read through the
// regular-file reader with size limits, databases through the SQLite reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

class QVAddressBook
{
public:
    static QVAddressBook &sharedAddressBook();

    // The picture data of the record, else of a linked card that has one;
    // empty data for a record without picture, nothing when there is no
    // such record.
    std::optional<QByteArray> imageDataForRecord(const QString &recordIdentifier) const;
    // The picture of data no larger than maximumPhotoBytes and
    // maximumPhotoDimension pixels square; null for anything else.
    static QImage imageFromData(const QByteArray &data);

    static constexpr qint64 maximumPhotoBytes = qint64(1) << 20;
    static constexpr int maximumPhotoDimension = 4096;
};
