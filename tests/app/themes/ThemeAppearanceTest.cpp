#include "QVZRInstalledThemeLookup.h"
#include "QVZRThemeAppearance.h"
#include "ThemeTestSupport.h"

TEST(ThemeAppearance, PortalDarkWinsElseThePaletteDecides)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    const struct
    {
        std::optional<uint> scheme;
        const QPalette *palette;
        bool expected;
    } cases[] = {
        {1u, &light, true},
        {0u, &light, false},
        {0u, &dark, true},
        {2u, &dark, true},
        {2u, &light, false},
        {std::nullopt, &dark, true},
        {std::nullopt, &light, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRThemeAppearance::isDarkAppearance(c.scheme, *c.palette), c.expected)
            << (c.scheme ? int(*c.scheme) : -1);
}

using InstalledThemeLookup = ThemeTestBase;

TEST_F(InstalledThemeLookup, AnswersFromTheThemesFolders)
{
    writeBundle(userThemesFolder(), QStringLiteral("Here"), QStringLiteral("test.Here"), QStringLiteral("Here"),
                QVariantMap());
    const QVZRInstalledThemeLookup lookup;
    EXPECT_EQ(lookup.themeBundleWithIdentifierExists(QStringLiteral("test.Here")), QVZRThemeLookup::Answer::Installed);
    EXPECT_EQ(lookup.themeBundleWithIdentifierExists(QStringLiteral("org.zinnor.Zinnor.theme.Base")),
              QVZRThemeLookup::Answer::Installed);
    EXPECT_EQ(lookup.themeBundleWithIdentifierExists(QStringLiteral("test.Gone")), QVZRThemeLookup::Answer::Missing);
}
