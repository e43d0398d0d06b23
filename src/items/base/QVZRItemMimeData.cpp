#include "QVZRItemMimeData.h"

#include "QVPasteboard.h"

namespace zinnor {

QVZRItemMimeData::QVZRItemMimeData(std::shared_ptr<const QVZRItem> item, bool forDrag)
    : m_item(std::move(item))
    , m_forDrag(forDrag)
{ }

namespace {

// A private pasteboard of the kind the data stands for.
std::shared_ptr<QVPasteboard> scratchPasteboard(bool forDrag)
{
    return forDrag ? QVPasteboard::dragPasteboard() : QVPasteboard::temporaryPasteboard();
}

} // namespace

QStringList QVZRItemMimeData::formats() const
{
    if (!m_item)
        return {};
    const std::shared_ptr<QVPasteboard> pasteboard = scratchPasteboard(m_forDrag);
    QStringList mimeTypes;
    for (const QString &type : m_item->availableTypesForPasteboard(pasteboard.get(), std::nullopt)) {
        const QString mimeType = QVMimeTypeForPasteboardType(type);
        if (!mimeTypes.contains(mimeType))
            mimeTypes.append(mimeType);
    }
    return mimeTypes;
}

bool QVZRItemMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant QVZRItemMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type)
    if (!m_item)
        return QVariant();
    const std::shared_ptr<QVPasteboard> pasteboard = scratchPasteboard(m_forDrag);
    bool written = false;
    for (const QString &available : m_item->availableTypesForPasteboard(pasteboard.get(), std::nullopt)) {
        if (QVMimeTypeForPasteboardType(available) == mimeType)
            written = m_item->providePasteboardDataForType(*pasteboard, available) || written;
    }
    if (!written)
        return QVariant();
    return pasteboard->dataForType(mimeType);
}

} // namespace zinnor

#include "moc_QVZRItemMimeData.cpp"
