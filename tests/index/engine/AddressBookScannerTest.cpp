// The contacts rule and its scanner over an address book made by the test:
// vCard folders in the temporary home, a database of the address-book
// service and the mail client's collected addresses.
#include "EngineTestSupport.h"
#include "../../appkit/icons/IconTestSupport.h"
#include "QVAddressBook.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRBirthdayItem.h"
#include "QVZRContactGroup.h"
#include "QVZRContactItem.h"
#include "QVZRContactPropertyGroups.h"
#include "QVZRContactsRule.h"
#include "QVZREmailItem.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZRPathObserver.h"
#include "QVZRPhoneItem.h"
#include "QVZRSQLiteObserver.h"

#include <QDateTime>
#include <QDir>
#include <sqlite3.h>

namespace zinnor {

namespace {

QString dataHome()
{
    const QString value = qEnvironmentVariable("XDG_DATA_HOME");
    return value.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : value;
}

using QVTest::writeFile;

// A card of the lines between BEGIN and END.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

void execute(sqlite3 *database, const QString &sql, const QStringList &values = {})
{
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values.at(i).toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
}

} // namespace

class AddressBookScanner : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QDir(QDir::homePath() + QStringLiteral("/.contacts")).removeRecursively();
        QDir(dataHome() + QStringLiteral("/evolution")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/.thunderbird")).removeRecursively();
    }
    void TearDown() override
    {
        QDir(QDir::homePath() + QStringLiteral("/.contacts")).removeRecursively();
        QDir(dataHome() + QStringLiteral("/evolution")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/.thunderbird")).removeRecursively();
        QVAddressBook::sharedAddressBook().setVCardFolders({});
        EngineTest::TearDown();
    }

    void writeCards(const QString &book, const QByteArray &cards)
    {
        writeFile(QDir::homePath() + QStringLiteral("/.contacts/") + book + QStringLiteral("/cards.vcf"), cards);
    }

    // Scans with the options and hands the items to the rule.
    QVZRItemList scan(const QVariantMap &options = {})
    {
        rule = makeRule<QVZRContactsRule>(options);
        const auto scanner = QVZRIndexScannerBase::make<QVZRAddressBookScanner>(rule);
        std::atomic<bool> details = false;
        std::atomic<bool> stop = false;
        scanner->timedScanItems(nullptr, &details, &stop);
        EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
        rule->takeItemsFromScanner(static_cast<QVZRIndexScannerBase *>(scanner.get()));
        return rule->itemsOfClass<QVZRItem>(nullptr, 2, nullptr);
    }

    std::shared_ptr<QVZRContactItem> contactNamed(const QVZRItemList &items, const QString &name)
    {
        for (const auto &contact : itemsOf<QVZRContactItem>(items)) {
            if (contact->displayName() == name)
                return contact;
        }
        return nullptr;
    }

    std::shared_ptr<QVZRContactsRule> rule;
};

TEST_F(AddressBookScanner, ComposesNamesAsTheCardsShowThem)
{
    writeCards(QStringLiteral("default"),
               card("UID:1\r\nN:Smith;John;;;\r\nFN:John Smith\r\n")
                   + card("UID:2\r\nN:Smith;John;;;\r\nX-MAIDENNAME:Miller\r\nFN:John Smith\r\n")
                   + card("UID:3\r\nKIND:org\r\nN:Berg;Anna;;;\r\nORG:Acme;Sales Dept\r\nTITLE:Sales\r\n")
                   + card("UID:4\r\nN:Yamada;Taro;;;\r\nX-PHONETIC-FIRST-NAME:たろう\r\nX-PHONETIC-LAST-NAME:やまだ\r\n")
                   + card("UID:5\r\nFN:\r\n")
                   + card("UID:6\r\nNICKNAME:Bobby\r\n")
                   + card("UID:7\r\nN:Berg;Anna;;;\r\nX-ABShowAs:COMPANY\r\nORG:BERG\r\n"));
    const QVZRItemList items = scan({{QStringLiteral("includePhoneticName"), true}});
    QStringList names;
    QStringList suffixes;
    for (const auto &contact : itemsOf<QVZRContactItem>(items)) {
        names.append(contact->displayName());
        suffixes.append(contact->searchSuffix());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("John Smith"), QStringLiteral("John Smith"),
                                  QStringLiteral("Acme, Anna Berg, Sales"), QStringLiteral("たろう やまだ · Taro Yamada"),
                                  QStringLiteral("No Name"), QStringLiteral("Bobby"), QStringLiteral("Anna Berg")}));
    EXPECT_EQ(suffixes.mid(0, 2), (QStringList{QStringLiteral("John"), QStringLiteral("Miller John")}));
    const auto acme = contactNamed(items, QStringLiteral("Acme, Anna Berg, Sales"));
    ASSERT_TRUE(acme);
    EXPECT_TRUE(acme->isCompany());
    ASSERT_TRUE(acme->company());
    EXPECT_EQ(acme->company()->displayName(), QStringLiteral("Acme"));
    ASSERT_TRUE(acme->department());
    EXPECT_EQ(acme->department()->displayName(), QStringLiteral("Sales Dept"));
    EXPECT_EQ(acme->recordIdentifier(), QStringLiteral("~%2F.contacts%2Fdefault/3"));
}

TEST_F(AddressBookScanner, FoldsFeminineJobTitlesIntoOneGroupShownByItsShortestTitle)
{
    const struct
    {
        const char *title;
        const char *key;
    } cases[] = {
        {"Lehrerin", "Lehrer"},         {"Biologin", "Biolog"},
        {"Ärztin", "Ärzt"},             {"Stadträtin für Umwelt", "Stadtrat für Umwelt"},
        {"Fachärztin für Medizin", "Facharzt für Medizin"}, {"Medizin", "Medizin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRAddressBookScanner::jobTitleKey(QString::fromUtf8(c.title)), QString::fromUtf8(c.key)) << c.title;

    writeCards(QStringLiteral("default"), card("UID:1\r\nN:A;Eva;;;\r\nTITLE:Lehrerin\r\n")
                                              + card("UID:2\r\nN:B;Max;;;\r\nTITLE:Lehrer\r\n")
                                              + card("UID:3\r\nN:C;Kim;;;\r\nTITLE:Admin\r\n"));
    const QVZRItemList items = scan();
    QStringList groups;
    for (const auto &group : itemsOf<QVZRJobTitleGroup>(items))
        groups.append(group->displayName() + QStringLiteral(":%1").arg(group->numberOfItems()));
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Lehrer:2"), QStringLiteral("Admin:1")}));
}

TEST_F(AddressBookScanner, ReadsDetailsAndHidesWhatTheOptionsKeepOutOfTheSearch)
{
    writeCards(QStringLiteral("default"),
               card("UID:1\r\nN:Berg;Anna;;;\r\nNICKNAME:Anni\r\nEMAIL;TYPE=home:b@x.org\r\n"
                    "EMAIL;TYPE=work,pref:a@x.org\r\nTEL;TYPE=work,fax:030 1\r\nTEL;TYPE=cell:0170 2\r\n"
                    "NOTE:Met in Rome\r\nCATEGORIES:Friends,Team\r\nBDAY:--0229\r\n"
                    "ADR;TYPE=home:;;Home St 1;Berlin;;10115;\r\nIMPP:xmpp:anna@x.org\r\n"
                    "X-SOCIALPROFILE;type=twitter;x-user=anna:https://twitter.com/anna\r\n"));
    QVZRItemList items = scan({{QStringLiteral("includeEmailAddresses"), false}});
    const auto anna = contactNamed(items, QStringLiteral("Anna Berg"));
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->preferredEmailAddress(), QStringLiteral("a@x.org"));
    const auto emails = itemsOf<QVZREmailItem>(items);
    ASSERT_EQ(emails.size(), 2);
    for (const auto &email : emails)
        EXPECT_TRUE(email->isInvisible());
    const auto phones = itemsOf<QVZRPhoneItem>(items);
    ASSERT_EQ(phones.size(), 2);
    EXPECT_EQ(phones.at(0)->phoneNumberType(), QVZRPhoneNumberWorkFax);
    EXPECT_EQ(phones.at(0)->URL().toString(), QStringLiteral("fax:030-1"));
    EXPECT_EQ(phones.at(1)->phoneNumberType(), QVZRPhoneNumberMobile);
    const auto birthdays = itemsOf<QVZRBirthdayItem>(items);
    ASSERT_EQ(birthdays.size(), 1);
    EXPECT_EQ(birthdays.first()->year(), 1604);
    EXPECT_EQ(birthdays.first()->month(), 2);
    EXPECT_TRUE(birthdays.first()->isInvisible());
    // Browsing the card lists every detail and both groups.
    QStringList children;
    for (const auto &child : anna->children())
        children.append(child->className());
    EXPECT_EQ(children.first(), QStringLiteral("QVZRContactNameItem"));
    EXPECT_EQ(children.count(QStringLiteral("QVZRContactGroup")), 2);
    EXPECT_EQ(children.last(), QStringLiteral("QVZRContactNoteItem"));
    EXPECT_TRUE(children.contains(QStringLiteral("QVZRBuddyItem")));
    EXPECT_TRUE(children.contains(QStringLiteral("QVZRSocialProfileItem")));
    EXPECT_TRUE(children.contains(QStringLiteral("QVZRPostalAddressItem")));

    // Groups off: no group items at all.
    items = scan({{QStringLiteral("includeGroups"), false}, {QStringLiteral("includeEmailAddresses"), true}});
    EXPECT_TRUE(itemsOf<QVZRContactGroup>(items).isEmpty());
    EXPECT_FALSE(itemsOf<QVZREmailItem>(items).first()->isInvisible());
}

TEST_F(AddressBookScanner, OneUIDInTwoBooksIsOneContactWithTheDetailsOfBoth)
{
    writeCards(QStringLiteral("home"), card("UID:same\r\nN:Berg;Anna;;;\r\nEMAIL:a@x.org\r\nBDAY:1980-06-02\r\n"));
    writeCards(QStringLiteral("work"),
               card("UID:same\r\nN:Berg;Anna;;;\r\nEMAIL:a@x.org\r\nEMAIL:anna@work.org\r\nBDAY:1981-01-01\r\n"));
    const QVZRItemList items = scan();
    ASSERT_EQ(itemsOf<QVZRContactItem>(items).size(), 1);
    const auto anna = itemsOf<QVZRContactItem>(items).first();
    QStringList addresses;
    for (const auto &email : itemsOf<QVZREmailItem>(items))
        addresses.append(email->emailAddress());
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("a@x.org"), QStringLiteral("anna@work.org")}));
    ASSERT_EQ(itemsOf<QVZRBirthdayItem>(items).size(), 1);
    EXPECT_EQ(itemsOf<QVZRBirthdayItem>(items).first()->year(), 1980);
    EXPECT_EQ(anna->numberOfItems(), 3u);
}

TEST_F(AddressBookScanner, ReadsTheServiceBooksAndItsMailingLists)
{
    const QString path = dataHome() + QStringLiteral("/evolution/addressbook/system/contacts.db");
    QDir().mkpath(QFileInfo(path).path());
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &database), SQLITE_OK);
    execute(database, QStringLiteral("CREATE TABLE folder_id (uid TEXT PRIMARY KEY, vcard TEXT)"));
    execute(database, QStringLiteral("INSERT INTO folder_id VALUES (?, ?)"),
            {QStringLiteral("pas-1"), QString::fromUtf8(card("UID:pas-1\r\nFN:Eva Lang\r\nN:Lang;Eva;;;\r\nEMAIL:eva@x.org\r\n"))});
    execute(database, QStringLiteral("INSERT INTO folder_id VALUES (?, ?)"),
            {QStringLiteral("pas-2"),
             QString::fromUtf8(card("UID:pas-2\r\nFN:Team\r\nX-EVOLUTION-LIST:TRUE\r\n"
                                    "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-1:Eva Lang <eva@x.org>\r\n"))});
    sqlite3_close(database);

    // A remote book is read from the service's cache; a disabled one not.
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    for (const QString &uid : {QStringLiteral("remote"), QStringLiteral("off")}) {
        const QString cache = cacheHome + QStringLiteral("/evolution/addressbook/%1/cache.db").arg(uid);
        QDir().mkpath(QFileInfo(cache).path());
        QFile::remove(cache);
        ASSERT_EQ(sqlite3_open(cache.toUtf8().constData(), &database), SQLITE_OK);
        execute(database, QStringLiteral("CREATE TABLE ECacheObjects (ECacheUID TEXT, ECacheOBJ TEXT)"));
        execute(database, QStringLiteral("INSERT INTO ECacheObjects VALUES (?, ?)"),
                {uid, QString::fromUtf8(card("UID:" + uid.toUtf8() + "\r\nN:" + uid.toUtf8() + ";Ida;;;\r\n"))});
        sqlite3_close(database);
        writeFile(configHome + QStringLiteral("/evolution/sources/%1.source").arg(uid),
                  "[Data Source]\nDisplayName=" + uid.toUtf8() + "\nEnabled="
                      + (uid == QLatin1String("off") ? "false" : "true") + "\n\n[Address Book]\nBackendName=carddav\n");
    }

    const QVZRItemList items = scan();
    EXPECT_TRUE(contactNamed(items, QStringLiteral("Ida remote")));
    EXPECT_FALSE(contactNamed(items, QStringLiteral("Ida off")));
    QDir(cacheHome + QStringLiteral("/evolution")).removeRecursively();
    QDir(configHome + QStringLiteral("/evolution")).removeRecursively();
    const auto eva = contactNamed(items, QStringLiteral("Eva Lang"));
    ASSERT_TRUE(eva);
    EXPECT_EQ(eva->recordIdentifier(), QStringLiteral("service%3Asystem/pas-1"));
    const auto groups = itemsOf<QVZRContactGroup>(items);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first()->displayName(), QStringLiteral("Team"));
    EXPECT_EQ(groups.first()->items(), (QVZRItemList{eva}));
    // The card of the service opens from a private copy.
    const QString copy = QVAddressBook::sharedAddressBook().fileForRecord(eva->recordIdentifier());
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().contains("Eva Lang"));
}

TEST_F(AddressBookScanner, PreviousRecipientsAreRecentAddressesOnNoCard)
{
    writeCards(QStringLiteral("default"), card("UID:1\r\nN:Berg;Anna;;;\r\nEMAIL:anna@x.org\r\n"));
    const QString path = QDir::homePath() + QStringLiteral("/.thunderbird/abc.default/history.sqlite");
    QDir().mkpath(QFileInfo(path).path());
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &database), SQLITE_OK);
    execute(database, QStringLiteral("CREATE TABLE properties (card TEXT, name TEXT, value TEXT)"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto add = [&](const QString &card, const QString &address, const QString &name, qint64 modified) {
        execute(database, QStringLiteral("INSERT INTO properties VALUES (?, 'PrimaryEmail', ?)"), {card, address});
        if (!name.isNull())
            execute(database, QStringLiteral("INSERT INTO properties VALUES (?, 'DisplayName', ?)"), {card, name});
        execute(database, QStringLiteral("INSERT INTO properties VALUES (?, 'LastModifiedDate', ?)"),
                {card, QString::number(modified)});
    };
    add(QStringLiteral("c1"), QStringLiteral("new@x.org"), QStringLiteral("New Person"), now - 86400);
    add(QStringLiteral("c2"), QStringLiteral("old@x.org"), QStringLiteral("Old"), now - 731 * 86400);
    add(QStringLiteral("c3"), QStringLiteral("anna@x.org"), QStringLiteral("Anna"), now - 10);
    add(QStringLiteral("c4"), QStringLiteral("plain@x.org"), QString(), now - 10);
    sqlite3_close(database);

    EXPECT_TRUE(itemsOf<QVZRPreviousRecipientItem>(scan()).isEmpty());
    const QVZRItemList items = scan({{QStringLiteral("includePreviousRecipients"), true}});
    QStringList recipients;
    for (const auto &recipient : itemsOf<QVZRPreviousRecipientItem>(items))
        recipients.append(recipient->labeledEmailAddress(true));
    EXPECT_EQ(recipients, (QStringList{QStringLiteral("New Person <new@x.org>"), QStringLiteral("plain@x.org")}));
}

TEST_F(AddressBookScanner, RuleObservesTheBooksAndTheRecipientsAtOnce)
{
    writeCards(QStringLiteral("default"), card("UID:1\r\nN:Berg;Anna;;;\r\n"));
    rule = makeRule<QVZRContactsRule>();
    EXPECT_TRUE(rule->shouldBeIncludedInFactoryConfiguration());
    EXPECT_TRUE(rule->includePersonalContacts());
    EXPECT_TRUE(rule->includeGroups());
    EXPECT_FALSE(rule->includeEmailAddresses());
    EXPECT_EQ(rule->indexScannerClass(), QVZRAddressBookScanner::staticClassName());
    const QStringList observed = QVAddressBook::observedPaths(rule->expandedVCardFolders());
    EXPECT_TRUE(observed.contains(QDir::homePath() + QStringLiteral("/.contacts")));
    rule->setVCardFolders({QStringLiteral("~/Cards")});
    EXPECT_EQ(rule->valueForKey(QStringLiteral("vCardFolders")).toStringList(), QStringList{QStringLiteral("~/Cards")});
    EXPECT_TRUE(rule->expandedVCardFolders().contains(QDir::homePath() + QStringLiteral("/Cards")));
    QDir(QDir::homePath() + QStringLiteral("/.contacts")).removeRecursively();
    EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration());
}

TEST_F(AddressBookScanner, IncludingRecipientsObservesTheirDatabasesAtOnce)
{
    writeCards(QStringLiteral("default"), card("UID:1\r\nN:Berg;Anna;;;\r\n"));
    const QString recipients = QDir::homePath() + QStringLiteral("/.thunderbird/abc.default/history.sqlite");
    writeFile(recipients, QByteArray());
    QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
    rule = addRule<QVZRContactsRule>();
    rule->performIndexObservation(true);
    ASSERT_EQ(rule->currentIndexObservers().size(), 1);
    const auto books = std::dynamic_pointer_cast<QVZRPathObserver>(rule->currentIndexObservers().first());
    ASSERT_TRUE(books);
    EXPECT_TRUE(books->observedPaths().contains(QDir::homePath() + QStringLiteral("/.contacts")));

    rule->setIncludePreviousRecipients(true);
    ASSERT_EQ(rule->currentIndexObservers().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRSQLiteObserver>(rule->currentIndexObservers().last()));
    rule->setIncludePreviousRecipients(false);
    EXPECT_EQ(rule->currentIndexObservers().size(), 1);
    rule->performIndexObservation(false);
    QVZRIndexObserverFactory::setSharedFactory(nullptr);
}

// Contacts and their details draw with the desktop's icon theme: a person,
// a company and a group each find an icon, the group by its second name
// when the theme lacks the first.
TEST_F(AddressBookScanner, ContactsAndTheirDetailsDrawWithTheIconTheme)
{
    IconTest::FixtureTheme theme;
    theme.setIcon(QStringLiteral("avatar-default"), Qt::red);
    theme.setIcon(QStringLiteral("x-office-address-book"), Qt::blue);
    theme.setIcon(QStringLiteral("phone"), Qt::green);
    writeCards(QStringLiteral("default"), card("UID:1\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n")
                                              + card("UID:2\r\nKIND:org\r\nORG:Acme\r\n"));
    const QVZRItemList items = scan();
    const auto person = contactNamed(items, QStringLiteral("Anna Berg"));
    const auto company = contactNamed(items, QStringLiteral("Acme"));
    ASSERT_TRUE(person);
    ASSERT_TRUE(company);
    EXPECT_EQ(IconTest::centreColour(person->iconWithSize(QSizeF(32, 32), false).toImage()), QColor(Qt::red));
    EXPECT_EQ(IconTest::centreColour(company->iconWithSize(QSizeF(32, 32), false).toImage()), QColor(Qt::blue));
    const struct
    {
        const char *name;
        QColor colour;
    } cases[] = {
        {"Contacts/ContactGroup", Qt::blue},
        {"Contacts/MobilePhone", Qt::green},
        {"Contacts/Fax", Qt::green},
        {"Contacts/JobTitle", Qt::red},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IconTest::centreColour(QVZRItemIconImageNamed(QString::fromLatin1(c.name)).toImage()), c.colour)
            << c.name;
    }
}

} // namespace zinnor
