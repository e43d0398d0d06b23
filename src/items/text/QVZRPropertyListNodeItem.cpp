/*
 * Lets the user walk through a nested value one level at a time. A node holds only its value; its
 * children are made anew by nodeItemsWithParent() whenever children() is called, which gives
 * further nodes for arrays and dictionaries and a single ordinary item for anything else.
 * valueContainerType() is the test that most methods branch on: null means a scalar, whose text is
 * shown and searched, and any other answer means a container, which shows its size instead.
 * Listing a long container can run on a worker thread, so the code that makes children must not
 * depend on the main thread.
 */
#include "QVZRPropertyListNodeItem.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVZRItemFactories.h"
#include "QVZRWorkWhileBusy.h"

#include <QDateTime>

namespace zinnor {

namespace {

// Data this long or longer shows as a container with its size.
constexpr qsizetype shortDataLength = 33;
// Only the end of a long value is shown and searched.
constexpr qsizetype shownValueLength = 1000;
// The most elements listed on the main thread; a longer array or dictionary
// (a large JSON file holds a million) is listed while the window shows it is
// busy (QVZRWorkWhileBusy).
constexpr qsizetype foregroundListMaximumCount = 10000;

// Gives 0 for scalars and for data, whatever their length, so only real collections can pass the
// limit that sends children() to a worker thread.
qsizetype elementCount(const QVariant &value)
{
    // Each conversion shares the value's elements, none copies them.
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return value.toList().size();
    case QMetaType::QStringList:
        return value.toStringList().size();
    case QMetaType::QVariantMap:
        return value.toMap().size();
    case QMetaType::QVariantHash:
        return value.toHash().size();
    default:
        return 0;
    }
}

bool needsEscape(char32_t c)
{
    // The ordinary space has to be let through first, because isSpace() below is true for it as
    // well. Other blanks, such as the no-break space U+00A0, are escaped since they cannot be told
    // apart on screen.
    if (c == U' ')
        return false;
    // The private use area has no agreed characters, so its code is shown instead.
    if (c >= 0xE000 && c <= 0xF8FF)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_NotAssigned || QChar::isSpace(c)
        || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

bool isScalar(const QVariant &value)
{
    return QVZRPropertyListNodeItem::valueContainerType(value).isNull();
}

} // namespace

QString QVZRPropertyListNodeItem::escapedName(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const char32_t c = name.at(i).isHighSurrogate() && i + 1 < name.size()
            ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
            : name.at(i).unicode();
        // A character above U+FFFF takes two UTF-16 units. Stepping over both keeps the second
        // half from being looked at as a character of its own; U+1F600, for example, is copied as
        // a pair.
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        // Four hexadecimal digits in upper case, padded with zeros: a tab becomes "\U0009" and a
        // no-break space "\U00A0".
        if (needsEscape(c))
            escaped += QStringLiteral("\\U") + QStringLiteral("%1").arg(name.at(i).unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            escaped += name.mid(i, width);
        i += width;
    }
    return escaped;
}

// The words returned are fixed keys that other methods compare with, so they stay untranslated
// here; only the size text translates them for display. Callers tell a scalar by a null result,
// not an empty one.
QString QVZRPropertyListNodeItem::valueContainerType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("Array");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("Dictionary");
    case QMetaType::QByteArray:
        // Short data counts as a scalar: 32 bytes are shown as hexadecimal text, 33 bytes as "Data
        // (33 bytes)".
        return value.toByteArray().size() >= shortDataLength ? QStringLiteral("Data") : QString();
    default:
        return QString();
    }
}

QString QVZRPropertyListNodeItem::valueText(const QVariant &value)
{
    switch (value.typeId()) {
    // Needs its own case because QVariant would write "true" or "false".
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    case QMetaType::QByteArray:
        // Two digits per byte within braces: the bytes 1 and 255 give "{01ff}".
        return u'{' + QString::fromLatin1(value.toByteArray().toHex()) + u'}';
    case QMetaType::QDateTime:
        // Converted to UTC so that the text does not depend on the time zone of the computer.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

QString QVZRPropertyListNodeItem::shownValueText(const QVariant &value)
{
    QString text = valueText(value);
    // Cut before the conversion to one line, so a huge value costs no more than 1000 characters of
    // work there. Of 1500 characters, the last 1000 remain.
    if (text.size() > shownValueLength)
        text = text.right(shownValueLength);
    return singleLineRepresentationTrimmedToLength(text, 0);
}

std::shared_ptr<QVZRPropertyListNodeItem> QVZRPropertyListNodeItem::nodeItem(const std::shared_ptr<QVZRObject> &parent,
                                                                             const QVariant &value, const QString &name)
{
    // Escaping happens here, for keys and for names built from array elements alike, so callers
    // pass the raw name. The value itself is stored unchanged.
    const QString escaped = escapedName(name);
    return QVZRItem::create<QVZRPropertyListNodeItem>(parent, escaped, value, escaped);
}

QVZRPropertyListNodeItem::QVZRPropertyListNodeItem(const QVariant &value, const QString &name)
    : QVZRNamedItem(name)
    , m_value(value)
{ }

std::optional<QVZRItemList> QVZRPropertyListNodeItem::nodeItemsWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                          const QVariant &value)
{
    // No value at all gives nullopt, whereas an empty array or dictionary gives an empty list.
    // children() treats both as nothing to list.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    QVZRItemList items;
    const QString type = valueContainerType(value);
    if (type == QLatin1String("Array")) {
        // The key paths, each split into its keys. Never destroyed: a long
        // list is made on a worker thread, which a cancelled wait leaves
        // running, possibly until the program's static objects go at exit.
        static const QList<QStringList> &nameKeys = *[] {
            auto *paths = new QList<QStringList>;
            for (const char *path :
                 {"name", "Name", "title", "Title", "NSMenuItem.default", "NSMessage", "CFBundleTypeName",
                  "CFBundleURLName", "UTTypeIdentifier", "URIDictionary.title", "TopSiteTitle", "n", "className"})
                paths->append(QString::fromLatin1(path).split(u'.'));
            return paths;
        }();
        // Looked up once: an array may hold a million elements.
        const QString positionFormat = QVLocalizedString(QStringLiteral("Item %lu"));
        const QVariantList list = value.toList();
        items.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Positions count from 0, so the first element is "Item 0".
            QString name = QVStringWithFormat(positionFormat, {qint64(i)});
            // Only elements stored as a QVariantMap are searched for a name; the others keep the
            // bare position.
            if (list.at(i).typeId() == QMetaType::QVariantMap) {
                const QVariantMap map = list.at(i).toMap();
                // The order of the paths is their priority, and the first one leading to a
                // non-empty string wins. With "title" set to "Home" and no name before it, the
                // element at position 2 becomes "Item 2 (Home)".
                for (const QStringList &keyPath : nameKeys) {
                    QVariant found = map;
                    // Goes one dictionary deeper per key. A missing key gives an invalid value,
                    // which converts to an empty map, so the walk needs no check at each step and
                    // ends in something that is not a string.
                    for (const QString &key : keyPath)
                        found = found.toMap().value(key);
                    if (found.typeId() == QMetaType::QString && !found.toString().isEmpty()) {
                        name = QVStringWithFormat(QStringLiteral("%@ (%@)"), {name, found.toString()});
                        break;
                    }
                }
            }
            items.append(nodeItem(parent, list.at(i), name));
        }
    } else if (type == QLatin1String("Dictionary")) {
        const QVariantMap map = value.toMap(); // keys in ascending order
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items.append(nodeItem(parent, it.value(), it.key()));
    } else {
        // Scalars and long data come here. The full text is used, not the shortened one that is
        // shown, and the item made is not a node, so the tree ends at this point.
        items.append(QVZRItemFactories::itemFromStringOrPathOrURLString(valueText(value), parent));
    }
    return items;
}

QString QVZRPropertyListNodeItem::searchSuffix() const
{
    // The same shortened text that getItemListExtraDetails() shows, so what is found by value can
    // also be seen. Containers add nothing to the search.
    return isScalar(m_value) ? shownValueText(m_value) : QString();
}

void QVZRPropertyListNodeItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    // The whole text stays searchable, values included.
    Q_UNUSED(count)
    Q_UNUSED(abbreviationLength)
}

QString QVZRPropertyListNodeItem::iconName(bool highlighted) const
{
    // A node whose parent is not a node itself, or which has no parent, is the root of its tree.
    Q_UNUSED(highlighted)
    return dynamic_cast<const QVZRPropertyListNodeItem *>(parentObject().get())
        ? QStringLiteral("InfoBrowsing/PropertyList")
        : QStringLiteral("InfoBrowsing/PropertyListRoot");
}

QString QVZRPropertyListNodeItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // Held in a local so that the parent stays alive while the raw pointer taken from it is used.
    const std::shared_ptr<QVZRObject> parent = parentObject();
    if (const auto *node = dynamic_cast<const QVZRPropertyListNodeItem *>(parent.get())) {
        // Each node adds its parent's name to its parent's subtitle, never its own name. Under an
        // item "Info.plist", a root A has the subtitle "Info.plist", its child B "Info.plist ▸ A"
        // and a child of B "Info.plist ▸ A ▸ B". If the root has no item as parent, the null
        // passes down and no node below it has a subtitle.
        const QString parentSubtitle = node->subtitleForDisplayContext(context);
        if (parentSubtitle.isNull())
            return QString();
        return QVStringWithFormat(QStringLiteral("%@ ▸ %@"), {parentSubtitle, node->originalName()});
    }
    if (parent && parent->isItem())
        return std::static_pointer_cast<QVZRItem>(parent)->originalName();
    return QString();
}

QString QVZRPropertyListNodeItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                               QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    const QString type = valueContainerType(m_value);
    // Scalars have no size to show; getItemListExtraDetails() covers exactly those, so a row gets
    // one or the other.
    if (type.isNull())
        return QString();
    qint64 count = 0;
    QString format;
    if (type == QLatin1String("Data")) {
        count = m_value.toByteArray().size();
        // The singular is for exactly one; an empty container reads "0 items". The chosen format
        // is translated below as a whole, so each form needs its own translation.
        format = count == 1 ? QStringLiteral("%lu byte") : QStringLiteral("%lu bytes");
    } else {
        count = type == QLatin1String("Array") ? m_value.toList().size() : m_value.toMap().size();
        format = count == 1 ? QStringLiteral("%lu item") : QStringLiteral("%lu items");
    }
    const QString text = QVStringWithFormat(QStringLiteral("%@ (%@)"),
                                            {QVLocalizedString(type),
                                             QVStringWithFormat(QVLocalizedString(format), {count})});
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, text.size()};
    return text;
}

void QVZRPropertyListNodeItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                       QVariantMap *proposedAttributes,
                                                       const QVZRDisplayContext *context) const
{
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
    if (!isScalar(m_value))
        return;
    if (details)
        *details = shownValueText(m_value);
    if (truncatability)
        *truncatability = 1;
}

bool QVZRPropertyListNodeItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                            quint64 browseOptions) const
{
    // True even for scalars, which open into the one item made from their text, and for empty
    // containers, which open into an empty list.
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRPropertyListNodeItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    std::function<QVZRItemList()> list
        = [self = std::const_pointer_cast<QVZRObject>(shared_from_this()), value = m_value] {
              return nodeItemsWithParent(self, value).value_or(QVZRItemList());
          };
    // A cancelled wait lists nothing.
    if (elementCount(m_value) > foregroundListMaximumCount)
        return QVZRResultOfWorkWhileBusy(std::move(list)).value_or(QVZRItemList());
    return list();
}

} // namespace zinnor
