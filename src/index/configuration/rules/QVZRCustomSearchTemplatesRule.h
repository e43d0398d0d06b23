// The user's own search templates: a list edited in the index window (made,
// pasted from browser links, renamed, given new template text) and stored
// in the configuration itself as the property "templates", one
// {"uuid", "name", "templateURL"} dictionary per template in list order, so
// that each template keeps its identifier (and what the habits learned of
// it) across saving and loading. Its templates come from outside: their
// command URLs never run as local commands.
#pragma once

#include "QVZRSearchTemplatesRule.h"

namespace zinnor {

class QVPasteboard;

class QVZRCustomSearchTemplatesRule : public QVZRSearchTemplatesRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCustomSearchTemplatesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Custom Search Templates"); }
    bool allowsMultipleInstances() const override { return true; }
    bool indexIsMutable() const override { return true; }
    QString localizedDetailsColumnHeaderTitle() const override;

    // The base's properties and "templates" (an empty list by default).
    QVariantMap properties() const override;
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // The stored form of the visible templates.
    QVariantList templates() const;
    // Replaces the visible templates by those of the stored form.
    void setTemplates(const QVariantList &templates);

    // A new template with a new identifier, the localized name "New Search
    // Template" and an example search URL.
    std::shared_ptr<QVZRItem> createItem() override;
    // Whether the pasteboard holds links with titles.
    bool canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const override;
    // One template per link (the title as name, the URL as template, with or
    // without placeholder), added to the list; false for a malformed list,
    // which adds nothing.
    bool addItemsFromPasteboard(const QVPasteboard &pasteboard) override;
};

} // namespace zinnor
