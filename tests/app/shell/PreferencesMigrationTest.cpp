// The migration of earlier generations' preference files, run by main()
// before anything reads the user defaults: fixtures in a folder of their own.
#include "QVPropertyList.h"
#include "QVZRPreferencesMigration.h"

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
    migrate();
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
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
    const Case cases[] = {
        {1, 604800}, {2, 2592000},   {5, 86400}, {QStringLiteral("2"), 2592000}, {QStringLiteral("weekly"), 86400},
        {0, 86400},  {2.0, 2592000},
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
