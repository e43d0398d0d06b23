// The input of a search template: Return opens the template's address filled
// with the typed words (trimmed); a "post-" template sends them as a form
// through a page that submits itself (QVZRPostRequestPage.h). Command-Return
// and Tab show the search as a URL item named "<words> - <template>"
// instead of opening it. The history is the template's (its identifier).
//
// The search template items name this class; the factory makes it. Main
// thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRSearchTemplateTextInputHandler : public QVZRItemTextInputHandler
{
public:
    explicit QVZRSearchTemplateTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRSearchTemplateTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The template filled with the text (percent-encoded).
    QString URLStringForSearchString(const QString &string) const;
    // The URL item of the search for the trimmed text.
    std::shared_ptr<QVZRItem> itemForSearchString(const QString &string) const;
    // Writes and opens the page of a "post-" template with "?"; false for
    // any other address.
    bool performPostRequest(const QString &urlString, QVZRLaunchOptions options) const;

    QString textInputTitle() const override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
};

} // namespace zinnor
