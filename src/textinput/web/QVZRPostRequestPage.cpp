/*
 * A filled template passes through three steps: QVZRPostRequestFromURLString() splits and decodes
 * it, QVZRPostRequestPage() escapes the pieces into HTML, and QVZRWritePostRequestPage() stores
 * the bytes in a new file. No state is kept between them. Writing and removal agree only through
 * the folder, worked out anew on each call, and the file name prefix.
 */
#include "QVZRPostRequestPage.h"

#include "QVFileSystemNames.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Used for both writing and removal; a name without it would be left behind by
// QVZRRemovePostRequestPages().
const QString pagePrefix = QStringLiteral("post-request-");

// The folder, made or checked: a directory (no link) of this user's alone.
bool preparePrivateFolder(const QString &folder)
{
    const QByteArray path = QVEncodeFileName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    // lstat() does not follow a symbolic link, so a link to a directory fails S_ISDIR here.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    // Tests the bits of group and others: 0755 leaves 055 and is narrowed to 0700, while 0700
    // leaves 0 and needs no change.
    return (status.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

} // namespace

std::optional<QVZRPostRequest> QVZRPostRequestFromURLString(const QString &urlString)
{
    if (!urlString.startsWith(QLatin1String("post-")))
        return std::nullopt;
    const QString rest = urlString.mid(5);
    const qsizetype question = rest.indexOf(u'?');
    if (question < 0)
        return std::nullopt;
    QVZRPostRequest request{rest.left(question), {}};
    // "post-X?q=a&x&y=1=2" gives the action X and the fields q = "a" and y = "1=2"; x is skipped.
    for (const QString &piece : rest.mid(question + 1).split(u'&')) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        QString value = piece.mid(equals + 1);
        // Must come before the decoding: "a+b%2Bc" becomes "a b+c", whereas the other order would
        // turn the typed plus into a space too.
        value.replace(u'+', u' ');
        request.fields.append({piece.left(equals), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return request;
}

QString QVZRHTMLEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 16);
    // A single pass, so the "&" of a reference just added is not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QByteArray QVZRPostRequestPage(const QVZRPostRequest &request)
{
    QString page = QStringLiteral("<meta charset=\"utf-8\">\n<body onLoad=\"javascript:theForm.submit()\">\n"
                                  "<form method=\"post\" name=\"theForm\" action=\"%1\">\n")
                       .arg(QVZRHTMLEscaped(request.actionURL));
    // Both values go into one arg() call, so a name that itself contains "%2" is not filled in
    // with the value.
    for (const auto &[name, value] : request.fields)
        page += QStringLiteral("\t<input type=\"hidden\" name=\"%1\" value=\"%2\">\n")
                    .arg(QVZRHTMLEscaped(name), QVZRHTMLEscaped(value));
    page += QLatin1String("</form>\n</body>");
    return page.toUtf8();
}

QString QVZRPostRequestPagesFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("zinnor-post-requests"));
}

QString QVZRWritePostRequestPage(const QByteArray &page)
{
    const QString folder = QVZRPostRequestPagesFolder();
    if (!preparePrivateFolder(folder))
        return QString();
    // mkostemps() replaces the six X in this buffer, which then holds the real path; the suffix
    // length 5 passed to it is that of ".html".
    QByteArray name = QVEncodeFileName(QDir(folder).filePath(pagePrefix + QStringLiteral("XXXXXX.html")));
    // mkostemps makes the file 0600 under a name no other file has.
    const int descriptor = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (descriptor < 0)
        return QString();
    qsizetype written = 0;
    bool ok = true;
    // write() may take only part of the page, so it goes on from the bytes already written; a
    // result of 0 counts as failure and cannot loop forever.
    while (ok && written < page.size()) {
        const ssize_t result = ::write(descriptor, page.constData() + written, size_t(page.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        ok = result > 0;
        written += ok ? result : 0;
    }
    ::close(descriptor);
    if (!ok) {
        ::unlink(name.constData());
        return QString();
    }
    return QFile::decodeName(name);
}

void QVZRRemovePostRequestPages()
{
    const QDir folder(QVZRPostRequestPagesFolder());
    for (const QString &name : folder.entryList({pagePrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

} // namespace zinnor
