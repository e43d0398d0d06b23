// An immutable version number of three parts (major, minor, bugfix): parses
// dotted version strings, compares versions, converts to and from one integer
// and gives the running system's version. Used by the minimum-version checks
// of action bundles and themes, by behaviour that depends on another
// program's version, and by the updater.
//
// Comparison goes by the integer form major * 1,000,000 + (minor mod 1000) *
// 1000 + (bugfix mod 1000), so parts of 1000 and more fold into fewer digits;
// equality compares the three parts one by one. 1.1000 therefore compares the
// same as 1.0 while not being equal to it. From a major part of about 18.4
// million million up the integer form no longer fits 64 bits: versionInteger()
// then gives the largest quint64, and compare() still orders by the parts.
#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace zinnor {

class QVVersionNumber
{
public:
    // 0.0.0
    QVVersionNumber() = default;
    QVVersionNumber(quint64 major, quint64 minor, quint64 bugfix)
        : m_major(major)
        , m_minor(minor)
        , m_bugfix(bugfix)
    { }

    // One to three parts separated by "."; each part reads its leading
    // decimal digits (after white space and an optional sign; none, or a
    // negative number, reads 0), so "10.15" is 10.15.0, "2.0b3" is 2.0.0 and
    // "" is 0.0.0. Nothing for a null string or four or more parts.
    static std::optional<QVVersionNumber> versionNumberWithVersionString(const QString &string);
    // major n / 1,000,000, minor (n mod 1,000,000) / 1000, bugfix n mod 1000.
    static QVVersionNumber versionNumberWithVersionInteger(quint64 versionInteger);
    static QVVersionNumber versionNumberWithMajor(quint64 major, quint64 minor, quint64 bugfix)
    {
        return QVVersionNumber(major, minor, bugfix);
    }

    // The version of the running system's kernel (for example 6.1.0); 0.0.0
    // when it cannot be read.
    static QVVersionNumber currentSystemVersion();

    // Compares two version strings: 0 when the first does not parse; when only
    // the second does not parse, the first is compared with the integer form 0.
    static int compareVersionString(const QString &first, const QString &second);

    // In parentheses, so that the C library's major() and minor() macros of
    // device numbers cannot replace them.
    quint64(major)() const { return m_major; }
    quint64(minor)() const { return m_minor; }
    quint64 bugfix() const { return m_bugfix; }

    // The integer form; the largest quint64 when the major part is too large
    // for it.
    quint64 versionInteger() const;
    // "major.minor.bugfix", or "major.minor" when bugfix is 0.
    QString versionString() const;
    QString description() const { return versionString(); }

    // -1, 0 or 1 as this version's integer form is smaller, equal or larger.
    int compare(const QVVersionNumber &other) const;

    bool operator==(const QVVersionNumber &other) const = default;

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_bugfix = 0;
};

size_t qHash(const QVVersionNumber &version, size_t seed = 0);

} // namespace zinnor
