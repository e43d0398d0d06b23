// The share services: what "Compose Email" hands the mail program (a fake
// xdg-email on PATH records its arguments), what "Copy Link" puts on the
// clipboard, which services exist, and a service of another system.
#include "ActionsTestSupport.h"
#include "DesktopFixtures.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVZRItemFactories.h"
#include "QVZRSharingServiceActions.h"

#include <sys/stat.h>

namespace {

using Sharing = QVZRSharingServiceAction;

class SharingServiceActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        DesktopFixtures::writeEntry(QStringLiteral("mailer"), QStringLiteral("true %u"),
                                    QStringLiteral("MimeType=x-scheme-handler/mailto;\n"));
        DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("mailer"));
    }
    std::shared_ptr<Sharing> compose() { return Sharing::actionWithParent(rule, Sharing::Text | Sharing::URL | Sharing::File, Sharing::composeEmailServiceName()); }
    QString home(const QString &name) const { return QDir::homePath() + u'/' + name; }

    DesktopFixtures::Recorder xdgEmail{QStringLiteral("xdg-email")};
    FakePrograms::PathGuard path{xdgEmail.folder.path()};
};

TEST_F(SharingServiceActions, ComposeEmailHandsEachPartAsOneArgument)
{
    ASSERT_TRUE(QVTest::writeFile(home(QStringLiteral("a.txt")), "attached"));
    const struct
    {
        const char *name;
        std::shared_ptr<QVZRItem> argument;
        QStringList arguments;
    } cases[] = {
        {"text", QVZRItemFactories::itemWithString(QStringLiteral("hello there")), {"--body", "hello there"}},
        {"text like an option", QVZRItemFactories::itemWithString(QStringLiteral("--x")), {"--body", "--x"}},
        {"path of a file typed with a tilde", QVZRItemFactories::itemWithString(QStringLiteral("~/a.txt")),
         {"--attach", home(QStringLiteral("a.txt"))}},
        {"file", QVZRItemFactories::itemWithPath(home(QStringLiteral("a.txt"))),
         {"--attach", home(QStringLiteral("a.txt"))}},
        {"web address", QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/page")),
         {"--body", "https://example.org/page"}},
        {"no argument: an empty message", nullptr, {}},
    };
    int runs = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(compose()->openInDisplayContext(nullptr, test.argument, 0, nullptr),
                  QVZRActionResponseDoneHideApplication);
        const QList<FakePrograms::Run> recorded = xdgEmail.waitForRuns(++runs);
        ASSERT_EQ(recorded.size(), runs);
        EXPECT_EQ(recorded.last().arguments, test.arguments);
    }
}

TEST_F(SharingServiceActions, ServicesOfThisDesktopFollowTheMailHandler)
{
    const auto names = [this] {
        QStringList list;
        for (const auto &action : Sharing::availableActionsWithParent(rule))
            list.append(action->displayName());
        return list;
    };
    EXPECT_EQ(names(), QStringList({QStringLiteral("Compose Email"), QStringLiteral("Copy Link")}));
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    QFile::remove(DesktopFixtures::applicationsFolder() + QStringLiteral("/mailer.desktop"));
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Copy Link")});
}

TEST_F(SharingServiceActions, CopyLinkPutsTheLinkOnTheClipboard)
{
    const auto copyLink = Sharing::actionWithParent(rule, Sharing::URL, Sharing::copyLinkServiceName());
    EXPECT_EQ(copyLink->openInDisplayContext(
                  nullptr, QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/a?b=1")), 0,
                  nullptr),
              QVZRActionResponseDoneHideApplication);
    QVPasteboard &clipboard = QVPasteboard::generalPasteboard();
    EXPECT_EQ(clipboard.stringForType(QVPasteboardTypeString), QStringLiteral("https://example.org/a?b=1"));
    EXPECT_TRUE(clipboard.mimeTypes().contains(QStringLiteral("text/uri-list")));
    // Text and files are no links.
    EXPECT_EQ(copyLink->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("words")), 0,
                                             nullptr),
              QVZRActionResponseFailed);
    EXPECT_EQ(copyLink->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(xdgEmail.runs().isEmpty());
}

TEST_F(SharingServiceActions, ServiceOfAnotherSystemFails)
{
    const auto airDrop = Sharing::actionWithParent(rule, Sharing::File, QStringLiteral("com.apple.share.AirDrop.send"));
    EXPECT_FALSE(airDrop->isAvailable());
    EXPECT_EQ(airDrop->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_EQ(airDrop->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(xdgEmail.runs().isEmpty());
    // Each attempt tells the user why.
    ASSERT_EQ(alerts.size(), 2);
    for (const QVAlertRequest &alert : std::as_const(alerts))
        EXPECT_EQ(alert.messageText,
                  QStringLiteral("Sharing through com.apple.share.AirDrop.send is not available on this system"));
}

TEST_F(SharingServiceActions, TextHandedAsAFileIsPrivateAndRemoved)
{
    // A service that takes files but no text gets the text as a file.
    const auto filesOnly = Sharing::actionWithParent(rule, Sharing::File, Sharing::composeEmailServiceName());
    EXPECT_EQ(filesOnly->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("a note")), 0,
                                              nullptr),
              QVZRActionResponseDoneHideApplication);
    const QList<FakePrograms::Run> recorded = xdgEmail.waitForRuns();
    ASSERT_EQ(recorded.value(0).arguments.value(0), QStringLiteral("--attach"));
    const QString file = recorded.value(0).arguments.value(1);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("a note"));
    const auto mode = [](const QString &path) {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(file), 0600);
    EXPECT_EQ(mode(QFileInfo(file).path()), 0700);
    Sharing::removeTemporaryFiles();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
}

TEST_F(SharingServiceActions, ArgumentTextNamesTheKindsTaken)
{
    EXPECT_EQ(compose()->actionDescription().argumentDescription(), QStringLiteral("Text, URL or File/Folder"));
    EXPECT_EQ(compose()->displayName(), QStringLiteral("Compose Email"));
}

} // namespace
