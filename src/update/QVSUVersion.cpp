#include "QVSUVersion.h"

#include "QVBundle.h"
#include "QVVersionNumber.h"

#include <limits>
#include <stdexcept>

// Reading a version number
// ------------------------
// A version string is read into four integers, major.minor.patch and a
// pre-release number, all 0 at the start; a pre-release number of 0 means a
// final release. The reading is deliberately forgiving and never fails:
//
//   - the leading run of digits is the major number; none (an empty string,
//     a leading letter) leaves everything 0;
//   - "." followed by a run of digits gives the minor, then the patch number;
//     a "." followed by no digits stops the reading altogether (6.1.b3 reads
//     6.1.0 with no pre-release); a fourth component is ignored;
//   - after the last component, blanks (spaces only) are skipped, then "b" or
//     "B", an optional "eta" (any case) and digits right after it give the
//     pre-release number: 6.1b3, 6.1.2 beta4, 6.1.2 B4. "6.1.2 beta 4" has a
//     blank before its digits and reads as the release 6.1.2;
//   - our own bundle versions carry the build number as ".v<build>"
//     (0.1.v10000): ".v" before a digit reads as "." so that build numbers
//     order as the third component.
//
// Each run is a 32-bit signed number; longer runs stop at its largest value
// (their order is not part of the format). A string of 511 UTF-8 bytes or
// more reads as 0.0.0: no real version comes near it.
//
// Ordering compares major, minor and patch; on a tie a release is newer than
// any pre-release of the same number, and pre-releases order by their number.

namespace zinnor {

namespace {

constexpr qsizetype MaximumVersionBytes = 511;

std::optional<QVSUVersion> &installedOverride()
{
    static std::optional<QVSUVersion> version;
    return version;
}

std::optional<QVSUVersion> &systemOverride()
{
    static std::optional<QVSUVersion> version;
    return version;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits at position; false when there is none.
bool readRun(const QByteArray &bytes, qsizetype &position, qint32 &value)
{
    const qsizetype start = position;
    qint64 number = 0;
    while (position < bytes.size() && isDigit(bytes[position])) {
        number = std::min<qint64>(number * 10 + (bytes[position] - '0'), std::numeric_limits<qint32>::max());
        ++position;
    }
    if (position == start)
        return false;
    value = qint32(number);
    return true;
}

// Skips the separator before the next component: "." or our ".v".
bool skipSeparator(const QByteArray &bytes, qsizetype &position)
{
    if (position >= bytes.size() || bytes[position] != '.')
        return false;
    ++position;
    if (position + 1 < bytes.size() && bytes[position] == 'v' && isDigit(bytes[position + 1]))
        ++position;
    return true;
}

} // namespace

QVSUVersion::QVSUVersion(const QString &versionNumber, const QString &displayName)
    : m_versionNumber(versionNumber)
    , m_displayName(displayName.isNull() ? versionNumber : displayName)
{
    if (versionNumber.isNull())
        throw std::invalid_argument(
            "-[QVSUVersion initWithVersionNumber:displayName:] invoked with versionNumber == nil");
}

std::optional<QVSUVersion> QVSUVersion::versionWithVersionNumber(const QString &versionNumber,
                                                                 const QString &displayName)
{
    if (versionNumber.isNull())
        return std::nullopt;
    return QVSUVersion(versionNumber, displayName);
}

std::optional<QVSUVersion> QVSUVersion::installedVersion()
{
    if (installedOverride())
        return *installedOverride();
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    const QVariantMap info = bundle->infoDictionary();
    const QString number = info.value(QStringLiteral("CFBundleVersion")).toString();
    if (number.trimmed().isEmpty())
        return std::nullopt;
    const QString shortVersion = info.value(QStringLiteral("CFBundleShortVersionString")).toString();
    return QVSUVersion(number, shortVersion.isEmpty() ? QString() : shortVersion);
}

QVSUVersion QVSUVersion::systemVersion()
{
    if (systemOverride())
        return *systemOverride();
    return QVSUVersion(QVVersionNumber::currentSystemVersion().versionString());
}

void QVSUVersion::setInstalledVersionOverride(std::optional<QVSUVersion> version)
{
    installedOverride() = std::move(version);
}

void QVSUVersion::setSystemVersionOverride(std::optional<QVSUVersion> version)
{
    systemOverride() = std::move(version);
}

QString QVSUVersion::description() const
{
    if (m_displayName == m_versionNumber)
        return m_displayName;
    return QStringLiteral("%1 (%2)").arg(m_displayName, m_versionNumber);
}

QVSUVersion::Parts QVSUVersion::parse(const QString &versionNumber)
{
    Parts parts;
    const QByteArray bytes = versionNumber.toUtf8();
    if (bytes.size() >= MaximumVersionBytes)
        return parts;
    qsizetype position = 0;
    if (!readRun(bytes, position, parts.major))
        return parts;
    if (skipSeparator(bytes, position)) {
        if (!readRun(bytes, position, parts.minor))
            return parts;
        if (skipSeparator(bytes, position)) {
            if (!readRun(bytes, position, parts.patch))
                return parts;
        }
    }
    while (position < bytes.size() && bytes[position] == ' ')
        ++position;
    if (position < bytes.size() && (bytes[position] == 'b' || bytes[position] == 'B')) {
        ++position;
        if (bytes.mid(position, 3).toLower() == "eta")
            position += 3;
        readRun(bytes, position, parts.preRelease);
    }
    return parts;
}

int QVSUVersion::compareParts(const Parts &receiver, const Parts &other)
{
    for (const auto member : {&Parts::major, &Parts::minor, &Parts::patch}) {
        if (receiver.*member != other.*member)
            return receiver.*member < other.*member ? -1 : 1;
    }
    if (receiver.preRelease == other.preRelease)
        return 0;
    if (receiver.preRelease == 0)
        return 1;
    if (other.preRelease == 0)
        return -1;
    return receiver.preRelease < other.preRelease ? -1 : 1;
}

int QVSUVersion::compareVersion(const QVSUVersion &other) const
{
    return compareParts(parse(m_versionNumber), parse(other.m_versionNumber));
}

} // namespace zinnor
