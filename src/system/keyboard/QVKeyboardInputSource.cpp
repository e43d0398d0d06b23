/*
 * Wraps one shared, constant record of a keyboard layout, with equality and hash both resting on
 * the record's identifier alone, so wrappers made from separate listings of a layout count as
 * equal.
 */
#include "QVKeyboardInputSource.h"

#include <QHash>

namespace zinnor {

std::shared_ptr<QVKeyboardInputSource>
QVKeyboardInputSource::keyboardInputSourceWithInputSourceRef(QVInputSourceRef inputSource)
{
    // A null reference has to stop here: the constructor asserts on it, and the other methods
    // dereference the record unchecked.
    if (!inputSource)
        return nullptr;
    return std::make_shared<QVKeyboardInputSource>(std::move(inputSource));
}

QVKeyboardInputSource::QVKeyboardInputSource(QVInputSourceRef inputSource)
    : m_inputSource(std::move(inputSource))
{
    Q_ASSERT(m_inputSource);
}

QIcon QVKeyboardInputSource::icon() const
{
    return QIcon();
}

bool QVKeyboardInputSource::isEqualToKeyboardInputSource(const QVKeyboardInputSource *other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    return *m_inputSource == *other->m_inputSource;
}

size_t QVKeyboardInputSource::hash() const
{
    // Has to use nothing that equality ignores: with the layout index mixed in, equal sources
    // would hash differently once a layout moved to another group.
    return qHash(m_inputSource->identifier);
}

QString QVKeyboardInputSource::description() const
{
    return QString::asprintf("<QVKeyboardInputSource: %p> inputSource: ", static_cast<const void *>(this))
        + m_inputSource->identifier;
}

} // namespace zinnor
