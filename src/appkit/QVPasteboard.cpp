#include "QVPasteboard.h"

#include "QVDispatchQueue.h"
#include "QVKeyedArchive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace zinnor {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kIndexSetClass = QStringLiteral("NSIndexSet");

std::optional<bool> wholeWritesForTesting;

QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The URLs of a "text/uri-list" body (RFC 2483): one per line, "#" lines
// are comments.
QList<QUrl> urlsOfUriList(const QByteArray &data)
{
    QList<QUrl> urls;
    for (QByteArray line : data.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
    }
    return urls;
}

void copyFormats(const QMimeData *from, QMimeData *to)
{
    if (!from)
        return;
    for (const QString &format : from->formats())
        to->setData(format, from->data(format));
}

// The ranges sorted and merged; nothing when one has a negative index or
// ends beyond the largest qint64 (so that no end overflows).
std::optional<QVIndexSet> normalizedIndexSet(QVIndexSet ranges)
{
    for (const QVIndexRange &range : std::as_const(ranges)) {
        if (range.location < 0 || range.length < 0
            || range.length > std::numeric_limits<qint64>::max() - range.location)
            return std::nullopt;
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const QVIndexRange &a, const QVIndexRange &b) { return a.location < b.location; });
    QVIndexSet merged;
    for (const QVIndexRange &range : std::as_const(ranges)) {
        if (range.length == 0)
            continue;
        if (!merged.isEmpty() && range.location <= merged.last().location + merged.last().length) {
            QVIndexRange &last = merged.last();
            last.length = std::max(last.location + last.length, range.location + range.length) - last.location;
        } else {
            merged.append(range);
        }
    }
    return merged;
}

} // namespace

QVPasteboard::QVPasteboard(QString name, bool general)
    : m_name(std::move(name))
    , m_general(general)
{
    if (!general) {
        m_privateData = std::make_unique<QMimeData>();
        return;
    }
    if (QClipboard *clipboard = systemClipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                clipboardChanged();
        });
    }
}

QVPasteboard::~QVPasteboard() = default;

QVPasteboard &QVPasteboard::generalPasteboard()
{
    // Lives as long as the process; made on the main thread.
    static QVPasteboard *general = new QVPasteboard(QStringLiteral("Apple CFPasteboard general"), true);
    return *general;
}

std::shared_ptr<QVPasteboard> QVPasteboard::temporaryPasteboard()
{
    const QString name = QStringLiteral("QVPasteboard-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return std::shared_ptr<QVPasteboard>(new QVPasteboard(name, false));
}

std::shared_ptr<QVPasteboard> QVPasteboard::temporaryPasteboardWithString(const QString &string)
{
    std::shared_ptr<QVPasteboard> pasteboard = temporaryPasteboard();
    zinnor::setString(*pasteboard, string);
    return pasteboard;
}

std::shared_ptr<QVPasteboard> QVPasteboard::pasteboardWithMimeData(const QMimeData *data)
{
    std::shared_ptr<QVPasteboard> pasteboard = temporaryPasteboard();
    copyFormats(data, pasteboard->m_privateData.get());
    return pasteboard;
}

std::shared_ptr<QVPasteboard> QVPasteboard::dragPasteboard()
{
    std::shared_ptr<QVPasteboard> pasteboard = temporaryPasteboard();
    pasteboard->m_drag = true;
    return pasteboard;
}

void QVPasteboard::clipboardChanged()
{
    ++m_changeCount;
    emit changed();
}

bool QVPasteboard::takesWholeWritesOnly()
{
    if (wholeWritesForTesting)
        return *wholeWritesForTesting;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QVPasteboard::setTakesWholeWritesOnlyForTesting(std::optional<bool> whole)
{
    wholeWritesForTesting = whole;
}

const QMimeData *QVPasteboard::currentData() const
{
    if (!m_general)
        return m_privateData.get();
    if (m_pendingData)
        return m_pendingData.get();
    QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

QMimeData *QVPasteboard::writableData()
{
    if (!m_general)
        return m_privateData.get();
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return nullptr;
    // While the clipboard still holds what this process put there, new types
    // are added to that object: the clipboard hands out its contents when
    // another application asks, so it sees them without a change of owner.
    if (m_ownedClipboardData && clipboard->mimeData(QClipboard::Clipboard) == m_ownedClipboardData.data())
        return m_ownedClipboardData.data();
    auto *data = new QMimeData;
    copyFormats(clipboard->mimeData(QClipboard::Clipboard), data);
    m_ownedClipboardData = data;
    clipboard->setMimeData(data, QClipboard::Clipboard);
    return data;
}

qint64 QVPasteboard::clearContents()
{
    if (!m_general) {
        m_privateData = std::make_unique<QMimeData>();
        return ++m_changeCount;
    }
    if (m_writingDepth > 0 && takesWholeWritesOnly()) {
        // Counted when the writes are handed.
        m_pendingData = std::make_unique<QMimeData>();
        return m_changeCount + 1;
    }
    if (QClipboard *clipboard = systemClipboard()) {
        auto *data = new QMimeData;
        m_ownedClipboardData = data;
        // The clipboard announces the change, which counts it.
        clipboard->setMimeData(data, QClipboard::Clipboard);
    }
    return m_changeCount;
}

QStringList QVPasteboard::mimeTypes() const
{
    const QMimeData *data = currentData();
    return data ? data->formats() : QStringList();
}

QStringList QVPasteboard::types() const
{
    QStringList types;
    const QMimeData *data = currentData();
    if (!data)
        return types;
    for (const QString &format : data->formats()) {
        const QString type = QVPasteboardTypeForMimeType(format);
        if (!types.contains(type))
            types.append(type);
        if (format == kUriList && !types.contains(QVPasteboardTypeFileURL)) {
            const QList<QUrl> urls = urlsOfUriList(data->data(format));
            if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
                types.append(QVPasteboardTypeFileURL);
        }
    }
    return types;
}

bool QVPasteboard::hasType(const QString &type) const
{
    return types().contains(type);
}

QByteArray QVPasteboard::dataForType(const QString &type) const
{
    const QMimeData *data = currentData();
    const QString format = QVMimeTypeForPasteboardType(type);
    if (!data || !data->hasFormat(format))
        return QByteArray();
    QByteArray bytes = data->data(format);
    return bytes.isNull() ? QByteArray("") : bytes;
}

QString QVPasteboard::stringForType(const QString &type) const
{
    const QByteArray bytes = dataForType(type);
    if (bytes.isNull())
        return QString();
    return QString::fromUtf8(bytes);
}

void QVPasteboard::setData(const QByteArray &data, const QString &type)
{
    const QString format = QVMimeTypeForPasteboardType(type);
    if (m_general && takesWholeWritesOnly()) {
        if (m_writingDepth == 0) {
            // A writer outside QVPasteboardWriting: the clipboard is set anew
            // with every type so far, so that none is lost.
            handWithType(format, data);
            return;
        }
        if (!m_pendingData) {
            m_pendingData = std::make_unique<QMimeData>();
            copyFormats(currentData(), m_pendingData.get());
        }
        m_pendingData->setData(format, data);
        return;
    }
    if (QMimeData *target = writableData())
        target->setData(format, data);
}

void QVPasteboard::handWithType(const QString &format, const QByteArray &data)
{
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return;
    auto *whole = new QMimeData;
    copyFormats(clipboard->mimeData(QClipboard::Clipboard), whole);
    whole->setData(format, data);
    m_ownedClipboardData = whole;
    clipboard->setMimeData(whole, QClipboard::Clipboard);
}

void QVPasteboard::endWriting()
{
    if (--m_writingDepth > 0 || !m_pendingData)
        return;
    QClipboard *clipboard = systemClipboard();
    QMimeData *data = m_pendingData.release();
    if (!clipboard) {
        delete data;
        return;
    }
    m_ownedClipboardData = data;
    // The clipboard announces the change, which counts it.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

QVPasteboardWriting::QVPasteboardWriting(QVPasteboard &pasteboard)
    : m_pasteboard(pasteboard)
{
    ++m_pasteboard.m_writingDepth;
}

QVPasteboardWriting::~QVPasteboardWriting()
{
    m_pasteboard.endWriting();
}

void QVPasteboard::setString(const QString &string, const QString &type)
{
    setData(string.toUtf8(), type);
}

QVPasteboardSnapshot QVPasteboard::snapshot() const
{
    QVPasteboardSnapshot snapshot;
    const QMimeData *data = currentData();
    if (!data)
        return snapshot;
    for (const QString &format : data->formats())
        snapshot.append({format, data->data(format)});
    return snapshot;
}

void QVPasteboard::restoreFromSnapshot(const QVPasteboardSnapshot &snapshot)
{
    if (m_general) {
        // Every type in one object, handed to the clipboard at once: a
        // Wayland compositor is told the types when the clipboard is set and
        // learns of none added afterwards.
        auto data = std::make_unique<QMimeData>();
        for (const auto &[format, bytes] : snapshot)
            data->setData(format, bytes);
        if (m_writingDepth > 0 && takesWholeWritesOnly()) {
            m_pendingData = std::move(data);
            return;
        }
        QClipboard *clipboard = systemClipboard();
        if (!clipboard)
            return;
        m_ownedClipboardData = data.get();
        // The clipboard announces the change, which counts it.
        clipboard->setMimeData(data.release(), QClipboard::Clipboard);
        return;
    }
    clearContents();
    QMimeData *target = writableData();
    if (!target)
        return;
    for (const auto &[format, bytes] : snapshot)
        target->setData(format, bytes);
}

std::unique_ptr<QMimeData> QVPasteboard::mimeData() const
{
    auto data = std::make_unique<QMimeData>();
    copyFormats(currentData(), data.get());
    return data;
}

// ---------------------------------------------------------------------------

bool containsString(const QVPasteboard &pasteboard)
{
    return pasteboard.mimeTypes().contains(QVMimeTypeForPasteboardType(QVPasteboardTypeString));
}

QString string(const QVPasteboard &pasteboard)
{
    return containsString(pasteboard) ? pasteboard.stringForType(QVPasteboardTypeString) : QString();
}

void setString(QVPasteboard &pasteboard, const QString &string)
{
    pasteboard.setString(string, QVPasteboardTypeString);
}

bool containsURLs(const QVPasteboard &pasteboard)
{
    return urls(pasteboard).has_value();
}

std::optional<QList<QUrl>> urls(const QVPasteboard &pasteboard)
{
    const QByteArray data = pasteboard.dataForType(QVPasteboardTypeURL);
    if (data.isNull())
        return std::nullopt;
    QList<QUrl> list = urlsOfUriList(data);
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

void setURLs(QVPasteboard &pasteboard, const QList<QUrl> &urls)
{
    QByteArray data;
    for (const QUrl &url : urls)
        data += url.toEncoded() + "\r\n";
    pasteboard.setData(data, QVPasteboardTypeURL);
}

bool containsPaths(const QVPasteboard &pasteboard)
{
    return pasteboard.hasType(QVPasteboardTypeFileURL);
}

std::optional<QStringList> paths(const QVPasteboard &pasteboard)
{
    const std::optional<QList<QUrl>> list = urls(pasteboard);
    if (!list)
        return std::nullopt;
    QStringList paths;
    for (const QUrl &url : *list) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

void setPaths(QVPasteboard &pasteboard, const QStringList &paths)
{
    QList<QUrl> list;
    for (const QString &path : paths)
        list.append(QUrl::fromLocalFile(path));
    setURLs(pasteboard, list);
}

QVIndexSet indexSetWithIndexes(QList<qint64> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // Runs of consecutive indexes become one range each.
    QVIndexSet ranges;
    for (qsizetype i = 0; i < indexes.size();) {
        qsizetype end = i + 1;
        while (end < indexes.size() && indexes[end] == indexes[end - 1] + 1)
            ++end;
        ranges.append({indexes[i], qint64(end - i)});
        i = end;
    }
    return ranges;
}

bool containsIndexSet(const QVPasteboard &pasteboard)
{
    return pasteboard.hasType(QVPasteboardType::indexSet());
}

std::optional<QVIndexSet> indexSet(const QVPasteboard &pasteboard)
{
    const QByteArray data = pasteboard.dataForType(QVPasteboardType::indexSet());
    if (data.isEmpty())
        return std::nullopt;
    QVError error;
    const QVariant root = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
    // Only an archived index set is admitted: a class name of its own and an
    // even list of range locations and lengths.
    if (error || root.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = root.toMap();
    if (archive.value(QStringLiteral("$class")) != kIndexSetClass)
        return std::nullopt;
    const QVariant rangesValue = archive.value(QStringLiteral("NSRanges"));
    if (rangesValue.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList ranges = rangesValue.toList();
    if (ranges.size() % 2 != 0)
        return std::nullopt;
    QVIndexSet indexSet;
    indexSet.reserve(ranges.size() / 2);
    for (qsizetype i = 0; i < ranges.size(); i += 2) {
        if (ranges[i].typeId() != QMetaType::LongLong || ranges[i + 1].typeId() != QMetaType::LongLong)
            return std::nullopt;
        indexSet.append({ranges[i].toLongLong(), ranges[i + 1].toLongLong()});
    }
    return normalizedIndexSet(std::move(indexSet));
}

void setIndexSet(QVPasteboard &pasteboard, const QVIndexSet &indexSet)
{
    const std::optional<QVIndexSet> normalized = normalizedIndexSet(indexSet);
    if (!normalized)
        return;
    QVariantList ranges;
    ranges.reserve(normalized->size() * 2);
    for (const QVIndexRange &range : *normalized) {
        ranges.append(range.location);
        ranges.append(range.length);
    }
    const QVariantMap archive = {{QStringLiteral("$class"), kIndexSetClass}, {QStringLiteral("NSRanges"), ranges}};
    QVError error;
    const QByteArray data = QVKeyedArchive::archivedDataWithRootObject(archive, &error);
    if (error || data.isEmpty())
        return;
    pasteboard.setData(data, QVPasteboardType::indexSet());
}

bool containsFilePromise(const QVPasteboard &pasteboard)
{
    return pasteboard.hasType(QVPasteboardType::filePromise());
}

QString promisedFiletype(const QVPasteboard &pasteboard)
{
    return pasteboard.stringForType(QVPasteboardType::promisedContentType());
}

void writePromisedFilesToDirectory(const QVPasteboard &pasteboard, const QString &directory,
                                   std::function<void(std::optional<QStringList>)> completionHandler)
{
    Q_UNUSED(pasteboard)
    Q_UNUSED(directory)
    if (!completionHandler)
        return;
    QVDispatchQueue::performAsyncOnMainQueue([handler = std::move(completionHandler)] { handler(std::nullopt); });
}

} // namespace zinnor

#include "moc_QVPasteboard.cpp"
