// An item's search characters kept together with the display name they were
// derived from. An item whose name changes under compatibility precomposition
// (ligatures, full-width forms, "ﬁ" and the like) searches the precomposed
// characters but shows its original name: the item model wraps such
// characters in this object, and asking it for the name of any range of the
// characters gives the whole original name.
#pragma once

#include <QByteArray>
#include <QString>

namespace zinnor {

class QVZRSearchCharacterData
{
public:
    // Both arguments are copied (implicitly shared; they never change here).
    QVZRSearchCharacterData(const QByteArray &data, const QString &displayName);

    const QByteArray &data() const { return m_data; }
    qsizetype length() const { return m_data.size(); }
    const char *bytes() const { return m_data.constData(); }
    const QString &displayName() const { return m_displayName; }

    // The stored display name, whatever the range and the width.
    QString displayNameWithCharactersInRange(qsizetype location, qsizetype length, bool charactersAreEightBit) const;

private:
    QByteArray m_data;
    QString m_displayName;
};

} // namespace zinnor
