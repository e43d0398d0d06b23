#include "QVZRLookUpItem.h"

#include "QVApplicationLauncher.h"
#include "QVBundle.h"
#include "QVCharacterSet.h"
#include "QVFileSystemNames.h"
#include "QVPropertyList.h"
#include "QVStringTransformations.h"

#include <QFileInfo>

namespace zinnor {

namespace {

// The resource's table of desktop ids to argument templates, loaded once.
const QVariantMap &lineArgumentTable()
{
    static const QVariantMap table = [] {
        const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("FileContentSearch"),
                                                              QStringLiteral("plist"))
                                    : QString();
        return path.isEmpty() ? QVariantMap() : QVPropertyList::readFile(path).toMap();
    }();
    return table;
}

} // namespace

std::shared_ptr<QVZRLookUpItem> QVZRLookUpItem::lookUpItemWithPath(const QString &path, const QString &string,
                                                                   const QString &marker, qsizetype lineNumber)
{
    auto item = QVZRPathItem::pathItem<QVZRLookUpItem>(nullptr, path, QString(), nullptr);
    item->m_string = string;
    item->m_marker = marker;
    item->m_lineNumber = lineNumber;
    return item;
}

int QVZRLookUpItem::compare(const QVZRLookUpItem &other) const
{
    return compareCaseInsensitiveNumeric(m_string, other.m_string);
}

QString QVZRLookUpItem::displayStringForLine(const QString &line)
{
    const bool plain = std::none_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 32; })
                       && !line.contains(QStringLiteral("  "));
    if (plain)
        return line;
    const QVCharacterSet &alphanumerics = QVCharacterSet::alphanumerics();
    QString result;
    result.reserve(line.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        if (c > 32) {
            run = 0;
            result.append(QChar(c));
            continue;
        }
        if (run++ > 0)
            continue;
        if (c == 32) {
            result.append(QChar(c));
        } else {
            result.append(u' ');
            if (c == u'\t' && i > 0 && alphanumerics.contains(line.at(i - 1).unicode()))
                result.append(QStringLiteral("\u2192 "));
        }
    }
    return result;
}

std::optional<QVRange> QVZRLookUpItem::titleEmphasizedRange() const
{
    if (m_marker.isEmpty())
        return std::nullopt;
    const QString title = displayStringForLine(m_string);
    const qsizetype at = title.indexOf(m_marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return QVRange{at, m_marker.size()};
}

QString QVZRLookUpItem::itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    return displayStringForLine(m_string);
}

QString QVZRLookUpItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return QString();
}

std::optional<QStringList> QVZRLookUpItem::lineArgumentsForApplication(const QString &desktopId) const
{
    const QVariant entry = lineArgumentTable().value(desktopId);
    if (entry.typeId() != QMetaType::QVariantList || m_lineNumber <= 0)
        return std::nullopt;
    QStringList arguments;
    for (const QVariant &value : entry.toList()) {
        QString argument = value.toString();
        // Whole-argument codes only, so that no part of the path is read as
        // a code.
        if (argument == u"%f")
            argument = path();
        else
            argument.replace(QStringLiteral("%l"), QString::number(m_lineNumber));
        arguments.append(argument);
    }
    return arguments;
}

QVZRActionResponse QVZRLookUpItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                        const std::shared_ptr<QVZRItem> &argument,
                                                        QVZRLaunchOptions options, QVZRItemList *items)
{
    if (!argument && QFileInfo(path()).isFile()) {
        const QString application = QVApplicationLauncher::defaultApplicationForURL(QVFileURLForPath(path()));
        if (const auto arguments = lineArgumentsForApplication(QFileInfo(application).fileName())) {
            if (QVApplicationLauncher::launchApplicationWithArguments(application, *arguments))
                return QVZRActionResponseDone;
        }
    }
    return QVZRTemporaryPathItem::openInDisplayContext(context, argument, options, items);
}

} // namespace zinnor
