#include "QVAddressBook.h"

#include <QBuffer>
#include <QImageReader>

QVAddressBook &QVAddressBook::sharedAddressBook()
{
    static QVAddressBook shared;
    return shared;
}

std::optional<QByteArray> QVAddressBook::imageDataForRecord(const QString &recordIdentifier) const
{
    Q_UNUSED(recordIdentifier)
    return std::nullopt;
}

QImage QVAddressBook::imageFromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumPhotoBytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maximumPhotoDimension || size.height() > maximumPhotoDimension)
        return QImage();
    return reader.read();
}
