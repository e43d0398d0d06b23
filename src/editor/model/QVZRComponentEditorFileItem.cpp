/*
 * Tests, renames and describes single files for the editor's tables. An item stores nothing but
 * its path; type, size and image data are read from the disk on each call, so they follow changes
 * made elsewhere. validateFileName() and setFileName() are separate steps: the second does not
 * test the characters of the name, so validation has to come before it.
 */
#include "QVZRComponentEditorFileItem.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVSystemFacts.h"
#include "QVZRComponentEditorError.h"
#include "QVZROrvelleLocations.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <cerrno>
#include <cstring>

namespace zinnor {

bool QVZRIsValidFileName(const QString &name)
{
    if (name.startsWith(u'.'))
        return false;
    return !name.contains(u'/') && !name.contains(u':');
}

bool QVZRIsUnixExecutableAtPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QVFile::typeOfResolvedFileAtPath(path) == QVFileTypeExecutable;
}

bool QVZRIsImageFileAtPath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return !QImageReader::imageFormat(path).isEmpty();
}

QVZRComponentEditorFileItem::QVZRComponentEditorFileItem(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{ }

QString QVZRComponentEditorFileItem::fileName() const
{
    return QFileInfo(m_path).fileName();
}

bool QVZRComponentEditorFileItem::setFileName(const QString &name, QVError *error)
{
    // An empty or unchanged name counts as success, without touching the disk or sending the
    // signal.
    if (name.isEmpty() || name == fileName())
        return true;
    const QString target = QFileInfo(m_path).path() + u'/' + name;
    if (QVRenamePathWithoutReplacing(m_path, target).isNull()) {
        // Saved at once, since building the message below may change errno.
        const int code = errno;
        QVSetError(error, QVError(QVPOSIXErrorDomain, code,
                                  QStringLiteral("“%1” could not be renamed to “%2”: %3")
                                      .arg(fileName(), name, QString::fromLocal8Bit(strerror(code))),
                                  {{QVFilePathErrorKey, m_path}}));
        return false;
    }
    // The path changes only after the rename has succeeded, so a failure leaves the item on the
    // existing file, and receivers of the signal already read the new name.
    m_path = target;
    emit fileNameChanged();
    return true;
}

bool QVZRComponentEditorFileItem::validateFileName(const QString &name, QVError *error) const
{
    if (QVZRIsValidFileName(name))
        return true;
    QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorInvalidFileName,
                                                             {{kQVZRComponentEditorErrorRecoveryValueKey, fileName()}}));
    return false;
}

QString QVZRComponentEditorFileItem::scriptTypeIconName() const
{
    return isUnixExecutable() ? QStringLiteral("executable") : QStringLiteral("ScriptIcon");
}

QString QVZRComponentEditorFileItem::fileDetails() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return QString();
    const QString size = QLocale().formattedDataSize(info.size());
    if (!info.isFile())
        return size;
    QImageReader reader(m_path);
    if (reader.format().isEmpty())
        return size;
    // The reader gives the size without decoding the picture. A format that cannot tell it gives
    // an invalid size, and then the file size stands alone.
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.width() <= 0 || pixels.height() <= 0)
        return size;
    QString dimensions = QVZROrvelleLocalizedString(QStringLiteral("%@ × %@ pixels"));
    // Each line replaces the first “%@” still left: “%@ × %@ pixels” becomes “512 × %@ pixels”,
    // then “512 × 256 pixels”.
    dimensions.replace(dimensions.indexOf(QLatin1String("%@")), 2, QString::number(pixels.width()));
    dimensions.replace(dimensions.indexOf(QLatin1String("%@")), 2, QString::number(pixels.height()));
    return dimensions + QStringLiteral(", ") + size;
}

} // namespace zinnor

#include "moc_QVZRComponentEditorFileItem.cpp"
