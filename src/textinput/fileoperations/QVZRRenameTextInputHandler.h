// Rename: the field starts with the item's shown name, the part before its
// extension selected (Tab switches between name and extension), and Return
// gives the file the typed name in its folder.
//
// A name is never taken from another file: the rename refuses to replace
// what exists (RENAME_NOREPLACE). A change of case alone goes ahead only
// when the file at the new name is this very file (a file system that
// ignores case); beside another file of that name the name counts as taken.
// After the rename the item follows its file and the list is reloaded.
#pragma once

#include "QVZRFileOperationTextInputHandler.h"

namespace zinnor {

class QVZRRenameTextInputHandler : public QVZRFileOperationTextInputHandler
{
public:
    explicit QVZRRenameTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRRenameTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // A typed ":" shows as "-".
    void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                      QVRange &proposedSelectedRange) override;
    QString textInputTitle() const override;
    // The shown name with its extension (lowered with the setting
    // "RenameConvertsExtensionToLowercase" when it is all capitals), the
    // part before the extension selected.
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    // Selects the extension, or the name when the caret is already past
    // the dot; answers no item.
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

    // The name the field shows for the path: the displayed name, with its
    // extension unless the item keeps it on its own.
    QString nameForFullPath(const QString &fullPath) const;
    QString fullPathForName(const QString &name) const override;
    bool shouldPerformFileOperation(const QString &fullPath) const override;
    // Only a change of case of this very file.
    bool overrideExistingFile(const QString &fullPath) const override;
    std::optional<QVZRItemList> performFileOperation(const QString &fullPath) override;
};

} // namespace zinnor
