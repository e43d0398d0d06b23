/*
 * Checks the settings store against files in a temporary folder. Stored values lie in one property
 * list per domain, with registered defaults beneath them in memory, and other instances or
 * processes may write the same file. Tests change values through the store, then read the file
 * directly or through a new instance to see what a restart would find. Several damage, block or
 * empty the file and check that values are kept, merged or restored and that a message is logged.
 * One test starts this same program again to get writers in other processes.
 */
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {
// GoogleTest makes a new fixture for each test, so each gets a folder of its own that is removed
// afterwards. path() has to match the name the store gives its file: the domain "test.domain" lies
// in test.domain.plist.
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

    // Only the key that was set goes into the file. RetypeDelay is registered as well but stays in
    // memory, so the stored map has a single entry.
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
        // The block ends the first instance before the second is made, so the second can know the
        // values only from the file.
        QVUserDefaults defaults(QStringLiteral("test.persist"), folder.path());
        defaults.setObject(QVariantList{"a", "b"}, "List");
        defaults.setString("hello", "Text");
        defaults.setInteger(64, "AAS_ResultLimit");
    }
    QVUserDefaults again(QStringLiteral("test.persist"), folder.path());
    EXPECT_EQ(again.stringArrayForKey("List"), (QStringList{"a", "b"}));
    EXPECT_EQ(again.stringForKey("Text"), QStringLiteral("hello"));
    EXPECT_EQ(again.integerForKey("AAS_ResultLimit"), 64);
    // Reads a domain without an instance. A domain that has no file gives an empty map.
    EXPECT_EQ(QVUserDefaults::persistentDomainForName(QStringLiteral("test.persist"), folder.path()).size(), 3);
    EXPECT_TRUE(QVUserDefaults::persistentDomainForName(QStringLiteral("test.none"), folder.path()).isEmpty());
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    QVUserDefaults defaults(QStringLiteral("test.typed"), folder.path());
    // The values are registered rather than stored, as the getters convert both alike. "YES" is
    // true as a bool but 0 as an integer, while "12" is true and 12. A list converts to none of
    // the three and gives the same results as a missing key.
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
    // A getter for one kind of container gives an empty result for the other kind; it does not
    // wrap the dictionary in a list.
    EXPECT_TRUE(defaults.arrayForKey("Map").isEmpty());
    EXPECT_EQ(defaults.dictionaryForKey("Map").value("k").toInt(), 1);
}

TEST_F(UserDefaultsTest, InvertBoolTwiceOnAnAbsentKeyLeavesNo)
{
    QVUserDefaults defaults(QStringLiteral("test.invert"), folder.path());
    // An absent key reads as false, so the first inversion stores true and the second stores
    // false. The second must store that false and not remove the key, which the last check tells
    // apart.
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
    // Two notices are expected. The first is for the change from nothing to 1. The second is for
    // the removal, which uncovers the registered 5 and so changes the value seen from 1 to 5. They
    // arrive during the call itself, as no event loop runs before the count is checked.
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
    // The text breaks off inside a closing tag, so it cannot be parsed.
    file.write("<?xml version=\"1.0\"?><plist><dict><key>A</key><integer>1</int");
    file.close();

    // The capture must exist before the instance, because the file is read and the message logged
    // while the instance is constructed.
    QVTest::LogCapture log;
    QVUserDefaults defaults(QStringLiteral("test.broken"), folder.path());
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    EXPECT_FALSE(QFile::exists(path("test.broken")));
    const QStringList aside = QDir(folder.path()).entryList({"test.broken.plist.unreadable-*"});
    EXPECT_EQ(aside.size(), 1);
    EXPECT_FALSE(log.messages().isEmpty());
    // No copy of earlier settings: the defaults, and the user is told.
    ASSERT_TRUE(defaults.damagedFile());
    // No settings were ever read or written whole in this domain, so there is nothing to restore;
    // the damaged file is kept under another name all the same.
    EXPECT_FALSE(defaults.damagedFile()->restored);
    EXPECT_EQ(QFileInfo(defaults.damagedFile()->setAsidePath).fileName(), aside.value(0));

    // The program goes on and writes a fresh file.
    defaults.setBool(true, "A");
    // A second instance reads the value back, which shows that the fresh file can be read and was
    // not just held in memory.
    EXPECT_TRUE(QVUserDefaults(QStringLiteral("test.broken"), folder.path()).boolForKey("A"));
}

// The last settings read or written whole replace a damaged file, so that
// a truncated file costs no setting (the hot key among them).
TEST_F(UserDefaultsTest, ADamagedFileIsReplacedByTheLastGoodSettings)
{
    const QVariantMap handWritten{{"HotKey", "Control+Alt+Space"}, {"Count", 3}};
    // The three cases are the ways a good copy comes about: by writing, by merely reading a file
    // that someone else wrote, and by a change after reading. In the last one the copy must hold
    // the new count of 4, not the 3 that was read.
    const struct
    {
        const char *name;
        // An ASSERT that fails in one of these functions leaves only that function, so the loop
        // below goes on with its own checks.
        std::function<void(const QString &domain)> write;
        QVariantMap expected;
    } cases[] = {
        {"written here",
         [&](const QString &domain) {
             QVUserDefaults defaults(domain, folder.path());
             defaults.setString("Control+Alt+Space", "HotKey");
             defaults.setInteger(3, "Count");
         },
         handWritten},
        {"written by hand and read once",
         [&](const QString &domain) {
             ASSERT_TRUE(QVPropertyList::writeFile(path(domain), handWritten, QVPropertyList::Format::XML));
             QVUserDefaults defaults(domain, folder.path());
         },
         handWritten},
        {"changed after it was read",
         [&](const QString &domain) {
             ASSERT_TRUE(QVPropertyList::writeFile(path(domain), handWritten, QVPropertyList::Format::XML));
             QVUserDefaults defaults(domain, folder.path());
             defaults.setInteger(4, "Count");
         },
         QVariantMap{{"HotKey", "Control+Alt+Space"}, {"Count", 4}}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A domain for each case keeps the files of one case from being taken for those of the
        // next, since all share the folder.
        const QString domain = QStringLiteral("test.damaged%1").arg(++n);
        c.write(domain);
        const QString copy = path(domain) + ".last-good";
        ASSERT_TRUE(QFileInfo::exists(copy));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
        // The mask drops the file type and leaves the permission bits. The copy holds the same
        // settings as the file itself, so it must be just as private.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // Cut short, as a full disk or a crash of another writer leaves it.
        QFile file(path(domain));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
        file.close();

        QVTest::LogCapture log;
        QVUserDefaults defaults(domain, folder.path());
        // The instance made here has no memory of the earlier values, so they can come only from
        // the good copy beside the file.
        EXPECT_EQ(defaults.persistentDomain(), c.expected);
        ASSERT_TRUE(defaults.damagedFile());
        EXPECT_TRUE(defaults.damagedFile()->restored);
        EXPECT_TRUE(QFileInfo::exists(defaults.damagedFile()->setAsidePath));
        EXPECT_TRUE(QFileInfo(defaults.damagedFile()->setAsidePath).fileName().startsWith(domain + ".plist.unreadable-"));
        // The settings file reads again, for the next start and for other readers.
        EXPECT_EQ(QVUserDefaults::persistentDomainForName(domain, folder.path()), c.expected);
    }
}

// A file damaged while the program runs is noticed by the next reload or
// change, which restores the copy and says so.
TEST_F(UserDefaultsTest, AFileDamagedWhileRunningIsToldAndReplaced)
{
    QVUserDefaults defaults(QStringLiteral("test.running"), folder.path());
    defaults.setInteger(1, "Kept");
    EXPECT_FALSE(defaults.damagedFile());
    QStringList told;
    // Each notice adds two entries, the path and "1" or "0" for restored. A size of 2 below
    // therefore means exactly one notice.
    QObject::connect(&defaults, &QVUserDefaults::damagedFileSetAside,
                     [&](const QString &aside, bool restored) { told << aside << QString::number(restored); });
    QVTest::LogCapture log;
    // Damage must be noticed on both ways to the file, by reading it again and by writing a
    // change. The second round starts from the file that the first one restored.
    for (const auto &change : std::vector<std::function<void()>>{[&] { defaults.reload(); },
                                                                  [&] { defaults.setInteger(2, "Other"); }}) {
        told.clear();
        ASSERT_TRUE(QVTest::writeFile(path("test.running"), "<?xml version=\"1.0\"?><plist><dict><key>Ke"));
        change();
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(QFileInfo::exists(told[0]));
        EXPECT_EQ(told[1], "1");
        EXPECT_EQ(defaults.integerForKey("Kept"), 1);
        // This reads from disk, so it shows that the file itself was repaired and not only the
        // values in memory.
        EXPECT_EQ(QVUserDefaults::persistentDomainForName("test.running", folder.path()).value("Kept"), 1);
    }
    // The change that came upon the damaged file is carried out after the restoring, not lost to
    // it.
    EXPECT_EQ(defaults.integerForKey("Other"), 2);
}

TEST_F(UserDefaultsTest, OtherApplicationsContainerFileWinsOverItsDomain)
{
    const QString identifier = QStringLiteral("org.example.Other");
    // The lookup by bundle identifier takes no folder, so the files have to lie where the
    // environment points: the domain's file under XDG_CONFIG_HOME, the container's under the home
    // folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QVPropertyList::writeFile(config + "/" + identifier + ".plist", QVariantMap{{"Source", "domain"}},
                                          QVPropertyList::Format::XML));
    EXPECT_EQ(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier(identifier).value("Source"), "domain");

    const QString container
        = QDir::homePath() + "/Library/Containers/" + identifier + "/Data/Library/Preferences/" + identifier + ".plist";
    ASSERT_TRUE(
        QVPropertyList::writeFile(container, QVariantMap{{"Source", "container"}}, QVPropertyList::Format::Binary));
    // Both files exist by now, so this shows which one takes precedence. They are also in
    // different formats, and the reader must cope with either.
    EXPECT_EQ(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier(identifier).value("Source"), "container");
    EXPECT_TRUE(QVUserDefaults::defaultsOfApplicationWithBundleIdentifier("org.example.None").isEmpty());
}

namespace {

QVariantMap storedValues(const QString &path)
{
    return QVPropertyList::readFile(path).toMap();
}

// A file that cannot be opened gives empty bytes, the same result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef ZINNOR_SANITIZE
// A constant rather than a condition around the code, so that the case it switches off is still
// compiled in each build.
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

// Lowers this process's limit of open files to none while it lives, so that
// every open fails with EMFILE.
class NoFileDescriptorsLeft
{
public:
    NoFileDescriptorsLeft()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit none = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights. Descriptors that are already open keep
        // working.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFileDescriptorsLeft() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    // A copy would put the limit back when it is destroyed, while the first object still means it
    // to hold.
    NoFileDescriptorsLeft(const NoFileDescriptorsLeft &) = delete;
    NoFileDescriptorsLeft &operator=(const NoFileDescriptorsLeft &) = delete;

private:
    rlimit m_saved{};
};

} // namespace

TEST_F(UserDefaultsTest, FileThatCannotBeOpenedIsKeptAndLaterChangesAreMergedIntoIt)
{
    struct Case
    {
        const char *name;
        bool needsUnsanitized; // the sanitizers' runtime checks memory through a pipe of its own
        std::function<std::shared_ptr<void>(const QString &path)> fail; // the failure lasts while the result lives
    } cases[] = {
        {"no file descriptors left", true, [](const QString &) { return std::make_shared<NoFileDescriptorsLeft>(); }},
        {"no permission to read", false,
         [this](const QString &path) {
             // The superuser reads files whatever their mode.
             auto user = std::make_shared<QVTest::AsOrdinaryUser>(folder.path());
             EXPECT_TRUE(user->isOrdinary());
             QFile::setPermissions(path, {});
             // A shared_ptr made from a null pointer with a deleter still calls that deleter when
             // its last copy goes. The deleter gives the permissions back, and because it holds
             // the user object it also keeps the process an ordinary user until then.
             return std::shared_ptr<void>(nullptr, [path, user](void *) {
                 QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUnsanitized && sanitizedBuild)
            continue;
        const QString domain = QStringLiteral("test.unopenable.%1").arg(QString::fromLatin1(c.name).replace(' ', '-'));
        ASSERT_TRUE(
            QVPropertyList::writeFile(path(domain), QVariantMap{{"A", 1}, {"B", "kept"}}, QVPropertyList::Format::XML));
        const QByteArray before = fileBytes(path(domain));

        // This instance reads the file while it can still be opened. The reload during the failure
        // must not throw away what it already knows.
        QVUserDefaults loaded(domain, folder.path());
        QVTest::LogCapture log;
        // A pointer, because the instance has to be constructed during the failure and used after
        // it.
        std::unique_ptr<QVUserDefaults> defaults;
        {
            const std::shared_ptr<void> failure = c.fail(path(domain));
            loaded.reload();
            defaults = std::make_unique<QVUserDefaults>(domain, folder.path());
            defaults->setInteger(3, "C"); // cannot be merged into the file now
        }
        // The bytes are compared only after the block, since reading the file needs the descriptor
        // or the permission that the failure takes away. A file that cannot be opened is not a
        // damaged one: it is neither overwritten nor moved aside.
        EXPECT_EQ(fileBytes(path(domain)), before);
        EXPECT_TRUE(QDir(folder.path()).entryList({domain + ".plist.unreadable-*"}).isEmpty());
        EXPECT_FALSE(log.messages().isEmpty());
        EXPECT_EQ(loaded.persistentDomain(), (QVariantMap{{"A", 1}, {"B", "kept"}}));
        EXPECT_EQ(defaults->integerForKey("C"), 3);

        // Once the file opens again, changes join what it holds.
        defaults->setInteger(4, "D");
        // A and B come from the file, which this instance could not read when it started. C was
        // set during the failure and waited in memory, and D is the change that brings the write.
        // Writing only what the instance knew would have lost A and B.
        EXPECT_EQ(storedValues(path(domain)), (QVariantMap{{"A", 1}, {"B", "kept"}, {"C", 3}, {"D", 4}}));
        EXPECT_EQ(defaults->stringForKey("B"), QStringLiteral("kept"));
    }
}

TEST_F(UserDefaultsTest, FolderInPlaceOfTheFileIsLeftAlone)
{
    // A folder takes the name that the settings file would have, so nothing can be read or written
    // there. The value set below is still known in memory, and the folder is neither moved nor
    // replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir("test.folder.plist"));
    QVTest::LogCapture log;
    QVUserDefaults defaults(QStringLiteral("test.folder"), folder.path());
    defaults.setBool(true, "A");
    EXPECT_TRUE(defaults.boolForKey("A"));
    EXPECT_TRUE(QFileInfo(path("test.folder")).isDir());
    EXPECT_TRUE(QDir(folder.path()).entryList({"test.folder.plist.unreadable-*"}).isEmpty());
    EXPECT_FALSE(log.messages().isEmpty());
}

TEST_F(UserDefaultsTest, ValueThatCannotBeStoredIsRefusedAndLaterChangesAreSaved)
{
    const QString nul = QString(QChar(0));
    const QDateTime farFuture(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime farPast(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    struct Case
    {
        const char *name;
        QString key;
        QVariant value;
    } cases[] = {
        {"NUL in a string", "Bad", "a" + nul + "b"},
        {"date after the stored range", "Bad", farFuture},
        {"date before the stored range", "Bad", farPast},
        {"type without a stored form", "Bad", QUrl("https://example.org")},
        {"NUL in a string inside a list", "Bad", QVariantList{"fine", "a" + nul}},
        {"date inside a dictionary inside a list", "Bad", QVariantList{QVariantMap{{"When", farFuture}}}},
        {"NUL in a key inside a dictionary", "Bad", QVariantMap{{"k" + nul, 1}}},
        {"NUL in the key", "Bad" + nul, 1},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString domain = QStringLiteral("test.unstorable.%1").arg(index++);
        QVUserDefaults defaults(domain, folder.path());
        // A value stored beforehand shows that a refusal leaves the old one in place rather than
        // removing it.
        defaults.setString("old", "Bad");
        const QVariantMap domainBefore = defaults.persistentDomain();
        int heard = 0;
        QObject context;
        // Observes the key of the case itself, as the last case sets a key other than "Bad". A
        // refused value must not be announced as a change.
        defaults.observe(c.key, &context, [&] { ++heard; });

        QVTest::LogCapture log;
        defaults.setObject(c.value, c.key);
        EXPECT_EQ(defaults.persistentDomain(), domainBefore);
        EXPECT_EQ(heard, 0);
        EXPECT_FALSE(log.messages().isEmpty());

        // A refused value must not stay behind among the pending changes, where it would make each
        // later write fail too.
        defaults.setString("saved", "After");
        EXPECT_EQ(storedValues(path(domain)), (QVariantMap{{"Bad", "old"}, {"After", "saved"}}));
    }
}

TEST_F(UserDefaultsTest, StringsWithNoncharactersNeverCostTheStoredFile)
{
    // XML has no way to spell these characters; whether or not the value can be
    // stored, every other setting must still read back from the file.
    const QString noncharacters = QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b");
    {
        QVUserDefaults defaults(QStringLiteral("test.noncharacters"), folder.path());
        defaults.setString("yes", "Kept");
        defaults.setString(noncharacters, "Odd");
    }
    QVUserDefaults again(QStringLiteral("test.noncharacters"), folder.path());
    EXPECT_EQ(again.stringForKey("Kept"), QStringLiteral("yes"));
    const QVariant odd = again.objectForKey("Odd");
    // Either outcome is accepted, refused or stored exactly, but not a string that comes back
    // altered.
    EXPECT_TRUE(!odd.isValid() || odd == noncharacters);
    EXPECT_TRUE(QDir(folder.path()).entryList({"test.noncharacters.plist.unreadable-*"}).isEmpty());
}

TEST_F(UserDefaultsTest, TwoInstancesOfOneDomainKeepEachOthersKeys)
{
    // Both instances start before the file exists. Whatever one learns of the other's keys after
    // that, it learns from the file.
    QVUserDefaults first(QStringLiteral("test.shared"), folder.path());
    QVUserDefaults second(QStringLiteral("test.shared"), folder.path());
    QObject context;
    int secondHeardShared = 0;
    second.observe("Shared", &context, [&] { ++secondHeardShared; });

    first.setInteger(1, "Shared");
    second.setInteger(2, "Own");
    // The second instance had not heard of Shared when it wrote, so writing its own map alone
    // would have dropped that key.
    EXPECT_EQ(storedValues(path("test.shared")), (QVariantMap{{"Shared", 1}, {"Own", 2}}));
    // The second instance took in the first one's key when it wrote.
    EXPECT_EQ(second.integerForKey("Shared"), 1);
    EXPECT_EQ(secondHeardShared, 1);

    // A removal is merged too, and not undone by the other instance's next write.
    first.removeObjectForKey("Shared");
    // The second instance still holds Shared in memory at this point. Its write has to take the
    // missing key in the file as a removal and not put the old value back.
    second.setInteger(3, "Own");
    EXPECT_EQ(storedValues(path("test.shared")), (QVariantMap{{"Own", 3}}));
    EXPECT_FALSE(second.objectForKey("Shared").isValid());

    // The later writer of one key wins.
    first.setString("first", "Both");
    second.setString("second", "Both");
    EXPECT_EQ(storedValues(path("test.shared")).value("Both"), "second");
}

namespace {

// How many keys each writer of ProcessesWritingOneDomainKeepEachOthersKeys sets,
// each with a write of its own.
constexpr int KeysPerWriter = 50;

void writeNumberedKeys(const QString &folder, const QString &prefix)
{
    // The writers share one domain and so compete for one file, while the prefix keeps their keys
    // apart. A key missing at the end was therefore lost by a write, not replaced by another
    // writer.
    QVUserDefaults defaults(QStringLiteral("test.processes"), folder);
    for (int i = 0; i < KeysPerWriter; ++i)
        defaults.setInteger(i, prefix + QString::number(i));
}

} // namespace

// Not a test of its own: the writer that ProcessesWritingOneDomainKeepEachOthersKeys
// starts in other processes.
TEST(UserDefaultsWriterProcess, DISABLED_WritesNumberedKeys)
{
    const QString folder = qEnvironmentVariable("ZINNOR_TEST_DEFAULTS_FOLDER");
    const QString prefix = qEnvironmentVariable("ZINNOR_TEST_DEFAULTS_PREFIX");
    // Both values come from the process that starts this one. Run without them, for example by
    // hand with the disabled tests turned on, the test fails here and writes nothing.
    ASSERT_FALSE(folder.isEmpty() || prefix.isEmpty());
    writeNumberedKeys(folder, prefix);
}

TEST_F(UserDefaultsTest, ProcessesWritingOneDomainKeepEachOthersKeys)
{
    const QStringList prefixes{"first", "second"};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : prefixes) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZINNOR_TEST_DEFAULTS_FOLDER", folder.path());
        environment.insert("ZINNOR_TEST_DEFAULTS_PREFIX", prefix);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program with a filter for the writer alone. The filter is not enough on
        // its own, as GoogleTest skips tests named DISABLED_ unless the first option is given.
        process->start(QCoreApplication::applicationFilePath(),
                       {"--gtest_also_run_disabled_tests",
                        "--gtest_filter=UserDefaultsWriterProcess.DISABLED_WritesNumberedKeys"});
        ASSERT_TRUE(process->waitForStarted());
        writers.push_back(std::move(process));
    }
    // The parent writes before it waits for the others, so that three processes can be writing at
    // the same time.
    writeNumberedKeys(folder.path(), "parent");
    for (const auto &writer : writers) {
        EXPECT_TRUE(writer->waitForFinished(120'000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().toStdString();
    }

    const QVariantMap stored = storedValues(path("test.processes"));
    QStringList lost;
    for (const QString &prefix : prefixes + QStringList{"parent"}) {
        for (int i = 0; i < KeysPerWriter; ++i) {
            const QString key = prefix + QString::number(i);
            // A missing key gives an invalid variant, which differs from every number, 0 included,
            // so a lost first key is noticed as well.
            if (stored.value(key) != i)
                lost << key;
        }
    }
    EXPECT_EQ(lost, QStringList());
    // 150 entries: 50 for each of two child processes and 50 for the parent. Together with the
    // empty list of lost keys, this rules out stray entries.
    EXPECT_EQ(stored.size(), 3 * KeysPerWriter);
    EXPECT_FALSE(QFile::exists(path("test.processes") + ".lock"));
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
            // The same text serves as a key, since keys are written into the file too and need the
            // same care as values.
            defaults.setString(c.text, c.text);
            defaults.setInteger(3, "Count");
        }
        // The capture begins after the writing, so the check below concerns reading alone: a file
        // that the store wrote itself must load without a message.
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
    // The byte E9 is é in ISO-8859-1 but not valid UTF-8 in this place, so the name reads
    // correctly only if the declared encoding is followed.
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Name</key><string>caf\xE9</string>"
               "<key>Large</key><integer>18446744073709551615</integer>"
               "<key>Negative</key><integer>-1</integer></dict></plist>\n");
    file.close();
    QVTest::LogCapture log;
    QVUserDefaults others(QStringLiteral("test.others"), folder.path());
    EXPECT_EQ(others.stringForKey("Name"), QString::fromUtf8("café"));
    // 18446744073709551615 is 2^64 - 1, beyond qint64. It comes back as the nearest double, which
    // is 2^64, instead of wrapping round to -1, the value that the next key really has.
    EXPECT_EQ(others.objectForKey("Large"), QVariant(18446744073709551615.0));
    EXPECT_EQ(others.objectForKey("Large").typeId(), QMetaType::Double);
    EXPECT_EQ(others.objectForKey("Negative"), QVariant(qint64(-1)));
    EXPECT_TRUE(log.messages().isEmpty());

    EXPECT_TRUE(QDir(folder.path()).entryList({"*.unreadable-*"}).isEmpty());
}

TEST_F(UserDefaultsTest, SettingsFileAndTheFoldersMadeForItAreTheUsersAlone)
{
    // With this mask, files and folders made with the usual modes would come out as 0644 and 0755.
    // The stricter modes checked below must therefore be asked for by the store.
    const QVTest::Umask umask(022);
    // Two levels are missing, so the check covers the parent folder made on the way as well as the
    // last one.
    const QString config = folder.filePath("config/sub");
    const QString file = config + "/test.private.plist";
    {
        QVUserDefaults defaults(QStringLiteral("test.private"), config);
        defaults.setString("sk-123", "APIKey");
    }
    EXPECT_EQ(QVTest::fileMode(file), 0600);
    EXPECT_EQ(QVTest::fileMode(folder.filePath("config")), 0700);
    EXPECT_EQ(QVTest::fileMode(config), 0700);

    // A file that others could read is narrowed by the next write, which says so once.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // Constructed before the capture starts, so that only messages from the two writes are
    // counted. The first write finds 0644, narrows it and says so; the second finds 0600 and has
    // nothing to say.
    QVUserDefaults defaults(QStringLiteral("test.private"), config);
    QVTest::LogCapture log;
    defaults.setString("sk-456", "APIKey");
    defaults.setString("sk-789", "APIKey");
    EXPECT_EQ(QVTest::fileMode(file), 0600);
    EXPECT_EQ(log.messages().size(), 1) << log.messages().join('\n').toStdString();
    EXPECT_EQ(storedValues(file), (QVariantMap{{"APIKey", "sk-789"}}));
}

namespace {

using SettingsWriteFailure = std::function<std::shared_ptr<void>(const QString &folder)>;

// A settings file with one value, a change made while writes fail, and one
// made after they work again: reports whether the file kept its bytes through
// the failure, whether the program still knows the change, and what the file
// holds in the end.
QByteArray changeSettingsWhileWritesFail(const QString &folder, const SettingsWriteFailure &failure)
{
    const QString path = folder + "/test.full.plist";
    QVUserDefaults defaults(QStringLiteral("test.full"), folder);
    defaults.setString("kept", "A");
    const QByteArray before = fileBytes(path);
    bool kept = false;
    {
        const std::shared_ptr<void> failing = failure(folder);
        // 2000 characters make the file larger than the 1024 bytes that one of the failures
        // allows. The length also serves as the mark by which the report shows that the value is
        // still known.
        defaults.setString(QString(2000, u'b'), "B");
        // Compared while the failure lasts, as the later write changes the file.
        kept = fileBytes(path) == before;
    }
    defaults.setString("c", "C");
    const QVariantMap stored = storedValues(path);
    // Everything goes into one line of text, so each case can be checked with a single comparison.
    // The keys come out sorted, as a QVariantMap keeps them in order.
    return "kept: " + QByteArray(kept ? "yes" : "no") + "; known: " + QByteArray::number(defaults.stringForKey("B").size()) + "; stored: "
        + stored.keys().join(',').toUtf8() + "; A: " + stored.value("A").toString().toUtf8();
}

} // namespace

TEST_F(UserDefaultsTest, WriteThatFailsForWantOfSpaceKeepsTheSettingsFile)
{
    const struct
    {
        const char *name;
        std::function<std::optional<QByteArray>()> run; // nothing when it cannot run here
    } cases[] = {
        {"a file-size limit stops the write",
         [this] {
             return std::optional(changeSettingsWhileWritesFail(folder.path(), [](const QString &) {
                 // Room for the lock file, not for the settings.
                 return std::make_shared<QVTest::FileSizeLimit>(1024);
             }));
         }},
        {"one free page, which the lock file takes",
         [] {
             return QVTest::onSmallFileSystem(256 * 1024, [](const QString &folder) {
                 return changeSettingsWhileWritesFail(folder, [](const QString &folder) {
                     QVTest::fillFileSystem(folder, 4096);
                     // The failure ends when the filler file is removed, which gives its space
                     // back. The name has to be that of the file that fillFileSystem makes.
                     return std::shared_ptr<void>(nullptr, [folder](void *) { QFile::remove(folder + "/filler"); });
                 });
             });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, as the domain has the same name in every case and values
        // left by an earlier one would change the report.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        const std::optional<QByteArray> report = c.run();
        // No report means that the file system could not be set up here. The case is announced and
        // skipped, not failed.
        if (!report) {
            std::cerr << "Not run on this system (no file system can be mounted): " << c.name << '\n';
            continue;
        }
        // The change is kept in memory and written with the next one.
        EXPECT_EQ(report->toStdString(), "kept: yes; known: 2000; stored: A,B,C; A: kept");
    }
}

TEST_F(UserDefaultsTest, EmptySettingsFileIsKeptAndNeverReplacedByTheDefaults)
{
    const struct
    {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"empty", ""},
        {"white space", " \n\t\n"},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString domain = QStringLiteral("test.empty.%1").arg(index++);
        QVUserDefaults running(domain, folder.path());
        // These two values reach the file and stay in the memory of the running instance. The file
        // is then overwritten from outside, which leaves that memory as the place they come back
        // from.
        running.setString("mine", "Name");
        running.setInteger(5, "Rows");
        ASSERT_TRUE(QVTest::writeFile(path(domain), c.contents));

        QVTest::LogCapture log;
        running.reload();
        // A reload that finds an empty file keeps what the instance knows; it does not take the
        // missing keys for removals.
        EXPECT_EQ(running.persistentDomain(), (QVariantMap{{"Name", "mine"}, {"Rows", 5}}));
        QVUserDefaults starting(domain, folder.path());
        // A new instance has nothing in memory and starts out empty. Unlike a truncated file, an
        // empty one is neither moved aside nor replaced, so its bytes are still the same after
        // both the reload and this start.
        EXPECT_TRUE(starting.persistentDomain().isEmpty());
        EXPECT_EQ(fileBytes(path(domain)), c.contents);
        EXPECT_TRUE(QDir(folder.path()).entryList({domain + ".plist.unreadable-*"}).isEmpty());
        EXPECT_FALSE(log.messages().isEmpty());

        // The next change puts back what the running program knows.
        running.setBool(true, "Changed");
        EXPECT_EQ(storedValues(path(domain)), (QVariantMap{{"Name", "mine"}, {"Rows", 5}, {"Changed", true}}));
    }
}

} // namespace zinnor
