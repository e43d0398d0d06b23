// The editor window's saved session comes back from the defaults file, which
// anything may have written: whatever the bytes, decoding gives nothing or a
// session of the known keys with the right types, and that session encodes
// and decodes to itself.
#include "FuzzSupport.h"
#include "QVZROrvelleWindowController.h"

namespace zinnor {

int fuzzOrvelleSession(const uint8_t *data, size_t size)
{
    const std::optional<QVariantMap> session = QVZROrvelleWindowController::decodeSession(QVFuzz::bytes(data, size));
    if (!session)
        return 0;
    static const QStringList numbers = {"selectedViewTabIndex", "scriptViewSectionExpansionStateDefault",
                                        "scriptViewSectionExpansionStateSuggestion",
                                        "scriptViewSectionExpansionStateActionURL", "componentFilterCategory"};
    static const QStringList strings
        = {"selectedComponentBundleURL", "componentFilterString", "selectedLocalizationName"};
    for (auto it = session->cbegin(); it != session->cend(); ++it) {
        if (numbers.contains(it.key()))
            QVFuzz::check(it.value().typeId() == QMetaType::LongLong, "a number key holds a number");
        else if (strings.contains(it.key()))
            QVFuzz::check(it.value().typeId() == QMetaType::QString, "a string key holds a string");
        else
            QVFuzz::check(it.key() == QLatin1String("showsNonEditableComponents")
                              && it.value().typeId() == QMetaType::Bool,
                          "only known keys are kept");
    }
    const std::optional<QVariantMap> again
        = QVZROrvelleWindowController::decodeSession(QVZROrvelleWindowController::encodeSession(*session));
    QVFuzz::check(again == session, "a decoded session encodes to itself");
    return 0;
}

} // namespace zinnor
