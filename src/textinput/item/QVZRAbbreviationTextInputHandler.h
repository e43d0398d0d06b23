// The Assign Abbreviation input: the user types an abbreviation for an item,
// shown as it is searched (upper case, without spaces or control
// characters); Return teaches it to the habits, which the caller does with
// the commit function it gives (the main window's habit registration).
//
// Made by the main window's Assign Abbreviation command, proposing the
// abbreviation typed last. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

#include <functional>

namespace zinnor {

class QVZRAbbreviationTextInputHandler : public QVZRTextInputHandler
{
public:
    // Stores the typed abbreviation for the item.
    using Commit = std::function<void(const std::shared_ptr<QVZRItem> &item, const QString &abbreviation)>;

    QVZRAbbreviationTextInputHandler(std::shared_ptr<QVZRItem> item, const QString &abbreviation, Commit commit);
    static std::shared_ptr<QVZRAbbreviationTextInputHandler>
    handlerForItem(const std::shared_ptr<QVZRItem> &item, const QString &abbreviation, Commit commit);

    static QString staticClassName() { return QStringLiteral("QVZRAbbreviationTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    const QString &abbreviation() const { return m_abbreviation; }

    // The item's icon.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    // The proposed abbreviation as shown, all selected.
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    // Typed text becomes its abbreviation form, upper case; the caret follows.
    void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                      QVRange &proposedSelectedRange) override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

private:
    QString m_abbreviation;
    Commit m_commit;
};

} // namespace zinnor
