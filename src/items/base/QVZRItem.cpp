/*
 * Gives an item its identity, names, sort order, icons and commands, mostly as defaults from which
 * other answers are derived. The location answers build on each other: URL() feeds path(), path()
 * feeds paths(), and these decide the type, revealing, copying and Quick Look. The parent supplies
 * the store and the indexing rule, and the store holds the alias and the enabled state. Names and
 * search characters are built together on first reading and kept until
 * invalidateSearchCharacters() drops them. Opening answers with text input, browsing of children
 * or failure.
 */
#include "QVZRItem.h"

#include "QVApplicationLauncher.h"
#include "QVApplicationUtilities.h"
#include "QVAssociatedObjects.h"
#include "QVClassRegistry.h"
#include "QVDateFormatter.h"
#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileSystemNames.h"
#include "QVFileType.h"
#include "QVIconProvider.h"
#include "QVIconTheme.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVSearchCharacters.h"
#include "QVStringExtensions.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVZRBaseRatings.h"
#include "QVZRDisplayContext.h"
#include "QVZREmptyListItem.h"
#include "QVZREquallyNamedPathItem.h"
#include "QVZRHabits.h"
#include "QVZRInfoItem.h"
#include "QVZRItemRule.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRItemsLogging.h"
#include "QVZRLargeType.h"
#include "QVZRPathItem.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRTextInputHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Keys of the values kept beside items (QVAssociatedObjects).
const char recentUsageDateKey = 0;
// The two values are told apart by the address of their key, not by its content, so both constants
// can be 0. Using one constant for both would mix the date with the name.
const char storedDisplayNameKey = 0;

// Where removable and network volumes are mounted. Items on them that no rule
// indexes are not learnt unless the user asks for it.
bool isOnMountedVolume(const QString &path)
{
    // The slash at the end of each folder matters: "/media/usb/a.txt" counts as mounted, while
    // "/mediafiles/a.txt" and the folder "/media" itself do not.
    static const QString volumeFolders[] = {
        QStringLiteral("/media/"),
        QStringLiteral("/run/media/"),
        QStringLiteral("/mnt/"),
    };
    return std::any_of(std::begin(volumeFolders), std::end(volumeFolders),
                       [&path](const QString &folder) { return path.startsWith(folder); });
}

// A part of the search characters in compatibility-precomposed form (NFKC) as
// far as the search scores it (precomposedPrefix); beyond that it stays as
// written, so that a name of megabytes costs no more to build than its
// beginning.
struct PrecomposedPart
{
    // The composed beginning followed by the tail as written. The beginning may have grown or
    // shrunk, but the tail keeps its length, which is the size of the written text minus
    // precomposedLength; isCanonicallyEqual() cuts it off by that count.
    QString characters;
    // How much of the text was precomposed; the rest follows as written.
    qsizetype precomposedLength = 0;
};

// Text below U+00A0 (ASCII and the control characters) is its own form, which
// spares nearly every name the normalization.
PrecomposedPart precomposedPart(const QString &string)
{
    const bool plain = std::all_of(string.cbegin(), string.cend(), [](QChar c) { return c.unicode() < 0xA0; });
    if (plain)
        return {string, string.size()};
    QVPrecomposedPrefix prefix = precomposedPrefix(string);
    // prefix.length counts units of the written text, not of the composed one. The two can differ:
    // the ligature U+FB01 is one unit as written and becomes the two letters "fi". Without this
    // tail a long name would end where composing stopped.
    if (prefix.length < string.size())
        prefix.characters += QStringView(string).sliced(prefix.length);
    return {std::move(prefix.characters), prefix.length};
}

QString precomposed(const QString &string)
{
    return precomposedPart(string).characters;
}

// Whether the precomposed part is the string under the standard comparison, in
// which canonically equivalent forms are equal. Only the precomposed beginning
// can differ from the string; it is composed already.
bool isCanonicallyEqual(const QString &string, const PrecomposedPart &part)
{
    if (string == part.characters)
        return true;
    const qsizetype rest = string.size() - part.precomposedLength;
    // Canonical composition leaves compatibility characters alone. For the name U+FB01 the part is
    // "fi" and the composed name is still the ligature, so they differ and initSearchCharacters()
    // stores the name separately. An "e" followed by a combining acute accent becomes the same
    // single letter on both sides and counts as equal.
    return QStringView(part.characters).chopped(rest)
        == string.first(part.precomposedLength).normalized(QString::NormalizationForm_C);
}

// Narrower than isNewlineCharacter(): a vertical tab, a form feed and the separators U+2028 and
// U+2029 stay in the search characters as they are.
bool isReplacedLineBreak(char16_t unit)
{
    return unit == 10 || unit == 13 || unit == 0x85;
}

// The platform's newline set: line feed, vertical tab, form feed, carriage
// return, next line, line and paragraph separators.
bool isNewlineCharacter(char16_t unit)
{
    return (unit >= 10 && unit <= 13) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}


} // namespace

// The values kept beside an item are filed under its address, which a later item may receive, so
// they must go with this one. The two bits spare the lookup for items that have no such values.
QVZRItem::~QVZRItem()
{
    if (m_associatedValues & (HasStoredDisplayName | HasRecentUsageDate))
        QVAssociatedObjects::removeAll(this);
}

// The form for a locator: the identifier is put together from the class's prefix and the locator.
// The other form takes a finished identifier and leaves the prefix unasked.
void QVZRItem::initWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator)
{
    setParentObject(parent);
    m_identifier = createItemIdentifierForResourceLocator(resourceLocator);
}

void QVZRItem::initWithParent(const std::shared_ptr<QVZRObject> &parent, QVZRItemIdentifier identifier)
{
    setParentObject(parent);
    m_identifier = std::move(identifier);
}

// ---------------------------------------------------------------------------
// Identity.

void QVZRItem::bumpRecentUsageDate()
{
    setRecentUsageDate(QDateTime::currentDateTimeUtc());
}

// The date is kept beside the item, so an item that was not used needs no room for it. The bit
// must be set together with the value: recentUsageDate() and the destructor look at the bit alone
// to decide whether there is anything to fetch or remove.
void QVZRItem::setRecentUsageDate(const QDateTime &date)
{
    QVAssociatedObjects::set(this, &recentUsageDateKey, date);
    m_associatedValues |= HasRecentUsageDate;
}

QDateTime QVZRItem::recentUsageDate() const
{
    if (!(m_associatedValues & HasRecentUsageDate))
        return QDateTime();
    return QVAssociatedObjects::get<QDateTime>(this, &recentUsageDateKey);
}

float QVZRItem::baseRatingAdjustment() const
{
    return QVZRBaseRating::item;
}

// The higher rating sorts first, so Ascending is answered for the larger number: an application at
// 0.99 comes before a folder at 0.852. Equal ratings fall back to the name, which keeps items of
// one kind in alphabetical order.
QVComparisonResult QVZRItem::compareBaseRatingAdjustment(const QVZRItem &other) const
{
    const float rating = baseRatingAdjustment();
    const float otherRating = other.baseRatingAdjustment();
    if (rating != otherRating)
        return rating > otherRating ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return compareNameAscending(other);
}

bool QVZRItem::isRuleItem() const
{
    return false;
}

QString QVZRItem::featureKey() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->featureKey() : QString();
}

bool QVZRItem::shouldIncludeZeroCountInStatistics() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule && rule->shouldIncludeZeroCountInStatistics();
}

bool QVZRItem::isInvisible() const
{
    return m_flags & InvisibleFlag;
}

void QVZRItem::setInvisible(bool invisible)
{
    m_flags = invisible ? (m_flags | InvisibleFlag) : (m_flags & ~quint32(InvisibleFlag));
}

// The first part of the identifiers made here. resourceLocator() asks for it again to find where
// the locator starts, so the prefix must keep its length for as long as an identifier made with it
// is in use.
QString QVZRItem::itemIdentifierPrefix() const
{
    return className();
}

QVZRItemIdentifier QVZRItem::createItemIdentifierForResourceLocator(const QString &resourceLocator) const
{
    return QVZRItemIdentifier(itemIdentifierPrefix(), resourceLocator);
}

QString QVZRItem::description() const
{
    return QStringLiteral("<%1:%2> id:<%3>")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_identifier.toString());
}

QString QVZRItem::resourceLocator() const
{
    // Computed from the prefix the class gives now, as the identifier was.
    const qsizetype start = itemIdentifierPrefix().size() + 1;
    // One separator follows the prefix. For the prefix "QVZRPathItem" of 12 characters start is
    // 13, so "QVZRPathItem:/tmp/a" gives "/tmp/a". An identifier with nothing behind the separator
    // gives an empty string, not a null one.
    if (m_identifier.length() <= start)
        return QStringLiteral("");
    return m_identifier.toString().sliced(start);
}

// Gives the item a new identity while its parent and its built search characters stay. The index
// is told of the change if the characters have been read before.
void QVZRItem::setResourceLocator(const QString &resourceLocator)
{
    m_identifier = createItemIdentifierForResourceLocator(resourceLocator);
    noteSearchedPropertiesChanged();
}

bool QVZRItem::isValid() const
{
    return true;
}

QString QVZRItem::habitsRegistrationKey() const
{
    return m_identifier.toString();
}

// Whether the item's use is to be learnt. The setting wins over everything, then an indexing rule
// is enough wherever the file lies. An item without a file has a null path, which starts with none
// of the volume folders, so it is learnt too.
bool QVZRItem::shouldRegisterHabits() const
{
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("RegisterHabitsForNonIndexedVolumes")))
        return true;
    if (indexingRule())
        return true;
    return !isOnMountedVolume(path());
}

bool QVZRItem::shouldAddToRecentItems() const
{
    return true;
}

std::atomic<quint16> QVZRItem::s_enabledStateGeneration{0};

bool QVZRItem::readEnabledState() const
{
    // The generation is read before the store is asked. If invalidateAllEnabledStates() runs in
    // between, the answer is kept under the older number and can be recognised as outdated; read
    // afterwards, the number would make an old answer look current.
    const quint16 generation = s_enabledStateGeneration.load(std::memory_order_relaxed);
    const bool enabled = configuration()->isItemEnabled(*this);
    // The old bit is cleared first, because setting bits alone could turn the state on but not
    // off. The valid bit tells a known "disabled" from a state that was not asked for yet.
    m_flags = (m_flags & ~quint32(EnabledFlag)) | EnabledFlagIsValidFlag | (enabled ? EnabledFlag : 0u);
    m_enabledGeneration = generation;
    return enabled;
}

// Writes the state to the store first and then to the item's own copy, so that the next reading
// needs no question to the store. The copy takes the requested state as it is, without reading it
// back.
void QVZRItem::setEnabled(bool enabled)
{
    const std::shared_ptr<QVZRItemStore> store = configuration();
    if (enabled)
        store->enableItem(*this);
    else
        store->disableItem(*this);
    m_flags = (m_flags & ~quint32(EnabledFlag)) | EnabledFlagIsValidFlag | (enabled ? EnabledFlag : 0u);
    // The copy carries the current generation, which makes it stand until the next
    // invalidateAllEnabledStates().
    m_enabledGeneration = s_enabledStateGeneration.load(std::memory_order_relaxed);    QVZRItemStore::noteIndexContentChanged();
}

// Makes the copies held by all items outdated with one step of the counter, without visiting an
// item. Needed when the store's enabled states change by another way than setEnabled(), which
// refreshes just the item it is called on.
void QVZRItem::invalidateAllEnabledStates()
{
    s_enabledStateGeneration.fetch_add(1, std::memory_order_relaxed);    QVZRItemStore::noteIndexContentChanged();
}

// Asks the parent first, and a parent that is an item asks its own parent in turn, so an item
// takes the store at the upper end of its chain. Without a parent, or when the parent has none to
// give, the shared store stands in.
std::shared_ptr<QVZRItemStore> QVZRItem::configuration() const
{
    if (const std::shared_ptr<QVZRObject> parent = parentObject()) {
        if (std::shared_ptr<QVZRItemStore> store = parent->configuration())
            return store;
    }
    return QVZRItemStore::sharedStore();
}

// Unlike configuration() there is no shared store to fall back on: an item outside a parent chain,
// or in one that ends without a store, answers null, and callers must expect that.
std::shared_ptr<QVZRItemStore> QVZRItem::modelObjectStore() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    return parent ? parent->modelObjectStore() : nullptr;
}

// The rule comes from the parent chain as well. An item without a parent has no rule, and the
// methods that use the rule treat that as an ordinary case.
std::shared_ptr<QVZRItemRule> QVZRItem::indexingRule() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    return parent ? parent->indexingRule() : nullptr;
}

// Items are equal when their identifiers have the same characters and their parent items are equal
// too, compared upwards as long as both sides have a parent that is an item. The same identifier
// under two different parent items is therefore two items.
bool QVZRItem::isEqual(const QVZRItem &other) const
{
    if (this == &other)
        return true;
    if (!m_identifier.hasSameCharacters(other.m_identifier))
        return false;
    const std::shared_ptr<QVZRObject> parent = parentObject();
    const std::shared_ptr<QVZRObject> otherParent = other.parentObject();
    if (parent && otherParent && parent->isItem() && otherParent->isItem()) {
        // When both items are their own parent the comparison would call itself with the same two
        // items for ever. The identifiers are known to match here, so the answer is equal.
        if (parent.get() == this && otherParent.get() == &other) {
            qCWarning(lcItems).noquote() << QStringLiteral("Warning: parent == self (%1)").arg(m_identifier.toString());
            return true;
        }
        return static_cast<const QVZRItem &>(*parent).isEqual(static_cast<const QVZRItem &>(*otherParent));
    }
    // At least one side has no parent item, for example because its parent is a rule; then the
    // identifier alone decides.
    return true;
}

void QVZRItem::addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects)
{
    registeredObjects.addItem(std::static_pointer_cast<QVZRItem>(shared_from_this()));
}

// Takes over the parent of the other item, or keeps its own parent when there is no other item. A
// parent that is an item is replaced by the registered object's member for it, so that merged
// items hang on the registered parent and not on a second copy of it.
void QVZRItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    std::shared_ptr<QVZRObject> parent = item ? item->parentObject() : parentObject();
    if (parent && parent->isItem())
        parent = registeredObjects.enforcedMember(std::static_pointer_cast<QVZRItem>(parent));
    setParentObject(parent);
}

void QVZRItem::setPath(const QString &path)
{
    Q_UNUSED(path)
}

bool QVZRItem::notePathsDidMove(const QString &oldPath, const QString &newPath)
{
    Q_UNUSED(oldPath)
    Q_UNUSED(newPath)
    return false;
}

void QVZRItem::setParentObject(const std::shared_ptr<QVZRObject> &parent)
{
    if (parentObject() != parent)
        m_parent = QVZRParentReference(parent);
}

// The alias is looked up in a store found through the parent, so the characters built with the old
// parent cannot be kept.
void QVZRItem::invalidateParentObject()
{
    m_parent.reset();
    invalidateSearchCharacters();
}

bool QVZRItem::isPotentialSendToTargetItem() const
{
    return false;
}

QString QVZRItem::undoActionSubject(qsizetype count) const
{
    return count == 1 ? QVLocalizedString(QStringLiteral("Item")) : QVZRLocalizedItemCountString(quint64(count));
}

QVariant QVZRItem::valueForKey(const QString &key) const
{
    if (key == QLatin1String("enabled"))
        return isEnabled();
    // A missing alias is answered as an invalid value, which lets a caller tell "no alias" from an
    // alias that is there.
    if (key == QLatin1String("aliasName")) {
        const QString alias = aliasName();
        return alias.isNull() ? QVariant() : QVariant(alias);
    }
    return QVZRObject::valueForKey(key);
}

// Setting "aliasName" to an invalid value works as removal: it converts to an empty string, which
// setAliasName() turns into a null alias.
void QVZRItem::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("enabled"))
        setEnabled(value.toBool());
    else if (key == QLatin1String("aliasName"))
        setAliasName(value.toString());
    else
        QVZRObject::setValueForKey(value, key);
}

// ---------------------------------------------------------------------------
// Names and search characters.

QString QVZRItem::categoryName() const
{
    return QStringLiteral("Item");
}

QString QVZRItem::URLDomain() const
{
    return QString();
}

QString QVZRItem::emailDomain() const
{
    return QString();
}

QString QVZRItem::localizedCategoryName() const
{
    return stringByTrimmingWhitespaceCharacters(QVLocalizedString(categoryName()));
}

QString QVZRItem::subcategoryName() const
{
    return QString();
}

QString QVZRItem::localizedSubcategoryName() const
{
    const QString name = subcategoryName();
    return name.isNull() ? QString() : stringByTrimmingWhitespaceCharacters(QVLocalizedString(name));
}

// The names from general to special, at most two: the category and, if it exists and differs, the
// subcategory. With maxCount 1 just the category is left, with 0 or less nothing.
QStringList QVZRItem::categoryNames(qsizetype maxCount) const
{
    QStringList names;
    if (maxCount < 1)
        return names;
    const QString category = categoryName();
    names.append(category);
    const QString subcategory = subcategoryName();
    if (!subcategory.isNull() && subcategory != category && names.size() < maxCount)
        names.append(subcategory);
    return names;
}

// The most special description there is. The default subtitle and the kind sort term are both
// taken from here, so a list sorted by kind follows the text that the user reads beneath the
// titles.
QString QVZRItem::primaryDetail() const
{
    const QString subcategory = localizedSubcategoryName();
    return subcategory.isNull() ? localizedCategoryName() : subcategory;
}

QString QVZRItem::originalName() const
{
    return QStringLiteral("");
}

QString QVZRItem::aliasName() const
{
    // An item can be drawn in the window before the index configuration is
    // loaded at start-up: until then no item has an alias.
    const std::shared_ptr<QVZRObject> parent = parentObject();
    if ((!parent || !parent->configuration()) && !QVZRItemStore::hasSharedStore())
        return QString();
    return configuration()->aliasNameForItem(*this);
}

// An alias of blanks, or one that equals the original name, is passed on as a null alias. The
// comparison uses the precomposed forms: for a file called "file" an alias written with the
// ligature U+FB01 is no different name and leaves the item without an alias.
void QVZRItem::setAliasName(const QString &aliasName)
{
    const QString trimmed = stringByTrimmingWhitespaceCharacters(aliasName);
    QString alias;
    if (!trimmed.isEmpty() && precomposed(trimmed) != precomposed(originalName()))
        alias = trimmed;
    invalidateSearchCharacters();
    configuration()->setAliasNameForItem(alias, *this);
}

QString QVZRItem::searchPrefix() const
{
    return QString();
}

QString QVZRItem::searchSuffix() const
{
    return QString();
}

// Builds one text from shortcut, prefix, name and suffix with single spaces between them and notes
// where the name lies in it, so that the shown name needs no string of its own. Shortcut "ff" and
// name "Firefox" give p 2, n 7, s 0, two parts and a total of 10: "ff Firefox", with the name at
// location 3 and length 7.
void QVZRItem::initSearchCharacters() const
{
    // The readers of names and characters call this first, so the repeated case has to cost no
    // more than a test of one bit.
    if (m_associatedValues & SearchCharactersBuilt)
        return;

    QString name = aliasName();
    if (name.isEmpty())
        name = originalName();
    const QString prefix = searchPrefix();
    // The shortcut is filed under the item's identifier. When the user has given no shortcuts the
    // identifier's string is not even made, which counts with an index full of items.
    const QHash<QString, QString> shortcuts = QVZRHabits::defaultHabits().customShortcuts();
    const QString shortcut = shortcuts.isEmpty() ? QString() : shortcuts.value(m_identifier.toString());
    QString prefixPart;
    if (!shortcut.isEmpty() && !prefix.isEmpty())
        prefixPart = shortcut + u' ' + prefix;
    else if (!shortcut.isEmpty())
        prefixPart = shortcut;
    else
        prefixPart = prefix;

    // The parts are composed one by one and before they are measured: the lengths below and the
    // range of the name must count composed units, and a composition across a joint would move the
    // name's borders.
    const QString prefixCharacters = precomposed(prefixPart);
    const PrecomposedPart namePart = precomposedPart(name);
    const QString &nameCharacters = namePart.characters;
    const QString suffixCharacters = precomposed(searchSuffix());
    const qsizetype p = prefixCharacters.size();
    const qsizetype n = nameCharacters.size();
    const qsizetype s = suffixCharacters.size();
    const int parts = int(p > 0) + int(n > 0) + int(s > 0);
    // There is one space fewer than there are parts. Without any part the sum would come to -1,
    // hence the separate case.
    const qsizetype total = parts == 0 ? 0 : p + n + s + parts - 1;

    // A name stored by an earlier build would win over the range in displayName(), so it is
    // dropped before it is decided whether this build needs one.
    if (m_associatedValues & HasStoredDisplayName)
        setStoredDisplayName(QString());
    if (total == 0) {
        // Setting the empty characters also marks them as built; otherwise an item without a name
        // would go through the whole work again on each reading.
        setSearchCharacters(QVSearchCharacterBuffer(), true);
        setDisplayNameRange(0, 0);
        return;
    }

    QString buffer;
    buffer.reserve(total);
    buffer += prefixCharacters;
    qsizetype nameStart = 0;
    if (n > 0) {
        if (!buffer.isEmpty())
            buffer += u' ';
        nameStart = buffer.size();
        buffer += nameCharacters;
    }
    if (s > 0) {
        if (!buffer.isEmpty())
            buffer += u' ';
        buffer += suffixCharacters;
    }

    bool eightBit = true;
    bool lineBreakInName = false;
    // The line breaks are replaced inside the buffer, one unit for one unit, so no length or
    // position found above changes. A carriage return followed by a line feed becomes two spaces.
    char16_t *units = reinterpret_cast<char16_t *>(buffer.data());
    for (qsizetype i = 0; i < total; ++i) {
        if (isReplacedLineBreak(units[i])) {
            units[i] = u' ';
            // Breaks in the prefix or suffix do not count here: the flag decides later whether the
            // shown name needs the same replacement, and that name holds no other part.
            lineBreakInName = lineBreakInName || (i >= nameStart && i < nameStart + n);
        } else if (units[i] >= 256) {
            // Units below 256 fit into one byte. A name with "é" (0xE9) stays eight-bit, while a
            // single U+0141 makes the whole text take two bytes for each unit.
            eightBit = false;
        }
    }

    // Kept in a block of exactly their size: the index keeps one per item.
    // A file's characters are mostly its name, which its identifier keeps
    // after the folder's shared head, and a named item's its stored name:
    // equal bytes share that block.
    QVSearchCharacterBuffer characters;
    const QVSearchCharacterBuffer *keptBytes = eightBit ? sharableSearchCharacterBytes() : nullptr;
    // Size first, then each unit against its byte. The bytes must be read as unsigned: 0xE9 in a
    // signed char is -23 and would not match the unit 233, so names with accents would not share
    // their block.
    if (keptBytes && keptBytes->size() == total
        && std::equal(units, units + total, reinterpret_cast<const uchar *>(keptBytes->data()))) {
        characters = QVSearchCharacterBuffer::sharing(*keptBytes);
    } else if (eightBit) {
        characters = QVSearchCharacterBuffer::uninitialized(total);
        char *bytes = characters.data();
        for (qsizetype i = 0; i < total; ++i)
            bytes[i] = char(units[i]);
    } else {
        characters = QVSearchCharacterBuffer(units, total * 2);
    }
    setSearchCharacters(std::move(characters), eightBit);

    // One space follows a prefix, so the name starts at p + 1: 3 for a prefix of two characters, 0
    // without a prefix.
    const qsizetype location = p > 0 ? p + 1 : 0;
    if (!isCanonicallyEqual(name, namePart)) {
        // A compatibility form (a ligature, a full-width letter) is searched
        // in its plain letters but shown as the user wrote it.
        QString shown = name;
        // The stored name is made from the text as written, where the breaks are still present.
        // Here the wider set of newline characters is replaced, so the title stays on one line.
        if (lineBreakInName) {
            for (QChar &c : shown) {
                if (isNewlineCharacter(c.unicode()))
                    c = u' ';
            }
        }
        setStoredDisplayName(shown);
    } else if (location + n > qsizetype(RangeFieldMask)) {
        // The range does not fit its fields: keep the name itself instead.
        setStoredDisplayName(buffer.sliced(nameStart, n));
    }
    // Both ends of the range are kept in bit fields, and a value beyond the mask would be cut to a
    // wrong, smaller one. The name was stored separately in that case, and displayName() takes the
    // stored name before it looks at the range.
    if (location + n > qsizetype(RangeFieldMask))
        setDisplayNameRange(0, 0);
    else
        setDisplayNameRange(location, n);
}

// The characters and their width must change together, since the same bytes read with the wrong
// width give another text. The built bit is set for empty characters as well.
void QVZRItem::setSearchCharacters(QVSearchCharacterBuffer characters, bool eightBit) const
{
    m_searchCharacters = std::move(characters);
    m_flags = eightBit ? (m_flags | EightBitFlag) : (m_flags & ~quint32(EightBitFlag));
    m_associatedValues |= SearchCharactersBuilt;
}

void QVZRItem::noteSearchedPropertiesChanged() const
{
    // An item whose characters nobody has read yet is in no search's keeping:
    // items being made change their properties all the time.
    if (m_associatedValues & SearchCharactersBuilt)
        QVZRItemStore::noteIndexContentChanged();
}

void QVZRItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    QVZRSearchCharactersProvider::adjustSearchCharacterCountByDefault(count, abbreviationLength);
}

void QVZRItem::invalidateSearchCharacters()
{
    // This comes first because it looks at the built bit, which is cleared below; after the
    // clearing, the index would not hear of the change.
    noteSearchedPropertiesChanged();
    m_searchCharacters = QVSearchCharacterBuffer();
    m_flags &= ~quint32(EightBitFlag);
    m_associatedValues &= ~quint8(SearchCharactersBuilt);
    if (m_associatedValues & HasStoredDisplayName)
        setStoredDisplayName(QString());
}

// The upper bits of the flags word hold the range, the bits below LocationShift the item's flags.
// The first mask keeps those lower bits and clears both fields, so a new flag has to lie below
// LocationShift or it is lost with each build.
void QVZRItem::setDisplayNameRange(qsizetype location, qsizetype length) const
{
    m_flags = (m_flags & ((1u << LocationShift) - 1)) | ((quint32(location) & RangeFieldMask) << LocationShift)
        | ((quint32(length) & RangeFieldMask) << LengthShift);
}

bool QVZRItem::searchCharactersAreEightBit() const
{
    initSearchCharacters();
    return m_flags & EightBitFlag;
}

// The range belongs to the characters of the last build, so it is read after making sure they
// exist. An item whose name is stored separately can answer an empty range.
QVRange QVZRItem::displayNameRange() const
{
    initSearchCharacters();
    return {qsizetype((m_flags >> LocationShift) & RangeFieldMask),
            qsizetype((m_flags >> LengthShift) & RangeFieldMask)};
}

// A null name removes the stored one, an empty name is stored like any other. It is callable on a
// const item because names are built while reading.
void QVZRItem::setStoredDisplayName(const QString &displayName) const
{
    if (displayName.isNull()) {
        QVAssociatedObjects::remove(this, &storedDisplayNameKey);
        m_associatedValues &= ~quint8(HasStoredDisplayName);
    } else {
        QVAssociatedObjects::set(this, &storedDisplayNameKey, displayName);
        m_associatedValues |= HasStoredDisplayName;
    }
}

// Prefers the stored name, which is there when the searched form differs from the written one or
// when the range does not fit. Otherwise the name is cut from the search characters: location 3,
// length 7 of "ff Firefox" gives "Firefox".
QString QVZRItem::displayName() const
{
    initSearchCharacters();
    if (m_associatedValues & HasStoredDisplayName)
        return QVAssociatedObjects::get<QString>(this, &storedDisplayNameKey);
    const QVRange range = displayNameRange();
    if (range.length == 0)
        return QStringLiteral("");
    return displayNameWithCharactersInRange(m_searchCharacters.rawByteArray(), range.location, range.length,
                                            m_flags & EightBitFlag);
}

// The whole searched text, with shortcut, prefix and suffix, where displayName() gives the name
// alone. labeledProperties() can show it to explain why an item is found.
QString QVZRItem::searchString() const
{
    const QVSearchCharacterRun run = getSearchCharacters();
    if (run.count == 0)
        return QStringLiteral("");
    return displayNameWithCharactersInRange(m_searchCharacters.rawByteArray(), 0, run.count, run.eightBit);
}

QString QVZRItem::kindSortTerm() const
{
    return primaryDetail();
}

// ---------------------------------------------------------------------------
// Sorting.

qint64 QVZRItem::sortPrecedence() const
{
    return 0;
}

QVComparisonResult QVZRItem::compareNameAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByName(*this, other);
}

// The descending orders negate the result of the ascending comparison, so a change to one
// comparison changes both directions alike.
QVComparisonResult QVZRItem::compareNameDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByName(*this, other));
}

QVComparisonResult QVZRItem::compareKindAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByKind(*this, other);
}

QVComparisonResult QVZRItem::compareKindDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByKind(*this, other));
}

QVComparisonResult QVZRItem::compareEnabledStateAscending(const QVZRItem &other) const
{
    return QVZRItemCompareByEnabledState(*this, other);
}

QVComparisonResult QVZRItem::compareEnabledStateDescending(const QVZRItem &other) const
{
    return QVNegatedComparisonResult(QVZRItemCompareByEnabledState(*this, other));
}

QVComparisonResult QVZRItem::compareItemPreferContainer(const QVZRItem &other) const
{
    return QVZRItemCompareByPrecedence(*this, other);
}

QVComparisonResult QVZRItem::compareCategoryMember(const QVZRItem &other) const
{
    return QVZRItemCompareByPrecedence(*this, other);
}

namespace {

// A plain function for the descending order, because the merge sort's comparators are free
// functions of two items and cannot take a member function; the two below do the same for the
// other orders.
QVComparisonResult compareNameDescendingComparator(const QVZRItem &item, const QVZRItem &other)
{
    return QVNegatedComparisonResult(QVZRItemCompareByName(item, other));
}

QVComparisonResult compareKindDescendingComparator(const QVZRItem &item, const QVZRItem &other)
{
    return QVNegatedComparisonResult(QVZRItemCompareByKind(item, other));
}

QVComparisonResult compareEnabledStateDescendingComparator(const QVZRItem &item, const QVZRItem &other)
{
    return QVNegatedComparisonResult(QVZRItemCompareByEnabledState(item, other));
}

// Marked as not returning, so the two switches that end in it need no result for an unknown order.
// The message names the value and the method, such as "invalid argument 99 for
// sortSelectorForSortOrdering".
[[noreturn]] void throwInvalidOrdering(qint64 sortOrdering, const char *operation)
{
    throw std::invalid_argument(
        QStringLiteral("invalid argument %1 for %2").arg(sortOrdering).arg(QLatin1String(operation)).toStdString());
}

} // namespace

// Gives the order as a member function to be called on one item with the other as argument. An
// order added to the enumeration needs a case here and in mergeSortComparatorForSortOrdering();
// without it the call throws.
QVZRItem::ComparisonOperation QVZRItem::sortSelectorForSortOrdering(qint64 sortOrdering)
{
    switch (sortOrdering) {
    case QVZRSortOrderingNameAscending:
        return &QVZRItem::compareNameAscending;
    case QVZRSortOrderingNameDescending:
        return &QVZRItem::compareNameDescending;
    case QVZRSortOrderingKindAscending:
        return &QVZRItem::compareKindAscending;
    case QVZRSortOrderingKindDescending:
        return &QVZRItem::compareKindDescending;
    case QVZRSortOrderingEnabledStateAscending:
        return &QVZRItem::compareEnabledStateAscending;
    case QVZRSortOrderingEnabledStateDescending:
        return &QVZRItem::compareEnabledStateDescending;
    default:
        throwInvalidOrdering(sortOrdering, "sortSelectorForSortOrdering");
    }
}

// The same orders as free functions. The ascending ones are the comparison functions themselves,
// so they do not go through the item's own comparison methods.
QVZRItem::Comparator QVZRItem::mergeSortComparatorForSortOrdering(qint64 sortOrdering)
{
    switch (sortOrdering) {
    case QVZRSortOrderingNameAscending:
        return &QVZRItemCompareByName;
    case QVZRSortOrderingNameDescending:
        return &compareNameDescendingComparator;
    case QVZRSortOrderingKindAscending:
        return &QVZRItemCompareByKind;
    case QVZRSortOrderingKindDescending:
        return &compareKindDescendingComparator;
    case QVZRSortOrderingEnabledStateAscending:
        return &QVZRItemCompareByEnabledState;
    case QVZRSortOrderingEnabledStateDescending:
        return &compareEnabledStateDescendingComparator;
    default:
        throwInvalidOrdering(sortOrdering, "mergeSortComparatorForSortOrdering");
    }
}

// ---------------------------------------------------------------------------
// How an item shows itself: icons, titles and subtitles, the list's extra
// details, the tool tip and accessibility title, and the index window's
// details column and inspector.

namespace {

// The paths whose icons the icon provider must make again, and the flag that
// shows list subtitles whatever the user's setting says. Main thread only.
QSet<QString> &pathsNeedingIconRefresh()
{
    static QSet<QString> paths;
    return paths;
}
bool enforcedItemListSubtitles = false;

// Icon names of items that the program's images may not have, and the
// freedesktop theme icons that stand for them. The names are the contract:
// an image of the name among the program's resources wins. The last theme
// name of each is one every full theme draws (Adwaita's PNG icons, which
// need no SVG support); a name the theme lacks is tried again without its
// last dash-separated part ("folder-cloud" finds "folder"), so a name whose
// shorter form would hide a better fallback comes after that fallback.
const QHash<QString, QStringList> &themeNamesForIconNames()
{
    // Plain text, turned into the table once: a list of that many string
    // objects written out in code would cost the compiler many seconds.
    struct Entry {
        // Must be the exact name that an item's iconName() or identifier gives. If a name is
        // listed twice the later entry replaces the earlier one.
        const char *iconName;
        const char *themeNames; // separated by spaces
    };
    static constexpr Entry entries[] = {
        {"Caution", "dialog-warning"},
        {"InfoBrowsing/Contents", "folder-open folder"},
        {"NotFoundTemplate", "dialog-question"},
        {"CategoryTemplate", "view-list-icons folder"},
        {"ApplicationTemplate", "applications-other"},
        {"ActionTemplate", "system-run"},
        {"History", "document-open-recent"},
        {"Spotlight", "system-search"},
        {"Music/MusicLibrary", "folder-music audio-x-generic"},
        {"Music/Song", "audio-x-generic"},
        {"Music/AudioStream", "radio audio-x-generic"},
        {"Music/TVShow", "video-x-generic"},
        {"Music/Album", "media-optical-audio media-optical"},
        {"Music/Artist", "avatar-default user-info"},
        {"Music/Playlist", "audio-x-mpegurl audio-x-generic"},
        {"Music/PlaylistFolder", "folder-music folder"},
        {"Photo", "image-x-generic"},
        {"Calendar", "x-office-calendar office-calendar"},
        {"ReminderList", "view-list-bullet x-office-calendar"},
        {"Lock", "changes-prevent emblem-readonly"},
        {"ReminderUnchecked", "checkbox emblem-unreadable"},
        {"ReminderChecked", "checkbox-checked object-select emblem-default"},
        {"ReminderOverdue", "appointment-missed dialog-warning"},
        {"PhotoAlbum", "folder-pictures folder"},
        {"PhotoEvent", "x-office-calendar"},
        {"PhotoLibrary", "folder-pictures image-x-generic"},
        // Contacts and their details.
        {"Contacts/Contacts", "x-office-address-book"},
        {"Contacts/DefaultContact", "avatar-default user-info x-office-address-book"},
        {"Contacts/PersonalCategory", "avatar-default user-info x-office-address-book"},
        {"Contacts/JobTitle", "user-info avatar-default"},
        {"Contacts/DefaultCompanyContact", "x-office-address-book"},
        {"Contacts/CompanyCategory", "x-office-address-book"},
        {"Contacts/CompanyTemplate", "x-office-address-book"},
        {"Contacts/ContactGroup", "system-users x-office-address-book"},
        {"Contacts/Department", "system-users folder"},
        {"Contacts/ContactNote", "text-x-generic"},
        {"Contacts/ContactNoteColored", "text-x-generic"},
        {"Contacts/Email", "internet-mail mail-message-new mail-unread"},
        {"Contacts/EmailColored", "internet-mail mail-message-new mail-unread"},
        {"Contacts/PreviousRecipient", "mail-send internet-mail mail-message-new"},
        {"Contacts/Phone", "phone call-start"},
        {"Contacts/MobilePhone", "phone call-start"},
        {"Contacts/Fax", "printer phone"},
        {"Contacts/LocationPin", "mark-location find-location applications-internet"},
        {"Contacts/LocationPinColored", "mark-location find-location applications-internet"},
        {"Contacts/SocialProfile", "user-available avatar-default user-info"},
        {"Contacts/Birthday", "x-office-calendar"},
        {"Contacts/BirthdayToday", "x-office-calendar"},
        {"Contacts/BirthdayCake", "x-office-calendar"},
        // Rules and categories.
        {"CalendarTemplate", "x-office-calendar"},
        {"CloudDriveTemplate", "folder-remote folder-cloud folder"},
        {"CustomListTemplate", "view-list-details text-x-generic"},
        {"DisabledRuleTemplate", "action-unavailable process-stop"},
        {"DockTemplate", "view-pin starred"},
        {"DocumentTemplate", "x-office-document text-x-generic"},
        {"EmojiTemplate", "face-smile"},
        {"FolderTemplate", "folder"},
        {"HammerTemplate", "applications-development applications-engineering"},
        {"HistoryTemplate", "document-open-recent"},
        {"ImageTemplate", "image-x-generic"},
        {"LoupeTemplate", "edit-find system-search"},
        {"MapSearchTemplate", "find-location mark-location"},
        {"NetworkTemplate", "network-workgroup preferences-system-network"},
        {"PrinterTemplate", "printer"},
        {"ReminderListTemplate", "view-list-bullet task-due x-office-calendar"},
        {"ScriptTemplate", "text-x-script"},
        {"ServiceTemplate", "system-run"},
        {"ShortcutTemplate", "system-run"},
        {"SnippetTemplate", "text-x-generic-template text-x-generic"},
        {"TagTemplate", "tag emblem-generic"},
        {"ThemeTemplate", "preferences-desktop-theme"},
        {"ThemeSelectedTemplate", "emblem-default preferences-desktop-theme"},
        {"ThemeSelectedHTemplate", "emblem-default preferences-desktop-theme"},
        {"UserAccountTemplate", "avatar-default user-info"},
        {"UserAccountsTemplate", "system-users"},
        {"VolumeTemplate", "drive-harddisk"},
        {"WorkflowTemplate", "system-run"},
        {"1Password/AppIcon", "dialog-password"},
        {"Cyberduck", "folder-remote"},
        {"Cyberduck_ftp", "folder-remote"},
        // Storage services: a cloud where the theme draws one, else a server,
        // so that they stand apart from the transfer protocols' folder.
        {"Cyberduck_s3", "folder-cloud network-server"},
        {"Cyberduck_swift", "folder-cloud network-server"},
        {"Cyberduck_googlestorage", "folder-cloud network-server"},
        {"Cyberduck_azure", "folder-cloud network-server"},
        {"Cyberduck_rackspace", "folder-cloud network-server"},
        {"Tower", "applications-development"},
        {"Transmit", "folder-remote"},
        {"Web/Bookmarks", "user-bookmarks"},
        {"Web/ReadingList", "ebook-reader user-bookmarks"},
        {"Web/TopSites", "starred"},
        // Actions and their badges.
        {"Application", "applications-other"},
        {"HideApplication", "window-minimize go-down"},
        {"QuitApplication", "application-exit"},
        {"ForceQuitApplication", "process-stop"},
        {"Clear_Action", "edit-clear-all edit-clear"},
        {"RecentItems", "document-open-recent"},
        {"CopyActionTemplate", "edit-copy"},
        {"Eject", "media-eject"},
        {"NewFolderBadge", "folder-new"},
        {"FileOperationMove", "edit-move go-jump"},
        {"FileOperationCopy", "edit-copy"},
        {"FileOperationAlias", "insert-link emblem-symbolic-link"},
        {"FileOperationHardLink", "insert-link emblem-symbolic-link"},
        {"FileOperationSymbolicLinkAbsolute", "emblem-symbolic-link inode-symlink"},
        {"FileOperationSymbolicLinkRelative", "emblem-symbolic-link inode-symlink"},
        {"Tags_AddBadge", "list-add"},
        {"Tags_RemoveBadge", "list-remove"},
        {"Tags_ReplaceBadge", "view-refresh"},
        {"SpeakText_Start", "media-playback-start"},
        {"SpeakText_Stop", "media-playback-stop"},
        {"StringTransformationAction", "accessories-text-editor"},
        {"mailto", "mail-message-new"},
        // Text, typed input and the clipboard.
        {"Text", "text-x-generic"},
        {"Words", "insert-text text-x-generic"},
        {"RelatedCharacters", "accessories-character-map"},
        {"EnterText", "insert-text text-x-generic"},
        {"EnterCharacter", "accessories-character-map"},
        {"ColorInput", "color-select applications-graphics"},
        {"Calculator", "accessories-calculator"},
        {"CalculatorResult", "accessories-calculator"},
        {"CalculatorResultHistory", "accessories-calculator"},
        {"OpenLocation", "applications-internet web-browser"},
        {"ShellCommand", "utilities-terminal"},
        {"Google", "web-browser"},
        {"DictCC", "accessories-dictionary"},
        {"DictCCAT", "accessories-dictionary"},
        {"DictCCUS", "accessories-dictionary"},
        {"Emojipedia", "web-browser"},
        {"ClipboardHistory", "edit-paste"},
        {"ClipText", "text-x-generic"},
        {"ClipRichText", "x-office-document text-x-generic"},
        {"ClipURL", "text-html"},
        {"ClipImage", "image-x-generic"},
        {"ClipDocument", "x-office-document"},
        {"ClipFolder", "folder"},
        {"ClipMulti", "edit-copy"},
        {"ClipObject", "package-x-generic"},
        {"InfoBrowsing/Info", "dialog-information"},
        {"InfoBrowsing/LinkArrow", "emblem-symbolic-link inode-symlink"},
        {"InfoBrowsing/PropertyList", "text-x-generic"},
        {"InfoBrowsing/PropertyListRoot", "x-office-document text-x-generic"},
        {"CalendarEventDate", "x-office-calendar"},
        // Files, web items and selections.
        {"computer", "computer"},
        {"JavaAppIcon", "application-x-executable"},
        {"Guide", "help-contents"},
        {"Reference", "help-browser"},
        {"ReleaseNotes", "help-about"},
        {"MultipleSelection", "edit-select-all"},
        {"Web/URL", "text-html"},
        {"HistoryURL", "text-html"},
        {"Web/BookmarkFolder", "user-bookmarks"},
        {"BookmarkGroup", "user-bookmarks"},
        {"Web/iCloudTabs", "web-browser"},
        // Music.
        {"Music/Audio", "audio-x-generic"},
        {"Music/Audiobook", "audio-x-generic"},
        {"Music/Podcast", "audio-x-generic"},
        {"Music/Ringtone", "phone audio-x-generic"},
        {"Music/Movie", "video-x-generic"},
        {"Music/Composer", "avatar-default user-info"},
        {"Music/ArtistCollaboration", "system-users"},
        {"Music/Genre", "folder-music audio-x-generic"},
        {"Music/Genius", "folder-saved-search audio-x-generic"},
        {"Music/SmartPlaylist", "folder-saved-search audio-x-generic"},
        {"Music/PurchasedMusic", "folder-music audio-x-generic"},
        {"Music/IdenticallyNamedAlbum", "media-optical-audio media-optical"},
        {"Music/IdenticallyNamedSong", "audio-x-generic"},
        {"Music/LovedAlbum", "emblem-favorite"},
        {"Music/LovedSongs", "emblem-favorite"},
        {"Music/Star", "starred"},
        // Social profiles of contacts.
        {"SocialProfiles/Facebook", "user-available avatar-default user-info"},
        {"SocialProfiles/Flickr", "user-available avatar-default user-info"},
        {"SocialProfiles/Instagram", "user-available avatar-default user-info"},
        {"SocialProfiles/LinkedIn", "user-available avatar-default user-info"},
        {"SocialProfiles/Myspace", "user-available avatar-default user-info"},
        {"SocialProfiles/SinaWeibo", "user-available avatar-default user-info"},
        {"SocialProfiles/SocialProfile", "user-available avatar-default user-info"},
        {"SocialProfiles/TencentWeibo", "user-available avatar-default user-info"},
        {"SocialProfiles/TikTok", "user-available avatar-default user-info"},
        {"SocialProfiles/Tumblr", "user-available avatar-default user-info"},
        {"SocialProfiles/Twitter", "user-available avatar-default user-info"},
        {"SocialProfiles/Yelp", "user-available avatar-default user-info"},
    };
    // Built on the first request and kept from then on. The theme names are split at single
    // spaces, so "folder-open folder" becomes a list of two that keeps its order; a double space
    // would put an empty name between them.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> names;
        names.reserve(std::size(entries));
        for (const Entry &entry : entries)
            names.insert(QString::fromLatin1(entry.iconName), QString::fromLatin1(entry.themeNames).split(u' '));
        return names;
    }();
    return table;
}

} // namespace

// The image of an icon name: the program's image of that name, else the
// icon provider's icon of the name as identifier, else the theme icons that
// stand for it; a null image when none is found.
QVImage QVZRItemIconImageNamed(const QString &name)
{
    if (name.isEmpty())
        return QVImage();
    const QVImage named = QVImage::imageNamed(name);
    if (!named.isNull())
        return named;
    QVIconImage icon = QVIconProvider::sharedInstance().iconForIdentifier(name);
    if (icon.isNull()) {
        // A name that is not in the table gives an empty list, and the theme is left alone.
        const QStringList themeNames = themeNamesForIconNames().value(name);
        if (!themeNames.isEmpty() && QVIconTheme::isThemeAvailable())
            icon = QVIconTheme::iconForNames(themeNames);
    }
    return icon.isNull() ? QVImage() : icon.toImage();
}

QString QVZRItem::accessibilityTitleNameComponent() const
{
    return shortTitle();
}

QString QVZRItem::accessibilityTitleDescriptionComponent() const
{
    return localizedCategoryName();
}

QString QVZRItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    Q_UNUSED(omitsDescription)
    return QString();
}

// Joins name, description and content with commas, as in "Notes, Application". The description is
// left out when the name already ends with it in whatever case, so "My Application" is not
// followed by "Application" again.
QString QVZRItem::accessibilityTitle() const
{
    QString title = accessibilityTitleNameComponent();
    bool omitsDescription = false;
    // Asked before the description is added, though it is spoken last, because the answer also
    // says whether the description is to be omitted.
    const QString content = accessibilityTitleContentDescriptionComponent(&omitsDescription);
    if (!omitsDescription) {
        const QString description = accessibilityTitleDescriptionComponent();
        // An empty description adds no stray comma: the title ends with the empty string, so the
        // condition fails.
        if (!description.isNull() && !title.endsWith(description, Qt::CaseInsensitive))
            title += QStringLiteral(", ") + description;
    }
    if (!content.isNull())
        title += QStringLiteral(", ") + content;
    return title;
}

QString QVZRItem::accessibilityRole() const
{
    return QStringLiteral("ListItem");
}

QList<QColor> QVZRItem::labelColors() const
{
    return {};
}

QVImage QVZRItem::placeholderIconWithSize(const QSizeF &size)
{
    QVImage image = QVImage::imageWithSize(size, false, [](QPainter &painter, const QRectF &rect) {
        // A line one unit wide is centred on its path. Half a unit inside the edge it covers the
        // outermost row of the icon; on the edge itself, half of it would be cut off. The corner
        // radius is a quarter of the width, 8 for an icon of 32.
        const QRectF inset = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = rect.width() / 4;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, qRound(0.3 * 255)), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inset, radius, radius);
        painter.restore();
        return true;
    });
    image.setTemplate(true);
    return image;
}

QString QVZRItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QString();
}

QString QVZRItem::iconIdentifier(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QString();
}

QVZRIconDrawingHandler QVZRItem::iconDrawingHandler() const
{
    return nullptr;
}

// The flag is cleared before anything else, so a caller reads false for an item that knows nothing
// of templates. iconWithSize() asks this form, which makes a plain iconDrawingHandler() enough for
// an item that draws itself.
QVZRIconDrawingHandler QVZRItem::iconDrawingHandlerWithTemplateFlag(bool *isTemplate) const
{
    if (isTemplate)
        *isTemplate = false;
    return iconDrawingHandler();
}

bool QVZRItem::iconDrawingHandlerDrawsShadow() const
{
    return false;
}

// Tries the sources in order: the named image, the item's own drawing, the icon of its rule, and
// at last a null image. A name for which no image is found does not end the search.
QVImage QVZRItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const QString name = iconName(highlighted);
    if (!name.isNull()) {
        const QVImage image = QVZRItemIconImageNamed(name);
        if (!image.isNull())
            return image;
    }
    bool isTemplate = false;
    if (const QVZRIconDrawingHandler handler = iconDrawingHandlerWithTemplateFlag(&isTemplate)) {
        QVImage image;
        if (iconDrawingHandlerDrawsShadow()) {
            // Drawn once, now: the shadow is costly to draw on every show.
            const qreal scale = 2.0;
            // Twice the size in pixels, with the ratio set to match: an icon of 32 by 32 is drawn
            // into 64 by 64 pixels and still measures 32 by 32. The handler can go on working in
            // the icon's own units.
            QImage bitmap((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            bitmap.setDevicePixelRatio(scale);
            // A new bitmap holds arbitrary pixels, which would show wherever the handler does not
            // draw.
            bitmap.fill(Qt::transparent);
            {
                // The painter lives in a block of its own so that it has finished before the
                // bitmap is handed on.
                QPainter painter(&bitmap);
                // Drawn without the highlight, whatever was asked for: this picture is fixed at
                // this moment and does not follow a later change.
                handler(painter, false, QRectF(QPointF(0, 0), size));
            }
            image = QVImage(bitmap);
        } else {
            // The handler is captured by value because the drawing can happen after this method
            // has returned.
            image = QVImage::imageWithSize(size, false, [handler, highlighted](QPainter &painter, const QRectF &rect) {
                return handler(painter, highlighted, rect);
            });
        }
        image.setTemplate(isTemplate);
        return image;
    }
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule())
        return rule->ruleIcon(QVariant(highlighted));
    return QVImage();
}

// Does the work collected by setNeedsRefreshIcon(). The paths are a set, so a file marked several
// times is refreshed once, and the set is emptied afterwards so that the next call starts afresh.
void QVZRItem::refreshIconsIfNeeded()
{
    QSet<QString> &paths = pathsNeedingIconRefresh();
    for (const QString &path : std::as_const(paths))
        QVIconProvider::sharedInstance().refreshIconForFile(path);
    paths.clear();
}

// Just notes the path, which makes it cheap to call for many items; the icon stays as it is until
// refreshIconsIfNeeded() runs. An item without a file has nothing to note.
void QVZRItem::setNeedsRefreshIcon() const
{
    const QString itemPath = path();
    if (!itemPath.isEmpty())
        pathsNeedingIconRefresh().insert(itemPath);
}

QString QVZRItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return displayName();
}

QString QVZRItem::shortTitle() const
{
    return displayName();
}

QString QVZRItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return primaryDetail();
}

QString QVZRItem::subtitleSeparator() const
{
    return QStringLiteral("  %1  ").arg(QChar(0x2014));
}

Qt::TextElideMode QVZRItem::subtitleTruncation() const
{
    return Qt::ElideMiddle;
}

void QVZRItem::setEnforceShowItemListSubtitles(bool enforce)
{
    enforcedItemListSubtitles = enforce;
}

bool QVZRItem::enforceShowItemListSubtitles()
{
    return enforcedItemListSubtitles;
}

QString QVZRItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const
{
    Q_UNUSED(options)
    return titleForDisplayContext(context);
}

QString QVZRItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                    QVRange *emphasizedRange) const
{
    Q_UNUSED(emphasizedRange)
    return subtitleForDisplayContext(context);
}

// A list of information items shows no subtitles even when they are enforced, which is why that
// question comes before the enforcement flag and the user's setting.
bool QVZRItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo())
        return false;
    if (enforcedItemListSubtitles)
        return true;
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles"));
}

QString QVZRItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                               QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return QString();
}

// Fills in the kind while information is browsed, where items of different kinds stand together.
// The generic kind "Item" says nothing and is left out. In the other cases the output stays
// untouched, so the caller has to give it a starting value.
void QVZRItem::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                       const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (context && context->isBrowsingInfo() && categoryName() != QVZRItem::categoryName() && details)
        *details = localizedCategoryName();
}

Qt::TextElideMode QVZRItem::itemListSubtitleLineBreakMode() const
{
    return Qt::ElideMiddle;
}

// Uses the icon name without highlight, so the answer does not change when the row is selected; an
// item without an icon name is told apart by its category.
QString QVZRItem::itemListSubtitleVisibilityDiscriminator() const
{
    const QString name = iconName(false);
    return name.isNull() ? categoryName() : name;
}

// A file shows its plain path, another address its encoded form. The root folder shows nothing,
// and neither does an item without a URL.
QString QVZRItem::toolTip() const
{
    const QUrl url = URL();
    if (url.isEmpty())
        return QString();
    if (url.isLocalFile()) {
        const QString filePath = url.toLocalFile();
        return filePath == QLatin1String("/") ? QString() : filePath;
    }
    return url.toString(QUrl::FullyEncoded);
}

qint64 QVZRItem::singleItemListBehavior() const
{
    return 0;
}

// ---------------------------------------------------------------------------
// The index window.

std::shared_ptr<QVZRItem> QVZRItem::itemForRevealingInConfiguration() const
{
    // Asked first because this can be called before a shared store exists; there is nothing to
    // reveal then.
    if (!QVZRItemStore::hasSharedStore())
        return nullptr;
    return QVZRItemStore::sharedStore()->member(
        std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this())));
}

QString QVZRItem::tableDetailsString() const
{
    const QString subcategory = localizedSubcategoryName();
    return subcategory.isNull() ? localizedCategoryName() : subcategory;
}

bool QVZRItem::isTableDetailsStringDimmed() const
{
    return !isTableDetailsStringEditable();
}

// An invalid item is red whatever else is true of it. Otherwise details that cannot be edited take
// the disabled text colour.
QColor QVZRItem::tableDetailsTextColor() const
{
    if (!isValid())
        return QColor(Qt::red);
    const QPalette palette;
    return palette.color(isTableDetailsStringDimmed() ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}

// Editing needs a rule whose index is changed by hand. An item without a rule is not editable, and
// isTableDetailsStringDimmed() turns that into a dimmed text.
bool QVZRItem::isTableDetailsStringEditable() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule && rule->indexIsMutable();
}

QString QVZRItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Details"));
}

QString QVZRItem::inspectorDetailsString() const
{
    return QString();
}

QString QVZRItem::itemDescription() const
{
    return QString();
}

// Lists what applies to this item and leaves out the rest: the original name appears just beside
// an alias, the rule just when there is one, the last opening just when a valid date is kept. The
// search string is shown on a user default of its own.
QVOrderedDictionary<QString, QVariant> QVZRItem::labeledProperties() const
{
    QVOrderedDictionary<QString, QVariant> properties;
    properties.setObject(localizedCategoryName(), QVLocalizedString(QStringLiteral("Kind")));
    const QString alias = aliasName();
    if (!alias.isEmpty()) {
        properties.setObject(originalName(), QVLocalizedString(QStringLiteral("Original Name")));
        properties.setObject(alias, QVLocalizedString(QStringLiteral("Alias Name")));
    }
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule())
        properties.setObject(rule->name(), QVLocalizedString(QStringLiteral("Indexing Rule")));
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AAS_InspectSearchString")))
        properties.setObject(searchString(), QVLocalizedString(QStringLiteral("Search String")));
    const QDateTime usageDate = recentUsageDate();
    if (usageDate.isValid()) {
        properties.setObject(QVDateFormatter::localizedRelativeStringFromDate(usageDate, QVDateStyle::Full,
                                                                              QVDateStyle::Short),
                             QVLocalizedString(QStringLiteral("Last Opened")));
    }
    // A null string means that there is no such row, whereas an empty one gives a row with an
    // empty value.
    const QString details = inspectorDetailsString();
    if (!details.isNull())
        properties.setObject(details, inspectorDetailsLabel());
    return properties;
}

// ---------------------------------------------------------------------------
// How an item opens, reveals and is sent: launch options from the held keys,
// the command titles by modifier keys, the default open, revealing in the
// file browser with the verification of paths, the preferred send-to targets
// and the location accessors.

namespace {

bool userDefault(const char *key)
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QLatin1String(key));
}

QString itemText(const char *key)
{
    return QVLocalizedString(QLatin1String(key));
}

QString localizedFormat(const char *key, const QString &argument)
{
    return QVStringWithFormat(itemText(key), {argument});
}

// A missing title stays missing. Without this test a command that does not exist would come out as
// a bare "and Hide Others" and look available.
QString withHideOthers(const QString &title)
{
    return title.isNull() ? QString() : title + u' ' + itemText("and Hide Others");
}

// A file, or a link whatever it points to; the path keeps its bytes.
bool fileExists(const QString &path)
{
    struct stat status;
    // lstat() looks at the link itself, so a link whose target is gone still counts as existing
    // and can be revealed. The empty path is refused without asking the system.
    return !path.isEmpty() && ::lstat(QVEncodeFileName(path).constData(), &status) == 0;
}

// Where revealed paths go: the file browser, unless a test listens.
std::function<void(const QStringList &, bool, bool)> &pathRevealer()
{
    // An empty function means that the real file browser is used. The two flags are, in this
    // order, the use of the current window and the hiding of other applications.
    static std::function<void(const QStringList &, bool, bool)> revealer;
    return revealer;
}

// Every path must exist; at the first missing one the user is told, and the
// answer is nothing. The rule of the item (null for none) offers a rescan when
// its index is not edited by hand.
std::optional<QStringList> verifyPaths(const QStringList &paths, const std::shared_ptr<QVZRItemRule> &rule)
{
    // Stops at the first missing path, so the user sees one message and not one for each file. The
    // message is modal: the caller waits here until it is answered.
    for (const QString &path : paths) {
        if (fileExists(path))
            continue;
        QVAlertRequest request;
        request.style = QVAlertRequest::Style::warning;
        request.messageText = localizedFormat("_fileNotFoundAlertMessageFormat %@",
                                              stringByAbbreviatingWithTildeInPath(path));
        request.informativeText = itemText("_fileNotFoundAlertInfo");
        const bool offersRescan = rule && !rule->indexIsMutable();
        if (offersRescan) {
            request.informativeText += u' ' + itemText("_fileNotFoundAlertAdditionalInfo");
            request.buttonTitles = {itemText("_fileNotFoundAlertDefaultButton"), itemText("Cancel")};
        } else {
            request.buttonTitles = {itemText("OK")};
        }
        const int answer = QVRunModalAlert(request);
        // Answer 0 is the first button. That is the rescan just when the rescan was offered; with
        // the plain message the same number belongs to "OK", so both conditions are needed.
        if (offersRescan && answer == 0)
            rule->updateIndexForReason(QStringLiteral("invalid index item"));
        return std::nullopt;
    }
    // An empty list of paths gets here too and comes back as an empty list, which differs from no
    // value: nothing was missing. revealItems() therefore tests for items without paths itself.
    return paths;
}

} // namespace

void QVZRItemSetPathRevealerForTesting(std::function<void(const QStringList &, bool, bool)> revealer)
{
    pathRevealer() = std::move(revealer);
}

bool QVZRItem::isScriptAction() const
{
    return false;
}

QString QVZRItem::nonLocalizedActionName() const
{
    return originalName();
}

bool QVZRItem::prepareToOpen()
{
    return true;
}

// Follows the order in which openItem() decides: text input before children. The title would
// promise the wrong thing if the two orders came apart.
QString QVZRItem::openActionName() const
{
    if (defaultTextInputHandler())
        return itemText("Enter Text");
    if (hasChildren())
        return localizedFormat("Browse %@", displayName());
    return itemText("Open");
}

// Null means that the key combination has no title of its own. For Option alone
// defaultActionNameForModifierFlags() then builds one from the plain open title; the other
// combinations simply have no command.
QString QVZRItem::optionOpenActionName() const
{
    return QString();
}

QString QVZRItem::controlOpenActionName() const
{
    return QString();
}

QString QVZRItem::shiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::optionShiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::controlShiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::preferredApplication() const
{
    return QString();
}

// The shown name of the application without its extension, or null when the item has no file or no
// application opens it. openWithDefaultApplicationActionName() passes the null on, so the command
// disappears.
QString QVZRItem::defaultApplicationName() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty())
        return QString();
    const QString application = QVApplicationLauncher::defaultApplicationForURL(QVFileURLForPath(itemPath));
    if (application.isEmpty())
        return QString();
    return stringByDeletingPathExtension(displayNameAtPath(application));
}

QString QVZRItem::openWithDefaultApplicationActionName() const
{
    const QString name = defaultApplicationName();
    return name.isNull() ? QString() : localizedFormat("Open with %@", name);
}

bool QVZRItem::shouldSwapShiftAndControlAction() const
{
    return false;
}

// Finds the title of what the held keys would do. Combinations without Command name a way of
// opening, those with Command a way of revealing. A null title stands for a combination that does
// nothing.
QString QVZRItem::defaultActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    const QVZRLaunchOptions keys = QVZRCompactModifierFlags(modifiers);
    constexpr QVZRLaunchOptions command = QVZRLaunchOptionCommand;
    constexpr QVZRLaunchOptions option = QVZRLaunchOptionOption;
    constexpr QVZRLaunchOptions shift = QVZRLaunchOptionShift;
    constexpr QVZRLaunchOptions control = QVZRLaunchOptionControl;
    switch (keys) {
    case 0:
        return openActionName();
    case shift:
        return shiftOpenActionName();
    case control:
        return controlOpenActionName();
    case control | shift:
        return controlShiftOpenActionName();
    case option: {
        const QString title = optionOpenActionName();
        return title.isNull() ? withHideOthers(openActionName()) : title;
    }
    case option | shift:
        return optionShiftOpenActionName();
    // Answered ahead of the check below, so an item without files can still offer a command for
    // Command and Control.
    case command | control:
        return controlRevealActionName();
    default:
        break;
    }
    // canBeRevealed() looks at the disk for each path, so it comes after the cheap test for
    // Command and after the combinations that do not need it. What is left without Command, such
    // as Control and Option, has no title.
    if (!(keys & command) || !canBeRevealed())
        return QString();
    switch (keys) {
    case command:
        return revealActionName();
    case command | shift:
        return shiftRevealActionName();
    case command | option:
        return withHideOthers(revealActionName());
    case command | option | shift:
        return withHideOthers(shiftRevealActionName());
    default:
        return QString();
    }
}

// Keeps the held keys as they are and adds at most the instant-open bit.
// launchOptionsForModifierFlags() goes further and translates the keys into what they mean.
QVZRLaunchOptions QVZRItem::compactLaunchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen)
{
    return QVZRCompactModifierFlags(modifiers) | (instantOpen ? QVZRLaunchOptions(QVZRLaunchOptionInstantOpen) : 0);
}

QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers)
{
    QVZRLaunchOptions options = QVZRCompactModifierFlags(modifiers);
    const bool option = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Option alone gives HideOthers and, below, Alternate. When the user hides others by default,
    // Shift holds that back, but Option wins over Shift when both are held.
    if (option || (userDefault("HideOthersByDefault") && !shift))
        options |= QVZRLaunchOptionHideOthers;
    if (modifiers & Qt::MetaModifier)
        options |= QVZRLaunchOptionReveal;
    if (shift)
        options |= QVZRLaunchOptionUseCurrentBrowserWindow;
    if (option)
        options |= QVZRLaunchOptionAlternate;
    return options;
}

Qt::KeyboardModifiers QVZRItem::modifierFlagsFromLaunchOptions(QVZRLaunchOptions options)
{
    return QVZRModifierFlagsFromCompactFlags(options);
}

// Adds what depends on the item to the translation of the keys. The two user settings are looked
// at just for an item with files, since windows and folders mean nothing to the others.
QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const
{
    QVZRLaunchOptions options = QVZRItem::launchOptionsForModifierFlags(modifiers);
    if (instantOpen)
        options |= QVZRLaunchOptionInstantOpen;
    if (!paths().isEmpty()) {
        // Exclusive or, so that the setting swaps the meaning of Shift. With the setting on,
        // opening without Shift sets the bit and opening with Shift clears it; with the setting
        // off, Shift alone sets it.
        if (userDefault("UseCurrentFileBrowserWindow"))
            options ^= QVZRLaunchOptionUseCurrentBrowserWindow;
        // The type is asked for last but one, after the cheap flag, because itemType() has to look
        // at the file itself.
        if (instantOpen && QVFileTypeIsContainer(itemType()) && userDefault("InstantOpenBrowseFolders"))
            options |= QVZRLaunchOptionBrowseFolders;
    }
    return options;
}

// ---------------------------------------------------------------------------
// Revealing.

bool QVZRItem::canRevealItems(const QVZRItemList &items)
{
    // Every path of every item must exist. Nothing is shown to the user here, unlike in
    // verifiedPaths(), so this can be asked while titles are made. An empty list of items passes.
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const QStringList itemPaths = item->paths();
        if (itemPaths.isEmpty())
            return false;
        if (!std::all_of(itemPaths.cbegin(), itemPaths.cend(), fileExists))
            return false;
    }
    return true;
}

// All or nothing: the paths are collected first, and one item without paths or with a missing file
// ends the method before the file browser is called.
QVZRActionResponse QVZRItem::revealItems(const QVZRItemList &items, QVZRLaunchOptions options)
{
    QStringList revealed;
    QSet<QString> seen;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        // An item without paths has nothing to verify and nothing to show.
        if (item->paths().isEmpty())
            return QVZRActionResponseNone;
        const std::optional<QStringList> verified = item->verifiedPaths();
        if (!verified)
            return QVZRActionResponseNone;
        for (const QString &path : *verified) {
            // Items can share files. The set finds repetitions and the list keeps the order: paths
            // a and b of one item and b and c of the next are revealed as a, b, c.
            if (!seen.contains(path)) {
                seen.insert(path);
                revealed.append(path);
            }
        }
    }
    const bool useCurrentWindow = options & QVZRLaunchOptionUseCurrentBrowserWindow;
    const bool hideOthers = options & QVZRLaunchOptionHideOthers;
    if (pathRevealer())
        pathRevealer()(revealed, useCurrentWindow, hideOthers);
    else
        QVFileBrowserServices::sharedInstance().revealPaths(revealed, useCurrentWindow, hideOthers);
    return QVZRActionResponseDone;
}

// The item must already be held by a shared pointer, as in the other methods that hand themselves
// on; shared_from_this() throws otherwise. The cast removes the const that a const method puts on
// that pointer.
bool QVZRItem::canBeRevealed() const
{
    return canRevealItems({std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(
        shared_from_this()))});
}

QVZRActionResponse QVZRItem::revealWithOptions(QVZRLaunchOptions options)
{
    return revealItems({std::static_pointer_cast<QVZRItem>(shared_from_this())}, options);
}

QString QVZRItem::revealActionName() const
{
    if (!paths().isEmpty())
        return QVFileBrowserServices::sharedInstance().revealActionName();
    return itemText("Reveal");
}

// Offered for exactly one path. The title is not tied to the key but to the outcome: the launch
// options for Shift are worked out first, so with "UseCurrentFileBrowserWindow" on the command
// names the new window.
QString QVZRItem::shiftRevealActionName() const
{
    if (paths().size() != 1)
        return QString();
    QVFileBrowserServices &browser = QVFileBrowserServices::sharedInstance();
    if (launchOptionsForModifierFlags(Qt::ShiftModifier, false) & QVZRLaunchOptionUseCurrentBrowserWindow)
        return browser.revealInCurrentWindowActionName();
    return browser.revealInNewWindowActionName();
}

QString QVZRItem::controlRevealActionName() const
{
    return QString();
}

// ---------------------------------------------------------------------------
// Sending.

QUrl QVZRItem::sendToSourceTemplateURL() const
{
    return URL();
}

bool QVZRItem::canBeSent() const
{
    return true;
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    return shortTitle();
}

// Earlier targets come first in the order of the habits, then the applications that fit the item's
// URL. Because the earlier ones are placed first, an application among them keeps its place and is
// not repeated below.
QVZRItemList QVZRItem::preferredSendToTargetItems() const
{
    static const QString pathItemPrefix = QStringLiteral("QVZRPathItem:");
    QVZRItemList targets;
    const QStringList identifiers = QVZRHabits::defaultHabits().registeredSendToTargetItemIdentifiersForSourceItem(*this);
    if (!identifiers.isEmpty()) {
        // One walk over the index looks for all wanted identifiers together. The walk meets them
        // in the index's order, so they are put into a hash and read back below in the order of
        // preference.
        const QSet<QString> wanted(identifiers.cbegin(), identifiers.cend());
        QHash<QString, std::shared_ptr<QVZRItem>> resolved;
        const std::unique_ptr<QVZRItemEnumerator> enumerator = configuration()->indexEnumeratorWithOptions(53);
        while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
            const QString identifier = (*item)->itemIdentifier().toString();
            // If an identifier turns up again, the item met first stands.
            if (wanted.contains(identifier) && !resolved.contains(identifier))
                resolved.insert(identifier, *item);
        }
        for (const QString &identifier : identifiers) {
            if (const std::shared_ptr<QVZRItem> item = resolved.value(identifier)) {
                targets.append(item);
            } else if (identifier.startsWith(pathItemPrefix)) {
                // A file that is no longer indexed is made from its identifier:
                // "QVZRPathItem:~/bin/tool" loses the prefix, and the tilde becomes the home
                // folder. If the file is gone the target is skipped, as are identifiers of other
                // kinds that the index does not know.
                const QString targetPath = stringByExpandingHomeTildeInPath(identifier.mid(pathItemPrefix.size()));
                if (fileExists(targetPath)) {
                    if (std::shared_ptr<QVZRItem> item = itemWithPath(targetPath, QString()))
                        targets.append(item);
                }
            }
        }
    }

    // An item without a URL has no use for applications that open one, so its earlier targets are
    // the whole answer.
    const QUrl url = sendToSourceTemplateURL();
    if (url.isEmpty())
        return targets;

    // Every application that opens the URL and is indexed, and for a folder
    // the terminals; applications of the same name tell themselves apart.
    QStringList applicationPaths;
    const QString defaultApplication = QVApplicationLauncher::defaultApplicationForURL(url);
    if (const std::shared_ptr<QVZRItem> applications
        = configuration()->categoryWithName(QVFile::localizedTypeDescriptionForFileType(QVFileTypeApplication))) {
        // The paths of the indexed applications as a set, so that each application the system
        // names for the URL can be tested without searching the category again. Without the
        // category no application is taken over here.
        QSet<QString> indexed;
        for (const std::shared_ptr<QVZRItem> &application : applications->children()) {
            if (const QString applicationPath = application->path(); !applicationPath.isEmpty())
                indexed.insert(applicationPath);
        }
        for (const QString &applicationPath : QVApplicationLauncher::applicationsForURL(url)) {
            if (indexed.contains(applicationPath))
                applicationPaths.append(applicationPath);
        }
    }
    // Terminals are added without asking the index, and just for a folder on disk. One that is
    // already in the list as an application for the URL is not added twice.
    if (url.isLocalFile() && QFileInfo(QVPathForFileURL(url)).isDir()) {
        for (const QString &terminal : QVTerminalServices::sharedInstance().terminalApplicationPaths()) {
            if (!applicationPaths.contains(terminal))
                applicationPaths.append(terminal);
        }
    }
    QVZRItemList candidates
        = QVZREquallyNamedPathItem::equallyNamedItemsWithPaths(applicationPaths).value_or(QVZRItemList());
    // Sorted by name first; the partition after it then moves the default application to the front
    // and leaves the others in place. With A, B and C and the default C the result is C, A, B. The
    // opposite order of steps would sort the default back among the rest.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        return a->compareNameAscending(*b) == QVComparisonResult::Ascending;
    });
    const auto isDefault = [&defaultApplication](const std::shared_ptr<QVZRItem> &item) {
        return !defaultApplication.isEmpty() && item->path() == defaultApplication;
    };
    std::stable_partition(candidates.begin(), candidates.end(), isDefault);
    for (const std::shared_ptr<QVZRItem> &candidate : std::as_const(candidates)) {
        // Compared with isEqual(), so an application that was resolved from the habits and the
        // candidate made for the same one are recognised as the same item even though they are two
        // objects.
        const bool listed = std::any_of(targets.cbegin(), targets.cend(),
                                        [&candidate](const auto &target) { return target->isEqual(*candidate); });
        if (!listed)
            targets.append(candidate);
    }
    return targets;
}

bool QVZRItem::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    Q_UNUSED(argument)
    return true;
}

bool QVZRItem::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return true;
}

std::shared_ptr<QVZRItem> QVZRItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return nullptr;
}

void QVZRItem::didOpenWithApplication(const QString &applicationPath)
{
    Q_UNUSED(applicationPath)
}

QVZRActionResponse QVZRItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                  const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                                  QVZRItemList *items)
{
    return openItem(std::static_pointer_cast<QVZRItem>(shared_from_this()), context, argument, options, items);
}

// With an argument the item takes the argument's text as its input; without one it asks for text,
// shows its children or fails. A subclass with an action of its own has to act before it comes
// here, as this method starts none.
QVZRActionResponse QVZRItem::openItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context,
                                      const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                      QVZRItemList *items)
{
    if (!item)
        return QVZRActionResponseFailed;
    const std::shared_ptr<QVZRTextInputHandler> handler = item->defaultTextInputHandler();
    if (argument) {
        const QString text = argument->pasteboardString();
        // An argument that has no text, or an item that takes none, ends as a failure. It does not
        // fall through to browsing, which would silently ignore what was sent.
        if (text.isEmpty() || !handler)
            return QVZRActionResponseFailed;
        // The text enters the history before it is carried out, so it is there to be used again
        // whatever the commit answers.
        handler->registerTextInputHistoryString(text);
        const quint64 result = handler->commitTextInputWithString(text, options, items);
        // The result is a set of bits and more than one can be set, so the order of the tests is a
        // ranking: reloading the list, then done, then hiding.
        if (result & QVZRTextInputCommitReloadList)
            return QVZRActionResponseReloadList;
        if (result & QVZRTextInputCommitDone)
            return QVZRActionResponseDone;
        if (result & (QVZRTextInputCommitHideWindow | QVZRTextInputCommitHideApplication))
            return QVZRActionResponseDoneHideApplication;
        // No known bit is set, as with the 0 of the item's own commitTextInputWithString(): the
        // results are in the items that were handed back.
        return QVZRActionResponseShowResultItems;
    }
    if (handler)
        return QVZRActionResponseEnterText;
    // Asked with the context and without browse options. Since an item has no children by default,
    // opening a plain item without a text handler ends as a failure.
    if (item->hasChildrenForDisplayContext(context, 0))
        return QVZRActionResponseBrowseChildren;
    return QVZRActionResponseFailed;
}

QString QVZRItem::actionHandlerClassForMultipleSelection() const
{
    return QString();
}

bool QVZRItem::shouldOpenItems(const QVZRItemList &items, const QString &applicationPath, QVZRLaunchOptions options)
{
    Q_UNUSED(items)
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return true;
}

bool QVZRItem::acceptsArgumentWhenOpeningMultipleSelection()
{
    return false;
}

QVZRActionResponse QVZRItem::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                       const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                       QVZRItemList *returnedItems)
{
    Q_UNUSED(items)
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(returnedItems)
    return QVZRActionResponseFailed;
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(targetItems)
    Q_UNUSED(modifiers)
    return QString();
}

QString QVZRItem::indexTableActionName() const
{
    return openActionName();
}

// Opens the item the plain way: no context, no argument, no held keys and nowhere to put resulting
// items. The response is dropped.
void QVZRItem::performIndexTableAction()
{
    openInDisplayContext(nullptr, nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Location.

QUrl QVZRItem::URL() const
{
    return QUrl();
}

QList<QUrl> QVZRItem::URLs() const
{
    const QUrl url = URL();
    return url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url};
}

// The path of a file URL, or null for other addresses. The test on local files keeps the path part
// of a web address from being taken for a file.
QString QVZRItem::path() const
{
    const QUrl url = URL();
    if (!url.isLocalFile())
        return QString();
    const QString filePath = QVPathForFileURL(url);
    return filePath.isEmpty() ? QString() : filePath;
}

QString QVZRItem::parentFolderPath() const
{
    return stringByDeletingLastPathComponent(path());
}

QStringList QVZRItem::paths() const
{
    const QString itemPath = path();
    return itemPath.isEmpty() ? QStringList() : QStringList{itemPath};
}

// The last of the item's verified paths, or null if it has none or one of them is missing.
// Verifying can put up a message, so this is for a command the user gave and not for drawing a
// row.
QString QVZRItem::verifiedPath() const
{
    const std::optional<QStringList> verified = verifiedPaths();
    return verified && !verified->isEmpty() ? verified->last() : QString();
}

// Passes on the item's rule, with which the message about a missing file can offer a rescan. The
// form for plain paths knows no rule and just reports the file as missing.
std::optional<QStringList> QVZRItem::verifiedPaths() const
{
    return verifyPaths(paths(), indexingRule());
}

std::optional<QStringList> QVZRItem::verifiedPaths(const QStringList &paths)
{
    return verifyPaths(paths, nullptr);
}

QString QVZRItem::resolvedPath() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty())
        return itemPath;
    // First the alias file, then the symbolic links, because the target of an alias can itself lie
    // behind a link.
    const QString resolved = QVResolvedAliasPath(itemPath);
    return stringByResolvingSymlinksInPathUsingRealpath(resolved);
}

// The type of a file is that of what it resolves to, and unknown when it cannot be told, so a file
// is not left without a type. Other URLs have their scheme with a colon as type, such as "https:"
// or "mailto:", and an item without a URL has none.
QString QVZRItem::itemType() const
{
    const QUrl url = URL();
    if (url.isEmpty())
        return QString();
    if (url.isLocalFile()) {
        const QString type = QVFile::uniqueFileType(QVFile::typeOfResolvedFileAtPath(QVPathForFileURL(url)));
        return type.isEmpty() ? QVFileTypeUnknown : type;
    }
    // Many items share a few schemes. Handing back the string from this set lets them share its
    // characters, and the lock is there because the set is common to all items and threads.
    static QMutex internLock;
    static QSet<QString> interned;
    const QString type = url.scheme() + u':';
    QMutexLocker locker(&internLock);
    const auto it = interned.constFind(type);
    if (it != interned.cend())
        return *it;
    interned.insert(type);
    return type;
}

bool QVZRItem::shouldPreserveFilenameExtensionOnRename() const
{
    return false;
}

bool QVZRItem::providesPathWhenParticipatingInMultipleSelection() const
{
    return false;
}

QList<QUrl> QVZRItem::URLsParticipatingInMultipleSelection() const
{
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::itemWithPath(const QString &path, const QString &type)
{
    return QVClassRegistry<QVZRItem, QString, QString>::create<QVZRPathItem>(path, type);
}

// ---------------------------------------------------------------------------
// What an item does besides opening: takes typed text through a text input
// handler, writes itself to pasteboards (at once or lazily), names its copy
// commands, offers Quick Look and Large Type, and tells what the Space key
// does.

namespace {

// The title of a command for a subject: the format with the subject, the
// plain title for an empty subject, none without subject.
QString titleForSubject(const QString &subject, const char *format, const char *plainTitle)
{
    if (subject.isNull())
        return QString();
    if (subject.isEmpty())
        return itemText(plainTitle);
    return QVStringWithFormat(itemText(format), {subject});
}

} // namespace

// ---------------------------------------------------------------------------
// Text input.

QString QVZRItem::defaultTextInputHandlerClass() const
{
    return QString();
}

// Derived from the class name, so an item that names a handler class allows text input without
// saying so again. The two answers cannot contradict each other this way.
bool QVZRItem::allowsTextInput() const
{
    return !defaultTextInputHandlerClass().isNull();
}

bool QVZRItem::allowsInstantReuseOfLastTextInputString() const
{
    return false;
}

// The handler gets the item itself and is asked of the shared factory by name. Null when the item
// names no class; openItem() and openActionName() take that as "no text input".
std::shared_ptr<QVZRTextInputHandler> QVZRItem::defaultTextInputHandler() const
{
    const QString handlerClass = defaultTextInputHandlerClass();
    if (handlerClass.isNull())
        return nullptr;
    return QVZRTextInputHandlerFactory::sharedFactory().handlerWithClassName(
        handlerClass, std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this())));
}

std::shared_ptr<QVZRTextInputHandler> QVZRItem::alternativeTextInputHandler() const
{
    return nullptr;
}

QString QVZRItem::textSearchTitle() const
{
    return QString();
}

bool QVZRItem::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    Q_UNUSED(string)
    Q_UNUSED(selectedRange)
    return false;
}

QVZRItemList QVZRItem::itemsForTextInputString(const QString &string) const
{
    Q_UNUSED(string)
    return {};
}

qint64 QVZRItem::textInputSuggestionReplacementBehavior() const
{
    return 0;
}

// Hands back the items for the text and answers 0, which sets none of the bits that openItem()
// tests, so the items are shown as results. The caller may pass null when it does not want them.
quint64 QVZRItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(options)
    if (items)
        *items = itemsForTextInputString(string);
    return 0;
}

// ---------------------------------------------------------------------------
// Pasteboard.

QStringList QVZRItem::writableTypesForPasteboard(const QVPasteboard &pasteboard) const
{
    return availableTypesForPasteboard(&pasteboard, std::nullopt);
}

// The value for a pasteboard that asks later, one type at a time. An invalid value says that the
// item has nothing of that type.
QVariant QVZRItem::pasteboardPropertyListForType(const QString &type) const
{
    if (type == QVPasteboardTypeString) {
        const QString string = pasteboardString();
        return string.isNull() ? QVariant() : QVariant(string);
    }
    if (type == QVPasteboardTypeURL) {
        const QUrl url = pasteboardURL();
        return url.isEmpty() ? QVariant() : QVariant(url.toString(QUrl::FullyEncoded));
    }
    if (type == QVPasteboardTypeFileURL) {
        const QStringList filenames = pasteboardFilenames();
        // One value can carry one file, so an item with several files gives the first here;
        // providePasteboardDataForType() writes them all.
        return filenames.isEmpty() ? QVariant()
                                   : QVariant(QUrl::fromLocalFile(filenames.first()).toString(QUrl::FullyEncoded));
    }
    return QVariant();
}

QVZRItemList QVZRItem::pasteboardWriterItems() const
{
    return {std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))};
}

// One line for each file, or the shown name for an item without files. With both settings on, a
// folder Docs in the home folder is written as "~/Docs/" in quotes.
QString QVZRItem::pasteboardString() const
{
    const QStringList itemPaths = paths();
    if (itemPaths.isEmpty())
        return displayName();
    const bool abbreviate = userDefault("AbbreviateFilePaths");
    const bool quote = userDefault("_QuoteFilePaths");
    QStringList lines;
    lines.reserve(itemPaths.size());
    for (const QString &itemPath : itemPaths) {
        QString line = abbreviate ? stringByAbbreviatingWithTildeInPath(itemPath) : itemPath;
        // The type is asked of the path itself: an abbreviated path names no
        // file, and a folder would lose its slash.
        if (QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(itemPath)) && !line.endsWith(u'/'))
            line += u'/';
        // Quoted last, so that the slash of a folder and the tilde both stand between the quotes.
        if (quote)
            line = u'"' + line + u'"';
        lines.append(line);
    }
    return lines.join(u'\n');
}

QUrl QVZRItem::pasteboardURL() const
{
    return QUrl();
}

QStringList QVZRItem::pasteboardFilenames() const
{
    return paths();
}

// The types are listed in a fixed order, files, then URL, then text, and writeToPasteboard()
// writes them in this order whatever order was asked for. No list of types means that all are
// wanted; an empty list inside the optional would match none.
QStringList QVZRItem::availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                  const std::optional<QStringList> &types) const
{
    const auto requested = [&types](const QString &type) { return !types || types->contains(type); };
    QStringList available;
    if (requested(QVPasteboardTypeFileURL) && !pasteboardFilenames().isEmpty())
        available.append(QVPasteboardTypeFileURL);
    if (requested(QVPasteboardTypeURL) && !pasteboardURL().isEmpty())
        available.append(QVPasteboardTypeURL);
    // A dragged file carries no text: the drop target would take the text
    // instead of the file.
    const bool draggedFile = pasteboard && pasteboard->isDragPasteboard() && !path().isEmpty();
    if (requested(QVPasteboardTypeString) && !draggedFile && !pasteboardString().isNull())
        available.append(QVPasteboardTypeString);
    return available;
}

// Writes one type and answers whether there was something to write. The availability test uses the
// same sources, so a type that it lists finds its content here.
bool QVZRItem::providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const
{
    if (type == QVPasteboardTypeFileURL) {
        const QStringList filenames = pasteboardFilenames();
        if (filenames.isEmpty())
            return false;
        setPaths(pasteboard, filenames);
        return true;
    }
    if (type == QVPasteboardTypeString) {
        const QString string = pasteboardString();
        if (string.isNull())
            return false;
        setString(pasteboard, string);
        return true;
    }
    if (type == QVPasteboardTypeURL) {
        // The qualified call below is needed because the local list has the same name as the
        // function and is already in scope in its own initializer.
        const QUrl url = pasteboardURL();
        if (url.isEmpty())
            return false;
        // File URLs and URLs travel in one list: add to what is there.
        QList<QUrl> urls = zinnor::urls(pasteboard).value_or(QList<QUrl>());
        // A file URL and a URL of the same address would otherwise stand in the list twice.
        if (!urls.contains(url))
            urls.append(url);
        setURLs(pasteboard, urls);
        return true;
    }
    return false;
}

// Asked without a pasteboard, so the rule against text on a dragged file does not apply: this
// tells what the item has, not what a particular drag would carry.
bool QVZRItem::providesPasteboardDataForType(const QString &type) const
{
    return !availableTypesForPasteboard(nullptr, QStringList{type}).isEmpty();
}

bool QVZRItem::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    // No types asked for: every type the item has (a copy, a drag).
    const QStringList available
        = availableTypesForPasteboard(&pasteboard, types.isEmpty() ? std::nullopt : std::optional(types));
    // Decided before the pasteboard is cleared. An item with nothing to offer leaves the user's
    // earlier contents in place.
    if (available.isEmpty())
        return false;
    // A named object lives until the method ends and so covers the clearing and all the types; an
    // unnamed one would be gone at the end of this line.
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    for (const QString &type : available)
        providePasteboardDataForType(pasteboard, type);
    return true;
}

bool QVZRItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    const QString itemPath = path();
    return !itemPath.isEmpty() && QVInterApplicationServices::copyContentsOfFile(itemPath, pasteboard);
}

// ---------------------------------------------------------------------------
// Copy titles.

QString QVZRItem::copyActionSubject() const
{
    const QStringList itemPaths = paths();
    if (itemPaths.size() >= 2)
        return itemText("Items");
    if (itemPaths.size() == 1)
        return itemText(QVFileTypeIsContainer(itemType()) ? "Folder" : "File");
    return itemText("Name");
}

QString QVZRItem::copyActionName() const
{
    return copyActionNameForSubject(copyActionSubject());
}

QString QVZRItem::copyPasteActionName() const
{
    return copyPasteActionNameForSubject(copyActionSubject());
}

// Null when the item has no file or its contents cannot be copied. Both alternative titles pass
// through this subject, so the command vanishes in either form.
QString QVZRItem::alternativeCopyActionSubject() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty() || !QVInterApplicationServices::canCopyContentsOfFile(itemPath))
        return QString();
    return itemText("File Contents");
}

QString QVZRItem::alternativeCopyActionName() const
{
    return copyActionNameForSubject(alternativeCopyActionSubject());
}

QString QVZRItem::alternativeCopyPasteActionName() const
{
    return copyPasteActionNameForSubject(alternativeCopyActionSubject());
}

QString QVZRItem::copyActionNameForSubject(const QString &subject)
{
    return titleForSubject(subject, "Copy %@", "Copy");
}

QString QVZRItem::copyPasteActionNameForSubject(const QString &subject)
{
    return titleForSubject(subject, "Copy and Paste %@", "Copy and Paste");
}

std::shared_ptr<QVZRItem> QVZRItem::createNewContentAction() const
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Quick Look, Large Type, Space key, context menu.

QList<QUrl> QVZRItem::quickLookURLs() const
{
    const QStringList itemPaths = paths();
    return itemPaths.isEmpty() ? QList<QUrl>() : QVExistingFileURLsForPaths(itemPaths);
}

// Large Type shows the same text that a copy would put on the pasteboard. Without text the map is
// empty, not a map with an empty string.
QVariantMap QVZRItem::quickLookLargeTypeProperties() const
{
    const QString string = pasteboardString();
    if (string.isEmpty())
        return {};
    return {{QVZRLargeType::stringKey(), string}};
}

// Text input goes before children, as in openItem(), and Quick Look is what remains for an item
// that has neither.
QVZRSpaceKeyAction QVZRItem::spaceKeyActionForChildren(bool hasChildren,
                                                       const QVZRTextInputHandler *textInputHandler) const
{
    if (textInputHandler)
        return QVZRSpaceKeyActionTextInput;
    return hasChildren ? QVZRSpaceKeyActionShowChildren : QVZRSpaceKeyActionQuickLook;
}

// An item with files also has a folder in which a new one can be made; the command that includes
// the selection follows this answer.
bool QVZRItem::allowsNewFolderAction() const
{
    return !paths().isEmpty();
}

bool QVZRItem::allowsNewFolderWithSelectionAction() const
{
    return allowsNewFolderAction();
}

QList<QAction *> QVZRItem::additionalContextMenuItems() const
{
    return {};
}

// ---------------------------------------------------------------------------
// How an item is browsed: its children and siblings, the way back to its
// parent, and its information items.

namespace {

// Room for the category names of one item in its information.
constexpr qsizetype maximumCategoryNames = 8;

} // namespace

bool QVZRItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

bool QVZRItem::hasDescendants() const
{
    return false;
}

// An item without children of its own. hasChildrenForDisplayContext() has to be changed together
// with this method, since openItem() trusts that answer and does not fetch the children to find
// out.
QVZRItemList QVZRItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return {};
}

quint64 QVZRItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    return QVZRBrowseOptionSubsearch;
}

qint64 QVZRItem::itemListMode() const
{
    return 1;
}

// The parent for browsing, which goes further than the parent object: an item that hangs directly
// on a rule has that rule's item as parent. This gives the way back and the siblings a starting
// point for top-level items too.
std::shared_ptr<QVZRItem> QVZRItem::parentItem() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    if (parent && parent->isItem())
        return std::static_pointer_cast<QVZRItem>(parent);
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return nullptr;
    std::shared_ptr<QVZRItem> ruleItem = rule->ruleItem();
    // The rule item is the top of browsing: it is not its own parent.
    return ruleItem.get() == this ? nullptr : ruleItem;
}

QVZRItemList QVZRItem::parentItems() const
{
    const std::shared_ptr<QVZRItem> parent = parentItem();
    return parent ? QVZRItemList{parent} : QVZRItemList();
}

// The list in which the item stands, fetched as the children of its parent. An item without a
// parent, or one whose parent lists nothing, stands alone, so the result is never empty.
QVZRItemList QVZRItem::siblings(quint64 browseOptions) const
{
    if (const std::shared_ptr<QVZRItem> parent = parentItem()) {
        QVZRItemList items = parent->children(browseOptions);
        if (!items.isEmpty())
            return items;
    }
    return {std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))};
}

std::shared_ptr<QVZRItem> QVZRItem::nameInfoItem() const
{
    return QVZRInfoItem::infoItemWithString(displayName(), QVLocalizedString(QStringLiteral("Name")),
                                            QVZRInfoItemTypeName,
                                            std::const_pointer_cast<QVZRObject>(shared_from_this()));
}

QVZRItemList QVZRItem::contentItems() const
{
    return {};
}

QVZRItemList QVZRItem::additionalInfoItems() const
{
    return {};
}

// Puts together the information list: the contents, the name, what the kind adds, the categories,
// and last the item of the rule that indexed it.
QVZRItemList QVZRItem::infoItems() const
{
    QVZRItemList items = contentItems();
    items.append(nameInfoItem());
    items.append(additionalInfoItems());

    const QString plainCategory = QVZRItem::categoryName();
    const QStringList names = categoryNames(maximumCategoryNames);
    const std::shared_ptr<QVZRObject> self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    // Walked backwards, because categoryNames() goes from general to special and the list should
    // begin with the special one. The generic "Item" is passed over.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (*it == plainCategory)
            continue;
        const std::shared_ptr<QVZRItem> category = configuration()->categoryWithName(*it);
        // A category with children is added as itself, so the user can go on browsing from there.
        // One that the store does not know, or that is empty, would lead nowhere and becomes a
        // line of text labelled as the kind.
        if (category && category->hasChildren())
            items.append(category);
        else
            items.append(QVZRInfoItem::infoItemWithString(QVLocalizedString(*it),
                                                          QVLocalizedString(QStringLiteral("Kind")),
                                                          QVZRInfoItemTypeDetail, self));
    }

    // A rule item would otherwise list itself among its own information.
    if (!isRuleItem()) {
        if (const std::shared_ptr<QVZRItemRule> rule = indexingRule()) {
            if (std::shared_ptr<QVZRItem> ruleItem = rule->ruleItem())
                items.append(std::move(ruleItem));
        }
    }
    return items;
}

bool QVZRItem::hasInfoItems() const
{
    return true;
}

QString QVZRItem::showChildrenActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Browse %@")), {categoryName()});
}

QString QVZRItem::showDescendantsActionName() const
{
    return QString();
}

std::shared_ptr<QVZRItem> QVZRItem::emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem)
{
    return QVZREmptyListItem::emptyListItemWithParentItem(parentItem);
}

} // namespace zinnor
