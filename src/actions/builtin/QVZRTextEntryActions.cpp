/*
 * Supplies the descriptions, icons and responses of small actions around text, and hands the real
 * work to text input handlers, the speech synthesizer and Large Type. Actions that take typed text
 * name the handler class of their input; the character and color actions also share one way of
 * opening. Speech starts when text is committed, and the commit hands back the action that stops
 * it. Starting and stopping go through the same shared synthesizer, so the stop action needs no
 * link to the action that began the speech.
 */
#include "QVZRTextEntryActions.h"

#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVSpeechSynthesizer.h"
#include "QVStringFormat.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRLargeType.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

namespace {

// A null string means "leave this part of the description as it was", which is how actions without
// a result pass QString(). The test is for null and not for empty, so an empty but non-null text
// would still be set.
QVZRActionDescription described(QVZRActionDescription description, const QString &argument, const QString &result)
{
    if (!argument.isNull())
        description.setArgumentDescription(argument);
    if (!result.isNull())
        description.setResultDescription(result);
    return description;
}

} // namespace

// ---------------------------------------------------------------------------
// Enter Text, Enter Character Code, Enter Color.

QVZRActionDescription QVZREnterTextAction::actionDescription() const
{
    return described(QVZRAction::actionDescription(), QVLocalizedString(QStringLiteral("Text")),
                     localizeString(QStringLiteral("The newly created text item.")));
}

QString QVZREnterTextAction::iconName(bool) const
{
    return QStringLiteral("EnterText");
}

QString QVZREnterTextAction::defaultTextInputHandlerClass() const
{
    return QVZRGenericTextInputHandler::staticClassName();
}

// Shared by the character and color actions, which differ only in their names, texts, icon and
// handler class. The argument is passed on even when it is null, as when the action is opened
// without a text; the response is whatever starting the input returns.
QVZRActionResponse QVZRTextInputEntryAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                  const std::shared_ptr<QVZRItem> &argument,
                                                                  QVZRLaunchOptions, QVZRItemList *)
{
    return enterTextInput(argument);
}

QVZRActionDescription QVZREnterCharacterAction::actionDescription() const
{
    return described(QVZRAction::actionDescription(),
                     localizeString(QStringLiteral("(Text) One or more Unicode code points.")),
                     localizeString(QStringLiteral("A list of characters representing the entered code points.")));
}

QString QVZREnterCharacterAction::iconName(bool) const
{
    return QStringLiteral("EnterCharacter");
}

QString QVZREnterCharacterAction::defaultTextInputHandlerClass() const
{
    return QVZRCharacterTextInputHandler::staticClassName();
}

QVZRActionDescription QVZREnterColorAction::actionDescription() const
{
    return described(QVZRAction::actionDescription(), localizeString(QStringLiteral("(Text) A color description.")),
                     localizeString(QStringLiteral("A list of various representations of the entered color.")));
}

QString QVZREnterColorAction::iconName(bool) const
{
    return QStringLiteral("ColorInput");
}

QString QVZREnterColorAction::defaultTextInputHandlerClass() const
{
    return QVZRColorTextInputHandler::staticClassName();
}

// ---------------------------------------------------------------------------
// Speak Text and Stop Speaking.

QVZRActionDescription QVZRSpeakTextAction::actionDescription() const
{
    return described(QVZRAction::actionDescription(), QVLocalizedString(QStringLiteral("Text")), QString());
}

QString QVZRSpeakTextAction::iconName(bool) const
{
    return QStringLiteral("SpeakText_Start");
}

// Differs from Enter Text, which uses the generic handler: the text given here is to be spoken,
// not turned into a new text item.
QString QVZRSpeakTextAction::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

quint64 QVZRSpeakTextAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *items)
{
    // Both outcomes end the text input with the same value, so a caller can tell them apart only
    // by the returned items.
    if (!QVSpeechSynthesizer::sharedSpeechSynthesizer().startSpeakingString(string)) {
        QVBeep();
        // The caller may pass no list. If there is one, it is emptied so that no Stop Speaking
        // action is offered when nothing was started.
        if (items)
            items->clear();
        return QVZRTextInputCommitEndTextInput;
    }
    // Replaces whatever the list held with a single Stop Speaking action, created without a
    // parent.
    if (items)
        *items = {QVZRAction::actionWithParent<QVZRStopSpeakingAction>(nullptr)};
    return QVZRTextInputCommitEndTextInput;
}

QString QVZRStopSpeakingAction::iconName(bool) const
{
    return QStringLiteral("SpeakText_Stop");
}

QVZRActionResponse QVZRStopSpeakingAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                const std::shared_ptr<QVZRItem> &argument,
                                                                QVZRLaunchOptions, QVZRItemList *)
{
    // Checked before the synthesizer is touched, so a call with an argument fails and leaves
    // running speech alone.
    if (argument)
        return QVZRActionResponseFailed;
    QVSpeechSynthesizer::sharedSpeechSynthesizer().stopSpeaking();
    return QVZRActionResponseDoneHideApplication;
}

// ---------------------------------------------------------------------------
// Show Kind.

QVZRActionDescription QVZRShowKindAction::actionDescription() const
{
    // The null last argument leaves the result undescribed, since the action shows its answer on
    // screen and returns no item.
    return described(QVZRAction::actionDescription(), QVLocalizedString(QStringLiteral("Any Item")), QString());
}

QVZRActionResponse QVZRShowKindAction::openInDisplayContext(const QVZRDisplayContext *,
                                                            const std::shared_ptr<QVZRItem> &argument,
                                                            QVZRLaunchOptions, QVZRItemList *)
{
    // Both the text and the title are read from the argument, so there is nothing to show without
    // one.
    if (!argument)
        return QVZRActionResponseFailed;
    // For an item whose category name is "Folder", the untranslated text is "Kind: Folder".
    const QString text = QVStringWithFormat(QVLocalizedString(QStringLiteral("Kind: %@")), {argument->categoryName()});
    QVZRLargeType::sharedInstance().displayString(text, argument->displayName(), QString(), QString());
    return QVZRActionResponseShowResultItems;
}

} // namespace zinnor
