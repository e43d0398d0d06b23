// The migration of earlier generations' preference files, run by main()
// before anything reads the user defaults: fixtures in a folder of their own.
#include "QVPropertyList.h"
#include "QVZRPreferencesMigration.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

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

TEST_F(PreferencesMigration, FileWithoutVersionIsSetAsideAsTheThirdGeneration)
{
    const QVariantMap third3{{QStringLiteral("HotKey"), QStringLiteral("old")}};
    // Without a previous generation: no current file afterwards.
    write(current(), third3);
    migrate();
    EXPECT_FALSE(QFileInfo::exists(current()));
    EXPECT_EQ(read(third()), third3);

    // With one: it takes the current name.
    ASSERT_TRUE(QFile::remove(third()));
    const QVariantMap fourth{{QStringLiteral("UserDefaultsVersion"), 5}};
    write(current(), third3);
    write(previous(), fourth);
    migrate();
    EXPECT_EQ(read(third()), third3);
    EXPECT_EQ(read(current()), fourth);
    EXPECT_EQ(read(previous()), fourth);
}

TEST_F(PreferencesMigration, UnreadableFileIsLeftWhenTheThirdGenerationNameIsTaken)
{
    const QVariantMap kept{{QStringLiteral("Old"), 1}};
    write(third(), kept);
    write(previous(), {{QStringLiteral("UserDefaultsVersion"), 5}});
    {
        QFile file(current());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02 no property list at all");
    }
    migrate();
    QFile file(current());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x01\x02 no property list at all"));
    EXPECT_EQ(read(third()), kept);
}

TEST_F(PreferencesMigration, NonDictionaryFileIsSetAside)
{
    ASSERT_TRUE(QVPropertyList::writeFile(current(), QVariantList{1, 2}, QVPropertyList::Format::XML));
    migrate();
    EXPECT_FALSE(QFileInfo::exists(current()));
    EXPECT_EQ(QVPropertyList::readFile(third()).toList().size(), 2);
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
        bool thirdIsTheLink;
    } cases[] = {
        {"migrated layout with old keys",
         {{QStringLiteral("UserDefaultsVersion"), 6},
          {QStringLiteral("SUCheckInterval"), 2},
          {QStringLiteral("Theme"), QStringLiteral("x")}},
         {{QStringLiteral("UserDefaultsVersion"), 6},
          {QStringLiteral("SoftwareUpdateCheckInterval"), 2592000},
          {QStringLiteral("Theme"), QStringLiteral("x")}},
         false},
        {"layout without a version",
         {{QStringLiteral("SUCheckInterval"), 1}},
         {{QStringLiteral("SUCheckInterval"), 1}},
         true},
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
        QStringList expected{QStringLiteral("org.zinnor.Zinnor.plist"), QStringLiteral("org.zinnor.Zinnor4.plist")};
        if (c.thirdIsTheLink) {
            expected.append(QStringLiteral("org.zinnor.Zinnor3.plist"));
            EXPECT_EQ(QFileInfo(third()).symLinkTarget(), previous());
        }
        expected.sort();
        EXPECT_EQ(QVTest::entries(m_folder.path()), expected) << "no temporary file is left";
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
