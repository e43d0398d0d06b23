// The rule item of a folder rule: a rule item that is the folder's path item
// at the same time, so that the folder can be opened and browsed like any
// folder, while typing the rule's name finds it and browsing it as a
// sub-search lists the rule's indexed items. It shares the rule item's
// identifier prefix, name and icon (QVZRRuleItem) and keeps no state of its
// own beyond the path.
//
// The folder contents and applications rules make it through the factory
// registered as "QVZRPathRuleItem" in QVClassRegistry<QVZRItem,
// std::shared_ptr<QVZRObject>, QString, QString> (rule, path, type token),
// which QVZRItemFactories::install() registers.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRPathRuleItem : public QVZRPathItem
{
public:
    // A path rule item of the rule for the path and type token.
    static std::shared_ptr<QVZRItem> pathRuleItem(const std::shared_ptr<QVZRObject> &rule, const QString &path,
                                                  const QString &type);

    static QString staticClassName() { return QStringLiteral("QVZRPathRuleItem"); }
    QString className() const override { return staticClassName(); }
    bool isRuleItem() const override { return true; }
    // The rule's name, or "Deleted Indexing Rule" once the rule is gone.
    QString originalName() const override;
    QString itemIdentifierPrefix() const override;
    // The locator (the folder) after the prefix the identifier was made with,
    // which names the rule even after the rule is gone.
    QString resourceLocator() const override;
    // The folder's own path item's identifier: the folder found by another
    // rule and the rule's item are listed once.
    QString duplicateKey() const override;
    // The rule's icon, or "NotFoundTemplate".
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString categoryName() const override { return QStringLiteral("Indexing Rule"); }
    // Counted as an indexing rule and, where there is room, as a folder.
    QStringList categoryNames(qsizetype maxCount) const override;
    // "Indexing Rule", localized.
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    // Shares the subtitle decision with the folders.
    QString itemListSubtitleVisibilityDiscriminator() const override;
    bool isPotentialSendToTargetItem() const override { return true; }

    // Browsing: the folder's contents; as a sub-search (0x20), whatever keys
    // are held, the rule's indexed items.
    quint64 subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const override;
    bool hasDescendants() const override { return true; }
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // "Browse “%@”" with the display name.
    QString showChildrenActionName() const override;
};

} // namespace zinnor
