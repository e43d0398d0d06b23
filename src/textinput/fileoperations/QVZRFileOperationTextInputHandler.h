// The common road of the handlers that name a file system object in the
// main window (rename, new folder, new folder with the selection): the typed
// name becomes a file name, the subclass turns it into a path, a taken name
// is told in an alert while the user stays in the field, and the subclass
// performs the operation and answers what the list shows afterwards.
//
// Made by the text input factory for the main window's commands; unlike
// other handlers these leave the result list open while the name is typed.
// They keep no history. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

#include <optional>

namespace zinnor {

class QVZRFileOperationTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRFileOperationTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRFileOperationTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The file-system name of a typed name: ":" becomes "-", then "/" becomes
    // ":" (a slash cannot be part of a name).
    static QString fileNameForString(const QString &string);

    // The item's path.
    QString path() const;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    bool shouldCloseItemList() const override { return false; }

    // The path the operation makes of a name; null when it makes none.
    virtual QString fullPathForName(const QString &name) const;
    // Whether anything is to be done for the path.
    virtual bool shouldPerformFileOperation(const QString &fullPath) const;
    // Whether what exists at the path may be replaced (or is the item itself).
    virtual bool overrideExistingFile(const QString &fullPath) const;
    // Performs the operation: the items to show (empty: nothing to show), or
    // nothing when it failed.
    virtual std::optional<QVZRItemList> performFileOperation(const QString &fullPath);

    // Empty name or nothing to do: ends. A taken name: the alert, 0 (the user
    // stays in the field). Failure: beep, ends. Items to show: returned, shown
    // among their siblings; else the list reloads.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
};

} // namespace zinnor
