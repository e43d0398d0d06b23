#include "QVAppleEventDescriptor.h"

#include "QVStringExtensions.h"
#include "QVCompatLogging.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <cstring>
#include <limits>

namespace zinnor {

namespace {

constexpr quint32 typeList = QVFourCharCode("list");
constexpr quint32 typeRecord = QVFourCharCode("reco");
constexpr quint32 typeUnicodeText = QVFourCharCode("utxt");
constexpr quint32 typeSInt32 = QVFourCharCode("long");
constexpr quint32 typeSInt16 = QVFourCharCode("shor");
constexpr quint32 typeUInt32 = QVFourCharCode("magn");
constexpr quint32 typeSInt64 = QVFourCharCode("comp");
constexpr quint32 typeFloat32 = QVFourCharCode("sing");
constexpr quint32 typeFloat64 = QVFourCharCode("doub");
constexpr quint32 typeBoolean = QVFourCharCode("bool");
constexpr quint32 typeTrue = QVFourCharCode("true");
constexpr quint32 typeFalse = QVFourCharCode("fals");
constexpr quint32 typeAlias = QVFourCharCode("alis");
constexpr quint32 typeBookmark = QVFourCharCode("bmrk");
constexpr quint32 typeFSRef = QVFourCharCode("fsrf");
constexpr quint32 typeFileURL = QVFourCharCode("furl");
constexpr quint32 typeEventRecord = QVFourCharCode("evnt");
constexpr quint32 typeAppleEvent = QVFourCharCode("aevt");
constexpr quint32 typeNull = QVFourCharCode("null");
constexpr quint32 typeType = QVFourCharCode("type");
constexpr quint32 typeMissingValue = QVFourCharCode("msng");
constexpr quint32 typeScript = QVFourCharCode("scpt");
constexpr quint32 keyUserFields = QVFourCharCode("usrf");

template<typename T> bool readValue(const QByteArray &data, T *value)
{
    if (data.size() < qsizetype(sizeof(T)))
        return false;
    std::memcpy(value, data.constData(), sizeof(T));
    return true;
}

template<typename T> QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof(T));
}

QByteArray bigEndianCode(quint32 code)
{
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QByteArray(bytes, 4);
}

quint32 codeFromBigEndian(const QByteArray &data, qsizetype offset)
{
    if (data.size() < offset + 4)
        return 0;
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData() + offset);
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

} // namespace

QVAppleEventDescriptor::QVAppleEventDescriptor(quint32 descriptorType, QByteArray data)
    : m_type(descriptorType)
    , m_data(std::move(data))
{ }

QVAppleEventDescriptor QVAppleEventDescriptor::listDescriptor()
{
    return QVAppleEventDescriptor(typeList, QByteArray());
}

QVAppleEventDescriptor QVAppleEventDescriptor::recordDescriptor()
{
    return QVAppleEventDescriptor(typeRecord, QByteArray());
}

QVAppleEventDescriptor QVAppleEventDescriptor::nullDescriptor()
{
    return QVAppleEventDescriptor(typeNull, QByteArray());
}

QVAppleEventDescriptor QVAppleEventDescriptor::appleEvent(quint32 eventClass, quint32 eventID)
{
    QVAppleEventDescriptor event(typeAppleEvent, QByteArray());
    event.m_eventClass = eventClass;
    event.m_eventID = eventID;
    return event;
}

QVAppleEventDescriptor QVAppleEventDescriptor::eventDescriptor(quint32 eventClass, quint32 eventID)
{
    return QVAppleEventDescriptor(typeEventRecord, bigEndianCode(eventClass) + bigEndianCode(eventID));
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorAtIndex(qsizetype index) const
{
    if (index < 0 || index >= numberOfItems())
        return QVAppleEventDescriptor();
    return m_items[size_t(index)].second;
}

void QVAppleEventDescriptor::appendDescriptor(const QVAppleEventDescriptor &descriptor)
{
    m_items.emplace_back(0, descriptor);
}

void QVAppleEventDescriptor::setDescriptor(const QVAppleEventDescriptor &descriptor, quint32 keyword)
{
    for (auto &item : m_items) {
        if (item.first == keyword) {
            item.second = descriptor;
            return;
        }
    }
    m_items.emplace_back(keyword, descriptor);
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorForKeyword(quint32 keyword) const
{
    for (const auto &item : m_items) {
        if (item.first == keyword)
            return item.second;
    }
    return QVAppleEventDescriptor();
}

quint32 QVAppleEventDescriptor::keywordAtIndex(qsizetype index) const
{
    if (index < 0 || index >= numberOfItems())
        return 0;
    return m_items[size_t(index)].first;
}

QString QVAppleEventDescriptor::stringValue() const
{
    switch (m_type) {
    case typeUnicodeText:
        return QString(reinterpret_cast<const QChar *>(m_data.constData()), m_data.size() / 2);
    case typeSInt32:
    case typeSInt16:
    case typeUInt32:
    case typeSInt64:
    case typeFloat32:
    case typeFloat64:
    case typeBoolean:
        return propertyList().toString();
    default:
        return QString();
    }
}

QString QVAppleEventDescriptor::description() const
{
    QString text = QStringLiteral("<QVAppleEventDescriptor '") + stringFromFourCharCode(m_type) + QLatin1Char('\'');
    if (!m_items.empty())
        text += QStringLiteral(" %1 items").arg(m_items.size());
    else if (!m_data.isEmpty())
        text += QLatin1Char(' ') + QString::fromLatin1(m_data.toHex());
    return text + QLatin1Char('>');
}

QVariant QVAppleEventDescriptor::propertyList() const
{
    switch (m_type) {
    case typeList: {
        QVariantList array;
        for (const auto &item : m_items) {
            const QVariant value = item.second.propertyList();
            if (value.isValid())
                array.append(value);
        }
        return array;
    }
    case typeRecord: {
        if (m_items.size() != 1)
            return QVariant();
        const QVariant fields = m_items.front().second.propertyList();
        if (fields.typeId() != QMetaType::QVariantList || fields.toList().size() % 2 != 0)
            return QVariant();
        const QVariantList list = fields.toList();
        QVariantMap dictionary;
        for (qsizetype i = 0; i < list.size(); i += 2) {
            if (list[i].isValid() && list[i + 1].isValid())
                dictionary.insert(list[i].toString(), list[i + 1]);
        }
        return dictionary;
    }
    case typeUnicodeText:
        return stringValue();
    case typeSInt32: {
        qint32 value = 0;
        return readValue(m_data, &value) ? QVariant(qint64(value)) : QVariant();
    }
    case typeSInt16: {
        qint16 value = 0;
        return readValue(m_data, &value) ? QVariant(qint64(value)) : QVariant();
    }
    case typeUInt32: {
        quint32 value = 0;
        return readValue(m_data, &value) ? QVariant(qint64(value)) : QVariant();
    }
    case typeSInt64: {
        qint64 value = 0;
        return readValue(m_data, &value) ? QVariant(value) : QVariant();
    }
    case typeFloat32: {
        float value = 0;
        return readValue(m_data, &value) ? QVariant(double(value)) : QVariant();
    }
    case typeFloat64: {
        double value = 0;
        return readValue(m_data, &value) ? QVariant(value) : QVariant();
    }
    case typeBoolean:
        return QVariant(qint64(!m_data.isEmpty() && m_data.at(0) != 0 ? 1 : 0));
    case typeTrue:
        return QVariant(true);
    case typeFalse:
        return QVariant(false);
    case typeAlias:
    case typeBookmark:
    case typeFSRef:
    case typeFileURL: {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(m_data);
        if (decoder.hasError()) {
            qCWarning(lcCompat, "failed to coerce to string: '%s' (%s)", qUtf8Printable(stringFromFourCharCode(m_type)),
                      qUtf8Printable(description()));
            return QVariant();
        }
        const QUrl url(text);
        return url.isLocalFile() ? QVariant(url.toLocalFile()) : QVariant(url.path());
    }
    case typeEventRecord:
        return QVariant(stringFromFourCharCode(codeFromBigEndian(m_data, 0))
                        + stringFromFourCharCode(codeFromBigEndian(m_data, 4)));
    case typeNull:
        return QVariant();
    case typeType: {
        const quint32 value = codeFromBigEndian(m_data, 0);
        if (value == typeNull || value == typeMissingValue)
            return QVariant();
        break;
    }
    default:
        break;
    }
    qCWarning(lcCompat, "unsupported descriptor type: '%s' (%s)", qUtf8Printable(stringFromFourCharCode(m_type)),
              qUtf8Printable(description()));
    const QString string = stringValue();
    return string.isNull() ? QVariant() : QVariant(string);
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithPlist(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return descriptorWithString(value.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return descriptorWithNumber(value);
    case QMetaType::QByteArray:
        return descriptorWithData(value.toByteArray());
    case QMetaType::QVariantList:
        return descriptorWithArray(value.toList());
    case QMetaType::QStringList:
        return descriptorWithArray(value.toList());
    case QMetaType::QVariantMap:
        return descriptorWithDictionary(value.toMap());
    default:
        qCWarning(lcCompat,
                  "Unsupported object class encountered while converting a plist to an Apple event descriptor: %s",
                  value.typeName() ? value.typeName() : "nil");
        return QVAppleEventDescriptor();
    }
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithString(const QString &string)
{
    return QVAppleEventDescriptor(typeUnicodeText,
                                  QByteArray(reinterpret_cast<const char *>(string.utf16()), string.size() * 2));
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithArray(const QVariantList &array)
{
    QVAppleEventDescriptor list = listDescriptor();
    for (const QVariant &element : array) {
        const QVAppleEventDescriptor descriptor = descriptorWithPlist(element);
        if (!descriptor.isNull())
            list.appendDescriptor(descriptor);
    }
    return list;
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithDictionary(const QVariantMap &dictionary)
{
    QVAppleEventDescriptor fields = listDescriptor();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QVAppleEventDescriptor value = descriptorWithPlist(it.value());
        if (value.isNull())
            continue;
        fields.appendDescriptor(descriptorWithString(it.key()));
        fields.appendDescriptor(value);
    }
    QVAppleEventDescriptor record = recordDescriptor();
    record.setDescriptor(fields, keyUserFields);
    return record;
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithData(const QByteArray &data)
{
    return QVAppleEventDescriptor(typeScript, data);
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithNumber(const QVariant &number)
{
    // Each value goes into a descriptor type of its own width: a 64-bit
    // integer squeezed into a 32-bit 'long' would be read back cut off.
    switch (number.typeId()) {
    case QMetaType::Bool:
        return QVAppleEventDescriptor(typeBoolean, QByteArray(1, number.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 value = number.toLongLong();
        if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
            return QVAppleEventDescriptor(typeSInt32, bytesOf(qint32(value)));
        return QVAppleEventDescriptor(typeSInt64, bytesOf(value));
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const quint64 value = number.toULongLong();
        if (value <= quint64(std::numeric_limits<qint32>::max()))
            return QVAppleEventDescriptor(typeSInt32, bytesOf(qint32(value)));
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            return QVAppleEventDescriptor(typeSInt64, bytesOf(qint64(value)));
        break;
    }
    case QMetaType::Float:
        return QVAppleEventDescriptor(typeFloat32, bytesOf(number.toFloat()));
    case QMetaType::Double:
        return QVAppleEventDescriptor(typeFloat64, bytesOf(number.toDouble()));
    default:
        break;
    }
    qCWarning(lcCompat, "Unable to convert number to an Apple event descriptor: %s", qUtf8Printable(number.toString()));
    return QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithStrings(const QVariantList &strings)
{
    QVAppleEventDescriptor list = listDescriptor();
    for (const QVariant &element : strings)
        list.appendDescriptor(descriptorWithString(element.toString()));
    return list;
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithStrings(const QStringList &strings)
{
    QVAppleEventDescriptor list = listDescriptor();
    for (const QString &element : strings)
        list.appendDescriptor(descriptorWithString(element));
    return list;
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithPaths(const QStringList &paths)
{
    return descriptorWithPaths(paths, false);
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithAliasesForPaths(const QStringList &paths)
{
    return descriptorWithPaths(paths, true);
}

QVAppleEventDescriptor QVAppleEventDescriptor::descriptorWithPaths(const QStringList &paths, bool alias)
{
    if (paths.isEmpty())
        return QVAppleEventDescriptor();
    QVAppleEventDescriptor list = listDescriptor();
    for (const QString &path : paths) {
        // An alias refers to an existing file; one of a missing file cannot be made.
        if (alias && !QFileInfo::exists(path))
            continue;
        list.appendDescriptor(
            QVAppleEventDescriptor(alias ? typeAlias : typeFileURL, QUrl::fromLocalFile(path).toEncoded()));
    }
    return list;
}

} // namespace zinnor
