#include "QVZRAddSnippetAction.h"

#include "QVClassRegistry.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboardLogging.h"
#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cerrno>

namespace {

// A file name may hold 255 bytes; the name keeps room for " NNN.txt".
constexpr qsizetype MaximumNameBytes = 255 - 8;

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber();
}

// The longest start of the name within the byte limit, cut between
// characters as the user sees them.
QString fitToFileNameBytes(const QString &name)
{
    if (name.toUtf8().size() <= MaximumNameBytes)
        return name;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype fitting = 0;
    for (qsizetype boundary = finder.toNextBoundary(); boundary > 0; boundary = finder.toNextBoundary()) {
        if (QStringView(name).left(boundary).toUtf8().size() > MaximumNameBytes)
            break;
        fitting = boundary;
    }
    return name.left(fitting);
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
    QVZRActionFactory::registerClass(QStringLiteral("QVZRAddSnippetAction"), [](std::shared_ptr<QVZRObject> parent) {
        return QVZRAction::actionWithParent<QVZRAddSnippetAction>(parent);
    });
    QVClassRegistry<QVZRItem>::registerClass(QStringLiteral("QVZRAddSnippetAction"), [] {
        return QVZRAction::actionWithParent<QVZRAddSnippetAction>(nullptr);
    });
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
    qsizetype start = 0;
    qsizetype end = firstLine.size();
    while (start < end && !isLetterOrDigit(firstLine.at(start)))
        ++start;
    while (end > start && !isLetterOrDigit(firstLine.at(end - 1)))
        --end;
    QString name = start < end ? firstLine.mid(start, end - start) : firstLine;
    name = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
    if (name.size() >= 129)
        name.truncate(128);
    name.replace(u':', u'.');
    name.replace(u'/', u':');
    return fitToFileNameBytes(name);
}

QString QVZRAddSnippetAction::createSnippetFile(const QString &name, const QString &folder, const QString &text)
{
    if (!QDir().mkpath(folder))
        return QString();
    const QByteArray data = text.toUtf8();
    for (quint64 number = 0; number < 100000; ++number) {
        const QString fileName = number == 0 ? name + QStringLiteral(".txt")
                                             : QStringLiteral("%1 %2.txt").arg(name).arg(number);
        const QString path = folder + u'/' + fileName;
        QFile file(path);
        // Created here or not at all: an existing snippet is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path))
                continue;
            qCWarning(lcClipboard, "Could not create snippet file %s: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
            return QString();
        }
        if (file.write(data) != data.size()) {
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
    const QString path = createSnippetFile(name, QVZRApplicationSupport::sharedInstance().snippetsFolder(), text);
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
