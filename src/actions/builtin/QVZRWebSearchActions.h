// The built-in web searches: Google, the dictionary dict.cc, and one action
// per Wikimedia wiki (Wikipedia, Wiktionary, Wikiquote) and language. The
// actions carry the service's name, icon, home page and language; the
// search itself (its address, live suggestions) is done by their text input
// handlers; the addresses of both are in one table (QVZRWebSearchServices).
// All have the category "web-search", so that several selected
// together search for one text at once. Revealing one opens the service's
// home page.
//
// The languages are English and the first other language the user prefers
// (QLocale::uiLanguages()); the scanner lists each wiki in each of them.
#pragma once

#include "QVZRAction.h"

#include <QSet>

namespace zinnor {

class QVZRWebSearchAction : public QVZRAction
{
public:
    QString actionCategory() const override { return QStringLiteral("web-search"); }
    QVZRActionDescription actionDescription() const override;
    bool canBeRevealed() const override { return true; }
    // Opens the home page.
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    bool allowsInstantReuseOfLastTextInputString() const override { return true; }
    // The service's home page.
    virtual QString homePageURLString() const = 0;
};

class QVZRSearchGoogleAction : public QVZRWebSearchAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSearchGoogleAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Google"); }
    QString iconName(bool highlighted) const override;
    QString revealActionName() const override;
    QString defaultTextInputHandlerClass() const override;
    QString homePageURLString() const override;
};

class QVZRSearchDictCCAction : public QVZRWebSearchAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSearchDictCCAction"); }
    QString className() const override { return staticClassName(); }
    // The service's name, also its host name.
    static QString serviceName() { return QStringLiteral("dict.cc"); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Search ") + serviceName(); }
    QString iconName(bool highlighted) const override;
    QString revealActionName() const override;
    QString defaultTextInputHandlerClass() const override;
    QString homePageURLString() const override;
};

class QVZRSearchWikimediaAction : public QVZRWebSearchAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSearchWikimediaAction"); }
    QString className() const override { return staticClassName(); }

    // "wikipedia", "wiktionary", "wikiquote" (in the scanner's order).
    static QStringList wikis();
    // "en" and the first other language of the user's preferred ones.
    static QSet<QString> languages();
    // The same of a list of preferred languages (BCP 47 or POSIX names), in
    // the order the scanner lists them: "en" first.
    static QStringList languagesForPreferredLanguages(const QStringList &preferredLanguages);

    // The action of the wiki in the language; its resource locator is
    // "<language>.<wiki>".
    static std::shared_ptr<QVZRSearchWikimediaAction>
    actionWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &wiki, const QString &languageCode);
    // Each wiki in each of the user's languages (wikis outer).
    static QVZRItemList actionsWithParent(const std::shared_ptr<QVZRObject> &parent);

    QString languageCode() const;
    QString wiki() const;
    // The wiki's name capitalized: "Wikipedia".
    QString wikiName() const;
    // "https://<language>.<wiki>.org/".
    QString wikiURLString() const;

    QString nonLocalizedActionName() const override { return localizedActionName(false); }
    QString originalName() const override { return localizedActionName(true); }
    QString localizedActionDescriptionSummary() const override;
    QString iconName(bool) const override { return wikiName(); }
    QString revealActionName() const override;
    QString defaultTextInputHandlerClass() const override;
    QString homePageURLString() const override { return wikiURLString(); }

    // "Wikipedia", "Wikipedia German (Deutsch)" (localized, in an English
    // locale) or "Wikipedia (de)" (unlocalized, or no name known).
    QString localizedActionName(bool localized) const;
};

} // namespace zinnor
