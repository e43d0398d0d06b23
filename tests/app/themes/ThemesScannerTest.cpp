// The themes rule's scanner: one item per installed theme that is not a dark
// variant, marked when its dark variant is installed too.
#include "QVZRThemeItem.h"
#include "QVZRThemesRule.h"
#include "QVZRThemesScanner.h"
#include "ThemeTestSupport.h"

namespace zinnor {

namespace {

class ThemesScannerTest : public ThemeTestBase
{
};

} // namespace

TEST_F(ThemesScannerTest, ListsThemesWithoutDarkVariantsAndMarksThoseThatHaveOne)
{
    writeBundle(userThemesFolder(), QStringLiteral("Night"), QStringLiteral("test.Night"), QStringLiteral("Night"), QVariantMap());
    // The pair is told by identifier: "test.Night.dark" is "test.Night" plus ".dark". The Lone
    // bundle below has no hint of darkness in its folder or display name, so its identifier alone
    // keeps it off the list.
    writeBundle(userThemesFolder(), QStringLiteral("NightDark"), QStringLiteral("test.Night.dark"),
                QStringLiteral("Night (dark)"), QVariantMap());
    writeBundle(userThemesFolder(), QStringLiteral("Day"), QStringLiteral("test.Day"), QStringLiteral("Day"), QVariantMap());
    // A dark variant alone marks nothing and is not listed.
    writeBundle(userThemesFolder(), QStringLiteral("Lone"), QStringLiteral("test.Lone.dark"), QStringLiteral("Lone"),
                QVariantMap());
    const auto rule = QVZRModelObject::create<QVZRThemesRule>(nullptr, {});
    const auto scanner = QVZRIndexScannerBase::make<QVZRThemesScanner>(rule);
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, &stop));

    // Keyed by identifier, the map sorts its entries, so the comparison does not depend on the
    // order in which the scanner lists the themes.
    QMap<QString, bool> dark;
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        const auto theme = std::dynamic_pointer_cast<QVZRThemeItem>(item);
        // A failed cast gives null; the assertion ends the test before the lines below dereference
        // it.
        ASSERT_TRUE(theme);
        EXPECT_EQ(theme->parentObject(), rule);
        dark.insert(theme->theme()->identifier(), theme->supportsDarkMode());
    }
    // The whole map is compared, so an unexpected theme fails the test as a missing one does. The
    // Base theme is expected although no bundle is written for it here.
    const QMap<QString, bool> expected{{QStringLiteral("org.zinnor.Zinnor.theme.Base"), false},
                                       {QStringLiteral("test.Day"), false},
                                       {QStringLiteral("test.Night"), true}};
    EXPECT_EQ(dark, expected);
}

TEST_F(ThemesScannerTest, StoppedScanFails)
{
    writeBundle(userThemesFolder(), QStringLiteral("Day"), QStringLiteral("test.Day"), QStringLiteral("Day"), QVariantMap());
    const auto scanner = QVZRIndexScannerBase::make<QVZRThemesScanner>(QVZRModelObject::create<QVZRThemesRule>(nullptr, {}));
    // Set before the scan starts, so the outcome depends on no timing or second thread.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(scanner->scanItems(nullptr, false, nullptr, &stop));
}

} // namespace zinnor
