#include "QVZRClipboardHistoryItem.h"

#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVDigest.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVPasteboardWebURLs.h"
#include "QVRTFReader.h"
#include "QVStringExtensions.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardClock.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardLogging.h"
#include "QVZRClipboardSettings.h"
#include "QVZRItemFactories.h"
#include "QVZRPasteboardSnapshots.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace zinnor {

namespace {

std::atomic<quint64> runtimeCounter{0};

const QString PlainMime = QStringLiteral("text/plain");
const QString RTFMime = QStringLiteral("text/rtf");
const QString UriListMime = QStringLiteral("text/uri-list");
const QString DigestKey = QStringLiteral("QVDigestPboardType");

QString localized(const QString &key)
{
    return QVLocalizedString(key);
}

QString withNumber(const QString &format, quint64 number)
{
    QString text = localized(format);
    text.replace(QLatin1String("%lu"), QString::number(number));
    return text;
}

using QVZRClipboardSettings::defaults;

// The image MIME types that an image can be read from, in order of preference.
const QStringList &imageMimeTypes()
{
    static const QStringList types{QStringLiteral("image/png"),  QStringLiteral("image/tiff"),
                                   QStringLiteral("image/jpeg"), QStringLiteral("image/bmp"),
                                   QStringLiteral("image/gif"),  QStringLiteral("image/webp"),
                                   QStringLiteral("image/x-bmp")};
    return types;
}

QImage imageOfSnapshot(const QVPasteboardSnapshot &snapshot)
{
    for (const QString &type : imageMimeTypes()) {
        const QByteArray data = QVZRSnapshotData(snapshot, type);
        if (data.isEmpty())
            continue;
        QImage image;
        if (image.loadFromData(data))
            return image;
    }
    for (const auto &[type, data] : snapshot) {
        if (!type.startsWith(QLatin1String("image/")) || data.isEmpty())
            continue;
        QImage image;
        if (image.loadFromData(data))
            return image;
    }
    return QImage();
}

// The content identity of an image: its pixels and size, whatever encoding
// or extra types came with it.
QString imageDigest(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray data;
    data.reserve(pixels.sizeInBytes() + 16);
    data.append(QByteArray::number(pixels.width())).append('x').append(QByteArray::number(pixels.height()));
    data.append(':');
    for (int y = 0; y < pixels.height(); ++y)
        data.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.width() * 4);
    return sha1DigestString(data);
}

// Types the clipboard history does not keep in a snapshot: the marker,
// "dyn." types, X11 targets without a MIME form and Qt's internal image.
bool isKeptType(const QString &mimeType)
{
    if (mimeType == QVZRClipboardHistoryItem::markerMimeType())
        return false;
    if (mimeType.startsWith(QLatin1String("dyn.")) || mimeType == u"application/x-qt-image")
        return false;
    return mimeType.contains(u'/');
}

qsizetype lineCount(const QString &string)
{
    qsizetype count = 0;
    qsizetype index = 0;
    const qsizetype length = string.size();
    while (index < length) {
        ++count;
        while (index < length && !QVIsLineBreakCharacter(string.at(index).unicode()))
            ++index;
        if (index < length) {
            if (string.at(index) == u'\r' && index + 1 < length && string.at(index + 1) == u'\n')
                ++index;
            ++index;
        }
    }
    return count;
}

bool endsWithLineBreak(const QString &string)
{
    return !string.isEmpty() && (string.back() == u'\n' || string.back() == u'\r' || string.back() == QChar(0x85));
}

// Whether the content is marked as a password or other secret.
bool isMarkedSecret(const QVPasteboard &pasteboard, const QStringList &mimeTypes)
{
    if (mimeTypes.contains(QVMimeTypeForPasteboardType(QVPasteboardTypeConcealed)))
        return true;
    return mimeTypes.contains(QVPasteboardTypeKDEPasswordManagerHint)
        && QVPasswordManagerHintMarksSecret(pasteboard.dataForType(QVPasteboardTypeKDEPasswordManagerHint));
}

QString markerOfPasteboard(const QVPasteboard &pasteboard)
{
    const QStringList mimeTypes = pasteboard.mimeTypes();
    // A secret is never kept, whatever marker comes with it.
    if (isMarkedSecret(pasteboard, mimeTypes))
        return QStringLiteral("ignore");
    if (mimeTypes.contains(QVZRClipboardHistoryItem::markerMimeType()))
        return QString::fromUtf8(pasteboard.dataForType(QVZRClipboardHistoryItem::markerMimeType()));
    for (const QString &type : QVZRClipboardHistoryItem::ignoredTypes()) {
        if (mimeTypes.contains(QVMimeTypeForPasteboardType(type)))
            return QStringLiteral("ignore");
    }
    return QString();
}

QVariantList encodedSnapshot(const QVPasteboardSnapshot &snapshot)
{
    QVariantList list;
    for (const auto &[type, data] : snapshot)
        list.append(QVariant(QVariantList{type, data}));
    return list;
}

std::optional<QVPasteboardSnapshot> decodedSnapshot(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QVPasteboardSnapshot snapshot;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        const QVariantList pair = entry.toList();
        if (pair.size() != 2 || pair.at(0).typeId() != QMetaType::QString
            || pair.at(1).typeId() != QMetaType::QByteArray)
            return std::nullopt;
        snapshot.append({pair.at(0).toString(), pair.at(1).toByteArray()});
    }
    return snapshot;
}

QString optionalString(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool representsItem(const QVPasteboardSnapshot &snapshot)
{
    return QVZRSnapshotHasType(snapshot, UriListMime) || QVZRSnapshotHasType(snapshot, PlainMime)
        || QVZRSnapshotHasType(snapshot, QVMimeTypeForPasteboardType(QVPasteboardTypeWebURLsWithTitles));
}

// Preview files: readable by the user alone, in a folder of the user alone.
QString writePreviewFile(const QString &name, const QByteArray &data)
{
    const QString folder = QVZRClipboardHistoryItem::quickLookFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = folder + u'/' + name;
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        file.write(data);
        file.close();
    }
    return path;
}

} // namespace

QVZRClipboardHistoryItem::QVZRClipboardHistoryItem(const QString &name)
    : QVZRNamedItem(name)
{
}

QString QVZRClipboardHistoryItem::markerType()
{
    static const QString type = [] {
        const auto bundle = QVBundle::resourceBundle();
        QString identifier = bundle ? bundle->bundleIdentifier() : QString();
        if (identifier.isEmpty())
            identifier = QStringLiteral("org.zinnor.Zinnor");
        const qsizetype dot = identifier.lastIndexOf(u'.');
        return (dot >= 0 ? identifier.left(dot + 1) : QString()) + QStringLiteral("ClipboardHistory");
    }();
    return type;
}

QString QVZRClipboardHistoryItem::markerMimeType()
{
    return QVMimeTypeForPasteboardType(markerType());
}

QStringList QVZRClipboardHistoryItem::ignoredTypes()
{
    return {QStringLiteral("Pasteboard generator type"),
            QStringLiteral("org.nspasteboard.EphemeralPasteboardType"),
            QVPasteboardTypeTransient,
            QVPasteboardTypeAutoGenerated,
            QStringLiteral("com.typeit4me.clipping"),
            QStringLiteral("com.apple.is-remote-clipboard"),
            QVPasteboardTypeConcealed};
}

std::shared_ptr<QVZRClipboardHistoryItem> QVZRClipboardHistoryItem::itemWithFields(Fields fields)
{
    auto item = QVZRItem::create<QVZRClipboardHistoryItem>(nullptr, fields.identifier, fields.name);
    item->setFields(std::move(fields));
    return item;
}

void QVZRClipboardHistoryItem::setFields(Fields fields)
{
    m_snapshot = std::move(fields.snapshot);
    m_fingerprint = std::move(fields.fingerprint);
    // A list read back from the stored history is a QVariantList; one made
    // from the clipboard is a QStringList, and QVariant never finds those two
    // equal: the same files copied again would not be known as the stored
    // entry. Lists are kept in the stored form.
    for (QVariant &value : m_fingerprint) {
        if (value.typeId() == QMetaType::QStringList) {
            const QStringList strings = value.toStringList();
            value = QVariantList(strings.cbegin(), strings.cend());
        }
    }
    m_marker = std::move(fields.marker);
    m_contentDetails = std::move(fields.contentDetails);
    m_details = std::move(fields.details);
    m_originator = std::move(fields.originator);
    m_timestamp = fields.timestamp;
    m_dimmedTitle = fields.dimmedTitle;
    m_image = fields.image.isNull() ? QImage() : thumbnailFromImage(fields.image);
    m_storedImage = fields.image.isNull() ? std::move(fields.storedImage) : QByteArray();
    m_iconName = std::move(fields.iconName);
    m_representedItem = std::move(fields.representedItem);
    m_representedItemPending = !m_representedItem && fields.representedItemFromSnapshot;
    m_runtimeID = runtimeCounter++;
}

std::shared_ptr<QVZRClipboardHistoryItem> QVZRClipboardHistoryItem::itemWithPasteboard(const QVPasteboard &source,
                                                                                       const QString &originator)
{
    Fields fields;
    fields.originator = originator;
    fields.marker = markerOfPasteboard(source);
    if (fields.marker == u"ignore")
        return nullptr;

    quint64 size = 0;
    fields.snapshot = QVZRFilteredSnapshot(source, isKeptType, &size);
    if (fields.snapshot.isEmpty())
        return nullptr;
    const quint64 maximum = quint64(defaults().integerForKey(QStringLiteral("ClipboardHistoryMaxDataSize")));
    if (maximum != 0 && size > maximum)
        return nullptr;

    fields.timestamp = QVZRClipboardNow();
    fields.identifier = QString::number(source.changeCount());
    const std::shared_ptr<QVPasteboard> pasteboard = QVZRPasteboardWithSnapshot(fields.snapshot);
    const QVPasteboardSnapshot &snapshot = fields.snapshot;

    const auto textRule = [&](const QString &string) {
        if (containsVisibleCharacters(string))
            fields.name = singleLineRepresentationTrimmedToLength(string, 300);
        if (!fields.name.isEmpty()) {
            fields.representedItem = QVZRItemFactories::itemFromPasteboard(*pasteboard);
        } else {
            fields.name = localized(QStringLiteral("no printable characters"));
            fields.dimmedTitle = true;
        }
        const bool isURL = isValidURLStringFragment(string);
        if (fields.contentDetails.isEmpty() && !isURL) {
            const qsizetype lines = lineCount(string);
            if (lines >= 2)
                fields.contentDetails = withNumber(QStringLiteral("%lu lines"), quint64(lines));
            else if (string.size() < 10000)
                fields.contentDetails = withNumber(string.size() == 1 ? QStringLiteral("%lu character")
                                                                      : QStringLiteral("%lu characters"),
                                                   quint64(numberOfComposedCharacterSequences(string)));
            else
                fields.contentDetails = QStringLiteral("%1 kB").arg(string.size() / 1024);
        }
        fields.iconName = isURL ? QStringLiteral("ClipURL")
            : QVZRSnapshotHasType(snapshot, RTFMime) ? QStringLiteral("ClipRichText")
                                                     : QStringLiteral("ClipText");
    };
    const auto imageRule = [&](const QImage &image) {
        fields.image = image;
        fields.contentDetails = QStringLiteral("%1 × %2").arg(image.width()).arg(image.height());
        fields.iconName = QStringLiteral("ClipImage");
        if (QVZRSnapshotHasType(snapshot, UriListMime)) {
            const std::optional<QList<QUrl>> links = urls(*pasteboard);
            if (links && !links->isEmpty())
                fields.details = links->first().toString();
        }
        fields.name = localized(QStringLiteral("Image"));
        fields.fingerprint = {{DigestKey, imageDigest(image)}};
    };

    if (const std::optional<QStringList> paths = zinnor::verifiedPaths(*pasteboard); paths && !paths->isEmpty()) {
        fields.representedItem = QVZRItemFactories::itemFromPasteboard(*pasteboard);
        fields.name = fields.representedItem ? fields.representedItem->originalName() : QFileInfo(paths->first()).fileName();
        if (fields.representedItem)
            fields.details = fields.representedItem->subtitleForDisplayContext(nullptr);
        fields.fingerprint = {{QVPasteboardTypeFileURL, QVariant(*paths)}};
        fields.iconName = paths->size() > 1 ? QStringLiteral("ClipMulti")
            : QFileInfo(paths->first()).isDir() ? QStringLiteral("ClipFolder")
                                                : QStringLiteral("ClipDocument");
    } else if (QVZRSnapshotHasType(snapshot, RTFMime)) {
        const QByteArray rtf = QVZRSnapshotData(snapshot, RTFMime);
        const QString text = QVPlainTextFromRTF(rtf);
        if (text.isNull())
            return nullptr;
        textRule(text);
        fields.fingerprint = {{QVPasteboardTypeRTF, rtf}};
    } else if (const QImage image = imageOfSnapshot(snapshot); !image.isNull()) {
        imageRule(image);
    } else if (containsWebURLsWithTitles(*pasteboard)) {
        fields.representedItem = QVZRItemFactories::itemWithWebURLsWithTitles(webURLsWithTitles(*pasteboard));
        fields.name = fields.representedItem ? fields.representedItem->originalName() : QString();
        fields.iconName = QStringLiteral("ClipURL");
    } else if (containsString(*pasteboard)) {
        textRule(string(*pasteboard));
    } else if (const std::optional<QList<QUrl>> links = urls(*pasteboard); links && !links->isEmpty()) {
        textRule(links->first().toString(QUrl::FullyEncoded));
    } else {
        fields.name = QStringLiteral("%1 %2").arg(originator, localized(QStringLiteral("Clipboard Object")));
        fields.iconName = QStringLiteral("ClipObject");
    }
    return itemWithFields(std::move(fields));
}

QVariantMap QVZRClipboardHistoryItem::encoded() const
{
    QVariantMap map;
    map.insert(QStringLiteral("identifier"), resourceLocator());
    map.insert(QStringLiteral("name"), storedNameIsNull() ? QStringLiteral("") : storedName());
    map.insert(QStringLiteral("snapshot"), encodedSnapshot(m_snapshot));
    if (!m_fingerprint.isEmpty())
        map.insert(QStringLiteral("fingerprint"), m_fingerprint);
    if (!m_contentDetails.isNull())
        map.insert(QStringLiteral("contentDetails"), m_contentDetails);
    if (!m_details.isNull())
        map.insert(QStringLiteral("details"), m_details);
    if (!m_iconName.isNull())
        map.insert(QStringLiteral("iconName"), m_iconName);
    if (!m_originator.isNull())
        map.insert(QStringLiteral("originator"), m_originator);
    map.insert(QStringLiteral("timestamp"), m_timestamp.secondsSince2001());
    map.insert(QStringLiteral("dimmedTitle"), m_dimmedTitle);
    map.insert(QStringLiteral("hasRepresentedItem"), bool(representedItem()));
    if (!image().isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "PNG");
        map.insert(QStringLiteral("image"), png);
    }
    return map;
}

std::shared_ptr<QVZRClipboardHistoryItem> QVZRClipboardHistoryItem::decoded(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = value.toMap();
    const std::optional<QVPasteboardSnapshot> snapshot = decodedSnapshot(map.value(QStringLiteral("snapshot")));
    if (!snapshot || snapshot->isEmpty())
        return nullptr;
    const QVariant timestamp = map.value(QStringLiteral("timestamp"));
    if (!timestamp.canConvert<double>())
        return nullptr;
    Fields fields;
    fields.identifier = optionalString(map, QStringLiteral("identifier"));
    fields.name = optionalString(map, QStringLiteral("name"));
    fields.snapshot = *snapshot;
    if (map.value(QStringLiteral("fingerprint")).typeId() == QMetaType::QVariantMap)
        fields.fingerprint = map.value(QStringLiteral("fingerprint")).toMap();
    fields.contentDetails = optionalString(map, QStringLiteral("contentDetails"));
    fields.details = optionalString(map, QStringLiteral("details"));
    fields.iconName = optionalString(map, QStringLiteral("iconName"));
    fields.originator = optionalString(map, QStringLiteral("originator"));
    fields.timestamp = QVTimestamp(timestamp.toDouble());
    fields.dimmedTitle = map.value(QStringLiteral("dimmedTitle")).toBool();
    const QVariant image = map.value(QStringLiteral("image"));
    if (image.typeId() == QMetaType::QByteArray)
        fields.storedImage = image.toByteArray();
    const QVariant hasRepresentedItem = map.value(QStringLiteral("hasRepresentedItem"));
    fields.representedItemFromSnapshot
        = (!hasRepresentedItem.isValid() || hasRepresentedItem.toBool()) && representsItem(fields.snapshot);
    return itemWithFields(std::move(fields));
}

const QImage &QVZRClipboardHistoryItem::image() const
{
    if (!m_storedImage.isNull()) {
        const QImage stored = QImage::fromData(m_storedImage, "PNG");
        m_image = stored.isNull() ? QImage() : thumbnailFromImage(stored);
        m_storedImage = QByteArray();
    }
    return m_image;
}

const std::shared_ptr<QVZRItem> &QVZRClipboardHistoryItem::representedItem() const
{
    if (m_representedItemPending) {
        m_representedItemPending = false;
        m_representedItem = QVZRItemFactories::itemFromPasteboard(*QVZRPasteboardWithSnapshot(m_snapshot));
    }
    return m_representedItem;
}

void QVZRClipboardHistoryItem::touch()
{
    m_timestamp = QVZRClipboardNow();
}

int QVZRClipboardHistoryItem::compareTimestampDescending(const QVZRClipboardHistoryItem &other) const
{
    if (m_timestamp > other.m_timestamp)
        return -1;
    if (m_timestamp < other.m_timestamp)
        return 1;
    return 0;
}

std::shared_ptr<QVZRClipboardHistoryItem>
QVZRClipboardHistoryItem::itemByAppendingItem(const QVZRClipboardHistoryItem &later) const
{
    const std::shared_ptr<QVPasteboard> first = restoredPasteboard();
    const std::shared_ptr<QVPasteboard> second = later.restoredPasteboard();
    const std::shared_ptr<QVPasteboard> merged = QVPasteboard::temporaryPasteboard();
    const std::optional<QStringList> firstPaths = containsPaths(*first) ? zinnor::paths(*first) : std::nullopt;
    const std::optional<QStringList> secondPaths = containsPaths(*second) ? zinnor::paths(*second) : std::nullopt;
    if (firstPaths && secondPaths) {
        QStringList all = *firstPaths;
        for (const QString &path : *secondPaths) {
            if (!all.contains(path))
                all.append(path);
        }
        all.sort();
        setPaths(*merged, all);
        merged->setString(all.join(u'\n'), QVPasteboardTypeString);
    } else {
        // Rich text joins as its plain text.
        const auto plain = [](const QVPasteboard &pasteboard) {
            if (containsString(pasteboard))
                return string(pasteboard);
            if (pasteboard.mimeTypes().contains(RTFMime))
                return QVPlainTextFromRTF(pasteboard.dataForType(RTFMime));
            return QString();
        };
        const QString a = plain(*first);
        const QString b = plain(*second);
        if (a.isNull() || b.isNull())
            return nullptr;
        QString text = a;
        if (!a.isEmpty() && !endsWithLineBreak(a))
            text += u'\n';
        text += b;
        zinnor::setString(*merged, text);
    }
    return itemWithPasteboard(*merged, later.m_originator);
}

std::shared_ptr<QVPasteboard> QVZRClipboardHistoryItem::restoredPasteboard() const
{
    return QVZRPasteboardWithSnapshot(m_snapshot);
}

void QVZRClipboardHistoryItem::restoreGeneralPasteboardWithTypes(const QStringList &types, const QString &marker) const
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    QVPasteboardSnapshot snapshot;
    QStringList mimeTypes;
    for (const QString &type : types)
        mimeTypes.append(QVMimeTypeForPasteboardType(type));
    for (const auto &entry : m_snapshot) {
        if (types.isEmpty() || mimeTypes.contains(entry.first))
            snapshot.append(entry);
    }
    snapshot.append({markerMimeType(), marker.toUtf8()});
    general.restoreFromSnapshot(snapshot);
}

QImage QVZRClipboardHistoryItem::thumbnailFromImage(const QImage &image)
{
    if (image.isNull() || image.height() == 0)
        return image;
    const double aspect = double(image.width()) / double(image.height());
    const QSize size = aspect > 1 ? QSize(32, std::max(1, int(std::lround(32 / aspect))))
                                  : QSize(std::max(1, int(std::lround(32 * aspect))), 32);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString QVZRClipboardHistoryItem::quickLookFolder()
{
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/Clipboard History");
}

void QVZRClipboardHistoryItem::emptyQuickLookCache()
{
    QDir(quickLookFolder()).removeRecursively();
}

bool QVZRClipboardHistoryItem::isEqual(const QVZRItem &other) const
{
    if (this == &other)
        return true;
    const auto *entry = dynamic_cast<const QVZRClipboardHistoryItem *>(&other);
    if (!entry)
        return false;
    if (!m_fingerprint.isEmpty() && !entry->m_fingerprint.isEmpty())
        return m_fingerprint == entry->m_fingerprint;
    return m_snapshot == entry->m_snapshot;
}

size_t QVZRClipboardHistoryItem::hash() const
{
    if (!m_fingerprint.isEmpty()) {
        size_t seed = 0;
        for (auto it = m_fingerprint.cbegin(); it != m_fingerprint.cend(); ++it)
            seed = qHash(it.key(), seed);
        return seed;
    }
    size_t seed = 0;
    for (const auto &[type, data] : m_snapshot)
        seed = qHash(data, qHash(type, seed));
    return seed;
}

QUrl QVZRClipboardHistoryItem::URL() const
{
    return representedItem() ? representedItem()->URL() : QUrl();
}

QString QVZRClipboardHistoryItem::path() const
{
    return representedItem() ? representedItem()->path() : QString();
}

QStringList QVZRClipboardHistoryItem::paths() const
{
    return representedItem() ? representedItem()->paths() : QStringList();
}

QString QVZRClipboardHistoryItem::itemType() const
{
    return representedItem() ? representedItem()->itemType() : QString();
}

bool QVZRClipboardHistoryItem::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    return representedItem() && representedItem()->acceptsArgument(argument);
}

QString QVZRClipboardHistoryItem::showChildrenActionName() const
{
    return representedItem() ? representedItem()->showChildrenActionName() : QVZRNamedItem::showChildrenActionName();
}

QVZRItemList QVZRClipboardHistoryItem::infoItems() const
{
    return representedItem() ? representedItem()->infoItems() : QVZRNamedItem::infoItems();
}

QVZRItemList QVZRClipboardHistoryItem::preferredSendToTargetItems() const
{
    return representedItem() ? representedItem()->preferredSendToTargetItems()
                             : QVZRNamedItem::preferredSendToTargetItems();
}

bool QVZRClipboardHistoryItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                            quint64 browseOptions) const
{
    return representedItem() && representedItem()->hasChildrenForDisplayContext(context, browseOptions);
}

bool QVZRClipboardHistoryItem::hasDescendants() const
{
    return representedItem() && representedItem()->hasDescendants();
}

QVZRItemList QVZRClipboardHistoryItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    return representedItem() ? representedItem()->children(browseOptions, preferred) : QVZRItemList();
}

QString QVZRClipboardHistoryItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_iconName;
}

QVZRSpaceKeyAction QVZRClipboardHistoryItem::spaceKeyActionForChildren(bool, const QVZRTextInputHandler *) const
{
    return QVZRSpaceKeyActionQuickLook;
}

QString QVZRClipboardHistoryItem::subtitleForDisplayContext(const QVZRDisplayContext *) const
{
    if (!m_details.isEmpty())
        return m_details;
    // A copy whose program could not be named has no originator to add.
    if (!m_contentDetails.isEmpty() && !m_originator.isEmpty())
        return QStringLiteral("%1 %2 %3").arg(m_contentDetails, QChar(0x00B7), m_originator);
    return m_contentDetails.isEmpty() ? m_originator : m_contentDetails;
}

QString QVZRClipboardHistoryItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return m_details;
}

QString QVZRClipboardHistoryItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *,
                                                                               QVRange *deemphasizedRange) const
{
    if (m_contentDetails.isEmpty())
        return m_originator;
    const QString prefix = m_originator.isEmpty() ? m_contentDetails : m_contentDetails + u' ' + QChar(0x00B7) + u' ';
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, prefix.size()};
    return prefix + m_originator;
}

QString QVZRClipboardHistoryItem::pasteboardString() const
{
    const QByteArray text = QVZRSnapshotData(m_snapshot, PlainMime);
    if (!text.isNull())
        return QString::fromUtf8(text);
    return QVZRNamedItem::pasteboardString();
}

bool QVZRClipboardHistoryItem::providesPasteboardDataForType(const QString &type) const
{
    return QVZRSnapshotHasType(m_snapshot, QVMimeTypeForPasteboardType(type));
}

bool QVZRClipboardHistoryItem::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    if (types.isEmpty()) {
        QVPasteboardSnapshot snapshot = m_snapshot;
        snapshot.append({markerMimeType(), QByteArrayLiteral("local")});
        pasteboard.restoreFromSnapshot(snapshot);
        return true;
    }
    QVPasteboardSnapshot snapshot;
    for (const QString &type : types) {
        const QString mimeType = QVMimeTypeForPasteboardType(type);
        if (QVZRSnapshotHasType(m_snapshot, mimeType) && !QVZRSnapshotHasType(snapshot, mimeType))
            snapshot.append({mimeType, QVZRSnapshotData(m_snapshot, mimeType)});
    }
    if (snapshot.isEmpty())
        return false;
    pasteboard.restoreFromSnapshot(snapshot);
    return true;
}

QList<QUrl> QVZRClipboardHistoryItem::quickLookURLs() const
{
    const std::shared_ptr<QVPasteboard> pasteboard = restoredPasteboard();
    if (const std::optional<QStringList> files
        = containsPaths(*pasteboard) ? zinnor::paths(*pasteboard) : std::nullopt) {
        QList<QUrl> urls;
        for (const QString &path : *files)
            urls.append(QUrl::fromLocalFile(path));
        return urls;
    }
    const QString base = localized(QStringLiteral("Clipboard History")) + QStringLiteral(" %1.").arg(m_runtimeID);
    if (QVZRSnapshotHasType(m_snapshot, RTFMime))
        return {QUrl::fromLocalFile(writePreviewFile(base + QStringLiteral("rtf"), QVZRSnapshotData(m_snapshot, RTFMime)))};
    if (const QImage image = imageOfSnapshot(m_snapshot); !image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return {QUrl::fromLocalFile(writePreviewFile(base + QStringLiteral("png"), png))};
    }
    if (containsString(*pasteboard))
        return {QUrl::fromLocalFile(writePreviewFile(base + QStringLiteral("txt"), string(*pasteboard).toUtf8()))};
    return {};
}

QString QVZRClipboardHistoryItem::openActionTitle(bool plain) const
{
    switch (defaults().integerForKey(QStringLiteral("ClipboardHistoryAction"))) {
    case 1:
        return localized(plain ? QStringLiteral("Copy and Paste as Plain Text") : QStringLiteral("Copy and Paste"));
    case 2:
        return localized(plain ? QStringLiteral("Paste as Plain Text") : QStringLiteral("Paste"));
    default:
        return localized(plain ? QStringLiteral("Copy as Plain Text") : QStringLiteral("Copy"));
    }
}

QString QVZRClipboardHistoryItem::openActionName() const
{
    return openActionTitle(defaults().boolForKey(QStringLiteral("ClipboardHistoryPreferPlainText")));
}

QString QVZRClipboardHistoryItem::optionOpenActionName() const
{
    return openActionTitle(!defaults().boolForKey(QStringLiteral("ClipboardHistoryPreferPlainText")));
}

QVZRActionResponse QVZRClipboardHistoryItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                  const std::shared_ptr<QVZRItem> &argument,
                                                                  QVZRLaunchOptions options, QVZRItemList *items)
{
    touch();
    if (argument) {
        if (!representedItem())
            return QVZRActionResponseFailed;
        return representedItem()->openInDisplayContext(context, argument, options, items);
    }
    const qint64 action = defaults().integerForKey(QStringLiteral("ClipboardHistoryAction"));
    bool plain = defaults().boolForKey(QStringLiteral("ClipboardHistoryPreferPlainText"));
    if (options & QVZRLaunchOptionOption)
        plain = !plain;
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    std::optional<QVPasteboardSnapshot> saved;
    if (action == 2)
        saved = general.snapshot();
    restoreGeneralPasteboardWithTypes({}, QStringLiteral("ignore"));
    if (plain && containsString(general)) {
        const QString text = string(general);
        const QVPasteboardWriting writing(general);
        general.clearContents();
        zinnor::setString(general, text);
        general.setData(QByteArrayLiteral("ignore"), markerMimeType());
    }
    if (action == 0 || action == 1) {
        QVZRClipboardHistory::clipboardHistory().promoteItem(std::static_pointer_cast<QVZRItem>(shared_from_this()));
    }
    const bool overlay = options & QVZRLaunchOptionTextInputOverlay;
    if (action == 1 || action == 2) {
        double delay = 0;
        if (overlay) {
            if (QWidget *focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, "paste");
            delay = 0.3;
        } else {
            delay = QVInterApplicationServices::hideAndPaste() + 0.2;
        }
        if (saved) {
            QTimer::singleShot(int(delay * 1000), QCoreApplication::instance(), [snapshot = *saved] {
                QVZRClipboardHistory::clipboardHistory().ignoreNextChange();
                QVPasteboard::generalPasteboard().restoreFromSnapshot(snapshot);
            });
        }
    }
    return overlay ? QVZRActionResponseShowResultItems : QVZRActionResponseDoneHideApplication;
}

} // namespace zinnor
