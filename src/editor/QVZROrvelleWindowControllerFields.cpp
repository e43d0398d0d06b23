// The General tab's fields: the localizable ones mark a translation, and the
// identifier and icon fields complete their whole text.

#include "QVZROrvelleWindowController.h"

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
    if (keyPath == QLatin1String("displayBundleIdentifier") || keyPath == QLatin1String("bundleIconString")) {
        new QVZRWholeTextCompleter(field, [this, field](const QString &text) { return completionsForField(field, text); });
    }
    return field;
}
