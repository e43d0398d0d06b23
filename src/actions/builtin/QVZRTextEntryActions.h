// Small built-in actions whose work lies in a text input or a system
// service: Enter Text ("'" finds it), Enter Character Code and Enter Color
// start their text inputs (a sent text becomes the input's last entry);
// Speak Text speaks typed or sent text and offers Stop Speaking, which
// silences it; Show Kind shows an item's kind in Large Type.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZREnterTextAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREnterTextAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Enter Text"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString searchPrefix() const override { return QStringLiteral("'"); }
    QString defaultTextInputHandlerClass() const override;
};

// Enter Character Code and Enter Color: a sent text is registered as the
// input's last entry; the input starts (5).
class QVZRTextInputEntryAction : public QVZRAction
{
public:
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZREnterCharacterAction : public QVZRTextInputEntryAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREnterCharacterAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Enter Character Code"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString defaultTextInputHandlerClass() const override;
};

class QVZREnterColorAction : public QVZRTextInputEntryAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREnterColorAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Enter Color"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString defaultTextInputHandlerClass() const override;
};

class QVZRSpeakTextAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSpeakTextAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Speak Text"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString textSearchTitle() const override { return originalName(); }
    QString defaultTextInputHandlerClass() const override;
    // Speaks the text and returns a Stop Speaking action (1); without
    // speech, beeps and ends the input.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
};

class QVZRStopSpeakingAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRStopSpeakingAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Stop Speaking"); }
    QString iconName(bool highlighted) const override;
    // Silences this program's speech (4); an argument fails.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRShowKindAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRShowKindAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Show Kind"); }
    QVZRActionDescription actionDescription() const override;
    // "Kind: <category>" in Large Type, titled with the item's name (1).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
