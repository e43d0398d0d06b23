// The custom list: the one rule whose index the user edits by hand. Items
// come from files dropped or pasted on it in the index window and leave when
// the user deletes them there; the configuration records both with undo. It
// has no scanner. The configuration file stores the list as "list", the
// paths of its items, each abbreviated with "~", in order. A configuration
// may hold any number of lists.
#pragma once

#include "QVZRIndexingRule.h"

#include <QDateTime>

namespace zinnor {

class QVPasteboard;

class QVZRListRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRListRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Custom List"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 5; }
    qint64 comparingPrecedence() const override { return 19; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-custom-lists"); }
    bool allowsMultipleInstances() const override { return true; }
    bool indexIsMutable() const override { return true; }
    QString localizedDetailsColumnHeaderTitle() const override;
    // An empty list always; a list with items only when a terminal
    // application was used within the last 30 whole days.
    bool shouldBeIncludedInFactoryConfiguration() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // The stored form: the items' paths abbreviated with "~".
    QStringList list() const;
    // Replaces the items (not undoably: the stored form being read).
    void setList(const QStringList &list);

    // Whether the pasteboard holds file paths.
    bool canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const override;
    // Adds a path item per pasted path that the list does not hold yet, as
    // one undoable change; whether any was added.
    bool addItemsFromPasteboard(const QVPasteboard &pasteboard) override;

    // The last-used date of an application (null: never used); tests set
    // their own (a null function goes back to the system's).
    using LastUsedDateFunction = std::function<QDateTime(const QString &applicationPath)>;
    static void setLastUsedDateFunction(LastUsedDateFunction function);
};

} // namespace zinnor
