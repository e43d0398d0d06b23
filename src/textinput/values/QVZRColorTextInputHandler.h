// The Enter Color input: a colour typed as a name ("red", "textColor",
// "rebeccapurple"), a hexadecimal value ("#f80", "ff8800") or its components
// ("rgb(255 128 0)", "100% 50% 0%", "1 0.5 0") is offered in four notations
// (0-255 components, fractions, percentages, hexadecimal) for the user to
// pick, paste or copy. Command-Up and Command-Down step the component at the
// caret.
//
// Made by the handler factory for the built-in Enter Color action. Main
// thread.
#pragma once

#include "QVZRTextInputHandler.h"

#include <QColor>

namespace zinnor {

class QVZRColorTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRColorTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRColorTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // The colour the text names; null when it names none.
    static QColor colorFromString(const QString &string);
    // The colour in the four notations, or nothing.
    static QVZRItemList itemsForString(const QString &string);
    // The text with the component at the selection stepped (up or down, by
    // a tenth of the range with Shift) and the new component's range; nothing
    // when the component does not change.
    static std::optional<std::pair<QString, QVRange>> steppedText(const QString &text, QVRange selection, bool up,
                                                                  bool shift);

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    QString textInputHistoryKey() const override { return QStringLiteral("EnterColor"); }
    void textInputDidChange(const QString &string) override;
    // With Shift the field's text (the chosen notation) is pasted into the
    // front application.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

protected:
    // Command-Up and Command-Down.
    bool stepValueAtSelection(bool up, Qt::KeyboardModifiers modifiers) override;
};

} // namespace zinnor
