// The item that stands for several selected items acting as one: rows of the
// result list selected together, files dropped or pasted together, a
// script's results. It shows one row ("3 Documents in “Docs”") with a
// composite icon, and opens, reveals, sends and copies all its parts at once
// through the action handler class they share (QVZRMultipleSelectionHandler).
// Made by QVZRItemFactories::multipleSelectionItemWithItems(); the parts are
// fixed, only a path move makes it derive its title again. Main thread.
#pragma once

#include "QVZRDistinctItemGroup.h"

namespace zinnor {

class QVZRMultipleSelectionItem : public QVZRDistinctItemGroup
{
public:
    // Made through QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, "",
    // items): the title is derived from the parts.
    explicit QVZRMultipleSelectionItem(QVZRItemList items = {});

    static QString staticClassName() { return QStringLiteral("QVZRMultipleSelectionItem"); }
    QString className() const override { return staticClassName(); }

    // The count part of the title ("3 Documents").
    QString shortTitle() const override { return m_shortTitle; }
    // The shared category, folder and handler class; null when the parts
    // differ.
    QString commonCategoryName() const { return m_commonCategoryName; }
    QString commonActionHandlerClass() const { return m_commonActionHandlerClass; }

    QString iconName(bool highlighted) const override;
    // Two or more parts sharing a handler, at 32 points or more: their icons
    // stacked (files, URLs, emoji) or the selection's icon badged with the
    // last part's; else the plain icon.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldRegisterHabits() const override { return false; }

    QStringList paths() const override;
    QString parentFolderPath() const override { return m_commonParentFolderPath; }
    QList<QUrl> URLs() const override;
    // The URLs of the items that take part in a multiple selection: each
    // item's own, first occurrence kept.
    static QList<QUrl> URLsParticipatingInMultipleSelection(const QVZRItemList &items);
    QList<QUrl> URLsParticipatingInMultipleSelection() const override;
    std::shared_ptr<QVZRItem> parentItem() const override;
    QVZRItemList parentItems() const override;

    // Whether the window opens the selection as a whole: with a shared
    // handler, for path items only when they share a folder.
    bool canBeOpenedDirectlyWithModifierFlags(Qt::KeyboardModifiers modifiers) const;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // Whether an argument reaches the parts when the selection opens.
    bool acceptsArgumentWhenOpening() const;
    QString openActionName() const override;
    bool shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    bool canBeRevealed() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QUrl sendToSourceTemplateURL() const override;
    QString pasteboardString() const override;
    bool allowsNewFolderWithSelectionAction() const override { return !m_commonParentFolderPath.isNull(); }
    // Passes the move to every part and derives the title again; false.
    bool notePathsDidMove(const QString &oldPath, const QString &newPath) override;
    // The same object, or a selection of element-wise equal parts.
    bool isEqual(const QVZRItem &other) const override;
    // The hash of the part list, in its order.
    size_t hash() const override;

    // The full title of the parts ("3 Documents in “Docs”"), setting the
    // common fields and the short title on the way.
    QString itemsDidChange(const QVZRItemList &items);

private:
    QString m_commonCategoryName;
    QString m_commonParentFolderPath;
    QString m_commonActionHandlerClass;
    QString m_shortTitle;
};

} // namespace zinnor
