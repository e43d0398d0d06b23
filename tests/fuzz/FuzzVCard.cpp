// vCard files of the address book (vCard folders and the address-book
// service's records).
#include "FuzzSupport.h"
#include "QVAddressBook.h"
#include "QVVCardReader.h"

namespace zinnor {

// Reads the input as vCards, converts each to an address-book card and checks its picture size,
// birthday and phone types. Pictures are also decoded with the result dropped, purely to run the
// decoder.
int fuzzVCard(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QList<QVVCard> cards = QVVCardReader::readCards(input, QStringLiteral("fuzz.vcf"));
    for (const QVVCard &vcard : cards) {
        const QVAddressBookCard card = QVVCardReader::cardFromVCard(vcard);
        QVFuzz::check(card.photo.size() <= QVAddressBook::maximumPhotoBytes, "a picture is never larger than the limit");
        QVFuzz::check(!card.birthday.isValid() || card.birthday.year() >= 1, "a birthday is a real date");
        for (const QVAddressBookCard::Detail &phone : card.phones)
            QVFuzz::check(phone.phoneType >= 0 && phone.phoneType <= 7, "phone types are those of the phone items");
        QVAddressBook::imageFromData(card.photo);
    }
    // The date reader also gets raw input, so it is reached even when no card parses; 64 bytes
    // bound its text.
    QVVCardReader::dateFromText(QString::fromUtf8(input.left(64)));
    return 0;
}

} // namespace zinnor
