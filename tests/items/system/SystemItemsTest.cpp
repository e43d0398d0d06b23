#include "ItemProtocolSupport.h"
#include "ItemTestSupport.h"
#include "QVZRItemFactories.h"
#include "QVZRNetworkLocationItem.h"
#include "QVZRSettingsPaneTile.h"
#include "QVZRShortcutItem.h"
#include "QVZRSystemSettingPaneItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRUserAccountItem.h"

#include "DesktopFixtures.h"
#include "FakeDisplayManager.h"
#include "FakeNetworkManager.h"
#include "FakePrograms.h"
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace zinnor {

using FakePrograms::EnvironmentGuard;

namespace {

class SystemItems : public ItemTest
{
protected:
    // Declared before the guard that uses its address, since members are initialised in order. The
    // address must be in the environment before an item first connects to the system bus.
    PrivateBus bus;
    EnvironmentGuard systemBus{"DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8()};
    // Names the seat whose switching methods are called, so the tests do not depend on the session
    // they run in.
    EnvironmentGuard seat{"XDG_SEAT_PATH", FakeDisplayManager::kSeatPath.toUtf8()};

    void SetUp() override
    {
        ItemTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a working private bus.
        ASSERT_TRUE(bus.isValid());
    }

    // The user ID one above the current one cannot be the current user's, which matters because an
    // account with one's own ID is not switched to.
    static QString otherUser() { return QString::number(getuid() + 1) + QStringLiteral(":bob"); }
    static std::shared_ptr<QVZRUserAccountItem> account(const QString &locator)
    {
        return QVZRUserAccountItem::userAccountItem(nullptr, locator, QStringLiteral("Bob Example"));
    }
};

} // namespace

TEST_F(SystemItems, AccountsReadTheirLocator)
{
    // Expected texts are null where nothing is known about the account, not merely empty; the
    // isNull() checks below rely on that.
    struct Case {
        QString locator;
        QString userID;
        QString userName;
        QString subtitle;
        QString toolTip;
        qsizetype infoItems;
    };
    // The locator is split at its first colon: "1002:a:b" gives the ID 1002 and the name "a:b".
    // Without a colon the whole text is the ID and the name stays null, which also removes the
    // tooltip and the info items.
    const QList<Case> cases{
        {QStringLiteral("1001:bob"), QStringLiteral("1001"), QStringLiteral("bob"), QStringLiteral("bob"),
         QStringLiteral("Short Name: bob"), 2},
        {QStringLiteral("1001"), QStringLiteral("1001"), QString(), QString(), QString(), 0},
        {QStringLiteral("-1"), QStringLiteral("-1"), QString(), QString(), QString(), 0},
        {QStringLiteral("1002:a:b"), QStringLiteral("1002"), QStringLiteral("a:b"), QStringLiteral("a:b"),
         QStringLiteral("Short Name: a:b"), 2},
    };
    for (const Case &c : cases) {
        const auto item = account(c.locator);
        const std::string what = c.locator.toStdString();
        EXPECT_EQ(item->userID(), c.userID) << what;
        EXPECT_EQ(item->userName(), c.userName) << what;
        // An empty and a null QString compare equal, so whether the name is missing has to be
        // tested separately.
        EXPECT_EQ(item->userName().isNull(), c.userName.isNull()) << what;
        EXPECT_EQ(item->searchSuffix(), c.userName) << what;
        EXPECT_EQ(item->itemListSubtitleForDisplayContext(nullptr, nullptr), c.subtitle) << what;
        EXPECT_EQ(item->toolTip(), c.toolTip) << what;
        EXPECT_EQ(item->toolTip().isNull(), c.toolTip.isNull()) << what;
        EXPECT_EQ(item->additionalInfoItems().size(), c.infoItems) << what;
        EXPECT_EQ(item->categoryName(), QStringLiteral("User Account")) << what;
        EXPECT_EQ(item->iconName(false), QStringLiteral("UserAccountTemplate")) << what;
    }
    // The order matters: the short name comes first and the user ID second.
    const QVZRItemList info = account(QStringLiteral("1001:bob"))->additionalInfoItems();
    EXPECT_EQ(info.at(0)->originalName(), QStringLiteral("bob"));
    EXPECT_EQ(info.at(1)->originalName(), QStringLiteral("1001"));
    // No short name: no home folder to look for.
    EXPECT_TRUE(account(QStringLiteral("1001"))->homeDirectory().isNull());
    EXPECT_TRUE(account(QStringLiteral("1001"))->contentItems().isEmpty());
}

TEST_F(SystemItems, SwitchesUsersThroughTheSeatOfTheSession)
{
    // Has to be on the bus before the first account is asked, because the name of the open action
    // already depends on it.
    FakeDisplayManager manager(bus, FakeDisplayManager::Kind::seat);
    ASSERT_TRUE(manager.isValid());
    EXPECT_EQ(account(otherUser())->openActionName(), QStringLiteral("Fast User Switching"));

    EXPECT_EQ(account(otherUser())->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    // The list is searched for a whole entry, so the space after "bob" belongs to the expected
    // text. Polling is needed because opening can return before the call has been recorded.
    EXPECT_TRUE(QVTest::waitUntil([&] { return manager.calls().contains(QStringLiteral("SwitchToUser bob ")); }))
        << manager.calls().join(u'\n').toStdString();

    // The ID -1 stands for no particular user and leads to the login screen, not to an account.
    EXPECT_EQ(account(QStringLiteral("-1"))->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(QVTest::waitUntil([&] { return manager.calls().contains(QStringLiteral("SwitchToGreeter")); }));

    // One's own account: an alert, and the window stays.
    AlertRecorder alerts;
    QVZRItemList results;
    // The ID alone decides that this is the current user; the name "me" is made up. The response
    // keeps the window open, and the result list stays empty.
    EXPECT_EQ(account(QString::number(getuid()) + QStringLiteral(":me"))->openInDisplayContext(nullptr, nullptr, 0,
                                                                                              &results),
              QVZRActionResponseShowResultItems);
    EXPECT_TRUE(results.isEmpty());
    // Needed before first(), which must not be called on an empty list.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().informativeText, QStringLiteral("You are currently logged in as this user."));
    // Sent something, an account does nothing.
    EXPECT_EQ(account(otherUser())->openInDisplayContext(nullptr, account(otherUser()), 0, nullptr),
              QVZRActionResponseFailed);
    // Just the two switches above may have reached the manager; the user's own account and the one
    // that was sent something add no call.
    EXPECT_EQ(manager.calls().size(), 2) << manager.calls().join(u'\n').toStdString();
}

TEST_F(SystemItems, SwitchesThroughANewLoginScreenWithoutASeatInterface)
{
    // This kind answers without the seat's switching interface, so the account has to take the
    // other route and ask for a transient display.
    FakeDisplayManager manager(bus, FakeDisplayManager::Kind::transientDisplay);
    ASSERT_TRUE(manager.isValid());
    EXPECT_EQ(account(otherUser())->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(
        QVTest::waitUntil([&] { return manager.calls().contains(QStringLiteral("CreateTransientDisplay")); }));
}

TEST_F(SystemItems, WithoutADisplayManagerAccountsOpenTheirHomeFolder)
{
    // No display manager is started on the private bus, so the action changes from switching users
    // to opening the home folder. The name is chosen to match no real account, which leaves no
    // folder to open.
    const auto stranger = account(QStringLiteral("4242:zinnor-no-such-user"));
    EXPECT_EQ(stranger->openActionName(), QStringLiteral("Open Home Folder"));
    // No home folder: nothing to open.
    EXPECT_EQ(stranger->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(SystemItems, NetworkLocationsConnectThroughTheNetworkService)
{
    FakeNetworkManager manager(bus);
    ASSERT_TRUE(manager.isValid());
    // Returns the object path given to the connection, which is what the activation call must
    // name.
    const QString home = manager.addConnection(
        {QStringLiteral("8a3f-home"), QStringLiteral("Home"), QStringLiteral("802-11-wireless")});
    // Carries the same ID as the connection registered above; that ID is how the item finds it on
    // the service.
    const auto item
        = QVZRNetworkLocationItem::networkLocationItem(nullptr, QStringLiteral("8a3f-home"), QStringLiteral("Home"));
    EXPECT_EQ(item->searchSuffix(), QStringLiteral("Network Location"));
    EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRNetworkLocationItem:8a3f-home"));
    EXPECT_TRUE(item->canBeRevealed());
    EXPECT_FALSE(item->revealActionName().contains(QStringLiteral("@@")));
    // A network location takes no argument, so sending it any item, here itself, fails without
    // connecting.
    EXPECT_EQ(item->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDoneHideApplication);
    // After the connection's path come two "/" entries. In NetworkManager these fill the device
    // and the specific object and leave both choices to the service.
    const QString expected
        = QStringLiteral("ActivateConnection ") + FakeNetworkManager::kPath + u' ' + home + QStringLiteral(" / /");
    EXPECT_TRUE(QVTest::waitUntil([&] { return manager.calls().contains(expected); }))
        << manager.calls().join(u'\n').toStdString();
}

TEST_F(SystemItems, NetworkLocationsFailWithoutTheNetworkService)
{
    // Same item as in the test above, but nobody on the bus owns the network service, so opening
    // reports the failure directly instead of claiming to be done.
    const auto item
        = QVZRNetworkLocationItem::networkLocationItem(nullptr, QStringLiteral("8a3f-home"), QStringLiteral("Home"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(SystemItems, ShortcutsGiveTheirInputToTheScript)
{
    // The last parameter says whether the shortcut takes input; the two items differ in it so that
    // each rule can be seen from both sides.
    const auto taking = QVZRShortcutItem::shortcutItem(nullptr, QStringLiteral("5A1E-ID"), QStringLiteral("Resize"),
                                                       QVImage(), true);
    const auto plain = QVZRShortcutItem::shortcutItem(nullptr, QStringLiteral("77-ID"), QStringLiteral("Lights Off"),
                                                      QVImage(), false);
    struct Case {
        const char *what;
        std::shared_ptr<QVZRShortcutItem> shortcut;
        std::shared_ptr<QVZRItem> argument;
        // Has no value when the shortcut cannot take the argument at all, which is different from
        // a list holding the identifier alone.
        std::optional<QStringList> arguments;
    };
    // The identifier comes first. With input it is followed by a word for the kind and then the
    // content, so "some words" gives the ID, "string" and "some words" as three entries.
    const QList<Case> cases{
        {"alone", taking, nullptr, QStringList{QStringLiteral("5A1E-ID")}},
        {"text", taking, QVZRItemFactories::itemWithString(QStringLiteral("some words")),
         QStringList{QStringLiteral("5A1E-ID"), QStringLiteral("string"), QStringLiteral("some words")}},
        {"no input taken, alone", plain, nullptr, QStringList{QStringLiteral("77-ID")}},
        {"no input taken, sent text", plain, QVZRItemFactories::itemWithString(QStringLiteral("x")), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shortcut->scriptArgumentsForArgument(c.argument), c.arguments) << c.what;
    QTemporaryDir folder;
    const QString one = folder.filePath(QStringLiteral("a b.png"));
    // A name that a shell would read as a second command. It has to arrive as one unchanged entry,
    // with no quoting or splitting.
    const QString two = folder.filePath(QStringLiteral("; touch x"));
    for (const QString &path : {one, two}) {
        // Opening for writing creates the file, and leaving the scope closes it, so both paths
        // exist before items are made from them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Several files follow a single "files" entry, in the order in which they were given.
    EXPECT_EQ(taking->scriptArgumentsForArgument(QVZRItemFactories::itemWithPaths({one, two})),
              (QStringList{QStringLiteral("5A1E-ID"), QStringLiteral("files"), one, two}));

    EXPECT_TRUE(taking->isPotentialSendToTargetItem());
    EXPECT_FALSE(plain->isPotentialSendToTargetItem());
    EXPECT_EQ(taking->defaultTextInputHandlerClass(), QStringLiteral("QVZRItemTextInputHandler"));
    EXPECT_TRUE(plain->defaultTextInputHandlerClass().isNull());
    // The missing argument list from the table above shows up here as a failed open; the text is
    // not quietly dropped to run the shortcut without it.
    EXPECT_EQ(plain->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
    // Nothing keeps shortcuts here: no reveal.
    EXPECT_TRUE(taking->revealActionName().isNull());
    EXPECT_EQ(taking->revealWithOptions(0), QVZRActionResponseFailed);
}

TEST_F(SystemItems, ShortcutRunsSayTheScriptCannotRunHere)
{
    // Set up before the shortcut is opened so that the alert, which may arrive after the call has
    // returned, is caught.
    AlertRecorder alerts;
    const auto shortcut = QVZRShortcutItem::shortcutItem(nullptr, QStringLiteral("5A1E-ID"), QStringLiteral("Resize"),
                                                         QVImage(), true);
    // The response does not reveal that the script cannot run; the user learns of it through the
    // alert alone.
    EXPECT_EQ(shortcut->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDoneHideApplication);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !alerts.alerts.isEmpty(); }));
    EXPECT_EQ(alerts.alerts.first().messageText, QStringLiteral("AppleScript is not available on this system"));
    EXPECT_EQ(alerts.alerts.first().informativeText, QStringLiteral("Resize"));
    // Typed input takes the same path and raises a second alert, hence the count of two below. The
    // cast matches the integer type that the commit returns.
    EXPECT_EQ(shortcut->commitTextInputWithString(QStringLiteral("https://example.com"), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    EXPECT_TRUE(QVTest::waitUntil([&] { return alerts.alerts.size() == 2; }));
}

TEST_F(SystemItems, SettingsTilesPlaceTheSymbolByItsScale)
{
    // With the 32-point tile checked below, an inset of 5 leaves 22 points for the symbol, 4
    // leaves 24 and 6 leaves 20: a larger scale means a smaller margin.
    const QList<std::pair<qreal, int>> insets{{1.0, 5}, {1.1, 4}, {0.9, 6}};
    for (const auto &[scale, inset] : insets)
        EXPECT_EQ(QVZRSettingsPaneTile::symbolInset(scale), inset) << scale;
    // The longer side decides. 40 × 20 into 22 × 22 is scaled by 22/40 = 0.55 and gives 22 × 11,
    // and the upright symbol mirrors that.
    EXPECT_EQ(QVZRSettingsPaneTile::fittedSize({40, 20}, {22, 22}), QSizeF(22, 11));
    EXPECT_EQ(QVZRSettingsPaneTile::fittedSize({20, 40}, {22, 22}), QSizeF(11, 22));
    // A symbol without a size has no ratio to scale by, so the result must be empty.
    EXPECT_TRUE(QVZRSettingsPaneTile::fittedSize({0, 0}, {22, 22}).isEmpty());

    // A symbol 40 × 20 lands 22 × 11 in the middle, white.
    QImage symbol(40, 20, QImage::Format_ARGB32_Premultiplied);
    // Black on purpose: white pixels in the tile then prove that the symbol is recoloured and not
    // just copied.
    symbol.fill(Qt::black);
    const QImage gray = QVZRSettingsPaneTile::tileImage(symbol, QVZRSettingsPaneTile::grayFill());
    ASSERT_EQ(gray.size(), QSize(32, 32));
    EXPECT_EQ(gray.pixelColor(16, 16), QColor(Qt::white));
    // The symbol is 11 high and centred, so it covers (32 − 11) / 2 = 10.5 to 21.5. Row 27 lies
    // below that and shows the bare fill colour.
    EXPECT_EQ(gray.pixelColor(16, 27), QVZRSettingsPaneTile::grayFill()) << "below the symbol and the gloss";
    EXPECT_EQ(gray.pixelColor(6, 16).rgb(), QColor(Qt::white).rgb()) << "the symbol is 22 points wide, from 5";
    // Column 4 is just left of the symbol, which spans 5 to 27, while column 6 above is just
    // inside it; the pair fixes the left edge.
    EXPECT_NE(gray.pixelColor(4, 16).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(gray.pixelColor(16, 12).rgb(), QColor(Qt::white).rgb()) << "and 11 high, from 10.5";
    EXPECT_NE(gray.pixelColor(16, 9).rgb(), QColor(Qt::white).rgb());
    // Taken near the corner, where the tile has to be transparent.
    EXPECT_EQ(gray.pixelColor(1, 1).alpha(), 0) << "outside the square";
    // The gloss brightens the top of a coloured tile, never a black one.
    const QImage black = QVZRSettingsPaneTile::tileImage(QImage(), Qt::black);
    EXPECT_EQ(black.pixelColor(16, 6), QColor(Qt::black));
    EXPECT_GT(QVZRSettingsPaneTile::tileImage(QImage(), QVZRSettingsPaneTile::grayFill()).pixelColor(16, 6).red(),
              QVZRSettingsPaneTile::grayFill().red());
}

TEST_F(SystemItems, SettingsPanelsAreTitledOutsideTheirRuleAndStartAsTheDesktopStartsThem)
{
    QTemporaryDir folder;
    // Points the user's data folder into the temporary one before the item is made, so that the
    // entry written below lies where desktop entries are looked up.
    EnvironmentGuard dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    // Bears the name of the settings program, and the Exec line below refers to it by its path.
    DesktopFixtures::Recorder program(QStringLiteral("gnome-control-center"));
    const QString entry = folder.filePath(QStringLiteral("data/applications/gnome-wifi-panel.desktop"));
    QDir().mkpath(QFileInfo(entry).absolutePath());
    {
        // The inner scope closes the file and so flushes it; the entry must be complete on disk
        // before the item reads it.
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The word "wifi" in Exec selects the panel and is what the recorded run must show.
        // NoDisplay hides the entry from menus, but it must still be startable from here.
        file.write("[Desktop Entry]\nName=Wi-Fi\nType=Application\nNoDisplay=true\nExec=" + program.path.toUtf8()
                   + " wifi\nCategories=X-GNOME-Settings-Panel;\n");
    }
    // An item of another kind, needed just as the surroundings in which the pane's title is asked
    // for.
    const auto rule = makeItem(QStringLiteral("Rule"));
    const auto item = QVZRSystemSettingPaneItem::paneItem(nullptr, QStringLiteral("gnome-wifi-panel.desktop"),
                                                          QStringLiteral("Wi-Fi"), QString(), entry);
    // The desktop's word for its settings follows the panel's name, not the
    // name of the settings application.
    EXPECT_EQ(item->titleForDisplayContext(nullptr), QStringLiteral("Wi-Fi Settings"));
    // Inside another kind of item the title keeps its suffix; inside a pane item it does not.
    const QVZRDisplayContext inOther(rule, 0);
    EXPECT_EQ(item->titleForDisplayContext(&inOther), QStringLiteral("Wi-Fi Settings"));
    // The pane serves as its own surroundings here; what counts is that the context's item is a
    // pane, which makes the suffix "Settings" redundant.
    const QVZRDisplayContext inPane(item, 0);
    EXPECT_EQ(item->titleForDisplayContext(&inPane), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(item->searchSuffix(), QStringLiteral("System Settings Preference Pane"));

    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = program.waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // The single argument shows that the panel was started through its own Exec line, not by
    // opening the settings program without a panel.
    EXPECT_EQ(runs[0].arguments, QStringList{QStringLiteral("wifi")});
}

} // namespace zinnor
