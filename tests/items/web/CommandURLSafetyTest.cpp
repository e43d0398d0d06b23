/*
 * Follows a URL with the program's own command scheme from its source to the place where it ends
 * up. From bookmarks, pasteboards and typed text it stays a URL item, and opening it hands it to
 * scripting marked as not local; from scripts it is taken apart into the path or the URL it
 * carries. The fixture's scripting object records each call as a pair of URL string and local
 * flag. Recording applications show whether a URL went to them instead.
 */
#include "QVFileType.h"
#include "QVPasteboard.h"
#include "QVPasteboardWebURLs.h"
#include "QVPropertyList.h"
#include "QVZRItemFactories.h"
#include "QVZRNamedPathItem.h"
#include "QVZRSearchTemplateItem.h"

#include "WebItemTestSupport.h"

#include "QVClassRegistry.h"

namespace zinnor {

using CommandURLSafety = WebItemTest;

namespace {

// It carries both a path and a name, so an item made from its contents can be told by its type,
// path and title from one that merely keeps the URL.
const QString commandURL = QStringLiteral("x-zinnor:item?path=/bin/sh&name=X");

} // namespace

TEST_F(CommandURLSafety, OutsideCommandURLsStayURLItemsAndOpenAsNonLocal)
{
    // The browser claims the command scheme as well. Typed text needs that to count as a URL, and
    // it gives weight to the last check: an application was ready to take these URLs and still got
    // none.
    installBrowser({QStringLiteral("https"), QStringLiteral("x-zinnor")});
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    // The data is a list of two lists, the URLs and then their titles, paired by position, so this
    // makes one bookmark titled B.
    pasteboard->setData(
        QVPropertyList::toData(QVariantList{QVariantList{commandURL}, QVariantList{QStringLiteral("B")}},
                               QVPropertyList::Format::XML),
        QVPasteboardTypeWebURLsWithTitles);
    const QList<std::shared_ptr<QVZRItem>> items{
        QVZRItemFactories::URLItemWithParent(nullptr, QStringLiteral("Bookmark"), commandURL),
        QVZRItemFactories::bookmarkItemWithParent(nullptr, QStringLiteral("Bookmark"), commandURL),
        QVZRItemFactories::itemFromPasteboard(*pasteboard),
        QVZRItemFactories::itemFromString(commandURL, false),
    };
    for (const auto &item : items) {
        const auto url = std::dynamic_pointer_cast<QVZRURLItem>(item);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->URLString(), commandURL);
        EXPECT_TRUE(url->URLsParticipatingInMultipleSelection().isEmpty());
        // The recorder is emptied for each item, so the count of 1 below belongs to this opening
        // alone.
        scripting->calls.clear();
        EXPECT_EQ(url->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
        ASSERT_EQ(scripting->calls.size(), 1);
        EXPECT_EQ(scripting->calls.first().first, commandURL); // never encoded
        EXPECT_FALSE(scripting->calls.first().second);
    }
    EXPECT_TRUE(browser->runs().isEmpty());
}

TEST_F(CommandURLSafety, ScriptsMakeNamedPathItems)
{
    // The source is what changes the outcome: the same string stayed a URL item when no source was
    // named.
    const auto item = QVZRItemFactories::URLItemWithParent(nullptr, QString(), commandURL, QVZRItemSource::Scripts);
    const auto path = std::dynamic_pointer_cast<QVZRNamedPathItem>(item);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->path(), QStringLiteral("/bin/sh"));
    EXPECT_EQ(path->displayName(), QStringLiteral("X"));
    // Without a name it is the plain path item.
    const auto plain = QVZRItemFactories::URLItemWithParent(
        nullptr, QStringLiteral("Ignored"), QStringLiteral("x-zinnor:item?path=/bin/sh"), QVZRItemSource::Scripts);
    ASSERT_TRUE(std::dynamic_pointer_cast<QVZRPathItem>(plain));
    EXPECT_FALSE(std::dynamic_pointer_cast<QVZRNamedPathItem>(plain));
    // Without a path the item URL carries the URL and the name to use; a
    // name passed in is not taken in place of a missing one.
    const struct
    {
        const char *url;
        const char *URLString;
        const char *name;
    } carried[] = {
        {"x-zinnor:item?url=https://a.org/page", "https://a.org/page", "a.org/page"},
        {"x-zinnor:item?url=https://a.org/page&name=Page", "https://a.org/page", "Page"},
        {"x-zinnor:item?url=mailto:ann@example.org&name=Ann", "mailto:ann@example.org", "Ann"},
    };
    for (const auto &c : carried) {
        const auto item = QVZRItemFactories::URLItemWithParent(nullptr, QStringLiteral("Passed in"),
                                                               QString::fromUtf8(c.url), QVZRItemSource::Scripts);
        ASSERT_TRUE(item) << c.url;
        EXPECT_EQ(item->URL().toString(), QString::fromUtf8(c.URLString)) << c.url;
        EXPECT_EQ(item->displayName(), QString::fromUtf8(c.name)) << c.url;
    }

    // The registry's factory makes the same kind for other libraries.
    const auto registered = QVClassRegistry<QVZRItem, QString, QString>::create(
        QStringLiteral("QVZRNamedPathItem"), QStringLiteral("/bin/sh"), QStringLiteral("Y"));
    // The registry creates by class name and returns the base type, so the cast is what proves the
    // kind. The strings are the path and then the name.
    ASSERT_TRUE(std::dynamic_pointer_cast<QVZRNamedPathItem>(registered));
    EXPECT_EQ(registered->displayName(), QStringLiteral("Y"));
}

TEST_F(CommandURLSafety, RefusedCommandURLFails)
{
    QVZRScripting::setSharedInstance(nullptr); // the default refuses
    // Naming the program's own resources as the source does not get round a refusal: the answer of
    // scripting decides, and it comes back as a failure.
    EXPECT_EQ(QVZRURLItem::openURLString(commandURL, QString(), 0, QVZRItemSource::OwnResources),
              QVZRActionResponseFailed);
}

TEST_F(CommandURLSafety, SendingToAnApplicationNeverHandsItACommandURL)
{
    // An application that claims the command scheme and the web.
    DesktopFixtures::Recorder application(QStringLiteral("viewer"));
    // The %U field in a desktop entry means that the application accepts URLs, and the entry lists
    // both schemes, so nothing in it would keep a command URL away.
    const QString entry = DesktopFixtures::writeEntry(
        QStringLiteral("org.test.Viewer"), DesktopFixtures::execOf(application.path, QStringLiteral("%U")),
        QStringLiteral("MimeType=x-scheme-handler/https;x-scheme-handler/x-zinnor;\n"));
    const auto target = QVZRPathItem::pathItem(nullptr, entry, QVFileTypeApplication, nullptr);
    ASSERT_TRUE(target);

    const auto command = QVZRItemFactories::URLItemWithParent(nullptr, QStringLiteral("Bookmark"), commandURL);
    // Done is the answer of scripting here. The chosen application is passed over, as its empty
    // list of runs shows.
    EXPECT_EQ(target->openInDisplayContext(nullptr, command, 0, nullptr), QVZRActionResponseDone);
    ASSERT_EQ(scripting->calls.size(), 1);
    EXPECT_EQ(scripting->calls.first(), qMakePair(commandURL, false)); // unencoded, not local
    EXPECT_TRUE(application.runs().isEmpty());

    // An ordinary URL reaches the application with its encoding completed.
    const auto page = QVZRItemFactories::URLItemWithParent(nullptr, QString(), QStringLiteral("https://host/a b"));
    EXPECT_EQ(target->openInDisplayContext(nullptr, page, 0, nullptr), QVZRActionResponseDone);
    // The start of the application has to be waited for before its arguments can be read. The
    // space in the path arrives as %20.
    EXPECT_EQ(application.waitForRuns().value(0).arguments, QStringList{QStringLiteral("https://host/a%20b")});
    // The count is still the one from the command, so the ordinary page did not pass through
    // scripting.
    EXPECT_EQ(scripting->calls.size(), 1);
}

} // namespace zinnor
