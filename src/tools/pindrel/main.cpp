// pindrel <scheme:> | <URL>
//
// Prints the absolute path of the desktop entry of the application that opens
// URLs of the scheme (or the URL), with no newline, and exits 0. A "file:"
// URL asks for the application of the file's MIME type; any other scheme for
// the handler of "x-scheme-handler/<scheme>", by the precedence of the
// mimeapps.list files. The last argument counts; an argument that is no
// UTF-8 or no URL, or one that no application opens, exits 1 and prints
// nothing. Without an argument it prints its usage and exits 1. Nothing is
// written to standard error: scripts read the output as it stands.
#include "QVDesktopApplications.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QString>
#include <QStringDecoder>
#include <QUrl>
#include <cstdio>

namespace zinnor {

namespace {

void silence(QtMsgType, const QMessageLogContext &, const QString &) { }

void printUsage(const char *program)
{
    std::printf("Usage: %s <scheme>\n", program);
    std::printf("\n");
    std::printf("        Prints the path to the default application that handles the given URL\n");
    std::printf("        scheme to stdout. If none exits, exits with status code 1.\n");
    std::printf("\n");
    std::printf("Arguments:\n");
    std::printf("        <scheme> is the URL scheme for which to find the default application:\n");
    std::printf("            http: (note the colon at the end)\n");
    std::printf("            http://www.example.org/\n");
}

QString applicationForURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return QString();
    if (scheme == QLatin1String("file")) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            return QString();
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(path));
        return QVDesktopApplications::defaultApplicationPathForMimeType(type.name());
    }
    return QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("x-scheme-handler/") + scheme);
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    qInstallMessageHandler(silence);
    if (argc < 2) {
        printUsage(argv[0]);
        return 1;
    }
    const QByteArray bytes(argv[argc - 1]);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.isEmpty())
        return 1;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return 1;
    const QString application = applicationForURL(url);
    if (application.isEmpty())
        return 1;
    const QByteArray path = QFileInfo(application).absoluteFilePath().toUtf8();
    std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
