// Components of a text: maximal runs of characters of one set, the other
// characters separating them. Runs of separators and separators at either
// end never give empty components. The token enumerator builds on it.
#pragma once

#include "QVCharacterSet.h"
#include "QVEnumerator.h"
#include "QVRange.h"

namespace zinnor {

class QVStringComponentEnumerator : public QVEnumerator<QString>
{
public:
    // Components are runs of the set's characters; all others separate.
    static QVStringComponentEnumerator withComponentCharacters(QString string, const QVCharacterSet &characters);
    // The set's characters separate; components are runs of all others.
    static QVStringComponentEnumerator withSeparatorCharacters(QString string, const QVCharacterSet &characters);

    // The range of the next component; nothing at the end.
    std::optional<QVRange> nextRange();
    // The text of nextRange(), or nothing at the end.
    std::optional<QString> nextObject() override;

protected:
    QVStringComponentEnumerator(QString string, QVCharacterSet separatorCharacters);

    // The first separator at or after the position; the text's length when none.
    qsizetype indexOfSeparator(qsizetype from) const;

    QString m_string;
    QVCharacterSet m_separatorCharacters;
    qsizetype m_location = 0; // where the next search starts
};

} // namespace zinnor
