#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVZRHelpManager.h"
#include "QVZRWindowManager.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString Base = QStringLiteral("https://help.example.org/zinnor/");

// A main window that counts how often it was hidden.
class CountingWindowManager : public QVZRWindowManager
{
public:
    void hideZinnorWindow() override { ++hidden; }
    int hidden = 0;
};

// Runs with a resource bundle whose Info.plist has the given help base address
// and build, a URL opener that records, and a main window that counts.
class HelpManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRHelpManager::setURLOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVZRWindowManager::setSharedInstance(windowManager);
    }

    void TearDown() override
    {
        QVZRHelpManager::setURLOpener(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        QVBundle::setResourceBundle(nullptr);
    }

    void useResourceBundle(const QVariant &baseURL, const QString &version = QStringLiteral("1234"))
    {
        QVariantMap info = {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.zinnor.Zinnor")},
                            {QStringLiteral("CFBundleVersion"), version}};
        if (baseURL.isValid())
            info.insert(QStringLiteral("ZRHelpBaseURL"), baseURL);
        ASSERT_TRUE(QVPropertyList::writeFile(m_bundleFolder.filePath(QStringLiteral("Info.plist")), info,
                                              QVPropertyList::Format::XML));
        QVBundle::setResourceBundle(std::make_shared<QVBundle>(m_bundleFolder.path(), true));
    }

    QList<QUrl> opened;
    std::shared_ptr<CountingWindowManager> windowManager = std::make_shared<CountingWindowManager>();
    QTemporaryDir m_bundleFolder;
};

} // namespace

TEST_F(HelpManager, AddressIsTheBuildsPageAtTheAnchor)
{
    const struct
    {
        QString anchor;
        QString address;
    } cases[] = {
        {QString(), Base + QStringLiteral("#/1234")},
        {QStringLiteral(""), Base + QStringLiteral("#/1234")},
        {QStringLiteral("index/configuration"), Base + QStringLiteral("#/1234/index/configuration")},
        {QStringLiteral("rules/folder"), Base + QStringLiteral("#/1234/rules/folder")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.anchor.toStdString());
        const QUrl url = QVZRHelpManager::helpURL(Base, QStringLiteral("1234"), c.anchor);
        EXPECT_EQ(url.toString(), c.address);
        EXPECT_FALSE(url.toString().endsWith(u'/'));
    }
}

TEST_F(HelpManager, UnusableBaseAddressGivesNoAddress)
{
    for (const QString &base :
         {QString(), QStringLiteral(""), QStringLiteral("http://help.example.org/"),
          QStringLiteral("https://help.example.org"), QStringLiteral("https://help.example.org/zinnor"),
          QStringLiteral("file:///usr/share/doc/"), QStringLiteral("https:///"),
          QStringLiteral("https://help.example.org/?page=/"), QStringLiteral("https://help.example.org/#/"),
          QStringLiteral("help.example.org/")}) {
        SCOPED_TRACE(base.toStdString());
        EXPECT_FALSE(QVZRHelpManager::isUsableBaseURL(base));
        EXPECT_FALSE(QVZRHelpManager::helpURL(base, QStringLiteral("1234"), QString()).isValid());
    }
    EXPECT_TRUE(QVZRHelpManager::isUsableBaseURL(Base));
}

TEST_F(HelpManager, ShowsTheBundlesHelpAndHidesTheMainWindow)
{
    useResourceBundle(Base, QStringLiteral("5678"));
    QVZRHelpManager::showHelpWithAnchor(QString());
    QVZRHelpManager::showHelpWithAnchor(QStringLiteral("index/configuration"));
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl(Base + QStringLiteral("#/5678")),
                           QUrl(Base + QStringLiteral("#/5678/index/configuration"))}));
    EXPECT_EQ(windowManager->hidden, 2);
}

TEST_F(HelpManager, BuildWithoutUsableHelpOpensNothing)
{
    for (const QVariant &base : {QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral("http://x.org/")),
                                 QVariant(QStringLiteral("https://x.org")), QVariant(qint64(3))}) {
        SCOPED_TRACE(base.toString().toStdString());
        useResourceBundle(base);
        QVTest::LogCapture log;
        QVZRHelpManager::showHelpWithAnchor(QStringLiteral("index/configuration"));
        EXPECT_EQ(log.count(QStringLiteral("Online help is not available")), 1);
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(windowManager->hidden, 0);
}

TEST_F(HelpManager, ThisBuildHasOnlineHelp)
{
    // The application's own Info.plist, as the build wrote it.
    const QVariantMap info = QVBundle::resourceBundle()->infoDictionary();
    const QString base = info.value(QVZRHelpManager::baseURLInfoKey()).toString();
    EXPECT_TRUE(QVZRHelpManager::isUsableBaseURL(base)) << base.toStdString();
    EXPECT_EQ(QVZRHelpManager::helpURLWithAnchor(QString()).toString(),
              base + QStringLiteral("#/") + info.value(QStringLiteral("CFBundleVersion")).toString());
}

} // namespace zinnor
