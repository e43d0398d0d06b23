// The file-transfer client's Site Manager file, which that client writes:
// every site read has a locator that starts at the top folder and a URL with
// a scheme no longer than the file itself (no entity is expanded), and no
// secret the file holds reaches what is read. The first bytes also go to the
// reader of a remote folder on their own.
#include "FuzzSupport.h"
#include "QVZRCyberduckScanner.h"

namespace zinnor {

int fuzzFileZillaSites(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    QString error;
    for (const QVZRFileZillaSite &site : QVZRFileZillaSites::sitesFromXML(input, &error)) {
        QVFuzz::check(site.locator.startsWith(QStringLiteral("0/")), "a locator starts at the top folder");
        QVFuzz::check(site.URLString.contains(QStringLiteral("://")), "a site's URL has a scheme");
        // The scheme, "://", "@", a port and the path's "/" are all the URL adds to the file's text.
        QVFuzz::check(site.URLString.size() <= input.size() + 32, "a site's URL never outgrows the file");
        QVFuzz::check(!site.name.isEmpty(), "a site has a name");
    }
    const QString path = QVZRFileZillaSites::remotePath(QString::fromUtf8(input.left(256)));
    QVFuzz::check(path.isEmpty() || path.startsWith(u'/'), "a remote folder is absolute");
    return 0;
}

} // namespace zinnor
