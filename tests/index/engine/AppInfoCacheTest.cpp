#include "../configuration/ConfigurationTestSupport.h"
#include "QVCacheManager.h"
#include "QVPropertyList.h"
#include "QVZREngineAppInfoCache.h"
#include "QVZRRunningApplicationsPoller.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class AppInfoCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QVCacheManager::removeCacheNamed(QVZREngineAppInfoCache::CacheName);
    }

    // A directory bundle with the Info.plist.
    QString bundle(const QString &name, const QVariantMap &info)
    {
        const QString path = folder.filePath(name + QStringLiteral(".app"));
        QDir().mkpath(path + QStringLiteral("/Contents"));
        EXPECT_TRUE(QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"), info,
                                              QVPropertyList::Format::XML));
        return path;
    }

    static QVariantMap documentType(const QString &role, const QVariantMap &more = {})
    {
        QVariantMap type = more;
        type.insert(QStringLiteral("CFBundleTypeRole"), role);
        return type;
    }

    QTemporaryDir folder;
};

TEST_F(AppInfoCache, RecentDocumentsFollowPrincipalAndDocumentClasses)
{
    auto cache = QVZREngineAppInfoCache::create();
    const QVariantList types{documentType("Editor", {{"NSDocumentClass", "Doc"}, {"CFBundleTypeExtensions", QVariantList{"txt"}}})};
    struct Case
    {
        QString name;
        QVariantMap info;
        bool provides;
    };
    const Case cases[] = {
        {"DocumentClass", {{"CFBundleDocumentTypes", types}, {"NSPrincipalClass", "App"}}, true},
        {"NoPrincipal", {{"CFBundleDocumentTypes", types}}, false},
        {"Neither",
         {{"CFBundleDocumentTypes", QVariantList{documentType("Editor")}}, {"NSPrincipalClass", "App"}},
         true},
        {"NoTypes", {{"NSPrincipalClass", "App"}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cache->applicationProvidesRecentDocuments(bundle(c.name, c.info)), c.provides) << c.name.toStdString();
}

TEST_F(AppInfoCache, ReadsOnceUntilRefreshedAndPersists)
{
    const QString app = bundle("Editor", {{"CFBundleIdentifier", "org.example.Editor"}});
    {
        auto cache = QVZREngineAppInfoCache::create();
        EXPECT_EQ(cache->bundleIdentifierForApplication(app), QStringLiteral("org.example.Editor"));
        EXPECT_EQ(cache->bundleIdentifierForApplication(app), QStringLiteral("org.example.Editor"));
        EXPECT_EQ(cache->infoReadCount(), 1);
        bundle("Editor", {{"CFBundleIdentifier", "org.example.Editor2"}});
        EXPECT_EQ(cache->bundleIdentifierForApplication(app), QStringLiteral("org.example.Editor"));
        cache->refreshInfoForApplication(app);
        EXPECT_EQ(cache->infoReadCount(), 2);
        EXPECT_EQ(cache->bundleIdentifierForApplication(app), QStringLiteral("org.example.Editor2"));
        const QVariantMap data = cache->provideDataForCacheNamed(QVZREngineAppInfoCache::CacheName).toMap();
        EXPECT_EQ(data.value("version").toLongLong(), 1);
        ASSERT_TRUE(QVCacheManager::saveCache(data, QVZREngineAppInfoCache::CacheName));
        EXPECT_FALSE(cache->provideDataForCacheNamed(QStringLiteral("Other")).isValid());
    }
    auto relaunched = QVZREngineAppInfoCache::create();
    EXPECT_EQ(relaunched->bundleIdentifierForApplication(app), QStringLiteral("org.example.Editor2"));
    EXPECT_EQ(relaunched->infoReadCount(), 0);
}

TEST_F(AppInfoCache, EditorTypesOnlyAndAppleDefaults)
{
    auto cache = QVZREngineAppInfoCache::create();
    const QString other = bundle(
        "Other", {{"CFBundleIdentifier", "org.example.Other"},
                  {"CFBundleDocumentTypes",
                   QVariantList{documentType("Editor", {{"CFBundleTypeExtensions", QVariantList{"md", "*"}},
                                                        {"CFBundleTypeOSTypes", QVariantList{"TEXT", "????"}}}),
                                documentType("Viewer", {{"CFBundleTypeExtensions", QVariantList{"pdf"}}})}}});
    EXPECT_EQ(cache->documentTypesOfApplication(other), (QStringList{"'TEXT'", "md"}));
    const QString apple = bundle(
        "Apple", {{"CFBundleIdentifier", "com.apple.Example"},
                  {"CFBundleDocumentTypes",
                   QVariantList{documentType("Editor", {{"CFBundleTypeExtensions", QVariantList{"rtf"}},
                                                        {"LSIsAppleDefaultForType", true}}),
                                documentType("Editor", {{"CFBundleTypeExtensions", QVariantList{"doc"}}})}}});
    EXPECT_EQ(cache->documentTypesOfApplication(apple), QStringList{"rtf"});
}

TEST_F(AppInfoCache, DesktopEntryFacts)
{
    auto cache = QVZREngineAppInfoCache::create();
    const QString withTypes = folder.filePath(QStringLiteral("org.example.Viewer.desktop"));
    ASSERT_TRUE(QVTest::writeFile(withTypes, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n"
                                             "MimeType=image/png;\n"));
    const QString without = folder.filePath(QStringLiteral("org.example.Tool.desktop"));
    ASSERT_TRUE(QVTest::writeFile(without, "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n"));
    EXPECT_EQ(cache->bundleIdentifierForApplication(withTypes), QStringLiteral("org.example.Viewer"));
    EXPECT_TRUE(cache->applicationProvidesRecentDocuments(withTypes));
    EXPECT_TRUE(cache->documentTypesOfApplication(withTypes).contains(QStringLiteral("png")));
    EXPECT_FALSE(cache->applicationProvidesRecentDocuments(without));
}

TEST_F(AppInfoCache, HasChildrenMarksRecentDocumentsAndAQuitForgetsOnlyIt)
{
    auto cache = QVZREngineAppInfoCache::create();
    const QString app = bundle("Plain", {{"CFBundleIdentifier", "org.example.Plain"}});
    EXPECT_FALSE(cache->applicationProvidesRecentDocuments(app));
    EXPECT_FALSE(cache->applicationHasChildren(app).has_value());
    cache->setApplicationHasChildren(app, true);
    EXPECT_EQ(cache->applicationHasChildren(app), std::optional<bool>(true));
    EXPECT_TRUE(cache->applicationProvidesRecentDocuments(app));
    emit QVZRRunningApplicationsPoller::sharedPoller().applicationDidTerminate({QString(), app, 0});
    EXPECT_FALSE(cache->applicationHasChildren(app).has_value());
    EXPECT_TRUE(cache->applicationProvidesRecentDocuments(app));
    EXPECT_EQ(cache->bundleIdentifierForApplication(app), QStringLiteral("org.example.Plain"));
}

} // namespace

} // namespace zinnor
