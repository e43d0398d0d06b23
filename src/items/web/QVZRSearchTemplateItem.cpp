/*
 * Turns a template and a search text into a URL, and reduces the same template to its site's root
 * for opening the search page. URLStringWithTemplate() picks the encoding by where the placeholder
 * stands, and URL() makes the root that openSearchPageWithOptions() opens. Opening the item
 * without an argument asks for text, unless defaultAction() is 1 and the open is not an instant
 * one. Edits of name and template go through updateValues(), to the item store if there is one and
 * otherwise to the item's own key setters.
 */
#include "QVZRSearchTemplateItem.h"

#include "QVLocalization.h"
#include "QVURLString.h"
#include "QVUserDefaults.h"
#include "QVZRItemStore.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWebSearchActionHandlerForMultipleSelection.h"

namespace zinnor {

namespace {

bool startsWithAny(const QString &string, std::initializer_list<QLatin1String> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](QLatin1String prefix) { return string.startsWith(prefix); });
}

// Every character Qt's path encoding leaves alone, as in a URL path: the
// unreserved ones and the sub-delimiters, ":" and "@" (and "/").
QString percentEncodedPathComponent(const QString &string)
{
    // The text is encoded as UTF-8 bytes, so the result is pure ASCII and fromLatin1() loses
    // nothing. "?", "#" and "%" are not in the list and get encoded, so the text cannot start a
    // query or a fragment: "a b?" becomes "a%20b%3F".
    return QString::fromLatin1(string.toUtf8().toPercentEncoding("!$&'()*+,;=:@/"));
}

} // namespace

std::optional<QVRange> QVZRSearchTemplatePlaceholderRange(const QString &searchTemplate)
{
    if (const qsizetype percent = searchTemplate.indexOf(QLatin1String("%s")); percent >= 0)
        return QVRange{percent, 2};
    if (const qsizetype star = searchTemplate.indexOf(u'*'); star >= 0)
        return QVRange{star, 1};
    return std::nullopt;
}

QVZRSearchTemplateItem::QVZRSearchTemplateItem(const QString &name, QString searchTemplate)
    : QVZRURLItem(name)
    , m_searchTemplate(std::move(searchTemplate))
{ }

QString QVZRSearchTemplateItem::URLStringWithTemplate(const QString &searchTemplate, const QString &searchString)
{
    const std::optional<QVRange> placeholder = QVZRSearchTemplatePlaceholderRange(searchTemplate);
    // Without a placeholder the search text is ignored and the template is the result.
    if (!placeholder)
        return searchTemplate;
    const qsizetype question = searchTemplate.indexOf(u'?');
    QString encoded;
    // The first "?" divides path from query. In "/find?q=%s" it is at 5 and the placeholder at 8,
    // so the query encoding applies; with no "?" the text is always part of the path.
    if (question < 0 || placeholder->location <= question) {
        encoded = percentEncodedPathComponent(searchString);
    } else {
        // Only these schemes ask for "+" in place of a space. The match is on the start of the
        // template and case-sensitive, so a "post-https:" template passes false.
        const bool plus = startsWithAny(searchTemplate,
                                        {QLatin1String("http:"), QLatin1String("https:"), QLatin1String("x-zinnor:")});
        encoded = percentEncodedQueryValueReplacingSpaceCharactersWithPlus(searchString, plus);
    }
    QString result = searchTemplate;
    // Replacing by position, not by search, leaves a "*" within the inserted text alone and fills
    // one placeholder only.
    result.replace(placeholder->location, placeholder->length, encoded);
    return result;
}

void QVZRSearchTemplateItem::setSearchTemplate(const QString &searchTemplate)
{
    // Writes the field alone; a change that is to be undoable goes through updateValues().
    m_searchTemplate = searchTemplate;
}

QString QVZRSearchTemplateItem::URLStringForSearchString(const QString &string) const
{
    return URLStringWithTemplate(m_searchTemplate, string);
}

bool QVZRSearchTemplateItem::isHTTPTemplate() const
{
    return startsWithAny(
        m_searchTemplate,
        {QLatin1String("http:"), QLatin1String("https:"), QLatin1String("post-http:"), QLatin1String("post-https:")});
}

qint64 QVZRSearchTemplateItem::defaultAction() const
{
    // Any nonzero setting counts as 1, but only for an item that can be revealed; for others the
    // answer stays 0.
    return canBeRevealed()
            && QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("SearchTemplateDefaultAction")) != 0
        ? 1
        : 0;
}

QVZRActionResponse QVZRSearchTemplateItem::openSearchPageWithOptions(QVZRLaunchOptions options)
{
    // Templates of other schemes, command URLs among them, have no search page to open.
    if (!isHTTPTemplate())
        return QVZRActionResponseFailed;
    const QUrl root = URL();
    if (root.isEmpty())
        return QVZRActionResponseFailed;
    return openURLString(root.toString(QUrl::FullyEncoded), QString(), options, source());
}

QUrl QVZRSearchTemplateItem::URL() const
{
    QString root = m_searchTemplate;
    if (const qsizetype scheme = root.indexOf(QLatin1String("://")); scheme >= 0) {
        if (const qsizetype slash = root.indexOf(u'/', scheme + 3); slash >= 0)
            root.truncate(slash + 1);
    }
    // "post-" marks the template and is no part of a real scheme, so its 5 characters must go
    // before the URL is parsed.
    if (root.startsWith(QLatin1String("post-")))
        root.remove(0, 5);
    const QUrl url(root, QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() ? url : QUrl();
}

bool QVZRSearchTemplateItem::isValid() const
{
    // Tested with an empty search text, because a "%s" left in place is not a valid percent escape
    // and would fail the strict parse.
    const QString string = URLStringForSearchString(QString());
    const QUrl url(stringByAddingPercentEncodingToPartiallyEncodedString(string), QUrl::StrictMode);
    return !string.isEmpty() && url.isValid() && !url.scheme().isEmpty();
}

void QVZRSearchTemplateItem::updateValues(const QVariantMap &values)
{
    // Through the configuration, so that the change can be undone and the
    // custom templates rule saves it; an item outside one changes alone.
    const auto self = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
    if (const std::shared_ptr<QVZRItemStore> store = modelObjectStore())
        store->updateObject(self, values);
    else
        setValuesForKeysWithDictionary(values);
}

void QVZRSearchTemplateItem::setAliasName(const QString &aliasName)
{
    updateValues({{QStringLiteral("name"), aliasName}});
}

QString QVZRSearchTemplateItem::tableDetailsString() const
{
    // An editable cell shows the raw template, the same text that setTableDetailsString() writes
    // back.
    return isTableDetailsStringEditable() ? m_searchTemplate : QVZRURLItem::tableDetailsString();
}

void QVZRSearchTemplateItem::setTableDetailsString(const QString &string)
{
    QString compact;
    compact.reserve(string.size());
    for (const QChar character : string) {
        // Drops whitespace inside the text as well as around it: " a b" becomes "ab". A template
        // set through its key or setSearchTemplate() keeps its spaces.
        if (!character.isSpace())
            compact.append(character);
    }
    updateValues({{QStringLiteral("searchTemplate"), compact}});
}

QString QVZRSearchTemplateItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("LoupeTemplate");
}

QString QVZRSearchTemplateItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return localizedCategoryName();
}

QString QVZRSearchTemplateItem::openActionName() const
{
    return QVLocalizedString(defaultAction() == 1 ? QStringLiteral("Open Search Page") : QStringLiteral("Enter Text"));
}

std::shared_ptr<QVZRItem>
QVZRSearchTemplateItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    // Null for a template that is not a web one, so there is nothing to hand to another
    // application.
    return isHTTPTemplate() ? QVZRURLItem::sendToArgumentForTargetApplication(applicationPath) : nullptr;
}

QVZRActionResponse QVZRSearchTemplateItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                const std::shared_ptr<QVZRItem> &argument,
                                                                QVZRLaunchOptions options, QVZRItemList *items)
{
    // With an argument the general openItem() takes over, and the default action plays no part.
    if (argument)
        return QVZRItem::openItem(std::static_pointer_cast<QVZRItem>(shared_from_this()), context, argument, options,
                                  items);
    // An instant open never goes to the search page, even when that is the default action; it
    // falls through to asking for text.
    if (!(options & QVZRLaunchOptionInstantOpen) && defaultAction() == 1)
        return openSearchPageWithOptions(options);
    return QVZRActionResponseEnterText;
}

QString QVZRSearchTemplateItem::actionHandlerClassForMultipleSelection() const
{
    return isHTTPTemplate() ? QVZRWebSearchActionHandlerForMultipleSelection::staticClassName()
                            : QVZRURLItem::actionHandlerClassForMultipleSelection();
}

QVZRActionResponse QVZRSearchTemplateItem::revealWithOptions(QVZRLaunchOptions options)
{
    return openSearchPageWithOptions(options);
}

QString QVZRSearchTemplateItem::revealActionName() const
{
    // Empty when opening the item already opens the search page, as revealing would do the same.
    return defaultAction() == 1 ? QString() : QVLocalizedString(QStringLiteral("Open Search Page"));
}

QVZRSpaceKeyAction QVZRSearchTemplateItem::spaceKeyActionForChildren(bool hasChildren,
                                                                     const QVZRTextInputHandler *textInputHandler) const
{
    Q_UNUSED(hasChildren)
    Q_UNUSED(textInputHandler)
    return QVZRSpaceKeyActionTextInput;
}

QVariant QVZRSearchTemplateItem::valueForKey(const QString &key) const
{
    // This key and "searchTemplate" are handled here and in setValueForKey(); another editable
    // value needs a branch in both.
    if (key == QLatin1String("name"))
        return originalName();
    if (key == QLatin1String("searchTemplate"))
        return m_searchTemplate;
    return QVZRURLItem::valueForKey(key);
}

void QVZRSearchTemplateItem::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("name")) {
        setName(value.toString());
        return;
    }
    if (key == QLatin1String("searchTemplate")) {
        m_searchTemplate = value.toString();
        // Comes after the assignment, so that search characters rebuilt from here on see the new
        // template.
        invalidateSearchCharacters();
        return;
    }
    QVZRURLItem::setValueForKey(value, key);
}

} // namespace zinnor
