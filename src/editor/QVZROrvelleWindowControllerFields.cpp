// The General tab's fields: the localizable ones mark a translation, and the
// identifier field completes the user's prefix on its whole text.

#include "QVZROrvelleWindowController.h"

#include "QVUserDefaults.h"
#include "QVZROrvelleLocations.h"
#include "widgets/QVZRLocalizationIndicatorTextField.h"
#include "widgets/QVZRWholeTextCompleter.h"

namespace {

// The fields whose text differs per language.
const QStringList &localizableFieldKeys()
{
    static const QStringList keys = {QStringLiteral("bundleName"),
                                     QStringLiteral("textInputTitle"),
                                     QStringLiteral("requirementsDescription"),
                                     QStringLiteral("argumentDescription"),
                                     QStringLiteral("resultDescription"),
                                     QStringLiteral("summary"),
                                     QStringLiteral("humanReadableCopyright")};
    return keys;
}

} // namespace

QLineEdit *QVZROrvelleWindowController::createFieldForKeyPath(const QString &keyPath)
{
    QLineEdit *field
        = localizableFieldKeys().contains(keyPath) ? new QVZRLocalizationIndicatorTextField : new QLineEdit;
    if (keyPath == QLatin1String("displayBundleIdentifier")) {
        new QVZRWholeTextCompleter(field,
                                   [this, keyPath](const QString &text) { return completionsForField(keyPath, text); });
    }
    return field;
}

QStringList QVZROrvelleWindowController::completionsForField(const QString &keyPath, const QString &text) const
{
    if (keyPath != QLatin1String("displayBundleIdentifier"))
        return {};
    // The user's prefix, once what is typed is the start of it.
    const QString prefix = QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier"));
    if (prefix.isEmpty() || !prefix.startsWith(text))
        return {};
    return {prefix + QStringLiteral(".Zinnor.action.")};
}
