// The text input of a script action (QVZRScriptAction) that takes typed
// text: the action's defaultTextInputHandlerClass() names it. When the
// action has a live-feedback or suggestions script, every edit runs it and
// its items are shown while the user types, as suggestions or as a result as
// the action declares; Return runs the action with the text (the item's own
// commit). The history is kept per action bundle, and the icon is the
// action's, always highlighted.
//
// Live feedback arrives on the main thread after the script ran; what
// arrives after the input ended (Escape, Return) is dropped. The text input
// factory makes it by class name once QVZRScriptActionTextInputHandler::
// registerClass() ran (the actions' installation does). Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRScriptAction;

class QVZRScriptActionTextInputHandler : public QVZRItemTextInputHandler
{
public:
    // The item must be a script action: std::invalid_argument "Expected
    // QVZRScriptAction" otherwise.
    explicit QVZRScriptActionTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRScriptActionTextInputHandler"); }
    QString className() const override { return staticClassName(); }
    // Lets the text input factory make it by its class name.
    static void registerClass();

    QString textInputHistoryKey() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    void textInputDidChange(const QString &string) override;
    bool wantsRepeatedTextInputDidChange() const override;
    // The selected row while the list shows a result; else nothing.
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

protected:
    void willBeginTextInput() override;
    void didEndTextInput() override;

private:
    std::shared_ptr<QVZRScriptAction> scriptAction() const;

    // Alive while the input runs; the live feedback of an ended input finds
    // it gone.
    std::shared_ptr<char> m_inputToken;
};

} // namespace zinnor
