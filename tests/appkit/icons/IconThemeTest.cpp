// Under a bare window manager the session names the "hicolor" theme, which
// has no folder or document icons: an installed full theme fills the gaps,
// and a theme the desktop names is left alone.
#include "QVIconTheme.h"

#include "icons/IconTestSupport.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmapCache>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class IconThemeFallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousFallback = QIcon::fallbackThemeName();
        // The bare theme beside the fixture's full one.
        const QString bare = QDir(m_theme.root()).filePath(QStringLiteral("../hicolor"));
        QDir().mkpath(bare);
        QFile index(bare + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=\n");
    }
    void TearDown() override { QIcon::setFallbackThemeName(m_previousFallback); }

    static void nameTheme(const QString &name, const QString &fallback)
    {
        QPixmapCache::clear();
        QIcon::setFallbackThemeName(fallback);
        QIcon::setThemeName(name);
    }

    IconTest::FixtureTheme m_theme;
    QString m_previousFallback;
};

} // namespace

TEST_F(IconThemeFallback, ABareSessionTakesItsMissingIconsFromAnInstalledFullTheme)
{
    nameTheme(QStringLiteral("hicolor"), QString());

    EXPECT_EQ(QVIconTheme::useInstalledThemeForMissingIcons({QStringLiteral("NotInstalled"),
                                                             QStringLiteral("ZinnorTest")}),
              QStringLiteral("ZinnorTest"));
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("ZinnorTest"));
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("hicolor"));
    const QVIconImage folder = QVIconTheme::iconForNames({QStringLiteral("folder")});
    ASSERT_FALSE(folder.isNull());
    EXPECT_EQ(IconTest::centreColour(folder.image()), QColor(Qt::blue));
}

TEST_F(IconThemeFallback, ThemesTheDesktopNamesAreLeftAlone)
{
    struct Case
    {
        const char *what;
        QString theme;
        QString fallback;
        QStringList installed;
    };
    const QList<Case> cases{
        {"a desktop's own theme", QStringLiteral("ZinnorTest"), QString(), {QStringLiteral("ZinnorTest")}},
        {"a fallback the desktop chose", QStringLiteral("hicolor"), QStringLiteral("Chosen"),
         {QStringLiteral("ZinnorTest")}},
        {"no full theme installed", QStringLiteral("hicolor"), QString(), {QStringLiteral("NotInstalled")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        nameTheme(test.theme, test.fallback);
        EXPECT_EQ(QVIconTheme::useInstalledThemeForMissingIcons(test.installed), QString());
        EXPECT_EQ(QIcon::themeName(), test.theme);
        EXPECT_EQ(QIcon::fallbackThemeName(), test.fallback);
    }
}

} // namespace zinnor
