// New Folder: the field offers the first free "untitled folder" name of the
// item's folder, and Return makes the folder, shown selected among its
// siblings. New Folder with Selection makes it beside the selected items
// (their shared folder) and moves them into it through the file-operation
// manager, in the background: when every item has arrived the completion
// sound plays; when one could not be moved it stays where it was, the new
// folder is kept, and an alert names what stayed.
#pragma once

#include "QVZRFileOperationTextInputHandler.h"

namespace zinnor {

class QVZRNewFolderTextInputHandler : public QVZRFileOperationTextInputHandler
{
public:
    explicit QVZRNewFolderTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRNewFolderTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QString textInputTitle() const override;
    virtual QString localizedUntitledFolderName() const;
    // The untitled name, or "<name> 2", "<name> 3"… when it is taken; all
    // of it selected.
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    QString fullPathForName(const QString &name) const override;
    // Makes the folder (no intermediate folders): its item.
    std::optional<QVZRItemList> performFileOperation(const QString &fullPath) override;
};

class QVZRNewFolderWithSelectionTextInputHandler : public QVZRNewFolderTextInputHandler
{
public:
    explicit QVZRNewFolderWithSelectionTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRNewFolderWithSelectionTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QString textInputTitle() const override;
    // "untitled folder with one item", "untitled folder with 4 items".
    QString localizedUntitledFolderName() const override;
    QString fullPathForName(const QString &name) const override;
    // The folder, then the selection's paths moved into it.
    std::optional<QVZRItemList> performFileOperation(const QString &fullPath) override;
};

} // namespace zinnor
