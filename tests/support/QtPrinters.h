// Readable GoogleTest output for the Qt values these tests compare.
#pragma once

#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Prints Qt values in failed GoogleTest assertions, which find these overloads by
// argument-dependent lookup, so they stay in the global namespace with Qt's types.
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << (value.isNull() ? std::string("(null QString)") : '"' + value.toStdString() + '"');
}

// Bytes 0x01 0xAB print as QByteArray(01 ab); null and empty arrays print alike.
inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << "QByteArray(" << value.toHex(' ').toStdString() << ")";
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    QString text;
    // QDebug names the held type too, so the int 1 and the string "1" print differently.
    QDebug(&text) << value;
    *out << text.toStdString();
}

inline void PrintTo(const QVariantMap &value, std::ostream *out)
{
    QString text;
    QDebug(&text) << value;
    *out << text.toStdString();
}

inline void PrintTo(const QStringList &value, std::ostream *out)
{
    QString text;
    // Each element is quoted, so a comma inside one cannot pass for a separator.
    QDebug(&text) << value;
    *out << text.toStdString();
}
