#include "QVZRAppendTextInputHandler.h"

#include "QVFileSystemNames.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVRegularFile.h"
#include "QVZRApplicationSupport.h"
#include "QVZRInPlaceRewrite.h"
#include "QVZRTextInsertion.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The largest file text is added to: no note or document someone types
// into comes near it, and the whole file is held in memory.
constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

void refuse(const QString &message, const QString &informativeText = QString())
{
    QVBeep();
    QVRunModalAlert({QVAlertRequest::Style::warning, QVLocalizedString(message), informativeText,
                     {QVLocalizedString(QStringLiteral("OK"))}});
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += result;
    }
    return true;
}

// Adds the bytes at the end of the regular file (made when it does not
// exist). A write that fails takes back what it added.
bool appendToFile(const QString &path, const QByteArray &bytes)
{
    const int descriptor = ::open(QVEncodeFileName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0)
        return false;
    struct stat status;
    bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (ok && !(writeAll(descriptor, bytes) && ::fsync(descriptor) == 0)) {
        ::ftruncate(descriptor, status.st_size);
        ok = false;
    }
    ::close(descriptor);
    return ok;
}

// Where the old bytes of a file wait while it is rewritten.
QString backupFolder()
{
    return QVZRApplicationSupportPath(QStringLiteral("Backup/Text Insertions"));
}

// Rewrites the file in place: its tags, links, owner and mode stay.
bool rewriteFile(const QString &path, const QByteArray &old, const QByteArray &bytes, QVError *error)
{
    const QString folder = backupFolder();
    if (folder.isNull()) {
        QVSetError(error, QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                                  QStringLiteral("No backup of the file could be made: there is no support folder.")));
        return false;
    }
    return QVZRRewriteFileInPlace(path, old, bytes, folder, error);
}

} // namespace

QVZRAppendTextInputHandler::QVZRAppendTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRItemTextInputHandler(std::move(item))
{ }

bool QVZRAppendTextInputHandler::canAddTextToItem(const std::shared_ptr<QVZRItem> &item)
{
    static const QSet<QString> types{
        QStringLiteral("markdn"), QStringLiteral("markdown"), QStringLiteral("md"),   QStringLiteral("mdml"),
        QStringLiteral("mdown"),  QStringLiteral("mdtext"),   QStringLiteral("mdtxt"), QStringLiteral("mdwn"),
        QStringLiteral("mkd"),    QStringLiteral("mkdn"),     QStringLiteral("rtf"),  QStringLiteral("text"),
        QStringLiteral("txt"),
    };
    return item && !item->path().isEmpty() && types.contains(item->itemType());
}

QString QVZRAppendTextInputHandler::textInputTitle() const
{
    return QVLocalizedString(shouldPrependText() ? QStringLiteral("Prepend Text") : QStringLiteral("Append Text"));
}

quint64 QVZRAppendTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                              QVZRItemList *items)
{
    if (!canAddTextToItem(item()))
        return QVZRTextInputCommitEndTextInput;
    // Nothing typed adds nothing.
    if (string.isEmpty())
        return QVZRTextInputCommitEndTextInput;
    const bool atStart = shouldPrependText() || (options & QVZRLaunchOptionOption);
    const QString lines = QVZRTextInsertionLines(string);
    QString path = item()->resolvedPath();
    if (path.isEmpty())
        path = item()->path();

    QVError error;
    std::optional<QByteArray> file = QVReadRegularFile(path, maximumFileSize, &error);
    const bool missing = !file && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    if (!file && !missing) {
        refuse(QStringLiteral("The file cannot be read"));
        return QVZRTextInputCommitEndTextInput;
    }
    error = QVError();
    bool written = false;
    if (item()->itemType() == QLatin1String("rtf")) {
        const std::optional<QByteArray> document
            = file ? QVZRRTFWithInsertedLines(*file, lines, atStart) : std::nullopt;
        if (!document) {
            refuse(QStringLiteral("The file cannot be read"));
            return QVZRTextInputCommitEndTextInput;
        }
        written = rewriteFile(path, *file, *document, &error);
    } else {
        const QByteArray existing = file.value_or(QByteArray());
        const std::optional<QVZRPlainTextInsertion> insertion = QVZRInsertionIntoPlainText(existing, lines, atStart);
        if (!insertion) {
            refuse(QStringLiteral("The text cannot be written in the file's encoding"));
            return QVZRTextInputCommitEndTextInput;
        }
        if (insertion->offset == existing.size() && !missing) {
            written = appendToFile(path, insertion->bytes);
        } else {
            QByteArray combined = existing;
            combined.insert(insertion->offset, insertion->bytes);
            written = missing ? appendToFile(path, combined) : rewriteFile(path, existing, combined, &error);
        }
    }
    if (!written) {
        // The reason names the backup when the old text could not be put back.
        refuse(QStringLiteral("The text could not be written to the file"), error.localizedDescription());
        return QVZRTextInputCommitEndTextInput;
    }
    if (items)
        *items = QVZRItemList{item()};
    return QVZRTextInputCommitEndTextInput;
}

} // namespace zinnor
