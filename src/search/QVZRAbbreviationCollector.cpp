/*
 * Filters key presses down to typed characters and builds them into one string, which a timer
 * forgets after a pause. Each accepted key passes through takeAbbreviationCharacterFromEvent(),
 * which first settles from the key times which text the key extends, then stores the new text and
 * restarts the timer. Changes to the text go through setAbbreviation(), the one place that emits
 * the signals. The text that the timer dropped stays available to the next accepted key.
 */
#include "QVZRAbbreviationCollector.h"

#include "QVAbbreviationMatcher.h"
#include "QVDelayedCall.h"
#include "QVUserDefaults.h"

#include <mutex>

namespace zinnor {

namespace {

// The registration has to precede the first read, so that both defaults read in this code have
// their registered values where the user set none.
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
    // Cleared before the early returns, so that an event without a character also leaves a defined
    // value.
    if (isRepeat)
        *isRepeat = false;
    if (!event || !event->isKeyDown())
        return 0;
    const quint64 flags = event->modifierFlags();
    if (flags & (QVEventModifierFlag::command | QVEventModifierFlag::control))
        return 0;
    char16_t c;
    // Option-n is taken as a tilde here and skips the comma and range checks below.
    if ((flags & QVEventModifierFlag::option) && event->charactersIgnoringModifiers() == QLatin1String("n")) {
        c = u'~';
    } else {
        c = event->characterCode();
        if (c == u',' && registeredDefaults().integerForKey(QStringLiteral("UseCommaToStageItems")) != 0)
            return 0;
        // The bound of 33 drops Space (32) along with Return (13) and Escape (27), so RepeatCode,
        // which is 13, cannot be mistaken for a typed character.
        if (c < 33 || isFunctionKeyCharacter(c))
            return 0;
    }
    // A held Delete is not reported as a repeat, so it goes on removing characters.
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
    // Returns before the timer is touched, so holding a key down does not prolong the
    // abbreviation's life.
    if (isRepeat)
        return RepeatCode;
    if (c == 0) {
        // A chord with Command or Control is a command, not typing: the
        // abbreviation stays. Any other key without a character but Space
        // (arrows, Return, Escape) ends it.
        const bool chord = event.modifierFlags() & (QVEventModifierFlag::command | QVEventModifierFlag::control);
        if (event.isKeyDown() && !chord && event.characterCode() != u' ')
            reset();
        else if (event.isKeyDown() && event.characterCode() == u' ')
            m_spaceKeyTime = event.timestamp(); // for appendSpace()
        return 0;
    }

    // Where the keys carry their times, the user's pause decides, not when
    // the timer fired.
    QString typed = m_abbreviation;
    // With a delay of 0.7 s and a last key at 1000 ms, a key stamped 1500 extends the text even if
    // the timer has already dropped it; one stamped 1800 starts afresh.
    const quint32 time = event.timestamp();
    if (time != 0) {
        if (typed.isNull() && !m_forgotten.isNull() && m_forgottenKeyTime != 0
            && !isPauseBetween(m_forgottenKeyTime, time))
            typed = m_forgotten; // typed in time, handled after the timer
        else if (!typed.isNull() && m_lastKeyTime != 0 && isPauseBetween(m_lastKeyTime, time))
            typed = QString(); // the pause was long, the timer just late
    }
    // The forgotten text is offered to one accepted key only; after that it is either restored in
    // `typed` or gone.
    m_forgotten = QString();
    m_forgottenKeyTime = 0;
    m_lastKeyTime = time;

    char16_t result = c;
    if (c == DeleteCode) {
        if (typed.isEmpty()) {
            // `typed` can be empty while m_abbreviation still holds text from before a long pause,
            // so the member is cleared here too.
            result = 0;
            setAbbreviation(QString());
        } else {
            setAbbreviation(typed.chopped(1));
        }
    } else if (c == u'.' && typed.endsWith(u'.')) {
        // One dot stands for any number of them.
        setAbbreviation(typed);
    } else {
        setAbbreviation(typed + QChar(c));
    }
    scheduleReset();
    return result;
}

bool QVZRAbbreviationCollector::isPauseBetween(quint32 earlier, quint32 later)
{
    // The clock wraps: the difference is taken modulo 2^32.
    const quint32 elapsed = later - earlier;
    // For example, 4294967000 to 200 gives 496 ms, within a delay of 0.7 s; exactly 700 ms is no
    // pause yet either.
    const double delay = registeredDefaults().doubleForKey(QStringLiteral("RetypeDelay"));
    return double(elapsed) > delay * 1000.0;
}

bool QVZRAbbreviationCollector::appendSpace()
{
    if (m_abbreviation.isNull() || m_abbreviation.endsWith(u' '))
        return false;
    setAbbreviation(m_abbreviation + u' ');
    // The time comes from the Space event that takeAbbreviationCharacterFromEvent() saw earlier,
    // so the next key's pause is measured from the Space.
    if (m_spaceKeyTime != 0)
        m_lastKeyTime = m_spaceKeyTime;
    scheduleReset();
    return true;
}

void QVZRAbbreviationCollector::scheduleReset()
{
    const double delay = registeredDefaults().doubleForKey(QStringLiteral("RetypeDelay"));
    m_resetRequest->schedule(delay, [this] { forgetAfterPause(); });
}

void QVZRAbbreviationCollector::forgetAfterPause()
{
    // reset() clears these members, so the copies are taken before it and stored after it.
    const QString forgotten = m_abbreviation;
    const quint32 lastKeyTime = m_lastKeyTime;
    reset();
    m_forgotten = forgotten;
    m_forgottenKeyTime = lastKeyTime;
}

void QVZRAbbreviationCollector::reset()
{
    m_resetRequest->cancel();
    m_forgotten = QString();
    m_forgottenKeyTime = 0;
    m_lastKeyTime = 0;
    setAbbreviation(QString());
}

void QVZRAbbreviationCollector::setAbbreviation(const QString &abbreviation)
{
    const QString value = abbreviation.isEmpty() ? QString() : abbreviation;
    // QString compares null and empty as equal, hence the separate test of isNull().
    if (value.isNull() == m_abbreviation.isNull() && value == m_abbreviation)
        return;
    const bool collectingChanges = value.isNull() != m_abbreviation.isNull();
    // Stored before the signals, so that a receiver reading the property gets the new value.
    m_abbreviation = value;
    emit abbreviationChanged(m_abbreviation);
    if (collectingChanges)
        emit isCollectingChanged(isCollecting());
}

} // namespace zinnor

#include "moc_QVZRAbbreviationCollector.cpp"
