// Append Text and Prepend Text: the typed text becomes a new line at the end
// (Append) or the start (Prepend, or Append with Option) of a plain-text,
// Markdown or RTF file, a backslash standing for a line break. The file's
// own bytes are never rewritten in another encoding (QVZRTextInsertion.h):
// appending to plain text adds bytes at the end (O_APPEND); every other
// insertion rewrites the file in place with a backup (QVZRInPlaceRewrite.h),
// so its tags, hard links, owner and mode stay. Text the file's encoding
// cannot hold, an RTF file that cannot be read, or a write that fails leaves
// the file as it was, with a beep and an alert. The file is shown selected
// afterwards.
//
// Made by the factory for the main window's Append and Prepend commands and
// for file items that take text. No history. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRAppendTextInputHandler : public QVZRItemTextInputHandler
{
public:
    explicit QVZRAppendTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRAppendTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // Whether the item is a file of a type that takes text (compared
    // exactly: "md" is one, "MD" is not).
    static bool canAddTextToItem(const std::shared_ptr<QVZRItem> &item);
    // A handler for the item, or null when it takes no text.
    template<class Handler = QVZRAppendTextInputHandler>
    static std::shared_ptr<QVZRTextInputHandler> handlerForItem(const std::shared_ptr<QVZRItem> &item)
    {
        return canAddTextToItem(item) ? std::make_shared<Handler>(item) : nullptr;
    }

    virtual bool shouldPrependText() const { return false; }
    QString textInputHistoryKey() const override { return QString(); }
    QString textInputTitle() const override;
    // Writes the text; the item in the reference and end of text input.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
};

class QVZRPrependTextInputHandler : public QVZRAppendTextInputHandler
{
public:
    using QVZRAppendTextInputHandler::QVZRAppendTextInputHandler;

    static QString staticClassName() { return QStringLiteral("QVZRPrependTextInputHandler"); }
    QString className() const override { return staticClassName(); }
    bool shouldPrependText() const override { return true; }
};

} // namespace zinnor
