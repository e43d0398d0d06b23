// The item of one URL: a web page, a bookmark, a history entry, a URL that an
// action returned or that the user typed or pasted. It owns what every
// URL-like item shares: the name derived from a URL, the host and folder
// words of bookmark and history search, opening (command URLs included),
// opening several URLs at once, the pasteboard, and the related items shown
// when its information is browsed (the whole URL, the site's root, other
// indexed URLs of the same domain).
//
// Made by the factories (QVZRItemFactories.h), bookmark, history and
// template rules, and other items' browsing; opened from the main window.
//
// A command URL ("x-zinnor:…") can make the program do what a script can, so
// every URL item remembers where it came from (source()): only a URL from the
// program's own resources is opened as a local command; one from a bookmark,
// the history, a pasteboard, a drop, a card, a custom template or a script is
// not. Command URLs never reach the workspace and are never percent-encoded.
#pragma once

#include "QVStringExtensions.h"
#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

// Where an item's data came from, for the trust its command URLs get.
enum class QVZRItemSource : quint8 {
    // Anything from outside the program: pasted, dropped or typed text,
    // bookmarks, history, cards, the user's own templates. The default.
    OutsideData = 0,
    // The program's own resources (the built-in templates).
    OwnResources = 1,
    // Scripts: their output and the scripting interface.
    Scripts = 2,
};

class QVZRURLItem : public QVZRNamedItem
{
public:
    // A URL item of the class T (QVZRURLItem or a kind of it): a locator
    // without ":" gets "https://" in front (unless T keeps its locator, as
    // search templates do), and a name without visible characters is derived
    // from the locator (derivedName()).
    template<class T = QVZRURLItem, class... Args>
    static std::shared_ptr<T> urlItemWithParent(const std::shared_ptr<QVZRObject> &parent, QString locator,
                                                QString name, Args &&...arguments)
    {
        if (!T::keepsLocatorWithoutScheme && !locator.contains(u':'))
            locator.prepend(QStringLiteral("https://"));
        if (!containsVisibleCharacters(name))
            name = derivedName(locator);
        return QVZRItem::create<T>(parent, locator, name, std::forward<Args>(arguments)...);
    }

    // Whether a locator without ":" stays as it is.
    static constexpr bool keepsLocatorWithoutScheme = false;

    explicit QVZRURLItem(const QString &name = QString());

    static QString staticClassName() { return QStringLiteral("QVZRURLItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::urlItem; }

    // The name of a URL: its path's first and last components ("host",
    // "host/page", "host/…/page", index pages left out, the last one without
    // extension, "www." removed); localized "Invalid URL" when it has none.
    static QString derivedName(const QString &locator);

    // Opens the URL string with the application (null: the default one): 0
    // opened, -1 no URL or a refused command URL, -2 the workspace refused
    // (and told the user). A command URL goes to the scripting interface,
    // local only when the caller says it comes from the program's own
    // resources.
    static QVZRActionResponse openURLString(const QString &string, const QString &application,
                                            QVZRLaunchOptions options, QVZRItemSource source);

    // Opens the URLs of the items' multiple selection at once: -1 with an
    // argument or without URLs, -2 when the workspace refused (and told the
    // user).
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);

    QVZRItemSource source() const { return m_source; }
    void setSource(QVZRItemSource source) { m_source = source; }

    // The URL string (the resource locator; templates answer their template).
    virtual QString URLString() const;
    // How the name relates to the URL string: 0 it does not occur in it, 1 it
    // is the whole string, 2 it is a shorter part (the host, typically).
    qint64 infoBrowsingTag() const;

    QString itemIdentifierPrefix() const override { return QVZRURLItem::staticClassName(); }
    QString categoryName() const override { return QStringLiteral("URL"); }
    QString primaryDetail() const override { return URLString(); }
    QString inspectorDetailsLabel() const override;
    QString inspectorDetailsString() const override { return URLString(); }
    // A "file:" URL only while its file (the path before a last "#") exists.
    bool isValid() const override;
    // The URL string, percent-encoding completed; empty when that is no URL.
    QUrl URL() const override;
    // The URL, except a command URL.
    QList<QUrl> URLsParticipatingInMultipleSelection() const override;
    // The bookmark folder's name with "consider folder name" on.
    QString searchPrefix() const override;
    // The host without "www." with "consider host name" on.
    QString searchSuffix() const override;
    // "Web/URL"; for the snippet scheme the identifier of the application
    // that opens the URL, when there is one.
    QString iconName(bool highlighted) const override;
    QString shortTitle() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    Qt::TextElideMode subtitleTruncation() const override { return Qt::ElideRight; }
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString openActionName() const override;
    // Null: Shift opens as Return does.
    QString shiftOpenActionName() const override { return QString(); }
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString actionHandlerClassForMultipleSelection() const override { return QVZRURLItem::staticClassName(); }
    // Typing after the item starts Open Location with its address
    // ("QVZRURLTextInputHandler" of the text input subsystem; null until that
    // is installed). The item names no handler class: it takes no text itself.
    std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override;
    QString pasteboardString() const override { return URLString(); }
    QUrl pasteboardURL() const override { return URL(); }
    // The base types, and "WebURLsWithTitlesPboardType" (the URL and the
    // name as a property list of two arrays) when asked for.
    QStringList availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                            const std::optional<QStringList> &types) const override;
    bool providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const override;
    QString copyActionSubject() const override;
    QList<QUrl> quickLookURLs() const override { return URLs(); }
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;
    QString URLDomain() const override;
    // Browsing the information of a host item lists the indexed URLs of its
    // domain, those of the same host first.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override;
    // The URL, the bookmark folder, and the site's root for web and file
    // transfer URLs.
    QVZRItemList additionalInfoItems() const override;

private:
    QVZRItemSource m_source = QVZRItemSource::OutsideData;
};

// "WebURLsWithTitlesPboardType": a property list of two arrays, the URL
// strings and their titles.
inline const QString QVZRWebURLsWithTitlesPboardType = QStringLiteral("WebURLsWithTitlesPboardType");

} // namespace zinnor
