// Firefox's session store, as another program leaves it: whatever the bytes,
// the decompressed data never exceeds its limit, a page found has an address
// within its length and a title within its length, and reading the bytes as
// the profile's session file gives the same answer as reading them in memory.
// The input is also taken as the JSON inside a well-formed container, so that
// the choice of window, tab and entry is fuzzed as well as the container.
#include "FuzzSupport.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRFirefoxSessionStore.h"

#include <QDir>

#include <lz4.h>

namespace zinnor {

namespace {

QByteArray container(const QByteArray &json)
{
    QByteArray block(LZ4_compressBound(int(json.size())), Qt::Uninitialized);
    const int written = LZ4_compress_default(json.constData(), block.data(), int(json.size()), int(block.size()));
    const quint32 size = quint32(json.size());
    const char header[] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0', char(size & 0xff), char(size >> 8 & 0xff),
                           char(size >> 16 & 0xff), char(size >> 24 & 0xff)};
    return QByteArray(header, sizeof(header)) + block.left(written);
}

void checkPage(const QByteArray &file)
{
    QVZRSessionStoreFailure failure = QVZRSessionStoreFailure::NoProfile;
    const std::optional<QVZRBrowserPage> page = QVZRFirefoxSessionStorePage(file, &failure);
    if (page) {
        QVFuzz::check(!page->urlString.isEmpty() && page->urlString.size() <= 64 * 1024,
                      "a page has an address of bounded length");
        QVFuzz::check(page->title.size() <= 1024, "a title is cut to its length");
    } else {
        QVFuzz::check(failure == QVZRSessionStoreFailure::Damaged || failure == QVZRSessionStoreFailure::NoPage,
                      "content that gives no page is damaged or shows none");
    }

    const QString path = QVZRFirefoxSessionStorePath();
    if (!QVFuzz::writeFile(path, file))
        return;
    QVZRSessionStoreFailure fileFailure = QVZRSessionStoreFailure::NoProfile;
    const std::optional<QVZRBrowserPage> read = QVZRFirefoxCurrentPage(&fileFailure);
    QVFuzz::check(read == page && (page || fileFailure == failure), "the file reads as its content");
    QVFuzz::check(QVFuzz::readFile(path) == file, "reading the session file leaves it as it was");
}

} // namespace

int fuzzFirefoxSessionStore(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString firefox = QVZRFirefoxSupportFolderPath();
    QVFuzz::check(firefox.startsWith(QDir::homePath() + u'/'), "the Firefox folder is in the fuzz home");
    QDir().mkpath(firefox + QStringLiteral("/fuzz.default-release/sessionstore-backups"));
    QVFuzz::writeFile(firefox + QStringLiteral("/installs.ini"), "[0]\nDefault=fuzz.default-release\n");

    const std::optional<QByteArray> decompressed = QVZRDecompressMozillaLZ4(input);
    QVFuzz::check(!decompressed || decompressed->size() <= QVZRFirefoxSessionStoreMaximumDataSize,
                  "decompressed data stays within its limit");
    checkPage(input);
    if (input.size() < 1024 * 1024) {
        const QByteArray wrapped = container(input);
        QVFuzz::check(QVZRDecompressMozillaLZ4(wrapped) == input, "a well-formed container gives its data back");
        checkPage(wrapped);
    }
    QDir(firefox).removeRecursively();
    return 0;
}

} // namespace zinnor
