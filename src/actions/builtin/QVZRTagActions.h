// The Tags actions: add, remove, remove all or replace the tags of files and
// folders (the "user.xdg.tags" attribute, QVTagsAttribute.h). A generic
// action (no tag names) asks which tag to use: opened with files it offers
// one concrete action per suitable tag as send-to targets; a concrete
// action (one or more names, or Remove All) changes the tags of every file
// it receives. The action scanner lists the four generic ones; tag groups
// and the main window's Remove Tag command make concrete ones.
//
// Its stored class name is "QVZRTagAction"; the C++ name differs from the
// main window's interface of that name, whose maker QVZRBuiltInActions
// installs. Main thread only.
#pragma once

#include "QVError.h"
#include "QVZRAction.h"

namespace zinnor {

class QVZRIndexingRule;

class QVZRBuiltInTagAction : public QVZRAction
{
public:
    enum Kind : quint64 { Add = 1, Remove = 2, RemoveAll = 3, Replace = 4 };

    static QString staticClassName() { return QStringLiteral("QVZRTagAction"); }
    QString className() const override { return staticClassName(); }

    QVZRBuiltInTagAction(quint64 kind, QStringList tagNames, bool verboseTitle);

    static std::shared_ptr<QVZRBuiltInTagAction> genericTagActionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                            quint64 kind);
    static std::shared_ptr<QVZRBuiltInTagAction> tagActionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                     quint64 kind, const QStringList &tagNames,
                                                                     bool verboseTitle = false);
    // The four generic actions, in the order of their kinds.
    static QVZRItemList genericActionsWithParent(const std::shared_ptr<QVZRObject> &parent);

    // "<kind> <names sorted and joined by ','>", "<generic>" for no names.
    static QString resourceLocatorForKind(quint64 kind, const QStringList &tagNames);

    // The files whose tags an item stands for: the paths of a file item or
    // of a multiple selection; none for other items.
    static QStringList pathsForReadingFileTagsOfItem(const std::shared_ptr<QVZRItem> &item);
    // The union of the tags of those files (in first-seen order); nothing,
    // with the error, as soon as one read fails.
    static std::optional<QStringList> finderTagsOfItem(const std::shared_ptr<QVZRItem> &item, QVError *error);
    // The tag names the tags rule knows: the names of the first tags rule's
    // items, in the configuration of the rule near (an action's parent), else
    // the program's.
    static QStringList knownTagNames(const std::shared_ptr<QVZRObject> &near = nullptr);
    // Whether a tags rule exists and is enabled (the generic actions are
    // listed only then).
    static bool isTagsRuleEnabled(const std::shared_ptr<QVZRObject> &near = nullptr);

    // The names of the kinds (null outside 1 to 4): the generic one, and the
    // verbose one for names.
    static QString localizedActionNameForActionKind(quint64 kind);
    static QString localizedActionNameForActionKind(quint64 kind, const QStringList &tagNames);

    quint64 kind() const { return m_kind; }
    const QStringList &tagNames() const { return m_tagNames; }
    bool isVerboseTitle() const { return m_verboseTitle; }
    // No names and not Remove All.
    bool isGeneric() const { return m_tagNames.isEmpty() && m_kind != RemoveAll; }

    QString nonLocalizedActionName() const override;
    QString originalName() const override;
    QString actionDescriptionSummaryKey() const override;
    QString localizedActionDescriptionSummary() const override;
    QVZRActionDescription actionDescription() const override;
    bool shouldAddToRecentItems() const override { return isGeneric(); }
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    QString actionHandlerClassForMultipleSelection() const override;
    QString iconName(bool highlighted) const override;
    QVZRIconDrawingHandler iconDrawingHandler() const override;
    bool iconDrawingHandlerDrawsShadow() const override { return true; }

    // Concrete: applies the change to the argument's files (1, or -2 after
    // an alert). Generic: Remove of one present tag removes it at once;
    // otherwise the candidates as send-to targets (3), or -1 without any.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    // Several selected tag actions act as one: same kind, their names in
    // first-seen order; null when the kinds differ.
    static std::shared_ptr<QVZRBuiltInTagAction> mergedAction(const QVZRItemList &actions);
    static QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                 const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers);
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
    // Registers the multiple-selection handler of the class.
    static void registerMultipleSelectionHandler();

    // Applies a concrete action to the item's files; false after the error
    // was shown. Exposed for tests.
    bool performActionWithItem(const std::shared_ptr<QVZRItem> &item);

private:
    static QList<std::shared_ptr<QVZRIndexingRule>> indexingRules(const std::shared_ptr<QVZRObject> &near);
    QVZRItemList candidateActions(const QStringList &presentTags) const;

    quint64 m_kind;
    QStringList m_tagNames;
    bool m_verboseTitle;
};

} // namespace zinnor
