#include "QVResourcePath.h"

#include <QCoreApplication>
#include <QFileInfo>

QString QVResourcePath(const QString &name, const QString &extension)
{
    QString folder = qEnvironmentVariable("ZINNOR_RESOURCE_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zinnor");
    const QString fileName = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    const QFileInfo info(folder + QLatin1Char('/') + fileName);
    return info.isFile() ? info.absoluteFilePath() : QString();
}
