/*
 * Sets up the disk and the defaults for the editor's tests and wraps property list and file access
 * in short calls. A test starts with freshActionsFolder(), passes the result and a property list
 * to writeBundle(), and reads the saved state back. Failures while preparing are recorded with
 * EXPECT, so the test goes on.
 */
#include "EditorTestSupport.h"

#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZROrvelleLocations.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zinnor {

namespace EditorTest {

QString freshActionsFolder()
{
    // Comes first so that the folder's path is not taken from a remembered location.
    QVZRResetOrvelleLocationsForTesting();
    const QString folder = QVZRUserActionsFolderPath();
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    QVUserDefaults &defaults = QVZROrvelleUserDefaults();
    // A null value clears what an earlier test stored, before the defaults are registered again.
    for (const QString &key : {QStringLiteral("preferredScriptLanguage"), QStringLiteral("myBundleIdentifier")})
        defaults.setObject(QVariant(), key);
    QVZRRegisterOrvelleDefaults();
    return folder;
}

QString writeBundle(const QString &folder, const QString &name, const QVariantMap &info)
{
    const QString bundle = folder + u'/' + name + QStringLiteral(".zraction");
    QVError error;
    EXPECT_TRUE(QVPropertyList::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), info,
                                          QVPropertyList::Format::XML, &error))
        << error.toString().toStdString();
    // The folder stays empty: the script named in the property list is not created.
    EXPECT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Scripts")));
    return bundle;
}

QVariantMap minimalActionInfo(const QString &name, const QString &identifier)
{
    return {{QStringLiteral("CFBundleName"), name},
            {QStringLiteral("CFBundleIdentifier"), identifier},
            {QStringLiteral("ZRScripts"),
             QVariantMap{{QStringLiteral("ZRDefaultScript"),
                          QVariantMap{{QStringLiteral("ZRScriptName"), QStringLiteral("default.js")}}}}}};
}

QVariantMap readPlist(const QString &path)
{
    // Anything but a dictionary gives an empty map.
    return QVPropertyList::readFile(path).toMap();
}

QByteArray fileBytes(const QString &path)
{
    return QVTest::readFile(path);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    return QVTest::writeFile(path, bytes);
}

QString templatePath(const QString &fileName)
{
    return QVZROrvelleBundle()->bundlePath() + QStringLiteral("/Script Templates/") + fileName;
}

} // namespace EditorTest

} // namespace zinnor
