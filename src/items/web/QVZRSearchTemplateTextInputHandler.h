// The plain text input handler of a search template: on Return it fills the
// template with the typed text and opens the result. Templates that submit a
// form ("post-…") need the text input subsystem's form submission; until
// that is installed they commit nothing and are logged. The text input
// subsystem's factory may offer its own handler of this class name, which
// the template item prefers (QVZRSearchTemplateItem::defaultTextInputHandler).
#pragma once

#include "QVZRTextInputHandler.h"

class QVZRSearchTemplateItem;

class QVZRSearchTemplateTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRSearchTemplateTextInputHandler(std::shared_ptr<QVZRSearchTemplateItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRSearchTemplateTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // Done (and the window hidden) when the filled URL was opened; 0 when
    // nothing was opened.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
};
