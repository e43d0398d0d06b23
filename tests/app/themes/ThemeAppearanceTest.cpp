/*
 * Writes one bundle into the user themes folder and checks that a default-constructed lookup
 * answers Installed for it and for the base theme, which the test itself does not write, and
 * Missing for an identifier it never wrote.
 */
#include "QVZRInstalledThemeLookup.h"
#include "ThemeTestSupport.h"

namespace zinnor {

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

} // namespace zinnor
