/*
 * Builds small bundle folders on disk and checks what QVBundle reads from them: the info
 * dictionary, resource paths, string tables and the choice of language. The Bundle fixture writes
 * one sample tree and opens it; several tests add trees of their own beside it. The preferred
 * languages, the bundles kept by path and the resource bundle are shared by the whole process, so
 * tests that change the languages or the resource bundle put them back. Answers are remembered
 * after the first read, so the order of writing, looking up and invalidating matters. The later
 * tests cover unreadable files, files that never end and lookups from many threads.
 */
#include "QVBundle.h"
#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace {

// Writes files below a root folder: relative path -> content.
void writeTree(const QString &root, const QHash<QString, QByteArray> &files)
{
    // QHash gives no fixed order, so each file makes its own parent folders rather than relying on
    // an earlier entry.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = root + "/" + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed ASSERT returns from this helper only, and the calling test goes on to its next
        // statement.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        // The file is flushed and closed when it goes out of scope at the end of each round, so
        // the content is on disk before a bundle looks for it.
        file.write(it.value());
    }
}


// Values keep their types through the XML: a version stored as qint64(3) is compared with a
// QVariant of qint64 later, so callers choose the type with care.
QByteArray infoPlist(const QVariantMap &info)
{
    return QVPropertyList::toData(info, QVPropertyList::Format::XML);
}

// The sample overlaps on purpose. Scripts/run.js exists both plain and in German, help.html in
// three languages, readme.txt and Menu.strings in English alone, and French has nothing but
// help.html. Many expectations rest on a file being absent from one folder, so adding a file here
// can change what other tests find.
class Bundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the bundle is opened, so that each test starts with German first and English
        // second, whatever the machine's own language.
        QVBundle::setPreferredLanguages({"de-DE", "en"});
        root = dir.filePath("Sample.bundle");
        writeTree(
            root,
            {
                {"Contents/Info.plist",
                 infoPlist({{"CFBundleIdentifier", QString("com.example.sample")},
                            {"CFBundleDevelopmentRegion", QString("en")},
                            {"CFBundleName", QString("Sample")},
                            {"Version", qint64(3)}})},
                {"Contents/Resources/icon.png", "plain"},
                {"Contents/Resources/Scripts/run.js", "plain script"},
                {"Contents/Resources/Scripts/other.js", "plain other"},
                {"Contents/Resources/de.lproj/Localizable.strings", "\"Open\" = \"Öffnen\";\n"},
                {"Contents/Resources/de.lproj/help.html", "de help"},
                {"Contents/Resources/de.lproj/Scripts/run.js", "de script"},
                {"Contents/Resources/de.lproj/Scripts/extra.js", "de extra"},
                {"Contents/Resources/de.lproj/InfoPlist.strings", "CFBundleName = \"Beispiel\";\n"},
                {"Contents/Resources/en.lproj/Localizable.strings", "\"Open\" = \"Open\";\n\"Close\" = \"Close\";\n"},
                {"Contents/Resources/en.lproj/Menu.strings", "\"File\" = \"File\";\n"},
                {"Contents/Resources/en.lproj/help.html", "en help"},
                {"Contents/Resources/en.lproj/readme.txt", "en readme"},
                {"Contents/Resources/en.lproj/InfoPlist.strings", "CFBundleName = \"Example\";\n"},
                {"Contents/Resources/fr.lproj/help.html", "fr help"},
                {"Contents/Resources/Shared.strings", "\"Shared\" = \"not localized\";\n"},
            });
        // The second argument has the bundle drop what it remembers for this path, as
        // InvalidatingTheCacheRereadsChangedFiles shows.
        bundle = QVBundle::bundleWithPath(root, true);
        ASSERT_TRUE(bundle);
    }
    // The languages are static and outlive the fixture; the empty list removes this test's choice
    // before the next one.
    void TearDown() override { QVBundle::setPreferredLanguages({}); }

    QString resource(const QString &relative) const { return root + "/Contents/Resources/" + relative; }

    // Declared first and so destroyed last: the folder is still there while the fixture lets go of
    // its bundle.
    QTemporaryDir dir;
    QString root;
    std::shared_ptr<QVBundle> bundle;
};

} // namespace

TEST_F(Bundle, ReadsInfoDictionary)
{
    EXPECT_EQ(bundle->bundleIdentifier(), QString("com.example.sample"));
    EXPECT_EQ(bundle->developmentLocalization(), QString("en"));
    EXPECT_EQ(bundle->infoDictionary().value("Version"), QVariant(qint64(3)));
    EXPECT_EQ(bundle->infoPlistPath(), root + "/Contents/Info.plist");
    EXPECT_EQ(bundle->resourcePath(), root + "/Contents/Resources");
}

TEST_F(Bundle, IsCachedByPathAndAbsentForMissingFolders)
{
    // These compare shared pointers, so the very same object must come back. A trailing slash or a
    // detour through Contents/.. still names the same folder.
    EXPECT_EQ(QVBundle::bundleWithPath(root + "/"), bundle);
    EXPECT_EQ(QVBundle::bundleWithPath(dir.filePath("Sample.bundle/Contents/..")), bundle);
    EXPECT_FALSE(QVBundle::bundleWithPath(dir.filePath("Missing.bundle")));
    EXPECT_FALSE(QVBundle::bundleWithPath(QString()));
}

TEST_F(Bundle, LocalizedInfoDictionaryTakesInfoPlistStringsOfThePreferredLocalization)
{
    EXPECT_EQ(bundle->infoDictionary().value("CFBundleName"), QVariant(QString("Sample")));
    // German InfoPlist.strings replaces the name alone; the identifier, which it lacks, still
    // comes from Info.plist.
    EXPECT_EQ(bundle->localizedInfoDictionary().value("CFBundleName"), QVariant(QString("Beispiel")));
    EXPECT_EQ(bundle->localizedInfoDictionary().value("CFBundleIdentifier"), QVariant(QString("com.example.sample")));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), QVariant(QString("Beispiel")));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Version"), QVariant(qint64(3)));

    // French is preferred but has no InfoPlist.strings, so the name comes from English, the next
    // match. The bundle is not opened again: a change of languages reaches bundles already in use.
    QVBundle::setPreferredLanguages({"fr", "en-US"});
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), QVariant(QString("Example")));
}

TEST_F(Bundle, ListsLocalizationsAndPrefersTheUsersLanguages)
{
    // All language folders are listed, while the preferred ones are those that match the user's
    // list: de-DE finds de, en finds en, and fr is left out.
    EXPECT_EQ(bundle->localizations(), (QStringList{"de", "en", "fr"}));
    EXPECT_EQ(bundle->preferredLocalizations(), (QStringList{"de", "en"}));
    QVBundle::setPreferredLanguages({"ja"});
    EXPECT_EQ(bundle->preferredLocalizations(), QStringList{"en"}); // the development localization
}

TEST(BundleLocalizations, MatchesFullTagsBeforeBareLanguages)
{
    struct Case
    {
        QStringList available;
        QStringList preferences;
        QStringList expected;
    };
    // Hyphen or underscore and letter case make no difference: EN_gb finds en-gb. The full tag
    // comes first, then the rest of that language, so en-GB gives en_GB and then en, while en-US,
    // with no folder of its own, gives en and then en_GB. Old names count as their language: ja-JP
    // finds Japanese. With no match the list is empty; falling back to the development
    // localization is left to the bundle's own preferredLocalizations().
    const QList<Case> cases{
        {{"en", "en_GB", "de"}, {"en-GB"}, {"en_GB", "en"}},
        {{"en", "en-gb", "de"}, {"EN_gb"}, {"en-gb", "en"}},
        {{"en", "en_GB"}, {"en-US"}, {"en", "en_GB"}},
        {{"de", "fr"}, {"de-AT", "fr"}, {"de", "fr"}},
        {{"English", "German", "Japanese"}, {"ja-JP", "de"}, {"Japanese", "German"}},
        {{"French", "en"}, {"fr-CA"}, {"French"}},
        {{"de", "en"}, {"ja"}, {}},
        {{"zh-Hans", "zh-Hant"}, {"zh-Hant-TW", "zh-Hant"}, {"zh-Hant", "zh-Hans"}},
        {{"pt_BR", "pt"}, {"pt-BR"}, {"pt_BR", "pt"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVBundle::preferredLocalizationsFromArray(c.available, c.preferences), c.expected)
            << c.available.join(",").toStdString() << " / " << c.preferences.join(",").toStdString();
}

TEST_F(Bundle, FindsPlainResourcesFirstThenPreferredThenDevelopmentLocalization)
{
    // The extension may be given apart, within the name, or with its dot; the three calls must end
    // at the same file.
    EXPECT_EQ(bundle->pathForResource("icon", "png"), resource("icon.png"));
    EXPECT_EQ(bundle->pathForResource("icon.png", QString()), resource("icon.png"));
    EXPECT_EQ(bundle->pathForResource("icon", ".png"), resource("icon.png"));
    // German has a Scripts/run.js too, but the plain file wins. extra.js has no plain copy, so it
    // is found in the Scripts folder inside de.lproj.
    EXPECT_EQ(bundle->pathForResource("run", "js", "Scripts"), resource("Scripts/run.js"));
    EXPECT_EQ(bundle->pathForResource("extra", "js", "Scripts"), resource("de.lproj/Scripts/extra.js"));
    EXPECT_EQ(bundle->pathForResource("help", "html"), resource("de.lproj/help.html"));
    EXPECT_EQ(bundle->pathForResource("readme", "txt"), resource("en.lproj/readme.txt"));
    EXPECT_EQ(bundle->pathForResource("missing", "txt"), QString());

    QVBundle::setPreferredLanguages({"ja"}); // nothing matches: the development localization
    EXPECT_EQ(bundle->pathForResource("help", "html"), resource("en.lproj/help.html"));

    // Naming a localization confines the search to it: readme.txt is not taken from English when
    // French is asked for, and run.js now comes from German although a plain one exists.
    EXPECT_EQ(bundle->pathForResource("help", "html", QString(), "fr"), resource("fr.lproj/help.html"));
    EXPECT_EQ(bundle->pathForResource("readme", "txt", QString(), "fr"), QString());
    EXPECT_EQ(bundle->pathForResource("run", "js", "Scripts", "de"), resource("de.lproj/Scripts/run.js"));
}

TEST_F(Bundle, ListsResourcesOfATypeWithLocalizedOnesAdded)
{
    // The German run.js is left out because a plain file of that name is already listed. extra.js
    // has no plain namesake and follows the plain files.
    EXPECT_EQ(
        bundle->pathsForResourcesOfType("js", "Scripts"),
        (QStringList{resource("Scripts/other.js"), resource("Scripts/run.js"), resource("de.lproj/Scripts/extra.js")}));
    EXPECT_EQ(bundle->pathsForResourcesOfType("png"), QStringList{resource("icon.png")});
}

TEST_F(Bundle, TakesTheWholeTableFromThePreferredLocalization)
{
    EXPECT_EQ(bundle->localizedString("Open", "default"), QString::fromUtf8("Öffnen"));
    // The German table lacks the key; the English table is not consulted here.
    EXPECT_EQ(bundle->localizedString("Close", "default"), QString("default"));
    // A table only English has is found there.
    EXPECT_EQ(bundle->localizedString("File", "default", "Menu"), QString("File"));
    // A table outside the language folders is found last.
    EXPECT_EQ(bundle->localizedString("Shared", "default", "Shared"), QString("not localized"));
    EXPECT_EQ(bundle->localizedString("Open", "default", "Absent"), QString("default"));
    // An empty table name stands for Localizable.
    EXPECT_EQ(bundle->pathForStringTable(QString()), resource("de.lproj/Localizable.strings"));

    QVBundle::setPreferredLanguages({"en-GB"});
    EXPECT_EQ(bundle->localizedString("Close", "default"), QString("Close"));
}

TEST_F(Bundle, InvalidatingTheCacheRereadsChangedFiles)
{
    // This first lookup fills the cache. Without it the check after the rewrite would have no old
    // text to find.
    EXPECT_EQ(bundle->localizedString("Open", "default"), QString::fromUtf8("Öffnen"));
    writeTree(root,
              {{"Contents/Resources/de.lproj/Localizable.strings", "\"Open\" = \"Aufmachen\";\n"},
               {"Contents/Info.plist", infoPlist({{"CFBundleIdentifier", QString("com.example.changed")}})}});
    EXPECT_EQ(bundle->localizedString("Open", "default"), QString::fromUtf8("Öffnen")); // cached
    EXPECT_EQ(bundle->bundleIdentifier(), QString("com.example.sample"));

    // Invalidating works on the shared bundle itself, so the handle held since SetUp sees the new
    // text as well.
    const auto again = QVBundle::bundleWithPath(root, true);
    EXPECT_EQ(again->localizedString("Open", "default"), QString("Aufmachen"));
    EXPECT_EQ(bundle->localizedString("Open", "default"), QString("Aufmachen")); // the same bundle
    EXPECT_EQ(again->bundleIdentifier(), QString("com.example.changed"));
}

TEST_F(Bundle, LegacyLanguageFolderNamesMatch)
{
    const QString legacy = dir.filePath("Legacy.bundle");
    writeTree(legacy,
              {{"Contents/Info.plist", infoPlist({{"CFBundleDevelopmentRegion", QString("English")}})},
               {"Contents/Resources/English.lproj/Localizable.strings", "\"Key\" = \"English\";\n"},
               {"Contents/Resources/German.lproj/Localizable.strings", "\"Key\" = \"Deutsch\";\n"}});
    // The preferred de-DE must find German.lproj, and later en-US must find English.lproj. Asking
    // for "en" by name also works, but the path returned keeps the folder's real name.
    const auto old = QVBundle::bundleWithPath(legacy);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->localizedString("Key", QString()), QString("Deutsch"));
    QVBundle::setPreferredLanguages({"en-US"});
    EXPECT_EQ(old->localizedString("Key", QString()), QString("English"));
    EXPECT_EQ(old->pathForResource("Localizable", "strings", QString(), "en"),
              legacy + "/Contents/Resources/English.lproj/Localizable.strings");
}

TEST_F(Bundle, MalformedInfoPlistGivesAnEmptyDictionary)
{
    const QString broken = dir.filePath("Broken.bundle");
    writeTree(broken, {{"Contents/Info.plist", "<plist><dict><key>CFBundleIdentifier</key>"}});
    const auto bundle = QVBundle::bundleWithPath(broken);
    ASSERT_TRUE(bundle);
    // Capturing starts after the bundle is opened, since Info.plist is not read until something
    // asks for it. Both lookups below need it, yet one message is expected: a failed read is
    // remembered too.
    QVTest::LogCapture log;
    EXPECT_TRUE(bundle->infoDictionary().isEmpty());
    EXPECT_EQ(bundle->bundleIdentifier(), QString());
    ASSERT_EQ(log.messages().size(), 1); // read once, warned once
    EXPECT_TRUE(log.messages().first().startsWith("Could not read the bundle information:"));
}

TEST_F(Bundle, InfoPlistAndStringTablesThatAreFifosAreNotWaitedFor)
{
    const QString hostile = dir.filePath("Hostile.bundle");
    const QString info = hostile + "/Contents/Info.plist";
    const QString strings = hostile + "/Contents/Resources/en.lproj/Localizable.strings";
    // Opening a FIFO for reading normally waits until someone opens it for writing, and here
    // nobody does, so a plain open would hang the test.
    ASSERT_TRUE(QVTest::makeFifo(info));
    ASSERT_TRUE(QVTest::makeFifo(strings));
    const auto bundle = QVBundle::bundleWithPath(hostile);
    ASSERT_TRUE(bundle);

    QVTest::LogCapture log;
    // Starts with an entry in it, so that an empty result shows the call really returned and was
    // assigned.
    QVariantMap dictionary{{"unread", true}};
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(info, [&] { dictionary = bundle->infoDictionary(); }));
    EXPECT_TRUE(dictionary.isEmpty());
    QString open;
    EXPECT_TRUE(
        QVTest::returnsWithoutBlockingOnFifo(strings, [&] { open = bundle->localizedString("Open", "Open?"); }));
    EXPECT_EQ(open, QString("Open?"));
    // One message for each FIFO. The string lookup must not try Info.plist again and add a third.
    ASSERT_EQ(log.messages().size(), 2) << log.messages().join('\n').toStdString();
    EXPECT_TRUE(log.messages().at(0).endsWith("it is not a regular file.")) << log.messages().at(0).toStdString();
    EXPECT_TRUE(log.messages().at(1).endsWith("it is not a regular file.")) << log.messages().at(1).toStdString();
}

// Read blindly, a link to /dev/zero is read until memory runs out. The read
// runs in a child process whose address space may grow by a bounded amount,
// so that the fault ends the child instead of the machine's memory.
TEST(BundleDeathTest, InfoPlistAndStringTablesLinkedToAnEndlessDeviceAreNotRead)
{
    // GoogleTest runs suites whose names end in DeathTest before the others, so the child is
    // forked before the threads of LooksUpConsistentlyFromManyThreads have ever run.
    QTemporaryDir dir;
    const QString endless = dir.filePath("Endless.bundle");
    ASSERT_TRUE(QDir().mkpath(endless + "/Contents/Resources/en.lproj"));
    ASSERT_TRUE(QFile::link("/dev/zero", endless + "/Contents/Info.plist"));
    ASSERT_TRUE(QFile::link("/dev/zero", endless + "/Contents/Resources/en.lproj/Localizable.strings"));
    const auto bundle = QVBundle::bundleWithPath(endless);
    ASSERT_TRUE(bundle);
    QVBundle::setPreferredLanguages({"en"});
    // The limit is 512 << 20 bytes, or 512 MiB, beyond what the child already uses. It is set in
    // the child alone, so the other tests are not bound by it. _Exit skips destructors, which
    // keeps the child from deleting the temporary folder that the parent still owns.
    EXPECT_EXIT(
        {
            QVTest::limitAddressSpaceGrowth(quint64(512) << 20);
            const bool empty
                = bundle->infoDictionary().isEmpty() && bundle->localizedString("Open", "Open?") == QString("Open?");
            std::_Exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    QVBundle::setPreferredLanguages({});
}

TEST_F(Bundle, ResourceBundleReadsTheResourceFolderNamedByTheEnvironment)
{
    const QString resources = dir.filePath("share/zinnor");
    // This layout is flat: Info.plist and the language folders lie directly in the resource
    // folder, with no Contents above them.
    writeTree(resources,
              {{"Info.plist", infoPlist({{"CFBundleIdentifier", QString("com.example.main")}})},
               {"en.lproj/Localizable.strings", "\"Quit\" = \"Quit Zinnor\";\n"}});
    const QByteArray previous = qgetenv("ZINNOR_RESOURCE_DIR");
    qputenv("ZINNOR_RESOURCE_DIR", resources.toUtf8());
    // Clearing the bundle makes the next resourceBundle() call look at the environment again, so
    // the variable has to be set first.
    QVBundle::setResourceBundle(nullptr);
    const auto main = QVBundle::resourceBundle();
    EXPECT_EQ(main->resourcePath(), resources);
    EXPECT_EQ(main->infoPlistPath(), resources + "/Info.plist");
    EXPECT_EQ(main->bundleIdentifier(), QString("com.example.main"));
    EXPECT_EQ(main->localizedString("Quit", QString()), QString("Quit Zinnor"));

    // A bundle set by hand takes precedence over the variable, which still names the other folder.
    QVBundle::setResourceBundle(bundle);
    EXPECT_EQ(QVBundle::resourceBundle(), bundle);

    qputenv("ZINNOR_RESOURCE_DIR", previous);
    // Done after the variable is put back, so that later tests do not get this test's bundle.
    QVBundle::setResourceBundle(nullptr);
}

TEST_F(Bundle, LooksUpConsistentlyFromManyThreads)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // One of the eight threads drops the cache at rounds 0, 50, 100, 150, 200 and 250
                // while the others look things up. The files never change, so a differing answer
                // means that a thread saw a cache half emptied or half filled.
                if (t == 0 && i % 50 == 0)
                    QVBundle::bundleWithPath(root, true);
                if (bundle->localizedString("Open", QString()) != QString::fromUtf8("Öffnen")
                    || bundle->bundleIdentifier() != QLatin1String("com.example.sample")
                    || bundle->pathForResource("help", "html") != resource("de.lproj/help.html"))
                    ++wrong;
            }
        });
    }
    // Joining comes before the count is read, and before the locals that the threads hold by
    // reference go away.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace zinnor
