// The built-in copy actions: Copy, Copy as Plain Text and Copy Name put an
// item on the clipboard (all its types, its plain text, its shown name); the
// "and Paste" kinds then hide Zinnor and paste into the application that was
// in front. Opened alone, each starts a text entry whose text is copied as a
// URL or text item.
#pragma once

#include "QVZRAction.h"

#include <functional>

namespace zinnor {

class QVZRCopyAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyAction"); }
    QString className() const override { return staticClassName(); }

    QString nonLocalizedActionName() const override { return QStringLiteral("Copy"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString textSearchTitle() const override { return displayName(); }
    QString defaultTextInputHandlerClass() const override;

    // Whether a paste follows the copy.
    virtual bool copyAndPaste() const { return false; }
    // Writes the item to the clipboard.
    virtual void copyItem(const std::shared_ptr<QVZRItem> &item);
    // copyItem(), then, for the "and Paste" kinds, hides Zinnor and pastes.
    void copyAndPasteItem(const std::shared_ptr<QVZRItem> &item);

    // Without argument the text entry starts (5); an argument is copied (4).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The typed text is copied as a URL or text item; the entry ends (1).
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // Replaces the hide-and-paste step (null: the real one). For tests.
    static void setHideAndPasteForTesting(std::function<void()> paste);

protected:
    // The argument text of the description.
    virtual QString argumentDescriptionKey() const { return QStringLiteral("Any Item"); }
};

class QVZRCopyAndPasteAction : public QVZRCopyAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyAndPasteAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy and Paste"); }
    bool copyAndPaste() const override { return true; }
};

class QVZRCopyAsPlainTextAction : public QVZRCopyAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyAsPlainTextAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy as Plain Text"); }
    void copyItem(const std::shared_ptr<QVZRItem> &item) override;
    // The argument's text, or without one the clipboard's own plain text,
    // copied as a URL or text item (4).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRCopyAndPasteAsPlainTextAction : public QVZRCopyAsPlainTextAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyAndPasteAsPlainTextAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy and Paste as Plain Text"); }
    bool copyAndPaste() const override { return true; }
};

class QVZRCopyNameAction : public QVZRCopyAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyNameAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy Name"); }
    // The shown name; of a multiple selection each part's, one per line.
    void copyItem(const std::shared_ptr<QVZRItem> &item) override;

protected:
    QString argumentDescriptionKey() const override { return QStringLiteral("Text"); }
};

class QVZRCopyAndPasteNameAction : public QVZRCopyNameAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCopyAndPasteNameAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy and Paste Name"); }
    bool copyAndPaste() const override { return true; }

protected:
    QString argumentDescriptionKey() const override { return QStringLiteral("Any Item"); }
};

} // namespace zinnor
