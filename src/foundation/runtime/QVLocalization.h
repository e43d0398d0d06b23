// The one road for user-visible text: a key is looked up in a string table of a
// bundle; a key missing in the user's language falls back to the English
// table, then to the key itself; missing keys can be reported to a developer;
// and "@@" terms are replaced by the wording of the desktop's settings
// application ("@@Settings", "@@System Settings", …) from the table
// "SettingsTerminology".
//
// Tables are "<table>.strings" files in the bundle's "<language>.lproj"
// folders; an empty table name means "Localizable". A value of
// "<#not-yet-localized#>" counts as missing (without a report).
//
// The user default "LogMissingLocalizations" switches reports on: "all", or
// the name of one table ("Localizable" for the default table). Each missing key
// is reported once per process, as a strings-file line on standard output, so
// that the lines can be pasted into the table as placeholders.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace zinnor {

class QVBundle;

inline const QString QVMissingKeyMarker = QStringLiteral("<@missing-key-marker@>");
inline const QString QVNotYetLocalizedMarker = QStringLiteral("<#not-yet-localized#>");

// The core look-up with the English fallback. A null bundle means the resource bundle.
QString QVLocalizedStringFromTableInBundle(const QString &key, const QString &table,
                                           const std::shared_ptr<QVBundle> &bundle);
QString QVLocalizedStringFromTable(const QString &key, const QString &table);
QString QVLocalizedString(const QString &key);

// Per-class tables: a class names its table with `static QString localizationTable()`
// and looks its texts up with QVLocalizeString<Class>(key).
template<class T> QString QVLocalizeString(const QString &key)
{
    return QVLocalizedStringFromTable(key, T::localizationTable());
}

// Replaces the string under the key by its look-up and returns true; returns
// false and changes nothing when the key is absent or its value is not a string.
bool QVLocalizeStringForKey(QVariantMap &dictionary, const QString &key, const QString &table,
                            const std::shared_ptr<QVBundle> &bundle = nullptr);

// The application's running localization: the resource bundle's first preferred
// localization, else its development localization, else "en".
QString QVPreferredLocalization();
bool QVPreferredLocalizationIsEnglish();
bool QVPreferredLocalizationIsGerman();

// Replaces the "@@" terms of a text in place (see QVLocalization.cpp).
void QVReplaceSettingsTerms(QString &text);

// The two wordings of the settings application.
enum class QVSettingsTerminology { preferences, settings };
QString QVSettingsTerminologyName(QVSettingsTerminology terminology); // "preferences" or "settings"

class QVSettingsTerminologyBridge
{
public:
    static QVSettingsTerminology currentTerminology();
    static bool isUsingSettingsTerminology();
    static QString capitalizedSettingsTerm();
    static QString openSecuritySettingsButtonTitle();
};

// The texts of an alert built from the keys "<name>.messageText",
// "<name>.informativeText" and "<name>.firstButtonTitle" … "thirdButtonTitle" of
// one table of the resource bundle; "@<argument>" in the texts is replaced by the
// argument's value. Windows of the interface layer show it.
struct QVLocalizedAlertContent
{
    QString messageText;
    QString informativeText; // null when the table has none
    QStringList buttonTitles; // zero to three, in order
};
QVLocalizedAlertContent QVLocalizedAlert(const QString &name, const QString &table, const QVariantMap &arguments = {});

namespace QVLocalization {

// Where missing-key reports go; standard output unless replaced.
void setMissingKeyReportSink(std::function<void(const QString &line)> sink);

// Forgets the values that are otherwise read once per process (the report
// setting, the reported keys, the first preferred language, the terminology),
// so tests can start each case afresh. systemUsesSettingsWording stands for the
// running desktop's own wording.
void resetForTesting(bool systemUsesSettingsWording = true);

} // namespace QVLocalization

} // namespace zinnor
