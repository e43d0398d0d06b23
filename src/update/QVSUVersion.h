// A version of the application as the software update orders it: the number
// that is compared and the name that is shown. The driver compares the feed's
// entries with the installed version, and entries with the running system's
// version, through compareVersion().
#pragma once

#include <QString>
#include <optional>

namespace zinnor {

class QVSUVersion
{
public:
    // Throws std::invalid_argument when the number is null (a programming
    // error: callers with outside data use versionWithVersionNumber()).
    explicit QVSUVersion(const QString &versionNumber, const QString &displayName = QString());

    // Nothing instead of an exception for a null number.
    static std::optional<QVSUVersion> versionWithVersionNumber(const QString &versionNumber,
                                                               const QString &displayName = QString());

    // The running program's "CFBundleVersion" and "CFBundleShortVersionString";
    // nothing when its Info.plist has no version (no check can run then).
    static std::optional<QVSUVersion> installedVersion();
    // The running system's version, without a display name.
    static QVSUVersion systemVersion();
    // Replace what installedVersion() and systemVersion() answer (tests, and
    // the fixtures of a test installation); nullopt goes back to the real ones.
    static void setInstalledVersionOverride(std::optional<QVSUVersion> version);
    static void setSystemVersionOverride(std::optional<QVSUVersion> version);

    const QString &versionNumber() const { return m_versionNumber; }
    const QString &displayName() const { return m_displayName; }
    // The display name, with the number in parentheses when they differ: "6.1 (6123)".
    QString description() const;

    // -1 when this version is older than the other, 0 the same, 1 newer.
    int compareVersion(const QVSUVersion &other) const;

    // The four numbers read from a version string (see QVSUVersion.cpp).
    struct Parts
    {
        qint32 major = 0;
        qint32 minor = 0;
        qint32 patch = 0;
        qint32 preRelease = 0; // 0: a final release
        bool operator==(const Parts &) const = default;
    };
    static Parts parse(const QString &versionNumber);
    static int compareParts(const Parts &receiver, const Parts &other);

private:
    QString m_versionNumber;
    QString m_displayName;
};

} // namespace zinnor
