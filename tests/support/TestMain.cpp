// Entry point of every test executable. Each test process runs with HOME and
// the XDG folders pointed at a fresh temporary folder, so no test can touch the
// user's real files, and with a QCoreApplication so that timers, queued calls
// and notifications have an event loop to run on.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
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

    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QDir().mkpath(home->path() + QLatin1String("/.local/share-system"));
    if (!systemMimeFolder.isEmpty())
        QFile::link(systemMimeFolder, home->path() + QLatin1String("/.local/share-system/mime"));

    QCoreApplication app(argc, argv);
    QVTest::nameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
