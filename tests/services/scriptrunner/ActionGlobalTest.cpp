/*
 * Runs small scripts through GlobalsScript and checks what the Action and Plist globals give them
 * and what they leave on disk. eval() turns each result into text, and an exception comes back as
 * text that starts with "error: ". The preferences tests share one file below the temporary home,
 * so each clears that folder before it starts a script. What a script stored is read back after
 * end(), since that is when changed preferences are expected in the file.
 */
#include "ScriptRunnerTestSupport.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

QString preferencesPath()
{
    return homePath() + QStringLiteral("/support/Preferences.plist");
}

// entryList() returns bare file names, so a caller that wants to open one has to put the folder in
// front. The wildcard leaves the rest of the name open.
QStringList setAsideFiles()
{
    return QDir(homePath() + QStringLiteral("/support"))
        .entryList({QStringLiteral("Preferences.plist.damaged-*")}, QDir::Files);
}

void clearSupportFolder()
{
    // removeRecursively() takes the folder itself away too, so it has to be made again before a
    // file can be put there.
    QDir(homePath() + QStringLiteral("/support")).removeRecursively();
    QDir().mkpath(homePath() + QStringLiteral("/support"));
}

} // namespace

TEST(ActionGlobal, TellsTheScriptAboutItsBundleAndRun)
{
    GlobalsScript script({{QStringLiteral("scriptType"), QStringLiteral("suggestions")},
                          {QStringLiteral("debugLogEnabled"), true}});
    // Expected values are QString because the paths are known only at run time. Results are
    // compared as text, so the boolean reads "true" and an absent version reads "undefined".
    const struct {
        const char *code;
        QString expected;
    } cases[] = {
        {"Action.path", script.bundle},
        {"Action.scriptType", QStringLiteral("suggestions")},
        {"Action.bundleIdentifier", QStringLiteral("org.example.a")},
        {"Action.version", QStringLiteral("undefined")},
        {"Action.supportPath", homePath() + QStringLiteral("/support")},
        {"Action.cachePath", homePath() + QStringLiteral("/cache")},
        {"Action.debugLogEnabled", QStringLiteral("true")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString::fromUtf8(c.code)), c.expected) << c.code;
}

// The two scripts run in separate blocks, so the first has ended and is destroyed before the
// second one starts and reads the file.
TEST(ActionGlobal, PreferencesLastFromOneConnectionToTheNext)
{
    clearSupportFolder();
    {
        GlobalsScript script;
        EXPECT_EQ(script.eval(QStringLiteral("JSON.stringify(Action.preferences)")), QStringLiteral("{}"));
        // Each access must return the same object. If it returned a new copy, the assignment to
        // count would change something that is thrown away and nothing would be stored.
        EXPECT_EQ(script.eval(QStringLiteral("Action.preferences.count = 1; Action.preferences === Action.preferences")),
                  QStringLiteral("true"));
        ASSERT_TRUE(script.end());
    }
    EXPECT_EQ(QVPropertyList::readFile(preferencesPath()).toMap(), (QVariantMap{{"count", 1}}));
    EXPECT_TRUE(readFile(preferencesPath()).startsWith("<?xml"));
    {
        GlobalsScript script;
        // The type is part of the result because the text "1" alone would look the same for a
        // stored string.
        EXPECT_EQ(script.eval(QStringLiteral("typeof Action.preferences.count + ' ' + Action.preferences.count")),
                  QStringLiteral("number 1"));
        // Assigned whole; what a property list cannot hold is left out.
        script.eval(QStringLiteral("Action.preferences = { a: 'x', f: function() {}, n: null, s: 'a\\u0000b' }"));
        ASSERT_TRUE(script.end());
    }
    // Of the four properties only "a" is stored: the function, the null and the string with a NUL
    // character are dropped without an error. The earlier count is gone, since the assignment
    // replaced the whole dictionary.
    EXPECT_EQ(QVPropertyList::readFile(preferencesPath()).toMap(), (QVariantMap{{"a", "x"}}));
}

TEST(ActionGlobal, PreferencesNotTouchedOrNotADictionaryLeaveTheFileAsItWas)
{
    clearSupportFolder();
    // The file is binary, while preferences saved by a script are XML, as the test before shows. A
    // needless save would thus change the bytes even with equal content.
    const QByteArray stored = QVPropertyList::toData(QVariantMap{{"kept", true}}, QVPropertyList::Format::Binary);
    ASSERT_TRUE(writeFile(preferencesPath(), stored));
    const char *const scripts[] = {"1", "Action.preferences = 5"};
    for (const char *code : scripts) {
        GlobalsScript script;
        script.eval(QString::fromUtf8(code));
        ASSERT_TRUE(script.end());
        EXPECT_EQ(readFile(preferencesPath()), stored) << code;
    }
}

TEST(ActionGlobal, ADamagedPreferencesFileIsKeptAsideBeforeTheScriptStartsAfresh)
{
    clearSupportFolder();
    // The list breaks off inside the dictionary, so it cannot be parsed.
    ASSERT_TRUE(writeFile(preferencesPath(), "<plist><dict><key>a</key>"));
    GlobalsScript script;
    EXPECT_EQ(script.eval(QStringLiteral("JSON.stringify(Action.preferences)")), QStringLiteral("{}"));
    // Looked at while the script still runs: the damaged file must already have been moved when
    // end() writes the new one, or its bytes would be overwritten.
    const QStringList aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(homePath() + QStringLiteral("/support/") + aside.first()), "<plist><dict><key>a</key>");
    EXPECT_EQ(script.sender->logLines().size(), 1);
    script.eval(QStringLiteral("Action.preferences.b = 2"));
    ASSERT_TRUE(script.end());
    // The new file holds the script's own value and nothing from the damaged one.
    EXPECT_EQ(QVPropertyList::readFile(preferencesPath()).toMap(), (QVariantMap{{"b", 2}}));
}

TEST(PlistGlobal, ParsesEveryFormAndRaisesTheParsersError)
{
    GlobalsScript script;
    // The first row is an XML list, whose date must become a real Date; the second is the older
    // text form with braces. The last shows that a wrong argument raises an exception with the
    // usage.
    const struct {
        const char *code;
        const char *expected;
    } cases[] = {
        {"var v = Plist.parse('<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>d</key>"
         "<date>2024-01-15T12:00:00Z</date><key>n</key><integer>3</integer></dict></plist>');"
         "(v.d instanceof Date) + ' ' + v.d.toISOString() + ' ' + v.n",
         "true 2024-01-15T12:00:00.000Z 3"},
        {"JSON.stringify(Plist.parse('{ a = (b, c); }'))", "{\"a\":[\"b\",\"c\"]}"},
        {"Plist.parse(5)", "error: Expected parse(string)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected)) << c.code;

    const QByteArray unclosed = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    QVError error;
    // The expected message is taken from the parser itself, so the test checks that the script
    // gets the same words, whatever they are.
    EXPECT_FALSE(QVPropertyList::fromData(unclosed, &error).isValid());
    ASSERT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_EQ(script.eval(QStringLiteral("Plist.parse('%1')").arg(QString::fromUtf8(unclosed))),
              QStringLiteral("error: ") + error.localizedDescription());
}

} // namespace zinnor
