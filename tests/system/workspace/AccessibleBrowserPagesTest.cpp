// The pages of browser windows as the accessibility tree tells them, from a
// tree the test serves on its private bus: a Chromium-like window whose page
// lies below its panels and answers "URI", and a Firefox-like window that
// names its shown document through the "embeds" relation and answers
// "DocURL".
#include "QVAccessibleBrowserPages.h"

#include "EnvironmentGuard.h"
#include "FakeAccessibilityTree.h"
#include "PrivateBus.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Element = FakeAccessibilityTree::Element;

class AccessibleBrowserPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid());
        ASSERT_TRUE(tree.isValid());
        QVAccessibleBrowserPages::setSessionBusForTesting(bus.connect(QStringLiteral("session")));
        // The fake answers from this process: it is not Zinnor's own here.
        QVAccessibleBrowserPages::setOwnProcessIdentifierForTesting(-1);

        tree.setElement(QStringLiteral("root"), {.role = FakeAccessibilityTree::kRoleApplication,
                                                 .children = {QStringLiteral("chromium"), QStringLiteral("firefox")}});
        tree.setElement(QStringLiteral("chromium"), {.role = FakeAccessibilityTree::kRoleApplication,
                                                     .children = {QStringLiteral("chromium/window")}});
        tree.setElement(QStringLiteral("chromium/window"),
                        {.role = FakeAccessibilityTree::kRoleFrame,
                         .children = {QStringLiteral("chromium/toolbar"), QStringLiteral("chromium/view")}});
        tree.setElement(QStringLiteral("chromium/toolbar"), {.children = {QStringLiteral("chromium/tab")}});
        tree.setElement(QStringLiteral("chromium/tab"), {.name = QStringLiteral("Tab")});
        tree.setElement(QStringLiteral("chromium/view"), {.children = {QStringLiteral("chromium/page")}});
        tree.setElement(QStringLiteral("chromium/page"),
                        {.role = FakeAccessibilityTree::kRoleDocumentWeb,
                         .children = {QStringLiteral("chromium/frame_in_page")},
                         .name = QStringLiteral("Chromium Page"),
                         .documentAttributes = {{QStringLiteral("URI"), QStringLiteral("https://chromium.example/")}}});
        tree.setElement(QStringLiteral("chromium/frame_in_page"),
                        {.role = FakeAccessibilityTree::kRoleDocumentWeb,
                         .documentAttributes = {{QStringLiteral("URI"), QStringLiteral("https://ads.example/")}}});
        tree.setElement(QStringLiteral("firefox"), {.role = FakeAccessibilityTree::kRoleApplication,
                                                    .children = {QStringLiteral("firefox/window")}});
        tree.setElement(QStringLiteral("firefox/window"),
                        {.role = FakeAccessibilityTree::kRoleFrame,
                         .children = {QStringLiteral("firefox/hidden_tab"), QStringLiteral("firefox/shown_tab")},
                         .embeds = {QStringLiteral("firefox/shown_tab")},
                         .active = true});
        tree.setElement(QStringLiteral("firefox/hidden_tab"),
                        {.role = FakeAccessibilityTree::kRoleDocumentWeb,
                         .documentAttributes = {{QStringLiteral("DocURL"), QStringLiteral("https://firefox.example/hidden")}}});
        tree.setElement(QStringLiteral("firefox/shown_tab"),
                        {.role = FakeAccessibilityTree::kRoleDocumentWeb,
                         .name = QStringLiteral("Shown"),
                         .documentAttributes = {{QStringLiteral("DocURL"), QStringLiteral("https://firefox.example/shown")}}});
    }
    void TearDown() override
    {
        QVAccessibleBrowserPages::setSessionBusForTesting(std::nullopt);
        QVAccessibleBrowserPages::setOwnProcessIdentifierForTesting(std::nullopt);
    }

    static QStringList addresses(const QList<QVAccessibleBrowserPage> &pages)
    {
        QStringList list;
        for (const QVAccessibleBrowserPage &page : pages)
            list.append(page.urlString);
        return list;
    }

    QVTest::EnvironmentGuard noAddress{"AT_SPI_BUS_ADDRESS", QByteArray()};
    PrivateBus bus;
    // The private bus is both the session bus and the accessibility bus.
    FakeAccessibilityTree tree{bus};
    FakeAccessibilityBus launcher{bus, bus.address()};
};

TEST_F(AccessibleBrowserPages, TellsThePageShownInEachBrowserWindow)
{
    const QList<QVAccessibleBrowserPage> pages = QVAccessibleBrowserPages::pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].urlString, QStringLiteral("https://chromium.example/"));
    EXPECT_EQ(pages[0].title, QStringLiteral("Chromium Page"));
    EXPECT_FALSE(pages[0].isActiveWindow);
    EXPECT_EQ(pages[1].urlString, QStringLiteral("https://firefox.example/shown"));
    EXPECT_EQ(pages[1].title, QStringLiteral("Shown"));
    EXPECT_TRUE(pages[1].isActiveWindow);
    // The bus tells each application's process.
    EXPECT_EQ(pages[0].processIdentifier, QCoreApplication::applicationPid());
    // The shown document was asked directly, not searched for.
    EXPECT_FALSE(tree.calls().contains(QStringLiteral("GetRole firefox/hidden_tab")));
}

TEST_F(AccessibleBrowserPages, AnAddressGivenInTheEnvironmentNamesTheBus)
{
    // No "org.a11y.Bus" is asked when the variable names the bus.
    QVAccessibleBrowserPages::setSessionBusForTesting(QDBusConnection(QStringLiteral("no such connection")));
    const QVTest::EnvironmentGuard address("AT_SPI_BUS_ADDRESS", bus.address().toUtf8());
    EXPECT_EQ(addresses(QVAccessibleBrowserPages::pages()),
              QStringList({QStringLiteral("https://chromium.example/"), QStringLiteral("https://firefox.example/shown")}));
}

TEST_F(AccessibleBrowserPages, WindowsWithoutAPageAndZinnorsOwnAreLeftOut)
{
    tree.setElement(QStringLiteral("chromium/view"), {});
    EXPECT_EQ(addresses(QVAccessibleBrowserPages::pages()), QStringList{QStringLiteral("https://firefox.example/shown")});

    // Zinnor's own windows could not answer while it waits: never asked.
    QVAccessibleBrowserPages::setOwnProcessIdentifierForTesting(std::nullopt);
    const qsizetype before = tree.calls().size();
    EXPECT_TRUE(QVAccessibleBrowserPages::pages().isEmpty());
    const QStringList asked = tree.calls().mid(before);
    EXPECT_EQ(asked, QStringList{QStringLiteral("GetChildren root")});
}

TEST_F(AccessibleBrowserPages, NoAccessibilityServiceGivesNoPages)
{
    PrivateBus empty;
    ASSERT_TRUE(empty.isValid());
    QVAccessibleBrowserPages::setSessionBusForTesting(empty.connect(QStringLiteral("empty session")));
    EXPECT_TRUE(QVAccessibleBrowserPages::pages().isEmpty());
}

} // namespace

} // namespace zinnor
