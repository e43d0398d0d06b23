// Entry point of every test executable. Each test process runs with HOME and
// the XDG folders pointed at a fresh temporary folder, so no test can touch the
// user's real files, and with a QCoreApplication so that timers, queued calls
// and notifications have an event loop to run on.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zinnor-test-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        return 2;
    }
    // The system's MIME database is read-only shared data, not the user's:
    // the temporary data folders link to it so that file types resolve.
    QString systemMimeFolder;
    const QString systemDataFolders
        = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : systemDataFolders.split(u':', Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(folder + QStringLiteral("/mime/mime.cache"))) {
            systemMimeFolder = folder + QStringLiteral("/mime");
            break;
        }
    }
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_STATE_HOME", root + "/.local/state");
    qputenv("XDG_DATA_DIRS", root + "/.local/share-system");
    qputenv("XDG_CONFIG_DIRS", root + "/.config-system");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *folder : {"/.config", "/.local/share", "/.cache", "/.local/state"})
        QDir().mkpath(home.path() + QLatin1String(folder));

    QDir().mkpath(home.path() + QLatin1String("/.local/share-system"));
    if (!systemMimeFolder.isEmpty())
        QFile::link(systemMimeFolder, home.path() + QLatin1String("/.local/share-system/mime"));

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zinnor"));
    QCoreApplication::setApplicationName(QStringLiteral("ZinnorTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
