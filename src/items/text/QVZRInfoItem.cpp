/*
 * Turns facts about an item into labelled text items and lets the type given at construction
 * decide how each one is named, drawn and browsed. The static makers all go through the
 * four-argument infoItemWithString(); the image makers gather several such items into a list. From
 * then on the methods branch on m_type and hand whatever they do not treat specially to
 * QVZRStringItem. hasChildrenForDisplayContext() and children() are separate branchings over the
 * same types, so a type that gains or loses children must be changed in both.
 */
#include "QVZRInfoItem.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"

#include <QColorSpace>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLocale>

namespace zinnor {

namespace {

// A number in its shortest plain form: 72, 72.5.
QString plainNumber(double value)
{
    // Rounding to hundredths first and then printing with 'g' drops trailing zeros. For example,
    // 2835 dots per metre times 0.0254 is 72.009, shown as 72.01, while 11811 gives 299.9994,
    // shown as 300.
    return QString::number(std::round(value * 100) / 100, 'g', 12);
}

constexpr double inchesPerMeter = 0.0254;

} // namespace

std::shared_ptr<QVZRInfoItem> QVZRInfoItem::infoItemWithString(const QString &string, const QString &label,
                                                               QVZRInfoItemType type,
                                                               const std::shared_ptr<QVZRObject> &sourceItem)
{
    // The text goes in twice: first to create() itself, then as the constructor's own first
    // argument.
    return QVZRItem::create<QVZRInfoItem>(sourceItem, string, string, label, type);
}

std::shared_ptr<QVZRInfoItem> QVZRInfoItem::infoItemWithIconName(const QString &string, const QString &label,
                                                                 QVZRInfoItemType type, const QString &iconName)
{
    // The icon is set after creation because the constructor takes none. A null name leaves the
    // choice to the type, since iconName() tests for null; an empty name that is not null still
    // overrides it.
    auto item = infoItemWithString(string, label, type, std::shared_ptr<QVZRObject>());
    item->m_iconName = iconName;
    return item;
}

std::shared_ptr<QVZRInfoItem> QVZRInfoItem::infoItemWithString(const QString &string, const QString &label)
{
    return infoItemWithString(string, label, QVZRInfoItemTypeDetail, std::shared_ptr<QVZRObject>());
}

std::shared_ptr<QVZRInfoItem> QVZRInfoItem::infoItemWithDate(const QDateTime &date, const QString &label)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    // Read once, so that both comparisons below use the same day even when midnight passes in
    // between. The date was turned into local time before, as "Today" is meant in the user's time
    // zone.
    const QDate today = QDate::currentDate();
    QString day;
    if (local.date() == today)
        day = QVLocalizedString(QStringLiteral("Today"));
    else if (local.date() == today.addDays(-1))
        day = QVLocalizedString(QStringLiteral("Yesterday"));
    else
        day = locale.toString(local.date(), QLocale::LongFormat);
    // Only the day part has relative words; the time is always added. A date in the future,
    // tomorrow included, gets the long form.
    const QString text = QVStringWithFormat(QStringLiteral("%@, %@"),
                                            {day, locale.toString(local.time(), QLocale::ShortFormat)});
    return infoItemWithString(text, label, QVZRInfoItemTypeDate, std::shared_ptr<QVZRObject>());
}

QVZRItemList QVZRInfoItem::infoItemsForImageAtURL(const QUrl &url)
{
    // Remote images are not fetched: a URL that is no local file gives an empty list.
    if (!url.isLocalFile())
        return {};
    QImageReader reader(url.toLocalFile());
    if (!reader.canRead())
        return {};
    // The whole image is decoded, not just its header, because infoItemsForImage() looks at the
    // pixels. Decoding can still fail after canRead() said yes; the null image then leads to an
    // empty list.
    const QImage image = reader.read();
    return infoItemsForImage(image, !image.isNull());
}

QVZRItemList QVZRInfoItem::infoItemsForImage(const QImage &image, bool hasImage)
{
    if (!hasImage)
        return {};
    QVZRItemList items;
    items.append(infoItemWithString(
        QVStringWithFormat(QVLocalizedString(QStringLiteral("%@ × %@ pixels")),
                           {QString::number(image.width()), QString::number(image.height())}),
        QVLocalizedString(QStringLiteral("Dimensions"))));
    // Resolution is listed only when both axes have a positive value. Equal axes share one number;
    // 2835 by 5669 dots per metre reads "72.01 × 143.99 pixels/inch".
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        const QString x = plainNumber(image.dotsPerMeterX() * inchesPerMeter);
        const QString y = plainNumber(image.dotsPerMeterY() * inchesPerMeter);
        const QString text = x == y ? QStringLiteral("%1 pixels/inch").arg(x)
                                    : QStringLiteral("%1 × %2 pixels/inch").arg(x, y);
        items.append(infoItemWithString(text, QVLocalizedString(QStringLiteral("Resolution (DPI)"))));
    }
    // Judged by the colours in the image, not by the file's declared format: an RGB image holding
    // nothing but shades of gray is listed as "Gray". Without a colour table this has to go
    // through the pixels, which takes time on a large image.
    const bool gray = image.isGrayscale();
    const QString model = gray ? QStringLiteral("Gray") : QStringLiteral("RGB");
    items.append(infoItemWithString(model, QVLocalizedString(QStringLiteral("Color Space"))));
    // The profile item is always present; a dash stands in when the colour space is invalid or has
    // no description.
    const QColorSpace space = image.colorSpace();
    const QString profile = space.isValid() && !space.description().isEmpty() ? space.description()
                                                                              : QVLocalizedString(QStringLiteral("–"));
    items.append(infoItemWithString(profile, QVLocalizedString(QStringLiteral("Color Profile"))));
    items.append(infoItemWithString(QVLocalizedString(image.hasAlphaChannel() ? QStringLiteral("Yes")
                                                                              : QStringLiteral("No")),
                                    QVLocalizedString(QStringLiteral("Alpha Channel"))));
    return items;
}

QVZRInfoItem::QVZRInfoItem(const QString &string, QString label, QVZRInfoItemType type)
    : QVZRStringItem(string)
    , m_label(std::move(label))
    , m_type(type)
{ }

QString QVZRInfoItem::originalName() const
{
    // Only the displayed name becomes the counts. string() keeps the full text, which children()
    // later splits.
    if (m_type == QVZRInfoItemTypeTextContents) {
        QString lines, words;
        getDescription(&lines, nullptr, &words, nullptr, nullptr);
        return QVStringWithFormat(QStringLiteral("%@, %@"), {lines, words});
    }
    if (m_type == QVZRInfoItemTypePath)
        return stringByAbbreviatingWithTildeInPath(string());
    return QVZRStringItem::originalName();
}

QString QVZRInfoItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_label;
}

void QVZRInfoItem::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                           const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
    if (details && !m_label.isEmpty())
        *details = m_label;
}

QString QVZRInfoItem::iconName(bool highlighted) const
{
    // An icon given explicitly wins over the type's, so this test has to come before the switch.
    if (!m_iconName.isNull())
        return m_iconName;
    switch (m_type) {
    case QVZRInfoItemTypeName:
    case QVZRInfoItemTypeFileName:
    case QVZRInfoItemTypePath:
    case QVZRInfoItemTypeFullPath:
        return QVZRStringItem::iconName(highlighted);
    case QVZRInfoItemTypeDate:
        return QStringLiteral("CalendarEventDate");
    case QVZRInfoItemTypeTextContents:
        return QStringLiteral("InfoBrowsing/Contents");
    // URLs and details end up here, as would a type added later without a case of its own.
    default:
        return QStringLiteral("InfoBrowsing/Info");
    }
}

bool QVZRInfoItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    switch (m_type) {
    case QVZRInfoItemTypeName:
    case QVZRInfoItemTypeFullPath:
        return QVZRStringItem::hasChildrenForDisplayContext(context, browseOptions);
    // An extension alone is enough, because children() can then split the name in two. Without
    // one, the answer is that of the plain text.
    case QVZRInfoItemTypeFileName:
        return !pathExtension(string()).isEmpty()
            || QVZRStringItem::hasChildrenForDisplayContext(context, browseOptions);
    case QVZRInfoItemTypePath:
    case QVZRInfoItemTypeTextContents:
        return true;
    // URLs, dates and details are leaves. children() does not repeat this test and would hand them
    // to the base class.
    default:
        return false;
    }
}

QVZRItemList QVZRInfoItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (m_type == QVZRInfoItemTypePath) {
        const QString fullPath = stringByExpandingHomeTildeInPath(string());
        return {infoItemWithString(fullPath, QVLocalizedString(QStringLiteral("Full Path")), QVZRInfoItemTypeFullPath,
                                   std::shared_ptr<QVZRObject>()),
                infoItemWithString(QString::fromUtf8(QUrl::fromLocalFile(fullPath).toEncoded()),
                                   QVLocalizedString(QStringLiteral("File URL")), QVZRInfoItemTypeURL,
                                   std::shared_ptr<QVZRObject>())};
    }
    if (m_type == QVZRInfoItemTypeFileName) {
        const QString extension = pathExtension(string());
        // "report.txt" gives the two string items "report" and "txt". A name without extension is
        // split by a plain string item made from the same text.
        if (!extension.isEmpty())
            return {stringItem(stringByDeletingPathExtension(string())), stringItem(extension)};
        return stringItem(string())->children(browseOptions, preferred);
    }
    if (m_type == QVZRInfoItemTypeTextContents) {
        QVZRItemList items;
        getItems(&items, string(), nullptr, false);
        return items;
    }
    return QVZRStringItem::children(browseOptions, preferred);
}

QVZRActionResponse QVZRInfoItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                      const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options, QVZRItemList *items)
{
    // Browsing replaces opening only when there is no argument, no modifier is held and there are
    // children; in all other cases the base class opens the text.
    if (!argument && !(options & QVZRLaunchOptionModifierMask) && hasChildren())
        return QVZRActionResponseBrowseChildren;
    return QVZRStringItem::openInDisplayContext(context, argument, options, items);
}

QString QVZRInfoItem::openActionName() const
{
    // Uses the same hasChildren() test as openInDisplayContext(), so the action is called "Browse"
    // exactly when a plain open browses. The two conditions have to change together.
    if (hasChildren())
        return QVLocalizedString(QStringLiteral("Browse"));
    return QVZRStringItem::openActionName();
}

QVZRItemList QVZRInfoItem::infoItems() const
{
    // Goes through hasInfoItems() so that the list and the answer about it cannot disagree: dates
    // and details give an empty list.
    return hasInfoItems() ? QVZRStringItem::infoItems() : QVZRItemList();
}

bool QVZRInfoItem::hasInfoItems() const
{
    return m_type != QVZRInfoItemTypeDate && m_type != QVZRInfoItemTypeDetail;
}

} // namespace zinnor
