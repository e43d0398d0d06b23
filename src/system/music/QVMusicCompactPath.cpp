/*
 * Packs a path into a character buffer and turns it back into a string, using the stored width and
 * null flags.
 */
#include "QVMusicCompactPath.h"

namespace zinnor {

QVMusicCompactPath::QVMusicCompactPath(QStringView path)
    : m_null(path.isNull())
{
    bool eightBit = true;
    m_characters = QVSearchCharacterBuffer::compactText(path, &eightBit);
    m_eightBit = eightBit;
}

QString QVMusicCompactPath::toString() const
{
    return m_characters.textOrNull(m_eightBit, m_null);
}

} // namespace zinnor
