// A contacts rule as the items see it (a rule whose items a test lists), the
// application's string tables in English, a recording mail handler and
// fake xdg-email, and builders of cards with their details.
#pragma once

#include "../groups/GroupTestSupport.h"
#include "../web/WebItemTestSupport.h"
#include "FakePrograms.h"
#include "QVZRContactGroup.h"
#include "QVZRContactItem.h"
#include "QVZRContactPropertyGroups.h"
#include "QVZRContactTextItems.h"
#include "QVZREmailItem.h"
#include "QVZRLargeType.h"
#include "QVZRPhoneItem.h"
#include "QVZRPostalAddressItem.h"

namespace zinnor {

// Google Test creates a new fixture object for each test, so the mail handler and its entry start
// out empty. A test lists its items in the rule through the builders or by appending to ruleItems
// directly.
class ContactTest : public WebItemTest
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test's SetUp, so the resource folder is set by the time
        // string tables are needed.
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        // The base goes first, because the rule takes over a store that this class does not
        // declare itself.
        WebItemTest::SetUp();
        QVBundle::setPreferredLanguages({QStringLiteral("en")});
        QVLocalization::resetForTesting();
        rule = std::make_shared<ListRule>();
        rule->store = store;
    }
    void TearDown() override
    {
        QVZRItemSetCurrentDateFunction(nullptr);
        // Later tests of other suites expect no mail handler.
        if (!mailEntry.isEmpty()) {
            // The entry path is set by installMailHandler alone, so other tests skip this. The
            // file is removed before the cache is dropped, so a fresh lookup no longer finds the
            // handler.
            QFile::remove(mailEntry);
            QVDesktopApplications::invalidateCache();
        }
        QVBundle::setPreferredLanguages({});
        QVBundle::setResourceBundle(nullptr);
        QVLocalization::resetForTesting();
        // The base is torn down last, in the reverse order of SetUp.
        WebItemTest::TearDown();
    }

    std::shared_ptr<QVZRContactItem> addContact(const QString &name, const QString &record, bool company = false,
                                                const QString &nickname = QString())
    {
        auto contact = QVZRContactItem::contactItemWithParent(rule, QStringLiteral("vcard"), record, name, nickname,
                                                              QString(), QString(), name, company);
        // Listed in the rule, as groups and details are, so that lookups through the rule meet the
        // card.
        rule->ruleItems.append(contact);
        return contact;
    }
    template<class T> std::shared_ptr<T> add(std::shared_ptr<T> item)
    {
        rule->ruleItems.append(item);
        // Keeps the contact's count in step with the details listed for it. Items whose parent is
        // not a contact are listed without counting.
        if (auto contact = std::dynamic_pointer_cast<QVZRContactItem>(item->parentObject()))
            contact->incrementNumberOfItems();
        return item;
    }
    std::shared_ptr<QVZREmailItem> addEmail(const std::shared_ptr<QVZRContactItem> &contact, const QString &address,
                                            const QString &label = QStringLiteral("home"))
    {
        return add(QVZREmailItem::emailItemWithParent(contact, contact->displayName(), address, label));
    }

    // Makes a recording program the handler of "mailto:" URLs.
    void installMailHandler()
    {
        // The recorder is a member because it must outlive this call: the handler runs later, when
        // a test opens an address.
        mailHandler = std::make_unique<DesktopFixtures::Recorder>(QStringLiteral("mailer"));
        // "%u" is the desktop entry code for a single URL, so the mailto URL arrives as one
        // argument. The path is kept for TearDown to delete.
        mailEntry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Mail"),
                                    DesktopFixtures::execOf(mailHandler->path, QStringLiteral("%u")));
        DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("org.test.Mail"));
    }

    std::shared_ptr<ListRule> rule;
    std::unique_ptr<DesktopFixtures::Recorder> mailHandler;
    QString mailEntry;
};

} // namespace zinnor
