#include "QVLoginItem.h"

#include "QVAtomicFile.h"
#include "QVDesktopEntry.h"
#include "QVSystemLogging.h"
#include "QVXDGBaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zinnor {

namespace {

// The program as one argument of an Exec line, written as a desktop entry
// value: always quoted (a path may hold any reserved character), the
// characters the quoting reserves escaped with a backslash, "%" doubled
// (else it would start a field code), then every backslash doubled for the
// value's own escapes.
QString execArgument(const QString &path)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace

QVLoginItem &QVLoginItem::shared()
{
    static QVLoginItem item;
    return item;
}

QString QVLoginItem::entryPath()
{
    return QVXDGBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/")
        + entryIdentifier() + QStringLiteral(".desktop");
}

std::optional<QByteArray> QVLoginItem::entryContent(const QString &programPath, QVError *error)
{
    if (!QDir::isAbsolutePath(programPath)) {
        QVSetError(error, QVError(QVLoginItemErrorDomain, 1,
                                  QStringLiteral("The program \"%1\" is not given by its full path").arg(programPath)));
        return std::nullopt;
    }
    for (const QChar c : programPath) {
        if (c.category() == QChar::Other_Control) {
            QVSetError(error, QVError(QVLoginItemErrorDomain, 2,
                                      QStringLiteral("The path of the program \"%1\" holds a control character, "
                                                     "which a desktop entry cannot start")
                                          .arg(programPath)));
            return std::nullopt;
        }
    }
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Zinnor\n"
                                        "Comment=Find and open applications, files and more by typing\n"
                                        "Exec=%1\n"
                                        "Icon=zinnor\n"
                                        "Terminal=false\n"
                                        "StartupNotify=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execArgument(programPath));
    return text.toUtf8();
}

bool QVLoginItem::isEnabled() const
{
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(entryPath());
    return entry && !entry->isHidden()
        && entry->value(QStringLiteral("X-GNOME-Autostart-enabled")).trimmed() != QLatin1String("false");
}

bool QVLoginItem::setEnabled(bool enabled, QVError *error, const QString &programPath)
{
    const QString path = entryPath();
    if (enabled) {
        const QString program = programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
        const std::optional<QByteArray> content = entryContent(program, error);
        if (!content || !QVMakeFolderPath(QFileInfo(path).path(), QVFileAccess::Default, error)
            || !QVWriteFileAtomically(path, *content, QVFileAccess::Default, error))
            return false;
        qCInfo(lcSystem) << "Zinnor starts at login:" << path << "runs" << program;
    } else {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
            const int code = errno;
            QVSetError(error, QVError(QVPOSIXErrorDomain, code,
                                      QStringLiteral("%1 could not be removed: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(code)))));
            return false;
        }
        qCInfo(lcSystem) << "Zinnor no longer starts at login:" << path << "is gone";
    }
    emit enabledChanged(enabled);
    return true;
}

} // namespace zinnor

#include "moc_QVLoginItem.cpp"
