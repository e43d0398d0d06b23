/*
 * Turns typed or sent text into a transformed text item, driven by one constant table that maps a
 * selector to a function and, for checksums, a hash algorithm. An instance keeps just its
 * selector, as its resource locator, and looks up its table row again whenever it needs the name,
 * the function or the algorithm. Text goes through itemsForTextInputString, both while typing and
 * on commit. A path item sent to a checksum takes another route, through openInDisplayContext and
 * digestOfFile, which may move the read to a pool thread while the main thread waits. That wait
 * relies on a small shared state whose result fields are touched on the main thread alone.
 */
#include "QVZRStringTransformationAction.h"

#include "QVBase64.h"
#include "QVDigest.h"
#include "QVDispatchQueue.h"
#include "QVFileDigest.h"
#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVModalAlert.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVZRActionsLogging.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRPathItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputSuggestionItem.h"
#include "QVZRWindowManager.h"

#include <QFileInfo>
#include <QThreadPool>
#include <atomic>
#include <sys/stat.h>

namespace zinnor {

namespace {

using Transformation = QVZRStringTransformationAction::Transformation;

// Leaves fileDigest empty, and that alone makes acceptsFileArgument() false for the row.
Transformation textOnly(const char *selector, const char *name, QString (*function)(const QString &))
{
    return {QString::fromLatin1(selector), QString::fromUtf8(name), function, std::nullopt};
}

// ofText and algorithm must stand for the same hash: the first serves typed text, the second file
// contents, and a mismatch would give two different sums under one action name.
Transformation digest(const char *selector, const char *name, QString (*ofText)(const QString &),
                      QCryptographicHash::Algorithm algorithm)
{
    return {QString::fromLatin1(selector), QString::fromUtf8(name), ofText, algorithm};
}

// Decides whether a result is worth an item. Blanks, control characters and format characters
// don't count, so "\t\n" or a lone zero-width space gives false, as does an empty or null string.
// The test runs per UTF-16 unit; an emoji outside the basic plane passes because its surrogates
// fall in none of the excluded categories.
bool hasVisibleCharacter(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) {
        return !(c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format);
    });
}

} // namespace

const QList<Transformation> &QVZRStringTransformationAction::transformations()
{
    // Built once on first use and constant afterwards, so pointers to its rows stay valid while
    // the program runs. A selector here is more than a lookup key: it is also the action's
    // resource locator and the ending of its description key, so renaming one changes both.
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
        digest("sha1DigestString", "Calculate SHA1 Checksum", sha1DigestString, QCryptographicHash::Sha1),
        digest("sha256DigestString", "Calculate SHA256 Checksum", sha256DigestString, QCryptographicHash::Sha256),
        digest("md5DigestString", "Calculate MD5 Checksum", md5DigestString, QCryptographicHash::Md5),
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

// Exact, case-sensitive search from the top, so the first of two equal selectors would win. The
// result points into the shared table and must not be deleted; it is null for an unknown selector.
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
    // Checked before creation, so an action made here has a table row behind it.
    if (!transformationWithSelector(selector))
        return nullptr;
    return QVZRItem::create<QVZRStringTransformationAction>(parent, selector);
}

QVZRItemList QVZRStringTransformationAction::actionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList actions;
    // The selectors come from the table itself, so actionWithParent finds each of them and no null
    // enters the list.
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
    // Asks whether an algorithm is present, not which one. A true result also guarantees that the
    // row's fileDigest may be dereferenced.
    return transformation && transformation->fileDigest;
}

QString QVZRStringTransformationAction::actionDescriptionSummaryKey() const
{
    // For "uppercaseString" the key is "StringTransformationActionDescription_uppercaseString"; a
    // new table row needs a localized text under its own key.
    return QStringLiteral("StringTransformationActionDescription_") + stringTransformationSelector();
}

QString QVZRStringTransformationAction::localizedActionDescriptionSummary() const
{
    const QString summary = QVZRAction::localizedActionDescriptionSummary();
    // Without a summary, the sentence about Shift-Return would otherwise stand alone.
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
    // Text items, and path items sent to a transformation without a file digest, go to the base
    // class. Past this point the row exists and has an algorithm, which the dereference below
    // depends on.
    if (!transformation || !acceptsFileArgument() || !std::dynamic_pointer_cast<QVZRPathItem>(argument))
        return QVZRAction::openInDisplayContext(context, argument, options, items);
    const QString path = argument->path();
    if (path.isEmpty())
        return QVZRActionResponseFailed;
    QVError error;
    const std::optional<QByteArray> digest = digestOfFile(path, *transformation->fileDigest, &error);
    if (!digest) {
        // A changed file gets its own alert here, hence the response None; a cancelled read ends
        // quietly with None too. Other errors return Failed.
        if (error.domain() == QVFileDigestErrorDomain && error.code() == QVFileDigestChangedError) {
            qCWarning(lcActions).noquote() << error.localizedDescription();
            QVRunModalAlert({QVAlertRequest::Style::warning,
                             QVLocalizedString(QStringLiteral("The file changed while its checksum was calculated")),
                             QVStringWithFormat(QVLocalizedString(QStringLiteral("_fileChangedWhileDigestedFormat %@")),
                                                {QVDisplayFileName(QFileInfo(path).fileName())}),
                             {QVLocalizedString(QStringLiteral("OK"))}});
            return QVZRActionResponseNone;
        }
        if (error.domain() == QVFileDigestErrorDomain && error.code() == QVFileDigestCancelledError)
            return QVZRActionResponseNone;
        return QVZRActionResponseFailed;
    }
    // Two hex characters per byte: a 32-byte SHA-256 digest becomes a text of 64 characters, an
    // MD5 digest one of 32.
    if (items)
        *items = {QVZRItemFactories::itemWithString(lowercaseHexString(*digest))};
    return QVZRActionResponseShowResultItems;
}

// Returns only when the digest is ready, has failed or was cancelled. Callers should test the
// returned optional, not the error, which is also assigned after a large file was read
// successfully.
std::optional<QByteArray> QVZRStringTransformationAction::digestOfFile(const QString &path,
                                                                       QCryptographicHash::Algorithm algorithm,
                                                                       QVError *error)
{
    struct stat status;
    // A file of exactly 8388608 bytes is still read directly; one byte more goes to the pool. If
    // stat fails, the direct call is made as well, so that the digest function reports the
    // problem.
    if (::stat(QVEncodeFileName(path).constData(), &status) != 0 || status.st_size <= largeFileSize)
        return QVDigestOfFile(path, algorithm, nullptr, error);
    // Shared with the reading thread, which may outlive a cancelled wait.
    struct Run
    {
        // Set by the main thread and read by the pool thread during the digest, hence atomic. The
        // other fields need no lock, since the main thread alone uses them.
        std::atomic<bool> cancelled{false};
        bool waiting = true; // main thread only
        std::optional<QByteArray> digest;
        QVError error;
    };
    const auto run = std::make_shared<Run>();
    QThreadPool::globalInstance()->start([run, path, algorithm] {
        QVError readError;
        std::optional<QByteArray> digest = QVDigestOfFile(path, algorithm, &run->cancelled, &readError);
        // The outcome travels inside the queued block instead of being written to run from the
        // pool thread. The block stores it before ending the indicator, so the waiting code below
        // finds it complete.
        QVDispatchQueue::performAsyncOnMainQueue([run, digest = std::move(digest), readError] {
            // A wait that was cancelled has ended already; ending another
            // one would cut that short.
            if (!run->waiting)
                return;
            run->digest = digest;
            run->error = readError;
            QVZRWindowManager::windowManager().endShowingIndeterminateProgressIndicator();
        });
    });
    // Holds this function until the block above ends the indicator (true) or the user cancels
    // (false).
    const bool ended = QVZRWindowManager::windowManager().showIndeterminateProgressIndicator();
    // Cleared on both outcomes, before returning, so that a block arriving late finds nobody
    // waiting and leaves the indicator alone.
    run->waiting = false;
    if (!ended) {
        // Tells the pool thread to give up. This function doesn't wait for it; the thread's own
        // reference keeps run alive until its block has been dropped.
        run->cancelled = true;
        QVSetError(error, QVError(QVFileDigestErrorDomain, QVFileDigestCancelledError,
                                  QStringLiteral("Reading “%1” was cancelled.").arg(path)));
        return std::nullopt;
    }
    QVSetError(error, run->error);
    return run->digest;
}

// Yields one item or none. Allowing empty input matters only where the transformation makes
// something visible of it: uppercasing "" gives "" again, which the visibility test below turns
// into no item.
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
    // While typing, an empty field shows no result, even for a transformation that would have one.
    return itemsForTextInputString(string, false);
}

// Replaces whatever items held, possibly with an empty list, and ends the text input whether or
// not there was a result.
quint64 QVZRStringTransformationAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                  QVZRItemList *items)
{
    Q_UNUSED(options)
    if (items)
        *items = itemsForTextInputString(string, true);
    return QVZRTextInputCommitEndTextInput;
}

} // namespace zinnor
