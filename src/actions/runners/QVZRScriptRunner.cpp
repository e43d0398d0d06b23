/*
 * Chooses the runner for a script and converts data both ways: items and URLs into script
 * arguments, script output into items. The choice first confines the script's path to the bundle,
 * then walks an ordered table of runner classes. Output text is parsed into property maps, which
 * pass through resultItemsWithProperties(), where exceptions become errors, to
 * resultItemsWithPropertiesUnchecked(), where the script type and result type pick the kind of
 * item. The conversion depends on the script info that the constructor looks up once; without it
 * no items are made.
 */
#include "QVZRScriptRunner.h"

#include "QVFile.h"
#include "QVZRActionsLogging.h"
#include "QVZRAppleScriptRunner.h"
#include "QVZRItemFactories.h"
#include "QVZRItemProperties.h"
#include "QVZRJavaScriptRunner.h"
#include "QVZRMutablePathRule.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRScriptResultProperties.h"
#include "QVZRShellScriptRunner.h"
#include "QVZRTextInputSuggestionItem.h"
#include "QVZRWorkflowRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <exception>

namespace zinnor {

namespace {

// The runner classes in the order they are tried: a "js" file always goes to
// the JavaScript runner and a "workflow" to the workflow runner, even when it
// is executable.
struct RunnerClass
{
    QString name;
    bool (*canInitWithPath)(const QString &path);
    std::shared_ptr<QVZRScriptRunner> (*make)(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                              QVError *error);
};

// Gives the make() functions of the runner classes one common signature, so that their addresses
// fit the table, and converts the result to the base pointer.
template<class T>
std::shared_ptr<QVZRScriptRunner> makeRunner(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                             QVError *error)
{
    return T::make(std::move(action), type, error);
}

// The table is built on the first call, not during static initialization, and its order decides
// which class wins when several accept a path.
const QList<RunnerClass> &allScriptRunnerClasses()
{
    static const QList<RunnerClass> classes{
        {QVZRJavaScriptRunner::staticClassName(), &QVZRJavaScriptRunner::canInitWithPath,
         &makeRunner<QVZRJavaScriptRunner>},
        {QVZRWorkflowRunner::staticClassName(), &QVZRWorkflowRunner::canInitWithPath, &makeRunner<QVZRWorkflowRunner>},
        {QVZRAppleScriptRunner::staticClassName(), &QVZRAppleScriptRunner::canInitWithPath,
         &makeRunner<QVZRAppleScriptRunner>},
        {QVZRShellScriptRunner::staticClassName(), &QVZRShellScriptRunner::canInitWithPath,
         &makeRunner<QVZRShellScriptRunner>},
    };
    return classes;
}

// name=value pieces of a query or fragment, as written; other pieces are
// left out, a later name replaces an earlier one.
QVariantMap parameters(const QString &text)
{
    QVariantMap result;
    for (const QString &piece : text.split(u'&')) {
        // Nothing is decoded, and a piece needs exactly one "=". "a=1&b=&c&d=2=3" gives a as "1"
        // and b as an empty text; c and d are left out.
        const QStringList parts = piece.split(u'=');
        if (parts.size() == 2)
            result.insert(parts.at(0), parts.at(1));
    }
    return result;
}

using QVZRScriptResultProperties::stringValue;

} // namespace

QVZRScriptRunner::QVZRScriptRunner(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type)
    : m_scriptAction(std::move(action))
{
    // The info stays null when the action or its own info is missing, so the result methods test
    // it before use.
    if (m_scriptAction && m_scriptAction->scriptActionInfo())
        m_scriptInfo = m_scriptAction->scriptActionInfo()->scriptInfoForType(type);
}

QVZRScriptRunner::~QVZRScriptRunner() = default;

std::shared_ptr<QVZRScriptActionInfo> QVZRScriptRunner::scriptActionInfo() const
{
    return m_scriptAction ? m_scriptAction->scriptActionInfo() : nullptr;
}

QString QVZRScriptRunner::scriptRunnerClassForPath(const QString &path)
{
    // The first class that accepts the path wins. The null string returned otherwise is what
    // canInitWithPath() tests for.
    for (const RunnerClass &runnerClass : allScriptRunnerClasses()) {
        if (runnerClass.canInitWithPath(path))
            return runnerClass.name;
    }
    return QString();
}

std::shared_ptr<QVZRScriptRunner>
QVZRScriptRunner::scriptRunnerWithScriptAction(const std::shared_ptr<QVZRScriptAction> &action, QVZRScriptType type,
                                               QVError *error)
{
    // Clears the caller's error first, so that one left from an earlier call is not taken for this
    // one's.
    QVSetError(error, QVError());
    const std::shared_ptr<QVZRScriptActionInfo> info = action ? action->scriptActionInfo() : nullptr;
    const std::shared_ptr<QVZRScriptInfo> scriptInfo = info ? info->scriptInfoForType(type) : nullptr;
    // A script that, links resolved, lies outside the bundle's own
    // "Contents/Scripts" is no script of the bundle.
    const QString path = scriptInfo ? info->confinedScriptPath(*scriptInfo) : QString();
    // An empty path covers a missing action, info or entry as well as a script outside the folder.
    // Past this check scriptInfo is not null, which the next lines rely on.
    if (path.isEmpty()) {
        QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorFileNotFound));
        return nullptr;
    }
    // The runner is chosen by the name the bundle gives, as it always was.
    const QString className = scriptRunnerClassForPath(scriptInfo->scriptPath());
    // When no class took the path, className is null, no entry matches and the unsupported type
    // error below is set.
    for (const RunnerClass &runnerClass : allScriptRunnerClasses()) {
        if (runnerClass.name == className)
            return runnerClass.make(action, type, error);
    }
    QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorUnsupportedScriptType));
    return nullptr;
}

bool QVZRScriptRunner::isUsableActionResultItem(const std::shared_ptr<QVZRItem> &item)
{
    // The cast gives null for a null item and for items of other kinds, so both count as not
    // usable.
    const auto result = std::dynamic_pointer_cast<QVZRScriptActionResultItem>(item);
    return result && !result->actionName().isEmpty();
}

bool QVZRScriptRunner::prepareCacheAndSupportDirectory(QVError *error) const
{
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    // With no action info there are no folders to create, which counts as success.
    if (!info)
        return true;
    for (const QString &folder : {info->actionCachePath(), info->actionSupportPath()}) {
        // mkpath() also creates missing parents and succeeds for a folder that already exists, so
        // repeated runs pass. An empty path is a failure. If the support folder fails, the cache
        // folder made before it stays.
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            // mkpath() reports no cause, so each failure carries the same EACCES code; the folder
            // is named in the text and under the path key.
            QVSetError(error,
                       QVError(QVPOSIXErrorDomain, EACCES,
                               QStringLiteral("The folder “%1” could not be created.").arg(folder),
                               {{QVFilePathErrorKey, folder}}));
            return false;
        }
    }
    return true;
}

bool QVZRScriptRunner::getActionName(QString *name, QVariant *argument, const std::shared_ptr<QVZRItem> &item) const
{
    const auto result = std::dynamic_pointer_cast<QVZRScriptActionResultItem>(item);
    if (!result)
        return false;
    const std::shared_ptr<QVZRScriptActionInfo> own = scriptActionInfo();
    const std::shared_ptr<QVZRScriptAction> itemAction = result->scriptAction();
    // Actions are compared by bundle identifier, not by pointer, so two objects for the same
    // bundle count as one action.
    const bool sameAction = own && itemAction && itemAction->scriptActionInfo()
        && itemAction->scriptActionInfo()->bundleIdentifier() == own->bundleIdentifier();
    // An item of another action still makes the method return true, but with a null name: the
    // caller gets the argument without an action name to call.
    if (name)
        *name = sameAction ? result->actionName() : QString();
    if (argument) {
        // Only an invalid value falls back to the properties; a valid but empty argument is passed
        // on as it is.
        const QVariant value = result->actionArgument();
        *argument = value.isValid() ? value : QVariant(result->properties());
    }
    return true;
}

QVariant QVZRScriptRunner::argumentForItem(const std::shared_ptr<QVZRItem> &item, bool *isArrayOfPaths)
{
    if (isArrayOfPaths)
        *isArrayOfPaths = false;
    if (!item)
        return QVariant();
    // Paths come before text, so an item that has both is passed as its paths.
    const QStringList paths = item->paths();
    if (!paths.isEmpty()) {
        if (isArrayOfPaths)
            *isArrayOfPaths = true;
        return paths;
    }
    const QString text = item->pasteboardString();
    // Null text gives an invalid value, meaning no argument, while text that is empty but not null
    // is still passed as an empty string.
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariantList QVZRScriptRunner::argumentsForURLString(const QString &URLString)
{
    const QUrl url(URLString);
    QVariantMap parts;
    const auto add = [&parts](const char *key, const QString &value) {
        if (!value.isEmpty())
            parts.insert(QString::fromLatin1(key), value);
    };
    add("scheme", url.scheme());
    // The parts are taken fully encoded, so a "%26" inside a value stays as written and
    // parameters() does not split there.
    add("user", url.userName(QUrl::FullyEncoded));
    add("password", url.password(QUrl::FullyEncoded));
    add("host", url.host(QUrl::FullyEncoded));
    // port() is -1 when the URL names none.
    if (url.port() >= 0)
        parts.insert(QStringLiteral("port"), qint64(url.port()));
    add("path", url.path(QUrl::FullyEncoded));
    if (url.hasQuery()) {
        const QString query = url.query(QUrl::FullyEncoded);
        add("query", query);
        if (const QVariantMap values = parameters(query); !values.isEmpty())
            parts.insert(QStringLiteral("queryParameters"), values);
    }
    if (url.hasFragment()) {
        const QString fragment = url.fragment(QUrl::FullyEncoded);
        add("fragment", fragment);
        if (const QVariantMap values = parameters(fragment); !values.isEmpty())
            parts.insert(QStringLiteral("fragmentParameters"), values);
    }
    // Path parameters (";…" in the last path segment).
    const QString path = url.path(QUrl::FullyEncoded);
    // Only text after the last semicolon counts, and only with no slash behind it: "/a;b;c" gives
    // "c", while "/a;b/c" and "/a;" give nothing. The path part keeps this text as well.
    if (const qsizetype semicolon = path.lastIndexOf(u';');
        semicolon >= 0 && path.indexOf(u'/', semicolon) < 0 && semicolon + 1 < path.size())
        parts.insert(QStringLiteral("parameterString"), path.mid(semicolon + 1));
    return {url.toString(QUrl::FullyEncoded), parts};
}

std::optional<QVZRItemList> QVZRScriptRunner::resultItemsForScriptOutput(const QString &text, QVError *error) const
{
    QVSetError(error, QVError());
    // No output, or a script that returns no result, is a success with an empty list; nothing at
    // all is returned for errors.
    if (text.isEmpty() || !m_scriptInfo || !m_scriptInfo->returnsResult())
        return QVZRItemList();
    debugLog(QStringLiteral("Output: %1").arg(text));
    QVError parseError;
    const std::optional<QVariantList> properties
        = QVZRItemProperties::plain().itemsPropertiesFromSerializationString(text, &parseError);
    if (!properties) {
        QVSetError(error, parseError);
        return std::nullopt;
    }
    // The false skips the validation step that the public overload runs on values handed to it
    // directly.
    return resultItemsWithProperties(*properties, false, error);
}

std::optional<QVZRItemList> QVZRScriptRunner::resultItemsWithProperties(const QVariantList &properties,
                                                                        QVError *error) const
{
    return resultItemsWithProperties(properties, true, error);
}

std::optional<QVZRItemList> QVZRScriptRunner::resultItemsWithProperties(const QVariantList &properties,
                                                                        bool performValidation, QVError *error) const
{
    QVSetError(error, QVError());
    // Here nothing is returned while the error stays null, so a caller must look at the error to
    // tell a script without results from a failure.
    if (!m_scriptInfo || !m_scriptInfo->returnsResult())
        return std::nullopt;
    // An exception from validation or conversion ends here as an error, and items already built
    // are dropped with it.
    try {
        if (performValidation) {
            QVError validationError;
            if (!QVZRScriptActionResultItem::validation().validateItemsProperties(properties, &validationError)) {
                QVSetError(error, validationError);
                return std::nullopt;
            }
        }
        return resultItemsWithPropertiesUnchecked(properties);
    } catch (const std::exception &) {
        QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorScriptResultConversionFailed));
        return std::nullopt;
    }
}

// Tries three cases in order: a suggestions script gives suggestion items, a declared result type
// gives text or path items, and otherwise each map becomes a script action result item.
QVZRItemList QVZRScriptRunner::resultItemsWithPropertiesUnchecked(const QVariantList &properties) const
{
    QVZRItemList items;
    if (properties.isEmpty() || !m_scriptInfo)
        return items;
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();

    // The script type is tested first, so a result type declared for a suggestions script has no
    // effect here.
    if (m_scriptInfo->type() == QVZRScriptTypeSuggestions) {
        for (const QVariant &element : properties) {
            const QVariantMap dictionary = element.toMap();
            QVImage icon;
            const QString iconName = stringValue(dictionary, QStringLiteral("icon"));
            if (!iconName.isNull() && info) {
                icon = info->iconForIdentifier(iconName);
                // The template flag is set only when the key holds a readable boolean; otherwise
                // the icon keeps the setting it came with.
                if (const auto isTemplate
                    = QVZRScriptInfo::booleanValue(dictionary.value(QStringLiteral("iconIsTemplate"))))
                    icon.setTemplate(*isTemplate);
            }
            const auto item = QVZRTextInputSuggestionItem::textInputSuggestionItem(
                stringValue(dictionary, QStringLiteral("title")), icon,
                stringValue(dictionary, QStringLiteral("subtitle")), stringValue(dictionary, QStringLiteral("label")),
                true);
            item->setAlwaysShowsSubtitle(
                QVZRScriptInfo::booleanValue(dictionary.value(QStringLiteral("alwaysShowsSubtitle"))).value_or(false));
            item->setBadge(stringValue(dictionary, QStringLiteral("badge")));
            if (const QString quickLook = stringValue(dictionary, QStringLiteral("quickLookURL"));
                !quickLook.isEmpty()) {
                // Strict mode rejects a malformed address rather than repairing it. The suggestion
                // is then kept without a preview.
                const QUrl url(quickLook, QUrl::StrictMode);
                if (url.isValid())
                    item->setQuickLookURL(url);
            }
            items.append(item);
        }
        return items;
    }

    const QVZRScriptResultType resultType = m_scriptInfo->resultType();
    if (resultType != QVZRScriptResultTypeNone) {
        QStringList paths;
        for (const QVariant &element : properties) {
            const QVariantMap dictionary = element.toMap();
            // The title goes first and the path is used only when the title is missing or empty.
            QString value = stringValue(dictionary, QStringLiteral("title"));
            if (value.isEmpty())
                value = stringValue(dictionary, QStringLiteral("path"));
            // An empty line names no text and no file.
            if (value.isEmpty())
                continue;
            // Text is taken before the tilde is expanded, so "~/notes" stays as written for a
            // string result but becomes a full path for the path types.
            if (resultType == QVZRScriptResultTypeString) {
                items.append(QVZRItemFactories::itemWithString(value));
                continue;
            }
            const QString path = QVZRStringByExpandingTildeInPath(value);
            // The paths type gathers the values for one shared item, while the other path types
            // make one item for each. Two usable values give one item in the first case and up to
            // two in the second, since a null item is skipped.
            if (resultType == QVZRScriptResultTypePaths)
                paths.append(path);
            else if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemWithPath(path))
                items.append(std::move(item));
        }
        // Without this check for an empty list, a result with no usable values would still ask for
        // a paths item.
        if (resultType == QVZRScriptResultTypePaths && !paths.isEmpty()) {
            if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemWithPaths(paths))
                items.append(std::move(item));
        }
        return items;
    }

    // Elements for which no item can be made are skipped, so the list may be shorter than the
    // properties.
    for (const QVariant &element : properties) {
        if (std::shared_ptr<QVZRItem> item
            = QVZRScriptActionResultItem::itemWithProperties(element.toMap(), m_scriptAction))
            items.append(std::move(item));
    }
    return items;
}

void QVZRScriptRunner::log(const QString &message) const
{
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    // The three texts go into one arg() call, so a "%1" inside a name or message is not replaced
    // in turn. noquote() keeps the line free of added quotes and escapes.
    qCInfo(lcActions).noquote() << QStringLiteral("%1 (%2): %3")
                                       .arg(info ? info->localizedBundleName() : QString(),
                                            info ? info->bundleIdentifier() : QString(), message);
}

void QVZRScriptRunner::debugLog(const QString &message) const
{
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    // Without action info a debug message is dropped, while log() would write it with an empty
    // name and identifier.
    if (info && info->isDebugLogEnabled())
        log(message);
}

} // namespace zinnor
