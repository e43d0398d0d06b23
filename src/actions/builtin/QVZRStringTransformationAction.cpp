#include "QVZRStringTransformationAction.h"

#include "QVBase64.h"
#include "QVDigest.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVRegularFile.h"
#include "QVStringTransformations.h"
#include "QVZRActionsLogging.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRPathItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputSuggestionItem.h"

#include <QFile>

namespace {

using Transformation = QVZRStringTransformationAction::Transformation;

Transformation textOnly(const char *selector, const char *name, QString (*function)(const QString &))
{
    return {QString::fromLatin1(selector), QString::fromUtf8(name), function, nullptr};
}

Transformation digest(const char *selector, const char *name, QString (*ofText)(const QString &),
                      QString (*ofData)(const QByteArray &))
{
    return {QString::fromLatin1(selector), QString::fromUtf8(name), ofText, ofData};
}

bool hasVisibleCharacter(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) {
        return !(c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format);
    });
}

} // namespace

const QList<Transformation> &QVZRStringTransformationAction::transformations()
{
    static const QList<Transformation> table{
        textOnly("uppercaseString", "Convert to UPPERCASE", [](const QString &s) { return s.toUpper(); }),
        textOnly("lowercaseString", "Convert to lowercase", [](const QString &s) { return s.toLower(); }),
        textOnly("capitalizedStringWithCurrentLocale", "Convert to Titlecase", capitalizedStringWithCurrentLocale),
        textOnly("camelcaseString", "Convert to CamelCase", camelcaseString),
        textOnly("lowerCamelcaseString", "Convert to dromedaryCase", lowerCamelcaseString),
        textOnly("snakecaseString", "Convert to snake_case", snakecaseString),
        textOnly("screamingSnakecaseString", "Convert to SCREAMING_SNAKE_CASE", screamingSnakecaseString),
        textOnly("spinalcaseString", "Convert to spinal-case", spinalcaseString),
        textOnly("traincaseString", "Convert to Train-Case", traincaseString),
        digest("sha1DigestString", "Calculate SHA1 Checksum", sha1DigestString, sha1DigestString),
        digest("sha256DigestString", "Calculate SHA256 Checksum", sha256DigestString, sha256DigestString),
        digest("md5DigestString", "Calculate MD5 Checksum", md5DigestString, md5DigestString),
        textOnly("base64EncodedString", "Encode to Base64", base64EncodedString),
        textOnly("base64DecodedString", "Decode as Base64", base64DecodedString),
        textOnly("stringByExpandingTildeInPath", "Expand Tilde in Path", stringByExpandingTildeInPath),
        textOnly("stringByAbbreviatingWithTildeInPath", "Abbreviate With Tilde in Path",
                 stringByAbbreviatingWithTildeInPath),
        textOnly("stringByRemovingPercentEncoding", "Remove Percent Encoding", stringByRemovingPercentEncoding),
        textOnly("stringByAddingPercentEncoding", "Add Percent Encoding", stringByAddingPercentEncoding),
        textOnly("stringByRemovingMultipleSpaces", "Remove Multiple Spaces", stringByRemovingMultipleSpaces),
        textOnly("stringByRemovingSpaces", "Remove All Spaces", stringByRemovingSpaces),
        textOnly("stringBySortingLinesAscending", "Sort Lines Ascending", stringBySortingLinesAscending),
        textOnly("stringBySortingLinesDescending", "Sort Lines Descending", stringBySortingLinesDescending),
        textOnly("stringByRemovingDuplicateLines", "Remove Duplicate Lines", stringByRemovingDuplicateLines),
        textOnly("stringByJoiningLines", "Join Lines", stringByJoiningLines),
        textOnly("stringByJoiningLinesWithSpace", "Join Lines With Space", stringByJoiningLinesWithSpace),
        textOnly("stringByJoiningLinesWithComma", "Join Lines With Comma", stringByJoiningLinesWithComma),
    };
    return table;
}

const Transformation *QVZRStringTransformationAction::transformationWithSelector(const QString &selector)
{
    for (const Transformation &transformation : transformations()) {
        if (transformation.selector == selector)
            return &transformation;
    }
    return nullptr;
}

std::shared_ptr<QVZRStringTransformationAction>
QVZRStringTransformationAction::actionWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &selector)
{
    if (!transformationWithSelector(selector))
        return nullptr;
    return QVZRItem::create<QVZRStringTransformationAction>(parent, selector);
}

QVZRItemList QVZRStringTransformationAction::actionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList actions;
    for (const Transformation &transformation : transformations())
        actions.append(actionWithParent(parent, transformation.selector));
    return actions;
}

QString QVZRStringTransformationAction::nonLocalizedActionName() const
{
    const Transformation *transformation = transformationWithSelector(stringTransformationSelector());
    return transformation ? transformation->name : QString();
}

QString QVZRStringTransformationAction::iconName(bool) const
{
    return QStringLiteral("StringTransformationAction");
}

QString QVZRStringTransformationAction::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

bool QVZRStringTransformationAction::acceptsFileArgument() const
{
    const Transformation *transformation = transformationWithSelector(stringTransformationSelector());
    return transformation && transformation->transformData;
}

QString QVZRStringTransformationAction::actionDescriptionSummaryKey() const
{
    return QStringLiteral("StringTransformationActionDescription_") + stringTransformationSelector();
}

QString QVZRStringTransformationAction::localizedActionDescriptionSummary() const
{
    const QString summary = QVZRAction::localizedActionDescriptionSummary();
    if (summary.isEmpty())
        return summary;
    return summary + u' ' + localizeString(QStringLiteral("StringTransformationActionShiftReturnDescription"));
}

QVZRActionDescription QVZRStringTransformationAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(
        QVLocalizedString(acceptsFileArgument() ? QStringLiteral("File/Text") : QStringLiteral("Text")));
    description.setResultDescription(QVLocalizedString(QStringLiteral("Text")));
    return description;
}

QVZRActionResponse QVZRStringTransformationAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                        const std::shared_ptr<QVZRItem> &argument,
                                                                        QVZRLaunchOptions options, QVZRItemList *items)
{
    const Transformation *transformation = transformationWithSelector(stringTransformationSelector());
    if (!transformation || !acceptsFileArgument() || !std::dynamic_pointer_cast<QVZRPathItem>(argument))
        return QVZRAction::openInDisplayContext(context, argument, options, items);
    const QString path = argument->path();
    if (path.isEmpty())
        return QVZRActionResponseFailed;
    // Mapped rather than read: a checksum of a large file costs no copy of it.
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path);
    if (!file)
        return QVZRActionResponseFailed;
    QByteArray data;
    if (file->size() > 0) {
        uchar *mapped = file->map(0, file->size());
        if (!mapped)
            return QVZRActionResponseFailed;
        data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file->size());
    }
    const QString result = transformation->transformData(data);
    if (result.isNull()) {
        qCWarning(lcActions).noquote() << QStringLiteral("String transformation result of %1 is not an NSString: %2")
                                              .arg(transformation->selector, QStringLiteral("null"));
        return QVZRActionResponseFailed;
    }
    if (items)
        *items = {QVZRItemFactories::itemWithString(result)};
    return QVZRActionResponseShowResultItems;
}

QVZRItemList QVZRStringTransformationAction::itemsForTextInputString(const QString &string, bool allowEmptyString) const
{
    if (string.isEmpty() && !allowEmptyString)
        return {};
    const Transformation *transformation = transformationWithSelector(stringTransformationSelector());
    if (!transformation)
        return {};
    const QString result = transformation->transformString(string);
    if (!hasVisibleCharacter(result))
        return {};
    return {QVZRTextInputSuggestionItem::textInputSuggestionItem(result, QVZRItemIconImageNamed(QStringLiteral("Text")),
                                                                 QString(), QString(), true)};
}

QVZRItemList QVZRStringTransformationAction::itemsForTextInputString(const QString &string) const
{
    return itemsForTextInputString(string, false);
}

quint64 QVZRStringTransformationAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                  QVZRItemList *items)
{
    Q_UNUSED(options)
    if (items)
        *items = itemsForTextInputString(string, true);
    return QVZRTextInputCommitEndTextInput;
}
