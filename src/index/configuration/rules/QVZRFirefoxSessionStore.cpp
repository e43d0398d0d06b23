#include "QVZRFirefoxSessionStore.h"

#include "QVPathExtensions.h"
#include "QVRegularFile.h"
#include "QVZRBrowserDataLocations.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <lz4.h>

namespace zinnor {

namespace {

constexpr char kMagic[] = "mozLz40"; // and its terminating zero: 8 bytes
constexpr qsizetype kMagicSize = sizeof(kMagic);
constexpr qsizetype kHeaderSize = kMagicSize + 4;

// The longest address taken as a page (a "data:" address can be megabytes)
// and the longest title kept.
constexpr qsizetype kMaximumURLLength = 64 * 1024;
constexpr qsizetype kMaximumTitleLength = 1024;

void setFailure(QVZRSessionStoreFailure *out, QVZRSessionStoreFailure failure)
{
    if (out)
        *out = failure;
}

// The element of a 1-based index, else the fallback index's.
QJsonValue elementAt(const QJsonArray &array, const QJsonValue &oneBasedIndex, qsizetype fallback)
{
    const qint64 index = oneBasedIndex.toInteger(0) - 1;
    if (index >= 0 && index < array.size())
        return array.at(index);
    return fallback >= 0 && fallback < array.size() ? array.at(fallback) : QJsonValue();
}

// Pages the browser shows when it shows none of the web's.
bool isEmptyPage(const QString &urlString)
{
    static const QStringList empty{QStringLiteral("about:blank"), QStringLiteral("about:newtab"),
                                   QStringLiteral("about:home"), QStringLiteral("about:privatebrowsing")};
    return urlString.isEmpty() || empty.contains(urlString);
}

} // namespace

std::optional<QByteArray> QVZRDecompressMozillaLZ4(const QByteArray &file, qint64 maximumDataSize)
{
    if (file.size() < kHeaderSize || !file.startsWith(QByteArrayView(kMagic, kMagicSize)))
        return std::nullopt;
    const auto byte = [&file](qsizetype index) { return quint32(quint8(file.at(kMagicSize + index))); };
    const quint32 declared = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const qsizetype blockSize = file.size() - kHeaderSize;
    // liblz4 counts in int; the limits keep both sizes far below its range.
    if (declared > quint64(maximumDataSize) || file.size() > QVZRFirefoxSessionStoreMaximumFileSize)
        return std::nullopt;
    QByteArray data(qsizetype(declared), Qt::Uninitialized);
    const int written = LZ4_decompress_safe(file.constData() + kHeaderSize, data.data(), int(blockSize), int(declared));
    if (written < 0 || quint32(written) != declared)
        return std::nullopt;
    return data;
}

std::optional<QVZRBrowserPage> QVZRFirefoxSessionStorePage(const QByteArray &file, QVZRSessionStoreFailure *failure)
{
    const std::optional<QByteArray> data = QVZRDecompressMozillaLZ4(file);
    const QJsonDocument document = data ? QJsonDocument::fromJson(*data) : QJsonDocument();
    if (!document.isObject()) {
        setFailure(failure, QVZRSessionStoreFailure::Damaged);
        return std::nullopt;
    }
    const QJsonObject session = document.object();
    const QJsonObject window
        = elementAt(session.value(QStringLiteral("windows")).toArray(), session.value(QStringLiteral("selectedWindow")), 0)
              .toObject();
    const QJsonObject tab
        = elementAt(window.value(QStringLiteral("tabs")).toArray(), window.value(QStringLiteral("selected")), 0).toObject();
    const QJsonArray entries = tab.value(QStringLiteral("entries")).toArray();
    const QJsonObject entry = elementAt(entries, tab.value(QStringLiteral("index")), entries.size() - 1).toObject();
    const QString urlString = entry.value(QStringLiteral("url")).toString();
    if (isEmptyPage(urlString) || urlString.size() > kMaximumURLLength) {
        setFailure(failure, QVZRSessionStoreFailure::NoPage);
        return std::nullopt;
    }
    return QVZRBrowserPage{urlString, entry.value(QStringLiteral("title")).toString().left(kMaximumTitleLength)};
}

QString QVZRFirefoxSessionStorePath()
{
    const QString places = QVZRFirefoxPlacesDatabasePath();
    if (places.isEmpty())
        return QString();
    return stringByDeletingLastPathComponent(places) + QStringLiteral("/sessionstore-backups/recovery.jsonlz4");
}

std::optional<QVZRBrowserPage> QVZRFirefoxCurrentPage(QVZRSessionStoreFailure *failure)
{
    const QString path = QVZRFirefoxSessionStorePath();
    if (path.isEmpty()) {
        setFailure(failure, QVZRSessionStoreFailure::NoProfile);
        return std::nullopt;
    }
    QVError error;
    const std::optional<QByteArray> file
        = QVReadRegularFile(path, QVZRFirefoxSessionStoreMaximumFileSize, &error);
    if (!file) {
        setFailure(failure, error.domain() == QVFileErrorDomain && error.code() == QVFileNoSuchFileError
                                ? QVZRSessionStoreFailure::NoFile
                                : QVZRSessionStoreFailure::Unreadable);
        return std::nullopt;
    }
    return QVZRFirefoxSessionStorePage(*file, failure);
}

} // namespace zinnor
