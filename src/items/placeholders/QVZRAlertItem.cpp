/*
 * Carries the texts of a reported problem from the factory to the two places that show them. The
 * title and subtitle serve the row, while the message and informative text wait until the row is
 * opened and a modal alert is run. The texts are set in the constructor, and no method here
 * changes them afterwards.
 */
#include "QVZRAlertItem.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"

namespace zinnor {

std::shared_ptr<QVZRAlertItem> QVZRAlertItem::alertItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QString &title, const QString &subtitle,
                                                                  const QString &messageText,
                                                                  const QString &informativeText)
{
    // The empty string is the resource locator; the title and the three texts after it go on to
    // the constructor.
    return QVZRItem::create<QVZRAlertItem>(parent, QString(), title, subtitle, messageText, informativeText);
}

QVZRAlertItem::QVZRAlertItem(const QString &title, QString subtitle, QString messageText, QString informativeText)
    : QVZRNamedItem(title)
    , m_subtitle(std::move(subtitle))
    , m_messageText(std::move(messageText))
    , m_informativeText(std::move(informativeText))
{ }

QString QVZRAlertItem::categoryName() const
{
    return QStringLiteral("Error");
}

QString QVZRAlertItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_subtitle;
}

bool QVZRAlertItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The subtitle is asked for in every display context, even when it is empty.
    Q_UNUSED(context)
    return true;
}

QString QVZRAlertItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Caution");
}

QVOrderedDictionary<QString, QVariant> QVZRAlertItem::labeledProperties() const
{
    QVOrderedDictionary<QString, QVariant> properties;
    // The value comes first and the key second, so the text is filed under the localized "Info".
    properties.setObject(m_informativeText, QVLocalizedString(QStringLiteral("Info")));
    return properties;
}

QVZRActionResponse QVZRAlertItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = m_messageText;
    request.informativeText = m_informativeText;
    // With a single button there is no choice to read back, so the outcome of the alert is not
    // looked at.
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
    // The list stays as it is: no items to show instead.
    return QVZRActionResponseShowResultItems;
}

QVZRItemList QVZRAlertItem::infoItems() const
{
    return {};
}

} // namespace zinnor
