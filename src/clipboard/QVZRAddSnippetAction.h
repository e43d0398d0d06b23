// The built-in action "Add Snippet": turns a text (typed, or sent to it) into
// a new snippet file in the main snippets folder (the support folder's
// "Snippets", beside the example snippets), named after its first line, and
// adds it to the index at once. It is the new-content action of every snippet
// and of the snippets rule's item.
//
// The name keeps the characters of the first line as they are, but for "/"
// (shown as the division slash "∕") and NUL, which no file name holds. A file
// is only ever created, never replaced: the name gets " 1", " 2", … until the
// creation succeeds, and is cut to fit the file system's 255 bytes with room
// for that number.
#pragma once

#include "QVZRAction.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRAddSnippetAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRAddSnippetAction"); }
    QString className() const override { return staticClassName(); }
    // Registers the action with the action factory and the item registry.
    static void registerClass();

    QString nonLocalizedActionName() const override { return QStringLiteral("Add Snippet"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString textSearchTitle() const override;
    QString defaultTextInputHandlerClass() const override { return QVZRItemTextInputHandler::staticClassName(); }
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // The file name (without ".txt") a text gives: its first line, white
    // space runs made one space, at most 128 characters; null when it gives
    // none.
    static QString snippetNameForText(const QString &text);
    // Creates a new empty-named file for the snippet in the folder and
    // writes the text; the path, or null when it could not be written.
    static QString createSnippetFile(const QString &name, const QString &folder, const QString &text);
    // The response for a text whose snippet was made: rename (11) unless the
    // text is just its short name (1).
    static QVZRActionResponse responseForText(const QString &name, const QString &text);
};

} // namespace zinnor
