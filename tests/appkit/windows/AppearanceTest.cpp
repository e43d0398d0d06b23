// The desktop's appearance: a portal of the test's own on a private bus
// answers the "color-scheme" setting and tells its changes.
#include "QVAppearance.h"

#include "FakeBusService.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The portal's Settings interface: ReadOne (unless it is an older portal
// with Read only, whose value comes wrapped twice) and SettingChanged.
class FakeSettingsPortal : public FakeBusService
{
public:
    // The running number gives each fake a name of its own, so the portals that one loop makes in
    // turn do not share one.
    FakeSettingsPortal(PrivateBus &bus, std::optional<uint> scheme, bool hasReadOne = true)
        : FakeBusService(bus, QStringLiteral("fake-settings-%1").arg(++instances))
        , m_scheme(scheme)
        , m_hasReadOne(hasReadOne)
    {
        // The members are set before serving begins, because handleMessage reads them as soon as a
        // call comes in.
        serve(kService, kPath);
    }
    // Serving ends here, while the members and the override of handleMessage still exist; in the
    // base's destructor both would already be gone.
    ~FakeSettingsPortal() override { stopServing(); }

    // Every path sends a reply and returns true, so a client is answered at once even when refused
    // and need not run into a timeout.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        QMutexLocker lock(&m_mutex);
        // The call is noted before it is judged, so refused ones count too: an older portal's
        // record reads "ReadOne Read".
        m_calls.append(message.member());
        const bool readOne = message.member() == u"ReadOne";
        // Read is answered by both kinds of portal; only ReadOne depends on m_hasReadOne. A wrong
        // interface gets the same refusal as an unknown method.
        if (message.interface() != kSettings || (!readOne && message.member() != u"Read")
            || (readOne && !m_hasReadOne)) {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method")));
            return true;
        }
        // value() yields an invalid variant for an argument that is not there, so a call with too
        // few arguments gets the NotFound reply instead of reading past the list. An empty
        // m_scheme is a portal that knows the method but not the setting.
        if (message.arguments().value(0) != QStringLiteral("org.freedesktop.appearance")
            || message.arguments().value(1) != QStringLiteral("color-scheme") || !m_scheme) {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                              QStringLiteral("Requested setting not found")));
            return true;
        }
        // With scheme 1, ReadOne sends a variant holding 1 and Read sends a variant holding a
        // variant holding 1. The inner QVariant::fromValue is needed for that: QDBusVariant(value)
        // alone would copy the variant and not nest it.
        const QDBusVariant value(*m_scheme);
        bus.send(message.createReply(readOne ? QVariant::fromValue(value)
                                             : QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)))));
        return true;
    }

    // Only the signal goes out. m_scheme stays as constructed, so a later ReadOne or Read still
    // answers the first value.
    void sendChanged(const QString &nameSpace, const QString &key, uint scheme)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
        signal.setArguments({nameSpace, key, QVariant::fromValue(QDBusVariant(scheme))});
        m_connection.send(signal);
    }
    void sendSchemeChanged(uint scheme)
    {
        sendChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme);
    }

private:
    // Shared by all instances in the process and never reset, so a name does not come back after
    // its portal is gone.
    static inline int instances = 0;
    // Empty stands for a desktop without the setting, which differs from 0, the setting being
    // there without a preference.
    std::optional<uint> m_scheme;
    bool m_hasReadOne;
};

// Sets the two roles in all colour groups and leaves the other roles at the default palette's
// values.
QPalette paletteWithWindow(const QColor &window, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette kLight = paletteWithWindow(Qt::white, Qt::black);
const QPalette kDark = paletteWithWindow(QColor(30, 30, 30), QColor(230, 230, 230));

// Each test gives the application the palette it needs and puts the old one
// back.
class Appearance : public ::testing::Test
{
protected:
    // A fatal failure here skips the test's body, but TearDown still runs; that is sound because
    // the palette was saved when the fixture was constructed.
    void SetUp() override { ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start"; }
    void TearDown() override { QApplication::setPalette(saved); }

    // Returns an appearance that has its portal answer, or fails the test after five seconds. An
    // empty connection stands for no bus.
    std::unique_ptr<QVAppearance> answered(std::optional<QDBusConnection> connection)
    {
        auto appearance = std::make_unique<QVAppearance>(std::move(connection));
        QSignalSpy answer(appearance.get(), &QVAppearance::portalAnswered);
        // The answer may already be there when the constructor returns, before the spy could be
        // connected. Waiting for the signal would then run into the timeout, so the flag is asked
        // first.
        EXPECT_TRUE(appearance->hasPortalAnswer() || answer.wait(5000));
        return appearance;
    }
    // Each appearance gets a connection name of its own: the six cases of one loop use
    // appearance-1 to appearance-6.
    QDBusConnection client() { return bus.connect(QStringLiteral("appearance-%1").arg(++clients)); }

    // Portals and appearances are locals of the tests, so they are destroyed before the fixture
    // and the bus outlives its users.
    PrivateBus bus;
    QPalette saved = QApplication::palette();
    int clients = 0;
};

} // namespace

// Scheme 1 gives dark even over the light palette and 2 gives light even over the dark one. With
// 0, an unknown value such as 7, or no value, the result is the palette's own.
TEST(AppearanceDecision, ThePortalsPreferenceWinsElseThePaletteDecides)
{
    const struct
    {
        std::optional<uint> scheme;
        const QPalette *palette;
        bool expected;
    } cases[] = {
        {1u, &kLight, true}, {2u, &kDark, false}, {2u, &kLight, false},         {0u, &kLight, false},
        {0u, &kDark, true},  {7u, &kDark, true},  {std::nullopt, &kDark, true}, {std::nullopt, &kLight, false},
    };
    // In a failure's message -1 stands for no scheme.
    for (const auto &c : cases)
        EXPECT_EQ(QVAppearance::isDarkAppearance(c.scheme, *c.palette), c.expected)
            << (c.scheme ? int(*c.scheme) : -1) << (c.palette == &kDark ? " dark" : " light");
    EXPECT_TRUE(QVAppearance::paletteIsDark(QVAppearance::standardPalette(true)));
}

TEST_F(Appearance, AsksThePortalWithoutWaiting)
{
    const struct
    {
        std::optional<uint> scheme;
        bool hasReadOne;
        const QPalette *palette;
        bool expected;
        const char *calls;
    } cases[] = {
        {1u, true, &kLight, true, "ReadOne"},
        {2u, true, &kDark, false, "ReadOne"},
        // No preference: the palette decides.
        {0u, true, &kDark, true, "ReadOne"},
        {0u, true, &kLight, false, "ReadOne"},
        // A desktop without the setting.
        {std::nullopt, true, &kDark, true, "ReadOne"},
        // An older portal: Read, its value wrapped twice.
        {1u, false, &kLight, true, "ReadOne Read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calls + std::string(" ") + std::to_string(c.scheme ? int(*c.scheme) : -1));
        QApplication::setPalette(*c.palette);
        // The portal has to be on the bus before the appearance asks. It is also declared first,
        // so it is still there when the appearance is destroyed at the end of the pass.
        FakeSettingsPortal portal(bus, c.scheme, c.hasReadOne);
        ASSERT_TRUE(portal.isValid());
        auto appearance = std::make_unique<QVAppearance>(client());
        // Until the portal answers, the palette decides.
        EXPECT_FALSE(appearance->hasPortalAnswer());
        // No event loop has run since the constructor, so the reply cannot have been handled yet.
        // This also lets the spy below be connected late without missing the signal.
        EXPECT_EQ(appearance->isDark(), QVAppearance::paletteIsDark(*c.palette));
        QSignalSpy answer(appearance.get(), &QVAppearance::portalAnswered);
        ASSERT_TRUE(answer.wait(5000));
        EXPECT_EQ(appearance->isDark(), c.expected);
        // Compares the optionals: an answer of 0 must be kept as 0, and a missing setting must
        // stay empty, although both leave the decision to the palette.
        EXPECT_EQ(appearance->colorScheme(), c.scheme);
        // Read may follow only a ReadOne that is unknown. With the setting missing, ReadOne exists
        // and answers NotFound, and the record must stay at "ReadOne".
        EXPECT_EQ(portal.calls().join(u' '), QString::fromLatin1(c.calls));
    }
}

// A failed request and a missing connection both have to count as answered, else answered() would
// fail after its five seconds.
TEST_F(Appearance, NoPortalOrNoBusLeavesThePaletteToDecide)
{
    QApplication::setPalette(kDark);
    // A bus without a portal.
    auto onBus = answered(client());
    EXPECT_TRUE(onBus->isDark());
    EXPECT_FALSE(onBus->colorScheme());
    // No bus at all.
    auto alone = answered(std::nullopt);
    EXPECT_TRUE(alone->isDark());

    // The palette changing between light and dark is told once.
    QSignalSpy changed(alone.get(), &QVAppearance::darkChanged);
    // The count is checked without running an event loop, so the signal has to be emitted while
    // setPalette runs.
    QApplication::setPalette(kLight);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    // Another palette, but 250 is as light as white for this purpose: the answer stays false and
    // nothing more is told.
    QApplication::setPalette(paletteWithWindow(QColor(250, 250, 250), Qt::black));
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(Appearance, ASettingChangedThatFlipsItIsToldOnce)
{
    QApplication::setPalette(kLight);
    FakeSettingsPortal portal(bus, 2u);
    ASSERT_TRUE(portal.isValid());
    auto appearance = answered(client());
    ASSERT_FALSE(appearance->isDark());

    QSignalSpy changed(appearance.get(), &QVAppearance::darkChanged);
    // The scheme goes from 2 to 1 over a light palette, so the flip can only come from the signal.
    portal.sendSchemeChanged(1);
    ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(appearance->isDark());

    // Not told: the same scheme again and other settings. Told: no
    // preference over a light palette (light); not told: the light scheme
    // then. The last, dark again, is the third; the calls arrive in order.
    portal.sendSchemeChanged(1);
    portal.sendChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    portal.sendChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    portal.sendSchemeChanged(0);
    portal.sendSchemeChanged(2);
    portal.sendSchemeChanged(1);
    // The order of the values matters as much as their number: were the repeated scheme 1 told
    // again, true would stand at index 1, where false is expected.
    ASSERT_TRUE(QVTest::waitUntil([&] { return changed.size() >= 3; }));
    EXPECT_EQ(changed.size(), 3);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_TRUE(changed.at(2).at(0).toBool());
    EXPECT_EQ(appearance->colorScheme(), 1u);
}

// The application's palette and one window's colour are both tied to the appearance before the
// portal has answered, so the answer has to reach them as a later change.
TEST_F(Appearance, StockWidgetsAndWindowsFollowTheAnswer)
{
    QApplication::setPalette(kLight);
    FakeSettingsPortal portal(bus, 1u);
    ASSERT_TRUE(portal.isValid());
    QVAppearance appearance(client());
    QVAppearance::matchStandardPalette(appearance);
    QWidget window;
    QVAppearance::followWithWindowColor(&window, Qt::white, appearance);
    // Light until the portal answers.
    EXPECT_FALSE(QVAppearance::paletteIsDark(QApplication::palette()));
    // The window has the given colour itself while the appearance is light; when dark, only the
    // darkness of its palette is checked.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));

    QSignalSpy answer(&appearance, &QVAppearance::portalAnswered);
    ASSERT_TRUE(answer.wait(5000));
    EXPECT_TRUE(QVAppearance::paletteIsDark(QApplication::palette()));
    EXPECT_TRUE(QVAppearance::paletteIsDark(window.palette()));

    // Back to light with the desktop.
    QSignalSpy changed(&appearance, &QVAppearance::darkChanged);
    portal.sendSchemeChanged(2);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(QVAppearance::paletteIsDark(QApplication::palette()));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(changed.size(), 1);
}

} // namespace zinnor
