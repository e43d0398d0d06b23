/*
 * Fetches the front application's selection by triggering a copy there, then either calculates it
 * or selects it in Zinnor. The copy answers through a callback, so the work continues in
 * performInstantSendWithPasteboard(), which can also be called directly with a pasteboard. Text
 * without verified paths is offered to instantCalculate() first; whatever that declines goes to
 * the target, and the window is shown only if the target takes it. The outside effects run through
 * the services, which can be replaced one by one.
 */
#include "QVZRInstantSend.h"

#include "QVCompletionSound.h"
#include "QVInterApplicationServices.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVUserDefaults.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRHabitsStore.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRPointerState.h"
#include "QVZRTextInputHandler.h"

#include <QRegularExpression>

namespace zinnor {

namespace {

bool boolDefault(const char *key)
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(key));
}

} // namespace

// Each service left empty gets its real implementation here, so the other methods call them
// without testing for null.
QVZRInstantSend::QVZRInstantSend(QVZRKeyHandlingTarget &target, Services services)
    : m_target(target)
    , m_services(std::move(services))
{
    if (!m_services.leftMouseButtonIsDown)
        m_services.leftMouseButtonIsDown = [] { return QVZRLeftMouseButtonIsDown(); };
    if (!m_services.triggerCopy)
        m_services.triggerCopy = [](std::function<void(std::shared_ptr<QVPasteboard>)> done) {
            QVInterApplicationServices::triggerCopyInFrontProcess(std::move(done));
        };
    if (!m_services.makeCalculator)
        m_services.makeCalculator = [](const QString &string, bool selected) -> std::shared_ptr<QVZRTextInputHandler> {
            return QVZRCalculatorTextInputHandler::handlerWithString(string, selected);
        };
    if (!m_services.countFeature)
        m_services.countFeature
            = [](const QString &feature) { QVZRHabitsStore::sharedStore().incrementAccessCountForFeature(feature); };
    if (!m_services.playSoundEffect)
        m_services.playSoundEffect = [] {
            // The user's sound, else the sound theme's instant message.
            QVPlaySoundEffect(
                QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("InstantSendSoundEffect")),
                "message-new-instant");
        };
}

void QVZRInstantSend::performInstantSend()
{
    m_target.resetZinnorHotKeyCount();
    // The answer may be unknown, which counts as not pressed: the send then goes on.
    if (m_services.leftMouseButtonIsDown().value_or(false))
        return;
    // The callback holds this object by plain pointer, so the object must live until the copy has
    // answered. A null pasteboard ends the send with nothing counted and no sound.
    m_services.triggerCopy([this](std::shared_ptr<QVPasteboard> pasteboard) {
        if (pasteboard)
            performInstantSendWithPasteboard(pasteboard);
    });
}

void QVZRInstantSend::performInstantSendWithPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard)
{
    // No answer and an empty list both give 0, and the content then counts as text. The pasteboard
    // must not be null here.
    const qsizetype paths = verifiedPaths(*pasteboard).value_or(QStringList()).size();
    m_services.countFeature(paths > 0 ? QStringLiteral("InstantSendPath") : QStringLiteral("InstantSendText"));
    if (boolDefault("PlayInstantSendSoundEffect"))
        m_services.playSoundEffect();
    // Files are never calculated. When the calculation takes the text, the selection stays as it
    // is.
    if (paths == 0 && instantCalculate(pasteboard->stringForType(QVPasteboardTypeString)))
        return;
    if (m_target.selectFromPasteboard(pasteboard, true))
        m_target.showZinnorWindow();
}

bool QVZRInstantSend::isAddressLikeNumber(const QString &number)
{
    const QStringList parts = number.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // The first character is tested because toInt() would also accept "+5" and "05".
        if (part.isEmpty() || part.size() > 3 || part.front() < QLatin1Char('1') || part.front() > QLatin1Char('9'))
            return false;
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value > 255)
            return false;
    }
    return true;
}

bool QVZRInstantSend::isDateOrPhoneNumberLine(const QString &line)
{
    // Dates: ISO and the usual numeric forms, with an optional time.
    static const QRegularExpression date(QStringLiteral(
        R"(^\s*(\d{4}-\d{1,2}-\d{1,2}|\d{1,2}[./]\d{1,2}[./]\d{2,4}|\d{4}/\d{1,2}/\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?\s*$)"));
    // Phone numbers: an international or trunk prefix, then groups of
    // digits, at least seven digits in all.
    static const QRegularExpression phone(QStringLiteral(R"(^\s*(\+\d{1,3}|\(\d{1,5}\)|0)[\s\d()/.-]{5,}\s*$)"));
    // Without a prefix, the usual grouping of seven or ten digits (and a
    // leading 1): 555-1234, 555-123-4567, 1-800-555-1234. Read as arithmetic
    // they would be differences no one meant.
    static const QRegularExpression grouped(
        QStringLiteral(R"(^\s*(?:1[-. ])?(?:\d{3}[-. ])?\d{3}[-. ]\d{4}\s*$)"));
    if (date.match(line).hasMatch() || grouped.match(line).hasMatch())
        return true;
    if (!phone.match(line).hasMatch())
        return false;
    // The pattern limits characters, not digits, so the digits are counted here: "+49 30 12" fits
    // the pattern but has only six and is refused.
    qsizetype digits = 0;
    for (const QChar c : line)
        digits += c.isDigit() ? 1 : 0;
    // Separated groups, not one plain number (which calculates).
    static const QRegularExpression separated(QStringLiteral(R"(\d[\s()/.-]+\d)"));
    // "030 1234567" is a phone number, while "0301234567" has no separator and stays a number.
    return digits >= 7 && separated.match(line).hasMatch();
}

// Joins the lines into one sum. A line that begins with a sign brings its own operator: "12",
// "-3", "", "4*2" give "12-3+4*2". Blank lines are removed first, or they would put extra plus
// signs into the expression.
QString QVZRInstantSend::expressionFromLines(const QStringList &lines)
{
    QStringList trimmed;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            trimmed.append(text);
    }
    QString expression;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        expression += trimmed.at(i);
        if (i + 1 < trimmed.size() && !trimmed.at(i + 1).startsWith(QLatin1Char('+'))
            && !trimmed.at(i + 1).startsWith(QLatin1Char('-')))
            expression += QLatin1Char('+');
    }
    return expression;
}

// True means that the text was consumed and the caller must stop; false leaves it to be selected
// as ordinary content.
bool QVZRInstantSend::instantCalculate(const QString &text)
{
    if (!boolDefault("InstantCalculate"))
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QVZRTextInputHandlerFactory &parser = QVZRTextInputHandlerFactory::sharedFactory();
    if (parser.isNumber(trimmed) && !isAddressLikeNumber(trimmed)) {
        m_target.attachTextInputHandler(m_services.makeCalculator(trimmed, true));
        return true;
    }
    // "\r\n" stands first so that it counts as one break. Split in two, it would leave an empty
    // line between the others, and the date and phone number test below would fail.
    const QStringList lines = trimmed.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Every line has to be a date or a phone number; a single other line, even a blank one, sends
    // the whole text on to the arithmetic check.
    if (std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) { return isDateOrPhoneNumberLine(line); }))
        return false;
    const QString expression = lines.size() >= 2 ? expressionFromLines(lines) : trimmed;
    if (!parser.isBasicArithmeticExpression(expression, false))
        return false;
    if (boolDefault("InstantCalculateDisplayInLargeType")) {
        // For large type the calculator starts empty, gets the expression as committed input and
        // is never attached to the target. The window is then kept from appearing when the hot key
        // is released.
        const std::shared_ptr<QVZRTextInputHandler> calculator = m_services.makeCalculator(QString(), false);
        calculator->commitTextInputWithString(expression, 0, nullptr);
        m_target.preventShowingZinnorWindowOnHotKeyUp();
    } else {
        // Here the expression is only placed in the calculator and not committed.
        m_target.attachTextInputHandler(m_services.makeCalculator(expression, false));
    }
    return true;
}

} // namespace zinnor
