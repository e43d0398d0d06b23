// One tag together with the files that carry it: the tags rule makes one per
// tag it finds (and one, empty, per tag the user defined that no file
// carries). Browsing it lists its files; selecting several and opening them
// lists the files that carry all of them. Files sent to a tag get it: the
// modifier keys (Super and Alt: replace all tags; Super: add; Alt: remove),
// or else the files' present tags, decide whether it is added, removed or
// made the only tag. The tag actions that do the work belong to the actions
// subsystem, which installs their maker; until then a send fails.
//
// Revealing a tag shows its files in the file manager where it has a view of
// them (QVFileBrowserServices::showFilesWithTag), else lists them in
// Zinnor's window as browsing does. Several tags together are not revealed:
// no file manager here shows the files that carry all of them.
// Main thread only.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRDistinctItemGroup.h"

#include <functional>

namespace zinnor {

class QVZRTagGroup : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRTagGroup"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::tagGroup; }
    static QString localizationTable() { return QStringLiteral("Actions"); }

    // A group for the tag (its compatibility-composed form is locator and
    // name) with the files.
    static std::shared_ptr<QVZRTagGroup> tagGroupWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                            const QString &tagName, const QVZRItemList &items);

    // The tag action of a kind (1 add, 2 remove, 4 replace) for the names,
    // with a verbose title; installed by the actions.
    using TagActionMaker = std::function<std::shared_ptr<QVZRItem>(quint64 kind, const QStringList &tagNames)>;
    static void setTagActionMaker(TagActionMaker maker);

    // The files whose tags an item stands for: the paths of a file item or
    // of a multiple selection; none for other items.
    static QStringList pathsForReadingFileTagsOfItem(const std::shared_ptr<QVZRItem> &item);
    // The actions that sending the source to the tags offers, in the order
    // add, remove, replace (see the class comment).
    static QVZRItemList tagActions(const std::shared_ptr<QVZRItem> &source, const QStringList &tagNames,
                                   Qt::KeyboardModifiers modifiers);

    QString categoryName() const override { return QStringLiteral("Tag"); }
    qint64 sortPrecedence() const override { return 1; }
    QVZRIconDrawingHandler iconDrawingHandler() const override;
    bool iconDrawingHandlerDrawsShadow() const override { return true; }
    // The number of its files, de-emphasized, among the rows of a rule or a
    // category while list subtitles are off.
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString actionHandlerClassForMultipleSelection() const override { return staticClassName(); }
    bool canBeRevealed() const override { return true; }
    // "Show in <file manager>", or "Show Tagged Files" when the files are
    // listed in Zinnor's window.
    QString revealActionName() const override;
    // Counts a use of tags; done (0) when the file manager shows the files,
    // else the window browses them (7).
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;

    // Several tags together (also one alone).
    static QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                 const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers);
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
};

} // namespace zinnor
