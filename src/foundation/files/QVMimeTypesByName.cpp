#include "QVMimeTypesByName.h"

#include "QVRegularFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zinnor {

namespace {

// The largest "globs2" file read; the system's holds about a thousand lines.
constexpr qint64 MaximumGlobsFileSize = 8 * 1024 * 1024;

// "*.ext" with nothing in "ext" that a pattern treats specially, and no
// second extension.
bool isPlainExtensionPattern(QStringView pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(QLatin1String("*.")))
        return false;
    for (const QChar character : pattern.mid(2)) {
        switch (character.unicode()) {
        case u'*':
        case u'?':
        case u'[':
        case u']':
        case u'\\':
        case u'.':
            return false;
        default:
            break;
        }
    }
    return true;
}

// One expression that matches every name one of the patterns matches (and,
// as case is ignored, some more); nothing when one cannot be made.
std::optional<QRegularExpression> expressionOf(const QStringList &patterns)
{
    QStringList alternatives;
    alternatives.reserve(patterns.size());
    for (const QString &pattern : patterns)
        alternatives.append(QRegularExpression::wildcardToRegularExpression(pattern));
    // With no other pattern at all, nothing matches.
    QRegularExpression expression(alternatives.isEmpty() ? QStringLiteral("(?!)") : alternatives.join(u'|'),
                                  QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return std::nullopt;
    expression.optimize();
    return expression;
}

// The other patterns of every folder the database is read from, or nothing
// when one of them is not a folder of "mime.cache" and "globs2", or the
// database adds its built-in types (no folder holds the shared types).
std::optional<QStringList> otherPatternsOfDatabase()
{
    const QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                          QStandardPaths::LocateDirectory);
    if (folders.isEmpty())
        return std::nullopt;
    bool sharedTypes = false;
    QStringList patterns;
    for (const QString &folder : folders) {
        if (!QFileInfo(folder + QStringLiteral("/mime.cache")).isFile())
            return std::nullopt;
        sharedTypes = sharedTypes || QFileInfo::exists(folder + QStringLiteral("/packages/freedesktop.org.xml"));
        const std::optional<QByteArray> text
            = QVReadRegularFile(folder + QStringLiteral("/globs2"), MaximumGlobsFileSize);
        if (!text)
            return std::nullopt;
        const std::optional<QStringList> others = QVMimeTypesByName::otherPatternsOfGlobs(*text);
        if (!others)
            return std::nullopt;
        patterns.append(*others);
    }
    if (!sharedTypes)
        return std::nullopt;
    patterns.removeDuplicates();
    return patterns;
}

} // namespace

QVMimeTypesByName::QVMimeTypesByName()
{
    if (const std::optional<QStringList> patterns = otherPatternsOfDatabase())
        m_otherPatterns = expressionOf(*patterns);
}

std::optional<QStringList> QVMimeTypesByName::otherPatternsOfGlobs(const QByteArray &text)
{
    QStringList patterns;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // weight:type:pattern, then flags; a pattern holds no colon.
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3 || fields.size() > 5)
            return std::nullopt;
        bool number = false;
        fields.at(0).toInt(&number);
        if (!number || fields.at(1).isEmpty() || fields.at(2).isEmpty())
            return std::nullopt;
        const QString pattern = QString::fromUtf8(fields.at(2));
        if (!isPlainExtensionPattern(pattern))
            patterns.append(pattern);
    }
    return patterns;
}

QMimeType QVMimeTypesByName::mimeTypeForFile(const QString &path)
{
    const auto asked = [&] { return m_database.mimeTypeForFile(path, QMimeDatabase::MatchExtension); };
    if (!m_otherPatterns)
        return asked();
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    // No stem: a name such as ".jpg" is not matched by "*.jpg".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 == name.size())
        return asked();
    if (m_otherPatterns->match(name.toString()).hasMatch())
        return asked();
    const QString extension = name.mid(dot + 1).toString();
    const auto kept = m_byExtension.constFind(extension);
    if (kept != m_byExtension.cend())
        return *kept;
    const QMimeType type = asked();
    m_byExtension.insert(extension, type);
    return type;
}

} // namespace zinnor
