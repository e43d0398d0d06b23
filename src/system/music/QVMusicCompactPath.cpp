#include "QVMusicCompactPath.h"

QVMusicCompactPath::QVMusicCompactPath(QStringView path)
    : m_null(path.isNull())
{
    bool eightBit = true;
    m_characters = QVSearchCharacterBuffer::compactText(path, &eightBit);
    m_eightBit = eightBit;
}

QString QVMusicCompactPath::toString() const
{
    if (m_null)
        return QString();
    if (m_characters.isEmpty())
        return QString(QLatin1String(""));
    return m_characters.text(m_eightBit);
}
