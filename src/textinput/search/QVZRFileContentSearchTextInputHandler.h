// The Search input of a text file: the lines of the file that contain the
// typed text (ignoring case) are listed while the user types, each once,
// without its leading white space, in line order ignoring case and with
// numbers compared by value; opening a line opens the file there.
//
// File items offer it as their alternative input; the main window's Search
// command and action menu make it through the handler factory. The file is
// read again for every edit, on the main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRFileContentSearchTextInputHandler : public QVZRItemTextInputHandler
{
public:
    explicit QVZRFileContentSearchTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRFileContentSearchTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // Whether the item is a text file (plain text, rich text, HTML, …).
    static bool canSearchFileContentsForItem(const std::shared_ptr<QVZRItem> &item);
    // A handler for the item; null when it cannot be searched.
    static std::shared_ptr<QVZRFileContentSearchTextInputHandler> handlerForItem(const std::shared_ptr<QVZRItem> &item);

    // "Search “<short title>”".
    QString textInputTitle() const override;
    void textInputDidChange(const QString &string) override;
    // A text without a visible character ends the input; else the item's
    // own commit.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // The matching lines' items; empty for a text of white space only or a
    // file that cannot be read.
    QVZRItemList performFileContentSearch(const QString &string) const;
};

} // namespace zinnor
