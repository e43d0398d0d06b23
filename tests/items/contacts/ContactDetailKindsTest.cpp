/*
 * Checks the items that hang below a contact: mail and postal addresses, phone numbers, birthdays,
 * chat names, social profiles and notes. Where just the text or address of an item matters, it is
 * built without a parent; where grouping, titles or opening depend on the owner, it gets a
 * contact. What opening does is observed from outside, through recorded program runs, the list of
 * opened addresses or the last text shown in Large Type. The tests share the user defaults and
 * some static hooks, so they remove the settings they make before they end.
 */
#include "ContactTestSupport.h"
#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRBirthdayItem.h"
#include "QVZRBuddyItem.h"
#include "QVZRCategory.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"

#include <QDir>
#include <QFile>

namespace zinnor {

using ContactDetails = ContactTest;

// Quotes are added when the name contains characters with a meaning in an address list, and quotes
// and backslashes inside it are then escaped with a backslash. "Anna Berg" needs none of this and
// stays bare. A line break in the name becomes a space, since it would otherwise split a mail
// header.
TEST_F(ContactDetails, NamesInFrontOfAddressesAreOneDisplayName)
{
    const struct
    {
        const char *name;
        const char *address;
        const char *labeled;
    } cases[] = {
        {"Anna Berg", "a@x.org", "Anna Berg <a@x.org>"},
        {"Acme, Anna Berg", "a@x.org", "\"Acme, Anna Berg\" <a@x.org>"},
        // Quotes, brackets and a comma stay inside the one quoted name.
        {"Eve <e@x>, \"", "eve@x.org", "\"Eve <e@x>, \\\"\" <eve@x.org>"},
        {"Back\\slash", "b@x.org", "\"Back\\\\slash\" <b@x.org>"},
        {"Two\nLines", "t@x.org", "Two Lines <t@x.org>"},
        // No owner's name, the address as name, several addresses: plain.
        {"", "p@x.org", "p@x.org"},
        {"Email Address", "p@x.org", "p@x.org"},
        {"Team", "a@x.org,b@x.org", "a@x.org,b@x.org"},
    };
    for (const auto &c : cases) {
        const auto item = QVZREmailItem::emailItemWithParent(nullptr, QString::fromUtf8(c.name),
                                                             QString::fromUtf8(c.address), QString());
        // True asks for the name in front of the address, false for the address alone, whatever
        // the name contains.
        EXPECT_EQ(item->labeledEmailAddress(true), QString::fromUtf8(c.labeled)) << c.name;
        EXPECT_EQ(item->labeledEmailAddress(false), QString::fromUtf8(c.address)) << c.name;
    }
    // Without an argument the method follows this setting, and a missing setting counts as on. The
    // same item answers differently before and after the removal, so the label is not fixed when
    // the item is made.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AddRealNameToEmailAddress"));
    const auto item = QVZREmailItem::emailItemWithParent(nullptr, QStringLiteral("Anna"), QStringLiteral("a@x.org"),
                                                         QString());
    EXPECT_EQ(item->labeledEmailAddress(), QStringLiteral("a@x.org"));
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AddRealNameToEmailAddress"));
    EXPECT_EQ(item->labeledEmailAddress(), QStringLiteral("Anna <a@x.org>"));
}

TEST_F(ContactDetails, MailtoURLsQuoteNamesWithCommas)
{
    // A comma separates recipients in a mailto address, so the bare name is put in quotes first,
    // or "Berg" would read as a recipient of its own. In the encoded form %22 is the quote, %20
    // the space, and %3C and %3E the angle brackets.
    EXPECT_EQ(QVZREmailItem::mailtoURLWithLabeledEmailAddresses({QStringLiteral("Berg, Anna <a@x.org>")})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:%22Berg,%20Anna%22%20%3Ca@x.org%3E"));
    // A name that already has quotes gets no second pair.
    EXPECT_EQ(QVZREmailItem::mailtoURLWithLabeledEmailAddresses({QStringLiteral("\"Berg, A\" <a@x.org>")})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:%22Berg,%20A%22%20%3Ca@x.org%3E"));
    // Between two recipients the comma stays unencoded, because here it is the separator.
    EXPECT_EQ(QVZREmailItem::mailtoURLWithLabeledEmailAddresses({QStringLiteral("a@x"), QStringLiteral("b@y")})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@x,b@y"));
    EXPECT_TRUE(QVZREmailItem::mailtoURLWithLabeledEmailAddresses({}).isEmpty());
}

TEST_F(ContactDetails, SendToTitlesNameTheOneRecipientOrCountThem)
{
    auto anna = QVZREmailItem::emailItemWithParent(nullptr, QStringLiteral("Anna"), QStringLiteral("a@x"), QString());
    // Without a name the address takes its place in the title.
    auto plain = QVZREmailItem::emailItemWithParent(nullptr, QString(), QStringLiteral("p@x"), QString());
    EXPECT_EQ(anna->openActionName(), QStringLiteral("Email to “Anna”"));
    EXPECT_EQ(QVZREmailItem::sendToActionNameForSourceItem(nullptr, {plain}, Qt::NoModifier),
              QStringLiteral("Email to “p@x”"));
    // From two recipients on, the title gives their number instead of a name.
    EXPECT_EQ(QVZREmailItem::sendToActionNameForSourceItem(nullptr, {anna, plain}, Qt::NoModifier),
              QStringLiteral("Email to 2 Recipients"));
    // Typed text after an address is sent to it.
    DesktopFixtures::Recorder mailer(QStringLiteral("xdg-email"));
    // Puts the recorder's folder on the program search path, so that the mail command found under
    // this name is the recording one. The guard has to live until the text has been sent.
    FakePrograms::PathGuard path(mailer.folder.path());
    EXPECT_EQ(anna->commitTextInputWithString(QStringLiteral("Hello"), 0, nullptr), 0x400u);
    // The recipient comes last on the command line and carries the name, as the setting is on by
    // default. The program runs as a process of its own, so its run has to be waited for.
    EXPECT_EQ(mailer.waitForRuns().value(0).arguments.last(), QStringLiteral("Anna <a@x>"));
}

// Both fax types give the fax scheme, the others tel. Spaces become hyphens and other characters
// stay, so "+49 (30) 12" turns into "+49-(30)-12".
TEST_F(ContactDetails, PhoneNumbersMakeTelAndFaxURLs)
{
    const struct
    {
        const char *number;
        qint64 type;
        const char *url;
    } cases[] = {
        {"030 1234 567", QVZRPhoneNumberWork, "tel:030-1234-567"},
        {"030 1234 567", QVZRPhoneNumberWorkFax, "fax:030-1234-567"},
        {"+49 (30) 12", QVZRPhoneNumberHomeFax, "fax:+49-(30)-12"},
        {"12", QVZRPhoneNumberMobile, "tel:12"},
    };
    for (const auto &c : cases) {
        const auto phone = QVZRPhoneItem::phoneItemWithParent(nullptr, QStringLiteral("Anna"),
                                                              QString::fromUtf8(c.number), c.type, QString());
        EXPECT_EQ(phone->URL().toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.number;
    }
    const auto mobile = QVZRPhoneItem::phoneItemWithParent(nullptr, QString(), QStringLiteral("1"),
                                                           QVZRPhoneNumberMobile, QString());
    EXPECT_EQ(mobile->iconName(false), QStringLiteral("Contacts/MobilePhone"));
    // The general category comes first and the one for the kind of phone follows.
    EXPECT_EQ(mobile->categoryNames(3), (QStringList{QStringLiteral("Phone Number"), QStringLiteral("Mobile Phone Number")}));
}

TEST_F(ContactDetails, PhoneNumbersShowInLargeTypeUnlessAHandlerActionTakesThem)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto phone = add(QVZRPhoneItem::phoneItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("030 1"),
                                                        QVZRPhoneNumberWork, QStringLiteral("work")));
    // No handler: Return and Shift+Return both show Large Type.
    for (const QVZRLaunchOptions options : {QVZRLaunchOptions(0), QVZRLaunchOptions(QVZRLaunchOptionShift)}) {
        EXPECT_EQ(phone->openInDisplayContext(nullptr, nullptr, options, nullptr), QVZRActionResponseShowResultItems);
        // Large Type is one shared object, so the text it showed last tells what Return did. The
        // title joins the owner's name and the label in brackets.
        EXPECT_EQ(QVZRLargeType::sharedInstance().lastDisplayedProperties().value(QVZRLargeType::stringKey()),
                  QStringLiteral("030 1"));
        EXPECT_EQ(QVZRLargeType::sharedInstance().lastDisplayedProperties().value(QVZRLargeType::titleKey()),
                  QStringLiteral("Anna (work)"));
    }
    EXPECT_EQ(phone->openActionName(), QStringLiteral("Display Phone Number in Large Type"));
    // Without a handler Shift+Return does the same as Return, so it has no name of its own.
    EXPECT_TRUE(phone->shiftOpenActionName().isNull());
    // Passing an item as the second argument means sending it to the phone number, which is
    // refused.
    EXPECT_EQ(phone->openInDisplayContext(nullptr, phone, 0, nullptr), QVZRActionResponseFailed);

    // A script handler cannot run here: an alert, nothing more.
    defaults.setObject(QStringLiteral("/home/u/Call.scpt"), QStringLiteral("PhoneHandler"));
    EXPECT_EQ(phone->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("AppleScript is not available on this system")}));
    // The action is named after the handler's file without its ending, even though the script
    // cannot run. Large Type then moves to Shift+Return.
    EXPECT_EQ(phone->openActionName(), QStringLiteral("Call"));
    EXPECT_EQ(phone->shiftOpenActionName(), QStringLiteral("Display Phone Number in Large Type"));

    // An action bundle gets the item; "%@" is the built-in Actions folder,
    // taken as it stands (never a format).
    QStringList madeFrom;
    // Records the path and makes no action, so opening must report a failure while the list shows
    // which path was asked for.
    QVZRPhoneItem::setHandlerActionMaker([&](const QString &path) -> std::shared_ptr<QVZRItem> {
        madeFrom.append(path);
        return nullptr;
    });
    QVZRPhoneItem::setBuiltInActionsFolder(QStringLiteral("/opt/z/Actions"));
    // The leading "%@/Contents/Resources/Actions" is replaced by the folder set above. The file
    // name has "%d" and a second "%@" in it, which must come through unchanged; a formatting
    // function would try to fill them in.
    defaults.setObject(QStringLiteral("%@/Contents/Resources/Actions/Dial %d%@.zraction"),
                             QStringLiteral("PhoneHandler"));
    EXPECT_EQ(phone->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(madeFrom, (QStringList{QStringLiteral("/opt/z/Actions/Dial %d%@.zraction")}));
    EXPECT_EQ(phone->openActionName(), QStringLiteral("Dial %d%@"));
    // The maker refers to the local list by reference and is kept in static state, so it has to be
    // cleared while the list still exists.
    QVZRPhoneItem::setHandlerActionMaker(nullptr);
    QVZRPhoneItem::setBuiltInActionsFolder(QString());
    defaults.removeObjectForKey(QStringLiteral("PhoneHandler"));
}

TEST_F(ContactDetails, PostalAddressesLayOutDropEmptyLinesAndMakeAMapQuery)
{
    // The country code has no line in the laid-out address, but it is part of the map query.
    const QVariantMap address{{QVZRAddressKey::street, QStringLiteral("Hauptstr. 1")},
                              {QVZRAddressKey::zip, QStringLiteral("10115")},
                              {QVZRAddressKey::city, QStringLiteral("Berlin")},
                              {QVZRAddressKey::countryCode, QStringLiteral("de")}};
    auto contact = addContact(QStringLiteral("Acme"), QStringLiteral("b/a"), true);
    auto item = add(QVZRPostalAddressItem::postalAddressItemWithParent(
        contact, QStringLiteral("Acme"), QStringLiteral("Anna Berg"), address, QStringLiteral("us"), true,
        QStringLiteral("work")));
    EXPECT_EQ(item->resourceLocator(), QStringLiteral("Hauptstr. 1\n10115 Berlin"));
    // The query has its own order, with the city before the postal code, and does not follow the
    // printed layout, where the code comes first.
    EXPECT_EQ(item->mapQuery(), QStringLiteral("Hauptstr. 1,Berlin,10115,de"));
    EXPECT_EQ(item->postalAddress(), QStringLiteral("Hauptstr. 1, 10115 Berlin"));
    EXPECT_EQ(item->originalName(), QStringLiteral("Acme, Anna Berg"));
    // The label is the header, made of the company and the person, followed by the address lines.
    // The children below are the same four lines as single items.
    EXPECT_EQ(item->mailingLabel(), QStringLiteral("Acme\nAttn: Anna Berg\nHauptstr. 1\n10115 Berlin"));
    EXPECT_EQ(namesOf(item->children()), (QStringList{QStringLiteral("Acme"), QStringLiteral("Attn: Anna Berg"),
                                                      QStringLiteral("Hauptstr. 1"), QStringLiteral("10115 Berlin")}));
    QVUserDefaults::standardUserDefaults().setObject(QString(""), QStringLiteral("MailingLabelPersonalPrefix"));
    // The header is the part of the label above the address lines.
    EXPECT_EQ(item->mailingLabelHeader(), QStringLiteral("Acme\nAnna Berg"));
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("MailingLabelPersonalPrefix"));

    // Values are never read as keys; runs of commas and spaces are one space.
    const QVariantMap tricky{{QVZRAddressKey::street, QStringLiteral("City Road,  5\nBack")},
                             {QVZRAddressKey::city, QStringLiteral("ZIP")}};
    auto odd = QVZRPostalAddressItem::postalAddressItemWithParent(nullptr, QStringLiteral("X"), QString(), tricky,
                                                                  QString(), false, QString());
    EXPECT_EQ(odd->resourceLocator(), QStringLiteral("City Road,  5\nBack\nZIP"));
    // Commas separate the fields of a query, so those within a field have to go. In "City Road,
    // 5\nBack" the comma with its two spaces becomes one space, and so does the line break; the
    // comma before "ZIP" is the separator.
    EXPECT_EQ(odd->mapQuery(), QStringLiteral("City Road 5 Back,ZIP"));
    auto empty = QVZRPostalAddressItem::postalAddressItemWithParent(nullptr, QStringLiteral("X"), QString(), {},
                                                                    QString(), false, QString());
    // Without any fields there is no query, and Return falls back to Large Type.
    EXPECT_TRUE(empty->mapQuery().isNull());
    EXPECT_EQ(empty->openActionName(), QStringLiteral("Display Address in Large Type"));
    EXPECT_TRUE(empty->alternativeCopyActionSubject().isNull());

    // With a map template the address opens in the browser.
    installBrowser();
    QVUserDefaults::standardUserDefaults().setObject(QStringLiteral("https://maps.test/?q=*"),
                                                           QStringLiteral("MapSearchTemplate"));
    // The same kind of action was Large Type without a template, so the name depends on the
    // setting and not on the address alone.
    EXPECT_EQ(item->openActionName(), QStringLiteral("Show on Map"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The query takes the place of the asterisk in the template. Its space is written as a plus
    // sign, and the commas between the fields stay.
    EXPECT_EQ(openedURLs(), (QStringList{QStringLiteral("https://maps.test/?q=Hauptstr.+1,Berlin,10115,de")}));
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("MapSearchTemplate"));
}

TEST_F(ContactDetails, BirthdaysCountTowardsTheNextOneOnAFixedClock)
{
    // From 1 June to 11 July there are 40 days, still counted in days; 10 August is 70 days away
    // and given as 2 full months. On 1 January a birthday on 31 December is 11 full months off.
    // The year 1604 marks an unknown year of birth, which gives an age of -1 and a subtitle
    // without a number. For the leap day, 1 March 2024 is already past the birthday, so the next
    // one is 1 March 2025 and makes 25.
    const struct
    {
        QDate birthday;
        QDate today;
        qint64 age;
        const char *subtitle;
        bool todayIcon;
    } cases[] = {
        {QDate(1980, 6, 2), QDate(2024, 6, 1), 43, "Turning 44 tomorrow", false},
        {QDate(1980, 7, 11), QDate(2024, 6, 1), 43, "Turning 44 in 40 days", false},
        {QDate(1980, 8, 10), QDate(2024, 6, 1), 43, "Turning 44 in 2 months", false},
        {QDate(1980, 6, 1), QDate(2024, 6, 1), 44, "Turning 44 today", true},
        {QDate(1990, 12, 31), QDate(2024, 1, 1), 33, "Turning 34 in 11 months", false},
        {QDate(1604, 6, 2), QDate(2024, 6, 1), -1, "Next birthday tomorrow", false},
        {QDate(1604, 6, 1), QDate(2024, 6, 1), -1, "Has birthday today", true},
        // A leap day is celebrated on 1 March of a common year: both say so.
        {QDate(2000, 2, 29), QDate(2023, 3, 1), 23, "Turning 23 today", true},
        {QDate(2000, 2, 29), QDate(2024, 3, 1), 24, "Turning 25 in 12 months", false},
    };
    for (const auto &c : cases) {
        // Set before the item is made, so that the item sees the fixed day at whatever point it
        // asks for the date.
        QVZRItemSetCurrentDateFunction([&] { return QDateTime(c.today, QTime(9, 0)); });
        const auto item = QVZRBirthdayItem::birthdayItemWithParent(nullptr, QStringLiteral("Anna"), c.birthday);
        EXPECT_EQ(item->age(), c.age) << qPrintable(c.birthday.toString());
        EXPECT_EQ(item->itemListSubtitleForDisplayContext(nullptr, nullptr), QString::fromUtf8(c.subtitle))
            << qPrintable(c.birthday.toString());
        EXPECT_EQ(item->iconName(false) == QStringLiteral("Contacts/BirthdayToday"), c.todayIcon)
            << qPrintable(c.birthday.toString());
    }
    // Replaces the clock from the loop, which refers to a loop variable that no longer exists,
    // with one that captures nothing.
    QVZRItemSetCurrentDateFunction([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); });
    const auto unknown = QVZRBirthdayItem::birthdayItemWithParent(nullptr, QStringLiteral("A"), QDate(1604, 6, 2));
    EXPECT_EQ(unknown->label(), QStringLiteral("Birthday"));
    // The placeholder year must not reach the user.
    EXPECT_FALSE(unknown->primaryDetail().contains(QStringLiteral("1604")));
    const auto known = QVZRBirthdayItem::birthdayItemWithParent(nullptr, QStringLiteral("A"), QDate(1980, 6, 2));
    EXPECT_EQ(known->label(), QStringLiteral("Age 43"));
    EXPECT_TRUE(known->primaryDetail().contains(QStringLiteral("1980")));
}

// The order follows the next occurrence after today and not the month number. From 1 June 2024
// Ben's 1 July is a month away, while 5 March has passed and returns in 2025, so Ben comes before
// Anna.
TEST_F(ContactDetails, BirthdaysOrderFromTodayAndGroupTheSameDayAndYear)
{
    QVZRItemSetCurrentDateFunction([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); });
    auto anna = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto ben = addContact(QStringLiteral("Ben"), QStringLiteral("b/b"));
    auto cleo = addContact(QStringLiteral("Cleo"), QStringLiteral("b/c"));
    auto a = add(QVZRBirthdayItem::birthdayItemWithParent(anna, QStringLiteral("Anna"), QDate(1980, 3, 5)));
    auto b = add(QVZRBirthdayItem::birthdayItemWithParent(ben, QStringLiteral("Ben"), QDate(1980, 7, 1)));
    auto c = add(QVZRBirthdayItem::birthdayItemWithParent(cleo, QStringLiteral("Cleo"), QDate(1975, 3, 5)));
    const qint64 context = 6 * 32 + 1;
    EXPECT_EQ(b->compareCategoryMember(*a, context), QVComparisonResult::Ascending);
    // Both have 5 March, so the year decides: Cleo, born in 1975, comes before Anna, born in 1980.
    // By name it would be the other way round.
    EXPECT_EQ(c->compareCategoryMember(*a, context), QVComparisonResult::Ascending);
    // Anna belongs to both groups herself. Cleo shares her day but not her year, Ben her year but
    // not her day.
    const QVZRItemList groups = a->children();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0)->displayName(), QStringLiteral("Born on same day"));
    EXPECT_EQ(namesOf(std::dynamic_pointer_cast<QVZRItemGroup>(groups.at(0))->items()),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Cleo")}));
    EXPECT_EQ(groups.at(1)->displayName(), QStringLiteral("Born in same year"));
    EXPECT_EQ(namesOf(std::dynamic_pointer_cast<QVZRItemGroup>(groups.at(1))->items()),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Ben")}));
}

TEST_F(ContactDetails, ChatNamesOpenOnlyChatSchemesWithTheNameEncoded)
{
    installBrowser({QStringLiteral("icq")});
    // Each known service has its own address pattern, and two of them share xmpp. The name is
    // percent-encoded where it could be read as part of the address: in "a+b&c" the plus becomes
    // %2B and the ampersand %26. The last three rows expect an empty address, because a protocol
    // name without a pattern is not used as a scheme, even if it is a real one such as "file".
    const struct
    {
        const char *protocol;
        const char *name;
        const char *url;
    } cases[] = {
        {"ICQ", "a+b&c", "icq:a%2Bb%26c"},
        {"AIM", "ann", "aim:goim?screenname=ann"},
        {"Yahoo", "ann", "ymsgr:sendim?ann"},
        {"Jabber", "ann@x.org", "xmpp:ann@x.org?message"},
        {"Google Talk", "ann@x.org", "xmpp:ann@x.org?message"},
        {"Skype", "ann b", "skype:ann%20b"},
        {"MSN", "ann", "msnim:chat?contact=ann"},
        {"GaduGadu", "123", "gg:123"},
        {"file", "/etc/passwd", ""},
        {"javascript", "alert(1)", ""},
        {"QQ", "1", ""},
    };
    auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    for (const auto &c : cases) {
        const auto buddy = QVZRBuddyItem::buddyItemWithParent(contact, QStringLiteral("Anna"),
                                                              QString::fromUtf8(c.protocol), QString::fromUtf8(c.name),
                                                              QString());
        EXPECT_EQ(buddy->URL().toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.protocol;
        // Label and name are kept as given, also for services that have no address.
        EXPECT_EQ(buddy->label(), QString::fromUtf8(c.protocol));
        EXPECT_EQ(buddy->screenName(), QString::fromUtf8(c.name));
        // An empty expected address begins with the terminating zero; opening such a name must
        // fail.
        if (!*c.url) {
            EXPECT_EQ(buddy->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed) << c.protocol;
        }
    }
    const auto icq = QVZRBuddyItem::buddyItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("ICQ"),
                                                        QStringLiteral("a+b&c"), QString());
    EXPECT_EQ(icq->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The list holds this one address, so the refused names in the loop have opened nothing.
    EXPECT_EQ(openedURLs(), (QStringList{QStringLiteral("icq:a%2Bb%26c")}));
}

TEST_F(ContactDetails, ProfilesShowHandlesAndOpenTheirAddress)
{
    auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    // This profile has both an address and a user name; the ones below lack one of the two.
    const auto twitter = QVZRSocialProfileItem::socialProfileItemWithParent(
        contact, QStringLiteral("Anna"), QStringLiteral("https://twitter.com/anna"), QStringLiteral("anna"),
        QStringLiteral("Twitter"));
    // The handle is shown and copied with an @ in front, although it was passed without one.
    EXPECT_EQ(twitter->primaryDetail(), QStringLiteral("@anna"));
    EXPECT_EQ(twitter->pasteboardString(), QStringLiteral("@anna"));
    EXPECT_EQ(twitter->categoryNames(3), (QStringList{QStringLiteral("Twitter Profile"), QStringLiteral("Profile")}));
    EXPECT_EQ(twitter->iconName(false), QStringLiteral("SocialProfiles/Twitter"));
    EXPECT_EQ(twitter->additionalInfoItems().last()->URL().toString(), QStringLiteral("https://twitter.com/anna"));

    const auto other = QVZRSocialProfileItem::socialProfileItemWithParent(
        contact, QStringLiteral("Anna"), QStringLiteral("https://social.test/u/anna"), QString(),
        QStringLiteral("Mastodon"));
    // Without a user name the address stands in for it.
    EXPECT_EQ(other->userName(), QStringLiteral("https://social.test/u/anna"));
    // A service without an icon of its own gets the general one.
    EXPECT_EQ(other->iconName(false), QStringLiteral("SocialProfiles/SocialProfile"));
    // This profile has one row less than the first, which was also given a user name.
    EXPECT_EQ(other->additionalInfoItems().size(), twitter->additionalInfoItems().size() - 1);
    EXPECT_FALSE(other->acceptsArgument(twitter));
    // With a user name but no address there is nothing to open, and no address is derived from the
    // name.
    const auto bare = QVZRSocialProfileItem::socialProfileItemWithParent(contact, QStringLiteral("Anna"), QString(),
                                                                         QStringLiteral("anna"), QStringLiteral("X"));
    EXPECT_EQ(bare->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    installBrowser();
    EXPECT_EQ(other->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(openedURLs(), (QStringList{QStringLiteral("https://social.test/u/anna")}));
}

TEST_F(ContactDetails, NotesShowTheContactOutsideAndTheNoteInside)
{
    auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto note = add(QVZRContactNoteItem::contactNoteItemWithParent(contact, QStringLiteral("Line one\nline two")));
    // Outside the contact the name tells whose note it is, and the text follows in the subtitle
    // with its line break shown as a bar.
    EXPECT_EQ(note->titleForDisplayContext(nullptr), QStringLiteral("Anna"));
    EXPECT_EQ(note->subtitleForDisplayContext(nullptr), QStringLiteral("Line one | line two"));
    // Inside the contact the name would just repeat the parent, so the text moves up to the title
    // and the kind of item takes the subtitle.
    const auto inContact = QVZRDisplayContext::displayContextWithParentItem(contact, 0);
    EXPECT_EQ(note->titleForDisplayContext(inContact.get()), QStringLiteral("Line one | line two"));
    EXPECT_EQ(note->subtitleForDisplayContext(inContact.get()), QStringLiteral("Contact Note"));
    // Searching gets the text as written, with the real line break instead of the bar.
    EXPECT_EQ(note->searchSuffix(), QStringLiteral("Line one\nline two"));
    EXPECT_EQ(note->largeTypeHeader(), QStringLiteral("Anna"));
    // The parent here is not a contact, so there is no person to name the note after, and it falls
    // back to its kind.
    const auto orphan = QVZRContactNoteItem::contactNoteItemWithParent(rule, QStringLiteral("x"));
    EXPECT_EQ(orphan->originalName(), QStringLiteral("Contact Note"));
}

} // namespace zinnor
