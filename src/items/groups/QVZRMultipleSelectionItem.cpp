/*
 * Treats several items as one by deriving the folder, category and action handler class that they
 * share. itemsDidChange works out these three values together with the title, and it runs at
 * construction and again after a path move. Later calls read the stored values: with a null
 * handler class, opening, revealing and naming a send decline, while a set one selects the
 * QVZRMultipleSelectionHandler that is given the whole part list. A null folder leaves the
 * location out of the title and means there is no single parent. Paths, URLs, parents and
 * pasteboard text are gathered from the parts at each call and need no shared handler.
 */
#include "QVZRMultipleSelectionItem.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRCategoryNames.h"
#include "QVZREmailItem.h"
#include "QVZREmojiItem.h"
#include "QVZRItem.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRPathItem.h"
#include "QVZRURLItem.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace zinnor {

namespace {

// A folder part of a selection: the folder holding the path it contributes.
QString folderOfPart(const QVZRItem &part)
{
    if (!part.providesPathWhenParticipatingInMultipleSelection())
        return QString();
    const QString path = part.path();
    if (path.isEmpty())
        return QString();
    // "/home/docs/a.txt" gives "/home/docs", while a name without a slash, such as "a.txt", gives
    // no folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // For "/etc" the slash is at index 0, and left(0) would give an empty string, which
    // itemsDidChange takes for no folder; the root is therefore returned explicitly.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The handlers that stack their parts' icons instead of badging.
bool stacksIcons(const QString &handlerClass)
{
    // The names are compared exactly, so a handler class with a name of its own does not stack,
    // even if it derives from one of these.
    return handlerClass == QVZRPathItem::staticClassName() || handlerClass == QVZRURLItem::staticClassName()
        || handlerClass == QVZREmojiItem::staticClassName();
}

} // namespace

QVZRMultipleSelectionItem::QVZRMultipleSelectionItem(QVZRItemList items)
    : QVZRDistinctItemGroup(QString(), items)
{
    // The base starts with an empty name because the title depends on the common fields, which do
    // not exist until the base is built. itemsDidChange fills them and returns the title to store.
    setName(itemsDidChange(items));
}

// The first part supplies the three candidate values and later parts can only clear them. They are
// reset at the start because the method runs again on the same object after a path move. An empty
// list leaves all three null and yields a title that counts 0 items.
QString QVZRMultipleSelectionItem::itemsDidChange(const QVZRItemList &items)
{
    m_commonCategoryName.clear();
    m_commonParentFolderPath.clear();
    m_commonActionHandlerClass.clear();
    bool first = true;
    for (const std::shared_ptr<QVZRItem> &part : items) {
        const QString folder = folderOfPart(*part);
        const QString handler = part->actionHandlerClassForMultipleSelection();
        const QString category = part->categoryName();
        if (first) {
            m_commonParentFolderPath = folder;
            m_commonCategoryName = category;
            m_commonActionHandlerClass = handler;
            first = false;
            continue;
        }
        // Null marks a value as already settled, so a later part cannot bring it back: the folders
        // /a, /b, /a end as null, not as /a. A first part without a folder settles it as null at
        // once.
        if (!m_commonParentFolderPath.isNull() && m_commonParentFolderPath != folder)
            m_commonParentFolderPath = QString();
        if (!m_commonCategoryName.isNull() && m_commonCategoryName != category)
            m_commonCategoryName = QString();
        if (!m_commonActionHandlerClass.isNull() && m_commonActionHandlerClass != handler)
            m_commonActionHandlerClass = QString();
    }
    // An empty answer counts as none, so that a part without folder or handler
    // clears the common value.
    if (m_commonParentFolderPath.isEmpty())
        m_commonParentFolderPath = QString();
    if (m_commonCategoryName.isEmpty())
        m_commonCategoryName = QString();
    if (m_commonActionHandlerClass.isEmpty())
        m_commonActionHandlerClass = QString();

    const QString counted = m_commonCategoryName.isNull() ? QVLocalizedString(QStringLiteral("Items"))
                                                          : QVZRPluralCategoryName(m_commonCategoryName);
    m_shortTitle = QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu %@")), {qint64(items.size()), counted});
    // Applications get the count alone, even when they share a folder. The short title is stored
    // before any location is added, so shortTitle() holds only the count part.
    if (m_commonParentFolderPath.isNull() || m_commonCategoryName == QLatin1String("Application"))
        return m_shortTitle;
    // Three documents in /home/docs match neither special case below, so the last non-empty
    // section of the path, "docs", is quoted after the count.
    QString location;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Both sides are cleaned so that a trailing or doubled slash does not hide a match.
    if (QDir::cleanPath(m_commonParentFolderPath) == QDir::cleanPath(desktop))
        location = QVLocalizedString(QStringLiteral("on Desktop"));
    else if (m_commonParentFolderPath == QLatin1String("/"))
        location = QVLocalizedString(QStringLiteral("on Startup Disk"));
    else
        location = QVStringWithFormat(QVLocalizedString(QStringLiteral("in “%@”")),
                                      {m_commonParentFolderPath.section(u'/', -1, -1, QString::SectionSkipEmpty)});
    return m_shortTitle + u' ' + location;
}

QString QVZRMultipleSelectionItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("MultipleSelection");
}

QVImage QVZRMultipleSelectionItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const QVZRItemList parts = items();
    if (size.width() < 32 || parts.size() < 2 || m_commonActionHandlerClass.isNull())
        return QVZRDistinctItemGroup::iconWithSize(size, highlighted);
    // This test has to come before the choice of layout, since email parts are not among the
    // stacking handlers and would otherwise get a badge.
    if (m_commonActionHandlerClass == QVZREmailItem::staticClassName())
        return QVZRItemIconImageNamed(QStringLiteral("Contacts/ContactGroup"));

    // At most three icons are stacked, taken from the front of the list: a selection of ten shows
    // parts 0 to 2. The badge layout ignores this number and holds exactly two images, the
    // selection's own at index 0 and the last part's at index 1.
    const qsizetype n = std::min<qsizetype>(parts.size(), 3);
    QList<QVImage> icons;
    const bool stack = stacksIcons(m_commonActionHandlerClass);
    if (stack) {
        for (qsizetype i = 0; i < n; ++i)
            icons.append(parts.at(i)->iconWithSize(size, highlighted));
    } else {
        icons.append(QVZRItemIconImageNamed(iconName(highlighted)));
        icons.append(parts.last()->iconWithSize(size / 2, highlighted));
    }
    // Everything the drawing needs is captured by value, so the handler can run after this method
    // has returned and does not reach back into this item or its parts.
    return QVImage::imageWithSize(size, false, [icons, stack, n](QPainter &painter, const QRectF &rect) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal width = rect.width();
        const qreal height = rect.height();
        if (stack) {
            // The first part lies at the top left, behind; the last at the
            // bottom right, in front (y grows downwards here).
            for (qsizetype i = 0; i < n; ++i) {
                // With three icons step is 0, 0.5 and 1, which shifts them by 0, 10 and 20 percent
                // of the rectangle. Each is 80 percent of its size, so the last one ends exactly
                // at the right and bottom edges.
                const qreal step = n > 1 ? qreal(i) / qreal(n - 1) : 0;
                const QRectF target(rect.left() + 0.2 * width * step, rect.top() + 0.2 * height * step, 0.8 * width,
                                    0.8 * height);
                icons.at(i).draw(painter, target);
            }
        } else {
            icons.at(0).draw(painter, rect);
            // The badge's origin counts from the bottom edge in the flipped
            // drawing this layout was made for.
            const QSizeF half(width / 2, height / 2);
            // In a 96 by 96 rectangle at the origin the badge is 48 by 48, with its left at 16 and
            // its top at 96 - 16 - 48 = 32, which leaves 16 free below it.
            const QRectF target(rect.left() + width / 6, rect.bottom() - height / 6 - half.height(), half.width(),
                                half.height());
            icons.at(1).draw(painter, target);
        }
        return true;
    });
}

QString QVZRMultipleSelectionItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

// Parts that provide no path or answer an empty one are skipped, so the result can be shorter than
// items() and its indexes need not match the parts. Duplicate paths are kept.
QStringList QVZRMultipleSelectionItem::paths() const
{
    QStringList answer;
    for (const std::shared_ptr<QVZRItem> &part : items()) {
        if (part->providesPathWhenParticipatingInMultipleSelection()) {
            const QString path = part->path();
            if (!path.isEmpty())
                answer.append(path);
        }
    }
    return answer;
}

QList<QUrl> QVZRMultipleSelectionItem::URLs() const
{
    return URLsParticipatingInMultipleSelection(items());
}

// The set only tests membership, while the list keeps the order of first appearance: parts giving
// a, b and b, c yield a, b, c. A part that is itself a multiple selection answers through its own
// override, so nested selections are flattened.
QList<QUrl> QVZRMultipleSelectionItem::URLsParticipatingInMultipleSelection(const QVZRItemList &items)
{
    QList<QUrl> urls;
    QSet<QUrl> seen;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        if (!item)
            continue;
        for (const QUrl &url : item->URLsParticipatingInMultipleSelection()) {
            if (!seen.contains(url)) {
                seen.insert(url);
                urls.append(url);
            }
        }
    }
    return urls;
}

QList<QUrl> QVZRMultipleSelectionItem::URLsParticipatingInMultipleSelection() const
{
    return URLs();
}

// Null when the parts lie in different folders or one has none; parentItems() covers those cases.
std::shared_ptr<QVZRItem> QVZRMultipleSelectionItem::parentItem() const
{
    if (m_commonParentFolderPath.isNull())
        return nullptr;
    return QVZRItem::itemWithPath(m_commonParentFolderPath, QString());
}

// Looks up each distinct folder once and keeps the order in which the parents first appear. Parts
// at /a/x, /a/y and /b/z give the items for /a and /b.
QVZRItemList QVZRMultipleSelectionItem::parentItems() const
{
    QVZRItemList parents;
    QSet<QString> folders;
    for (const std::shared_ptr<QVZRItem> &part : items()) {
        std::shared_ptr<QVZRItem> parent;
        const QString folder = folderOfPart(*part);
        if (!folder.isNull()) {
            if (folders.contains(folder))
                continue;
            folders.insert(folder);
            parent = QVZRItem::itemWithPath(folder, QString());
        } else {
            // A part without a folder names its own parent, which may be null and is then left
            // out.
            parent = part->parentItem();
        }
        if (!parent)
            continue;
        // The folder set cannot recognise a parent that came from parentItem(), so the parent
        // items are compared with each other as well.
        const bool known = std::any_of(parents.cbegin(), parents.cend(),
                                       [&parent](const auto &other) { return other->isEqual(*parent); });
        if (!known)
            parents.append(parent);
    }
    return parents;
}

bool QVZRMultipleSelectionItem::canBeOpenedDirectlyWithModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    if (m_commonActionHandlerClass.isNull())
        return false;
    // The folder condition applies to path items alone and is tested only here;
    // openInDisplayContext requires no more than a shared handler.
    if (m_commonActionHandlerClass == QVZRPathItem::staticClassName())
        return !m_commonParentFolderPath.isNull();
    return true;
}

QVZRActionResponse QVZRMultipleSelectionItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions options, QVZRItemList *items)
{
    if (m_commonActionHandlerClass.isNull())
        return QVZRActionResponseFailed;
    // The parameter hides the method of the same name, hence this->items() for the parts; the
    // parameter itself is the list pointer passed on to the handler.
    return QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass)
        .openItems(this->items(), context, argument, options, items);
}

bool QVZRMultipleSelectionItem::acceptsArgumentWhenOpening() const
{
    // The null test comes first because without a shared class there is no handler to ask.
    return !m_commonActionHandlerClass.isNull()
        && QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass).acceptsArgument;
}

QString QVZRMultipleSelectionItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open"));
}

bool QVZRMultipleSelectionItem::shouldOpenWithApplication(const QString &applicationPath,
                                                          QVZRLaunchOptions options) const
{
    if (m_commonActionHandlerClass.isNull())
        return false;
    return QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass)
        .shouldOpenItems(items(), applicationPath, options);
}

// Hands out this very object, not a copy, with const cast away to fit the return type. The object
// must be owned by a shared_ptr, since shared_from_this() throws otherwise.
std::shared_ptr<QVZRItem>
QVZRMultipleSelectionItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    // The application receives every part.
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

QString QVZRMultipleSelectionItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                                 Qt::KeyboardModifiers modifiers) const
{
    // Here the parts are the targets and sourceItem is what gets sent to them. A null name is the
    // answer when they share no handler.
    if (m_commonActionHandlerClass.isNull())
        return QString();
    return QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass)
        .sendToActionName(sourceItem, items(), modifiers);
}

bool QVZRMultipleSelectionItem::canBeRevealed() const
{
    if (m_commonActionHandlerClass.isNull())
        return false;
    // The handler can still refuse these particular parts; revealWithOptions does not ask this
    // question again.
    return QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass).canRevealItems(items());
}

QVZRActionResponse QVZRMultipleSelectionItem::revealWithOptions(QVZRLaunchOptions options)
{
    if (m_commonActionHandlerClass.isNull())
        return QVZRActionResponseFailed;
    return QVZRMultipleSelectionHandler::handlerForClass(m_commonActionHandlerClass).revealItems(items(), options);
}

QUrl QVZRMultipleSelectionItem::sendToSourceTemplateURL() const
{
    const QVZRItemList parts = items();
    // The last part's URL speaks for the whole selection only if all parts are of one category.
    // last() needs a non-empty list.
    if (m_commonCategoryName.isNull() || parts.isEmpty())
        return QUrl();
    return parts.last()->URL();
}

QString QVZRMultipleSelectionItem::pasteboardString() const
{
    // Matches runs of line breaks at the very start or end of a string, so inner breaks and outer
    // spaces survive. A part ending in a break followed by one starting with a break are joined by
    // a single break. Being static, the pattern is built once.
    static const QRegularExpression outerBreaks(
        QStringLiteral("^[\\r\\n\\x{2028}\\x{2029}]+|[\\r\\n\\x{2028}\\x{2029}]+$"));
    QStringList strings;
    // A part with no text still adds an empty string and so leaves an empty line in the result.
    for (const std::shared_ptr<QVZRItem> &part : items())
        strings.append(part->pasteboardString().remove(outerBreaks));
    return strings.join(u'\n');
}

bool QVZRMultipleSelectionItem::notePathsDidMove(const QString &oldPath, const QString &newPath)
{
    // The parts have to learn of the move first, because the common folder and the title are
    // derived from the paths they report afterwards. Their own return values are not used.
    const QVZRItemList parts = items();
    for (const std::shared_ptr<QVZRItem> &part : parts)
        part->notePathsDidMove(oldPath, newPath);
    setName(itemsDidChange(parts));
    return false;
}

size_t QVZRMultipleSelectionItem::hash() const
{
    size_t seed = 0;
    // Each step mixes in the seed so far, which makes the order count, as it does in isEqual().
    // Equal selections hash alike as long as equal parts do.
    for (const std::shared_ptr<QVZRItem> &part : items())
        seed = qHashMulti(seed, part ? part->hash() : size_t(0));
    return seed;
}

bool QVZRMultipleSelectionItem::isEqual(const QVZRItem &other) const
{
    if (this == &other)
        return true;
    const auto *selection = dynamic_cast<const QVZRMultipleSelectionItem *>(&other);
    if (!selection)
        return false;
    const QVZRItemList mine = items();
    const QVZRItemList theirs = selection->items();
    if (mine.size() != theirs.size())
        return false;
    for (qsizetype i = 0; i < mine.size(); ++i) {
        // Parts are compared position by position, so the same parts in another order are not
        // equal. Identical pointers match without a call to isEqual().
        if (mine.at(i) != theirs.at(i) && !mine.at(i)->isEqual(*theirs.at(i)))
            return false;
    }
    return true;
}

} // namespace zinnor
