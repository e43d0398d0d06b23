#include "QVAddressBook.h"
#include "QVVCardReader.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QVAddressBookCard read(const QByteArray &lines)
{
    return QVVCardReader::cardFromText("BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n",
                                       QStringLiteral("test.vcf"));
}

QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

TEST(VCardReader, ReadsNamesOrganisationAndKinds)
{
    const QVAddressBookCard card = read("UID:urn:uuid:42\r\nFN:Smith John\r\nN:Smith;John;Q.;Dr.;Jr.\r\n"
                                        "NICKNAME:Johnny,JJ\r\nX-MAIDENNAME:Miller\r\nORG:Acme\\, Inc.;Sales\r\n"
                                        "TITLE:Boss\r\nX-ABShowAs:COMPANY\r\n");
    EXPECT_EQ(card.uid, QStringLiteral("42"));
    EXPECT_EQ(card.lastName, QStringLiteral("Smith"));
    EXPECT_EQ(card.firstName, QStringLiteral("John"));
    EXPECT_EQ(card.middleName, QStringLiteral("Q."));
    EXPECT_EQ(card.title, QStringLiteral("Dr."));
    EXPECT_EQ(card.suffix, QStringLiteral("Jr."));
    EXPECT_EQ(card.nickname, QStringLiteral("Johnny"));
    EXPECT_EQ(card.maidenName, QStringLiteral("Miller"));
    EXPECT_EQ(card.organization, QStringLiteral("Acme, Inc."));
    EXPECT_EQ(card.department, QStringLiteral("Sales"));
    EXPECT_EQ(card.jobTitle, QStringLiteral("Boss"));
    EXPECT_TRUE(card.isCompany);
    EXPECT_TRUE(card.lastNameFirst);
    EXPECT_TRUE(read("KIND:group\r\n").isGroup);
    EXPECT_TRUE(read("X-EVOLUTION-LIST:TRUE\r\n").isGroup);
    EXPECT_TRUE(read("KIND:org\r\n").isCompany);
}

TEST(VCardReader, PhoneTypesFollowTheFirstMatchingKind)
{
    const struct
    {
        const char *line;
        qint64 type;
    } cases[] = {
        {"TEL;TYPE=work,fax:1", 1},     {"TEL;TYPE=fax,home:1", 0}, {"TEL;TYPE=cell,work:1", 6},
        {"TEL;TYPE=pager:1", 2},        {"TEL;TYPE=home,voice:1", 4}, {"TEL;TYPE=work:1", 5},
        {"TEL;TYPE=x-main:1", 7},       {"TEL:1", 3},               {"TEL;WORK;FAX:1", 1},
        {"TEL;TYPE=\"work,voice\":1", 5},
    };
    for (const auto &c : cases) {
        const QVAddressBookCard card = read(QByteArray(c.line) + "\r\n");
        ASSERT_EQ(card.phones.size(), 1) << c.line;
        EXPECT_EQ(card.phones.first().phoneType, c.type) << c.line;
    }
}

TEST(VCardReader, UnfoldsDecodesAndUnescapesValues)
{
    const QByteArray data = "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n"
                            "=C3=BCrgen\nNOTE:first\\nsecond\\, and\n  more\nEND:VCARD\n";
    const QVAddressBookCard card = QVVCardReader::cardFromText(data, QStringLiteral("old.vcf"));
    EXPECT_EQ(card.lastName, QStringLiteral("Müller"));
    EXPECT_EQ(card.firstName, QStringLiteral("Jürgen"));
    EXPECT_EQ(card.note, QStringLiteral("first\nsecond, and more"));
}

TEST(VCardReader, DecodesTextByCharsetAndReadsLatin1InOldCards)
{
    const QString replacement(QChar::ReplacementCharacter);
    const struct
    {
        QByteArray card;
        QString note;
    } cases[] = {
        // Older programs wrote 2.1 cards in Latin-1, with or without saying so.
        {"VERSION:2.1\r\nNOTE:K\xf6ln Stra\xdf" "e\r\n", u"Köln Straße"_qs},
        {"VERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:K=F6ln\r\n", u"Köln"_qs},
        {"NOTE:K\xf6ln\r\nVERSION:2.1\r\n", u"Köln"_qs},
        {"NOTE:K\xf6ln\r\n", u"Köln"_qs},
        // UTF-8 stays UTF-8 in any version.
        {"VERSION:2.1\r\nNOTE:K\xc3\xb6ln\r\n", u"Köln"_qs},
        // A named character set is read, quoted-printable or not.
        {"VERSION:2.1\r\nNOTE;CHARSET=windows-1252:5 \x80\r\n", u"5 €"_qs},
        {"VERSION:3.0\r\nNOTE;CHARSET=ISO-8859-1:K\xf6ln\r\n", u"Köln"_qs},
        {"VERSION:2.1\r\nNOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:K=F6ln\r\n", u"Köln"_qs},
        // Later versions are UTF-8 by definition: no guessing.
        {"VERSION:3.0\r\nNOTE:K\xf6ln\r\n", u"K"_qs + replacement + u"ln"_qs},
        {"VERSION:4.0\r\nNOTE:K\xf6ln\r\n", u"K"_qs + replacement + u"ln"_qs},
    };
    for (const auto &c : cases) {
        const QVAddressBookCard card
            = QVVCardReader::cardFromText("BEGIN:VCARD\r\n" + c.card + "END:VCARD\r\n", QStringLiteral("old.vcf"));
        EXPECT_EQ(card.note, c.note) << c.card.constData();
    }
    // Each card of a file is judged by its own version.
    const QList<QVVCard> cards = QVVCardReader::readCards(
        "BEGIN:VCARD\nVERSION:3.0\nFN:Ren\xe9\nEND:VCARD\nBEGIN:VCARD\nVERSION:2.1\nFN:Ren\xe9\nEND:VCARD\n",
        QStringLiteral("mixed.vcf"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).text(QStringLiteral("FN")), u"Ren"_qs + replacement);
    EXPECT_EQ(cards.at(1).text(QStringLiteral("FN")), u"René"_qs);
}

TEST(VCardReader, ReadsDetailsWithTheirLabels)
{
    const QVAddressBookCard card
        = read("EMAIL;TYPE=INTERNET;TYPE=HOME:b@x.org\r\nitem1.EMAIL;TYPE=work;TYPE=pref:a@x.org\r\n"
               "ADR;TYPE=work:;Suite 5;Main St 1;Berlin;;10115;Germany\r\nURL;TYPE=work:https://acme.test\r\n"
               "IMPP;X-SERVICE-TYPE=Skype:skype:anna.b\r\nIMPP:xmpp:anna@x.org\r\nX-ICQ:12345\r\n"
               "X-SOCIALPROFILE;type=twitter;x-user=anna:https://twitter.com/anna\r\n"
               "CATEGORIES:Friends,Team\r\nCATEGORIES:Team,Family\r\n");
    ASSERT_EQ(card.emails.size(), 2);
    // The preferred address comes first.
    EXPECT_EQ(card.emails.at(0).value, QStringLiteral("a@x.org"));
    EXPECT_TRUE(card.emails.at(0).isWork);
    EXPECT_EQ(card.emails.at(1).label, QStringLiteral("home"));
    ASSERT_EQ(card.addresses.size(), 1);
    EXPECT_TRUE(card.addresses.first().isWork);
    EXPECT_EQ(card.addresses.first().dictionary.value(QStringLiteral("Street")),
              QStringLiteral("Suite 5\nMain St 1"));
    EXPECT_EQ(card.addresses.first().dictionary.value(QStringLiteral("ZIP")), QStringLiteral("10115"));
    EXPECT_FALSE(card.addresses.first().dictionary.contains(QStringLiteral("State")));
    ASSERT_EQ(card.chats.size(), 3);
    EXPECT_EQ(card.chats.at(0).protocol, QStringLiteral("Skype"));
    EXPECT_EQ(card.chats.at(1).protocol, QStringLiteral("Jabber"));
    EXPECT_EQ(card.chats.at(1).screenName, QStringLiteral("anna@x.org"));
    EXPECT_EQ(card.chats.at(2).protocol, QStringLiteral("ICQ"));
    ASSERT_EQ(card.profiles.size(), 1);
    EXPECT_EQ(card.profiles.first().service, QStringLiteral("Twitter"));
    EXPECT_EQ(card.profiles.first().userName, QStringLiteral("anna"));
    EXPECT_EQ(card.categories,
              (QStringList{QStringLiteral("Friends"), QStringLiteral("Team"), QStringLiteral("Family")}));
}

TEST(VCardReader, ReadsBirthdaysWithAndWithoutYear)
{
    const struct
    {
        const char *text;
        QDate date;
    } cases[] = {
        {"1980-06-02", QDate(1980, 6, 2)},   {"19800602", QDate(1980, 6, 2)},
        {"--0602", QDate(1604, 6, 2)},       {"--06-02", QDate(1604, 6, 2)},
        {"--0229", QDate(1604, 2, 29)},      {"1980-06-02T10:00:00Z", QDate(1980, 6, 2)},
        {"June 2", QDate()},                 {"1980-13-40", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVVCardReader::dateFromText(QString::fromLatin1(c.text)), c.date) << c.text;
    EXPECT_EQ(read("BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-04\r\n").birthday, QDate(1604, 3, 4));
}

TEST(VCardReader, KeepsInlinePicturesWithinTheLimitsAndFetchesNone)
{
    const QByteArray png = pngOfSize(8, 8);
    EXPECT_EQ(read("PHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64() + "\r\n").photo, png);
    EXPECT_EQ(read("PHOTO:data:image/png;base64," + png.toBase64() + "\r\n").photo, png);
    EXPECT_TRUE(read("PHOTO;VALUE=uri:http://example.invalid/p.jpg\r\n").photo.isEmpty());
    EXPECT_TRUE(read("PHOTO:https://example.invalid/p.jpg\r\n").photo.isEmpty());
    // A 5 MiB picture is dropped, in both forms.
    const QByteArray large(5 << 20, 'x');
    EXPECT_TRUE(read("PHOTO:data:image/png;base64," + large.toBase64() + "\r\n").photo.isEmpty());
    EXPECT_TRUE(QVAddressBook::imageFromData(large).isNull());
    EXPECT_FALSE(QVAddressBook::imageFromData(png).isNull());
    EXPECT_TRUE(QVAddressBook::imageFromData(pngOfSize(4097, 1)).isNull());
}

TEST(VCardReader, SkipsBadLinesAndNamesThemWithFileAndLine)
{
    QStringList problems;
    const QByteArray data = "stray\r\nBEGIN:VCARD\r\nFN:Anna\r\nno colon\r\n:empty name\r\nEMAIL:a@x\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nFN:Ben\r\n";
    const QList<QVVCard> cards = QVVCardReader::readCards(data, QStringLiteral("book.vcf"), &problems);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).text(QStringLiteral("FN")), QStringLiteral("Anna"));
    EXPECT_EQ(cards.at(0).text(QStringLiteral("EMAIL")), QStringLiteral("a@x"));
    EXPECT_EQ(cards.at(1).text(QStringLiteral("FN")), QStringLiteral("Ben"));
    EXPECT_EQ(problems, (QStringList{QStringLiteral("book.vcf:1: line outside a card"),
                                     QStringLiteral("book.vcf:4: expected a property \"NAME:value\""),
                                     QStringLiteral("book.vcf:5: expected a property \"NAME:value\""),
                                     QStringLiteral("book.vcf:8: card without END:VCARD")}));
    // A card beyond the size limit is skipped; the next one is read.
    const QByteArray huge = "BEGIN:VCARD\r\nNOTE:" + QByteArray(QVVCardReader::maximumCardSize + 10, 'n')
        + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Cleo\r\nEND:VCARD\r\n";
    const QList<QVVCard> afterHuge = QVVCardReader::readCards(huge, QStringLiteral("big.vcf"));
    ASSERT_EQ(afterHuge.size(), 1);
    EXPECT_EQ(afterHuge.first().text(QStringLiteral("FN")), QStringLiteral("Cleo"));
}

} // namespace zinnor
