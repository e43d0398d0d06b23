/*
 * Supplies the names, home pages and handler classes of the web searches, and works out which
 * Wikimedia searches a user gets. The preferred languages are cut down to English and at most one
 * more, and each wiki is paired with each of these. A pair is stored only as the action's resource
 * locator, such as "de.wikipedia"; languageCode() and wiki() read it back, and the title, address
 * and icon derive from those two. The base class opens the home page, whose address each search
 * supplies.
 */
#include "QVZRWebSearchActions.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRURLItem.h"
#include "QVZRWebSearchServices.h"
#include "QVZRWebSearchTextInputHandlers.h"

#include <QLocale>

#include <unicode/uloc.h>

namespace zinnor {

namespace {

// The name of the language in the display locale, as ICU knows it; null
// when it knows none (ICU then answers the code itself).
QString languageName(const QString &languageCode, const QString &displayLocale)
{
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray code = languageCode.toLatin1();
    const QByteArray display = displayLocale.toLatin1();
    const int32_t length
        = uloc_getDisplayLanguage(code.constData(), display.constData(), buffer, int32_t(std::size(buffer)), &status);
    // The default warning does not count as a failure for U_FAILURE, so it needs its own test. A
    // name too long for the buffer does count as one and gives null as well.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return QString();
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
    return name == languageCode ? QString() : name;
}

QString capitalizedWords(const QString &string, const QLocale &locale)
{
    QStringList words = string.split(u' ');
    for (QString &word : words) {
        // Two spaces in a row split into an empty word, which stays as it is so that join()
        // restores the spacing.
        if (!word.isEmpty())
            word = locale.toUpper(word.left(1)) + word.mid(1);
    }
    return words.join(u' ');
}

} // namespace

// ---------------------------------------------------------------------------
// What every web search shares.

QVZRActionDescription QVZRWebSearchAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("Text")));
    return description;
}

QVZRActionResponse QVZRWebSearchAction::revealWithOptions(QVZRLaunchOptions options)
{
    return QVZRURLItem::openURLString(homePageURLString(), QString(), options, QVZRItemSource::OwnResources);
}

// ---------------------------------------------------------------------------
// Google and dict.cc.

QString QVZRSearchGoogleAction::iconName(bool) const
{
    return QStringLiteral("Google");
}

QString QVZRSearchGoogleAction::homePageURLString() const
{
    return QVZRWebSearchServices::googleHomePage();
}

QString QVZRSearchGoogleAction::revealActionName() const
{
    return QVLocalizedString(QStringLiteral("Open Google Homepage"));
}

QString QVZRSearchGoogleAction::defaultTextInputHandlerClass() const
{
    return QVZRSearchGoogleTextInputHandler::staticClassName();
}

QString QVZRSearchDictCCAction::iconName(bool) const
{
    return QStringLiteral("DictCC");
}

QString QVZRSearchDictCCAction::homePageURLString() const
{
    return QVZRWebSearchServices::dictionaryHomePage();
}

QString QVZRSearchDictCCAction::revealActionName() const
{
    // The service name is part of the key looked up, here "Open dict.cc Homepage", so a changed
    // serviceName() asks for another translation.
    return QVLocalizedString(QStringLiteral("Open ") + serviceName() + QStringLiteral(" Homepage"));
}

QString QVZRSearchDictCCAction::defaultTextInputHandlerClass() const
{
    return QVZRSearchDictCCTextInputHandler::staticClassName();
}

// ---------------------------------------------------------------------------
// The Wikimedia wikis.

QStringList QVZRSearchWikimediaAction::wikis()
{
    return {QStringLiteral("wikipedia"), QStringLiteral("wiktionary"), QStringLiteral("wikiquote")};
}

QStringList QVZRSearchWikimediaAction::languagesForPreferredLanguages(const QStringList &preferredLanguages)
{
    QStringList languages{QStringLiteral("en")};
    for (const QString &preferred : preferredLanguages) {
        // The language part alone: de-CH and de_CH give de.
        const QString code = QLocale(preferred).name().section(u'_', 0, 0);
        // An unknown language resolves to the C locale and is skipped, as is a repeat of one
        // already listed, English included.
        if (code.isEmpty() || code == QLatin1String("C") || languages.contains(code))
            continue;
        languages.append(code);
        // English plus one is the limit: "de-CH", "en-US", "fr" gives en and de, and fr is not
        // reached. With no other usable language the list holds en alone.
        if (languages.size() == 2)
            break;
    }
    return languages;
}

QSet<QString> QVZRSearchWikimediaAction::languages()
{
    const QStringList list = languagesForPreferredLanguages(QLocale().uiLanguages());
    // The set drops the order, so code that needs English first uses the list itself, as
    // actionsWithParent() does.
    return QSet<QString>(list.cbegin(), list.cend());
}

std::shared_ptr<QVZRSearchWikimediaAction>
QVZRSearchWikimediaAction::actionWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &wiki,
                                            const QString &languageCode)
{
    return QVZRItem::create<QVZRSearchWikimediaAction>(parent, languageCode + u'.' + wiki);
}

QVZRItemList QVZRSearchWikimediaAction::actionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    const QStringList languages = languagesForPreferredLanguages(QLocale().uiLanguages());
    QVZRItemList actions;
    // With en and de this gives six actions, en.wikipedia, de.wikipedia, en.wiktionary and so on;
    // with en alone, three.
    for (const QString &wiki : wikis()) {
        for (const QString &language : languages)
            actions.append(actionWithParent(parent, wiki, language));
    }
    return actions;
}

QString QVZRSearchWikimediaAction::languageCode() const
{
    return resourceLocator().section(u'.', 0, 0);
}

QString QVZRSearchWikimediaAction::wiki() const
{
    const QString locator = resourceLocator();
    const qsizetype point = locator.indexOf(u'.');
    // Both this and languageCode() split at the first point, so a language code must not contain
    // one. A locator without a point is all language code and has no wiki.
    return point < 0 ? QString() : locator.mid(point + 1);
}

QString QVZRSearchWikimediaAction::wikiName() const
{
    const QString name = wiki();
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

QString QVZRSearchWikimediaAction::wikiURLString() const
{
    return QVZRWebSearchServices::wikiURLString(languageCode(), wiki());
}

QString QVZRSearchWikimediaAction::localizedActionDescriptionSummary() const
{
    return QVStringWithFormat(localizeString(QStringLiteral("WikimediaActionSummaryFormat %@")), {wikiName()});
}

QString QVZRSearchWikimediaAction::revealActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Open %@ Homepage")), {wikiName()});
}

QString QVZRSearchWikimediaAction::defaultTextInputHandlerClass() const
{
    return QVZRSearchWikimediaTextInputHandler::staticClassName();
}

QString QVZRSearchWikimediaAction::localizedActionName(bool localized) const
{
    const QString language = languageCode();
    // English gets the bare wiki name in both forms, so the plain title stands for the English
    // wiki.
    if (language == QLatin1String("en"))
        return wikiName();
    if (localized) {
        const QString inCurrentLocale = languageName(language, QLocale().name());
        const QString inOwnLocale = languageName(language, language);
        if (!inCurrentLocale.isEmpty()) {
            const QString ownCapitalized = capitalizedWords(inOwnLocale, QLocale(language));
            // The language's own name is added only where it tells more: in a German locale both
            // names are "Deutsch", and the title is "Wikipedia Deutsch" without parentheses.
            const QString part = ownCapitalized.isEmpty() || inCurrentLocale == ownCapitalized
                ? inCurrentLocale
                : QVStringWithFormat(QStringLiteral("%@ (%@)"), {inCurrentLocale, ownCapitalized});
            return QVStringWithFormat(QStringLiteral("%@ %@"), {wikiName(), part});
        }
    }
    return QVStringWithFormat(QStringLiteral("%@ (%@)"), {wikiName(), language});
}

} // namespace zinnor
