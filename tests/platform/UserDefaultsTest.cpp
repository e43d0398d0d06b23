#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class UserDefaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path(const QString &domain) const { return folder.path() + "/" + domain + ".plist"; }
};
} // namespace

TEST_F(UserDefaultsTest, RegisteredDefaultsAreNeverWritten)
{
    QVUserDefaults defaults(QStringLiteral("test.domain"), folder.path());
    defaults.registerDefaults({{"RetypeDelay", 0.7}, {"ShowDockIcon", true}});
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("RetypeDelay"), 0.7);
    EXPECT_TRUE(defaults.boolForKey("ShowDockIcon"));
    EXPECT_FALSE(QFile::exists(path("test.domain")));

    defaults.setBool(false, "ShowDockIcon");
    const QVariantMap stored = QVPropertyList::readFile(path("test.domain")).toMap();
    EXPECT_EQ(stored, (QVariantMap{{"ShowDockIcon", false}}));
    EXPECT_FALSE(defaults.boolForKey("ShowDockIcon"));

    // Removing the stored value brings back the registered one.
    defaults.removeObjectForKey("ShowDockIcon");
    EXPECT_TRUE(defaults.boolForKey("ShowDockIcon"));
    EXPECT_TRUE(QVPropertyList::readFile(path("test.domain")).toMap().isEmpty());
}

TEST_F(UserDefaultsTest, ValuesSurviveANewInstance)
{
    {
        QVUserDefaults defaults(QStringLiteral("test.persist"), folder.path());
        defaults.setObject(QVariantList{"a", "b"}, "List");
        defaults.setString("hello", "Text");
        defaults.setInteger(64, "AAS_ResultLimit");
    }
    QVUserDefaults again(QStringLiteral("test.persist"), folder.path());
    EXPECT_EQ(again.stringArrayForKey("List"), (QStringList{"a", "b"}));
    EXPECT_EQ(again.stringForKey("Text"), QStringLiteral("hello"));
    EXPECT_EQ(again.integerForKey("AAS_ResultLimit"), 64);
    EXPECT_EQ(QVUserDefaults::persistentDomainForName(QStringLiteral("test.persist"), folder.path()).size(), 3);
    EXPECT_TRUE(QVUserDefaults::persistentDomainForName(QStringLiteral("test.none"), folder.path()).isEmpty());
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    QVUserDefaults defaults(QStringLiteral("test.typed"), folder.path());
    defaults.registerDefaults({{"YesText", "YES"},
                               {"NumberText", "12"},
                               {"Number", 3},
                               {"List", QVariantList{1, "x"}},
                               {"Map", QVariantMap{{"k", 1}}}});
    struct Case
    {
        const char *key;
        bool boolValue;
        qint64 integer;
        QString string;
    } cases[] = {
        {"YesText", true, 0, "YES"},   {"NumberText", true, 12, "12"},   {"Number", true, 3, "3"},
        {"List", false, 0, QString()}, {"Missing", false, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.boolForKey(c.key), c.boolValue);
        EXPECT_EQ(defaults.integerForKey(c.key), c.integer);
        EXPECT_EQ(defaults.stringForKey(c.key), c.string);
    }
    EXPECT_TRUE(defaults.stringArrayForKey("List").isEmpty()); // one element is not a string
    EXPECT_EQ(defaults.arrayForKey("List").size(), 2);
    EXPECT_TRUE(defaults.arrayForKey("Map").isEmpty());
    EXPECT_EQ(defaults.dictionaryForKey("Map").value("k").toInt(), 1);
}

TEST_F(UserDefaultsTest, InvertBoolTwiceOnAnAbsentKeyLeavesNo)
{
    QVUserDefaults defaults(QStringLiteral("test.invert"), folder.path());
    defaults.invertBoolForKey("Flag");
    EXPECT_TRUE(defaults.boolForKey("Flag"));
    defaults.invertBoolForKey("Flag");
    EXPECT_FALSE(defaults.boolForKey("Flag"));
    EXPECT_TRUE(defaults.persistentDomain().contains("Flag"));
}

TEST_F(UserDefaultsTest, ObserversHearChangesOfTheirKeyOnly)
{
    QVUserDefaults defaults(QStringLiteral("test.observe"), folder.path());
    QObject context;
    int heard = 0;
    defaults.observe("Watched", &context, [&] { ++heard; });
    defaults.setInteger(1, "Watched");
    defaults.setInteger(1, "Watched"); // unchanged: no notice
    defaults.setInteger(2, "Other");
    defaults.registerDefaults({{"Watched", 5}}); // hidden by the stored value
    defaults.removeObjectForKey("Watched");
    EXPECT_EQ(heard, 2);
}

TEST_F(UserDefaultsTest, UnreadableFileIsMovedAsideAndDefaultsApply)
{
    QFile file(path("test.broken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><dict><key>A</key><integer>1</int");
    file.close();

    QVTest::LogCapture log;
    QVUserDefaults defaults(QStringLiteral("test.broken"), folder.path());
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    EXPECT_FALSE(QFile::exists(path("test.broken")));
    const QStringList aside = QDir(folder.path()).entryList({"test.broken.plist.unreadable-*"});
    EXPECT_EQ(aside.size(), 1);
    EXPECT_FALSE(log.messages().isEmpty());

    // The program goes on and writes a fresh file.
    defaults.setBool(true, "A");
    EXPECT_TRUE(QVUserDefaults(QStringLiteral("test.broken"), folder.path()).boolForKey("A"));
}

TEST_F(UserDefaultsTest, OtherApplicationsContainerFileWinsOverItsDomain)
{
    const QString identifier = QStringLiteral("org.example.Other");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QVPropertyList::writeFile(config + "/" + identifier + ".plist", QVariantMap{{"Source", "domain"}},
                                          QVPropertyList::Format::XML));
    EXPECT_EQ(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier(identifier).value("Source"), "domain");

    const QString container
        = QDir::homePath() + "/Library/Containers/" + identifier + "/Data/Library/Preferences/" + identifier + ".plist";
    ASSERT_TRUE(
        QVPropertyList::writeFile(container, QVariantMap{{"Source", "container"}}, QVPropertyList::Format::Binary));
    EXPECT_EQ(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier(identifier).value("Source"), "container");
    EXPECT_TRUE(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier("org.example.None").isEmpty());
}

TEST_F(UserDefaultsTest, SettingsFileSurvivesWhatXmlCannotHoldAndWhatOtherWritersPutInIt)
{
    struct Case
    {
        const char *name;
        QString text;
    };
    const QList<Case> cases{
        {"U+FFFE", QString("a") + QChar(0xFFFE) + "b"},
        {"U+FFFF", QString("a") + QChar(0xFFFF)},
        {"escape", QString("\x1B[1mbold\x1B[0m")},
    };
    for (const Case &c : cases) {
        const QString domain = QString("test.characters.") + c.name;
        {
            QVUserDefaults defaults(domain, folder.path());
            defaults.setString(c.text, "Text");
            defaults.setString(c.text, c.text);
            defaults.setInteger(3, "Count");
        }
        QVTest::LogCapture log;
        QVUserDefaults again(domain, folder.path());
        EXPECT_EQ(again.stringForKey("Text"), c.text) << c.name;
        EXPECT_EQ(again.stringForKey(c.text), c.text) << c.name;
        EXPECT_EQ(again.integerForKey("Count"), 3) << c.name;
        EXPECT_TRUE(log.messages().isEmpty()) << c.name;
    }

    // Written by other programs: another encoding, an unsigned integer beyond qint64.
    QFile file(path("test.others"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Name</key><string>caf\xE9</string>"
               "<key>Large</key><integer>18446744073709551615</integer>"
               "<key>Negative</key><integer>-1</integer></dict></plist>\n");
    file.close();
    QVTest::LogCapture log;
    QVUserDefaults others(QStringLiteral("test.others"), folder.path());
    EXPECT_EQ(others.stringForKey("Name"), QString::fromUtf8("café"));
    EXPECT_EQ(others.objectForKey("Large"), QVariant(18446744073709551615.0));
    EXPECT_EQ(others.objectForKey("Large").typeId(), QMetaType::Double);
    EXPECT_EQ(others.objectForKey("Negative"), QVariant(qint64(-1)));
    EXPECT_TRUE(log.messages().isEmpty());

    EXPECT_TRUE(QDir(folder.path()).entryList({"*.unreadable-*"}).isEmpty());
}
