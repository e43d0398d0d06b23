// The three built-in web searches with live suggestions: the web search
// (toolbar XML; Command-Return opens the first hit directly), the searches
// of a Wikimedia wiki (OpenSearch XML, with the description as subtitle),
// and the dictionary site (plain lines whose language marker picks the
// flag). Made by the factory for the search actions, which name these
// classes; the wiki's handler gets its action, whose resource locator is
// "<language>.<wiki>". Addresses come from QVZRWebSearchServices.
#pragma once

#include "QVZRAsynchronousWebTextInputHandler.h"

namespace zinnor {

class QVZRSearchGoogleTextInputHandler : public QVZRAsynchronousWebTextInputHandler
{
public:
    explicit QVZRSearchGoogleTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRSearchGoogleTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QString textInputHistoryKey() const override { return QStringLiteral("Google"); }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override { return QStringLiteral("Google"); }
    QString searchTemplate() const override;
    QString alternativeSearchTemplate() const override;
    QString suggestionsTemplate() const override;
    QVZRItemList processResponse(const QString &text) const override;
};

class QVZRSearchWikimediaTextInputHandler : public QVZRAsynchronousWebTextInputHandler
{
public:
    // The item is the wiki's search action.
    explicit QVZRSearchWikimediaTextInputHandler(std::shared_ptr<QVZRItem> action);

    static QString staticClassName() { return QStringLiteral("QVZRSearchWikimediaTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The wiki's address: "https://<language>.<wiki>.org/".
    QString wikiURLString() const;
    QString textInputHistoryKey() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    QString searchTemplate() const override;
    QString suggestionsTemplate() const override;
    QVZRItemList processResponse(const QString &text) const override;
};

class QVZRSearchDictCCTextInputHandler : public QVZRAsynchronousWebTextInputHandler
{
public:
    explicit QVZRSearchDictCCTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRSearchDictCCTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QString textInputHistoryKey() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    QString searchTemplate() const override;
    QString suggestionsTemplate() const override;
    QVZRItemList processResponse(const QString &text) const override;
    // The flag of a suggestion's language marker: 1 the one language's,
    // anything else the other's.
    static QString imageNameForMarker(qint64 marker);
};

} // namespace zinnor
