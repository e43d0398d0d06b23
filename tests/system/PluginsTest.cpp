// The large libraries of other projects that the system layer wraps come in
// plugins loaded on first use: each loads from the build tree and works;
// without one, its feature gives nothing, the log names the missing file
// once, and nothing crashes.
#include "EnvironmentGuard.h"
#include "MusicTestFiles.h"
#include "QVCalendarDefaults.h"
#include "QVCompletionSound.h"
#include "QVICalendarReader.h"
#include "QVMusicTrackTags.h"
#include "QVOnlineAccountDrives.h"
#include "QVPhotoMetadata.h"
#include "QVPlugin.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct Plugin
{
    const char *name;
    const char *function;
};

const Plugin systemPlugins[] = {
    {"gio", "QVGioLibrary1Instance"},
    {"icalendar", "QVICalendarLibrary1Instance"},
    {"music-tags", "QVMusicTagsLibrary1Instance"},
    {"photo-metadata", "QVPhotoMetadataLibrary1Instance"},
    {"sound", "QVSoundLibrary1Instance"},
    {"tracker", "QVTrackerLibrary2Instance"},
};

const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:dentist\r\nSUMMARY:Dentist\r\n"
                            "DTSTART:20260105T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// A tagged WAV file's bytes.
QByteArray taggedTrack(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("track.wav"));
    MusicTestTags tags;
    tags.title = QStringLiteral("Morning");
    if (!MusicTestFiles::writeTaggedWAV(path, tags))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Plugins, EachLoadsFromTheBuildTreeAndWorks)
{
    for (const Plugin &plugin : systemPlugins) {
        SCOPED_TRACE(plugin.name);
        EXPECT_TRUE(QFileInfo(QVPlugins::path(plugin.name)).isFile());
        EXPECT_NE(QVPlugins::symbol(plugin.name, plugin.function), nullptr);
    }
    const QList<QVCalendarEntry> entries = QVICalendarReader::readEntries(calendar);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().summary, QStringLiteral("Dentist"));

    QTemporaryDir folder;
    const QByteArray track = taggedTrack(folder);
    ASSERT_FALSE(track.isEmpty());
    const std::optional<QVMusicTrackTags> tags = QVParseMusicTrackTags(track, QStringLiteral("track.wav"));
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->title, QStringLiteral("Morning"));
    const std::optional<QVMusicTrackTags> read = QVReadMusicTrackTags(folder.filePath(QStringLiteral("track.wav")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, QStringLiteral("Morning"));
}

TEST(Plugins, WithoutOneItsFeatureGivesNothingAndTheLogNamesTheFileOnce)
{
    QTemporaryDir folder;
    const QByteArray track = taggedTrack(folder);
    ASSERT_FALSE(track.isEmpty());
    QVTest::LogCapture log;
    const QVTest::WithoutPlugins without;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString error;
        EXPECT_TRUE(QVICalendarReader::readEntries(calendar, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QVParseMusicTrackTags(track, QStringLiteral("track.wav")));
        EXPECT_FALSE(QVReadMusicTrackTags(folder.filePath(QStringLiteral("track.wav"))));
        EXPECT_TRUE(QVReadEmbeddedArtwork(folder.filePath(QStringLiteral("track.wav")), QSize(64, 64)).isNull());
        EXPECT_FALSE(QVParsePhotoMetadata(QByteArray("\xff\xd8\xff\xe0 not much of a photo")));
        QVPlayCompletionSound();
        QVPlaySoundEffect(QString(), "complete");
    }
    for (const char *plugin : {"icalendar", "music-tags", "photo-metadata", "sound"}) {
        SCOPED_TRACE(plugin);
        EXPECT_EQ(without.mentions(log.messages(), plugin), 1);
    }
    // The holding of tasks needs no library.
    EXPECT_TRUE(QVICalendarReader::holdsTasks("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));
}

TEST(Plugins, OneOfAnotherInterfaceIsNotCalled)
{
    // A file under the plugin's name that lacks the interface's function,
    // as one left by a build whose interface had another version.
    const QString other = QVPlugins::path("sound");
    QVTest::LogCapture log;
    const QVTest::WithoutPlugins without;
    ASSERT_TRUE(QFile::copy(other, without.path("icalendar")));
    QString error;
    EXPECT_TRUE(QVICalendarReader::readEntries(calendar, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(without.mentions(log.messages(), "icalendar"), 1);
    EXPECT_EQ(QVPlugins::symbol("icalendar", "QVICalendarLibrary1Instance"), nullptr);
}

TEST(Plugins, OtherProgramsSettingsAreReadThroughTheirPluginAndNothingWithoutIt)
{
    // The calendar program's settings schema, with a default reminder of
    // 15 hours, in a folder of its own; its values come from the schema's
    // defaults (the memory back end keeps the user's settings out).
    QTemporaryDir schemas;
    QFile schema(schemas.filePath(QStringLiteral("org.gnome.evolution.calendar.gschema.xml")));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write(R"(<schemalist>
  <schema id="org.gnome.evolution.calendar" path="/org/gnome/evolution/calendar/">
    <key name="use-default-reminder" type="b"><default>true</default></key>
    <key name="default-reminder-interval" type="i"><default>15</default></key>
    <key name="default-reminder-units" type="s"><default>'hours'</default></key>
  </schema>
</schemalist>
)");
    schema.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas.path()}), 0);
    const QVTest::EnvironmentGuard folder("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas.path()));
    const QVTest::EnvironmentGuard backend("GSETTINGS_BACKEND", "memory");
    QVCalendarResetDefaultReminderForTesting();
    {
        QVTest::LogCapture log;
        const QVTest::WithoutPlugins without;
        EXPECT_FALSE(QVCalendarDefaultReminderSeconds());
        EXPECT_TRUE(QVOnlineAccountDrives::mountedDrives().isEmpty());
        EXPECT_EQ(without.mentions(log.messages(), "gio"), 1);
    }
    EXPECT_EQ(QVCalendarDefaultReminderSeconds(), std::optional<qint64>(15 * 3600));
}

} // namespace zinnor
