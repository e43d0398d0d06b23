// The indexing rule as the items see it: the owner of the items of its scans
// and the parent of its top-level items, asked for its name, its class's
// wishes and its usage-statistics feature, and by its rule item
// (QVZRRuleItem, QVZRPathRuleItem) for everything that item shows.
//
// QVZRIndexingRule (the index configuration's rule base) implements it.
#pragma once

#include "QVImage.h"
#include "QVTimestamp.h"
#include "QVZRItemEnumerator.h"
#include "QVZRObject.h"

#include <QVariant>
#include <optional>

namespace zinnor {

class QVZRDisplayContext;

class QVZRItemRule : public virtual QVZRObject
{
public:
    // A rule is its own rule.
    std::shared_ptr<QVZRItemRule> indexingRule() const override;

    // The alias the user gave the rule, else its own name.
    virtual QString name() const = 0;
    // Whether a configuration may hold several rules of the class.
    virtual bool allowsMultipleInstances() const = 0;

    // The usage-statistics feature key of the rule's items, null when none.
    virtual QString featureKey() const { return QString(); }
    // Whether the statistics list the feature also with a count of zero:
    // every feature is listed, used or not.
    virtual bool shouldIncludeZeroCountInStatistics() const { return true; }

    // The bundle identifier of the application whose data the rule reads;
    // null here.
    virtual QString associatedApplication() const { return QString(); }
    // The item that stands for the rule; null here.
    virtual std::shared_ptr<QVZRItem> ruleItem() { return nullptr; }
    // Whether the rule's items are edited by hand rather than scanned.
    virtual bool indexIsMutable() const { return false; }
    // The name of the rule's icon image, null when none.
    virtual QString ruleIconName(const QVariant &variant) const
    {
        Q_UNUSED(variant)
        return QString();
    }
    // The rule's icon: the image named by ruleIconName() (the program's
    // images, then the icon provider), a null image without name.
    virtual QVImage ruleIcon(const QVariant &variant) const;
    // Asks for a new scan of the rule's sources; the reason goes to the log.
    virtual void updateIndexForReason(const QString &reason) { Q_UNUSED(reason) }
    // The rule's items under the enumeration options; nothing here.
    virtual std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options)
    {
        Q_UNUSED(options)
        return QVZREmptyItemEnumerator();
    }
    // The items that the categories rule sorts into categories (the index's
    // enumeration with options 67, without the categories rule itself);
    // nothing here.
    virtual std::unique_ptr<QVZRItemEnumerator> unfilteredCategoryItems() { return QVZREmptyItemEnumerator(); }
    // Whether the rule's list is one folder's contents (every listed item is
    // then a sibling of the others).
    virtual bool listsFolderContents() const { return false; }

    // ---------------------------------------------------------------------------
    // What the rule item asks. QVZRIndexingRule gives the real answers; the
    // defaults here are those of a rule without items.

    // The name in the rule item's identifier prefix, for classes that allow
    // several instances: the name. A rule whose name the user may change
    // while its identity stays gives a fixed name instead.
    virtual QString ruleItemIdentifierName() const { return name(); }
    // The rule item's title in the context: the name.
    virtual QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
    {
        Q_UNUSED(context)
        return name();
    }
    // The title of the rule's reveal command; null: the rule cannot be revealed.
    virtual QString revealActionName() const { return QString(); }
    virtual void reveal() { }
    virtual bool hasDescendants() const { return false; }
    // The rule's items for browsing under the options.
    virtual QList<std::shared_ptr<QVZRItem>> children(quint64 browseOptions,
                                                      std::shared_ptr<QVZRItem> *preferred = nullptr) const
    {
        Q_UNUSED(browseOptions)
        Q_UNUSED(preferred)
        return {};
    }
    // The window's list mode for the rule's items: 1.
    virtual qint64 itemListMode() const { return 1; }
    // How many visible items the rule holds, and how many of them are
    // switched off.
    virtual qsizetype numberOfItems() const { return 0; }
    virtual qsizetype numberOfDisabledItems() const { return 0; }
    // When the last scan taken began; nothing when none was taken.
    virtual std::optional<QVTimestamp> lastIndexingRunTimestamp() const { return std::nullopt; }

protected:
    QVZRItemRule() = default;
};

} // namespace zinnor
