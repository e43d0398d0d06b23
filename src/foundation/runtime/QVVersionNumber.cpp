#include "QVVersionNumber.h"

#include <QStringList>
#include <QSysInfo>
#include <limits>
#include <tuple>

namespace zinnor {

namespace {

// The leading integer of a version part: white space skipped, an optional
// sign, then decimal digits up to the first other character. Versions have no
// negative parts, so a negative number reads 0; an overlong one stops at the
// largest value.
quint64 partValue(QStringView part)
{
    qsizetype i = 0;
    while (i < part.size() && part[i].isSpace())
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == QLatin1Char('+') || part[i] == QLatin1Char('-'))) {
        negative = part[i] == QLatin1Char('-');
        ++i;
    }
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (; i < part.size() && part[i] >= QLatin1Char('0') && part[i] <= QLatin1Char('9'); ++i) {
        const quint64 digit = quint64(part[i].unicode() - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? 0 : value;
}

} // namespace

std::optional<QVVersionNumber> QVVersionNumber::versionNumberWithVersionString(const QString &string)
{
    if (string.isNull())
        return std::nullopt;
    const QList<QStringView> parts = QStringView(string).split(QLatin1Char('.'));
    switch (parts.size()) {
    case 1:
        return QVVersionNumber(partValue(parts[0]), 0, 0);
    case 2:
        return QVVersionNumber(partValue(parts[0]), partValue(parts[1]), 0);
    case 3:
        return QVVersionNumber(partValue(parts[0]), partValue(parts[1]), partValue(parts[2]));
    default:
        return std::nullopt;
    }
}

QVVersionNumber QVVersionNumber::versionNumberWithVersionInteger(quint64 versionInteger)
{
    return QVVersionNumber(versionInteger / 1000000, (versionInteger % 1000000) / 1000, versionInteger % 1000);
}

QVVersionNumber QVVersionNumber::currentSystemVersion()
{
    // The kernel release ("6.1.0-18-amd64") is the one version every Linux
    // system reports the same way; its first three dotted parts are taken.
    const QString release = QSysInfo::kernelVersion();
    if (release.isEmpty())
        return QVVersionNumber();
    QStringList parts = release.split(QLatin1Char('.'));
    while (parts.size() > 3)
        parts.removeLast();
    return versionNumberWithVersionString(parts.join(QLatin1Char('.'))).value_or(QVVersionNumber());
}

int QVVersionNumber::compareVersionString(const QString &first, const QString &second)
{
    const std::optional<QVVersionNumber> a = versionNumberWithVersionString(first);
    if (!a)
        return 0;
    const std::optional<QVVersionNumber> b = versionNumberWithVersionString(second);
    return a->compare(b.value_or(QVVersionNumber()));
}

quint64 QVVersionNumber::versionInteger() const
{
    // A major part too large for the integer form stops it at its largest
    // value rather than wrapping round to a small version.
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    const quint64 belowMajor = (m_minor % 1000) * 1000 + m_bugfix % 1000;
    if (m_major > (largest - belowMajor) / 1000000)
        return largest;
    return m_major * 1000000 + belowMajor;
}

QString QVVersionNumber::versionString() const
{
    if (m_bugfix != 0)
        return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_bugfix);
    return QStringLiteral("%1.%2").arg(m_major).arg(m_minor);
}

int QVVersionNumber::compare(const QVVersionNumber &other) const
{
    // The order of the integer forms, taken part by part: the same wherever
    // the integer form holds the version, and right for major parts beyond it.
    const auto folded = [](const QVVersionNumber &version) {
        return std::tuple(version.m_major, version.m_minor % 1000, version.m_bugfix % 1000);
    };
    const auto order = folded(*this) <=> folded(other);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

size_t qHash(const QVVersionNumber &version, size_t seed)
{
    return ::qHash(version.major(), seed) ^ ::qHash(version.minor(), seed) ^ ::qHash(version.bugfix(), seed);
}

} // namespace zinnor
