/*
 * Runs the saved network connections against a fake NetworkManager on a private message bus. The
 * fixture points the system bus address at that bus; a test then puts the fake on it, adds
 * connections, and checks what the calls return and which method calls the fake recorded. A test
 * that creates no fake has a bus without the service. The observer is checked with signals that
 * the fake announces.
 */
#include "QVNetworkConnections.h"

#include "FakeNetworkManager.h"
#include "FakePrograms.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zinnor {

using FakePrograms::EnvironmentGuard;

namespace {

class NetworkConnections : public ::testing::Test
{
protected:
    PrivateBus bus;
    // Declared after the bus because its address is needed here and members are initialised in
    // order. They are destroyed in reverse, so the guard ends before the bus does.
    EnvironmentGuard systemBus{"DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8()};

    void SetUp() override { ASSERT_TRUE(bus.isValid()); }
};

} // namespace

TEST_F(NetworkConnections, ListsTheSwitchableConnectionsWithoutAskingForSecrets)
{
    FakeNetworkManager manager(bus);
    ASSERT_TRUE(manager.isValid());
    const QString home = manager.addConnection(
        {QStringLiteral("8a3f-home"), QStringLiteral("Home"), QStringLiteral("802-11-wireless")});
    manager.addConnection({QStringLiteral("00lo"), QStringLiteral("lo"), QStringLiteral("loopback")});
    const QString vpn
        = manager.addConnection({QStringLiteral("77-vpn"), QStringLiteral("Office VPN"), QStringLiteral("vpn")});
    manager.addConnection({QStringLiteral("99-br"), QStringLiteral("bridge0"), QStringLiteral("bridge")});

    ASSERT_TRUE(QVNetworkConnections::isAvailable());
    QVError error;
    const auto connections = QVNetworkConnections::savedConnections(&error);
    ASSERT_TRUE(connections) << error.localizedDescription().toStdString();
    // Four connections were added; the loopback and the bridge are left out. Home before Office
    // VPN is both the order of adding and the alphabetical one, so this does not tell which of
    // them is used.
    ASSERT_EQ(connections->size(), 2);
    EXPECT_EQ(connections->at(0), (QVNetworkConnection{QStringLiteral("8a3f-home"), QStringLiteral("Home"),
                                                       QStringLiteral("802-11-wireless"), home}));
    EXPECT_EQ(connections->at(1).name, QStringLiteral("Office VPN"));
    EXPECT_EQ(connections->at(1).path, vpn);
    for (const QString &call : manager.calls())
        EXPECT_FALSE(call.startsWith(QStringLiteral("GetSecrets"))) << call.toStdString();
}

TEST_F(NetworkConnections, ActivatesByIdentifierWithoutChoosingADevice)
{
    FakeNetworkManager manager(bus);
    // A second connection, added first, so that taking the first one instead of looking up the
    // identifier would fail.
    manager.addConnection({QStringLiteral("aa"), QStringLiteral("Cable"), QStringLiteral("802-3-ethernet")});
    const QString home = manager.addConnection(
        {QStringLiteral("8a3f-home"), QStringLiteral("Home"), QStringLiteral("802-11-wireless")});
    ASSERT_TRUE(QVNetworkConnections::activateConnection(QStringLiteral("8a3f-home")));
    // The two closing slashes are the device and the specific object. For NetworkManager "/" means
    // none given, which leaves the choice of device to the service.
    const QString expected = QStringLiteral("ActivateConnection ") + FakeNetworkManager::kPath + u' ' + home
        + QStringLiteral(" / /");
    // Polled, so the test does not depend on the call having reached the fake when
    // activateConnection returns.
    EXPECT_TRUE(QVTest::waitUntil([&] { return manager.calls().contains(expected); }))
        << manager.calls().join(u'\n').toStdString();
}

TEST_F(NetworkConnections, WithoutTheServiceThereAreNone)
{
    EXPECT_FALSE(QVNetworkConnections::isAvailable());
    QVError error;
    // The result has no value, which is different from an empty list: no service is not the same
    // as no connections.
    EXPECT_FALSE(QVNetworkConnections::savedConnections(&error));
    EXPECT_EQ(error.code(), QVNetworkConnectionsNotAvailable);
    EXPECT_FALSE(QVNetworkConnections::activateConnection(QStringLiteral("8a3f-home")));
}

TEST_F(NetworkConnections, TellsWhenConnectionsAreAddedOrRemoved)
{
    FakeNetworkManager manager(bus);
    QVNetworkConnectionsObserver observer;
    // Has to hold before anything is announced, as D-Bus does not keep signals for those who
    // subscribe later.
    ASSERT_TRUE(observer.isListening());
    QSignalSpy changes(&observer, &QVNetworkConnectionsObserver::connectionsChanged);
    ASSERT_TRUE(manager.announce(QStringLiteral("NewConnection"), FakeNetworkManager::kSettingsPath + QStringLiteral("/5")));
    ASSERT_TRUE(changes.wait(30000));
    ASSERT_TRUE(manager.announce(QStringLiteral("ConnectionRemoved"), FakeNetworkManager::kSettingsPath + QStringLiteral("/5")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return changes.size() >= 2; }));
}

} // namespace zinnor
