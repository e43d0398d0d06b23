// An item that stands for a piece of text: typed text sent to an action, a
// line of a script's output, the value of an information item. Its name is
// the text. Made by browsing (information items), factories and actions.
#pragma once

#include "QVZRNamedItem.h"

class QVZRStringItem : public QVZRNamedItem
{
public:
    // Made through QVZRItem::create<QVZRStringItem>(parent, locator, string).
    explicit QVZRStringItem(const QString &string = QString());

    QString className() const override { return QStringLiteral("QVZRStringItem"); }
    QString categoryName() const override { return QStringLiteral("Text"); }

    // The text.
    const QString &string() const { return storedName(); }

    QString pasteboardString() const override { return string(); }
};
