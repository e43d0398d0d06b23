/*
 * Looks up texts in a small bundle written to a temporary folder, with German and English tables,
 * and checks fallback, term replacement, missing-key reports and alert texts. A lookup goes from
 * the preferred language to English and then to the key itself, and the result is scanned for
 * terms marked with "@@". Languages, resource bundle, user defaults and report sink are shared by
 * the whole process, so the fixture sets them before each test and puts back what would reach
 * beyond it. A changed user default is followed by a reset of the localization state before the
 * next lookup, in most tests through setLanguages().
 */
#include "QVBundle.h"
#include "TestSupport.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace zinnor {

namespace {

using QVTest::writeFile;

// Runs the work on a thread of its own and returns its result. A term scan
// that never ends must fail the run rather than hang it; since a spinning
// thread cannot be stopped, the failure is reported and the process ends. The
// wait only bounds a hang: the work takes microseconds.
QString completed(std::function<QString()> work)
{
    // The task is shared with the detached thread, so it lives as long as the thread needs it,
    // whichever of the two ends first.
    auto task = std::make_shared<std::packaged_task<QString()>>(std::move(work));
    std::future<QString> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the term scan did not end";
        // _Exit() ends the process without flushing streams or running destructors, so the failure
        // message has to be written out first.
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }
    return result.get();
}

// A bundle with English and German tables, made fresh for each test.
class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString resources = folder.path() + "/Test.bundle/Contents/Resources";
        writeFile(folder.path() + "/Test.bundle/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>org.zinnor.test</string>"
                  "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>");
        writeFile(resources + "/en.lproj/Localizable.strings",
                  "\"Open\" = \"Open\";\n\"OnlyEnglish\" = \"English value\";\n"
                  "\"Pending\" = \"English pending\";\n\"Terms\" = \"Open @@Settings\";\n");
        writeFile(resources + "/de.lproj/Localizable.strings",
                  "\"Open\" = \"Öffnen\";\n\"Pending\" = \"<#not-yet-localized#>\";\n"
                  "\"Terms\" = \"@@Unbekannt und @@Settings\";\n\"Lower\" = \"in den @@settings\";\n"
                  "\"Mixed\" = \"x@@foo @@Settings\";\n");
        // Only the English folder has this table, yet German lookups replace their terms too, so
        // the terms come from the English fallback there.
        writeFile(resources + "/en.lproj/SettingsTerminology.strings",
                  "\"_capitalizedSettingsTerm.settings\" = \"Settings\";\n"
                  "\"_capitalizedSettingsTerm.preferences\" = \"Preferences\";\n"
                  "\"_systemSettingsAppName.settings\" = \"System Settings\";\n"
                  "\"_systemSettingsAppName.preferences\" = \"System Preferences\";\n");
        // The second button is left out on purpose for the alert test, which relies on the gap
        // between the first title and the third.
        writeFile(resources + "/en.lproj/Alerts.strings",
                  "\"quit.messageText\" = \"Quit @app?\";\n\"quit.firstButtonTitle\" = \"Quit\";\n"
                  "\"quit.thirdButtonTitle\" = \"Never\";\n");
        bundle = QVBundle::bundleWithPath(folder.path() + "/Test.bundle", true);
        ASSERT_TRUE(bundle);
        // Kept so that TearDown() can put it back: the bundle of this test disappears together
        // with its folder.
        previousMain = QVBundle::resourceBundle();
        QVBundle::setResourceBundle(bundle);
        setLanguages({"de"});
        // The sink writes into this fixture, so it must be removed before the fixture is
        // destroyed, which TearDown() does first.
        QVLocalization::setMissingKeyReportSink([this](const QString &line) { reports << line; });
        // User defaults outlast a single test, so settings left by an earlier one are cleared
        // here.
        QVUserDefaults::standardUserDefaults().removeObjectForKey("LogMissingLocalizations");
        QVUserDefaults::standardUserDefaults().removeObjectForKey("EnforceSettingsTerminology");
    }
    void TearDown() override
    {
        QVLocalization::setMissingKeyReportSink(nullptr);
        QVBundle::setPreferredLanguages({});
        QVBundle::setResourceBundle(previousMain);
        // One test changes the default locale of the whole process, and the next must not depend
        // on it.
        QLocale::setDefault(QLocale::c());
        QVLocalization::resetForTesting();
    }
    void setLanguages(const QStringList &languages, bool systemUsesSettings = true)
    {
        // The languages are set before the reset, so that what is worked out after it rests on the
        // new ones. The flag stands in for the system: false means one that still says
        // "Preferences".
        QVBundle::setPreferredLanguages(languages);
        QVLocalization::resetForTesting(systemUsesSettings);
    }

    QTemporaryDir folder;
    std::shared_ptr<QVBundle> bundle;
    std::shared_ptr<QVBundle> previousMain;
    QStringList reports;
};

} // namespace

TEST_F(LocalizationTest, LooksUpThePreferredLanguageThenEnglishThenTheKey)
{
    // The three lines walk down the chain: the German table has the first key, only the English
    // table has the second, and the third is in neither and comes back as it is.
    EXPECT_EQ(QVLocalizedString("Open"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(QVLocalizedString("OnlyEnglish"), QStringLiteral("English value"));
    EXPECT_EQ(QVLocalizedString("Nowhere"), QStringLiteral("Nowhere"));
    // A placeholder value counts as missing and falls back without a report.
    QVUserDefaults::standardUserDefaults().setString("all", "LogMissingLocalizations");
    // The setting was changed after SetUp(), so the state is reset for it to count. Otherwise the
    // empty report list below would prove nothing.
    QVLocalization::resetForTesting();
    EXPECT_EQ(QVLocalizedString("Pending"), QStringLiteral("English pending"));
    EXPECT_TRUE(reports.isEmpty());
    // A missing table behaves like a missing key.
    EXPECT_EQ(QVLocalizedStringFromTable("Open", "NoSuchTable"), QStringLiteral("Open"));
}

TEST_F(LocalizationTest, ExactEnglishFirstSkipsTheFallbackButRegionalEnglishDoesNot)
{
    writeFile(folder.path() + "/Test.bundle/Contents/Resources/en_GB.lproj/Localizable.strings",
              "\"Colour\" = \"Colour (GB)\";\n");
    // The bundle is opened anew because the en_GB folder was added after SetUp() had opened it.
    bundle = QVBundle::bundleWithPath(folder.path() + "/Test.bundle", true);
    QVBundle::setResourceBundle(bundle);

    // A regional English takes its own table first and still consults the
    // English folder for what that table lacks.
    setLanguages({"en-GB"});
    EXPECT_EQ(QVLocalizedString("Colour"), QStringLiteral("Colour (GB)"));
    EXPECT_EQ(QVLocalizedString("OnlyEnglish"), QStringLiteral("English value"));
    // Exactly "en" first: the English table is the one asked, and a key it
    // lacks is returned as it stands.
    setLanguages({"en", "en-GB"});
    EXPECT_EQ(QVLocalizedString("OnlyEnglish"), QStringLiteral("English value"));
    // en-GB stands second in the list and has the key, but it is not asked. Its value would have
    // been "Colour (GB)".
    EXPECT_EQ(QVLocalizedString("Colour"), QStringLiteral("Colour"));
}

TEST_F(LocalizationTest, SettingsTermsAreReplacedAndUnknownTermsStay)
{
    setLanguages({"de"}, true);
    // "@@Unbekannt" names no known term and keeps its signs, while the known term beside it loses
    // them.
    EXPECT_EQ(QVLocalizedString("Terms"), QStringLiteral("@@Unbekannt und Settings"));

    setLanguages({"en"}, false);
    EXPECT_EQ(QVLocalizedString("Terms"), QStringLiteral("Open Preferences"));
    EXPECT_FALSE(QVSettingsTerminologyBridge::isUsingSettingsTerminology());

    QVUserDefaults::standardUserDefaults().setBool(true, "EnforceSettingsTerminology");
    // The system is still said to use the old name, so the "Settings" expected next comes from the
    // enforcing default alone.
    setLanguages({"en"}, false);
    EXPECT_EQ(QVLocalizedString("Terms"), QStringLiteral("Open Settings"));
    EXPECT_EQ(QVSettingsTerminologyBridge::capitalizedSettingsTerm(), QStringLiteral("Settings"));

    QString text = QStringLiteral("@@System Settings, @@Settings, @@@@, @@");
    // The longer term is taken as a whole, and pairs of signs with no term behind them stay,
    // including the one at the very end of the text.
    QVReplaceSettingsTerms(text);
    EXPECT_EQ(text, QStringLiteral("System Settings, Settings, @@@@, @@"));
}

TEST_F(LocalizationTest, TermScanEndsWhereAnAtSignPairStartsNearTheBeginning)
{
    setLanguages({"en"});
    // A pair that starts no term is passed over one character at a time. In "@@@Settings" the
    // signs at 0 and 1 are followed by another sign, so no term begins there; the pair at 1 and 2
    // does begin one, and the first sign stays: "@Settings".
    const struct
    {
        const char *text;
        const char *replaced;
    } cases[] = {
        {"a@@foo", "a@@foo"},
        {"x@@", "x@@"},
        {"@@@", "@@@"},
        {"@@@@@", "@@@@@"},
        {"@@", "@@"},
        {"@", "@"},
        {"x@@Settings", "xSettings"},
        {"x@@settings", "xsettings"},
        {"@@@Settings", "@Settings"},
        {"a@@System Settings", "aSystem Settings"},
        {"a@@foo @@Settings", "a@@foo Settings"},
        {"@@Settings@@", "Settings@@"},
        {"x@@Settings and @@Privacy", "xSettings and @@Privacy"},
        // A replacement is never scanned again, not even by a "@@" just
        // before it.
        {"@@@@Settings", "@@Settings"},
        {"@@@@@Settings", "@@@Settings"},
        {"@@@@settings, @@@@System Settings", "@@settings, @@System Settings"},
        {"@@System @@Settings", "@@System Settings"},
        {"@@Settings@@Settings@@settings", "SettingsSettingssettings"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The scan runs on a thread of its own, so that a case in which it does not move forward
        // fails the run with its text named by the trace above.
        const QString replaced = completed([&] {
            QString text = QString::fromUtf8(c.text);
            QVReplaceSettingsTerms(text);
            return text;
        });
        EXPECT_EQ(replaced, QString::fromUtf8(c.replaced));
    }
}

// A text of many terms is built in one pass: eleven megabytes of terms give
// their replacements (the wait only bounds a scan that would take minutes).
TEST_F(LocalizationTest, ALongTextOfTermsIsReplacedWhole)
{
    setLanguages({"en"});
    // "@@Settings " has 11 characters, so a million of them make the eleven million that the scan
    // has to pass through. The unknown term at the end shows that it gets that far.
    const qsizetype count = 1000000;
    const QString replaced = completed([] {
        QString text = QStringLiteral("@@Settings ").repeated(count) + QStringLiteral("@@Privacy");
        QVReplaceSettingsTerms(text);
        return text;
    });
    // Compares inside EXPECT_TRUE, so that a failure does not print two texts of several
    // megabytes.
    EXPECT_TRUE(replaced == QStringLiteral("Settings ").repeated(count) + QStringLiteral("@@Privacy"));
}

TEST_F(LocalizationTest, LookedUpTextsWithAnAtSignPairNearTheBeginningComeBack)
{
    setLanguages({"de"});
    EXPECT_EQ(completed([] { return QVLocalizedString("Mixed"); }), QStringLiteral("x@@foo Settings"));
    // A missing key comes back as itself, scanned for terms like any value.
    EXPECT_EQ(completed([] { return QVLocalizedString("a@@b"); }), QStringLiteral("a@@b"));
    // The bundle has no table called "Other", so the key itself comes back, with its pair of signs
    // at the end left alone.
    EXPECT_EQ(completed([] { return QVLocalizedStringFromTable("x@@", "Other"); }), QStringLiteral("x@@"));
}

TEST_F(LocalizationTest, LowerCaseSettingsTermKeepsItsCapitalInGerman)
{
    setLanguages({"de"});
    // The language stays German in both halves and just the default locale changes. With en_US the
    // term is written in lower case, as in the table; with de_DE it keeps the capital that German
    // nouns have.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(QVLocalizedString("Lower"), QStringLiteral("in den settings"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(QVLocalizedString("Lower"), QStringLiteral("in den Settings"));
}

TEST_F(LocalizationTest, MissingKeysAreReportedOnceAsStringsLines)
{
    QVUserDefaults::standardUserDefaults().setString("all", "LogMissingLocalizations");
    // Comes after the default is set, because the reset inside is what makes the reporting setting
    // count.
    setLanguages({"de"});
    QVLocalizedString("Missing \\ key");
    // The same key in another table adds no second line: a key is reported once, whatever table it
    // was asked from.
    QVLocalizedStringFromTable("Missing \\ key", "Other");
    // A key made up of placeholders and punctuation has nothing to translate and is not reported.
    QVLocalizedString("%@: %@");
    // The report is a line ready for a strings file, so the single backslash of the key is doubled
    // in it.
    EXPECT_EQ(reports, QStringList{"\"Missing \\\\ key\" = \"<#not-yet-localized#>\";\n"});
}

TEST_F(LocalizationTest, ReportsCanBeLimitedToTheDefaultTable)
{
    // A table name in place of "all" limits the reports to that table, here the default one.
    QVUserDefaults::standardUserDefaults().setString("Localizable", "LogMissingLocalizations");
    setLanguages({"de"});
    // Gives no report, as the table is not the chosen one, but the key still counts as seen. That
    // is why asking for it again from the default table stays silent too.
    QVLocalizedStringFromTable("Named table key", "Other");
    QVLocalizedString("Default table key");
    // Seen once in a named table, the key is not reported later from the default table.
    QVLocalizedString("Named table key");
    EXPECT_EQ(reports, QStringList{"\"Default table key\" = \"<#not-yet-localized#>\";\n"});
}

TEST_F(LocalizationTest, NoReportsWithoutTheSetting)
{
    QVLocalizedString("Missing key");
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LocalizationTest, AlertTakesItsTextsAndButtonsUntilTheFirstGap)
{
    setLanguages({"en"});
    // The values in braces fill the names marked with "@" in the texts, so "Quit @app?" becomes
    // "Quit Zinnor?".
    const QVLocalizedAlertContent alert = QVLocalizedAlert("quit", "Alerts", {{"app", "Zinnor"}});
    EXPECT_EQ(alert.messageText, QStringLiteral("Quit Zinnor?"));
    // The table has no such text for this alert. The result is null and not the key, so a caller
    // can leave the line out.
    EXPECT_TRUE(alert.informativeText.isNull());
    // The second title is missing, so the search stops there and the third, "Never", is not used
    // although the table has it.
    EXPECT_EQ(alert.buttonTitles, QStringList{"Quit"});

    const QVLocalizedAlertContent unknown = QVLocalizedAlert("unknownAlert", "Alerts");
    // With no entry at all the message is the alert's own name, without the ".messageText" ending,
    // and there are no buttons.
    EXPECT_EQ(unknown.messageText, QStringLiteral("unknownAlert"));
    EXPECT_TRUE(unknown.buttonTitles.isEmpty());
}

TEST_F(LocalizationTest, LocalizeStringForKeyOnlyTouchesStrings)
{
    QVariantMap dictionary{{"title", "Open"}, {"count", 3}};
    // The null table name means the default table, in which "Open" has a German value. True tells
    // that the entry was replaced.
    EXPECT_TRUE(QVLocalizeStringForKey(dictionary, "title", QString()));
    EXPECT_EQ(dictionary.value("title").toString(), QString::fromUtf8("Öffnen"));
    // A number is left as it is and answered with false, just like a key that is absent.
    EXPECT_FALSE(QVLocalizeStringForKey(dictionary, "count", QString()));
    EXPECT_EQ(dictionary.value("count").toInt(), 3);
    EXPECT_FALSE(QVLocalizeStringForKey(dictionary, "absent", QString()));
}

TEST_F(LocalizationTest, RunningLocalizationFollowsTheBundle)
{
    setLanguages({"de-AT", "en"});
    // There is no de_AT folder, so the region is dropped and the German folder is used, ahead of
    // English further down the list.
    EXPECT_EQ(QVPreferredLocalization(), QStringLiteral("de"));
    EXPECT_TRUE(QVPreferredLocalizationIsGerman());
    setLanguages({"ja"});
    EXPECT_EQ(QVPreferredLocalization(), QStringLiteral("en")); // the development localization
}

} // namespace zinnor
