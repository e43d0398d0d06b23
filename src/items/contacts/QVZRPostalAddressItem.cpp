/*
 * Turns an address dictionary into an item that holds two texts: the laid-out address, kept as the
 * resource locator, and a comma-joined map query. postalAddressItemWithParent makes both; labels
 * and Large Type are then derived from the first and the map URL from the second. A null
 * mapURLString means that there is no map, and opening, the action names and the alternate copy
 * all test for it, so these must stay in step. The search template and the label prefix are read
 * from the user defaults whenever they are needed.
 */
#include "QVZRPostalAddressItem.h"

#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVSpeechSynthesizer.h"
#include "QVUserDefaults.h"
#include "QVZRItemFactories.h"
#include "QVZRLargeType.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRURLItem.h"

#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>

namespace zinnor {

namespace {

constexpr qreal addressLargeTypeFontSize = 36;

// Location and length count QString's UTF-16 units, not visible characters, so take them from
// size() of the text that is shown.
QVariantMap addressLargeTypeRun(qsizetype location, qsizetype length, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(addressLargeTypeFontSize);
    font.setBold(bold);
    return {{QVZRLargeType::runLocationKey(), location},
            {QVZRLargeType::runLengthKey(), length},
            {QVZRLargeType::runFontKey(), font},
            {QVZRLargeType::runForegroundColorKey(), QColor(Qt::white)}};
}

// Without a layout of the address's country: street / ZIP city / state /
// country.
const QString builtInLayout = QStringLiteral("Street\nZIP City\nState\nCountry");

// Adds the value of the key (else the fallback) with its runs of commas,
// white space and line breaks made one space; whether anything was there.
bool addMapQueryComponent(QStringList &parts, const QVariantMap &address, const QString &key,
                          const QString &fallback = QString())
{
    QString value = address.value(key).toString();
    // The fallback counts only when the key is missing or its value is null. Without a fallback
    // the value is then null and no part is added.
    if (!address.contains(key) || address.value(key).isNull())
        value = fallback;
    if (value.isNull())
        return false;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // The parts are later joined by commas, so a comma inside a value would look like the border
    // of a part: "Hill 5, Floor 2" becomes "Hill 5 Floor 2".
    value.replace(separators, QStringLiteral(" "));
    value.remove(QChar(0));
    parts.append(value);
    return true;
}

bool speechEnabled()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SpeechSynthesisEnabled"));
}

} // namespace

QString QVZRPostalAddressItem::addressText(const QVariantMap &addressDictionary, const QString &countryCode)
{
    Q_UNUSED(countryCode)
    QString text = builtInLayout;
    const QStringList keys{QVZRAddressKey::city, QVZRAddressKey::country, QVZRAddressKey::state,
                           QVZRAddressKey::street, QVZRAddressKey::zip};
    // Marks first, so that a value is never read as a key.
    for (const QString &key : keys)
        text.replace(key, QStringLiteral("<$%1$>").arg(key));
    // A missing key puts in nothing, which can leave a blank line or a space at a line's edge; the
    // loop below clears both. Street "Hill 5", ZIP "123" and city "Bern" fill two of the four
    // lines, and the result is "Hill 5" above "123 Bern".
    for (const QString &key : keys)
        text.replace(QStringLiteral("<$%1$>").arg(key), addressDictionary.value(key).toString());
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines.join(u'\n');
}

QString QVZRPostalAddressItem::mapQueryOf(const QVariantMap &addressDictionary, const QString &countryCode)
{
    QStringList parts;
    addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::street);
    addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::city);
    addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::state);
    addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::zip);
    // The code stands in only when there is no country, the dictionary's own before the given one.
    // Street "Hill 5", city "Bern", ZIP "123" and a given code "ch" make "Hill 5,Bern,123,ch".
    if (!addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::country))
        addMapQueryComponent(parts, addressDictionary, QVZRAddressKey::countryCode, countryCode);
    return parts.isEmpty() ? QString() : parts.join(u',');
}

std::shared_ptr<QVZRPostalAddressItem> QVZRPostalAddressItem::postalAddressItemWithParent(
    const std::shared_ptr<QVZRObject> &parent, const QString &name, const QString &attention,
    const QVariantMap &addressDictionary, const QString &countryCode, bool isWorkAddress, const QString &label)
{
    QString code = addressDictionary.value(QVZRAddressKey::countryCode).toString();
    if (code.isEmpty())
        code = countryCode;
    const QString text = addressText(addressDictionary, code);
    // mapQueryOf looks up the dictionary's code itself, so it gets the given code as its fallback.
    const QString query = mapQueryOf(addressDictionary, countryCode);
    if (isWorkAddress)
        return QVZRItem::create<QVZRWorkAddressItem>(parent, text, name, label, attention, query);
    return QVZRItem::create<QVZRPostalAddressItem>(parent, text, name, label, attention, query);
}

QString QVZRPostalAddressItem::originalName() const
{
    const QString name = QVZRContactDetailItem::originalName();
    if (m_attention.isEmpty())
        return name;
    return name + QStringLiteral(", ") + m_attention;
}

QString QVZRPostalAddressItem::mailingLabelHeader() const
{
    // Starts from the base class's name: originalName of this class already contains the
    // attention, which would then show twice.
    QString header = QVZRContactDetailItem::originalName();
    if (m_attention.isEmpty())
        return header;
    QString prefix = QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("MailingLabelPersonalPrefix"));
    // A null prefix gives way to the localized "attn:", while one set to empty text is kept and
    // leaves the attention alone on its line.
    if (prefix.isNull())
        prefix = QVLocalizedStringFromTable(QStringLiteral("attn:"), QStringLiteral("Settings"));
    if (!prefix.isEmpty())
        return header + u'\n' + prefix + u' ' + m_attention;
    return header + u'\n' + m_attention;
}

QString QVZRPostalAddressItem::mailingLabel() const
{
    const QString header = mailingLabelHeader();
    return header.isEmpty() ? resourceLocator() : header + u'\n' + resourceLocator();
}

QString QVZRPostalAddressItem::postalAddress() const
{
    // addressText has dropped blank lines, so no two commas end up side by side.
    return resourceLocator().split(u'\n').join(QStringLiteral(", "));
}

QString QVZRPostalAddressItem::mapSearchTemplate()
{
    return QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("MapSearchTemplate"));
}

QString QVZRPostalAddressItem::mapURLString() const
{
    if (m_mapQuery.isNull())
        return QString();
    const QString searchTemplate = mapSearchTemplate();
    if (searchTemplate.isEmpty())
        return QString();
    return QVZRSearchTemplateItem::URLStringWithTemplate(searchTemplate, m_mapQuery);
}

void QVZRPostalAddressItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                          QVZRRegisteredObjects &registeredObjects)
{
    QVZRContactDetailItem::mergeWithItem(item, registeredObjects);
    if (const auto *twin = dynamic_cast<const QVZRPostalAddressItem *>(item.get()); twin && twin != this) {
        // QString treats null and empty as equal, but a null query means no map, so nullness is
        // compared as well.
        if (twin->m_mapQuery != m_mapQuery || twin->m_mapQuery.isNull() != m_mapQuery.isNull())
            m_mapQuery = twin->m_mapQuery;
        if (twin->m_attention != m_attention || twin->m_attention.isNull() != m_attention.isNull())
            m_attention = twin->m_attention;
    }
}

QString QVZRPostalAddressItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/LocationPinColored");
}

bool QVZRPostalAddressItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                         quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRPostalAddressItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    const QVZRItemList lines = QVZRItemFactories::itemsFromLinesOfString(
        mailingLabel(), std::const_pointer_cast<QVZRObject>(shared_from_this()));
    // A single line would only repeat the item itself, so it counts as no children.
    return lines.size() >= 2 ? lines : QVZRItemList();
}

QVariantMap QVZRPostalAddressItem::quickLookLargeTypeProperties() const
{
    const QString label = mailingLabel();
    const qsizetype headerLength = mailingLabelHeader().size();
    QVariantList runs;
    if (headerLength > 0)
        runs.append(addressLargeTypeRun(0, headerLength, true));
    // This run begins at the line break after the header, so both runs together cover the label
    // without a gap. Header "Firm" and address "Bern" make a label of size 9, with a bold run at 0
    // of length 4 and a plain one at 4 of length 5. It relies on mailingLabel beginning with
    // exactly mailingLabelHeader.
    if (label.size() > headerLength)
        runs.append(addressLargeTypeRun(headerLength, label.size() - headerLength, false));
    const QVariantMap attributed{{QVZRLargeType::attributedTextKey(), label},
                                 {QVZRLargeType::attributedRunsKey(), runs}};
    return {{QVZRLargeType::attributedStringKey(), attributed}};
}

QVZRActionResponse QVZRPostalAddressItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                               const std::shared_ptr<QVZRItem> &argument,
                                                               QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    if (argument)
        return QVZRActionResponseFailed;
    const QString url = mapURLString();
    if (url.isNull()) {
        QVZRLargeType::sharedInstance().displayLargeTypeProperties(quickLookLargeTypeProperties());
        if (speechEnabled())
            QVSpeechSynthesizer::sharedSpeechSynthesizer().startSpeakingString(postalAddress());
        // The response tells of result items, so the caller's list, when there is one, is emptied
        // to show that there are none.
        if (items)
            items->clear();
        return QVZRActionResponseShowResultItems;
    }
    // Passed as outside data because the query comes from a contact card.
    return QVZRURLItem::openURLString(url, QString(), options, QVZRItemSource::OutsideData);
}

QString QVZRPostalAddressItem::openActionName() const
{
    // The same test as in openInDisplayContext, so that the name fits what opening will do.
    if (!mapURLString().isNull())
        return QVLocalizedString(QStringLiteral("Show on Map"));
    return QVLocalizedString(QStringLiteral("Display Address in Large Type"));
}

QString QVZRPostalAddressItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Mailing Label"));
}

QString QVZRPostalAddressItem::alternativeCopyActionSubject() const
{
    return mapURLString().isNull() ? QString() : QVLocalizedString(QStringLiteral("Map URL"));
}

bool QVZRPostalAddressItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    // Made before the pasteboard is touched, so that a false return leaves its content as it was.
    const QString url = mapURLString();
    if (url.isNull())
        return false;
    // A named object, so that it lives until the method returns and spans the clearing and both
    // writes.
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    setString(pasteboard, url);
    const QUrl parsed(url);
    // The text is written in any case, the URL form only when QUrl accepts the string.
    if (parsed.isValid())
        setURLs(pasteboard, {parsed});
    return true;
}

} // namespace zinnor
