/*
 * Builds the emoji categories by joining the groups of the test file with names, keywords and
 * labels from locale files. The language becomes a chain of locale names, and the files are read
 * along it from the most specific to English, with earlier values kept. Each group with emojis
 * then becomes one map. Only an unreadable test file ends the work early; a locale file that
 * cannot be read just leaves its values to the next fallback.
 */
#include "QVZRGlimsett.h"

#include "QVRegularFile.h"
#include "QVZREmojiData.h"
#include "QVZRGlimsettLogging.h"

#include <QRegularExpression>
#include <QSet>

namespace zinnor {

namespace {

// The character label of each group, by the group's first word.
const QHash<QString, QString> &labelTypes()
{
    // The keys must equal the first word that loadEmojiCategories() cuts from a group's name; a
    // group not listed here keeps the name from the test file.
    static const QHash<QString, QString> types{
        {QStringLiteral("Smileys"), QStringLiteral("smiley")},
        {QStringLiteral("People"), QStringLiteral("person")},
        {QStringLiteral("Animals"), QStringLiteral("animals_nature")},
        {QStringLiteral("Food"), QStringLiteral("food_drink")},
        {QStringLiteral("Travel"), QStringLiteral("travel_places")},
        {QStringLiteral("Activities"), QStringLiteral("activities")},
        {QStringLiteral("Objects"), QStringLiteral("objects")},
        {QStringLiteral("Symbols"), QStringLiteral("symbols")},
        {QStringLiteral("Flags"), QStringLiteral("flags")},
    };
    return types;
}

// A file's bytes; nothing when it is missing, not a regular file or too
// large.
std::optional<QByteArray> readDataFile(const QString &path)
{
    return QVReadRegularFile(path, QVZRGlimsett::MaximumFileSize);
}

// Finds the entry that has the wanted part, a name or keywords, or returns null. The pointer leads
// into the table, so it holds only while the table is not changed.
const QVZREmojiData::Annotation *annotationFor(const QHash<QString, QVZREmojiData::Annotation> &table,
                                               const QString &emoji, bool wantsName)
{
    const auto has = [wantsName](const QVZREmojiData::Annotation &annotation) {
        return wantsName ? !annotation.name.isEmpty() : !annotation.keywords.isEmpty();
    };
    // An entry without the wanted part counts as not found, so the shorter form below still gets
    // its turn.
    if (const auto found = table.constFind(emoji); found != table.cend() && has(*found))
        return &*found;
    // U+2764 U+FE0F is looked up again as U+2764 alone. Only a final U+FE0F is dropped; one inside
    // a sequence stays.
    if (emoji.endsWith(QChar(0xFE0F))) {
        if (const auto found = table.constFind(emoji.chopped(1)); found != table.cend() && has(*found))
            return &*found;
    }
    return nullptr;
}

} // namespace

QStringList QVZRGlimsett::localeChain(const QString &language)
{
    static const QRegularExpression localeName(QStringLiteral("^[A-Za-z]{2,8}(_[A-Za-z0-9]{1,8})*$"));
    QString name = language;
    name.replace(u'-', u'_');
    // Only a locale name becomes part of a path.
    QStringList chain;
    if (localeName.match(name).hasMatch()) {
        // Cuts one part from the end per pass: "zh-Hant-TW" gives zh_Hant_TW, zh_Hant and zh, and
        // "en" is added below.
        for (;;) {
            chain.append(name);
            const qsizetype underscore = name.lastIndexOf(u'_');
            if (underscore < 0)
                break;
            name.truncate(underscore);
        }
    }
    // This also keeps the chain from being empty when the language was refused, which the caller's
    // first() relies on.
    if (!chain.contains(QStringLiteral("en")))
        chain.append(QStringLiteral("en"));
    return chain;
}

QVariantList QVZRGlimsett::loadEmojiCategories(const QString &dataFolder, const QString &language)
{
    const QString testPath = dataFolder + QStringLiteral("/emoji/emoji-test.txt");
    const std::optional<QByteArray> testData = readDataFile(testPath);
    if (!testData) {
        qCWarning(lcGlimsett).noquote() << QStringLiteral("Unable to read emoji data at %1").arg(testPath);
        return {};
    }
    const QList<QVZREmojiData::Group> groups = QVZREmojiData::parseEmojiTest(*testData);

    const QStringList chain = localeChain(language);
    // Only the part before the first underscore counts, so en_GB is English too. The group names
    // are English already, and no labels are read then.
    const bool english = chain.first().section(u'_', 0, 0).compare(u"en", Qt::CaseInsensitive) == 0;
    const QString cldr = dataFolder + QStringLiteral("/cldr/common/");
    // The most specific locale first: the table keeps what it was given first.
    QHash<QString, QVZREmojiData::Annotation> annotations;
    QHash<QString, QString> labels;
    for (const QString &locale : chain) {
        // Both folders of a locale are read before the next locale, so a derived annotation in
        // de_CH comes before a plain one in de.
        for (const QString &folder : {QStringLiteral("annotations/"), QStringLiteral("annotationsDerived/")}) {
            if (const std::optional<QByteArray> data = readDataFile(cldr + folder + locale + QStringLiteral(".xml")))
                QVZREmojiData::addAnnotations(*data, annotations);
        }
        if (!english) {
            if (const std::optional<QByteArray> data
                = readDataFile(cldr + QStringLiteral("main/") + locale + QStringLiteral(".xml"))) {
                const QHash<QString, QString> found = QVZREmojiData::parseCharacterLabels(*data);
                // The inner lookup returns the label already held, if there is one, so inserting
                // writes it back unchanged and the more specific locale wins.
                for (auto label = found.cbegin(); label != found.cend(); ++label)
                    labels.insert(label.key(), labels.value(label.key(), label.value()));
            }
        }
    }

    QVariantList categories;
    // Clients find a category by its identifier, so no two may share one,
    // whatever the file: a group named again, or two groups with the same
    // first word, get a number after the name ("EmojiCategory-Smileys-2").
    QSet<QString> identifiers;
    for (const QVZREmojiData::Group &group : groups) {
        const QString firstWord = group.name.section(u' ', 0, 0);
        if (firstWord.isEmpty() || firstWord == u"Component")
            continue;
        const QString baseIdentifier = QStringLiteral("EmojiCategory-") + firstWord;
        QString identifier = baseIdentifier;
        // A second "Smileys" group gets the ending -2, a third -3. The identifier is stored only
        // after the check for emojis, so an empty group uses up no number.
        for (int number = 2; identifiers.contains(identifier); ++number)
            identifier = baseIdentifier + u'-' + QString::number(number);
        if (group.emojis.isEmpty()) {
            qCWarning(lcGlimsett).noquote() << QStringLiteral("No emojis found in category %1").arg(identifier);
            continue;
        }
        identifiers.insert(identifier);
        QString localizedName = group.name;
        // Falls back twice: an unlisted first word gives an empty type, which no label has, and so
        // ends at the group's own name, as does a type without a label.
        if (!english)
            localizedName = labels.value(labelTypes().value(firstWord), group.name);
        QVariantList emojis, names, keywords;
        // Each pass must append exactly once to all three lists, since clients match them by
        // index; an emoji without keywords therefore adds an empty string.
        for (const QVZREmojiData::Emoji &emoji : group.emojis) {
            emojis.append(emoji.string);
            // Name and keywords are looked up separately, as they may sit in different entries,
            // one with the final U+FE0F and one without.
            const QVZREmojiData::Annotation *named = annotationFor(annotations, emoji.string, true);
            names.append(named ? named->name : emoji.name);
            const QVZREmojiData::Annotation *described = annotationFor(annotations, emoji.string, false);
            keywords.append(described ? described->keywords.join(u' ') : QStringLiteral(""));
        }
        categories.append(QVariantMap{{IdentifierKey, identifier},
                                      {LocalizedNameKey, localizedName},
                                      {EmojisKey, emojis},
                                      {NamesKey, names},
                                      {KeywordsKey, keywords}});
    }
    return categories;
}

} // namespace zinnor
