/*
 * Takes an abbreviation for an item and hands it to a function given by the caller. The proposed
 * text and each replacement go through the same display conversion, so the field shows one form
 * throughout. The handler stores nothing when the user commits; keeping the abbreviation is up to
 * that function.
 */
#include "QVZRAbbreviationTextInputHandler.h"

#include "QVLocalization.h"
#include "QVSearchCharacters.h"

namespace zinnor {

QVZRAbbreviationTextInputHandler::QVZRAbbreviationTextInputHandler(std::shared_ptr<QVZRItem> item,
                                                                   const QString &abbreviation, Commit commit)
    : QVZRTextInputHandler(std::move(item))
    , m_abbreviation(abbreviation)
    , m_commit(std::move(commit))
{ }

std::shared_ptr<QVZRAbbreviationTextInputHandler>
QVZRAbbreviationTextInputHandler::handlerForItem(const std::shared_ptr<QVZRItem> &item, const QString &abbreviation,
                                                 Commit commit)
{
    return std::make_shared<QVZRAbbreviationTextInputHandler>(item, abbreviation, std::move(commit));
}

QVImage QVZRAbbreviationTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return item() ? item()->iconWithSize(size, highlighted) : QVImage();
}

QString QVZRAbbreviationTextInputHandler::textInputTitle() const
{
    return QVLocalizedString(QStringLiteral("Assign Abbreviation"));
}

void QVZRAbbreviationTextInputHandler::getInitialStringValue(QString *string,
                                                             std::optional<QVRange> *selectedRange) const
{
    if (string)
        *string = abbreviationDisplayString(m_abbreviation);
    if (selectedRange)
        *selectedRange = std::nullopt;
}

void QVZRAbbreviationTextInputHandler::willReplaceCharactersInRange(QVRange &range, const QString &,
                                                                    QString &replacement,
                                                                    QVRange &proposedSelectedRange)
{
    // Only the inserted piece is converted, not the text around it.
    replacement = abbreviationDisplayString(abbreviationString(replacement));
    // The caret is computed from the converted length: "a b" typed at 3 becomes "AB", so the caret
    // goes to 5, not 6.
    proposedSelectedRange = QVRange{range.location + replacement.size(), 0};
}

quint64 QVZRAbbreviationTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions,
                                                                    QVZRItemList *)
{
    // Calling an empty std::function would throw, so without one the input just ends. The string
    // is passed on as received, with no conversion here.
    if (m_commit)
        m_commit(item(), string);
    return QVZRTextInputCommitEndTextInput | QVZRTextInputCommitResetAbbreviation;
}

} // namespace zinnor
