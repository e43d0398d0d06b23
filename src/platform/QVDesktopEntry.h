// A freedesktop desktop entry (".desktop" file): the description of an
// installed application on Linux desktops, as the file managers and menus read
// it. Applications are such entries as well as directory bundles; the
// application registry (QVDesktopApplications), the file object's type
// decision and the display names of files read them through this class.
//
// Only the "[Desktop Entry]" group is kept. Values are unescaped (\s \n \t \r
// \\); localized values ("Name[de_DE]") are chosen for the user's preferred
// languages (QVBundle::preferredLanguages()), with the untranslated value,
// which by convention is English, as the fallback.
#pragma once

#include "QVError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

class QVDesktopEntry
{
public:
    // The largest file read() reads; real entries, translations and all, stay
    // below a megabyte.
    static constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

    // Reads and parses a file. A missing or unreadable file (anything but a
    // regular file of at most MaximumFileSize bytes), or one without a
    // "[Desktop Entry]" group, gives nothing and an error saying where.
    static std::optional<QVDesktopEntry> read(const QString &path, QVError *error = nullptr);
    static std::optional<QVDesktopEntry> parse(const QByteArray &data, const QString &path = QString(),
                                               QVError *error = nullptr);

    // Whether a path names a desktop entry file (by its ".desktop" extension).
    static bool isDesktopEntryPath(const QString &path);
    static bool isDesktopEntryPath(QStringView path);

    const QString &path() const { return m_path; }

    // The untranslated value of a key, unescaped; a null string when absent.
    QString value(const QString &key) const;
    // The untranslated value as written in the file, escapes included; the
    // launcher reads the "Exec" line with it, whose quoting has escapes of
    // its own. A null string when absent.
    QString rawValue(const QString &key) const;
    // The value for the preferred languages, else the untranslated one.
    QString localizedValue(const QString &key) const;
    // Whether the key has translations ("Name[de]" and the like).
    bool hasLocalizedValues(const QString &key) const;
    // A list value split at unescaped ";", empty pieces dropped.
    QStringList listValue(const QString &key) const;
    // "true" is true; anything else (absent included) is false.
    bool boolValue(const QString &key) const;

    QString type() const { return value(QStringLiteral("Type")); }
    // Of type "Application" with something that starts it: an "Exec" line,
    // or "DBusActivatable=true" (the bus starts it by its id). An entry with
    // neither starts nothing and is no application. Where the entry lies is
    // not asked here: see QVDesktopApplications::isApplicationEntry().
    bool isApplication() const;
    QString name() const { return value(QStringLiteral("Name")); }
    QString localizedName() const { return localizedValue(QStringLiteral("Name")); }
    QString exec() const { return value(QStringLiteral("Exec")); }
    QString icon() const { return value(QStringLiteral("Icon")); }
    QStringList mimeTypes() const { return listValue(QStringLiteral("MimeType")); }
    bool isHidden() const { return boolValue(QStringLiteral("Hidden")); }
    bool noDisplay() const { return boolValue(QStringLiteral("NoDisplay")); }

    // The program of the "Exec" line: its first word, quotes removed; a null
    // string when there is none.
    QString executableProgram() const;

private:
    QString m_path;
    QHash<QString, QString> m_values; // raw values by key, locale suffix included
};

} // namespace zinnor
