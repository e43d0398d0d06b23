/*
 * Turns one script entry's dictionary into typed answers. The constructor rewrites the dictionary
 * to suit the script type, and the getters then read that rewritten copy on each call, so the
 * rules for suggestions and live feedback sit in one place. A flag, time limit or result type
 * stored as an unexpected kind of value counts as not given instead of being converted.
 */
#include "QVZRScriptInfo.h"

#include <QDir>

namespace zinnor {

namespace {

// The header's getters spell the first three keys again as literals, so a renamed key has to
// change in both places.
const QString LiveFeedbackKey = QStringLiteral("ZRLiveFeedbackEnabled");
const QString ReturnsResultKey = QStringLiteral("ZRReturnsResult");
const QString RequiresArgumentKey = QStringLiteral("ZRRequiresArgument");
const QString AcceptedTypesKey = QStringLiteral("ZRAcceptedArgumentTypes");

} // namespace

std::optional<bool> QVZRScriptInfo::booleanValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    // Text is not parsed: the string "true" gives nothing, which flag() then reads as false. The
    // number 0 gives false, while -1 and 0.5 give true.
    default:
        return std::nullopt;
    }
}

QVZRScriptInfo::QVZRScriptInfo(QVZRScriptType type, const QVariantMap &dictionary, const QString &scriptsFolder)
    : m_type(type)
    , m_scriptsFolder(scriptsFolder)
    , m_dictionary(dictionary)
{
    // Without a name the path is the scripts folder itself, since cleanPath drops the trailing
    // slash.
    const QString name = dictionary.value(QStringLiteral("ZRScriptName")).toString();
    m_scriptPath = QDir::cleanPath(scriptsFolder + u'/' + name);

    if (type == QVZRScriptTypeSuggestions) {
        m_dictionary.insert(LiveFeedbackKey, true);
        m_dictionary.insert(ReturnsResultKey, true);
        m_dictionary.insert(RequiresArgumentKey, true);
        m_dictionary.insert(AcceptedTypesKey, QVariantList{QStringLiteral("string")});
    } else if (booleanValue(m_dictionary.value(LiveFeedbackKey)).value_or(false)) {
        m_dictionary.insert(ReturnsResultKey, true);
        // A missing list reads as empty, so live feedback without types ends up with "string"
        // alone and paths are then rejected. A listed "path" becomes "path" and "string", and both
        // are accepted.
        QVariantList types = m_dictionary.value(AcceptedTypesKey).toList();
        types.append(QStringLiteral("string"));
        m_dictionary.insert(AcceptedTypesKey, types);
    }
}

std::shared_ptr<QVZRScriptInfo> QVZRScriptInfo::scriptInfoWithType(QVZRScriptType type, const QVariantMap &dictionary,
                                                                   const QString &scriptsFolder)
{
    return std::make_shared<QVZRScriptInfo>(type, dictionary, scriptsFolder);
}

QVZRScriptLaunchMode QVZRScriptInfo::launchMode() const
{
    const std::optional<bool> background = booleanValue(m_dictionary.value(QStringLiteral("ZRRunInBackground")));
    // A missing value is kept apart from false: only an explicit false or 0 means foreground.
    if (!background)
        return QVZRScriptLaunchModeUnspecified;
    return *background ? QVZRScriptLaunchModeBackground : QVZRScriptLaunchModeForeground;
}

std::optional<double> QVZRScriptInfo::timeLimit() const
{
    const QVariant value = m_dictionary.value(QStringLiteral("ZRTimeLimit"));
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::ULongLong
        && type != QMetaType::Int && type != QMetaType::UInt)
        return std::nullopt;
    const double seconds = value.toDouble();
    // The negated comparison drops NaN along with 0 and negative numbers, because NaN > 0 is
    // false.
    if (!(seconds > 0))
        return std::nullopt;
    return seconds;
}

QVZRScriptResultType QVZRScriptInfo::resultType() const
{
    const QVariant value = m_dictionary.value(QStringLiteral("ZRResultType"));
    if (value.typeId() != QMetaType::QString)
        return QVZRScriptResultTypeNone;
    const QString type = value.toString();
    if (type == QLatin1String("string"))
        return QVZRScriptResultTypeString;
    if (type == QLatin1String("path"))
        return QVZRScriptResultTypePath;
    if (type == QLatin1String("paths"))
        return QVZRScriptResultTypePaths;
    // The match is exact, so "Path" or an unknown word means no result type.
    return QVZRScriptResultTypeNone;
}

std::optional<QStringList> QVZRScriptInfo::acceptedArgumentTypes() const
{
    const QVariant value = m_dictionary.value(AcceptedTypesKey);
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList types;
    for (const QVariant &element : value.toList())
        types.append(element.toString());
    return types;
}

QVZRArgumentAcceptance QVZRScriptInfo::argumentAcceptanceForType(const QString &word) const
{
    const std::optional<QStringList> types = acceptedArgumentTypes();
    if (!types || types->isEmpty())
        return QVZRArgumentAcceptanceUnspecified;
    return types->contains(word) ? QVZRArgumentAcceptanceAccepted : QVZRArgumentAcceptanceRejected;
}

size_t QVZRScriptInfo::hash() const
{
    return qHash(m_scriptPath) ^ qHash(m_dictionary.keys());
}

} // namespace zinnor
