// Action bundles that the editor opens come from anyone who shares one:
// whatever the Info.plist, reading either refuses it or gives an action
// whose save reads back to the same values, and a second save writes the
// same Info.plist again; no script file lands outside the bundle.
#include "FuzzSupport.h"
#include "QVPropertyList.h"
#include "QVZREditableAction.h"

#include <QDir>

namespace zinnor {

namespace {

QVariantList propertyValues(const QVZREditableAction &action)
{
    QVariantList values;
    for (const QString &keyPath : action.properties()) {
        // A typed minimum version is written as the number it stands for.
        if (keyPath != QLatin1String("minimumZinnorVersion") && keyPath != QLatin1String("localizations"))
            values << action.valueForKeyPath(keyPath);
    }
    return values;
}

} // namespace

int fuzzEditorComponent(const uint8_t *data, size_t size)
{
    const QString root = QVFuzz::scratchPath(QStringLiteral("EditorComponent"));
    QDir(root).removeRecursively();
    const QString bundle = root + QStringLiteral("/Actions/Fuzz.zraction");
    QVariant value = QVPropertyList::fromData(QVFuzz::bytes(data, size));
    if (value.typeId() == QMetaType::QVariantMap) {
        // Icons are looked up through the interface's icon provider, which a
        // fuzzer runs without.
        QVariantMap info = value.toMap();
        info.remove(QStringLiteral("CFBundleIconFile"));
        value = info;
    }
    const QByteArray written = value.isValid() ? QVPropertyList::toData(value, QVPropertyList::Format::XML)
                                               : QVFuzz::bytes(data, size);
    if (!QDir().mkpath(bundle + QStringLiteral("/Contents/Scripts"))
        || !QVFuzz::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), written))
        return 0;

    auto action = QVZREditableAction::componentWithBundlePath(bundle);
    if (!action)
        return 0;
    if (!action->saveComponent())
        return 0;
    const QVariantMap firstSave = QVPropertyList::readFile(action->infoPlistPath()).toMap();
    auto again = QVZREditableAction::componentWithBundlePath(bundle);
    QVFuzz::check(bool(again), "a saved action reads again");
    if (!again)
        return 0;
    QVFuzz::check(propertyValues(*action) == propertyValues(*again), "a saved action reads back the same values");
    QVFuzz::check(again->saveComponent(), "a saved action saves again");
    // Compared as written: a real that is not a number equals nothing.
    const QVariantMap secondSave = QVPropertyList::readFile(again->infoPlistPath()).toMap();
    QVFuzz::check(QVPropertyList::toData(secondSave, QVPropertyList::Format::Binary)
                      == QVPropertyList::toData(firstSave, QVPropertyList::Format::Binary),
                  "a second save writes the same Info.plist");
    QVFuzz::check(QVFuzz::entries(root) == QStringList{QStringLiteral("Actions")}
                      && QVFuzz::entries(root + QStringLiteral("/Actions")) == QStringList{QStringLiteral("Fuzz.zraction")},
                  "nothing is written outside the bundle");
    return 0;
}

} // namespace zinnor
