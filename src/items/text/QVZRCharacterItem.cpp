/*
 * Turns one composed character into an item that can be found, typed, copied and inspected. The
 * character itself is kept as the resource locator, and the encodings, the search suffix and the
 * Unicode categories are worked out from it when asked for. The information list brings together a
 * related-characters item, a category item and the encodings. Children of the related-characters
 * item are made by characterItem again, so browsing can go on from one character to the next.
 * Category data and the category icon are kept in mutable members after first use.
 */
#include "QVZRCharacterItem.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVStringFormat.h"
#include "QVUnicodeInfoCache.h"
#include "QVUnicodeName.h"
#include "QVZRDisplayContext.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace zinnor {

namespace {

// A related-characters item names this many of them; the rest are counted.
constexpr qsizetype namedRelatedCharacters = 7;

// Cuts the text at the first grapheme boundary, so a base letter keeps its combining marks: "e",
// U+0301, "x" gives the first two units. Strings of fewer than two UTF-16 units have nothing to
// cut and come back as they are, the empty string included. If the finder reports no boundary
// after the start, the whole string is returned.
QString firstComposedSequence(const QString &string)
{
    if (string.size() < 2)
        return string;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? string.left(end) : string;
}

} // namespace

// ---------------------------------------------------------------------------
// The base.

QString QVZRAbstractCharacterItem::codePointDescriptionForString(const QString &string)
{
    // Works on UCS-4, so a surrogate pair counts as one code point. Four digits are a minimum, not
    // a limit: "e" gives U+0065, while an emoji such as U+1F600 keeps its five digits.
    QStringList parts;
    for (const char32_t c : string.toUcs4())
        parts.append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x'));
    return parts.join(u' ');
}

QString QVZRAbstractCharacterItem::UTF16DescriptionForString(const QString &string)
{
    // Goes through the UTF-16 units rather than the code points, so U+1F600 gives "D83D DE00".
    QStringList parts;
    for (const QChar unit : string)
        parts.append(QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    return parts.join(u' ');
}

QString QVZRAbstractCharacterItem::UTF8DescriptionForString(const QString &string)
{
    QStringList parts;
    // The cast to quint8 matters where char is signed: the byte C3 would otherwise widen to
    // FFFFFFC3 and print as eight digits. U+1F600 gives "F0 9F 98 80".
    for (const char byte : string.toUtf8())
        parts.append(QStringLiteral("%1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(u' ');
}

QVZRItemList QVZRAbstractCharacterItem::additionalUnicodeRepresentationInfoItemsForString(const QString &string)
{
    QVZRItemList items;
    items.append(QVZRInfoItem::infoItemWithString(codePointDescriptionForString(string), QStringLiteral("Unicode")));
    // Without surrogates the UTF-16 units are the same numbers as the code points, so the item
    // would only repeat the "Unicode" one.
    if (std::any_of(string.cbegin(), string.cend(), [](QChar c) { return c.isSurrogate(); }))
        items.append(QVZRInfoItem::infoItemWithString(UTF16DescriptionForString(string), QStringLiteral("UTF-16")));
    items.append(QVZRInfoItem::infoItemWithString(UTF8DescriptionForString(string), QStringLiteral("UTF-8")));
    return items;
}

QString QVZRAbstractCharacterItem::searchSuffix() const
{
    return codePointDescriptionForString(resourceLocator());
}

void QVZRAbstractCharacterItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    // Never cut: the code points at the end stay searchable.
    Q_UNUSED(count)
    Q_UNUSED(abbreviationLength)
}

QString QVZRAbstractCharacterItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Insert"));
}

// Wraps this item in a list of one and hands it to openCharacterItems, so one character and a
// selection of several take the same path. shared_from_this requires that the item is already
// owned by a shared pointer.
QVZRActionResponse QVZRAbstractCharacterItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    return openCharacterItems({std::static_pointer_cast<QVZRItem>(shared_from_this())}, argument);
}

QVZRActionResponse QVZRAbstractCharacterItem::openCharacterItems(const QVZRItemList &items,
                                                                 const std::shared_ptr<QVZRItem> &argument)
{
    // Characters take no argument. The check comes first, so that nothing has been typed when the
    // action fails.
    if (argument)
        return QVZRActionResponseFailed;
    QString text;
    // The texts are joined before the single paste call, with no separator. Entries are
    // dereferenced unchecked, so the list must hold no null items.
    for (const std::shared_ptr<QVZRItem> &item : items)
        text += item->pasteboardString();
    QVInterApplicationServices::pasteInFrontmostApplication(text);
    return QVZRActionResponseDone;
}

QString QVZRAbstractCharacterItem::alternativeCopyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Name"));
}

bool QVZRAbstractCharacterItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    // Stays alive until the method returns and so spans both the clearing and the writing.
    // Clearing must come before setString, or it would remove the new text.
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    setString(pasteboard, displayName());
    return true;
}

// ---------------------------------------------------------------------------
// Plain characters.

std::shared_ptr<QVZRCharacterItem> QVZRCharacterItem::characterItem(const QString &string,
                                                                    const std::shared_ptr<QVZRObject> &parent)
{
    // The text is cut before it is named, so the locator and the name describe the same sequence.
    // For "e" with U+0301 the name has two parts, one for each code point.
    const QString character = firstComposedSequence(string);
    QStringList names;
    for (const char32_t c : character.toUcs4())
        names.append(QVUnicodeCharacterName(c));
    return QVZRItem::create<QVZRCharacterItem>(parent, character, names.join(QStringLiteral(", ")));
}

// Looks the data up on the first call and returns a reference into the item, valid only while the
// item lives. The optional records that the lookup has been made, so an empty result is kept too
// and not looked up again.
const QList<QVUnicodeInfo> &QVZRCharacterItem::unicodeInfos() const
{
    if (!m_unicodeInfos)
        m_unicodeInfos = QVUnicodeInfo::unicodeInfosForCodePointsInString(resourceLocator());
    return *m_unicodeInfos;
}

QStringList QVZRCharacterItem::unicodeCategoryNames() const
{
    QStringList names;
    for (const QVUnicodeInfo &info : unicodeInfos()) {
        const QString name = info.categoryDisplayString();
        // Keeps the order in which categories first appear and leaves out code points without a
        // category name. Two combining marks of one category therefore give a single entry.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QVZRItemList QVZRCharacterItem::additionalInfoItems() const
{
    QVZRItemList items;
    const QString character = resourceLocator();
    // Made without a parent, since it is listed as information about this character. A null result
    // means there are no related characters and adds nothing.
    if (auto related = QVZRRelatedCharactersItem::relatedCharactersItem(character, nullptr);
        related && related->hasChildren())
        items.append(related);
    const QStringList categories = unicodeCategoryNames();
    // A category name can only come from an entry of unicodeInfos(), so a non-empty list here
    // guarantees that first() has an element. The label follows the number of distinct names, not
    // of code points: two code points of one category still read "Category".
    if (!categories.isEmpty())
        items.append(QVZRUnicodeCategoryInfoItem::infoItemWithString(
            categories.join(QStringLiteral(", ")),
            QVLocalizedString(categories.size() == 1 ? QStringLiteral("Category") : QStringLiteral("Categories")),
            unicodeInfos().first()));
    items.append(additionalUnicodeRepresentationInfoItemsForString(character));
    return items;
}

// ---------------------------------------------------------------------------
// Category information.

std::shared_ptr<QVZRUnicodeCategoryInfoItem>
QVZRUnicodeCategoryInfoItem::infoItemWithString(const QString &string, const QString &label,
                                                const QVUnicodeInfo &unicodeInfo)
{
    // The string is passed twice: first as the resource locator, then as the constructor's text.
    return QVZRItem::create<QVZRUnicodeCategoryInfoItem>(nullptr, string, string, label, unicodeInfo);
}

QVZRUnicodeCategoryInfoItem::QVZRUnicodeCategoryInfoItem(const QString &string, const QString &label,
                                                         QVUnicodeInfo unicodeInfo)
    : QVZRInfoItem(string, label, QVZRInfoItemTypeDetail)
    , m_unicodeInfo(std::move(unicodeInfo))
{ }

// Builds the icon on the first successful call and returns that same image afterwards, whatever
// size is then asked for. When the category has no path or its image can't be loaded, m_icon stays
// null, so the base icon is returned and the next call tries again.
QVImage QVZRUnicodeCategoryInfoItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    if (!m_icon.isNull())
        return m_icon;
    const QString iconPath = m_unicodeInfo.categoryIconPath();
    const QImage categoryIcon(iconPath);
    if (iconPath.isEmpty() || categoryIcon.isNull())
        return QVZRInfoItem::iconWithSize(size, highlighted);
    // The image is captured by value because the handler may run after this method has returned.
    m_icon = QVImage::imageWithSize(size, false, [categoryIcon](QPainter &painter, const QRectF &rect) {
        // A width of 32 leaves 24 for the drawing, with 4 on each side; a width of 16 leaves 12,
        // with 2 on each side.
        const qreal inset = rect.width() > 16 ? 4 : 2;
        painter.drawImage(rect.adjusted(inset, inset, -inset, -inset), categoryIcon);
        return true;
    });
    m_icon.setTemplate(true);
    return m_icon;
}

// ---------------------------------------------------------------------------
// Related characters.

QString QVZRRelatedCharactersItem::nameForRelatedCharacters(const QStringList &characters)
{
    const QString enSpace = QStringLiteral("\u2002");
    QString name = characters.mid(0, namedRelatedCharacters).join(enSpace);
    // Zero or negative for up to seven characters, and then nothing is added. Eight characters
    // give seven and "and one more…", nine give seven and a count of 2.
    const qsizetype rest = characters.size() - namedRelatedCharacters;
    if (rest == 1)
        name += enSpace + QVLocalizedString(QStringLiteral("and one more…"));
    else if (rest > 1)
        name += enSpace + QVStringWithFormat(QVLocalizedString(QStringLiteral("and %lu more…")), {qint64(rest)});
    return name;
}

std::shared_ptr<QVZRRelatedCharactersItem>
QVZRRelatedCharactersItem::relatedCharactersItem(const QString &character, const std::shared_ptr<QVZRObject> &parent)
{
    const QStringList related = QVRelatedCharacters(character);
    if (related.isEmpty())
        return nullptr;
    auto item = QVZRItem::create<QVZRRelatedCharactersItem>(parent, character, nameForRelatedCharacters(related));
    // The constructor takes only the name, so the list is set here, before anyone else sees the
    // item. It holds all the characters, including those the name merely counts.
    item->m_relatedCharacters = related;
    return item;
}

QString QVZRRelatedCharactersItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("RelatedCharacters");
}

void QVZRRelatedCharactersItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                        QVariantMap *proposedAttributes,
                                                        const QVZRDisplayContext *context) const
{
    // While information is browsed, the details act as the row's label. The other out parameters
    // are left untouched, and details itself may be null.
    if (context && context->isBrowsingInfo()) {
        if (details)
            *details = QVLocalizedString(QStringLiteral("Related Characters"));
        return;
    }
    QVZRNamedItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

bool QVZRRelatedCharactersItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                             quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return !m_relatedCharacters.isEmpty();
}

QVZRItemList QVZRRelatedCharactersItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList items;
    // shared_from_this gives a pointer to const in a const method, while a parent must be
    // non-const. Children are made anew on each call, with this item as their parent.
    const std::shared_ptr<QVZRObject> self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    for (const QString &character : m_relatedCharacters)
        items.append(QVZRCharacterItem::characterItem(character, self));
    return items;
}

} // namespace zinnor
