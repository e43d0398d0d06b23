#include "QVZRAddSnippetAction.h"

#include "QVAtomicFile.h"
#include "QVClassRegistry.h"
#include "QVZRClipboardLogging.h"
#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cerrno>

namespace zinnor {

namespace {

// The longest name the file system takes (NAME_MAX of every common Linux
// file system), in bytes.
constexpr qsizetype MaximumFileNameBytes = 255;
// The first line gives at most this many characters of the name.
constexpr qsizetype MaximumNameCharacters = 128;

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber();
}

// The longest start of the name within the byte limit, cut between
// characters as the user sees them; a cut leaves no space at the end.
QString fitToBytes(const QString &name, qsizetype maximumBytes)
{
    if (name.toUtf8().size() <= maximumBytes)
        return name;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype fitting = 0;
    for (qsizetype boundary = finder.toNextBoundary(); boundary > 0; boundary = finder.toNextBoundary()) {
        if (QStringView(name).left(boundary).toUtf8().size() > maximumBytes)
            break;
        fitting = boundary;
    }
    while (fitting > 0 && name.at(fitting - 1).isSpace())
        --fitting;
    return name.left(fitting);
}

// The longest start of the name of at most that many characters, cut between
// characters as the user sees them (never inside a surrogate pair).
QString fitToCharacters(const QString &name, qsizetype maximumCharacters)
{
    if (name.size() <= maximumCharacters)
        return name;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    finder.setPosition(maximumCharacters);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return name.left(std::max<qsizetype>(0, finder.position()));
}

QString firstLineOf(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r' && text.at(end) != QChar(0x2028)
           && text.at(end) != QChar(0x2029) && text.at(end) != QChar(0x85))
        ++end;
    return text.left(end);
}

} // namespace

void QVZRAddSnippetAction::registerClass()
{
    QVZRActionFactory::registerClass<QVZRAddSnippetAction>(
        [](std::shared_ptr<QVZRObject> parent) { return QVZRAction::actionWithParent<QVZRAddSnippetAction>(parent); });
    QVClassRegistry<QVZRItem>::registerClass<QVZRAddSnippetAction>(
        [] { return QVZRAction::actionWithParent<QVZRAddSnippetAction>(nullptr); });
}

QVZRActionDescription QVZRAddSnippetAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(localizeString(QStringLiteral("Text")));
    description.setResultDescription(localizeString(QStringLiteral("The newly created snippet.")));
    return description;
}

QString QVZRAddSnippetAction::iconName(bool) const
{
    return QStringLiteral("SnippetTemplate");
}

QString QVZRAddSnippetAction::textSearchTitle() const
{
    return displayName();
}

QString QVZRAddSnippetAction::snippetNameForText(const QString &text)
{
    const QString firstLine = firstLineOf(text).trimmed();
    if (firstLine.isEmpty())
        return QString();
    // The name keeps every character of the line that a file name can hold
    // (punctuation at either end too); only runs of white space become one
    // space. A file name holds anything but "/" and NUL: NUL is left out,
    // and "/" becomes the division slash, which reads the same.
    QString name = firstLine.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
    name.remove(QChar(0));
    name.replace(u'/', QChar(0x2215));
    name = fitToBytes(fitToCharacters(name, MaximumNameCharacters).trimmed(),
                      MaximumFileNameBytes - qsizetype(qstrlen(".txt")));
    // A single character too long for a file name gives none.
    return name.isEmpty() ? QString() : name;
}

QString QVZRAddSnippetAction::createSnippetFile(const QString &name, const QString &folder, const QString &text)
{
    // Snippets made from copied text may hold anything the user copied (a
    // password, a key): the files, and the folders made for them, are the
    // user's alone.
    if (!QVMakeFolderPath(folder, QVFileAccess::OwnerOnly))
        return QString();
    const QByteArray data = text.toUtf8();
    for (quint64 number = 0; number < 100000; ++number) {
        // The number is never cut off: the name gives way to it.
        const QString suffix = number == 0 ? QStringLiteral(".txt") : QStringLiteral(" %1.txt").arg(number);
        const QString fileName = fitToBytes(name, MaximumFileNameBytes - suffix.toUtf8().size()) + suffix;
        const QString path = folder + u'/' + fileName;
        QFile file(path);
        // Created here or not at all: an existing snippet is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (QFile::exists(path))
                continue;
            qCWarning(lcClipboard, "Could not create snippet file %s: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
            return QString();
        }
        // The text may sit in the buffer until it is flushed: a full disk
        // shows there, and no empty or cut snippet is left behind.
        if (file.write(data) != data.size() || !file.flush()) {
            qCWarning(lcClipboard, "Could not write snippet file %s: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
            file.close();
            QFile::remove(path);
            return QString();
        }
        file.close();
        return path;
    }
    return QString();
}

QVZRActionResponse QVZRAddSnippetAction::responseForText(const QString &name, const QString &text)
{
    const bool hasLetterOrDigit = std::any_of(name.begin(), name.end(), isLetterOrDigit);
    const bool longOrSymbolic = name.size() >= 33 || !hasLetterOrDigit;
    if (!longOrSymbolic && name == text.trimmed())
        return QVZRActionResponseShowResultItems;
    return QVZRActionResponseRename;
}

QVZRActionResponse QVZRAddSnippetAction::openInDisplayContext(const QVZRDisplayContext *,
                                                              const std::shared_ptr<QVZRItem> &argument,
                                                              QVZRLaunchOptions, QVZRItemList *items)
{
    if (!argument)
        return QVZRActionResponseEnterText;
    const QString text = argument->pasteboardString();
    const QString name = snippetNameForText(text);
    if (name.isEmpty())
        return QVZRActionResponseFailed;
    // The folder of the example snippets, which every snippets rule scans.
    const QString path = createSnippetFile(name, QVZRSnippetsRule::mainSnippetsFolder(), text);
    if (path.isNull())
        return QVZRActionResponseFailed;
    // Without a configuration (tests, a start that failed) the file is made
    // and the next scan finds it.
    const auto rule = QVZRConfiguration::isConfigurationInitialized()
        ? QVZRIndexingRule::firstExistingRule<QVZRSnippetsRule>()
        : nullptr;
    if (rule) {
        const auto snippets = rule->addSnippetsAtPaths({path});
        if (items) {
            for (const auto &snippet : snippets)
                items->append(snippet);
        }
    }
    return responseForText(name, text);
}

quint64 QVZRAddSnippetAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *items)
{
    openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(string), 0, items);
    // End text input, keep the browsing path, register habits.
    return 769;
}

} // namespace zinnor
