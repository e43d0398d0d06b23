/*
 * Turns a text, such as a script's output, into property dictionaries and those into path, URL or
 * text items. The text is tried as a property list, an old-style property list, XML and JSON, in
 * that order, and may end up as plain lines with one title each. Whatever the format, the result
 * is brought to a list of dictionaries and validated as a whole before an item is made from it.
 * The public entry points differ in whether plain lines are accepted and whether they return the
 * dictionaries or finished items without a parent.
 */
#include "QVZRItemProperties.h"

#include "QVIconProvider.h"
#include "QVLocalization.h"
#include "QVOutsideXmlReader.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVStringFormat.h"
#include "QVZRAttributedStringItem.h"
#include "QVZRAttributedURLItem.h"
#include "QVZRCustomPathItem.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zinnor {

namespace {

// For these keys a value of another type makes validation refuse the whole text: {"title": 5}
// fails, while a key not listed here may hold a number, array or dictionary.
const QStringList stringOnlyKeys{QStringLiteral("title"), QStringLiteral("subtitle"), QStringLiteral("label"),
                                 QStringLiteral("badge"), QStringLiteral("url"),      QStringLiteral("path"),
                                 QStringLiteral("icon")};

QVariantList plainLines(const QString &text)
{
    QVariantList list;
    // "\r\n" has to come first among the alternatives, or a Windows line end would split twice.
    // "a\r\n\r\nb" gives the titles "a", "" and "b"; the empty one makes no item later.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        list.append(QVariantMap{{QStringLiteral("title"), line}});
    return list;
}

// The dictionaries of the <item> children of the current element (the
// reader stands on its start), down to the nesting bound.
QVariantList readItemElements(QXmlStreamReader &reader, int depth);

// Expects the reader on the start of an <item> and leaves it on that element's end, so the
// caller's loop goes on with the next sibling. When a child element occurs twice, the later value
// replaces the earlier one.
QVariantMap readItem(QXmlStreamReader &reader, int depth)
{
    QVariantMap properties;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (name == QLatin1String("children")) {
            properties.insert(name, readItemElements(reader, depth + 1));
            continue;
        }
        // Text inside nested markup is kept: <title>a <b>c</b></title> reads as "a c". The default
        // mode of readElementText would raise an error there and so lose the whole document.
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name.isEmpty())
            continue;
        // The one element converted to a Bool: " Yes ", "true" and "2" give true, while "no", "0"
        // and other words give false, as toLongLong() returns 0 for text that is no number.
        if (name == QLatin1String("actionReturnsItems")) {
            const QString trimmed = text.trimmed().toLower();
            const bool value
                = trimmed == QLatin1String("yes") || trimmed == QLatin1String("true") || trimmed.toLongLong() != 0;
            properties.insert(name, value);
        } else if (!text.isNull()) {
            properties.insert(name, text);
        }
    }
    return properties;
}

QVariantList readItemElements(QXmlStreamReader &reader, int depth)
{
    QVariantList items;
    // The root's items have depth 0 and each <children> adds one. Raising a reader error, not just
    // returning, makes fromXML() refuse the whole document instead of delivering a truncated tree.
    if (depth > QVZRItemProperties::MaximumNestingDepth) {
        reader.raiseError(QStringLiteral("nested too deeply"));
        return items;
    }
    while (reader.readNextStartElement()) {
        // An element of another name is skipped with its content, so an <item> inside an unknown
        // wrapper is not found.
        if (reader.name() == QLatin1String("item"))
            items.append(readItem(reader, depth));
        else
            reader.skipCurrentElement();
    }
    return items;
}

// Null means the text is not well-formed or nests too deeply; an empty list means well-formed XML
// without items. The caller relies on that difference. The root element may have any name.
std::optional<QVariantList> fromXML(const QByteArray &data)
{
    QVOutsideXmlReader reader(data);
    if (!reader.readNextStartElement())
        return std::nullopt;
    QVariantList items = readItemElements(reader, 0);
    // The rest of the document must be well-formed too.
    while (!reader.atEnd())
        reader.readNext();
    // Errors raised anywhere during the reading above show up here, since the reader keeps its
    // error and the loops simply end on it.
    if (reader.hasError())
        return std::nullopt;
    return items;
}

// The value with every null removed: null array elements deleted, null
// dictionary values removing their keys.
QVariant withoutNulls(const QVariant &value, int depth, bool *tooDeep)
{
    // Arrays, dictionaries and plain values all count as levels: in [{"children": [{"title":
    // "a"}]}] the string "a" has depth 4, whereas the same nested item in XML has depth 1. The
    // flag is needed because a null return value alone would not reach the outermost call.
    if (depth > QVZRItemProperties::MaximumNestingDepth) {
        *tooDeep = true;
        return QVariant();
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        // Removing nulls shifts the later elements, and validation counts the shifted positions:
        // for [null, 5] the message names index 0.
        for (const QVariant &element : value.toList()) {
            if (!element.isNull())
                list.append(withoutNulls(element, depth + 1, tooDeep));
        }
        return list;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            if (!it.value().isNull())
                map.insert(it.key(), withoutNulls(it.value(), depth + 1, tooDeep));
        }
        return map;
    }
    return value;
}

// Booleans count as numbers, both for the type check of validation and for reading flags.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Other types are not converted but read as absent. This matters for keys like "quickLookURL" or
// "iconFont", where validation lets a number through.
QString stringValue(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Any non-zero number is true, as is a string that starts with "y" or "t" in either case or is a
// non-zero integer: "Yes", "T" and "2" are true, "no" and "0" are false. A missing key is false.
bool boolValue(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString string = value.toString().trimmed().toLower();
        return string.startsWith(u'y') || string.startsWith(u't') || string.toLongLong() != 0;
    }
    return false;
}

// The shared attribute setters of the three kinds.
template<class Kind> void setAttributes(Kind &item, const QVariantMap &properties, const QVImage &icon)
{
    item.setAlwaysShowsSubtitle(boolValue(properties, QStringLiteral("alwaysShowsSubtitle")));
    item.setSubtitle(stringValue(properties, QStringLiteral("subtitle")));
    item.setLabel(stringValue(properties, QStringLiteral("label")));
    item.setBadge(stringValue(properties, QStringLiteral("badge")));
    const QString quickLook = stringValue(properties, QStringLiteral("quickLookURL"));
    const QUrl quickLookURL(quickLook, QUrl::StrictMode);
    // A malformed address only drops the preview URL; the item itself is still made.
    item.setQuickLookURL(quickLook.isEmpty() || !quickLookURL.isValid() ? QUrl() : quickLookURL);
    item.setIcon(icon);
}

} // namespace

// One instance serves all callers; it is created on the first call and lives until the program
// ends.
QVZRItemProperties &QVZRItemProperties::plain()
{
    static QVZRItemProperties shared;
    return shared;
}

// Text in none of the structured formats succeeds here as lines, so null means that a structure
// was recognised but failed validation.
std::optional<QVariantList> QVZRItemProperties::itemsPropertiesFromSerializationString(const QString &text,
                                                                                       QVError *error) const
{
    return itemsProperties(text, true, error);
}

// Text without a recognised structure gives null here and leaves the error as it was; the error is
// written only once validation runs.
std::optional<QVZRItemList> QVZRItemProperties::itemsFromStructuredSerializationString(const QString &text,
                                                                                       QVError *error) const
{
    const std::optional<QVariantList> properties = itemsProperties(text, false, error);
    if (!properties)
        return std::nullopt;
    return itemsWithParent(nullptr, *properties);
}

std::optional<QVariantList> QVZRItemProperties::itemsProperties(const QString &text, bool plainText,
                                                                QVError *error) const
{
    const QByteArray data = text.toUtf8();
    // The order of the parsers decides how an ambiguous text is read, as each one runs only if
    // those before it gave null.
    QVariant result = QVPropertyList::fromData(data);
    if (result.isNull())
        result = QVPropertyList::fromOldStyleText(data);
    if (result.isNull()) {
        if (const std::optional<QVariantList> items = fromXML(data)) {
            // A well-formed XML text never falls through to JSON.
            result = *items;
        } else {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
            if (parseError.error == QJsonParseError::NoError && !document.isNull()) {
                bool tooDeep = false;
                result = withoutNulls(document.toVariant(), 0, &tooDeep);
                // JSON beyond the nesting bound is treated like text that did not parse: it
                // becomes plain lines or, where those are not accepted, null.
                if (tooDeep)
                    result = QVariant();
            }
        }
    }
    // A parser may take a text for one single string, which is no list of items, so the original
    // text is then handled as unstructured.
    if (result.isNull() || result.typeId() == QMetaType::QString) {
        if (!plainText)
            return std::nullopt;
        result = plainLines(text);
    } else if (result.typeId() == QMetaType::QVariantMap)
        result = QVariantList{result};
    // A lone dictionary was wrapped in a list above; another single value, such as a number or a
    // date, arrives as it is and is refused here.
    if (!validateItemsProperties(result, error))
        return std::nullopt;
    return result.toList();
}

std::optional<QVZRItemList> QVZRItemProperties::itemsFromSerializationString(const QString &text, QVError *error) const
{
    const std::optional<QVariantList> properties = itemsPropertiesFromSerializationString(text, error);
    if (!properties)
        return std::nullopt;
    return itemsWithParent(nullptr, *properties);
}

// Keeps the order but may return fewer items than there are elements: those that are not
// dictionaries, or that make no item, are left out.
QVZRItemList QVZRItemProperties::itemsWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                 const QVariantList &properties)
{
    QVZRItemList items;
    for (const QVariant &element : properties) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        if (std::shared_ptr<QVZRItem> item = itemWithParent(parent, element.toMap()))
            items.append(std::move(item));
    }
    return items;
}

// The first non-empty value among path, URL and title decides the kind; a dictionary with both
// "path" and "url" makes a path item, and the title is then only its name. With none of the three
// the result is null, whatever other keys are set.
std::shared_ptr<QVZRItem> QVZRItemProperties::itemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                             const QVariantMap &properties)
{
    const QString path = stringValue(properties, QStringLiteral("path"));
    const QString title = stringValue(properties, QStringLiteral("title"));
    const QString url = stringValue(properties, QStringLiteral("url"));
    QString icon = stringValue(properties, QStringLiteral("icon"));

    QVImage image;
    if (!icon.isEmpty()) {
        // The font has to be worked into a character icon's identifier before the lookup, because
        // the provider is given nothing but the identifier.
        if (QVIconProvider::isCharacterIconIdentifier(icon))
            icon = QVIconProvider::identifierForCharacterIconWithCharacter(
                icon, stringValue(properties, QStringLiteral("iconFont")));
        image = QVIconProvider::sharedInstance().iconForIdentifier(icon).toImage();
        const QVariant isTemplate = properties.value(QStringLiteral("iconIsTemplate"));
        // Only a number or boolean changes the template flag; with the key absent or a string, the
        // image keeps the flag it came with.
        if (isNumber(isTemplate))
            image.setTemplate(isTemplate.toDouble() != 0);
    }

    if (!path.isEmpty()) {
        const QString expanded = stringByExpandingHomeTildeInPath(path);
        const QString real = QFileInfo(expanded).canonicalFilePath();
        // canonicalFilePath() resolves symbolic links and ".." but is empty for a file that does
        // not exist; the expanded path is then used, so a missing file still gets an item.
        auto item = QVZRCustomPathItem::customPathItem(parent, real.isEmpty() ? expanded : real,
                                                       title.isEmpty() ? QString() : title);
        setAttributes(*item, properties, image);
        return item;
    }
    if (!url.isEmpty()) {
        auto item = QVZRAttributedURLItem::itemWithParent(parent, url, title);
        // Script output: its command URLs never run as local commands.
        item->setSource(QVZRItemSource::Scripts);
        setAttributes(*item, properties, image);
        return item;
    }
    if (!title.isEmpty()) {
        auto item = QVZRAttributedStringItem::attributedStringItem(title, parent);
        setAttributes(*item, properties, image);
        return item;
    }
    return nullptr;
}

// Stops at the first fault, and one bad element refuses the entire list. On success the error is
// reset, so nothing from an earlier call remains in it.
bool QVZRItemProperties::validateItemsProperties(const QVariant &value, QVError *error) const
{
    if (value.typeId() != QMetaType::QVariantList) {
        if (error)
            *error = propertiesError(
                QVStringWithFormat(QVLocalizedString(QStringLiteral("Items properties should be an array, but is %@.")),
                                   {typeName(value)}));
        return false;
    }
    const QVariantList list = value.toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant &element = list.at(i);
        if (element.typeId() != QMetaType::QVariantMap) {
            if (error)
                *error = propertiesError(QVStringWithFormat(
                    QVLocalizedString(QStringLiteral("Index %lu: Expected dictionary of properties but got %@.")),
                    {qint64(i), typeName(element)}));
            return false;
        }
        if (!validateItemProperties(element.toMap(), error))
            return false;
    }
    if (error)
        *error = QVError();
    return true;
}

// Keys are visited in sorted order, so the same dictionary reports the same key each time. Only
// this level is examined: a "children" array passes by its type, without a look at its elements.
bool QVZRItemProperties::validateItemProperties(const QVariantMap &properties, QVError *error) const
{
    // Keys of a QVariantMap are always strings, so the key check of other
    // dictionary types has nothing to find here.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QStringList allowed = allowedTypesForProperty(it.key());
        const QString type = typeName(it.value());
        if (!allowed.contains(type)) {
            if (error) {
                QString expected = allowed.value(0);
                for (qsizetype i = 1; i < allowed.size(); ++i) {
                    // The last type is joined with "or", the others with commas: four types read
                    // "String, Number, Array or Dictionary", a single one just "String".
                    expected += i + 1 == allowed.size()
                        ? u' ' + QVLocalizedString(QStringLiteral("or")) + u' ' + allowed.at(i)
                        : QStringLiteral(", ") + allowed.at(i);
                }
                *error = propertiesError(QVStringWithFormat(
                    QVLocalizedString(QStringLiteral("Object for key “%@” is of incompatible type %@ (expected %@)")),
                    {it.key(), type, expected}));
            }
            return false;
        }
        if (!validateValue(it.value(), it.key(), error))
            return false;
    }
    if (error)
        *error = QVError();
    return true;
}

// Dates, raw data and nulls are in neither list, so a property list holding one of them directly
// in an item's dictionary is refused, whatever the key.
QStringList QVZRItemProperties::allowedTypesForProperty(const QString &key) const
{
    if (stringOnlyKeys.contains(key))
        return {QStringLiteral("String")};
    return {QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Array"), QStringLiteral("Dictionary")};
}

bool QVZRItemProperties::validateValue(const QVariant &value, const QString &key, QVError *error) const
{
    Q_UNUSED(value)
    Q_UNUSED(key)
    if (error)
        *error = QVError();
    return true;
}

// These names are compared with those of allowedTypesForProperty() as well as shown in messages,
// so both places must spell them alike and they must stay untranslated.
QString QVZRItemProperties::typeName(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return QStringLiteral("String");
    if (isNumber(value))
        return QStringLiteral("Number");
    if (value.typeId() == QMetaType::QVariantList)
        return QStringLiteral("Array");
    if (value.typeId() == QMetaType::QVariantMap)
        return QStringLiteral("Dictionary");
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("Date");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("Data");
    if (!value.isValid())
        return QStringLiteral("Null");
    // The type's own name matches no allowed name, so such a value fails validation and the name
    // appears in the message.
    return QString::fromLatin1(value.metaType().name());
}

// Callers pass a message that is already localised and filled in; only the general prefix is
// looked up here.
QVError QVZRItemProperties::propertiesError(const QString &message)
{
    const QString description = QVStringWithFormat(
        QStringLiteral("%@: %@"), {QVLocalizedString(QStringLiteral("Item properties in wrong format")), message});
    return QVError(QVPOSIXErrorDomain, 22, description);
}

} // namespace zinnor
