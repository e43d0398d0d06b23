/*
 * Each test builds a contact card and its details by hand, then checks what the card lists, which
 * detail it treats as primary, and which program or display an action reaches. Cards, details and
 * groups go into the fixture's rule, because a contact or group finds its related items there and
 * not in a list of its own. Mail tests put a recording program in place of the real mailer and
 * compare the arguments it received. The last tests cover counting, merging and membership of
 * company groups, and thumbnails read from a vCard file written to the home folder.
 */
#include "ContactTestSupport.h"
#include "QVAddressBook.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemFactories.h"
#include "QVZRRegisteredObjects.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

namespace zinnor {

namespace {

// "kind:value" of each child, so that a list reads as the card's layout.
QStringList layoutOf(const QVZRItemList &children)
{
    // The casts run from one item kind to the next and the first match decides the prefix. A name
    // item uses its own label, giving "Name:Anna Berg" or "Nickname:Anni". Kinds without a branch
    // fall through to their class name, which is how a company group reads "QVZRCompanyGroup:Acme"
    // in a later test.
    QStringList layout;
    for (const auto &child : children) {
        if (const auto name = std::dynamic_pointer_cast<QVZRContactNameItem>(child))
            layout.append(name->label() + u':' + name->string());
        else if (const auto email = std::dynamic_pointer_cast<QVZREmailItem>(child))
            layout.append(QStringLiteral("email:") + email->emailAddress());
        else if (const auto phone = std::dynamic_pointer_cast<QVZRPhoneItem>(child))
            layout.append(QStringLiteral("phone:") + phone->phoneNumber());
        else if (const auto group = std::dynamic_pointer_cast<QVZRContactGroup>(child))
            layout.append(QStringLiteral("group:") + group->displayName());
        else if (const auto note = std::dynamic_pointer_cast<QVZRContactNoteItem>(child))
            layout.append(QStringLiteral("note:") + note->string());
        else
            layout.append(child->className() + u':' + child->displayName());
    }
    return layout;
}

} // namespace

using ContactItem = ContactTest;

// The details are added in an order unlike the expected one (note, phone, then e-mails), so the
// layout can match only if the card sorts its children itself.
TEST_F(ContactItem, BrowsesNamesDetailsByRatingGroupsAndTheNoteLast)
{
    auto contact = addContact(QStringLiteral("Anna Berg"), QStringLiteral("home/1"), false, QStringLiteral("Anni"));
    add(QVZRContactNoteItem::contactNoteItemWithParent(contact, QStringLiteral("Met in Rome")));
    add(QVZRPhoneItem::phoneItemWithParent(contact, contact->displayName(), QStringLiteral("030 1"),
                                           QVZRPhoneNumberMobile, QStringLiteral("mobile")));
    addEmail(contact, QStringLiteral("b@x.org"));
    addEmail(contact, QStringLiteral("a@x.org"));
    // The preferred address moves to the front of the e-mails and also becomes the primary detail
    // checked below.
    contact->setPreferredEmailAddress(QStringLiteral("a@x.org"));
    // Groups are listed by name, whatever the rule's order.
    rule->ruleItems.append(QVZRItem::create<QVZRContactGroup>(rule, QStringLiteral("g2"), QStringLiteral("Work"),
                                                              QVZRItemList{contact}));
    rule->ruleItems.append(QVZRItem::create<QVZRContactGroup>(rule, QStringLiteral("g1"), QStringLiteral("Friends"),
                                                              QVZRItemList{contact}));
    // This group does not hold the contact, so "Others" has to be absent from the layout.
    rule->ruleItems.append(QVZRItem::create<QVZRContactGroup>(rule, QStringLiteral("g3"), QStringLiteral("Others"),
                                                              QVZRItemList{}));

    // Expected order: name, nickname, e-mails with the preferred one first, phone, groups by name,
    // note. "Friends" precedes "Work" although it was appended after it.
    EXPECT_EQ(layoutOf(contact->children()),
              (QStringList{QStringLiteral("Name:Anna Berg"), QStringLiteral("Nickname:Anni"),
                           QStringLiteral("email:a@x.org"), QStringLiteral("email:b@x.org"),
                           QStringLiteral("phone:030 1"), QStringLiteral("group:Friends"),
                           QStringLiteral("group:Work"), QStringLiteral("note:Met in Rome")}));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZREmailItem>(contact->primaryDetailItem())->emailAddress(),
              QStringLiteral("a@x.org"));
    // The nickname is searched before the name, by the card and its details.
    EXPECT_EQ(contact->searchPrefix(), QStringLiteral("Anni"));
    // The e-mail item was given the display name and no nickname, so it has to get "Anni" from the
    // contact it belongs to.
    EXPECT_EQ(contact->primaryEmailItem()->searchPrefix(), QStringLiteral("Anni"));
    EXPECT_EQ(contact->categoryNames(3),
              (QStringList{QStringLiteral("Personal Contact"), QStringLiteral("Contact")}));
}

// The card is added without any detail, so its name item is the one thing left to act as primary
// detail. Without an e-mail address it cannot be a target for sending either.
TEST_F(ContactItem, WithoutDetailsTheNameIsThePrimaryDetail)
{
    auto contact = addContact(QStringLiteral("Solo"), QStringLiteral("home/2"));
    const auto primary = std::dynamic_pointer_cast<QVZRContactNameItem>(contact->primaryDetailItem());
    // A failed cast yields null, and the assertion ends the test before the next line dereferences
    // it.
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->string(), QStringLiteral("Solo"));
    EXPECT_FALSE(contact->primaryEmailItem());
    EXPECT_FALSE(contact->isPotentialSendToTargetItem());
}

TEST_F(ContactItem, ControlOpensTheHomeAddressOfAPersonAndTheWorkAddressOfACompany)
{
    const QVariantMap home{{QVZRAddressKey::street, QStringLiteral("Home Street 1")},
                           {QVZRAddressKey::city, QStringLiteral("Berlin")}};
    const QVariantMap work{{QVZRAddressKey::street, QStringLiteral("Work Street 2")},
                           {QVZRAddressKey::city, QStringLiteral("Bonn")}};
    // The first pass is a person, the second a company, with the same two addresses in the same
    // order. Work comes first and home second, so always taking the first address would fail for
    // the person and always taking the last would fail for the company.
    for (const bool company : {false, true}) {
        // Drops the card and addresses of the previous pass, so that the rule lists those of one
        // contact at a time.
        rule->ruleItems.clear();
        // The flag is formatted as a number, so the two cards get the different record identifiers
        // "b/0" and "b/1".
        auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/%1").arg(company), company);
        // The boolean marks a work address; isWorkAddress() reads it back at the end of this test.
        add(QVZRPostalAddressItem::postalAddressItemWithParent(contact, QStringLiteral("Anna"), QString(), work,
                                                               QStringLiteral("de"), true, QStringLiteral("work")));
        add(QVZRPostalAddressItem::postalAddressItemWithParent(contact, QStringLiteral("Anna"), QString(), home,
                                                               QStringLiteral("de"), false, QStringLiteral("home")));
        // No map template: the address shows in Large Type.
        EXPECT_EQ(contact->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionControl, nullptr),
                  QVZRActionResponseShowResultItems);
        // Large Type keeps the properties it last displayed. The attributed string in them is
        // itself a map, and the plain text sits under its text key.
        const QString shown = QVZRLargeType::sharedInstance()
                                  .lastDisplayedProperties()
                                  .value(QVZRLargeType::attributedStringKey())
                                  .toMap()
                                  .value(QVZRLargeType::attributedTextKey())
                                  .toString();
        // The flag and the text are streamed into the failure message, since the loop would
        // otherwise not tell which pass failed.
        EXPECT_TRUE(shown.contains(company ? QStringLiteral("Work Street 2") : QStringLiteral("Home Street 1")))
            << company << qPrintable(shown);
    }
    // Only one address: it is the one, whatever its kind.
    rule->ruleItems.clear();
    auto person = addContact(QStringLiteral("Ben"), QStringLiteral("b/3"));
    // With no address at all the lookup gives null, and the Control action reports failure.
    EXPECT_FALSE(person->primaryPostalAddress());
    EXPECT_EQ(person->revealWithOptions(QVZRLaunchOptionControl), QVZRActionResponseFailed);
    // A person would prefer a home address, but a lone work address is still chosen, so the kind
    // ranks addresses without excluding any.
    add(QVZRPostalAddressItem::postalAddressItemWithParent(person, QStringLiteral("Ben"), QString(), work,
                                                           QStringLiteral("de"), true, QStringLiteral("work")));
    ASSERT_TRUE(person->primaryPostalAddress());
    EXPECT_TRUE(person->primaryPostalAddress()->isWorkAddress());
}

// The e-mail item carries a shorter name than the contact, "Acme, Anna Berg" against "Acme, Anna
// Berg, Sales". Both the action name and the mail address must use the e-mail item's name.
TEST_F(ContactItem, ShiftReturnWritesToThePreferredAddressWithTheQuotedName)
{
    // Must run before the card is opened, so that the mailto URL reaches the recorder and its
    // arguments can be read.
    installMailHandler();
    auto contact = addContact(QStringLiteral("Acme, Anna Berg, Sales"), QStringLiteral("home/acme"), true);
    // Built directly and not with addEmail, which would give the item the contact's full display
    // name.
    add(QVZREmailItem::emailItemWithParent(contact, QStringLiteral("Acme, Anna Berg"), QStringLiteral("a@x.org"),
                                           QStringLiteral("work")));
    contact->setPreferredEmailAddress(QStringLiteral("a@x.org"));

    EXPECT_EQ(contact->openActionName(), QStringLiteral("Open Contact"));
    EXPECT_EQ(contact->shiftOpenActionName(), QStringLiteral("Email to “Acme, Anna Berg”"));
    EXPECT_EQ(contact->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionShift, nullptr), QVZRActionResponseDone);
    // If no run was recorded, value(0) gives an empty one, and the size check below fails cleanly
    // where an index would be out of range.
    const QStringList arguments = mailHandler->waitForRuns().value(0).arguments;
    ASSERT_EQ(arguments.size(), 1);
    // The URL is decoded before comparing, so the check does not depend on which characters were
    // percent-encoded. The quotes matter because an unquoted comma separates recipients: Acme and
    // Anna Berg would become two entries.
    EXPECT_EQ(QUrl::fromPercentEncoding(arguments.first().toUtf8()),
              QStringLiteral("mailto:\"Acme, Anna Berg\" <a@x.org>"));
}

TEST_F(ContactItem, SeveralContactsAndAGroupMailToThoseWithAnAddress)
{
    // The recorder bears the name of the xdg-email command, and the guard makes its folder the
    // place where programs are looked up. The guard is declared later, so it is destroyed before
    // the recorder.
    DesktopFixtures::Recorder mailer(QStringLiteral("xdg-email"));
    FakePrograms::PathGuard path(mailer.folder.path());
    auto anna = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    addEmail(anna, QStringLiteral("anna@x.org"));
    // Ben gets no address on purpose: he has to be skipped without making the whole action fail.
    auto ben = addContact(QStringLiteral("Ben"), QStringLiteral("b/b"));
    auto cleo = addContact(QStringLiteral("Cleo"), QStringLiteral("b/c"));
    addEmail(cleo, QStringLiteral("cleo@x.org"));
    const QVZRItemList three{anna, ben, cleo};
    const auto file = QVZRItemFactories::itemWithPath(QStringLiteral("/tmp/report.pdf"));

    // The name counts the chosen contacts, Ben included, so it says 3 while the command below
    // receives two addresses.
    EXPECT_EQ(QVZREmailItem::sendToActionNameForSourceItem(file, three, Qt::NoModifier),
              QStringLiteral("Email to 3 Recipients"));
    EXPECT_EQ(QVZREmailItem::openItems(three, nullptr, file, 0, nullptr), QVZRActionResponseDone);
    // The file travels as an attachment, and its option precedes the recipients.
    EXPECT_EQ(mailer.waitForRuns().value(0).arguments,
              (QStringList{QStringLiteral("--attach"), QStringLiteral("/tmp/report.pdf"), QStringLiteral("Anna <anna@x.org>"),
                           QStringLiteral("Cleo <cleo@x.org>")}));

    auto group = QVZRItem::create<QVZRContactGroup>(rule, QStringLiteral("g"), QStringLiteral("Team"), three);
    // The same three contacts as a group, now with a text as the direct object: it becomes the
    // message body and not an attachment.
    EXPECT_EQ(group->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("Hi")), 0, nullptr),
              QVZRActionResponseDone);
    // The recorder still holds the earlier run, so this waits for two runs and reads the second,
    // at index 1.
    EXPECT_EQ(mailer.waitForRuns(2).value(1).arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), QStringLiteral("Hi"),
                           QStringLiteral("Anna <anna@x.org>"), QStringLiteral("Cleo <cleo@x.org>")}));
    // A group whose sole member has no address leaves nobody to write to, and the action fails.
    auto silent = QVZRItem::create<QVZRContactGroup>(rule, QStringLiteral("s"), QStringLiteral("Silent"),
                                                     QVZRItemList{ben});
    EXPECT_EQ(silent->openInDisplayContext(nullptr, file, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(ContactItem, DetailsShowTheirValueInsideTheContactAndTellEqualKindsApart)
{
    auto contact = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto work = add(QVZRPhoneItem::phoneItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("1"),
                                                       QVZRPhoneNumberWork, QStringLiteral("work")));
    auto home = add(QVZRPhoneItem::phoneItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("2"),
                                                       QVZRPhoneNumberHome, QStringLiteral("home")));
    auto mobile = add(QVZRPhoneItem::phoneItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("3"),
                                                         QVZRPhoneNumberMobile, QStringLiteral("mobile")));
    // Work and home numbers tell themselves apart by their label, whereas the mobile number gives
    // a null string.
    EXPECT_EQ(work->disambiguationLabel(), QStringLiteral("work"));
    EXPECT_EQ(home->disambiguationLabel(), QStringLiteral("home"));
    EXPECT_TRUE(mobile->disambiguationLabel().isNull());

    // The context stands for a list opened inside the contact. There the name would repeat on each
    // row, so the value becomes the title and the label the subtitle; without a context the title
    // is the name again.
    const auto inContact = QVZRDisplayContext::displayContextWithParentItem(contact, 0);
    EXPECT_EQ(work->itemListTitleForDisplayContext(inContact.get(), 0), QStringLiteral("1"));
    EXPECT_EQ(work->itemListSubtitleForDisplayContext(inContact.get(), nullptr), QStringLiteral("work"));
    EXPECT_EQ(work->itemListTitleForDisplayContext(nullptr, 0), QStringLiteral("Anna"));

    // Labels and search text.
    EXPECT_EQ(work->labeledRealName(), QStringLiteral("Anna (work)"));
    // Label and value are joined by a space, so typing either finds the number.
    EXPECT_EQ(work->searchSuffix(), QStringLiteral("work 1"));
    // The label "x" is not shown in parentheses, unlike "work" above. The item is not added to the
    // rule, as these checks need nothing but its parent.
    auto unlabeled = QVZREmailItem::emailItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("a@x"),
                                                        QStringLiteral("x"));
    EXPECT_EQ(unlabeled->labeledRealName(), QStringLiteral("Anna"));
    // Without a label the suffix is the bare address, with no leading space.
    auto bare = QVZREmailItem::emailItemWithParent(contact, QStringLiteral("Anna"), QStringLiteral("a@x"), QString());
    EXPECT_EQ(bare->searchSuffix(), QStringLiteral("a@x"));

    // A detail of no contact (a previous recipient) cannot be revealed.
    auto recipient = QVZRPreviousRecipientItem::previousRecipientItemWithParent(rule, QString(), QStringLiteral("p@x"));
    // Its parent is the rule and not a contact, so there is no card to show.
    EXPECT_FALSE(recipient->canBeRevealed());
    EXPECT_EQ(recipient->revealWithOptions(0), QVZRActionResponseFailed);
    EXPECT_TRUE(work->canBeRevealed());
    EXPECT_EQ(work->shiftRevealActionName(), QStringLiteral("Edit Contact"));
}

// Setting a company changes the contact's item count, and a merge must swap in the registered
// group without counting it again.
TEST_F(ContactItem, GroupsKeepTheMemberCountAndARescanSharesTheRegisteredGroup)
{
    auto anna = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto acme = QVZRItem::create<QVZRCompanyGroup>(rule, QStringLiteral("vcard:Acme"), QStringLiteral("Acme"));
    anna->setCompany(acme);
    EXPECT_EQ(anna->numberOfItems(), 1u);
    // Setting the same company twice must not count it twice: the count stays at 1, and clearing
    // the company brings it back to 0.
    anna->setCompany(acme);
    EXPECT_EQ(anna->numberOfItems(), 1u);
    anna->setCompany(nullptr);
    EXPECT_EQ(anna->numberOfItems(), 0u);
    anna->setCompany(acme);

    // The rescan brings an equal company group and a changed nickname.
    auto twin = QVZRContactItem::contactItemWithParent(rule, QStringLiteral("vcard"), QStringLiteral("b/a"),
                                                       QStringLiteral("Anna"), QStringLiteral("Anni"), QString(),
                                                       QString(), QString(), false);
    // A second object with the same identifier, "vcard:Acme", as a new scan would produce.
    auto acmeAgain = QVZRItem::create<QVZRCompanyGroup>(rule, QStringLiteral("vcard:Acme"), QStringLiteral("Acme"));
    twin->setCompany(acmeAgain);
    QVZRRegisteredObjects registered;
    // Just the first group is registered, so the merge can replace the twin's group with it.
    registered.addItem(acme);
    anna->mergeWithItem(twin, registered);
    // Compares pointers: the contact must hold the registered object itself, not merely an equal
    // one. The nickname, in contrast, comes from the twin.
    EXPECT_EQ(anna->company(), acme);
    EXPECT_EQ(anna->nickname(), QStringLiteral("Anni"));
    EXPECT_EQ(anna->numberOfItems(), 1u);
}

// Browsing from Anna into a company that holds nobody else would lead straight back to her, so the
// arrow is withheld there until a second member exists.
TEST_F(ContactItem, ACompanyOfOnePersonIsNotBrowsableFromThatPerson)
{
    auto anna = addContact(QStringLiteral("Anna"), QStringLiteral("b/a"));
    auto acme = QVZRItem::create<QVZRCompanyGroup>(rule, QStringLiteral("vcard:Acme"), QStringLiteral("Acme"));
    rule->ruleItems.append(acme);
    // The group's own member count is raised by hand; together with Anna's membership it makes a
    // company of one.
    acme->incrementNumberOfItems();
    anna->setCompany(acme);
    EXPECT_EQ(layoutOf(anna->children()).last(), QStringLiteral("QVZRCompanyGroup:Acme"));
    const auto inAnna = QVZRDisplayContext::displayContextWithParentItem(anna, 0);
    // The same group answers differently by context: not browsable inside Anna, browsable where no
    // parent is given.
    EXPECT_FALSE(acme->hasChildrenForDisplayContext(inAnna.get(), 0));
    EXPECT_TRUE(acme->hasChildrenForDisplayContext(nullptr, 0));
    // The group was created without a member list, so it has to find Anna through the company set
    // on her.
    EXPECT_EQ(acme->items(), (QVZRItemList{anna}));

    auto ben = addContact(QStringLiteral("Ben"), QStringLiteral("b/b"));
    ben->setCompany(acme);
    acme->incrementNumberOfItems();
    // With Ben the count is 2, and the group now offers someone other than Anna, even in her own
    // context.
    EXPECT_TRUE(acme->hasChildrenForDisplayContext(inAnna.get(), 0));
    EXPECT_EQ(acme->items().size(), 2);
}

// One card embeds its picture, the other merely links to one. The embedded picture becomes the
// thumbnail; the link must not supply image data.
TEST_F(ContactItem, ThumbnailsComeFromTheCardsInlinePictureOnly)
{
    // The source is 64 by 48, so neither its size nor its proportions already match the 32 by 32
    // expected below.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString folder = QDir::homePath() + QStringLiteral("/.contacts/pictures");
    QDir().mkpath(folder);
    QFile cards(folder + QStringLiteral("/cards.vcf"));
    ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
    cards.write("BEGIN:VCARD\r\nUID:with\r\nFN:With\r\nPHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64()
                + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nUID:web\r\nFN:Web\r\n"
                  "PHOTO;VALUE=uri:http://example.invalid/p.jpg\r\nEND:VCARD\r\n");
    // Closing writes out buffered data, so the cards are complete on disk before the address book
    // reads the folder.
    cards.close();
    const auto book = QVAddressBook::books(QVAddressBook::defaultVCardFolders()).value(0);
    // The identifier joins the book with the card's UID, so the item leads back to the card
    // written above.
    auto with = addContact(QStringLiteral("With"), QVAddressBook::recordIdentifier(book, QStringLiteral("with")));
    auto web = addContact(QStringLiteral("Web"), QVAddressBook::recordIdentifier(book, QStringLiteral("web")));

    const QVImage thumbnail = with->thumbnail();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSizeF(32, 32));
    // An empty value means that the card was found but holds no inline picture. An unknown record
    // gives no value at all, as the last check shows.
    EXPECT_EQ(QVAddressBook::sharedAddressBook().imageDataForRecord(web->recordIdentifier()), QByteArray());
    EXPECT_NE(web->thumbnail().size(), QSizeF(32, 32));
    EXPECT_FALSE(QVAddressBook::sharedAddressBook().imageDataForRecord(QStringLiteral("nobook/none")).has_value());
    QDir(QDir::homePath() + QStringLiteral("/.contacts")).removeRecursively();
}

} // namespace zinnor
