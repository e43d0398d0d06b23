#include "QVZREmojiScanner.h"

#include "QVStringExtensions.h"
#include "QVStringTransformations.h"
#include "QVUnicodeName.h"
#include "QVZREmojiCategory.h"
#include "QVZREmojiDataSource.h"
#include "QVZREmojiItem.h"
#include "QVZREmojiRule.h"

#include <QHash>

namespace zinnor {

namespace {

const QString VulcanSalute = QStringLiteral("\U0001F596");
const QString PeopleCategory = QStringLiteral("EmojiCategory-People");

} // namespace

QString QVZREmojiScanner::displayName(const QString &emoji, const QString &name, bool english)
{
    if (!name.isEmpty())
        return english ? titlecaseStringExceptingPrepositions(name) : stringByLocalizedUppercasingFirstCharacter(name);
    const QList<uint> codePoints = emoji.toUcs4();
    if (codePoints.isEmpty())
        return QString();
    const QString unicodeName = QVUnicodeCharacterName(char32_t(codePoints.first()));
    // Code points without a name of their own are labels in angle brackets.
    if (unicodeName.isEmpty() || unicodeName.startsWith(u'<'))
        return QString();
    return unicodeName;
}

bool QVZREmojiScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                 const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const std::unique_ptr<QVZREmojiDataSource> source = QVZREmojiDataSource::emojiDataSource();
    // Without the helper's answer the rule keeps the emoji it has and shows
    // why beside them.
    if (const QString failure = source->failure(); !failure.isEmpty()) {
        addAlertItemForFailedHelper(source->helperPath(), failure);
        return false;
    }
    scanDataSource(*source);
    // The emoji font is asked which emoji take a skin tone here, off the main
    // thread: laying out toned emoji loads and decodes the font's colour
    // glyphs, which took a fifth of a second. The rule's merge then finds
    // every answer known and asks the font nothing.
    QStringList emoji;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        if (std::dynamic_pointer_cast<QVZREmojiItem>(item))
            emoji.append(item->resourceLocator());
    }
    QVZREmojiRule::skinToneSupportingEmoji(emoji);
    return true;
}

void QVZREmojiScanner::scanDataSource(const QVZREmojiDataSource &source)
{
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    const bool english
        = source.language().section(u'_', 0, 0).section(u'-', 0, 0).compare(u"en", Qt::CaseInsensitive) == 0;
    QHash<QString, std::shared_ptr<QVZREmojiCategory>> categories;
    bool vulcanSeen = false;
    const QStringList identifiers = source.categoryIdentifiers();
    for (const QString &identifier : identifiers) {
        auto category = QVZRItem::create<QVZREmojiCategory>(rule, identifier,
                                                            source.localizedNameForCategoryIdentifier(identifier));
        category->setIcon(source.iconForCategoryIdentifier(identifier));
        category->setInvisible(true);
        addItem(category);
        categories.insert(identifier, category);
        const QStringList emojis = source.emojiStringsForCategoryIdentifier(identifier);
        const QStringList names = source.emojiNamesForCategoryIdentifier(identifier);
        const QStringList keywords = source.emojiKeywordsForCategoryIdentifier(identifier);
        for (qsizetype index = 0; index < emojis.size(); ++index) {
            const QString &emoji = emojis.at(index);
            const QString name = displayName(emoji, names.value(index), english);
            if (emoji.isEmpty() || name.isEmpty())
                continue;
            const QString words = keywords.value(index);
            addItem(QVZREmojiItem::emojiItem(category, emoji, name, words.isEmpty() ? QString() : words));
            category->incrementNumberOfItems();
            if (emoji == VulcanSalute)
                vulcanSeen = true;
        }
    }
    if (identifiers.isEmpty() || !vulcanSeen) {
        const std::shared_ptr<QVZREmojiCategory> people = categories.value(PeopleCategory);
        // Without a people category the salute stands under the rule itself.
        const std::shared_ptr<QVZRObject> parent
            = people ? std::static_pointer_cast<QVZRObject>(people) : std::static_pointer_cast<QVZRObject>(rule);
        addItem(QVZREmojiItem::emojiItem(parent, VulcanSalute, QStringLiteral("Vulcan Salute")));
        if (people)
            people->incrementNumberOfItems();
    }
}

} // namespace zinnor
