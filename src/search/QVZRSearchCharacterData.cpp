/*
 * Pairs search bytes with their display name and returns that name whole, ignoring the range and
 * width arguments.
 */
#include "QVZRSearchCharacterData.h"

namespace zinnor {

QVZRSearchCharacterData::QVZRSearchCharacterData(const QByteArray &data, const QString &displayName)
    : m_data(data)
    , m_displayName(displayName)
{ }

QString QVZRSearchCharacterData::displayNameWithCharactersInRange(qsizetype, qsizetype, bool) const
{
    return m_displayName;
}

} // namespace zinnor
