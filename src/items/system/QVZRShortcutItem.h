// Shortcut items: one of the user's named automations, run in the background
// through the application's "RunShortcut" script, with the files or text
// sent to it when it takes input. No program on this system keeps such
// automations behind a scripting interface, so the rule that would list them
// is not available, and a run says that the script cannot run here; the item
// stays whole so that stored ones keep their identity.
#pragma once

#include "QVImage.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRShortcutItem : public QVZRNamedItem
{
public:
    static std::shared_ptr<QVZRShortcutItem> shortcutItem(const std::shared_ptr<QVZRObject> &parent,
                                                          const QString &identifier, const QString &name,
                                                          const QVImage &icon, bool acceptsInput);

    QVZRShortcutItem(const QString &name, const QVImage &icon, bool acceptsInput);
    static QString staticClassName() { return QStringLiteral("QVZRShortcutItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Shortcut"); }

    const QVImage &icon() const { return m_icon; }
    bool acceptsInput() const { return m_acceptsInput; }

    // What the script is given: [identifier] alone, [identifier, "files",
    // path...] for an argument with files, [identifier, "string", text]
    // otherwise; nothing when the shortcut takes no input but got some.
    std::optional<QStringList> scriptArgumentsForArgument(const std::shared_ptr<QVZRItem> &argument) const;

    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    bool isPotentialSendToTargetItem() const override { return m_acceptsInput; }
    QString openActionName() const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The application that keeps the shortcuts: none on this system.
    static QString shortcutsApplicationPath() { return QString(); }
    bool canBeRevealed() const override { return true; }
    QString revealActionName() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString textSearchTitle() const override { return displayName(); }
    QString defaultTextInputHandlerClass() const override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override;

private:
    QVImage m_icon;
    bool m_acceptsInput = false;
};

} // namespace zinnor
