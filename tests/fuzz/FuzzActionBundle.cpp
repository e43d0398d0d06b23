// Action bundles' Info.plists come from anyone who shares an action:
// whatever the property list, loading either refuses it or gives a bundle
// model whose identifier names no path and whose questions all answer.
#include "FuzzSupport.h"
#include "QVPropertyList.h"
#include "QVZRActionDescription.h"
#include "QVZRScriptActionInfo.h"

namespace zinnor {

int fuzzActionBundle(const uint8_t *data, size_t size)
{
    const QVariant value = QVPropertyList::fromData(QVFuzz::bytes(data, size));
    if (value.typeId() != QMetaType::QVariantMap)
        return 0;
    const QVariantMap info = value.toMap();
    const QHash<QString, QString> localized{{QStringLiteral("CFBundleName"), QStringLiteral("Localized")},
                                            {QStringLiteral("ZRSummary"), QStringLiteral("Summary")}};
    const auto bundle = QVZRScriptActionInfo::scriptActionInfoWithInfoDictionary(
        QStringLiteral("/nonexistent/Fuzz.zraction"), info, localized);
    if (!bundle)
        return 0;
    const QString identifier = bundle->bundleIdentifier();
    QVFuzz::check(QVZRScriptActionInfo::isValidBundleIdentifier(identifier) && !identifier.contains(u'/'),
                  "a loaded bundle's identifier names no path");
    for (const auto &entry : bundle->scriptInfos()) {
        entry->launchMode();
        entry->resultType();
        entry->stringArgumentAcceptance();
        entry->pathArgumentAcceptance();
    }
    bundle->textInputLiveFeedbackScriptInfo();
    bundle->minimumZinnorVersion();
    bundle->abbreviation();
    bundle->isDebugLogEnabled();
    const QVZRActionDescription description(*bundle);
    description.labeledProperties(false);
    return 0;
}

} // namespace zinnor
