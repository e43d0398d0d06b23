// The migration of earlier generations' preference files, run by main()
// before anything reads the user defaults: fixtures in a folder of their own.
#include "QVPropertyList.h"
#include "QVZRPreferencesMigration.h"
#include "QVZRUserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class PreferencesMigration : public ::testing::Test
{
protected:
    QString path(const char *name) const { return QDir(m_folder.path()).filePath(QLatin1String(name)); }
    QString current() const { return path("org.zinnor.Zinnor.plist"); }
    QString previous() const { return path("org.zinnor.Zinnor4.plist"); }
    QString third() const { return path("org.zinnor.Zinnor3.plist"); }

    static void write(const QString &file, const QVariantMap &values)
    {
        ASSERT_TRUE(QVPropertyList::writeFile(file, values, QVPropertyList::Format::XML));
    }
    static QVariantMap read(const QString &file) { return QVPropertyList::readFile(file).toMap(); }
    void migrate() const { QVZRMigratePreferenceFiles(m_folder.path()); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(PreferencesMigration, NoFilesCreatesNone)
{
    // An empty folder gets nothing at all: no file, folder, link or leftover
    // temporary file.
    migrate();
    EXPECT_EQ(QVTest::entries(m_folder.path()), QStringList());

    // A folder that is not there is not made.
    const QString missing = path("missing");
    QVZRMigratePreferenceFiles(missing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Neither the third generation's file nor another domain's file starts
    // a migration; both stay as they were.
    const QByteArray thirdBytes = "<plist version=\"1.0\"><dict><key>HotKey</key><string>old</string></dict></plist>";
    const QByteArray otherBytes
        = "<plist version=\"1.0\"><dict><key>SUCheckInterval</key><integer>1</integer></dict></plist>";
    ASSERT_TRUE(QVTest::writeFile(third(), thirdBytes));
    ASSERT_TRUE(QVTest::writeFile(path("org.example.Other.plist"), otherBytes));
    migrate();
    EXPECT_EQ(QVTest::entries(m_folder.path()),
              (QStringList{QStringLiteral("org.example.Other.plist"), QStringLiteral("org.zinnor.Zinnor3.plist")}));
    EXPECT_EQ(QVTest::readFile(third()), thirdBytes);
    EXPECT_EQ(QVTest::readFile(path("org.example.Other.plist")), otherBytes);
}

TEST_F(PreferencesMigration, PreviousGenerationIsCopiedAndKept)
{
    const QVariantMap values{{QStringLiteral("ShowDockIcon"), false}, {QStringLiteral("SUCheckInterval"), 2}};
    write(previous(), values);
    migrate();
    EXPECT_EQ(read(current()), values); // moved on the next start, not in this one
    EXPECT_EQ(read(previous()), values);
    EXPECT_FALSE(QFileInfo::exists(third()));
}

TEST_F(PreferencesMigration, SoftwareUpdateKeysMoveToTheirPresentNames)
{
    struct Case
    {
        QVariant interval;
        qint64 seconds;
    };
    // The old value is cut to a whole number (reals toward zero, text at its
    // first character that is no digit) before it is mapped.
    const Case cases[] = {
        {1, 604800},
        {2, 2592000},
        {5, 86400},
        {0, 86400},
        {-1, 86400},
        {2.0, 2592000},
        {1.7, 604800},
        {2.99, 2592000},
        {0.9, 86400},
        {-1.5, 86400},
        {1e30, 86400},
        {-1e30, 86400},
        {QStringLiteral("2"), 2592000},
        {QStringLiteral("2.5"), 2592000},
        {QStringLiteral("1.9"), 604800},
        {QStringLiteral(" 1 week"), 604800},
        {QStringLiteral("+2"), 2592000},
        {QStringLiteral("-2"), 86400},
        {QStringLiteral("weekly"), 86400},
        {QStringLiteral(""), 86400},
        {QStringLiteral("99999999999999999999"), 86400},
    };
    const QDateTime lastCheck(QDate(2020, 5, 4), QTime(3, 2, 1), QTimeZone::utc());
    for (const Case &c : cases) {
        write(current(),
              {{QStringLiteral("UserDefaultsVersion"), 6},
               {QStringLiteral("SUCheckInterval"), c.interval},
               {QStringLiteral("SUCheckAutomatically"), true},
               {QStringLiteral("SULastCheck"), lastCheck},
               {QStringLiteral("Other"), QStringLiteral("kept")}});
        migrate();
        const QVariantMap migrated = read(current());
        const QString what = c.interval.toString();
        EXPECT_EQ(migrated.value(QStringLiteral("SoftwareUpdateCheckInterval")).toLongLong(), c.seconds)
            << what.toStdString();
        EXPECT_EQ(migrated.value(QStringLiteral("SoftwareUpdateCheckInterval")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(migrated.value(QStringLiteral("SoftwareUpdateCheckAutomatically")), QVariant(true));
        EXPECT_EQ(migrated.value(QStringLiteral("SoftwareUpdateLastCheck")).toDateTime(), lastCheck);
        EXPECT_FALSE(migrated.contains(QStringLiteral("SUCheckInterval")));
        EXPECT_FALSE(migrated.contains(QStringLiteral("SUCheckAutomatically")));
        EXPECT_FALSE(migrated.contains(QStringLiteral("SULastCheck")));
        EXPECT_EQ(migrated.value(QStringLiteral("Other")), QVariant(QStringLiteral("kept")));
        EXPECT_EQ(migrated.value(QStringLiteral("UserDefaultsVersion")).toLongLong(), 6);
    }
}

TEST_F(PreferencesMigration, MigratedFileWithoutOldKeysIsNotRewritten)
{
    write(current(), {{QStringLiteral("UserDefaultsVersion"), 6}, {QStringLiteral("Theme"), QStringLiteral("x")}});
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile file(current());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray before = [&] {
        QFile file(current());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    migrate();
    EXPECT_EQ(QFileInfo(current()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    QFile file(current());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A file without "UserDefaultsVersion" that reads as a dictionary is the
// user's own, written by hand as the manual shows: its values stay as they
// are written (none of the older layouts' steps removes them), it gains the
// version and stays the settings file, also beside a previous generation's
// file.
TEST_F(PreferencesMigration, HandWrittenFileWithoutVersionIsKeptAndGainsTheVersion)
{
    const QByteArray readmeFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\"><dict>"
                                  "<key>ZinnorHotKey</key><string>Control-Option-49</string>"
                                  "</dict></plist>\n";
    const QVariantMap layoutKeys{{QStringLiteral("Theme"), QStringLiteral("org.zinnor.Zinnor.theme.Base")},
                                 {QStringLiteral("NonactivatingMode"), false},
                                 {QStringLiteral("ZinnorWindowWidth"), 640}};
    const struct
    {
        const char *name;
        QByteArray bytes;
        QVariantMap values;
        bool withPrevious;
    } cases[] = {
        {"the manual's minimal file",
         readmeFile,
         {{QStringLiteral("ZinnorHotKey"), QStringLiteral("Control-Option-49")}},
         false},
        {"beside a previous generation's file",
         readmeFile,
         {{QStringLiteral("ZinnorHotKey"), QStringLiteral("Control-Option-49")}},
         true},
        {"values that older layouts changed", QVPropertyList::toData(layoutKeys, QVPropertyList::Format::XML),
         layoutKeys, false},
        {"a binary file", QVPropertyList::toData(layoutKeys, QVPropertyList::Format::Binary), layoutKeys, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder.path()));
        ASSERT_TRUE(QVTest::writeFile(current(), c.bytes));
        if (c.withPrevious)
            write(previous(), {{QStringLiteral("UserDefaultsVersion"), 5}, {QStringLiteral("Old"), 1}});
        QVPropertyList::Format format = QVPropertyList::Format::XML;
        ASSERT_TRUE(QVPropertyList::readFile(current(), nullptr, &format).isValid());

        QVTest::LogCapture log;
        migrate();
        QVariantMap expected = c.values;
        expected.insert(QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion);
        QVPropertyList::Format formatAfter = QVPropertyList::Format::XML;
        EXPECT_EQ(QVPropertyList::readFile(current(), nullptr, &formatAfter).toMap(), expected);
        EXPECT_EQ(formatAfter, format) << "written back in the form it was read in";
        EXPECT_FALSE(QFileInfo::exists(third()));
        QStringList entries{QStringLiteral("org.zinnor.Zinnor.plist")};
        if (c.withPrevious)
            entries.append(QStringLiteral("org.zinnor.Zinnor4.plist"));
        EXPECT_EQ(QVTest::entries(m_folder.path()), entries) << "no temporary file is left";
        EXPECT_EQ(log.messages().filter(current()).size(), 1) << log.messages().join(u'\n').toStdString();

        // The next start finds a file of the present layout and leaves it be.
        const QByteArray migrated = QVTest::readFile(current());
        migrate();
        EXPECT_EQ(QVTest::readFile(current()), migrated);
    }
}

// Bytes that are no property-list dictionary are set aside under the third
// generation's name, saying where, and a previous generation's file takes
// their place.
TEST_F(PreferencesMigration, DamagedFileIsSetAsideAndTheLogNamesWhere)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"no property list", "\x01\x02 no property list at all"},
        {"a cut-off dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ZinnorHotKey</key>"},
        {"an array", QVPropertyList::toData(QVariantList{1, 2}, QVPropertyList::Format::XML)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool withPrevious : {false, true}) {
            QDir(m_folder.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(m_folder.path()));
            ASSERT_TRUE(QVTest::writeFile(current(), c.bytes));
            const QVariantMap fourth{{QStringLiteral("UserDefaultsVersion"), 5}};
            if (withPrevious)
                write(previous(), fourth);
            QVTest::LogCapture log;
            migrate();
            EXPECT_EQ(QVTest::readFile(third()), c.bytes);
            if (withPrevious)
                EXPECT_EQ(read(current()), fourth);
            else
                EXPECT_FALSE(QFileInfo::exists(current()));
            const QStringList lines = log.messages().filter(third());
            ASSERT_EQ(lines.size(), 1) << log.messages().join(u'\n').toStdString();
            EXPECT_TRUE(lines.first().contains(current())) << lines.first().toStdString();
        }
    }
}

// A settings file that cannot be read at all (a folder in its place, no
// access) holds nothing to judge: it stays where it is.
TEST_F(PreferencesMigration, UnreadableSettingsStayInPlace)
{
    ASSERT_TRUE(QDir().mkpath(current()));
    migrate();
    EXPECT_TRUE(QFileInfo(current()).isDir());
    EXPECT_FALSE(QFileInfo::exists(third()));
    ASSERT_TRUE(QDir().rmdir(current()));

    const QByteArray bytes = "<plist version=\"1.0\"><dict><key>ShowDockIcon</key><false/></dict></plist>";
    ASSERT_TRUE(QVTest::writeFile(current(), bytes));
    ASSERT_TRUE(QFile::setPermissions(current(), QFileDevice::WriteOwner));
    {
        const QVTest::AsOrdinaryUser user(m_folder.path());
        ASSERT_TRUE(user.isOrdinary());
        migrate();
    }
    EXPECT_FALSE(QFileInfo::exists(third()));
    ASSERT_TRUE(QFile::setPermissions(current(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(QVTest::readFile(current()), bytes);
}

// A current name that is a symbolic link to the previous generation's file:
// the migration puts a file of its own in the link's place and never writes
// through the link, so the previous generation's file stays byte for byte.
TEST_F(PreferencesMigration, CurrentLinkToThePreviousGenerationIsReplacedNotWrittenThrough)
{
    const struct
    {
        const char *name;
        QVariantMap previousValues;
        QVariantMap currentAfter;
    } cases[] = {
        {"migrated layout with old keys",
         {{QStringLiteral("UserDefaultsVersion"), 6},
          {QStringLiteral("SUCheckInterval"), 2},
          {QStringLiteral("Theme"), QStringLiteral("x")}},
         {{QStringLiteral("UserDefaultsVersion"), 6},
          {QStringLiteral("SoftwareUpdateCheckInterval"), 2592000},
          {QStringLiteral("Theme"), QStringLiteral("x")}}},
        {"layout without a version",
         {{QStringLiteral("SUCheckInterval"), 1}},
         {{QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
          {QStringLiteral("SoftwareUpdateCheckInterval"), 604800}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder.path()));
        write(previous(), c.previousValues);
        const QByteArray previousBytes = QVTest::readFile(previous());
        ASSERT_TRUE(QFile::link(previous(), current()));

        migrate();
        EXPECT_EQ(QVTest::readFile(previous()), previousBytes);
        EXPECT_FALSE(QFileInfo(previous()).isSymLink());
        const QFileInfo currentInfo(current());
        EXPECT_FALSE(currentInfo.isSymLink());
        EXPECT_TRUE(currentInfo.isFile());
        EXPECT_EQ(read(current()), c.currentAfter);
        EXPECT_EQ(QVTest::entries(m_folder.path()),
                  (QStringList{QStringLiteral("org.zinnor.Zinnor.plist"), QStringLiteral("org.zinnor.Zinnor4.plist")}))
            << "no temporary file is left";
    }
}

// Copying the previous generation's file in never replaces or follows what
// is at the current name, and reads only a regular file.
TEST_F(PreferencesMigration, CopyNeitherFollowsALinkNorReadsAFifo)
{
    // A dangling link at the current name: nothing is made where it points.
    write(previous(), {{QStringLiteral("UserDefaultsVersion"), 5}});
    const QByteArray previousBytes = QVTest::readFile(previous());
    const QString elsewhere = path("elsewhere.plist");
    ASSERT_TRUE(QFile::link(elsewhere, current()));
    migrate();
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(QFileInfo(current()).symLinkTarget(), elsewhere);
    EXPECT_EQ(QVTest::readFile(previous()), previousBytes);
    ASSERT_TRUE(QFile::remove(current()));
    ASSERT_TRUE(QFile::remove(previous()));

    // A FIFO in the previous generation's place is not read: the program
    // starts without waiting, and without a current file.
    ASSERT_TRUE(QVTest::makeFifo(previous()));
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(previous(), [this] { migrate(); }));
    EXPECT_FALSE(QFileInfo::exists(current()));
    EXPECT_EQ(QVTest::entries(m_folder.path()), QStringList{QStringLiteral("org.zinnor.Zinnor4.plist")});
}

TEST(PreferencesFolder, FollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/some/where");
    EXPECT_EQ(QVZRPreferencesFolder(), QStringLiteral("/some/where"));
    qputenv("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(QVZRPreferencesFolder(),
              QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral(".config")));
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace zinnor
