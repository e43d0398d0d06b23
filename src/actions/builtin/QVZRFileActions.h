// The built-in actions that place or make files:
// - QVZRFileOperationAction moves, copies, links or aliases the files it is
//   sent into one destination folder; a folder sent files without a
//   modifier key offers the six for itself (the digit of each, "1" to "6",
//   selects it);
// - QVZRNewFolderWithSelectionAction starts the text input that names a new
//   folder and moves the sent items into it (the handler is the text
//   inputs' own; without one it fails);
// - QVZRNewTextDocumentHereAction asks for a name in a save dialog, makes
//   the empty text document in the sent folder (or on the desktop, else in
//   the home folder) and opens it.
// Main thread only.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZRTextInputHandler;

class QVZRFileOperationAction : public QVZRAction
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("FileOperations"); }
    static QString staticClassName() { return QStringLiteral("QVZRFileOperationAction"); }
    QString className() const override { return staticClassName(); }

    QVZRFileOperationAction(qint64 operation, QString destinationPath);

    // An operation outside 1 to 6 is a programming error (std::invalid_argument).
    static std::shared_ptr<QVZRFileOperationAction> actionWithFileOperation(qint64 operation,
                                                                            const QString &destinationPath);
    // Move, copy, alias, hard link, absolute and relative symbolic link.
    static QVZRItemList actionsForDestination(const QString &destinationPath);

    qint64 fileOperation() const { return m_fileOperation; }
    const QString &destinationPath() const { return m_destinationPath; }

    QString originalName() const override;
    QString searchPrefix() const override;
    QString iconName(bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    // The argument's paths handed to the file operation manager (1); without
    // paths the window asks for files (6).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

private:
    qint64 m_fileOperation;
    QString m_destinationPath;
};

class QVZRNewFolderWithSelectionAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRNewFolderWithSelectionAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("New Folder with Selection"); }
    QString iconName(bool highlighted) const override;
    QVZRActionDescription actionDescription() const override;
    // Keeps the text inputs' new-folder handler for the argument (5); -1
    // without an argument or a handler.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The kept handler, once.
    std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override;

private:
    mutable std::shared_ptr<QVZRTextInputHandler> m_textInputHandler;
};

class QVZRNewTextDocumentHereAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRNewTextDocumentHereAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("New Text Document Here"); }
    QString iconName(bool highlighted) const override;
    QVZRActionDescription actionDescription() const override;
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override;
    // Cancelled: 4. Chosen: the new (or existing, unchanged) document
    // opened and returned (0); a document that cannot be made is told in an
    // alert (-2).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The folder a document goes to without an argument: the desktop folder
    // when it exists, else the home folder.
    static QString defaultFolder();
};

} // namespace zinnor
