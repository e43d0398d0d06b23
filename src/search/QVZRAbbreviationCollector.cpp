#include "QVZRAbbreviationCollector.h"

#include "QVAbbreviationMatcher.h"
#include "QVDelayedCall.h"
#include "QVUserDefaults.h"

#include <mutex>

namespace {

const QVUserDefaults &registeredDefaults()
{
    static std::once_flag registered;
    std::call_once(registered, QVRegisterAbbreviationSearchDefaults);
    return QVUserDefaults::standardUserDefaults();
}

// The platform's function-key range: arrows, function keys, Home, End and the like.
bool isFunctionKeyCharacter(char16_t c)
{
    return c >= 0xF700 && c <= 0xF8FF;
}

} // namespace

char16_t QVZRAbbreviationCharacterForEvent(const QVKeyEvent *event, bool *isRepeat)
{
    if (isRepeat)
        *isRepeat = false;
    if (!event || !event->isKeyDown())
        return 0;
    const quint64 flags = event->modifierFlags();
    if (flags & (QVEventModifierFlag::command | QVEventModifierFlag::control))
        return 0;
    char16_t c;
    if ((flags & QVEventModifierFlag::option) && event->charactersIgnoringModifiers() == QLatin1String("n")) {
        c = u'~';
    } else {
        c = event->characterCode();
        if (c == u',' && registeredDefaults().integerForKey(QStringLiteral("UseCommaToStageItems")) != 0)
            return 0;
        if (c < 33 || isFunctionKeyCharacter(c))
            return 0;
    }
    if (isRepeat)
        *isRepeat = event->isARepeat() && c != QVZRAbbreviationCollector::DeleteCode;
    return c;
}

QVZRAbbreviationCollector::QVZRAbbreviationCollector(QObject *parent)
    : QObject(parent)
    , m_resetRequest(new QVDelayedCall(this))
{ }

QVZRAbbreviationCollector::~QVZRAbbreviationCollector() = default;

bool QVZRAbbreviationCollector::isAbbreviationEvent(const QVKeyEvent &event)
{
    bool isRepeat = false;
    return QVZRAbbreviationCharacterForEvent(&event, &isRepeat) != 0 && !isRepeat;
}

char16_t QVZRAbbreviationCollector::takeAbbreviationCharacterFromEvent(const QVKeyEvent &event)
{
    bool isRepeat = false;
    const char16_t c = QVZRAbbreviationCharacterForEvent(&event, &isRepeat);
    if (isRepeat)
        return RepeatCode;
    if (c == 0) {
        // A chord with Command or Control is a command, not typing: the
        // abbreviation stays. Any other key without a character but Space
        // (arrows, Return, Escape) ends it.
        const bool chord = event.modifierFlags() & (QVEventModifierFlag::command | QVEventModifierFlag::control);
        if (event.isKeyDown() && !chord && event.characterCode() != u' ')
            reset();
        return 0;
    }

    char16_t result = c;
    if (c == DeleteCode) {
        if (m_abbreviation.isEmpty())
            result = 0;
        else
            setAbbreviation(m_abbreviation.chopped(1));
    } else if (c == u'.' && m_abbreviation.endsWith(u'.')) {
        // One dot stands for any number of them.
    } else {
        setAbbreviation(m_abbreviation + QChar(c));
    }
    scheduleReset();
    return result;
}

bool QVZRAbbreviationCollector::appendSpace()
{
    if (m_abbreviation.isNull() || m_abbreviation.endsWith(u' '))
        return false;
    setAbbreviation(m_abbreviation + u' ');
    scheduleReset();
    return true;
}

void QVZRAbbreviationCollector::scheduleReset()
{
    const double delay = registeredDefaults().doubleForKey(QStringLiteral("RetypeDelay"));
    m_resetRequest->schedule(delay, [this] { reset(); });
}

void QVZRAbbreviationCollector::reset()
{
    m_resetRequest->cancel();
    setAbbreviation(QString());
}

void QVZRAbbreviationCollector::setAbbreviation(const QString &abbreviation)
{
    const QString value = abbreviation.isEmpty() ? QString() : abbreviation;
    if (value.isNull() == m_abbreviation.isNull() && value == m_abbreviation)
        return;
    const bool collectingChanges = value.isNull() != m_abbreviation.isNull();
    m_abbreviation = value;
    emit abbreviationChanged(m_abbreviation);
    if (collectingChanges)
        emit isCollectingChanged(isCollecting());
}
