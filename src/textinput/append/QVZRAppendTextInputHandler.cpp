#include "QVZRAppendTextInputHandler.h"

#include "QVFileSystemNames.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVRegularFile.h"
#include "QVZRTextInsertion.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest file text is added to: no note or document someone types
// into comes near it, and the whole file is held in memory.
constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

void refuse(const QString &message)
{
    QVBeep();
    QVRunModalAlert({QVAlertRequest::Style::warning, QVLocalizedString(message), QString(),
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
// exist).
bool appendToFile(const QString &path, const QByteArray &bytes)
{
    const int descriptor = ::open(QVEncodeFileName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0)
        return false;
    struct stat status;
    const bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && writeAll(descriptor, bytes);
    ::close(descriptor);
    return ok;
}

// Replaces the file by the bytes: written beside it under a temporary name
// with the file's permissions, then renamed over it.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QVEncodeFileName(path);
    struct stat status;
    const bool exists = ::stat(target.constData(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return false;
    QByteArray temporary = QVEncodeFileName(QFileInfo(path).absolutePath() + QStringLiteral("/.zinnor-XXXXXX"));
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const mode_t mode = exists ? (status.st_mode & 07777) : mode_t(0666 & ~[] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }());
    const bool ok = writeAll(descriptor, bytes) && ::fchmod(descriptor, mode) == 0 && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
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
    bool written = false;
    if (item()->itemType() == QLatin1String("rtf")) {
        const std::optional<QByteArray> document
            = file ? QVZRRTFWithInsertedLines(*file, lines, atStart) : std::nullopt;
        if (!document) {
            refuse(QStringLiteral("The file cannot be read"));
            return QVZRTextInputCommitEndTextInput;
        }
        written = replaceFile(path, *document);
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
            written = missing ? appendToFile(path, combined) : replaceFile(path, combined);
        }
    }
    if (!written) {
        refuse(QStringLiteral("The text could not be written to the file"));
        return QVZRTextInputCommitEndTextInput;
    }
    if (items)
        *items = QVZRItemList{item()};
    return QVZRTextInputCommitEndTextInput;
}
