// Where the component editor finds things: its own bundle ("Orvelle" in the
// resources, with the script templates and its string table), Zinnor's
// bundle (to tell built-in actions and to resolve icons), the user's Actions
// folder, and its own defaults domain with the values registered at start.
#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVBundle;
class QVUserDefaults;

// "Orvelle" in the resources of the running program.
std::shared_ptr<QVBundle> QVZROrvelleBundle();
// A text of one of the editor's string tables (the key itself when missing).
QString QVZROrvelleLocalizedString(const QString &key, const QString &table = QStringLiteral("Orvelle"));

// One of the editor's images ("ActionTemplate", "ScriptIcon", "executable",
// "ZinnorThemeDocumentIcon"); a null image when it is missing.
QImage QVZROrvelleImage(const QString &name);

inline const QString QVZROrvelleBundleIdentifier = QStringLiteral("org.zinnor.Orvelle");
inline const QString QVZRZinnorBundleIdentifier = QStringLiteral("org.zinnor.Zinnor");

// The editor's own defaults domain, apart from Zinnor's.
QVUserDefaults &QVZROrvelleUserDefaults();
// The values registered at start.
QVariantMap QVZROrvelleRegisteredDefaults();
void QVZRRegisterOrvelleDefaults();

// Zinnor's bundle: the folder above the editor's own bundle when that is
// Zinnor's, else the resources of the program that Zinnor's desktop entry
// starts; null when neither. Remembered once found, searched again until then.
std::shared_ptr<QVBundle> QVZRMainApplicationBundle();
// "$XDG_DATA_HOME/Zinnor/Actions", symbolic links resolved; computed once.
QString QVZRUserActionsFolderPath();

// Whether path lies inside folder, by whole path components: "/a/b/c" is in
// "/a/b", "/a/bc" is not.
bool QVZRPathIsInsideFolder(const QString &path, const QString &folder);

// Forgets the remembered bundles and folders (tests point the environment
// elsewhere and ask again).
void QVZRResetOrvelleLocationsForTesting();

} // namespace zinnor
