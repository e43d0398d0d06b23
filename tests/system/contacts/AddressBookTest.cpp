#include "DesktopFixtures.h"
#include "QVAddressBook.h"
#include "QVContactsReveal.h"
#include "QVSystemFacts.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QString writeBook(const QString &book, const QByteArray &cards)
{
    const QString folder = QDir::homePath() + QStringLiteral("/.contacts/") + book;
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/cards.vcf"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(cards);
    return file.fileName();
}

class AddressBook : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QDir(QDir::homePath() + QStringLiteral("/.contacts")).removeRecursively();
        if (!entry.isEmpty())
            QFile::remove(entry);
    }
    QString entry;
};

} // namespace

TEST_F(AddressBook, RecordsOpenTheirCardInTheDefaultApplicationOfVCards)
{
    const QString file = writeBook(QStringLiteral("default"),
                                   "BEGIN:VCARD\r\nUID:anna\r\nFN:Anna\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nUID:team\r\nKIND:group\r\nFN:Team\r\nEND:VCARD\r\n");
    const QList<QVAddressBook::Book> books = QVAddressBook::books(QVAddressBook::defaultVCardFolders());
    ASSERT_EQ(books.size(), 1);
    const QString record = QVAddressBook::recordIdentifier(books.first(), QStringLiteral("anna"));
    EXPECT_EQ(QVAddressBook::sharedAddressBook().fileForRecord(record), file);
    EXPECT_EQ(QVQuickLookURLForContactRecord(record), QUrl::fromLocalFile(file));
    EXPECT_TRUE(QVQuickLookURLForContactRecord(QVAddressBook::recordIdentifier(books.first(), QStringLiteral("gone")))
                    .isEmpty());

    DesktopFixtures::Recorder editor(QStringLiteral("cards"));
    entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Cards"),
                                        DesktopFixtures::execOf(editor.path, QStringLiteral("%f")));
    DesktopFixtures::setDefault(QStringLiteral("text/vcard"), QStringLiteral("org.test.Cards"));
    QVZRRevealInContacts(record, false);
    EXPECT_EQ(editor.waitForRuns().value(0).arguments, QStringList{file});
    QVZRRevealInContacts(record + QStringLiteral("?edit"), false);
    EXPECT_EQ(editor.waitForRuns(2).value(1).arguments, QStringList{file});
    // A group starts the application alone.
    QVZRRevealInContacts(QVAddressBook::recordIdentifier(books.first(), QStringLiteral("team")), false);
    EXPECT_EQ(editor.waitForRuns(3).value(2).arguments, QStringList{});
    QVZRRevealInContacts(QStringLiteral("category:Friends"), false);
    EXPECT_EQ(editor.waitForRuns(4).value(3).arguments, QStringList{});
}

TEST_F(AddressBook, RecordIdentifiersNameTheBookAndTheUID)
{
    QVAddressBook::Book book;
    book.identifier = QStringLiteral("~/.contacts/a b");
    const QString record = QVAddressBook::recordIdentifier(book, QStringLiteral("x/y"));
    EXPECT_EQ(record, QStringLiteral("~%2F.contacts%2Fa%20b/x/y"));
    QString bookIdentifier;
    QString uid;
    ASSERT_TRUE(QVAddressBook::splitRecordIdentifier(record, &bookIdentifier, &uid));
    EXPECT_EQ(bookIdentifier, book.identifier);
    EXPECT_EQ(uid, QStringLiteral("x/y"));
    EXPECT_FALSE(QVAddressBook::splitRecordIdentifier(QStringLiteral("abc-123"), nullptr, nullptr));
}

} // namespace zinnor
