// The item of one search template: a URL with a placeholder for the text the
// user types, such as a site's search page with its query parameter.
// Selecting it and typing text opens the URL with the text filled in; text
// or items sent to it are searched for; its site's front page can be opened
// directly. Made by the built-in and custom template rules and by bookmark
// rules that detect templates, through QVZRItemFactories.
//
// The template language: the placeholder is the first "%s", else the first
// "*"; only that occurrence is replaced. A template that begins with "post-"
// stands for a form submitted by HTTP POST, its fields in the query. An HTTP
// template begins with "http:", "https:", "post-http:" or "post-https:"; only
// those have a search page, take part in searches of several templates at
// once and can be sent to other applications.
#pragma once

#include "QVRange.h"
#include "QVZRStoredClassNames.h"
#include "QVZRURLItem.h"

namespace zinnor {

// The placeholder's range in the template; nothing when it has none.
std::optional<QVRange> QVZRSearchTemplatePlaceholderRange(const QString &searchTemplate);

class QVZRSearchTemplateItem : public QVZRURLItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("SearchTemplates"); }
    // The resource locator is the template's identifier (often a UUID).
    static constexpr bool keepsLocatorWithoutScheme = true;

    QVZRSearchTemplateItem(const QString &name, QString searchTemplate);

    static QString staticClassName() { return QStringLiteral("QVZRSearchTemplateItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::searchTemplateItem; }

    // The template with the placeholder replaced by the encoded text: path
    // encoding ("%20" for spaces) when the placeholder comes before any "?";
    // else as a query value, spaces as "+" (and "+" as "%2B") only for
    // "http:", "https:" and "x-zinnor:" templates. The template unchanged when
    // it has no placeholder.
    static QString URLStringWithTemplate(const QString &searchTemplate, const QString &searchString);

    const QString &searchTemplate() const { return m_searchTemplate; }
    void setSearchTemplate(const QString &searchTemplate);
    QString URLStringForSearchString(const QString &string) const;
    bool isHTTPTemplate() const;
    // 1: Return opens the search page (an HTTP template with the user default
    // "SearchTemplateDefaultAction" on); 0: Return asks for text.
    qint64 defaultAction() const;
    // Opens the site's root; -1 for a template that is not an HTTP one.
    QVZRActionResponse openSearchPageWithOptions(QVZRLaunchOptions options);

    QString itemIdentifierPrefix() const override { return QVZRSearchTemplateItem::staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Search Template"); }
    QString URLString() const override { return m_searchTemplate; }
    // The site's root: up to the first "/" after "://", "post-" removed.
    QUrl URL() const override;
    bool isValid() const override;
    QString aliasName() const override { return QString(); }
    // A new name is the template's own name, not an alias; an undoable
    // change of the configuration.
    void setAliasName(const QString &aliasName) override;
    QString tableDetailsString() const override;
    // Stores the text with all white space removed, as an undoable change of
    // the configuration.
    void setTableDetailsString(const QString &string);
    QString iconName(bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString toolTip() const override { return m_searchTemplate; }
    // The text input library's handler, made by the handler factory.
    QString defaultTextInputHandlerClass() const override
    {
        return QVZRStoredClassNames::SearchTemplateTextInputHandler;
    }
    // The handler of the class above, not the URL items' address editing;
    // null until the text input library installs its factory.
    std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override
    {
        return QVZRItem::defaultTextInputHandler();
    }
    bool allowsInstantReuseOfLastTextInputString() const override { return true; }
    QString openActionName() const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString actionHandlerClassForMultipleSelection() const override;
    bool canBeRevealed() const override { return isHTTPTemplate(); }
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;
    QString indexTableActionName() const override { return QString(); }
    // "name" and "searchTemplate" besides the base keys.
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

private:
    // Sets the values through the item's model object store.
    void updateValues(const QVariantMap &values);
    QString m_searchTemplate;
};

} // namespace zinnor
